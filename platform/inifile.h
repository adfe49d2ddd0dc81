#pragma once
// An ini file with the rules of the Windows profile functions, on bytes:
// Shift-JIS values pass through untouched, trail bytes 0x5B '[' and 0x5C '\'
// included.
//
// - Section and key names compare without regard to ASCII letter case; the
//   first matching section and, inside it, the first matching key win.
// - Blanks around names and values are dropped; one pair of matching quotes
//   ("..." or '...') around a value is removed on read.
// - A write goes to disk at once. An existing key is replaced in place, a new
//   key goes after the last key of its section, a new section at the end of
//   the file; every other line (comments, blank lines, odd lines) is kept as
//   it was, line ending included. A new file gets CRLF line endings.
// - The file is replaced as a whole: the new text goes into a temporary file
//   in the same folder, every write is checked, then it is renamed over the
//   old one, so a failed write leaves the old file as it was.
// - A missing or unreadable file reads as empty. A write that fails throws
//   IniWriteError ("Unable to write to <file> ..."), which names the file and
//   the errno for the operator's message.
//
// The file is read again on every call, so changes made by another instance
// or another program are seen, as with the Windows functions. A caller that
// reads or writes many keys in one go holds the file instead (IniHold): it is
// then read and parsed once, the reads look names up in an index, and the
// writes reach the disk together, in one replacement, when the hold is
// committed. The rules above hold the same either way.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

// A write that failed: the file, and the errno (0 when the name or value
// itself cannot be stored). what() is the text for the log.
class IniWriteError : public std::runtime_error {
public:
    IniWriteError(std::filesystem::path file, int error, const std::string& why)
        : std::runtime_error("Unable to write to " + file.string() + " (" + why + ")"), file_(std::move(file)),
          error_(error) {}
    const std::filesystem::path& File() const { return file_; }
    int Error() const { return error_; }

private:
    std::filesystem::path file_;
    int error_;
};

class IniFile {
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& FileName() const { return path_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Decimal or "0x" hexadecimal within the range of int; anything else
    // gives the default.
    int ReadInteger(std::string_view section, std::string_view key, int def) const;
    void WriteInteger(std::string_view section, std::string_view key, int value);

    // Stored as 1 or 0; any integer other than 0 reads as true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    void WriteBool(std::string_view section, std::string_view key, bool value);

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;

    // The key names of a section in file order, as spelled in the file.
    std::vector<std::string> ReadSection(std::string_view section) const;

    // Removes every section of that name with all its lines.
    void EraseSection(std::string_view section);
    // Removes every line of that key in the section.
    void DeleteKey(std::string_view section, std::string_view key);

    // Reads the file once; every call until the hold ends uses that copy.
    // Holds nest: only the outermost Release or Drop ends the hold.
    void Hold();
    // Ends the hold; what was written meanwhile replaces the file as one
    // write. A failure throws as a write does, and the file stays as it was.
    void Release();
    // Ends the hold and forgets what was written meanwhile.
    void Drop();
    bool Held() const { return held_ != nullptr; }

    struct HeldText;

private:
    std::filesystem::path path_;
    std::shared_ptr<HeldText> held_;
};

// Holds an ini file for its lifetime. Commit writes what changed; leaving
// the scope without Commit (say, through an exception) throws it away.
class IniHold {
public:
    explicit IniHold(IniFile& file) : file_(file) { file_.Hold(); }
    ~IniHold() {
        if (!done_) file_.Drop();
    }
    IniHold(const IniHold&) = delete;
    IniHold& operator=(const IniHold&) = delete;

    void Commit() {
        done_ = true;
        file_.Release();
    }

private:
    IniFile& file_;
    bool done_ = false;
};

// ASCII case-insensitive comparison that steps over Shift-JIS characters
// whole, so a trail byte is never folded as if it were a letter.
bool SameIniName(std::string_view a, std::string_view b);

} // namespace rk
