/*
 * Keeps typed settings as text in the current Section of one ini file through IniFile. Every typed
 * read and write goes through ReadString/WriteString or IniFile's own typed calls. Each reader
 * passes its default in the stored form, so a missing key comes back as that text and parses to
 * the default. The constructors and SetFileName place a bare file name by the default folder and
 * reopen IniFile on the result; SetDefaultDir repeats that placement for the stored name. ReadList
 * holds the file for a whole list and bounds a stored count by the entries the file holds.
 */
#include "inikv.h"

#include "platform/numbers.h"
#include "platform/programdir.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace rk {

namespace {

// Nothing inside the text is escaped, so embedded quotes are stored as they are: ab becomes "ab".
std::string Quoted(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 2);
    s += '"';
    s += text;
    s += '"';
    return s;
}

std::string HexForm(std::uint32_t value) {
    char buf[16];
    // The width is fixed, so every value gives exactly ten characters (255 gives 0x000000FF),
    // which is the form ReadHex accepts.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(value));
    return buf;
}

// Plain concatenation with no separator added: "Main" and ".Count" give "Main.Count".
std::string Key(std::string_view name, std::string_view suffix) {
    std::string key(name);
    key += suffix;
    return key;
}

// One past the highest entry of list `name` the keys hold ("name.7" gives 8),
// 0 when they hold none.
int StoredListLength(std::string_view name, const std::vector<std::string>& keys) {
    // The prefix is matched with SameIniName rather than ==, so a key that differs only in letter
    // case from the name still counts.
    const std::string prefix = Key(name, ".");
    long long length = 0;
    for (const std::string& key : keys) {
        // A key no longer than the prefix has no index digits after it.
        if (key.size() <= prefix.size() || !SameIniName(std::string_view(key).substr(0, prefix.size()), prefix))
            continue;
        const std::string_view digits = std::string_view(key).substr(prefix.size());
        if (digits.size() > 1 && digits[0] == '0') continue; // ReadList never asks for "name.01"
        int index = 0;
        // from_chars takes a leading minus but not a plus, and reports overflow as an error. The
        // end test rejects trailing text, so "name.3a" and "name.99999999999" are skipped and
        // "name.-2" fails the index >= 0 test.
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (ec == std::errc() && end == digits.data() + digits.size() && index >= 0)
            length = std::max(length, static_cast<long long>(index) + 1);
    }
    // The maximum is kept in long long so that "name.2147483647" cannot overflow when one is
    // added, and is cut back to int here.
    return int(std::min<long long>(length, std::numeric_limits<int>::max()));
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

std::filesystem::path WindowsDir() {
    const char* dir = std::getenv("RK40_WINDIR");
    // A variable that is set but empty falls back to /etc, just as an unset one does.
    return (dir && *dir) ? std::filesystem::path(dir) : std::filesystem::path("/etc");
}

std::string DefaultIniName(const std::filesystem::path& program) {
    // replace_extension also adds the extension when there is none. Only ASCII A to Z are lowered,
    // and a first character that is not a letter stays as it is.
    std::string name = program.filename().replace_extension(".INI").string();
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = char(name[0] - 'a' + 'A');
    return name;
}

TIniKv::TIniKv() : TIniKv(DefaultIniName(ProgramPath())) {}

TIniKv::TIniKv(const std::filesystem::path& fileName, TIniKvDefaultDir dir)
    : defaultDir_(dir), ini_(std::filesystem::path()) {
    SetFileName(fileName);
}

void TIniKv::SetFileName(const std::filesystem::path& name) {
    // The name is kept as given, not as placed, so that SetDefaultDir can place it again under
    // another folder rule.
    fileName_ = name;
    std::filesystem::path path = name;
    // A name with any folder part, relative or absolute, is used as it is under every DefaultDir.
    if (!name.has_parent_path()) {
        switch (defaultDir_) {
        case ddApplication:
            path = FindBesideProgram(name.native());
            break;
        case ddWindows:
            path = FindInFolder(WindowsDir(), name.native());
            break;
        case ddNone:
            break;
        }
    }
    ini_ = IniFile(path);
}

void TIniKv::SetDefaultDir(TIniKvDefaultDir dir) {
    defaultDir_ = dir;
    SetFileName(fileName_);
}

std::string TIniKv::ReadString(std::string_view key, std::string_view def) const {
    return ini_.ReadString(Section, key, def);
}

void TIniKv::WriteString(std::string_view key, std::string_view value) {
    ini_.WriteString(Section, key, value);
}

std::string TIniKv::ReadStr(std::string_view key, std::string_view def) const {
    // The default goes in quoted, so a missing key comes back quoted and the strip below returns
    // def unchanged.
    std::string s = ReadString(key, Quoted(def));
    // A single quote character alone has the same front and back, and the size test stops it from
    // being taken as a pair. The pair "" reads as empty.
    if (s.size() > 1 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

void TIniKv::WriteStr(std::string_view key, std::string_view text) {
    WriteString(key, Quoted(text));
}

bool TIniKv::ReadBool(std::string_view key, bool def) const {
    return ini_.ReadBool(Section, key, def);
}

void TIniKv::WriteBool(std::string_view key, bool value) {
    ini_.WriteBool(Section, key, value);
}

int TIniKv::ReadInt(std::string_view key, int def) const {
    return ini_.ReadInteger(Section, key, def);
}

void TIniKv::WriteInt(std::string_view key, int value) {
    ini_.WriteInteger(Section, key, value);
}

std::uint32_t TIniKv::ReadHex(std::string_view key, std::uint32_t def) const {
    const std::string s = ReadString(key, HexForm(def));
    // The prefix must be a lower-case 0x, while the eight digits may be either case. "0XFF" and a
    // seven-digit value both give def.
    if (s.size() != 10 || s[0] != '0' || s[1] != 'x' || !std::all_of(s.begin() + 2, s.end(), IsHexDigit))
        return def;
    // Eight hex digits fit in 32 bits, and unsigned long holds at least that much, so stoul cannot
    // overflow here.
    return static_cast<std::uint32_t>(std::stoul(s.substr(2), nullptr, 16));
}

void TIniKv::WriteHex(std::string_view key, std::uint32_t value) {
    WriteString(key, HexForm(value));
}

double TIniKv::ReadFloat(std::string_view key, double def) const {
    return ParseDouble(ReadString(key, FormatDouble(def))).value_or(def);
}

void TIniKv::WriteFloat(std::string_view key, double value) {
    WriteString(key, FormatDouble(value));
}

TDateTime TIniKv::ReadDateTime(std::string_view key, TDateTime def) const {
    // TDateTime is a double, so it is stored in the float form.
    return ReadFloat(key, def);
}

void TIniKv::WriteDateTime(std::string_view key, TDateTime value) {
    WriteFloat(key, value);
}

void TIniKv::ReadList(std::string_view name, std::vector<std::string>& strings) const {
    // The file is read once for the whole list, not once for each entry.
    IniHold hold(ini_);
    const std::string countKey = Key(name, ".Count");
    // Without a stored count the list keeps its length, and each entry keeps its current value
    // where its key is missing.
    int count = ReadInt(countKey, int(strings.size()));
    if (ini_.ValueExists(Section, countKey)) {
        // Entries past both the list and the file's last entry would all be
        // empty: a damaged count must not build millions of them. Every
        // entry the file or the list holds is read.
        const int stored = StoredListLength(name, ini_.ReadSection(Section));
        // For example, with 2 entries in the list, keys name.0 to name.4 in the file and a stored
        // count of 1000000, the count becomes 5. A stored count of -3 becomes 0.
        count = std::clamp(count, 0, std::max(stored, int(strings.size())));
    }
    std::vector<std::string> entries;
    entries.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const std::string def = std::size_t(i) < strings.size() ? strings[std::size_t(i)] : std::string();
        entries.push_back(ReadStr(Key(name, "." + std::to_string(i)), def));
    }
    // The caller's list is replaced only once every entry has been read, so each default above
    // still comes from the old list.
    strings = std::move(entries);
}

void TIniKv::WriteList(std::string_view name, const std::vector<std::string>& strings) {
    // Entries numbered at or past the new count stay in the file. ReadList's stored length still
    // sees them, but the count written here bounds what it reads.
    WriteInt(Key(name, ".Count"), int(strings.size()));
    for (std::size_t i = 0; i < strings.size(); ++i)
        WriteStr(Key(name, "." + std::to_string(i)), strings[i]);
}

void TIniKv::ReadWinPos(std::string_view name, WinGeometry& form) const {
    // Only Left and Top are read; Width and Height are left untouched, as ReadWinSize handles
    // them.
    form.Left = ReadInt(Key(name, ".X"), form.Left);
    form.Top = ReadInt(Key(name, ".Y"), form.Top);
}

void TIniKv::WriteWinPos(std::string_view name, const WinGeometry& form) {
    WriteInt(Key(name, ".X"), form.Left);
    WriteInt(Key(name, ".Y"), form.Top);
}

void TIniKv::ReadWinSize(std::string_view name, WinGeometry& form) const {
    form.Width = ReadInt(Key(name, ".XSize"), form.Width);
    form.Height = ReadInt(Key(name, ".YSize"), form.Height);
}

void TIniKv::WriteWinSize(std::string_view name, const WinGeometry& form) {
    WriteInt(Key(name, ".XSize"), form.Width);
    WriteInt(Key(name, ".YSize"), form.Height);
}

} // namespace rk
