#include "document/readerregistry.h"

#include "components/rectobj.h"
#include "document/customfile.h"
#include "document/editdocument.h"
#include "document/loaddocument.h"
#include "document/nativefile.h"
#include "document/pluginhost.h"
#include "document/textfiles.h"
#include "platform/cp932.h"
#include "platform/regularfile.h"

#include <cstdio>
#include <string_view>

namespace rk {

namespace {

// Data files are regular files. Anything else (a FIFO, a device, a folder)
// is refused before it is read: opening a FIFO or reading a device would
// hold the window for as long as nothing comes, or for ever.
bool IsRegularFile(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The extension with its dot, in upper case.
std::string UpperExtension(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return ext;
}

// Reads an open file into the document; the result receives the editor page
// the file was saved with, where the format keeps one, and the reason when
// the document could not hold the file.
using FileReader = bool (*)(std::FILE* file, EditDocument& doc, ReadProgress* progress, ReadResult& result);

bool ReadNative(std::FILE* file, EditDocument& doc, ReadProgress* progress, ReadResult& result) {
    NativeReadInfo info;
    const bool read = ReadNativeFile(file, doc, progress, &info);
    result.page = info.page;
    if (info.status == NativeReadStatus::Full) result.failure = Cp932(kTooManyPoles);
    return read;
}

// A reader of a format that keeps no page.
template <bool (*Read)(std::FILE*, EditDocument&, ReadProgress*)>
bool ReadWithoutPage(std::FILE* file, EditDocument& doc, ReadProgress* progress, ReadResult&) {
    return Read(file, doc, progress);
}

enum class Match {
    Whole,  // the extension is exactly this
    Leading // the extension begins with this; what follows does not count
};

// One built-in reader and the extension that names it.
struct ReaderEntry {
    const char* extension; // with its dot, in upper case; '#' stands for any digit
    Match match;
    DataReader reader;
    std::optional<std::uint8_t> workType; // the text formats carry none of their own
    FileReader read;
};

const ReaderEntry kBuiltinReaders[] = {
    {".RVF", Match::Whole, DataReader::Native, std::nullopt, ReadNative},
    {".RCX", Match::Whole, DataReader::Custom, std::nullopt, ReadWithoutPage<ReadCustomFile>},
    {".MT#", Match::Leading, DataReader::LineText, wtTube, ReadWithoutPage<ReadLineTextFile>},
    {".MTK", Match::Leading, DataReader::LineText, wtPlate, ReadWithoutPage<ReadLineTextFile>},
    {".MTL", Match::Leading, DataReader::LineText, wtGridLabel, ReadWithoutPage<ReadLineTextFile>},
    {".40T", Match::Whole, DataReader::PrinterText, wtTube, ReadWithoutPage<ReadPrinterTextFile>},
    {".40P", Match::Whole, DataReader::PrinterText, wtPlate, ReadWithoutPage<ReadPrinterTextFile>},
    {".40L", Match::Whole, DataReader::PrinterText, wtGridLabel, ReadWithoutPage<ReadPrinterTextFile>},
};

// Whether the entry's extension names `ext` (upper case).
bool Names(const ReaderEntry& entry, std::string_view ext) {
    const std::string_view own = entry.extension;
    if (entry.match == Match::Whole ? ext.size() != own.size() : ext.size() < own.size()) return false;
    for (std::size_t i = 0; i < own.size(); ++i) {
        const bool same = own[i] == '#' ? ext[i] >= '0' && ext[i] <= '9' : ext[i] == own[i];
        if (!same) return false;
    }
    return true;
}

// The built-in reader the path's extension (any letter case) names, or null.
const ReaderEntry* FindBuiltinReader(const std::filesystem::path& path) {
    const std::string ext = UpperExtension(path);
    for (const ReaderEntry& entry : kBuiltinReaders)
        if (Names(entry, ext)) return &entry;
    return nullptr;
}

// Opens the file and reads it with the entry's reader. A reader's own reason
// for refusing the file becomes the failure text.
bool ReadFileWith(const ReaderEntry& entry, const std::filesystem::path& path, EditDocument& doc,
                  ReadProgress* progress, ReadResult& result) {
    try {
        auto file = OpenRegularFileStream(path);
        return file && entry.read(file.get(), doc, progress, result);
    } catch (const EReadError& e) {
        result.failure = e.what();
        return false;
    }
}

} // namespace

BuiltinReader BuiltinReaderFor(const std::filesystem::path& path) {
    const ReaderEntry* entry = FindBuiltinReader(path);
    if (!entry) return {};
    return {entry->reader, entry->workType};
}

ReadResult ReaderRegistry::Open(const std::filesystem::path& path, ReadProgress* progress) const {
    ReadResult result;
    // The plug-ins open the path themselves: nothing but a regular file
    // reaches them or the readers below.
    if (!IsRegularFile(path)) return result;
    const std::string caption = PathToCp932(path).value_or(std::string());
    if (ReadWithPlugins(path, caption, result)) return result;
    ReadWithBuiltinReader(path, caption, progress, result);
    return result;
}

EditDocument* ReaderRegistry::NewDocument(ReadResult& result, std::string caption) const {
    result.documents.push_back(std::make_unique<EditDocument>(settings_, glyphsets_));
    result.documents.back()->Caption = std::move(caption);
    return result.documents.back().get();
}

bool ReaderRegistry::ReadWithPlugins(const std::filesystem::path& path, const std::string& caption,
                                     ReadResult& result) const {
    bool full = false;
    const PluginImport imported =
        plugins_.ImportWithPlugins(path, [&](const std::vector<const PluginData*>& records) {
            return AddPluginDocuments(records, path, caption, result, full);
        });
    if (imported == PluginImport::Read) {
        result.reader = DataReader::Plugin;
        return true;
    }
    result.documents.clear();
    result.printAfterLoad.clear();
    if (imported == PluginImport::CopyFailed) {
        result.reader = DataReader::Plugin;
        if (full) result.failure = Cp932(kTooManyPoles);
        return true;
    }
    return false;
}

bool ReaderRegistry::AddPluginDocuments(const std::vector<const PluginData*>& records,
                                        const std::filesystem::path& path, const std::string& caption,
                                        ReadResult& result, bool& full) const {
    for (std::size_t i = 0; i < records.size(); ++i) {
        EditDocument* doc =
            NewDocument(result, i == 0 ? caption : PathToCp932(path.filename()).value_or(std::string()));
        {
            const LoadingLayout loading(*doc);
            if (!LoadDocument(*doc, *records[i], &full)) return false;
            doc->SetupMarginPoles();
            doc->EditPnlResize();
        }
        result.printAfterLoad.push_back(records[i]->PrintAfterLoad == 1);
    }
    return true;
}

void ReaderRegistry::ReadWithBuiltinReader(const std::filesystem::path& path, const std::string& caption,
                                           ReadProgress* progress, ReadResult& result) const {
    const ReaderEntry* entry = FindBuiltinReader(path);
    if (!entry) {
        result.reader = DataReader::None;
        return;
    }
    result.reader = entry->reader;
    EditDocument* doc = NewDocument(result, caption);
    if (entry->workType) doc->SetWorkType(*entry->workType);
    if (!ReadFileWith(*entry, path, *doc, progress, result)) {
        result.documents.clear();
        return;
    }
    result.printAfterLoad.push_back(false);
}

} // namespace rk
