// Tabread: the import plug-in for CSV files. Its four exports are the only
// symbols it shows; no exception leaves one of them.
#include "csvimportrun.h"

#include "document/pluginapi.h"
#include "plugins/common/importframe.h"

#include <QApplication>

#include <filesystem>

namespace {

// The dialogs need the host's widget application; a host without one (a
// tool that only reads records) gets a plain failure instead of a crash.
bool HasWidgets() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

RK_PLUGIN_EXPORT int GetPluginInfo(rk::ImportInfo* info) {
    return rk::import::Guarded([info] {
        if (rk::import::FillPluginInfo(info, "*.CSV", "CSVファイル(*.csv)") != 0) return -1;
        info->HasOptions = 1;
        return 0;
    });
}

RK_PLUGIN_EXPORT int LoadRkData(const char* path, rk::PluginData* record) {
    if (!path || !record || !HasWidgets()) return -1;
    return rk::import::Guarded([&] { return rk::ImportCsvFile(std::filesystem::path(path), *record); });
}

RK_PLUGIN_EXPORT int FreeRkPlugin(rk::PluginData* record) {
    rk::import::Guarded([record] {
        rk::import::FreeImportedPoles(record);
        return 0;
    });
    return 0;
}

RK_PLUGIN_EXPORT int ShowReadOptions() {
    if (!HasWidgets()) return -1;
    return rk::import::Guarded([] { return rk::ShowCsvOptions(); });
}
