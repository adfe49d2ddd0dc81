// RKLRead.RKI: the RK-12V's grid-label files.
#include "document/pluginapi.h"
#include "plugins/common/importframe.h"
#include "plugins/common/importrun.h"
#include "plugins/rkl/rklreader.h"

using namespace rk;

// Hands the host the *.RKL filter and its caption.
RK_PLUGIN_EXPORT int GetPluginInfo(ImportInfo* info) {
    return import::Guarded(
        [&] { return import::FillPluginInfo(info, "*.RKL", "RK-12Vマス目ラベル(*.rkl)"); });
}

// ReadRklFile already has FramedReader's shape, so it is passed directly. Work type 2 is stored on
// success.
RK_PLUGIN_EXPORT int LoadRkData(const char* path, PluginData* record) {
    return import::Guarded([&] { return import::LoadFramed(path, record, 2, ReadRklFile); });
}

RK_PLUGIN_EXPORT int FreeRkPlugin(PluginData* record) {
    return import::Guarded([&] {
        import::FreeImportedPoles(record);
        return 0;
    });
}
