// Qn2Read.RKI: the nameplate files of the RK-12V and RK-75GH.
#include "document/pluginapi.h"
#include "plugins/common/importframe.h"
#include "plugins/common/importrun.h"
#include "plugins/qn2/qn2reader.h"

using namespace rk;

// Hands the host the *.QN2 filter and its caption. Each export here runs inside import::Guarded.
RK_PLUGIN_EXPORT int GetPluginInfo(ImportInfo* info) {
    return import::Guarded(
        [&] { return import::FillPluginInfo(info, "*.QN2", "RK-12V,RK-75GH記銘板(*.qn2)"); });
}

RK_PLUGIN_EXPORT int LoadRkData(const char* path, PluginData* record) {
    return import::Guarded([&] {
        // Work type 1 is stored only after a successful read. The lambda only adapts ReadQn2File,
        // so its measurer keeps its default.
        return import::LoadFramed(path, record, 1, [](ByteReader& in, PluginData& r, ReadProgress* progress) {
            return ReadQn2File(in, r, progress);
        });
    });
}

// Frees the poles linked into the record, including those a failed read left there.
RK_PLUGIN_EXPORT int FreeRkPlugin(PluginData* record) {
    return import::Guarded([&] {
        import::FreeImportedPoles(record);
        return 0;
    });
}
