// The settings file RK40Win.INI: every key with its default, the order in
// which a new file is written, round trips, and start-up with a damaged file.
#include "document/settings.h"

#include "platform/programdir.h"
#include "support/fifowatchdog.h"
#include "support/tempdir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

namespace rk {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// "ＭＳ ゴシック" in CP932.
const std::string kMsGothic = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";

// Joins the lines with a CR LF after each one, the last included, so {"a", "b"} gives
// "a\r\nb\r\n", which is the line ending a saved file uses.
std::string CrLf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\r\n";
    return s;
}

// The whole file a fresh start writes, transcribed from the key tables:
// sections and keys in their order, WindowState before the bounds, DotPrint
// right after LineSplit, no DotPrint, SequentinalPrint, ElasticPitch or
// LoopType for Plate.
std::string FreshFile(int left, int top, int width, int height) {
    // DefFont is the one value written inside double quotes, and this same line is reused for the
    // Tube, Plate, MLabel and LLabel sections.
    const std::string font = "DefFont=\"" + kMsGothic + "\"";
    // The order of these lines matters because FirstSaveWritesEveryKeyInOrder compares the saved
    // file byte for byte with this text.
    return CrLf({
        "[MainWindow]",
        "WindowState=0",
        "WinPos.X=" + std::to_string(left),
        "WinPos.Y=" + std::to_string(top),
        "WinSize.XSize=" + std::to_string(width),
        "WinSize.YSize=" + std::to_string(height),
        "EditMax=2000",
        "Archived=1",
        "StartMenu=1",
        "Buzzer=1",
        "EndBuzzer=1",
        "Hint=0",
        "Quant=0",
        "PreviewShow=0",
        "OverCheck=0",
        "DrawMode=0",
        "[Printer]",
        "HeadPos=2",
        "ThickRevision2_3=102.3",
        "ThickRevision3_4=100.8",
        "ThickRevision4_5=100",
        "ThickRevision5_6=98.2",
        "ThickRevision6_7=97.6",
        "ThickRevision7_8=95.9",
        "[Files]",
        "UsedFile1=\"\"",
        "UsedFile2=\"\"",
        "UsedFile3=\"\"",
        "UsedFile4=\"\"",
        "UsedFile5=\"\"",
        "LastOpenDir=\"\"",
        "LastOpenEnv=\"\"",
        "SaveConfirms=1",
        "[Sirial]",
        "Port=0",
        "Baudrate=1",
        "CommError=0",
        "[Tube]",
        "DefaultWidth=4",
        "DefaultPitch=20",
        "BetweenLine=0",
        "PrintPos=1",
        "FontSplit=2",
        "LineSplit=2",
        "DotPrint=0",
        font,
        "DefFontSize=2",
        "SequentinalPrint=0",
        "ElasticPitch=0",
        "LoopType=0",
        "[Plate]",
        "DefaultWidth=12",
        "DefaultPitch=10",
        "BetweenLine=0",
        "PrintPos=1",
        "FontSplit=2",
        "LineSplit=2",
        font,
        "DefFontSize=3",
        "PlateCut=0",
        "FSpace=0",
        "BSpace=0",
        "[MLabel]",
        "DefaultWidth=8",
        "DefaultPitch=17",
        "BetweenLine=0",
        "PrintPos=1",
        "FontSplit=2",
        "LineSplit=2",
        "DotPrint=0",
        font,
        "DefFontSize=3",
        "LoopType=0",
        "[LLabel]",
        "DefaultWidth=8",
        "DefaultPitch=10",
        "BetweenLine=0",
        "PrintPos=1",
        "FontSplit=2",
        "LineSplit=2",
        "DotPrint=0",
        font,
        "DefFontSize=3",
        "ElasticPitch=0",
        "LoopType=0",
        "[Group]",
        "GrpType=0",
        "GrpCenter=1",
        "GrpLine=3",
        "GrpChrL=0",
        "GrpChrR=0",
        "GrpChrPos=0",
        "GrpChrOverCut=0",
        "GrpChrOverSmall=1",
        "GrpChrOverSplit=1",
        "[PrintStart]",
        "TPBarPow=8",
        "TPBarPitchPos=8",
        "TPBarHeadPos=4",
        "TPBarOkuri=8",
        "PPBarPow=8",
        "PPBarPitchPos=8",
        "PPBarHeadPos=4",
        "PPBarOkuri=8",
        "MPBarPow=8",
        "MPBarPitchPos=8",
        "MPBarHeadPos=4",
        "MPBarOkuri=8",
        "LPBarPow=8",
        "LPBarPitchPos=8",
        "LPBarHeadPos=4",
        "LPBarOkuri=8",
    });
}

