#include "inifile.h"

#include "filereplace.h"
#include "numbers.h"
#include "regularfile.h"
#include "sjis.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace rk {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Only space and tab: neither can be a Shift-JIS trail byte.
std::string_view TrimIniBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

struct Line {
    std::string text; // without its line ending
    std::string eol;  // "\r\n", "\n", or "" for a last line without one
};

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;
    std::string_view value;
};

ParsedLine Parse(std::string_view text) {
    const std::string_view t = TrimIniBlanks(text);
    ParsedLine p;
    if (t.empty() || t.front() == ';') return p;
    if (t.front() == '[') {
        // The last ']' closes the name, so a trail byte 0x5D inside a
        // Shift-JIS section name does not cut it short.
        const auto close = t.rfind(']');
        if (close != std::string_view::npos && close > 0) {
            p.kind = LineKind::Section;
            p.name = TrimIniBlanks(t.substr(1, close - 1));
        }
        return p;
    }
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) return p;
    p.name = TrimIniBlanks(t.substr(0, eq));
    if (p.name.empty()) return p;
    p.kind = LineKind::Key;
    p.value = TrimIniBlanks(t.substr(eq + 1));
    return p;
}

[[noreturn]] void ThrowWriteError(const std::filesystem::path& path, int error) {
    throw IniWriteError(path, error, std::strerror(error));
}

[[noreturn]] void ThrowWriteError(const std::filesystem::path& path, const std::string& why) {
    throw IniWriteError(path, 0, why);
}

// The whole file: nullopt when it exists but cannot be read (a FIFO or a
// folder in its place included), "" when absent.
std::optional<std::string> ReadBytes(const std::filesystem::path& path, int& error) {
    auto bytes = ReadRegularFile(path, &error);
    if (!bytes && error == ENOENT) return std::string();
    return bytes;
}

class IniText {
public:
    explicit IniText(std::string_view bytes) {
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            const auto nl = bytes.find('\n', pos);
            Line line;
            if (nl == std::string_view::npos) {
                line.text = std::string(bytes.substr(pos));
                pos = bytes.size();
            } else {
                std::size_t end = nl;
                if (end > pos && bytes[end - 1] == '\r') {
                    --end;
                    line.eol = std::string(kCrLf);
                } else {
                    line.eol = "\n";
                }
                line.text = std::string(bytes.substr(pos, end - pos));
                pos = nl + 1;
            }
            if (eol_.empty() && !line.eol.empty()) eol_ = line.eol;
            lines_.push_back(std::move(line));
        }
        if (eol_.empty()) eol_ = std::string(kCrLf);
    }

    std::string Bytes() const {
        std::string out;
        for (const auto& l : lines_) {
            out += l.text;
            out += l.eol;
        }
        return out;
    }

    // Index of the first header of `section`, or npos.
    std::size_t FindSection(std::string_view section, std::size_t from = 0) const {
        for (std::size_t i = from; i < lines_.size(); ++i) {
            const auto p = Parse(lines_[i].text);
            if (p.kind == LineKind::Section && SameIniName(p.name, section)) return i;
        }
        return std::string_view::npos;
    }

    // One past the last line of the section whose header is at `header`.
    std::size_t SectionEnd(std::size_t header) const {
        std::size_t i = header + 1;
        while (i < lines_.size() && Parse(lines_[i].text).kind != LineKind::Section)
            ++i;
        return i;
    }

    // The value of the first matching key, without its enclosing quotes.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const {
        const auto header = FindSection(section);
        if (header == std::string_view::npos) return std::nullopt;
        const auto end = SectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            const auto p = Parse(lines_[i].text);
            if (p.kind == LineKind::Key && SameIniName(p.name, key)) return Unquote(p.value);
        }
        return std::nullopt;
    }

    std::vector<std::string> Keys(std::string_view section) const {
        std::vector<std::string> keys;
        const auto header = FindSection(section);
        if (header == std::string_view::npos) return keys;
        const auto end = SectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            const auto p = Parse(lines_[i].text);
            if (p.kind == LineKind::Key) keys.emplace_back(p.name);
        }
        return keys;
    }

    void Set(std::string_view section, std::string_view key, std::string_view value) {
        const auto header = FindSection(section);
        if (header == std::string_view::npos) {
            Insert(lines_.size(), "[" + std::string(section) + "]");
            Insert(lines_.size(), std::string(key) + "=" + std::string(value));
            return;
        }
        const auto end = SectionEnd(header);
        std::size_t after = header;
        for (std::size_t i = header + 1; i < end; ++i) {
            const auto p = Parse(lines_[i].text);
            if (p.kind != LineKind::Key) continue;
            if (SameIniName(p.name, key)) {
                // The key keeps the spelling it has in the file.
                lines_[i].text = std::string(p.name) + "=" + std::string(value);
                return;
            }
            after = i;
        }
        Insert(after + 1, std::string(key) + "=" + std::string(value));
    }

    bool EraseSection(std::string_view section) {
        bool changed = false;
        for (auto header = FindSection(section); header != std::string_view::npos;
             header = FindSection(section, header)) {
            lines_.erase(lines_.begin() + std::ptrdiff_t(header),
                         lines_.begin() + std::ptrdiff_t(SectionEnd(header)));
            changed = true;
        }
        return changed;
    }

    bool DeleteKey(std::string_view section, std::string_view key) {
        const auto header = FindSection(section);
        if (header == std::string_view::npos) return false;
        bool changed = false;
        for (std::size_t i = SectionEnd(header); i-- > header + 1;) {
            const auto p = Parse(lines_[i].text);
            if (p.kind == LineKind::Key && SameIniName(p.name, key)) {
                lines_.erase(lines_.begin() + std::ptrdiff_t(i));
                changed = true;
            }
        }
        return changed;
    }

    // Calls `fn(section, key, value, false)` for every key line in file
    // order and `fn(section, {}, {}, true)` for every section header.
    template <class Fn> void ForEachLine(Fn fn) const {
        std::string_view section;
        bool inSection = false;
        for (const auto& line : lines_) {
            const auto p = Parse(line.text);
            if (p.kind == LineKind::Section) {
                section = p.name;
                inSection = true;
                fn(section, std::string_view(), std::string_view(), true);
            } else if (p.kind == LineKind::Key && inSection) {
                fn(section, p.name, p.value, false);
            }
        }
    }

    static std::string Unquote(std::string_view v) {
        if (v.size() > 1 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return std::string(v);
    }

private:
    void Insert(std::size_t at, std::string text) {
        if (at > 0 && lines_[at - 1].eol.empty()) lines_[at - 1].eol = eol_;
        lines_.insert(lines_.begin() + std::ptrdiff_t(at), Line{std::move(text), eol_});
    }

    std::vector<Line> lines_;
    std::string eol_;
};

