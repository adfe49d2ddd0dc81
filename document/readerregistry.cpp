#include "document/readerregistry.h"

#include "components/rectobj.h"
#include "document/customfile.h"
#include "document/loaddocument.h"
#include "document/nativefile.h"
#include "document/pluginhost.h"
#include "document/textfiles.h"
#include "platform/cp932.h"
#include "platform/regularfile.h"

#include <cstdio>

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

} // namespace

BuiltinReader BuiltinReaderFor(const std::filesystem::path& path) {
    const std::string ext = UpperExtension(path);
    if (ext == ".RVF") return {DataReader::Native, std::nullopt};
    if (ext == ".RCX") return {DataReader::Custom, std::nullopt};
    if (ext.size() >= 4 && ext.compare(0, 3, ".MT") == 0 &&
        (ext[3] == 'L' || ext[3] == 'K' || (ext[3] >= '0' && ext[3] <= '9')))
        return {DataReader::LineText, std::uint8_t(ext[3] == 'L'   ? wtGridLabel
                                                   : ext[3] == 'K' ? wtPlate
                                                                   : wtTube)};
    if (ext == ".40P" || ext == ".40T" || ext == ".40L")
        return {DataReader::PrinterText, std::uint8_t(ext == ".40P"   ? wtPlate
                                                      : ext == ".40T" ? wtTube
                                                                      : wtGridLabel)};
    return {};
}

ReadResult ReaderRegistry::Open(const std::filesystem::path& path, ReadProgress* progress) const {
    ReadResult result;
    // The plug-ins open the path themselves: nothing but a regular file
    // reaches them or the readers below.
    if (!IsRegularFile(path)) return result;
    const std::string caption = PathToCp932(path).value_or(std::string());
    const auto newDocument = [&](std::string name) {
        result.documents.push_back(std::make_unique<EditDocument>(settings_, glyphsets_));
        result.documents.back()->Caption = std::move(name);
        return result.documents.back().get();
    };

    // The plug-ins first; each record becomes a document of its own, the
    // further ones captioned with the file's name alone.
    bool full = false;
    const PluginImport imported =
        plugins_.ImportWithPlugins(path, [&](const std::vector<const PluginData*>& records) {
            for (std::size_t i = 0; i < records.size(); ++i) {
                EditDocument* doc =
                    newDocument(i == 0 ? caption : PathToCp932(path.filename()).value_or(std::string()));
                {
                    const LoadingLayout loading(*doc);
                    if (!LoadDocument(*doc, *records[i], &full)) return false;
                    doc->SetupMarginPoles();
                    doc->EditPnlResize();
                }
                result.printAfterLoad.push_back(records[i]->PrintAfterLoad == 1);
            }
            return true;
        });
    if (imported == PluginImport::Read) {
        result.reader = DataReader::Plugin;
        return result;
    }
    result.documents.clear();
    result.printAfterLoad.clear();
    if (imported == PluginImport::CopyFailed) {
        result.reader = DataReader::Plugin;
        if (full) result.failure = Cp932(kTooManyPoles);
        return result;
    }

    // The built-in readers by extension.
    const BuiltinReader builtin = BuiltinReaderFor(path);
    result.reader = builtin.reader;
    if (builtin.reader == DataReader::None) return result;
    EditDocument* doc = newDocument(caption);
    if (builtin.workType) doc->SetWorkType(*builtin.workType);
    bool read = false;
    try {
        switch (builtin.reader) {
        case DataReader::Native: {
            auto file = OpenRegularFileStream(path, "rb");
            NativeReadInfo info;
            read = file && ReadNativeFile(file.get(), *doc, progress, &info);
            result.page = info.page;
            if (info.status == NativeReadStatus::Full) result.failure = Cp932(kTooManyPoles);
            break;
        }
        case DataReader::Custom: {
            auto file = OpenRegularFileStream(path, "rb");
            read = file && ReadCustomFile(file.get(), *doc, progress);
            break;
        }
        case DataReader::LineText: {
            auto file = OpenRegularFileStream(path, "r");
            read = file && ReadLineTextFile(file.get(), *doc, progress);
            break;
        }
        case DataReader::PrinterText: {
            auto file = OpenRegularFileStream(path, "rb");
            read = file && ReadPrinterTextFile(file.get(), *doc, progress);
            break;
        }
        case DataReader::None:
        case DataReader::Plugin:
            break;
        }
    } catch (const EReadError& e) {
        result.failure = e.what();
        read = false;
    }
    if (!read) {
        result.documents.clear();
        return result;
    }
    result.printAfterLoad.push_back(false);
    return result;
}

} // namespace rk
