#pragma once
// The CSV import's own options, kept in "tabread.ini" in the host program's
// folder, and the per-work-type defaults it reads from the host's settings
// file.
//
// tabread.ini holds three lines, "Work=", "Line=" and "Space=" with a
// decimal value each, ended by CR LF. Keys are found by name without regard
// to case or order. The options are taken all or nothing: a missing file, a
// missing key, a value that is not a decimal integer or lies outside its
// list gives all three defaults, so a half-read file never mixes old and
// default choices.
#include "platform/filereplace.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace rk {

inline constexpr int kCsvWorkTypes = 4;     // tube, nameplate, grid label, long label
inline constexpr int kCsvDividingLines = 6; // none .. both ends

struct CsvOptions {
    int Work = 0;          // initial work type of the import dialog, 0..3
    int Line = 0;          // dividing line of the imported poles, 0..5
    bool SpaceDel = false; // rows without text give no pole
    friend bool operator==(const CsvOptions&, const CsvOptions&) = default;
};

CsvOptions ParseCsvOptions(std::string_view text);
std::string FormatCsvOptions(const CsvOptions& options);

CsvOptions ReadCsvOptions(const std::filesystem::path& file);
// Replaces the file as a whole; on failure the old file stays and `error`
// receives the errno.
ReplaceResult WriteCsvOptions(const std::filesystem::path& file, const CsvOptions& options,
                              int* error = nullptr);

// What a work type's new poles take from the host's settings file.
struct CsvWorkDefaults {
    double Width = 4;     // mm
    double Pitch = 20;    // mm
    std::string FontName; // CP932, at most 79 bytes
    int FontSizeCode = 2; // 0-7 a size class, 8 automatic
    int PrintPos = 1;     // 0 front, 1 centre, 2 back
    friend bool operator==(const CsvWorkDefaults&, const CsvWorkDefaults&) = default;
};

// Tube, Plate, MLabel, LLabel: the built-in defaults.
std::array<CsvWorkDefaults, kCsvWorkTypes> DefaultCsvWorkDefaults();
// The same sections of the host's settings file; a missing file or key
// keeps the built-in default.
std::array<CsvWorkDefaults, kCsvWorkTypes> ReadCsvWorkDefaults(const std::filesystem::path& hostIni);

// "tabread.ini" beside the host program (found without regard to case).
std::filesystem::path CsvOptionsPath();
// The host program's path with the extension ".INI" (RK40Win.INI beside RK40Win).
std::filesystem::path HostSettingsPath();

} // namespace rk
