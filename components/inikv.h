#pragma once
// Settings kept in an ini file: a current section that every call uses, and
// stored forms for quoted strings, hexadecimal, float, date/time, string-list
// and window-geometry values.
//
// A file name without a folder is placed by DefaultDir: beside the program
// (ddApplication), in the system-wide folder WindowsDir() (ddWindows), or left
// as it is, relative to the current folder (ddNone). In the program folder
// and in WindowsDir() an existing file is found without regard to letter
// case. Every write reaches the file at once, unless the file is held over
// many reads and writes (IniHold on File(); see platform/inifile.h).
#include "platform/inifile.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

enum TIniKvDefaultDir { ddApplication, ddWindows, ddNone };

// Days since 30 December 1899; the fraction is the time of day.
using TDateTime = double;

// A window's bounds as the settings store them; no widget is involved.
struct WinGeometry {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const WinGeometry&, const WinGeometry&) = default;
};

// The folder that stands for the Windows folder: $RK40_WINDIR when it is set
// and not empty, else /etc (system-wide, like the folder it replaces; writing
// there needs the rights to do so).
std::filesystem::path WindowsDir();

// The default file name for a program: its name without folder, extension
// replaced by ".INI", all in lower case, then a first letter in upper case
// ("RK40Win.exe" and "RK40Win" both give "Rk40win.ini").
std::string DefaultIniName(const std::filesystem::path& program);

class TIniKv {
public:
    // DefaultIniName of the running program, beside the program.
    TIniKv();
    explicit TIniKv(const std::filesystem::path& fileName, TIniKvDefaultDir dir = ddApplication);

    const std::filesystem::path& FileName() const { return fileName_; }
    void SetFileName(const std::filesystem::path& name);
    TIniKvDefaultDir DefaultDir() const { return defaultDir_; }
    void SetDefaultDir(TIniKvDefaultDir dir);
    // The file actually used, after placement.
    const std::filesystem::path& Path() const { return ini_.FileName(); }
    // The file itself, for holding it over many reads or writes (IniHold).
    IniFile& File() { return ini_; }

    // The section of every read and write that follows.
    std::string Section;

    std::string ReadString(std::string_view key, std::string_view def) const;
    void WriteString(std::string_view key, std::string_view value);

    // Stored between double quotes; a value without them reads unchanged.
    std::string ReadStr(std::string_view key, std::string_view def) const;
    void WriteStr(std::string_view key, std::string_view text);

    bool ReadBool(std::string_view key, bool def) const;
    void WriteBool(std::string_view key, bool value);
    int ReadInt(std::string_view key, int def) const;
    void WriteInt(std::string_view key, int value);

    // Stored as "0x" and eight upper-case digits. Anything but "0x" and
    // exactly eight hexadecimal digits reads as the default.
    std::uint32_t ReadHex(std::string_view key, std::uint32_t def) const;
    void WriteHex(std::string_view key, std::uint32_t value);

    // Decimal text with a point and at most 15 significant digits, whatever
    // the locale; text that is not a finite number reads as the default.
    double ReadFloat(std::string_view key, double def) const;
    void WriteFloat(std::string_view key, double value);
    TDateTime ReadDateTime(std::string_view key, TDateTime def) const;
    void WriteDateTime(std::string_view key, TDateTime value);

    // name.Count, then name.0, name.1, ... in the quoted form. A missing
    // entry keeps the list's current one (empty past its end). A stored count
    // never makes the list longer than both the list and the file's last
    // entry (what lies beyond would all be empty); a negative one empties it.
    void ReadList(std::string_view name, std::vector<std::string>& strings) const;
    void WriteList(std::string_view name, const std::vector<std::string>& strings);

    // name.X / name.Y hold Left / Top; name.XSize / name.YSize hold Width /
    // Height. A missing key keeps the current value.
    void ReadWinPos(std::string_view name, WinGeometry& form) const;
    void WriteWinPos(std::string_view name, const WinGeometry& form);
    void ReadWinSize(std::string_view name, WinGeometry& form) const;
    void WriteWinSize(std::string_view name, const WinGeometry& form);

private:
    std::filesystem::path fileName_;
    TIniKvDefaultDir defaultDir_ = ddApplication;
    // Mutable: a read of many keys holds the file for its length (IniHold).
    mutable IniFile ini_;
};

} // namespace rk
