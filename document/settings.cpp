/*
 * Loads and saves Settings by walking every key of the file through one template, Visit, which is
 * instantiated with Loader or Saver. Loader reads each key into its field and falls back to the
 * key's default when the value is out of range, not among the allowed values, or holds a line
 * break. Saver writes the field values as they are and ignores defaults and bounds. Visit fixes
 * the section and key order; the two places where load and save differ (WindowState and DotPrint)
 * are chosen by the compile-time flag Io::saving. Defaults always come from a freshly constructed
 * Settings.
 */
#include "settings.h"

#include "platform/cp932.h"
#include "platform/programdir.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace rk {

namespace {

// Indexed by WorkSection value, so the order must follow the enum; WorkSectionName reads this
// table too.
constexpr const char* kWorkSectionNames[kWorkSectionCount] = {"Tube", "Plate", "MLabel", "LLabel"};
// One-letter key prefixes for the PrintStart section, in the same index order: Tube's power bar is
// stored as "TPBarPow".
constexpr char kPrintStartPrefixes[kWorkSectionCount] = {'T', 'P', 'M', 'L'};

// Both CR and LF count, so neither Loader nor Saver touches a value that could not come back
// unchanged.
bool HoldsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

struct Loader {
    static constexpr bool saving = false;
    TIniKv& ini;

    void Section(const char* name) { ini.Section = name; }
    // Without bounds the whole int range is allowed. With bounds the default replaces a value
    // outside them: Port read as 7 against 0..3 becomes 0.
    void Int(const char* key, int& field, int def, int lo = INT_MIN, int hi = INT_MAX) {
        const int v = ini.ReadInt(key, def);
        field = (v < lo || v > hi) ? def : v;
    }
    // WindowState read as 1 is not in {0, 2}, so it becomes the default 0.
    void IntOneOf(const char* key, int& field, int def, std::initializer_list<int> allowed) {
        const int v = ini.ReadInt(key, def);
        field = std::find(allowed.begin(), allowed.end(), v) != allowed.end() ? v : def;
    }
    void Bool(const char* key, bool& field, bool def) { field = ini.ReadBool(key, def); }
    void Float(const char* key, double& field, double def) { field = ini.ReadFloat(key, def); }
    // A bare CR inside a line stays in the value; such a text could never be
    // written back, so it is not a value.
    void Str(const char* key, std::string& field, const std::string& def) {
        std::string value = ini.ReadStr(key, def);
        field = HoldsLineBreak(value) ? def : std::move(value);
    }
    // A missing key keeps the current bounds.
    void WinPos(WinGeometry& g) { ini.ReadWinPos("WinPos", g); }
    void WinSize(WinGeometry& g) { ini.ReadWinSize("WinSize", g); }
};

struct Saver {
    static constexpr bool saving = true;
    TIniKv& ini;

