#pragma once
// The import plug-ins the program found beside it: loaded once at start,
// offered in the open dialog's filter, asked first when a file is opened,
// and unloaded at the end.
#include "document/pluginapi.h"
#include "platform/library.h"
#include "platform/programdir.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rk {

// The open dialog's filter before any plug-in adds to it, as CP932 pairs
// "description|masks|description|masks..." with masks joined by ";".
std::string BaseOpenFilter();

enum class PluginImport {
    NotRead,    // no plug-in took the file: the built-in readers come next
    Read,       // a plug-in read it and every record was copied
    CopyFailed, // a plug-in read it, but a record could not be copied
};

class PluginList {
public:
    PluginList() = default;
    ~PluginList() { FreePlugins(); }
    PluginList(const PluginList&) = delete;
    PluginList& operator=(const PluginList&) = delete;

    // Loads every "*.RKI" (any letter case) in `folder` by its full path, in
    // sorted name order. A file that does not load, lacks GetPluginInfo or
    // whose GetPluginInfo does not return 0 is unloaded at once. Each plug-in
    // kept adds its mask to the first filter entry and its own entry last.
    void ScanPlugins(const std::filesystem::path& folder = ProgramDir());
    // Unloads every plug-in; no object a plug-in made may be alive then.
    void FreePlugins();

    // The kept plug-ins in scan order (linked by ImportInfo::Next).
    const ImportInfo* Head() const { return entries_.empty() ? nullptr : &entries_.front()->info; }
    std::size_t Count() const { return entries_.size(); }

    // The open dialog's filter with the plug-ins' masks (CP932 pairs).
    const std::string& OpenFilter() const { return filter_; }

    // Receives the records a plug-in delivered, in chain order, to copy into
    // documents of its own; they and their poles are freed right after it
    // returns. False when a record could not be copied.
    using CopyRecords = std::function<bool(const std::vector<const PluginData*>& records)>;

    // Asks each plug-in whose mask is "*" + the path's extension (any letter
    // case) and that exports LoadRkData and FreeRkPlugin, in list order,
    // until one reads the file.
    PluginImport ImportWithPlugins(const std::filesystem::path& path, const CopyRecords& copy);

private:
    struct Entry {
        ImportInfo info;
        SharedLibrary library;
    };
    std::vector<std::unique_ptr<Entry>> entries_;
    std::string filter_ = BaseOpenFilter();
};

// The pairs in the form Qt's file dialogs take: "desc (*.A *.B);;...". The
// text is decoded first, so a CP932 trail byte that equals "|" splits nothing.
QString QtOpenFilter(const std::string& pairs);

} // namespace rk