// A name as the lookups compare it: ASCII letters in lower case, Shift-JIS
// characters as they are (two names fold alike exactly when SameIniName
// calls them the same).
std::string FoldIniName(std::string_view name) {
    std::string folded(name);
    for (std::size_t i = 0; i < folded.size();) {
        const auto len = SjisCharLen(folded, i);
        if (len == 1) folded[i] = LowerAscii(folded[i]);
        i += len;
    }
    return folded;
}

IniText LoadForRead(const std::filesystem::path& path) {
    int error = 0;
    const auto bytes = ReadBytes(path, error);
    return IniText(bytes ? *bytes : std::string());
}

IniText LoadForWrite(const std::filesystem::path& path) {
    int error = 0;
    const auto bytes = ReadBytes(path, error);
    // Writing over a file that cannot be read would throw its contents away.
    if (!bytes) ThrowWriteError(path, error);
    return IniText(*bytes);
}

void CheckOneLine(const std::filesystem::path& path, std::string_view text) {
    if (text.find_first_of("\r\n") != std::string_view::npos)
        ThrowWriteError(path, "a name or value holds a line break");
}

void CheckKey(const std::filesystem::path& path, std::string_view key) {
    CheckOneLine(path, key);
    const auto name = TrimIniBlanks(key);
    if (name.empty() || name.front() == '[' || name.front() == ';' || key.find('=') != std::string_view::npos)
        ThrowWriteError(path, "the key name \"" + std::string(key) + "\" cannot be stored");
}

// Replaces the file by `bytes` through a temporary file in the same folder,
// writing through a link to the file it names. No flush to disk: settings
// are written key by key, and a flush per key would make closing the
// program take seconds on a slow disk.
void Commit(const std::filesystem::path& path, const std::string& bytes) {
    int error = 0;
    if (ReplaceFileContents(path, bytes, {.FlushToDisk = false}, &error) != ReplaceResult::Ok)
        ThrowWriteError(path, error);
}

