// RKTRead.RKI: the tube files of the RK-75G and RK-75GH.
#include "document/pluginapi.h"
#include "plugins/common/importframe.h"
#include "plugins/common/importrun.h"
#include "plugins/rkt/rktreader.h"

using namespace rk;

// Hands the host the *.RKT filter and its caption.
RK_PLUGIN_EXPORT int GetPluginInfo(ImportInfo* info) {
    return import::Guarded(
        [&] { return import::FillPluginInfo(info, "*.RKT", "RK-75G(GH)チューブ(*.rkt)"); });
}

RK_PLUGIN_EXPORT int LoadRkData(const char* path, PluginData* record) {
    return import::Guarded([&] {
        // The capacity is read once per load and captured by value. The reader's limit therefore
        // stays fixed for the whole read.
        const int capacity = import::DocumentCapacity();
        // Work type 0 is stored only when the read succeeds.
        return import::LoadFramed(path, record, 0,
                                  [capacity](ByteReader& in, PluginData& r, ReadProgress* p) {
                                      return ReadRktFile(in, r, p, capacity);
                                  });
    });
}

RK_PLUGIN_EXPORT int FreeRkPlugin(PluginData* record) {
    return import::Guarded([&] {
        import::FreeImportedPoles(record);
        return 0;
    });
}