// Every stored field moved off its default, within its range.
Settings Changed() {
    // Starts from the defaults, and every assignment below moves a field away from its default.
    // Loading a file written from this value therefore proves that each field was read rather than
    // left alone.
    Settings s;
    s.NormalBounds = {-8, 12, 1024, 700};
    s.WindowState = 2;
    s.EditMax = 500;
    // The chained assignment sets all four flags to false in one statement.
    s.Archived = s.StartMenu = s.Buzzer = s.EndBuzzer = false;
    s.Hint = s.Quant = s.PreviewShow = s.OverCheck = s.DrawMode = true;
    s.HeadPos = 0;
    s.ThickRevision2_3 = 101.5;
    s.ThickRevision3_4 = 99.25;
    s.ThickRevision4_5 = 100.125;
    s.ThickRevision5_6 = 97;
    s.ThickRevision6_7 = 96.1;
    s.ThickRevision7_8 = 95.5;
    // Five distinct recent files, each holding non-ASCII bytes and its own index, so two entries
    // swapped or merged would not compare equal.
    for (int i = 0; i < 5; ++i)
        s.UsedFiles[i] = "/home/op/\x83\x5C\x95\x5C" + std::to_string(i) + ".rvf";
    s.LastOpenDir = "/home/op/\x95\x5C";
    s.LastOpenEnv = "/home/op/save";
    s.SaveConfirms = false;
    s.Port = 3;
    s.Baudrate = 3;
    s.CommError = true;
    // Each value is offset by the section index, so mixing up two sections shows. For example, i =
    // 2 (MLabel) gives width 7.5, pitch 13.25, FontSplit 6 and DefFontSize 6.
    for (int i = 0; i < kWorkSectionCount; ++i) {
        auto& w = s.Work[i];
        w.DefaultWidth = 5.5 + i;
        w.DefaultPitch = 11.25 + i;
        w.BetweenLine = true;
        // Even sections get 0 and odd sections get 2. Both values are inside the range that
        // SettingsRangeTest accepts for PrintPos (2 kept, 3 and -1 rejected).
        w.PrintPos = i % 2 == 0 ? 0 : 2;
        w.FontSplit = 4 + i;
        w.LineSplit = 6 + i;
        w.DefFont = "\x82\x6C\x82\x72 \x96\xBE\x92\xA9"; // ＭＳ 明朝
        // Gives the sizes 8, 7, 6 and 5. The upper value 8 is the largest DefFontSize that the
        // range cases keep.
        w.DefFontSize = 8 - i;
        // Plate has no DotPrint or LoopType keys, so values set on it would not be saved. The
        // round trip would then fail even though the code behaved as intended.
        if (i != wsPlate) {
            // Alternates DotPrint between 1 and 2, which keeps it away from the default 0 and
            // inside the kept range that ends at 2.
            w.DotPrint = 1 + i % 2;
            w.LoopType = true;
        }
        if (i == wsTube) w.SequentinalPrint = true;
        if (i == wsTube || i == wsLLabel) w.ElasticPitch = true;
        if (i == wsPlate) {
            w.PlateCut = true;
            w.FSpace = 1.5;
            w.BSpace = 2.5;
        }
    }
    s.GrpType = 2;
    s.GrpCenter = 0;
    s.GrpLine = 5;
    s.GrpChrL = 1;
    s.GrpChrR = 2;
    s.GrpChrPos = 3;
    s.GrpChrOverCut = true;
    s.GrpChrOverSmall = false;
    s.GrpChrOverSplit = false;
    for (int i = 0; i < kWorkSectionCount; ++i)
        s.PrintStart[i] = {1 + i, 2 + i, 3 + i, 5 + i};
    return s;
}

} // namespace

