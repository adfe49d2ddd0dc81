#include "document/pluginhost.h"

#include "platform/cp932.h"
#include "platform/textwidths.h"

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <unordered_set>

namespace rk {

namespace {

// The first entry lists every file type the program reads; plug-ins add
// their masks behind these two.
constexpr std::string_view kFirstMasks = "|*.RVF;*.RCX";

std::vector<std::filesystem::path> PluginFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& path = it->path();
        if (SameNameNoCase(path.extension().native(), ".RKI") && it->is_regular_file(ec))
            files.push_back(path);
    }
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename().native() < b.filename().native(); });
    return files;
}

// The plug-in's texts end inside their fields whatever it wrote there.
template <std::size_t N> std::string_view FieldText(const char (&field)[N]) {
    return {field, strnlen(field, N)};
}

// The record chain a plug-in delivered, each record once: a chain that comes
// back to a record it has passed ends there.
std::vector<PluginData*> RecordChain(PluginData* first) {
    std::vector<PluginData*> chain;
    std::unordered_set<const PluginData*> seen;
    for (PluginData* r = first; r && seen.insert(r).second; r = r->Next)
        chain.push_back(r);
    return chain;
}

// Hands every record to the plug-in once, the first one last (see
// pluginapi.h). The host's own first record is deleted afterwards.
void FreeRecords(FreeRkPluginFn free, const std::vector<PluginData*>& chain) {
    for (std::size_t i = chain.size(); i-- > 1;) {
        try {
            free(chain[i]);
        } catch (...) {
            // A plug-in that fails to free a record leaks it; the rest are still handed back.
        }
    }
    try {
        free(chain.front());
    } catch (...) {
        // As above: the import's outcome does not depend on the plug-in's clean-up.
    }
}

} // namespace

std::string BaseOpenFilter() {
    return Cp932("Korvelプリンタファイル|*.RVF;*.RCX;*.40T;*.40P;*.40L|RK Win版データ|*.RVF|"
                 "RK-40Winカスタムデータ|*.RCX|RK-40チューブ|*.40T|RK-40記銘板|*.40P|"
                 "RK-40マス目ラベル|*.40L|ゼフィラチューブデータ|*.MT?|ゼフィラ記銘板データ|*.MTK|"
                 "ゼフィラマス目ラベルデータ|*.MTL");
}

QString QtOpenFilter(const std::string& pairs) {
    const QStringList parts = FromCp932(pairs).split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        entries << parts[i] + QStringLiteral(" (") + masks + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

void PluginList::ScanPlugins(const std::filesystem::path& folder) {
    for (const auto& file : PluginFiles(folder)) {
        auto entry = std::make_unique<Entry>();
        if (!entry->library.Open(file)) continue;
        auto getInfo = entry->library.Export<GetPluginInfoFn>(kGetPluginInfo);
        if (!getInfo) continue;
        entry->info.Module = &entry->library;
        int result = -1;
        try {
            result = getInfo(&entry->info);
        } catch (...) {
            result = -1;
        }
        if (result != 0) continue; // the entry's library is closed with it
        entry->info.Mask[sizeof entry->info.Mask - 1] = '\0';
        entry->info.Description[sizeof entry->info.Description - 1] = '\0';

        const std::string mask(FieldText(entry->info.Mask));
        const std::size_t at = filter_.find(kFirstMasks);
        if (at != std::string::npos) filter_.insert(at + kFirstMasks.size(), ";" + mask);
        filter_ += "|" + std::string(FieldText(entry->info.Description)) + "|" + mask;

        if (!entries_.empty()) entries_.back()->info.Next = &entry->info;
        entries_.push_back(std::move(entry));
    }
}

void PluginList::FreePlugins() {
    // Each library closes with its entry, from the head.
    while (!entries_.empty())
        entries_.erase(entries_.begin());
    filter_ = BaseOpenFilter();
}

PluginImport PluginList::ImportWithPlugins(const std::filesystem::path& path, const CopyRecords& copy) {
    // A reader measures its texts (to widen its poles) and the copy lays the
    // same texts out again: their widths are kept from the one to the other.
    const KeepTextWidths widthsForTheCopy;
    const std::string mask = "*" + path.extension().string();
    for (const auto& entry : entries_) {
        if (!SameNameNoCase(mask, FieldText(entry->info.Mask))) continue;
        auto load = entry->library.Export<LoadRkDataFn>(kLoadRkData);
        auto free = entry->library.Export<FreeRkPluginFn>(kFreeRkPlugin);
        if (!load || !free) continue;

        auto record = std::make_unique<PluginData>();
        int result = -1;
        try {
            result = load(path.c_str(), record.get());
        } catch (...) {
            result = -1;
        }
        const std::vector<PluginData*> chain = RecordChain(record.get());
        if (result != 0) {
            FreeRecords(free, chain);
            continue;
        }
        const std::vector<const PluginData*> records(chain.begin(), chain.end());
        bool copied = false;
        try {
            copied = copy(records);
        } catch (...) {
            FreeRecords(free, chain);
            throw;
        }
        FreeRecords(free, chain);
        return copied ? PluginImport::Read : PluginImport::CopyFailed;
    }
    return PluginImport::NotRead;
}

} // namespace rk
