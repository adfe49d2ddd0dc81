/*
 * Every public call builds a fresh Hive, which reads and parses the whole settings file into a
 * flat list of keys in file order. Lookups compare paths name by name with SameIniName, and
 * nothing is cached between calls. A change edits that list, and Save writes all of it back as
 * text through ReplaceFileContents. Each value is a "name=type:data" line under an "[A\B]" header,
 * with names and text escaped as %XX and binary data as hex.
 */
#include "platform/registry.h"

#include "platform/filereplace.h"
#include "platform/inifile.h"
#include "platform/regularfile.h"
#include "platform/sjis.h"

#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

namespace rk {

std::filesystem::path UserRegistryFile() {
    std::filesystem::path config;
    // An unset or empty XDG_CONFIG_HOME falls back to $HOME/.config, and to ./.config when HOME is
    // unset as well.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        config = xdg;
    } else {
        const char* home = std::getenv("HOME");
        config = std::filesystem::path(home ? home : ".") / ".config";
    }
    return config / "RK40" / "registry.ini";
}

namespace {

using Names = std::vector<std::string>;

// The names of a path; nullopt when one of them is empty.
std::optional<Names> SplitPath(std::string_view path) {
    Names names;
    // An empty path is the root, with no names. A leading, trailing or doubled '\' gives nullopt
    // below.
    if (path.empty()) return names;
    std::string name;
    for (std::size_t i = 0; i < path.size();) {
        // Stepping by whole characters keeps a trail byte 0x5C inside its Shift-JIS character from
        // being taken as a separator.
        const std::size_t len = SjisCharLen(path, i);
        if (len == 1 && path[i] == '\\') {
            if (name.empty()) return std::nullopt;
            names.push_back(std::move(name));
            name.clear();
        } else {
            name.append(path.substr(i, len));
        }
        i += len;
    }
    if (name.empty()) return std::nullopt;
    names.push_back(std::move(name));
    return names;
}

bool SameNames(const Names& a, const Names& b, std::size_t count) {
    // Compares only the first count names, so a longer path with the same head also matches. Find
    // and Remove add a length check to get an exact match.
    if (a.size() < count || b.size() < count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!SameIniName(a[i], b[i])) return false;
    return true;
}

// Bytes that would break the line format are written as %XX; every byte
// that needs it lies below 0x40, so no Shift-JIS trail byte is touched.
std::string Escape(std::string_view text, bool isName) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Names also escape '=', so the first '=' on a line ends the name. A leading '[' is
        // escaped so a name cannot be read back as a header, and ';' there too. E.g. "a=b" becomes
        // "a%3Db" and a tab becomes "%09".
        const bool escape = c < 0x20 || c == 0x7F || c == '%' || (isName && c == '=') ||
                            (isName && i == 0 && (c == '[' || c == ';'));
        if (escape) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two hex digits must follow '%'; a lone '%' or "%zz" is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> FromHex(std::string_view text) {
    // An odd count of digits or any non-hex character rejects the whole value.
    if (text.size() % 2 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += char(hi * 16 + lo);
    }
    return out;
}

std::string ToHex(std::string_view bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (const char b : bytes) {
        out += hex[static_cast<unsigned char>(b) >> 4];
        out += hex[static_cast<unsigned char>(b) & 15];
    }
    return out;
}

// "dword:0000000a" (the number as written), "sz:text", "hex:0a0b".
std::optional<RegValue> ParseValue(std::string_view text) {
    if (text.starts_with("dword:")) {
        const auto digits = text.substr(6);
        const auto bytes = FromHex(digits);
        if (!bytes || bytes->size() != 4) return std::nullopt;
        // The text is the number as written, most significant byte first. Reversing stores it
        // least significant first, e.g. "dword:0000000a" gives bytes 0a 00 00 00.
        return RegValue{RegType::Dword, std::string(bytes->rbegin(), bytes->rend())};
    }
    if (text.starts_with("sz:")) {
        std::string data = Unescape(text.substr(3));
        // The stored string carries its terminating NUL, the layout RegValue describes.
        data += '\0';
        return RegValue{RegType::Sz, std::move(data)};
    }
    if (text.starts_with("hex:")) {
        auto bytes = FromHex(text.substr(4));
        if (!bytes) return std::nullopt;
        return RegValue{RegType::Binary, std::move(*bytes)};
    }
    return std::nullopt;
}

std::optional<std::string> FormatValue(const RegValue& value) {
    switch (value.type) {
    case RegType::Dword:
        if (value.data.size() != 4) return std::nullopt;
        return "dword:" + ToHex(std::string(value.data.rbegin(), value.data.rend()));
    case RegType::Sz: {
        // Only text with a single NUL at its end can be written back as read.
        const auto nul = value.data.find('\0');
        // E.g. "ab\0" is written as "sz:ab", while "a\0b\0" or text with no NUL is refused.
        // RegSetValue then fails before reading the file.
        if (nul == std::string::npos || nul + 1 != value.data.size()) return std::nullopt;
        return "sz:" + Escape(std::string_view(value.data).substr(0, nul), false);
    }
    case RegType::Binary:
        return "hex:" + ToHex(value.data);
    }
    return std::nullopt;
}

// One key: its path of names and its values in the order first set. The root has an empty path.
struct Key {
    Names path;
    std::vector<std::pair<std::string, RegValue>> values;
};

class Hive {
public:
    Hive() {
        int error = 0;
        const std::string text = ReadRegularFile(UserRegistryFile(), &error).value_or(std::string());
        // A missing file is an empty hive that may still be written; any other read failure makes
        // Save refuse.
        readable_ = error == 0 || error == ENOENT;
        Key* current = nullptr;
        std::size_t start = 0;
        while (start < text.size()) {
            auto end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string_view line(text.data() + start, end - start);
            // start moves past the '\n'. On a last line without one it passes text.size() and ends
            // the loop.
            start = end + 1;
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
                // Cleared first so that values under an unparsable header are dropped instead of
                // joining the previous key.
                current = nullptr;
                auto names = SplitPath(Unescape(line.substr(1, line.size() - 2)));
                if (!names) continue;
                // A header seen again joins the key already made, so duplicate sections merge, and
                // Set lets a later value of the same name win.
                current = Find(*names);
                if (!current) current = &keys_.emplace_back(Key{std::move(*names), {}});
                continue;
            }
            const auto eq = line.find('=');
            // Lines before the first header, lines without '=' and values ParseValue rejects are
            // skipped, and vanish at the next Save.
            if (!current || eq == std::string_view::npos) continue;
            auto value = ParseValue(line.substr(eq + 1));
            if (value) Set(*current, Unescape(line.substr(0, eq)), std::move(*value));
        }
    }