// Failures show a Settings as the file it would be saved as.
void PrintTo(const Settings& s, std::ostream* os) {
    // This function sits in namespace rk rather than in the unnamed namespace, so googletest finds
    // it by argument-dependent lookup when it prints a Settings. It saves into a temporary folder
    // of its own, so printing never touches the file under test.
    TempDir dir;
    SaveSettings(dir / "print.ini", s);
    *os << "\n" << ReadAll(dir / "print.ini");
}

namespace {

// Gives each test a fresh temporary folder. Inside it sits the path of a settings file that does
// not exist yet.
class SettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    // This member relies on dir being declared first. Members are built in declaration order, so
    // dir already exists when the path is formed.
    std::filesystem::path file = dir / "RK40Win.INI";
};

TEST_F(SettingsTest, WithoutAFileEveryFieldHasItsDefault) {
    Settings s = Changed();
    // These bounds stand for the bounds of the live window. Without a file, loading must keep
    // them, while every other field goes back to its default.
    s.NormalBounds = {3, 4, 500, 400}; // the window's current bounds
    LoadSettings(file, s);

    Settings expected;
    expected.NormalBounds = {3, 4, 500, 400};
    EXPECT_EQ(s, expected);
    // Loading reads only; it must not create a file where there was none.
    EXPECT_FALSE(std::filesystem::exists(file));
}

// RK40Win.INI as a FIFO: the program starts with the defaults instead of
// waiting for ever, and closing does not put a file in the FIFO's place.
TEST_F(SettingsTest, AFifoInTheFilesPlaceGivesTheDefaultsAtOnce) {
    // Opening a FIFO for reading blocks until a writer appears. A loader that opened this path
    // naively would hang here.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // If Fired reports true after Done, the calls in between blocked on the FIFO.
    test::FifoWatchdog watchdog(file, 5);
    Settings s = Changed();
    s.NormalBounds = {3, 4, 500, 400};
    LoadSettings(file, s);
    EXPECT_THROW(SaveSettings(file, s), std::runtime_error);
    watchdog.Done();
    EXPECT_FALSE(watchdog.Fired()) << "the settings waited for a writer";
    Settings expected;
    expected.NormalBounds = {3, 4, 500, 400};
    EXPECT_EQ(s, expected);
    EXPECT_TRUE(std::filesystem::is_fifo(file));
}

TEST_F(SettingsTest, DefaultsFollowTheKeyTables) {
    const Settings s;
    EXPECT_EQ(s.EditMax, 2000);
    EXPECT_TRUE(s.Archived && s.StartMenu && s.Buzzer && s.EndBuzzer && s.SaveConfirms);
    EXPECT_EQ(s.HeadPos, 2);
    EXPECT_DOUBLE_EQ(s.ThickRevision2_3, 102.3);
    EXPECT_EQ(s.Baudrate, 1);
    // The arrays follow the WorkSection order Tube, Plate, MLabel, LLabel, which is the same order
    // as the sections in FreshFile.
    const double widths[] = {4, 12, 8, 8}, pitches[] = {20, 10, 17, 10};
    const int sizes[] = {2, 3, 3, 3};
    for (int i = 0; i < kWorkSectionCount; ++i) {
        // Adds the section's name to any failure inside this loop.
        SCOPED_TRACE(WorkSectionName(WorkSection(i)));
        EXPECT_DOUBLE_EQ(s.Work[i].DefaultWidth, widths[i]);
        EXPECT_DOUBLE_EQ(s.Work[i].DefaultPitch, pitches[i]);
        EXPECT_EQ(s.Work[i].DefFontSize, sizes[i]);
        EXPECT_EQ(s.Work[i].DefFont, kMsGothic);
        EXPECT_EQ(s.PrintStart[i], (PrintStartBars{8, 8, 4, 8}));
    }
    EXPECT_EQ(s.GrpLine, 3);
    EXPECT_TRUE(s.GrpChrOverSmall && s.GrpChrOverSplit);
}