std::optional<int> ParseIniInteger(std::string_view text) {
    // Decimal or 0x hexadecimal only; numbers.h also knows "$1F", which the
    // ini functions never wrote.
    const auto t = TrimIniBlanks(text);
    if (t.find('$') != std::string_view::npos) return std::nullopt;
    return ParseInt(t);
}

} // namespace

// The held copy of the file and, built on the first read after a change, an
// index of the first section of each name and the first key of each name
// in it.
struct IniFile::HeldText {
    IniText text{std::string_view()};
    bool readable = true;
    int error = 0;
    bool dirty = false;
    int depth = 1;

    bool indexed = false;
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections;

    void Index() {
        if (indexed) return;
        sections.clear();
        // Only the first section of a name counts; keys of later ones are
        // as unseen as the profile functions leave them.
        std::unordered_map<std::string, std::string>* current = nullptr;
        text.ForEachLine(
            [&](std::string_view section, std::string_view key, std::string_view value, bool header) {
                if (header) {
                    auto [it, first] = sections.try_emplace(FoldIniName(section));
                    current = first ? &it->second : nullptr;
                } else if (current) {
                    current->try_emplace(FoldIniName(key), value);
                }
            });
        indexed = true;
    }

    const std::unordered_map<std::string, std::string>* Section(std::string_view section) {
        Index();
        const auto it = sections.find(FoldIniName(section));
        return it == sections.end() ? nullptr : &it->second;
    }

    std::optional<std::string> Find(std::string_view section, std::string_view key) {
        const auto* keys = Section(section);
        if (!keys) return std::nullopt;
        const auto it = keys->find(FoldIniName(key));
        if (it == keys->end()) return std::nullopt;
        return IniText::Unquote(it->second);
    }

    // The copy about to be changed; writing over a file that could not be
    // read would throw its contents away.
    IniText& ForWrite(const std::filesystem::path& path) {
        if (!readable) ThrowWriteError(path, error);
        indexed = false;
        return text;
    }
};

bool SameIniName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        const auto len = SjisCharLen(a, i);
        if (len == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
        } else if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
        i += len;
    }
    return true;
}

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

void IniFile::Hold() {
    if (held_) {
        ++held_->depth;
        return;
    }
    auto held = std::make_shared<HeldText>();
    const auto bytes = ReadBytes(path_, held->error);
    held->readable = bytes.has_value();
    held->text = IniText(bytes ? *bytes : std::string());
    held_ = std::move(held);
}

void IniFile::Release() {
    if (!held_ || --held_->depth > 0) return;
    const auto held = std::move(held_);
    held_.reset();
    if (held->dirty) Commit(path_, held->text.Bytes());
}

void IniFile::Drop() {
    if (!held_ || --held_->depth > 0) return;
    held_.reset();
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const {
    auto value = held_ ? held_->Find(section, key) : LoadForRead(path_).Find(section, key);
    return value ? std::move(*value) : std::string(def);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    CheckOneLine(path_, section);
    CheckKey(path_, key);
    CheckOneLine(path_, value);
    if (held_) {
        held_->ForWrite(path_).Set(TrimIniBlanks(section), TrimIniBlanks(key), value);
        held_->dirty = true;
        return;
    }
    auto text = LoadForWrite(path_);
    text.Set(TrimIniBlanks(section), TrimIniBlanks(key), value);
    Commit(path_, text.Bytes());
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
    const auto value = held_ ? held_->Find(section, key) : LoadForRead(path_).Find(section, key);
    if (!value) return def;
    return ParseIniInteger(*value).value_or(def);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
    WriteString(section, key, std::to_string(value));
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(std::string_view section) const {
    if (held_) return held_->Section(section) != nullptr;
    return LoadForRead(path_).FindSection(section) != std::string_view::npos;
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    if (held_) return held_->Find(section, key).has_value();
    return LoadForRead(path_).Find(section, key).has_value();
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    if (held_) return held_->text.Keys(section);
    return LoadForRead(path_).Keys(section);
}

void IniFile::EraseSection(std::string_view section) {
    if (held_) {
        if (held_->ForWrite(path_).EraseSection(section)) held_->dirty = true;
        return;
    }
    auto text = LoadForWrite(path_);
    if (text.EraseSection(section)) Commit(path_, text.Bytes());
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    if (held_) {
        if (held_->ForWrite(path_).DeleteKey(section, key)) held_->dirty = true;
        return;
    }
    auto text = LoadForWrite(path_);
    if (text.DeleteKey(section, key)) Commit(path_, text.Bytes());
}

} // namespace rk