    Key* FindOrAddRoot(const Names& path) {
        // Only the root is created on demand. Any other missing key gives nullptr, which
        // RegSetValue reports as false.
        if (path.empty() && !Find(path)) keys_.push_back(Key{});
        return Find(path);
    }

    Key* Find(const Names& path) {
        for (auto& key : keys_)
            if (key.path.size() == path.size() && SameNames(key.path, path, path.size())) return &key;
        return nullptr;
    }

    // The root always exists, even when the file has no "[]" section.
    bool Exists(const Names& path) { return path.empty() || Find(path); }

    bool HasSubkeys(const Names& path) const {
        for (const auto& key : keys_)
            if (key.path.size() > path.size() && SameNames(key.path, path, path.size())) return true;
        return false;
    }

    // Adds the key and the missing keys above it; false when nothing was added.
    bool Add(const Names& path) {
        bool added = false;
        // For A\B\C this checks A, A\B and A\B\C in turn, so missing parents are appended before
        // their children. An empty path adds nothing.
        for (std::size_t n = 1; n <= path.size(); ++n) {
            Names head(path.begin(), path.begin() + std::ptrdiff_t(n));
            if (!Find(head)) {
                keys_.push_back(Key{std::move(head), {}});
                added = true;
            }
        }
        return added;
    }

    void Remove(const Names& path) {
        // Only the exact key goes; RegDeleteKey has already refused a key with subkeys.
        std::erase_if(keys_, [&](const Key& k) {
            return k.path.size() == path.size() && SameNames(k.path, path, path.size());
        });
    }

    static void Set(Key& key, std::string name, RegValue value) {
        // Replaces in place, keeping the value's position and the spelling the name was first
        // given.
        for (auto& [n, v] : key.values) {
            if (SameIniName(n, name)) {
                v = std::move(value);
                return;
            }
        }
        key.values.emplace_back(std::move(name), std::move(value));
    }

    bool Save() const {
        // A file there that could not be read (a FIFO or a folder in its
        // place, no permission) is not replaced by what little is known.
        if (!readable_) return false;
        std::string text;
        for (const auto& key : keys_) {
            // A root with no values is left out, so the file does not gain an empty "[]" section.
            if (key.path.empty() && key.values.empty()) continue;
            text += '[';
            for (std::size_t i = 0; i < key.path.size(); ++i) {
                if (i) text += '\\';
                text += Escape(key.path[i], false);
            }
            text += "]\n";
            for (const auto& [name, value] : key.values) {
                const auto formatted = FormatValue(value);
                // Values FormatValue cannot write are left out of the file.
                if (formatted) text += Escape(name, true) + "=" + *formatted + "\n";
            }
            text += '\n';
        }
        const auto file = UserRegistryFile();
        std::error_code ec;
        // The folder is made first; if that fails, the replace below fails and Save reports false.
        std::filesystem::create_directories(file.parent_path(), ec);
        return ReplaceFileContents(file, text) == ReplaceResult::Ok;
    }

private:
    std::vector<Key> keys_;
    bool readable_ = true;
};

} // namespace

bool RegKeyExists(std::string_view path) {
    const auto names = SplitPath(path);
    // A malformed path is false. The file is read afresh for every query.
    return names && Hive().Exists(*names);
}

bool RegCreateKey(std::string_view path) {
    const auto names = SplitPath(path);
    if (!names) return false;
    Hive hive;
    // When Add finds every key already present nothing is written and the result is true, as it
    // also is for the root "".
    return !hive.Add(*names) || hive.Save();
}

bool RegDeleteKey(std::string_view path) {
    const auto names = SplitPath(path);
    // The root, an empty name list, can never be deleted.
    if (!names || names->empty()) return false;
    Hive hive;
    if (!hive.Find(*names) || hive.HasSubkeys(*names)) return false;
    hive.Remove(*names);
    return hive.Save();
}

bool RegSetValue(std::string_view key, std::string_view name, const RegValue& value) {
    const auto names = SplitPath(key);
    // Values that could not be written back are refused before the file is read.
    if (!names || !FormatValue(value)) return false;
    Hive hive;
    Key* found = hive.FindOrAddRoot(*names);
    if (!found) return false;
    Hive::Set(*found, std::string(name), value);
    return hive.Save();
}

std::optional<RegValue> RegQueryValue(std::string_view key, std::string_view name) {
    const auto names = SplitPath(key);
    if (!names) return std::nullopt;
    Hive hive;
    const Key* found = hive.Find(*names);
    if (!found) return std::nullopt;
    // The first value whose name matches without regard to ASCII case; Set keeps at most one per
    // name.
    for (const auto& [n, v] : found->values)
        if (SameIniName(n, name)) return v;
    return std::nullopt;
}

} // namespace rk