    void Section(const char* name) { ini.Section = name; }
    // The default and the bounds are ignored here, so a field that other code set out of range is
    // written unchanged; the next load resets it.
    void Int(const char* key, int& field, int, int = INT_MIN, int = INT_MAX) { ini.WriteInt(key, field); }
    void IntOneOf(const char* key, int& field, int, std::initializer_list<int>) { ini.WriteInt(key, field); }
    void Bool(const char* key, bool& field, bool) { ini.WriteBool(key, field); }
    void Float(const char* key, double& field, double) { ini.WriteFloat(key, field); }
    // A text with a line break (a folder named so on Linux) does not fit a
    // line of the file: its key keeps what it holds, and the keys after it
    // are still saved.
    void Str(const char* key, std::string& field, const std::string&) {
        if (!HoldsLineBreak(field)) ini.WriteStr(key, field);
    }
    void WinPos(WinGeometry& g) { ini.WriteWinPos("WinPos", g); }
    void WinSize(WinGeometry& g) { ini.WriteWinSize("WinSize", g); }
};

// Every key in file order; saving differs only where noted.
template <class Io> void Visit(Io& io, Settings& s, const Settings& d) {
    // `s` holds the fields and `d` their defaults. Saver passes the same object as both, since it
    // never reads a default.
    io.Section("MainWindow");
    // The state goes first on save; the bounds after it are the normal ones
    // even when the window is maximized.
    if constexpr (Io::saving) io.IntOneOf("WindowState", s.WindowState, d.WindowState, {0, 2});
    io.WinPos(s.NormalBounds);
    io.WinSize(s.NormalBounds);
    // On load the state is read after the bounds; on save it is written before them. Both use the
    // allowed set {0, 2}.
    if constexpr (!Io::saving) io.IntOneOf("WindowState", s.WindowState, d.WindowState, {0, 2});
    // Only a lower bound: 0 or less falls back to 2000; there is no upper limit.
    io.Int("EditMax", s.EditMax, d.EditMax, 1);
    io.Bool("Archived", s.Archived, d.Archived);
    io.Bool("StartMenu", s.StartMenu, d.StartMenu);
    io.Bool("Buzzer", s.Buzzer, d.Buzzer);
    io.Bool("EndBuzzer", s.EndBuzzer, d.EndBuzzer);
    io.Bool("Hint", s.Hint, d.Hint);
    io.Bool("Quant", s.Quant, d.Quant);
    io.Bool("PreviewShow", s.PreviewShow, d.PreviewShow);
    io.Bool("OverCheck", s.OverCheck, d.OverCheck);
    io.Bool("DrawMode", s.DrawMode, d.DrawMode);

    io.Section("Printer");
    io.Int("HeadPos", s.HeadPos, d.HeadPos, 0, 2);
    io.Float("ThickRevision2_3", s.ThickRevision2_3, d.ThickRevision2_3);
    io.Float("ThickRevision3_4", s.ThickRevision3_4, d.ThickRevision3_4);
    io.Float("ThickRevision4_5", s.ThickRevision4_5, d.ThickRevision4_5);
    io.Float("ThickRevision5_6", s.ThickRevision5_6, d.ThickRevision5_6);
    io.Float("ThickRevision6_7", s.ThickRevision6_7, d.ThickRevision6_7);
    io.Float("ThickRevision7_8", s.ThickRevision7_8, d.ThickRevision7_8);

    io.Section("Files");
    // Keys UsedFile1..UsedFile5 for indices 0..4.
    for (std::size_t i = 0; i < s.UsedFiles.size(); ++i)
        io.Str(("UsedFile" + std::to_string(i + 1)).c_str(), s.UsedFiles[i], d.UsedFiles[i]);
    io.Str("LastOpenDir", s.LastOpenDir, d.LastOpenDir);
    io.Str("LastOpenEnv", s.LastOpenEnv, d.LastOpenEnv);
    io.Bool("SaveConfirms", s.SaveConfirms, d.SaveConfirms);

    // The section name is the key as the file stores it; changing its spelling would make existing
    // files load defaults.
    io.Section("Sirial");
    io.Int("Port", s.Port, d.Port, 0, 3);
    io.Int("Baudrate", s.Baudrate, d.Baudrate, 0, 3);
    io.Bool("CommError", s.CommError, d.CommError);

    for (int i = 0; i < kWorkSectionCount; ++i) {
        const auto section = WorkSection(i);
        auto& w = s.Work[i];
        const auto& dw = d.Work[i];
        // Plate has no DotPrint key, so its field keeps whatever it held.
        const bool hasDotPrint = section != wsPlate;
        io.Section(kWorkSectionNames[i]);
        io.Float("DefaultWidth", w.DefaultWidth, dw.DefaultWidth);
        io.Float("DefaultPitch", w.DefaultPitch, dw.DefaultPitch);
        io.Bool("BetweenLine", w.BetweenLine, dw.BetweenLine);
        io.Int("PrintPos", w.PrintPos, dw.PrintPos, 0, 2);
        io.Int("FontSplit", w.FontSplit, dw.FontSplit);
        io.Int("LineSplit", w.LineSplit, dw.LineSplit);
        // As with WindowState, DotPrint is saved before DefFont but loaded after DefFontSize.
        if (Io::saving && hasDotPrint) io.Int("DotPrint", w.DotPrint, dw.DotPrint, 0, 2);
        io.Str("DefFont", w.DefFont, dw.DefFont);
        // 0-7 are sizes and 8 is automatic; 9 falls back to the section default.
        io.Int("DefFontSize", w.DefFontSize, dw.DefFontSize, 0, 8);
        if (!Io::saving && hasDotPrint) io.Int("DotPrint", w.DotPrint, dw.DotPrint, 0, 2);
        if (section == wsTube) io.Bool("SequentinalPrint", w.SequentinalPrint, dw.SequentinalPrint);
        if (section == wsTube || section == wsLLabel)
            io.Bool("ElasticPitch", w.ElasticPitch, dw.ElasticPitch);
        // LoopType is stored for every section but Plate; ElasticPitch only for Tube and LLabel.
        if (section != wsPlate) io.Bool("LoopType", w.LoopType, dw.LoopType);
        if (section == wsPlate) {
            io.Bool("PlateCut", w.PlateCut, dw.PlateCut);
            io.Float("FSpace", w.FSpace, dw.FSpace);
            io.Float("BSpace", w.BSpace, dw.BSpace);
        }
    }

    io.Section("Group");
    io.Int("GrpType", s.GrpType, d.GrpType);
    io.Int("GrpCenter", s.GrpCenter, d.GrpCenter);
    io.Int("GrpLine", s.GrpLine, d.GrpLine);
    io.Int("GrpChrL", s.GrpChrL, d.GrpChrL);
    io.Int("GrpChrR", s.GrpChrR, d.GrpChrR);
    io.Int("GrpChrPos", s.GrpChrPos, d.GrpChrPos);
    io.Bool("GrpChrOverCut", s.GrpChrOverCut, d.GrpChrOverCut);
    io.Bool("GrpChrOverSmall", s.GrpChrOverSmall, d.GrpChrOverSmall);
    io.Bool("GrpChrOverSplit", s.GrpChrOverSplit, d.GrpChrOverSplit);

    io.Section("PrintStart");
    // All four work types share one section; the prefix keeps their keys apart.
    for (int i = 0; i < kWorkSectionCount; ++i) {
        const std::string prefix(1, kPrintStartPrefixes[i]);
        auto& b = s.PrintStart[i];
        const auto& db = d.PrintStart[i];
        io.Int((prefix + "PBarPow").c_str(), b.PBarPow, db.PBarPow);
        io.Int((prefix + "PBarPitchPos").c_str(), b.PBarPitchPos, db.PBarPitchPos);
        io.Int((prefix + "PBarHeadPos").c_str(), b.PBarHeadPos, db.PBarHeadPos);
        io.Int((prefix + "PBarOkuri").c_str(), b.PBarOkuri, db.PBarOkuri);
    }
}

} // namespace