TEST_F(SettingsTest, FirstSaveWritesEveryKeyInOrder) {
    Settings s;
    s.NormalBounds = {10, 20, 800, 600};
    SaveSettings(file, s);
    EXPECT_EQ(ReadAll(file), FreshFile(10, 20, 800, 600));

    Settings reloaded;
    LoadSettings(file, reloaded);
    EXPECT_EQ(reloaded, s);
}

TEST_F(SettingsTest, EveryValueSurvivesARoundTrip) {
    const Settings s = Changed();
    SaveSettings(file, s);
    Settings reloaded;
    LoadSettings(file, reloaded);
    EXPECT_EQ(reloaded, s);
    // Guards against a round trip that would pass only because both sides held the defaults.
    EXPECT_NE(reloaded, Settings());
}

TEST_F(SettingsTest, SavingAgainRewritesInPlaceAndKeepsForeignContent) {
    // Content written by hand, including a foreign section whose Port key has the same name as the
    // Port key under Sirial.
    WriteAll(file, "; edited by hand\r\n[Slitmark]\r\nPort=2\r\n");
    SaveSettings(file, Settings());
    const Settings s = Changed();
    SaveSettings(file, s);

    const std::string text = ReadAll(file);
    // rfind with position 0 matches only at the start of the text. This shows the foreign lines
    // stay on top, unchanged, with the settings sections following them.
    EXPECT_EQ(text.rfind("; edited by hand\r\n[Slitmark]\r\nPort=2\r\n[MainWindow]\r\n", 0), 0u);
    // Each key once: the second save replaced the values of the first.
    const auto lineCount = [](const std::string& t) { return std::count(t.begin(), t.end(), '\n'); };
    // Counts three foreign lines plus the line count of a fresh file; the bounds passed in do not
    // change that count. A second save that appended keys instead of replacing them would raise
    // the total.
    EXPECT_EQ(lineCount(text), 3 + lineCount(FreshFile(0, 0, 0, 0)));

    Settings reloaded;
    LoadSettings(file, reloaded);
    EXPECT_EQ(reloaded, s);
}

TEST_F(SettingsTest, MaximizedWindowStoresStateTwoAndTheNormalBounds) {
    Settings s;
    s.WindowState = 2;
    s.NormalBounds = {40, 30, 640, 480};
    SaveSettings(file, s);
    const std::string text = ReadAll(file);
    // A maximized window writes WindowState=2 first, then the bounds it had before being
    // maximized.
    EXPECT_EQ(text.rfind(CrLf({"[MainWindow]", "WindowState=2", "WinPos.X=40", "WinPos.Y=30",
                               "WinSize.XSize=640", "WinSize.YSize=480"}),
                         0),
              0u);
    Settings reloaded;
    LoadSettings(file, reloaded);
    EXPECT_EQ(reloaded.WindowState, 2);
    EXPECT_EQ(reloaded.NormalBounds, (WinGeometry{40, 30, 640, 480}));
}

TEST_F(SettingsTest, UnquotedUsedFileReadsUnchangedAndIsWrittenBackQuoted) {
    // A path that uses backslashes and non-ASCII bytes. It is stored without quotes, as a
    // hand-written file might hold it.
    const std::string path = "C:\\\x83\x5C\x83\x74\x83\x67\\\x95\x5C.rvf"; // C:\ソフト\表.rvf
    WriteAll(file, "[Files]\r\nUsedFile1=" + path + "\r\n");
    Settings s;
    LoadSettings(file, s);
    EXPECT_EQ(s.UsedFiles[0], path);

    SaveSettings(file, s);
    // The leading and trailing CR LF make the match cover the whole line.
    EXPECT_THAT(ReadAll(file), ::testing::HasSubstr("\r\nUsedFile1=\"" + path + "\"\r\n"));
    Settings again;
    LoadSettings(file, again);
    EXPECT_EQ(again.UsedFiles[0], path);
}

