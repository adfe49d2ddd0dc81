// QnbRead.RKI: the RK-11V's nameplate files. It shows no window and no
// message; the result says only whether the file gave poles.
#include "document/nativebytes.h"
#include "document/pluginapi.h"
#include "platform/regularfile.h"
#include "plugins/common/importframe.h"
#include "plugins/qnb/qnbreader.h"

#include <cstdio>
#include <memory>

using namespace rk;

RK_PLUGIN_EXPORT int GetPluginInfo(ImportInfo* info) {
    return import::Guarded(
        [&] { return import::FillPluginInfo(info, "*.QNB", "RK-11V 記銘板データ(*.qnb)"); });
}

RK_PLUGIN_EXPORT int LoadRkData(const char* path, PluginData* record) {
    return import::Guarded([&] {
        if (!path || !record) return -1;
        const std::filesystem::path file(path);
        const FilePtr stream = OpenRegularFileStream(file);
        if (!stream) return -1;
        import::SetDocumentName(*record, file);
        ByteReader in(stream.get());
        ReadQnbFile(in, *record);
        return QnbResult(*record);
    });
}

RK_PLUGIN_EXPORT int FreeRkPlugin(PluginData* record) {
    return import::Guarded([&] {
        import::FreeImportedPoles(record);
        return 0;
    });
}
