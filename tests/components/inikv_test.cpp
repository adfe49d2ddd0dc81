// TIniKv: the stored form of every value type, byte for byte, reads of
// damaged values, and where a file name is placed.
#include "components/inikv.h"

#include "platform/programdir.h"
#include "support/tempdir.h"

#include "support/commalocale.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <ostream>

namespace rk {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;
using ::testing::ElementsAre;

// Gives each test a new INI file in its own temporary folder, with kv opened on it. Store and
// Stored both work on section "S", so tests can compare raw file text.
class IniKvTest : public ::testing::Test {
protected:
    // Section is set before any read or write, because each TIniKv call uses whatever Section
    // holds at the time of the call.
    IniKvTest() { kv.Section = "S"; }

    // The file with a section S holding `lines` (CRLF endings).
    void Store(const std::string& lines) { WriteAll(file, "[S]\r\n" + lines); }
    // What section S holds, as text, after the writes of a test.
    std::string Stored() const {
        // rfind from position 0 is a prefix test. When the file starts with "[S]\r\n", those 5
        // characters are dropped. Otherwise the whole file is returned after a marker, so a failed
        // comparison shows what was actually written.
        const std::string all = ReadAll(file);
        return all.rfind("[S]\r\n", 0) == 0 ? all.substr(5) : "<no section S first>" + all;
    }

    // Members are initialised in declaration order, so dir must come before file and file before
    // kv, which is built from that path.
    TempDir dir;
    std::filesystem::path file = dir / "kv.ini";
    TIniKv kv{file};
};

// --- strings ---------------------------------------------------------------

struct StrCase {
    const char* name;
    // With nullopt, Store writes an unrelated key, so section S exists but k does not.
    std::optional<std::string> stored; // nullopt: the key is missing
    std::string def;
    std::string expected;
};

class ReadStrTest : public IniKvTest, public ::testing::WithParamInterface<StrCase> {};

// Store writes either "k=<stored>" or "other=1". ReadStr strips quotes only when the value both
// starts and ends with one, so "\"ABC\"" gives ABC while a lone "\"" or "\"ABC" is kept as stored.
TEST_P(ReadStrTest, DropsOnePairOfDoubleQuotes) {
    const auto& c = GetParam();
    Store(c.stored ? "k=" + *c.stored + "\r\n" : "other=1\r\n");
    EXPECT_EQ(kv.ReadStr("k", c.def), c.expected);
}

// The missing-key cases show that the default comes back exactly as passed, quotes included. Only
// stored values lose a pair of quotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadStrTest,
    ::testing::Values(StrCase{"Quoted", "\"ABC\"", "d", "ABC"}, StrCase{"Unquoted", "ABC", "d", "ABC"},
                      StrCase{"LoneQuote", "\"", "d", "\""}, StrCase{"EmptyQuotes", "\"\"", "d", ""},
                      StrCase{"OpenQuoteOnly", "\"ABC", "d", "\"ABC"},
                      StrCase{"ShiftJisWithTrailBackslash", "\"\x83\x5C\x95\x5C\\\"", "d",
                              "\x83\x5C\x95\x5C\\"},
                      StrCase{"MissingGivesTheDefault", std::nullopt, "def", "def"},
                      StrCase{"MissingGivesAnEmptyDefault", std::nullopt, "", ""},
                      StrCase{"MissingGivesAQuotedDefaultUnchanged", std::nullopt, "\"q\"", "\"q\""},
                      StrCase{"MissingGivesALoneQuoteDefault", std::nullopt, "\"", "\""}),
    [](const auto& info) { return std::string(info.param.name); });

// WriteStr wraps the text in double quotes, even when it is empty, while WriteString stores it
// bare. Keys are appended in call order, each ending in CRLF.
TEST_F(IniKvTest, WriteStrStoresTheTextBetweenDoubleQuotes) {
    kv.WriteStr("k", "\x83\x5C\x95\x5C");
    kv.WriteStr("empty", "");
    kv.WriteString("raw", "as is");
    EXPECT_EQ(Stored(), "k=\"\x83\x5C\x95\x5C\"\r\nempty=\"\"\r\nraw=as is\r\n");
    EXPECT_EQ(kv.ReadStr("k", ""), "\x83\x5C\x95\x5C");
    EXPECT_EQ(kv.ReadStr("empty", "d"), "");
    EXPECT_EQ(kv.ReadString("raw", ""), "as is");
}