TEST_F(SettingsTest, NamesMatchWithoutRegardToCase) {
    // Both section and key names appear here in a case other than the one a save writes.
    WriteAll(file, "[mainwindow]\r\neditmax=5\r\n[LLABEL]\r\ndefaultwidth=33\r\n");
    Settings s;
    LoadSettings(file, s);
    EXPECT_EQ(s.EditMax, 5);
    EXPECT_DOUBLE_EQ(s.Work[wsLLabel].DefaultWidth, 33);
}

TEST_F(SettingsTest, LLabelServesBothLongLabelWorkTypes) {
    WriteAll(file, "[LLabel]\r\nDefaultWidth=33\r\nDefaultPitch=44\r\n[MLabel]\r\nDefaultWidth=22\r\n"
                   "[PrintStart]\r\nLPBarPow=1\r\nMPBarPow=2\r\n");
    Settings s;
    LoadSettings(file, s);
    // Work types 3 and 4 must both resolve to the same LLabel object, not to a copy of it. For
    // this reason the addresses are compared.
    for (int workType : {3, 4}) {
        SCOPED_TRACE(workType);
        EXPECT_EQ(&s.ForWorkType(workType), &s.Work[wsLLabel]);
        EXPECT_DOUBLE_EQ(s.ForWorkType(workType).DefaultWidth, 33);
        EXPECT_DOUBLE_EQ(s.ForWorkType(workType).DefaultPitch, 44);
        EXPECT_EQ(s.BarsForWorkType(workType).PBarPow, 1);
    }
    EXPECT_DOUBLE_EQ(s.ForWorkType(2).DefaultWidth, 22);
    EXPECT_EQ(s.BarsForWorkType(2).PBarPow, 2);
    // The file has no Tube or Plate section, so types 0 and 1 show the defaults 4 and 12.
    EXPECT_DOUBLE_EQ(s.ForWorkType(0).DefaultWidth, 4);
    EXPECT_DOUBLE_EQ(s.ForWorkType(1).DefaultWidth, 12);
}

TEST(WorkSectionTest, MapsWorkTypesToSections) {
    EXPECT_EQ(WorkSectionOf(0), wsTube);
    EXPECT_EQ(WorkSectionOf(1), wsPlate);
    EXPECT_EQ(WorkSectionOf(2), wsMLabel);
    EXPECT_EQ(WorkSectionOf(3), wsLLabel);
    EXPECT_EQ(WorkSectionOf(4), wsLLabel);
    EXPECT_THROW(WorkSectionOf(5), std::out_of_range);
    EXPECT_THROW(WorkSectionOf(-1), std::out_of_range);
    EXPECT_STREQ(WorkSectionName(wsTube), "Tube");
    EXPECT_STREQ(WorkSectionName(wsPlate), "Plate");
    EXPECT_STREQ(WorkSectionName(wsMLabel), "MLabel");
    EXPECT_STREQ(WorkSectionName(wsLLabel), "LLabel");
}

TEST_F(SettingsTest, DamagedFileStillLoadsWithDefaults) {
    // Every key of a full file, each value replaced by something unreadable.
    const char* garbage[] = {"abc", "1,5", "", "0x", "12abc", "1e999", "nan", "--1", "\"\"", "0x1G"};
    std::istringstream fresh(FreshFile(1, 2, 3, 4));
    std::string damaged;
    int n = 0;
    // getline splits only at LF, so each line keeps its CR. Lines that are not replaced keep it,
    // and a replaced line gets its CR added back below.
    for (std::string line; std::getline(fresh, line);) {
        const auto eq = line.find('=');
        // Section headers have no '=' and are left alone. DefFont, UsedFile and LastOpen values
        // are texts, so they stay as written.
        if (eq != std::string::npos && line.rfind("DefFont=", 0) != 0 && line.rfind("UsedFile", 0) != 0 &&
            line.rfind("LastOpen", 0) != 0)
            line = line.substr(0, eq + 1) + garbage[n++ % std::size(garbage)] + "\r";
        damaged += line + "\n";
    }
    WriteAll(file, damaged);

    Settings s;
    s.NormalBounds = {7, 8, 900, 650};
    ASSERT_NO_THROW(LoadSettings(file, s));
    Settings expected;
    expected.NormalBounds = {7, 8, 900, 650};
    // Equality with the defaults shows that every unreadable value fell back. The garbled WinPos
    // and WinSize keys also left the bounds that were already present.
    EXPECT_EQ(s, expected);
}