// Types 3 and 4 both land on LLabel through the min: 4 gives min(4, 3) = 3.
WorkSection WorkSectionOf(int workType) {
    if (workType < 0 || workType > 4)
        throw std::out_of_range("work type " + std::to_string(workType) + " has no settings section");
    return WorkSection(std::min(workType, int(wsLLabel)));
}

// No range check; `section` must be one of the four enum values.
const char* WorkSectionName(WorkSection section) {
    return kWorkSectionNames[section];
}

Settings::Settings() {
    const std::string font = Cp932("ＭＳ ゴシック");
    // Per section in index order: Tube 4 mm wide, 20 mm pitch, size 2; Plate 12/10/3; MLabel
    // 8/17/3; LLabel 8/10/3.
    const double widths[] = {4, 12, 8, 8};
    const double pitches[] = {20, 10, 17, 10};
    const int fontSizes[] = {2, 3, 3, 3};
    for (int i = 0; i < kWorkSectionCount; ++i) {
        Work[i].DefaultWidth = widths[i];
        Work[i].DefaultPitch = pitches[i];
        Work[i].DefFont = font;
        Work[i].DefFontSize = fontSizes[i];
    }
}

std::filesystem::path SettingsFilePath() {
    return FindBesideProgram("RK40Win.INI");
}

void LoadSettings(TIniKv& ini, Settings& settings) {
    // Rejected values fall back to these constructor defaults, not to what `settings` held before;
    // only the window bounds keep their earlier values when the keys are missing.
    const Settings defaults;
    // One read and parse of the file for all the keys.
    IniHold hold(ini.File());
    Loader io{ini};
    Visit(io, settings, defaults);
}

void LoadSettings(const std::filesystem::path& file, Settings& settings) {
    TIniKv ini(file, ddNone);
    LoadSettings(ini, settings);
}

void SaveSettings(TIniKv& ini, const Settings& settings) {
    // A copy, because Visit takes a non-const Settings for the Loader's sake.
    Settings values = settings;
    // Every key reaches the file in one replacement, or none does.
    IniHold hold(ini.File());
    Saver io{ini};
    Visit(io, values, values);
    // Reached only when every write before it returned; a throwing write skips it.
    hold.Commit();
}

void SaveSettings(const std::filesystem::path& file, const Settings& settings) {
    TIniKv ini(file, ddNone);
    SaveSettings(ini, settings);
}

} // namespace rk
