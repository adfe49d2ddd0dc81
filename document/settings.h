#pragma once
// The settings of RK40Win: one field per key of RK40Win.INI, read once at
// start and written once at close. Strings are CP932 bytes, as in the file.
//
// Loading never fails: a missing key, or a value that cannot be read, takes
// the key's default. So does a number outside the range that other code
// uses it for (a port or baud index, a head position, a size class ...), and
// a text holding a line break, which no line of the file can store.
#include "components/inikv.h"

#include <array>
#include <filesystem>
#include <string>

namespace rk {

// The per-work-type sections, in file order. Work types 3 and 4 (the two
// long labels) share LLabel.
enum WorkSection { wsTube = 0, wsPlate = 1, wsMLabel = 2, wsLLabel = 3 };
constexpr int kWorkSectionCount = 4;

// The section of work type 0..4; std::out_of_range for any other.
WorkSection WorkSectionOf(int workType);
// "Tube", "Plate", "MLabel", "LLabel".
const char* WorkSectionName(WorkSection section);

struct WorkTypeSettings {
    double DefaultWidth = 4;  // mm
    double DefaultPitch = 20; // mm
    bool BetweenLine = false;
    int PrintPos = 1; // 0 front, 1 centre, 2 back
    int FontSplit = 2;
    int LineSplit = 2;
    std::string DefFont;           // CP932
    int DefFontSize = 2;           // 0-7, 8 automatic
    int DotPrint = 0;              // 0 none, 1 front, 2 back; not stored for Plate
    bool SequentinalPrint = false; // Tube only
    bool ElasticPitch = false;     // Tube and LLabel
    bool LoopType = false;         // not stored for Plate
    bool PlateCut = false;         // Plate only
    double FSpace = 0;             // Plate only, mm
    double BSpace = 0;             // Plate only, mm
    friend bool operator==(const WorkTypeSettings&, const WorkTypeSettings&) = default;
};

// The print-start dialog's bar positions of one work type (section
// PrintStart, keys with the prefix T, P, M or L).
struct PrintStartBars {
    int PBarPow = 8;
    int PBarPitchPos = 8;
    int PBarHeadPos = 4;
    int PBarOkuri = 8;
    friend bool operator==(const PrintStartBars&, const PrintStartBars&) = default;
};

struct Settings {
    // Every field with its default; DefFont is "ＭＳ ゴシック".
    Settings();

    // MainWindow. NormalBounds are WinPos.X/.Y and WinSize.XSize/.YSize: the
    // bounds of the window in its normal state, also while it is maximized.
    // A missing key keeps the value the field had before loading.
    WinGeometry NormalBounds;
    int WindowState = 0; // 0 normal, 2 maximized
    int EditMax = 2000;
    bool Archived = true;
    bool StartMenu = true;
    bool Buzzer = true;
    bool EndBuzzer = true;
    bool Hint = false;
    bool Quant = false;
    bool PreviewShow = false;
    bool OverCheck = false;
    bool DrawMode = false;

    // Printer
    int HeadPos = 2;
    double ThickRevision2_3 = 102.3;
    double ThickRevision3_4 = 100.8;
    double ThickRevision4_5 = 100;
    double ThickRevision5_6 = 98.2;
    double ThickRevision6_7 = 97.6;
    double ThickRevision7_8 = 95.9;

    // Files. UsedFiles[0] is UsedFile1, the most recent.
    std::array<std::string, 5> UsedFiles;
    std::string LastOpenDir;
    std::string LastOpenEnv;
    bool SaveConfirms = true;

    // Sirial
    int Port = 0;     // 0-3: COM1-COM4
    int Baudrate = 1; // 0-3: 19200, 38400, 57600, 115200
    bool CommError = false;

    // Tube, Plate, MLabel, LLabel, indexed by WorkSection.
    std::array<WorkTypeSettings, kWorkSectionCount> Work;

    // Group
    int GrpType = 0;
    int GrpCenter = 1;
    int GrpLine = 3;
    int GrpChrL = 0;
    int GrpChrR = 0;
    int GrpChrPos = 0;
    bool GrpChrOverCut = false;
    bool GrpChrOverSmall = true;
    bool GrpChrOverSplit = true;

    // PrintStart, indexed by WorkSection (prefixes T, P, M, L).
    std::array<PrintStartBars, kWorkSectionCount> PrintStart;

    WorkTypeSettings& ForWorkType(int workType) { return Work[WorkSectionOf(workType)]; }
    const WorkTypeSettings& ForWorkType(int workType) const { return Work[WorkSectionOf(workType)]; }
    PrintStartBars& BarsForWorkType(int workType) { return PrintStart[WorkSectionOf(workType)]; }
    const PrintStartBars& BarsForWorkType(int workType) const { return PrintStart[WorkSectionOf(workType)]; }

    friend bool operator==(const Settings&, const Settings&) = default;
};

// RK40Win.INI beside the program (an existing file found without regard to
// letter case).
std::filesystem::path SettingsFilePath();

void LoadSettings(TIniKv& ini, Settings& settings);
void LoadSettings(const std::filesystem::path& file, Settings& settings);

// Writes every key; a text holding a line break leaves its key as it is.
// A failed write throws std::runtime_error.
void SaveSettings(TIniKv& ini, const Settings& settings);
void SaveSettings(const std::filesystem::path& file, const Settings& settings);

} // namespace rk