// Sections and keys match without regard to case: reading "K" from "ONE" finds what was written as
// "k" under "One". The file keeps the spelling used by the first write.
TEST_F(IniKvTest, EveryCallUsesTheCurrentSection) {
    kv.Section = "One";
    kv.WriteInt("k", 1);
    kv.Section = "Two";
    kv.WriteInt("k", 2);
    EXPECT_EQ(kv.ReadInt("k", 0), 2);
    kv.Section = "ONE";
    EXPECT_EQ(kv.ReadInt("K", 0), 1);
    EXPECT_EQ(ReadAll(file), "[One]\r\nk=1\r\n[Two]\r\nk=2\r\n");
}

// --- integers and bools ----------------------------------------------------

TEST_F(IniKvTest, IntsAndBoolsUseThePlainIniForms) {
    // Integers are stored in decimal, and bools as 1 and 0.
    kv.WriteInt("i", -12);
    kv.WriteBool("t", true);
    kv.WriteBool("f", false);
    EXPECT_EQ(Stored(), "i=-12\r\nt=1\r\nf=0\r\n");
    EXPECT_EQ(kv.ReadInt("i", 0), -12);
    EXPECT_TRUE(kv.ReadBool("t", false));
    EXPECT_FALSE(kv.ReadBool("f", true));
}

// Text that does not parse as an integer gives the default for both ReadInt and ReadBool. "yes" is
// not read as true, so the result follows whichever default is passed.
TEST_F(IniKvTest, UnreadableIntsAndBoolsGiveTheDefault) {
    Store("i=twelve\r\nb=yes\r\nn=5\r\n");
    EXPECT_EQ(kv.ReadInt("i", 33), 33);
    EXPECT_TRUE(kv.ReadBool("b", true));
    EXPECT_FALSE(kv.ReadBool("b", false));
    EXPECT_TRUE(kv.ReadBool("n", false)); // any non-zero integer
}

// --- hexadecimal -----------------------------------------------------------

TEST_F(IniKvTest, WriteHexStoresEightUpperCaseDigits) {
    // The value is zero-padded to eight upper-case digits after "0x", so 255 becomes 0x000000FF
    // and 0 becomes 0x00000000.
    kv.WriteHex("a", 255);
    kv.WriteHex("b", 0xDEADBEEF);
    kv.WriteHex("c", 0);
    EXPECT_EQ(Stored(), "a=0x000000FF\r\nb=0xDEADBEEF\r\nc=0x00000000\r\n");
    EXPECT_EQ(kv.ReadHex("a", 1), 255u);
    EXPECT_EQ(kv.ReadHex("b", 1), 0xDEADBEEFu);
    EXPECT_EQ(kv.ReadHex("c", 1), 0u);
    EXPECT_EQ(kv.ReadHex("missing", 0xCAFEF00D), 0xCAFEF00Du);
}

class ReadHexTest : public IniKvTest,
                    public ::testing::WithParamInterface<std::pair<const char*, std::uint32_t>> {};

// Only "0x" followed by exactly eight hexadecimal digits is read, and those digits may be lower
// case. Any other prefix, length or character gives the default 0x12345678.
TEST_P(ReadHexTest, TakesOnlyZeroXAndEightDigits) {
    Store(std::string("h=") + GetParam().first + "\r\n");
    EXPECT_EQ(kv.ReadHex("h", 0x12345678), GetParam().second) << "stored: " << GetParam().first;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadHexTest,
    ::testing::Values(std::pair{"0x000000ff", 0xFFu}, std::pair{"0x7FFFFFFF", 0x7FFFFFFFu},
                      std::pair{"0xFFFFFFFF", 0xFFFFFFFFu},
                      // Everything else is the default, where reading characters
                      // 3 to 10 would have made "255" into 5 and "0xFF" into 255.
                      std::pair{"255", 0x12345678u}, std::pair{"0xFF", 0x12345678u},
                      std::pair{"0x0000000FF", 0x12345678u}, std::pair{"0x000000FG", 0x12345678u},
                      std::pair{"0X000000FF", 0x12345678u}, std::pair{"$000000FF", 0x12345678u},
                      std::pair{"0x-0000FF", 0x12345678u}, std::pair{"0x", 0x12345678u},
                      std::pair{"", 0x12345678u}, std::pair{"junk", 0x12345678u}));

