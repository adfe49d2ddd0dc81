#pragma once
// "Open this file": which reader reads a data file, and the documents it
// gives. The import plug-ins are asked first, in their scan order; when none
// takes the file, its extension (any letter case) names the built-in reader:
//   ".RVF"                        the native data file
//   ".RCX"                        the custom layout file
//   ".MT" and a digit, ".MTK", ".MTL"  a line-text file (tube, nameplate, grid label)
//   ".40T", ".40P", ".40L"        a printer text file (tube, nameplate, grid label)
// A file no plug-in takes and no extension names is not read; nor is
// anything that is not a regular file. The window only asks and shows the
// result: the messages and the editors stay its own.
#include "document/editdocument.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rk {

class PluginList;
class ReadProgress;
struct PluginData;

enum class DataReader {
    None, // nothing reads the file
    Plugin,
    Native,
    Custom,
    LineText,
    PrinterText,
};

// The built-in reader a path's extension names. The text formats carry no
// work type of their own: the extension gives it, and the document takes it
// before the read.
struct BuiltinReader {
    DataReader reader = DataReader::None;
    std::optional<std::uint8_t> workType;
};
BuiltinReader BuiltinReaderFor(const std::filesystem::path& path);

// The text shown when a read fails without a reason of its own.
inline constexpr const char* kFileReadError = "FILE READ ERROR";

struct ReadResult {
    // Who read the file (or tried to): None when nothing took it.
    DataReader reader = DataReader::None;
    // One document per record a plug-in delivered, else one; empty when the
    // file was not read.
    std::vector<std::unique_ptr<EditDocument>> documents;
    // Each document's print-after-load flag.
    std::vector<bool> printAfterLoad;
    // The editor page a native file was saved with, -1 for every other file.
    int page = -1;
    // Why the file was not read (CP932): a reader's own reason, the
    // capacity message when the document could not hold the file's poles,
    // else kFileReadError.
    std::string failure = kFileReadError;

    bool Read() const { return !documents.empty(); }
};

class ReaderRegistry {
public:
    // New documents are made with these settings and glyph sets.
    ReaderRegistry(PluginList& plugins, const Settings& settings, const Glyphset* glyphsets)
        : plugins_(plugins), settings_(settings), glyphsets_(glyphsets) {}

    // Reads `path`. Each document is captioned with the path (CP932); the
    // further records of a plug-in with the file's name alone. The built-in
    // readers show `progress` and stop when the operator cancels it.
    ReadResult Open(const std::filesystem::path& path, ReadProgress* progress = nullptr) const;

private:
    // The steps of Open. ReadWithPlugins is true when a plug-in took the
    // file, read or not: the built-in readers are then not asked.
    EditDocument* NewDocument(ReadResult& result, std::string caption) const;
    bool ReadWithPlugins(const std::filesystem::path& path, const std::string& caption,
                         ReadResult& result) const;
    // One document per record; false when a record cannot be copied, with
    // `full` set when that is because the document cannot hold it.
    bool AddPluginDocuments(const std::vector<const PluginData*>& records, const std::filesystem::path& path,
                            const std::string& caption, ReadResult& result, bool& full) const;
    void ReadWithBuiltinReader(const std::filesystem::path& path, const std::string& caption,
                               ReadProgress* progress, ReadResult& result) const;

    PluginList& plugins_;
    const Settings& settings_;
    const Glyphset* glyphsets_;
};

} // namespace rk