struct RangeCase {
    const char* section;
    const char* key;
    const char* stored;
    // Whether the stored value is kept.
    bool kept; // false: the default comes back
};

// Reuses the fixture's temporary file for each parameter set.
class SettingsRangeTest : public SettingsTest, public ::testing::WithParamInterface<RangeCase> {};

// What a field that indexes a table holds after loading `stored`.
int LoadedValue(const Settings& s, const std::string& section, const std::string& key) {
    if (key == "Port") return s.Port;
    if (key == "Baudrate") return s.Baudrate;
    if (key == "HeadPos") return s.HeadPos;
    if (key == "WindowState") return s.WindowState;
    if (key == "EditMax") return s.EditMax;
    // A per-section key is looked up under the section named in the case, so "Tube" reads
    // Work[wsTube].
    for (int i = 0; i < kWorkSectionCount; ++i) {
        if (section != WorkSectionName(WorkSection(i))) continue;
        if (key == "PrintPos") return s.Work[i].PrintPos;
        if (key == "DefFontSize") return s.Work[i].DefFontSize;
        if (key == "DotPrint") return s.Work[i].DotPrint;
    }
    // A case naming an unknown field fails the test here instead of silently comparing two zeros.
    ADD_FAILURE() << "no field for " << section << "/" << key;
    return 0;
}

TEST_P(SettingsRangeTest, ValuesOutsideTheirRangeFallBackToTheDefault) {
    const auto& c = GetParam();
    WriteAll(file, std::string("[") + c.section + "]\r\n" + c.key + "=" + c.stored + "\r\n");
    Settings s;
    LoadSettings(file, s);
    // A rejected value must equal what a default Settings holds. For example, Port=4 must load as
    // the default Port. std::stoi parses the stored value only for cases that are kept.
    const int expected = c.kept ? std::stoi(c.stored) : LoadedValue(Settings(), c.section, c.key);
    EXPECT_EQ(LoadedValue(s, c.section, c.key), expected) << c.section << "/" << c.key << "=" << c.stored;
}

// The cases sit at the edges of each range. For example, Port keeps 3 and rejects 4 and -1, and
// WindowState rejects 1 even though 1 lies between 0 and 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRangeTest,
    ::testing::Values(
        RangeCase{"Sirial", "Port", "3", true}, RangeCase{"Sirial", "Port", "4", false},
        RangeCase{"Sirial", "Port", "-1", false}, RangeCase{"Sirial", "Baudrate", "0", true},
        RangeCase{"Sirial", "Baudrate", "3", true}, RangeCase{"Sirial", "Baudrate", "4", false},
        RangeCase{"Printer", "HeadPos", "0", true}, RangeCase{"Printer", "HeadPos", "3", false},
        RangeCase{"Printer", "HeadPos", "-1", false}, RangeCase{"MainWindow", "WindowState", "2", true},
        RangeCase{"MainWindow", "WindowState", "1", false},
        RangeCase{"MainWindow", "WindowState", "3", false}, RangeCase{"MainWindow", "EditMax", "1", true},
        RangeCase{"MainWindow", "EditMax", "0", false}, RangeCase{"MainWindow", "EditMax", "-5", false},
        RangeCase{"Tube", "PrintPos", "2", true}, RangeCase{"Tube", "PrintPos", "3", false},
        RangeCase{"Plate", "PrintPos", "-1", false}, RangeCase{"MLabel", "DefFontSize", "8", true},
        RangeCase{"MLabel", "DefFontSize", "9", false}, RangeCase{"Plate", "DefFontSize", "-1", false},
        RangeCase{"LLabel", "DotPrint", "2", true}, RangeCase{"LLabel", "DotPrint", "3", false},
        RangeCase{"Tube", "DotPrint", "-1", false}));