// --- floats and dates ------------------------------------------------------

class WriteFloatTest : public IniKvTest,
                       public ::testing::WithParamInterface<std::pair<double, const char*>> {};

// The expected value is parsed from the stored text with from_chars, so the read is checked
// against the stored form rather than the original double. Fifteen significant digits turn 0.1 +
// 0.2 into 0.3 and 1/3 into 0.333333333333333.
TEST_P(WriteFloatTest, StoresTheShortestFormOfFifteenDigits) {
    kv.WriteFloat("f", GetParam().first);
    EXPECT_EQ(Stored(), std::string("f=") + GetParam().second + "\r\n");
    const std::string_view text = GetParam().second;
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    EXPECT_DOUBLE_EQ(kv.ReadFloat("f", -1), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFloatTest,
                         ::testing::Values(std::pair{102.3, "102.3"}, std::pair{4.0, "4"},
                                           std::pair{0.5, "0.5"}, std::pair{0.1 + 0.2, "0.3"},
                                           std::pair{100.8, "100.8"}, std::pair{-2.25, "-2.25"},
                                           std::pair{0.0, "0"}, std::pair{1.0 / 3.0, "0.333333333333333"}));

class ReadFloatTest : public IniKvTest,
                      public ::testing::WithParamInterface<std::pair<const char*, double>> {};

// The default 7.5 marks a refused value. Blanks around the number, one pair of quotes and an
// exponent are accepted. A comma, trailing letters, empty text, nan, inf and 1e999 (beyond double
// range) all give the default.
TEST_P(ReadFloatTest, ReadsDecimalTextOrGivesTheDefault) {
    Store(std::string("f=") + GetParam().first + "\r\n");
    EXPECT_DOUBLE_EQ(kv.ReadFloat("f", 7.5), GetParam().second) << "stored: " << GetParam().first;
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFloatTest,
                         ::testing::Values(std::pair{"98.2", 98.2}, std::pair{" -3 ", -3.0},
                                           std::pair{"1e3", 1000.0}, std::pair{"\"12.5\"", 12.5},
                                           std::pair{"abc", 7.5}, std::pair{"1,5", 7.5},
                                           std::pair{"12abc", 7.5}, std::pair{"", 7.5}, std::pair{"nan", 7.5},
                                           std::pair{"inf", 7.5}, std::pair{"1e999", 7.5}));

TEST_F(IniKvTest, MissingFloatGivesTheDefault) {
    EXPECT_DOUBLE_EQ(kv.ReadFloat("none", 102.3), 102.3);
}

// Restores the locale a test changed.
class LocaleGuard {
public:
    // setlocale with a null locale only queries the current one. The result is copied into a
    // string because the next setlocale call can overwrite the text it points to.
    LocaleGuard() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

// Under a locale that uses a comma as its decimal separator, floats are still written with a
// point, and reads still take a point and refuse a comma. The ASSERT ends the test with the
// kNoCommaLocale message if no such locale can be set.
TEST_F(IniKvTest, FloatsIgnoreACommaLocale) {
    LocaleGuard guard;
    ASSERT_TRUE(test::UseCommaLocale()) << test::kNoCommaLocale;

    kv.WriteFloat("f", 102.3);
    EXPECT_EQ(Stored(), "f=102.3\r\n");
    EXPECT_DOUBLE_EQ(kv.ReadFloat("f", 0), 102.3);
    Store("g=98.25\r\nh=1,5\r\n");
    EXPECT_DOUBLE_EQ(kv.ReadFloat("g", 0), 98.25);
    EXPECT_DOUBLE_EQ(kv.ReadFloat("h", 4), 4); // the comma form is not ours
}

// WriteDateTime and ReadDateTime use the same text as WriteFloat and ReadFloat, and a missing key
// gives the default.
TEST_F(IniKvTest, DateTimeIsStoredAsDaysInTheFloatForm) {
    kv.WriteDateTime("when", 45000.75); // 2023-03-15 18:00
    EXPECT_EQ(Stored(), "when=45000.75\r\n");
    EXPECT_DOUBLE_EQ(kv.ReadDateTime("when", 0), 45000.75);
    EXPECT_DOUBLE_EQ(kv.ReadDateTime("none", 2.5), 2.5);
}

// --- lists -----------------------------------------------------------------

TEST_F(IniKvTest, WriteListStoresTheCountAndQuotedEntries) {
    // WriteList stores "<name>.Count" first, then "<name>.<i>" from index 0, each entry quoted as
    // WriteStr does. Reading replaces the whole current list, so "old" is gone.
    kv.WriteList("L", {"a", "\x83\x5C\x95\x5C", ""});
    EXPECT_EQ(Stored(), "L.Count=3\r\nL.0=\"a\"\r\nL.1=\"\x83\x5C\x95\x5C\"\r\nL.2=\"\"\r\n");
    std::vector<std::string> read{"old"};
    kv.ReadList("L", read);
    EXPECT_THAT(read, ElementsAre("a", "\x83\x5C\x95\x5C", ""));
}

// With Count 3 and L.1 missing, the list is cut to three entries. Entry 1 keeps its current "q",
// and "s" is dropped.
TEST_F(IniKvTest, ReadListKeepsCurrentEntriesForMissingOnes) {
    Store("L.Count=3\r\nL.0=\"x\"\r\nL.2=\"z\"\r\n");
    std::vector<std::string> list{"p", "q", "r", "s"};
    kv.ReadList("L", list);
    EXPECT_THAT(list, ElementsAre("x", "q", "z"));
}

// Without a Count key, ReadList does not touch the list, not even its length.
TEST_F(IniKvTest, ReadListWithoutAStoredCountLeavesTheListAsItIs) {
    Store("other=1\r\n");
    std::vector<std::string> list{"p", "q"};
    kv.ReadList("L", list);
    EXPECT_THAT(list, ElementsAre("p", "q"));
}

// A huge stored count must not make ReadList build that many entries. The test only requires the
// two stored entries to be present and the size to be no more than the three keys in the section.
TEST_F(IniKvTest, ReadListNeverBuildsMoreEntriesThanTheFileHolds) {
    Store("L.Count=2000000000\r\nL.0=\"a\"\r\nL.1=\"b\"\r\n");
    std::vector<std::string> list;
    kv.ReadList("L", list);
    ASSERT_GE(list.size(), 2u);
    EXPECT_LE(list.size(), 3u); // the section has three keys
    EXPECT_EQ(list[0], "a");
    EXPECT_EQ(list[1], "b");
}

// A count past the entries the file holds: each missing entry is the list's
// current one, empty past its end, however few keys the section has.
struct ListCase {
    const char* name;
    std::string stored;
    std::vector<std::string> current;
    std::vector<std::string> read;
};
// PrintTo makes gtest print only the case name for a failing parameter, instead of the whole
// struct.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class IniKvListTest : public IniKvTest, public ::testing::WithParamInterface<ListCase> {};

// The case's current list is copied, so each run starts from the same contents.
TEST_P(IniKvListTest, MissingEntriesAreTheListsOwn) {
    Store(GetParam().stored);
    std::vector<std::string> list = GetParam().current;
    kv.ReadList("L", list);
    EXPECT_EQ(list, GetParam().read);
}

// In ALaterEntryPastTheNumberOfKeys, entries 1 to 4 lie past the one-entry current list, so they
// come back empty. Only keys of the form "L.<decimal index>" count: LX.4 and L.x do not, and
// neither does L.04, even though it holds 4. Key names match without case, so l.2 is L.2.
INSTANTIATE_TEST_SUITE_P(
    Lists, IniKvListTest,
    ::testing::Values(
        ListCase{"OneEntryStoredOfFour", "L.Count=4\r\nL.0=\"x\"\r\n", {"p", "q", "r", "s"}, {"x", "q", "r", "s"}},
        ListCase{"NoEntryStored", "L.Count=3\r\n", {"p", "q", "r"}, {"p", "q", "r"}},
        ListCase{"ALaterEntryPastTheNumberOfKeys", "L.Count=6\r\nL.5=\"f\"\r\n", {"p"},
                 {"p", "", "", "", "", "f"}},
        ListCase{"EntriesOfTheListOnlyCount", "L.Count=5\r\nLX.4=\"n\"\r\nL.x=\"n\"\r\nL.04=\"n\"\r\n", {"p"},
                 {"p"}},
        ListCase{"KeysCompareWithoutCase", "L.Count=3\r\nl.2=\"z\"\r\n", {}, {"", "", "z"}},
        ListCase{"AShorterCountStillShortens", "L.Count=1\r\n", {"p", "q"}, {"p"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A negative count empties the list, and stored entries are ignored.
TEST_F(IniKvTest, ReadListWithANegativeCountGivesAnEmptyList) {
    Store("L.Count=-5\r\nL.0=\"a\"\r\n");
    std::vector<std::string> list{"p"};
    kv.ReadList("L", list);
    EXPECT_TRUE(list.empty());
}

// --- window geometry -------------------------------------------------------

TEST_F(IniKvTest, WindowPositionAndSizeUseTheirFourKeys) {
    // WriteWinPos writes only X and Y, and WriteWinSize writes only XSize and YSize. So ReadWinPos
    // changes only the position and leaves the sizes 3 and 4 untouched.
    kv.WriteWinPos("WinPos", WinGeometry{10, -20, 300, 400});
    kv.WriteWinSize("WinSize", WinGeometry{10, -20, 300, 400});
    EXPECT_EQ(Stored(), "WinPos.X=10\r\nWinPos.Y=-20\r\nWinSize.XSize=300\r\nWinSize.YSize=400\r\n");

    WinGeometry g{1, 2, 3, 4};
    kv.ReadWinPos("WinPos", g);
    EXPECT_EQ(g, (WinGeometry{10, -20, 3, 4}));
    kv.ReadWinSize("WinSize", g);
    EXPECT_EQ(g, (WinGeometry{10, -20, 300, 400}));
}

// Each field is read on its own. W.X gives 5, the missing W.Y keeps 2, the missing W.XSize keeps
// 3, and the unreadable W.YSize keeps 4.
TEST_F(IniKvTest, MissingGeometryKeysKeepTheCurrentValues) {
    Store("W.X=5\r\nW.YSize=bad\r\n");
    WinGeometry g{1, 2, 3, 4};
    kv.ReadWinPos("W", g);
    kv.ReadWinSize("W", g);
    EXPECT_EQ(g, (WinGeometry{5, 2, 3, 4}));
}

// --- file placement --------------------------------------------------------

TEST(DefaultIniNameTest, ProgramNameLowerCasedWithCapitalFirstLetter) {
    // The name is taken from the path's last part and loses its last extension. It is lower-cased,
    // and its first character is capitalised only when it is a letter, so "1ABC" gives "1abc" and
    // "tool.v2.bin" keeps ".v2".
    EXPECT_EQ(DefaultIniName("C:/Program Files/RK40/RK40Win.exe"), "Rk40win.ini");
    EXPECT_EQ(DefaultIniName("/opt/rk40/RK40Win"), "Rk40win.ini");
    EXPECT_EQ(DefaultIniName("/opt/rk40/SLITMARK"), "Slitmark.ini");
    EXPECT_EQ(DefaultIniName("/opt/rk40/1ABC.exe"), "1abc.ini");
    EXPECT_EQ(DefaultIniName("/opt/rk40/tool.v2.bin"), "Tool.v2.ini");
}

// Points the program folder at a temporary one and saves RK40_WINDIR. The destructor restores the
// variable's earlier value, or removes it if there was none.
class IniKvPlacementTest : public ::testing::Test {
protected:
    IniKvPlacementTest() { SetProgramDirForTesting(program.path()); }
    ~IniKvPlacementTest() override {
        SetProgramDirForTesting({});
        if (oldWinDir)
            setenv("RK40_WINDIR", oldWinDir->c_str(), 1);
        else
            unsetenv("RK40_WINDIR");
    }
    void UseWindowsDir(const std::filesystem::path& p) { setenv("RK40_WINDIR", p.c_str(), 1); }

    TempDir program;
    TempDir windows;
    // getenv is copied at once, because a later setenv can invalidate the pointer it returned.
    std::optional<std::string> oldWinDir =
        std::getenv("RK40_WINDIR") ? std::optional<std::string>(std::getenv("RK40_WINDIR")) : std::nullopt;
};

TEST_F(IniKvPlacementTest, DefaultIsTheProgramsNameBesideTheProgram) {
    const TIniKv kv;
    EXPECT_EQ(kv.DefaultDir(), ddApplication);
    EXPECT_EQ(kv.FileName(), DefaultIniName(ProgramPath()));
    EXPECT_EQ(kv.Path(), program.path() / DefaultIniName(ProgramPath()));
}

// The file on disk is spelled RK40WIN.ini. Opening "RK40Win.INI" finds it regardless of case: Path
// gives the spelling on disk, while FileName keeps the requested name.
TEST_F(IniKvPlacementTest, NameWithoutFolderGoesBesideTheProgramFoundWithoutRegardToCase) {
    WriteAll(program / "RK40WIN.ini", "[MainWindow]\r\nEditMax=77\r\n");
    TIniKv kv("RK40Win.INI");
    EXPECT_EQ(kv.FileName(), "RK40Win.INI");
    EXPECT_EQ(kv.Path(), program / "RK40WIN.ini");
    kv.Section = "MainWindow";
    EXPECT_EQ(kv.ReadInt("EditMax", 0), 77);
}

// When no file matches, the write creates one spelled exactly as requested.
TEST_F(IniKvPlacementTest, NewFileBesideTheProgramIsCreatedAsNamed) {
    TIniKv kv("RK40Win.INI");
    kv.Section = "S";
    kv.WriteInt("k", 1);
    EXPECT_TRUE(std::filesystem::exists(program / "RK40Win.INI"));
}

// ddWindows places the bare name in the folder that RK40_WINDIR names, and writes go there.
TEST_F(IniKvPlacementTest, WindowsFolderTakesTheNameUnderDdWindows) {
    UseWindowsDir(windows.path());
    TIniKv kv("WIN.INI", ddWindows);
    EXPECT_EQ(kv.Path(), windows / "WIN.INI");
    kv.Section = "S";
    kv.WriteStr("k", "v");
    EXPECT_EQ(ReadAll(windows / "WIN.INI"), "[S]\r\nk=\"v\"\r\n");
}

TEST_F(IniKvPlacementTest, WindowsFolderIsEtcWithoutTheSetting) {
    unsetenv("RK40_WINDIR");
    EXPECT_EQ(WindowsDir(), std::filesystem::path("/etc"));
}

TEST_F(IniKvPlacementTest, DdNoneLeavesTheNameToTheCurrentFolder) {
    const TIniKv kv("plain.ini", ddNone);
    EXPECT_EQ(kv.Path(), std::filesystem::path("plain.ini"));
}

// A name with any folder part, absolute or relative, is used as given under every DefaultDir.
TEST_F(IniKvPlacementTest, NameWithAFolderIsUsedUnchanged) {
    UseWindowsDir(windows.path());
    const auto full = program.path() / "sub" / "x.ini";
    for (auto dir : {ddApplication, ddWindows, ddNone}) {
        const TIniKv kv(full, dir);
        EXPECT_EQ(kv.Path(), full) << "DefaultDir " << dir;
    }
    const TIniKv relative(std::filesystem::path("sub") / "x.ini", ddApplication);
    EXPECT_EQ(relative.Path(), std::filesystem::path("sub") / "x.ini");
}

// SetDefaultDir places the stored FileName again each time it is called: first beside the program,
// then in the Windows folder, then bare.
TEST_F(IniKvPlacementTest, ChangingDefaultDirPlacesTheCurrentNameAgain) {
    UseWindowsDir(windows.path());
    TIniKv kv("moved.ini");
    EXPECT_EQ(kv.Path(), program / "moved.ini");
    kv.SetDefaultDir(ddWindows);
    EXPECT_EQ(kv.FileName(), "moved.ini");
    EXPECT_EQ(kv.Path(), windows / "moved.ini");
    kv.SetDefaultDir(ddNone);
    EXPECT_EQ(kv.Path(), std::filesystem::path("moved.ini"));
}

} // namespace
} // namespace rk