TEST_F(SettingsTest, PlateKeepsNoKeysItDoesNotHave) {
    // These are exactly the four keys that Plate does not have.
    WriteAll(file, "[Plate]\r\nDotPrint=2\r\nSequentinalPrint=1\r\nElasticPitch=1\r\nLoopType=1\r\n");
    Settings s;
    LoadSettings(file, s);
    EXPECT_EQ(s.Work[wsPlate], Settings().Work[wsPlate]);
}

TEST_F(SettingsTest, ATextWithABareCrLoadsAsItsDefaultAndTheSettingsSaveAgain) {
    // Only LF ends a line of the file, so the CR stays inside the value.
    WriteAll(file, "[Files]\r\nLastOpenDir=\"/data\"\r(\n[Tube]\r\nDefFont=A\rB\r\nDefaultWidth=5\r\n");
    Settings s;
    LoadSettings(file, s);
    EXPECT_EQ(s.LastOpenDir, Settings().LastOpenDir);
    EXPECT_EQ(s.Work[0].DefFont, Settings().Work[0].DefFont);
    EXPECT_EQ(s.Work[0].DefaultWidth, 5);
    // A bare CR should not stop the file from being written back. The reload must then match what
    // was loaded.
    ASSERT_NO_THROW(SaveSettings(file, s));
    Settings back;
    LoadSettings(file, back);
    EXPECT_EQ(back, s);
}

TEST_F(SettingsTest, ATextWithALineBreakLeavesItsKeyAndTheRestIsSaved) {
    const Settings before = Changed();
    SaveSettings(file, before);
    // Folders on Linux may have a line break in their name.
    Settings s = Changed();
    s.LastOpenDir = "/data/two\nlines";
    s.UsedFiles[0] = "/data/a\rb.rvf";
    s.Work[3].DefaultWidth += 1;
    // These fields are written after the text keys. Their change reaching the file shows the save
    // went on past the texts it refused.
    s.PrintStart[3].PBarOkuri -= 1; // keys after the texts
    ASSERT_NO_THROW(SaveSettings(file, s));
    Settings back;
    LoadSettings(file, back);
    Settings expected = s;
    // Texts holding LF or CR are not written. The file keeps the values of the earlier save, and a
    // reload shows those values.
    expected.LastOpenDir = before.LastOpenDir;
    expected.UsedFiles[0] = before.UsedFiles[0];
    EXPECT_EQ(back, expected);
}

TEST_F(SettingsTest, SaveIntoAMissingFolderThrows) {
    EXPECT_THROW(SaveSettings(dir / "gone" / "RK40Win.INI", Settings()), std::runtime_error);
}

class SettingsFilePathTest : public ::testing::Test {
protected:
    // Redirects the program folder to a temporary folder for this fixture. The destructor resets
    // it with an empty path.
    SettingsFilePathTest() { SetProgramDirForTesting(program.path()); }
    ~SettingsFilePathTest() override { SetProgramDirForTesting({}); }
    TempDir program;
};

TEST_F(SettingsFilePathTest, NewFileIsNamedRK40WinINIBesideTheProgram) {
    // With no settings file present, the path uses this exact spelling.
    EXPECT_EQ(SettingsFilePath(), program / "RK40Win.INI");
    SaveSettings(SettingsFilePath(), Settings());
    EXPECT_TRUE(std::filesystem::exists(program / "RK40Win.INI"));
}

TEST_F(SettingsFilePathTest, ExistingFileIsFoundWithoutRegardToCase) {
    WriteAll(program / "rk40win.ini", "[MainWindow]\r\nEditMax=9\r\n");
    // An existing file with a name differing only in case is returned as it is spelled on disk, so
    // no second file is created.
    EXPECT_EQ(SettingsFilePath(), program / "rk40win.ini");
    Settings s;
    LoadSettings(SettingsFilePath(), s);
    EXPECT_EQ(s.EditMax, 9);
}

} // namespace
} // namespace rk
