// The ini-file stand-in: byte-exact storage of Shift-JIS values, the Windows
// lookup rules, edits that keep the rest of the file, and writes that never
// leave a damaged file behind.
#include "platform/inifile.h"

#include "support/fifowatchdog.h"
#include "support/tempdir.h"
#include "support/writefailures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rk {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ソ is 83 5C and 表 is 95 5C in CP932: both end in '\'. ゼ is 83 5B ('['),
// ゾ is 83 5D (']').
const std::string kSo = "\x83\x5C";
const std::string kHyo = "\x95\x5C";
const std::string kZe = "\x83\x5B";
const std::string kZo = "\x83\x5D";

// Lists the names of every entry directly in dir except keep. An empty result shows that a write
// left nothing beside the target, such as a half-written copy.
std::vector<std::string> LeftoverFiles(const std::filesystem::path& dir, const std::string& keep) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename() != keep) names.push_back(e.path().filename().string());
    return names;
}

// Each test gets its own fresh directory. The file path inside it does not exist until a test
// writes it.
class IniFileTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declared after dir because members are initialized in declaration order, and this path is
    // built from dir.
    std::filesystem::path file = dir / "test.ini";
};

TEST_F(IniFileTest, ShiftJisValueWithQuotesAndTrailBackslashIsStoredByteForByte) {
    IniFile ini(file);
    // The value is a quoted path that mixes two-byte characters ending in a backslash byte with a
    // real backslash, so any escaping or doubling of '\' would show up in the stored bytes.
    const std::string value = "\"C:\\" + kSo + kHyo + "\\" + kZe + ".rvf\"";
    ini.WriteString("Files", "UsedFile1", value);

    // The expected text spells the same bytes in hex. Writing to a missing file creates it with a
    // section header and then the key, each ending in CRLF.
    EXPECT_EQ(ReadAll(file), "[Files]\r\nUsedFile1=\"C:\\\x83\x5C\x95\x5C\\\x83\x5B.rvf\"\r\n");
    // One pair of enclosing quotes goes on read; the trail bytes stay.
    EXPECT_EQ(ini.ReadString("Files", "UsedFile1", "none"), "C:\\" + kSo + kHyo + "\\" + kZe + ".rvf");
}

TEST_F(IniFileTest, ShiftJisSectionAndKeyNamesWithBracketTrailBytes) {
    IniFile ini(file);
    // A header whose last byte before the closing bracket is itself ']' must still be read back as
    // one section.
    const std::string section = kSo + kZo; // ends in trail byte ']'
    const std::string key = kZe + kHyo;    // holds trail bytes '[' and '\'
    ini.WriteString(section, key, kHyo);
    // Appending a second section shows that the first header was written and re-parsed with the
    // right boundaries.
    ini.WriteString("Next", "k", "v");

    EXPECT_EQ(ReadAll(file), "[" + section + "]\r\n" + key + "=" + kHyo + "\r\n[Next]\r\nk=v\r\n");
    EXPECT_EQ(ini.ReadString(section, key, ""), kHyo);
    EXPECT_THAT(ini.ReadSection(section), ElementsAre(key));
    EXPECT_EQ(ini.ReadString("Next", "k", ""), "v");
}

// Only single-byte ASCII letters are folded. A byte that follows a lead byte is compared exactly,
// even when it falls in the letter range.
TEST(SameIniNameTest, FoldsAsciiLettersButNotTrailBytes) {
    EXPECT_TRUE(SameIniName("MainWindow", "mainwindow"));
    EXPECT_TRUE(SameIniName("WinPos.X", "WINPOS.x"));
    EXPECT_FALSE(SameIniName("Tube", "Tubes"));
    // 0x82 0x60 is a full-width A; 0x82 0x80 is not the same character, and
    // neither are the lead byte with trail 'A' (0x41) and trail 'a' (0x61).
    EXPECT_FALSE(SameIniName("\x82\x41", "\x82\x61"));
    // The two-byte character is identical on both sides, and only the single-byte letter after it
    // differs in case, so the names match.
    EXPECT_TRUE(SameIniName("\x82\x60x", "\x82\x60X"));
}

// One lookup and its expected text. "<default>" is the default passed in, so it marks a lookup
// that must find nothing.
struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;
};

class IniFileReadTest : public ::testing::TestWithParam<ReadCase> {};

// The fixture covers a key before any header, padded key and value, each quoting form, a duplicate
// key, a line without '=', a commented-out key, and a later header spelled "[ main ]" whose keys
// are never found by a lookup of main.
const char* const kReadFixture = "; a comment before any section\r\n"
                                 "Stray=outside\r\n"
                                 "[Main]\r\n"
                                 "  Key1 =  value with spaces  \r\n"
                                 "Quoted=\"abc\"\r\n"
                                 "Single='abc'\r\n"
                                 "Mixed=\"abc'\r\n"
                                 "Lone=\"\r\n"
                                 "Empty=\"\"\r\n"
                                 "Inner=a \"b\" c\r\n"
                                 "Twice=\"\"x\"\"\r\n"
                                 "Dup=first\r\n"
                                 "Dup=second\r\n"
                                 "NoEquals\r\n"
                                 ";Commented=yes\r\n"
                                 "Blank=\r\n"
                                 "[ main ]\r\n"
                                 "Key1=second section\r\n"
                                 "Late=only here\r\n"
                                 "[Other]\r\n"
                                 "Key1=other\r\n";

// Each case is checked twice: first unheld, reading the file, and then under a hold.
TEST_P(IniFileReadTest, FollowsTheWindowsLookupRules) {
    TempDir dir;
    WriteAll(dir / "r.ini", kReadFixture);
    IniFile ini(dir / "r.ini");
    const auto& c = GetParam();
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected);
    // A held file looks names up in its index: the same rules apply.
    IniHold hold(ini);
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.expected);
    // A key exists exactly when its lookup does not fall back. For example, Blank reads as "" and
    // so exists, while NoEquals reads as "<default>" and does not.
    EXPECT_EQ(ini.ValueExists(c.section, c.key), std::string(c.expected) != "<default>");
}

// Only one pair of matching enclosing quotes is removed. "abc' stays as is, a lone quote stays,
// and Twice loses just its outer pair. Among duplicates the first line wins, and the empty section
// name finds nothing before the first header.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniFileReadTest,
    ::testing::Values(ReadCase{"Main", "Key1", "value with spaces"},
                      ReadCase{"MAIN", "key1", "value with spaces"}, ReadCase{"Main", "Quoted", "abc"},
                      ReadCase{"Main", "Single", "abc"}, ReadCase{"Main", "Mixed", "\"abc'"},
                      ReadCase{"Main", "Lone", "\""}, ReadCase{"Main", "Empty", ""},
                      ReadCase{"Main", "Inner", "a \"b\" c"}, ReadCase{"Main", "Twice", "\"x\""},
                      ReadCase{"Main", "Dup", "first"}, ReadCase{"Main", "NoEquals", "<default>"},
                      ReadCase{"Main", ";Commented", "<default>"}, ReadCase{"Main", "Commented", "<default>"},
                      ReadCase{"Main", "Blank", ""},
                      // The first section of a name wins.
                      ReadCase{"main", "Late", "<default>"}, ReadCase{"Other", "KEY1", "other"},
                      ReadCase{"", "Stray", "<default>"}, ReadCase{"Missing", "Key1", "<default>"}));

// The stored text and the integer it must read as. The value -99 is the default passed in, so it
// means the text was rejected.
struct IntCase {
    const char* stored;
    int expected;
};

class IniFileIntegerTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniFileIntegerTest, ReadsDecimalAndHexOrTheDefault) {
    TempDir dir;
    // The fixture uses bare LF line endings, so the reader must accept them as well as CRLF.
    WriteAll(dir / "i.ini", std::string("[S]\nv=") + GetParam().stored + "\n");
    const IniFile ini(dir / "i.ini");
    EXPECT_EQ(ini.ReadInteger("S", "v", -99), GetParam().expected);
    // A rejected value makes ReadBool return its default, true, which agrees with -99 != 0. Only a
    // stored 0 reads as false.
    EXPECT_EQ(ini.ReadBool("S", "v", true), GetParam().expected != 0);
}

// Spaces and one pair of quotes around the number are allowed, and both 0x and 0X start hex. A '$'
// prefix, trailing text, a bare 0x, a decimal point, and anything above 2147483647 all give the
// default rather than a wrapped value.
INSTANTIATE_TEST_SUITE_P(Cases, IniFileIntegerTest,
                         ::testing::Values(IntCase{"12", 12}, IntCase{" -7 ", -7}, IntCase{"0", 0},
                                           IntCase{"0x1F", 31}, IntCase{"0X1f", 31}, IntCase{"\"5\"", 5},
                                           IntCase{"2147483647", 2147483647}, IntCase{"$1F", -99},
                                           IntCase{"12abc", -99}, IntCase{"abc", -99}, IntCase{"", -99},
                                           IntCase{"0x", -99}, IntCase{"1.5", -99},
                                           IntCase{"2147483648", -99}, IntCase{"99999999999999999999", -99}));

// A new file gets CRLF endings and its keys in the order they were written, with bools stored as 1
// and 0.
TEST_F(IniFileTest, BoolsAreStoredAsOneAndZero) {
    IniFile ini(file);
    ini.WriteBool("S", "on", true);
    ini.WriteBool("S", "off", false);
    ini.WriteInteger("S", "n", -42);
    EXPECT_EQ(ReadAll(file), "[S]\r\non=1\r\noff=0\r\nn=-42\r\n");
    EXPECT_TRUE(ini.ReadBool("S", "on", false));
    EXPECT_FALSE(ini.ReadBool("S", "off", true));
    EXPECT_TRUE(ini.ReadBool("S", "missing", true));
}

// The file uses LF and has no final line ending, so each edit must keep LF and must not disturb
// the comments or the blank line.
TEST_F(IniFileTest, EditsKeepEveryOtherLineAndTheFilesLineEndings) {
    WriteAll(file, "; head comment\n"
                   "[A]\n"
                   "  x = 1\n"
                   "; comment in A\n"
                   "y=2\n"
                   "\n"
                   "; about B\n"
                   "[B]\n"
                   "z=3"); // no line ending at the end
    IniFile ini(file);
    // "a"/"X" matches "  x = 1" case-insensitively. The line is rewritten as "x=10", keeping the
    // file's spelling of the name but not its spaces.
    ini.WriteString("a", "X", "10");  // in place, keeping the file's spelling
    // The new key lands after y, the last key of A, and before the blank line and the comment that
    // precede [B].
    ini.WriteString("A", "new", "5"); // after the last key of A
    ini.WriteString("C", "k", "v");   // a new section at the end
    ini.WriteString("B", "w", "4");   // after z, which gains its line ending

    EXPECT_EQ(ReadAll(file), "; head comment\n"
                             "[A]\n"
                             "x=10\n"
                             "; comment in A\n"
                             "y=2\n"
                             "new=5\n"
                             "\n"
                             "; about B\n"
                             "[B]\n"
                             "z=3\n"
                             "w=4\n"
                             "[C]\n"
                             "k=v\n");
}

// In a CRLF file, a section that holds only a comment gets its first key directly below the
// header, above the comment.
TEST_F(IniFileTest, CrLfFileStaysCrLfAndAnEmptySectionTakesItsFirstKeyRightAfterTheHeader) {
    WriteAll(file, "[Empty]\r\n; nothing yet\r\n[Full]\r\na=1\r\n");
    IniFile ini(file);
    ini.WriteString("Empty", "first", "1");
    ini.WriteString("Full", "a", "2");
    EXPECT_EQ(ReadAll(file), "[Empty]\r\nfirst=1\r\n; nothing yet\r\n[Full]\r\na=2\r\n");
}

// The reader is not held, so each of its reads goes back to the file and sees the writer's latest
// write.
TEST_F(IniFileTest, EveryWriteIsOnDiskAtOnceAndSeenByAnotherInstance) {
    IniFile writer(file);
    const IniFile reader(file);
    writer.WriteString("S", "k", "one");
    EXPECT_EQ(reader.ReadString("S", "k", ""), "one");
    writer.WriteString("S", "k", "two");
    EXPECT_EQ(reader.ReadString("S", "k", ""), "two");
    EXPECT_EQ(ReadAll(file), "[S]\r\nk=two\r\n");
}

// The parameter decides whether the queries run under a hold (true) or straight against the file
// (false). Both must give the same answers.
class IniSectionQueries : public IniFileTest, public ::testing::WithParamInterface<bool> {};

TEST_P(IniSectionQueries, FindTheFirstSectionOfTheName) {
    // [One] holds b twice around a comment. [Two] is empty, and a later [one] repeats the first
    // name with a key of its own.
    WriteAll(file, "[One]\r\nb=1\r\n; note\r\nA=2\r\nb=3\r\n[Two]\r\n[one]\r\nc=4\r\n");
    IniFile ini(file);
    std::optional<IniHold> hold;
    if (GetParam()) hold.emplace(ini);
    EXPECT_TRUE(ini.SectionExists("ONE"));
    EXPECT_TRUE(ini.SectionExists("Two"));
    EXPECT_FALSE(ini.SectionExists("Three"));
    EXPECT_TRUE(ini.ValueExists("one", "a"));
    // A comment line is never a key, even when a lookup names its text.
    EXPECT_FALSE(ini.ValueExists("One", "note"));
    EXPECT_FALSE(ini.ValueExists("Two", "b"));
    // Keys come back in file order with the file's spelling, duplicates included.
    EXPECT_THAT(ini.ReadSection("One"), ElementsAre("b", "A", "b"));
    EXPECT_TRUE(ini.ReadSection("Two").empty());
    EXPECT_TRUE(ini.ReadSection("Three").empty());
    EXPECT_FALSE(ini.ValueExists("One", "c")) << "a later section of the name is not looked in";
}

INSTANTIATE_TEST_SUITE_P(HeldOrNot, IniSectionQueries, ::testing::Bool());

// A hold reads the file once when it begins. Edits then go to that copy until Commit writes them
// all at once.
TEST_F(IniFileTest, AHeldFileIsReadOnceAndItsWritesLandTogetherAtTheCommit) {
    WriteAll(file, "; kept\r\n[S]\r\nk=1\r\n");
    IniFile ini(file);
    {
        IniHold hold(ini);
        EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
        // The copy was read when the hold began: this change is not read.
        WriteAll(file, "[S]\r\nk=changed behind its back\r\n");
        EXPECT_EQ(ini.ReadString("s", "K", ""), "1");
        ini.WriteString("S", "k", "2");
        ini.WriteString("T", "n", "3");
        EXPECT_EQ(ini.ReadString("S", "k", ""), "2") << "a held read sees the held writes";
        EXPECT_TRUE(ini.SectionExists("t"));
        EXPECT_EQ(ReadAll(file), "[S]\r\nk=changed behind its back\r\n")
            << "nothing written before the commit";
        // Commit writes the held copy plus the edits. The outside change is overwritten, and the
        // comment from the original text comes back.
        hold.Commit();
    }
    EXPECT_FALSE(ini.Held());
    EXPECT_EQ(ReadAll(file), "; kept\r\n[S]\r\nk=2\r\n[T]\r\nn=3\r\n");
    // After the commit, no extra file remains beside the target.
    EXPECT_TRUE(LeftoverFiles(dir.path(), "test.ini").empty());
    // Unheld again: every read goes to the file.
    WriteAll(file, "[S]\r\nk=4\r\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "4");
}

// The hold is destroyed during stack unwinding without Commit. All three edits are dropped, and
// the hold still ends.
TEST_F(IniFileTest, AHoldLeftWithoutCommitWritesNothing) {
    WriteAll(file, "[S]\r\nk=1\r\n");
    IniFile ini(file);
    try {
        IniHold hold(ini);
        ini.WriteString("S", "k", "2");
        ini.DeleteKey("S", "k");
        ini.EraseSection("S");
        throw std::runtime_error("a later key failed");
    } catch (const std::runtime_error&) {
        // Thrown here on purpose: the hold is what is looked at.
    }
    EXPECT_FALSE(ini.Held());
    EXPECT_EQ(ReadAll(file), "[S]\r\nk=1\r\n");
    EXPECT_EQ(ini.ReadString("S", "k", ""), "1");
}

// The inner Commit only hands its edits to the outer hold. The file does not exist until the
// outermost hold commits, and that one write carries both keys.
TEST_F(IniFileTest, NestedHoldsWriteOnceWhenTheOutermostCommits) {
    IniFile ini(file);
    IniHold outer(ini);
    {
        IniHold inner(ini);
        ini.WriteInteger("S", "a", 1);
        inner.Commit();
    }
    EXPECT_TRUE(ini.Held());
    EXPECT_FALSE(std::filesystem::exists(file));
    ini.WriteInteger("S", "b", 2);
    outer.Commit();
    EXPECT_EQ(ReadAll(file), "[S]\r\na=1\r\nb=2\r\n");
}

// While held, a read over a folder falls back to the default. A write fails immediately instead of
// at commit time, and the later Commit leaves the folder as it is.
TEST_F(IniFileTest, AHeldWriteOverSomethingUnreadableFailsAtOnce) {
    std::filesystem::create_directory(dir / "folder.ini");
    IniFile ini(dir / "folder.ini");
    IniHold hold(ini);
    EXPECT_EQ(ini.ReadString("S", "k", "def"), "def");
    EXPECT_THROW(ini.WriteString("S", "k", "v"), std::runtime_error);
    EXPECT_THROW(ini.EraseSection("S"), std::runtime_error);
    hold.Commit();
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.ini"));
    EXPECT_TRUE(LeftoverFiles(dir.path(), "folder.ini").empty());
}

// The held edit is pending when the target turns into a non-empty folder, so the replacement at
// commit fails.
TEST_F(IniFileTest, AHeldCommitThatFailsThrowsAndLeavesNothingBehind) {
    WriteAll(file, "[S]\r\nk=1\r\n");
    IniFile ini(file);
    IniHold hold(ini);
    ini.WriteString("S", "k", "2");
    // The file became a folder with something in it: the replacement fails.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    WriteAll(file / "inside", "x");
    EXPECT_THROW(hold.Commit(), std::runtime_error);
    // Even a failed Commit ends the hold and leaves the folder's contents and the directory
    // unchanged.
    EXPECT_FALSE(ini.Held());
    EXPECT_EQ(ReadAll(file / "inside"), "x");
    EXPECT_TRUE(LeftoverFiles(dir.path(), "test.ini").empty());
}

// The name is matched case-insensitively. Each matching header goes together with its keys and
// comment lines, up to the next header.
TEST_F(IniFileTest, EraseSectionRemovesEverySectionOfThatName) {
    WriteAll(file, "[Keep]\r\na=1\r\n[Gone]\r\nb=2\r\n; its comment\r\n[Keep2]\r\nc=3\r\n[gone]\r\nd=4\r\n");
    IniFile ini(file);
    ini.EraseSection("GONE");
    EXPECT_EQ(ReadAll(file), "[Keep]\r\na=1\r\n[Keep2]\r\nc=3\r\n");
    EXPECT_FALSE(ini.SectionExists("Gone"));
}

// Both spellings of k inside S are removed, while the k in T, a different section, stays.
TEST_F(IniFileTest, DeleteKeyRemovesEveryLineOfTheKeySoNoDuplicateSurfaces) {
    WriteAll(file, "[S]\r\nk=1\r\nother=2\r\nK=3\r\n[T]\r\nk=4\r\n");
    IniFile ini(file);
    ini.DeleteKey("s", "k");
    EXPECT_EQ(ReadAll(file), "[S]\r\nother=2\r\n[T]\r\nk=4\r\n");
    EXPECT_FALSE(ini.ValueExists("S", "k"));
}

// Deleting from a missing file must not create it.
TEST_F(IniFileTest, DeletingWhatIsNotThereLeavesTheFileUntouched) {
    IniFile ini(file);
    ini.DeleteKey("S", "k");
    ini.EraseSection("S");
    EXPECT_FALSE(std::filesystem::exists(file));
}

// A missing file and a folder in the file's place both read as empty: defaults, no sections, no
// keys.
TEST_F(IniFileTest, MissingOrUnreadableFileReadsAsEmpty) {
    const IniFile missing(dir / "none.ini");
    EXPECT_EQ(missing.ReadString("S", "k", "def"), "def");
    EXPECT_EQ(missing.ReadInteger("S", "k", 7), 7);
    EXPECT_FALSE(missing.SectionExists("S"));

    std::filesystem::create_directory(dir / "folder.ini");
    const IniFile folder(dir / "folder.ini");
    EXPECT_EQ(folder.ReadString("S", "k", "def"), "def");
    EXPECT_TRUE(folder.ReadSection("S").empty());
}

// A FIFO in the settings file's place (RK40Win.INI) would keep a program from
// ever starting if the read waited for a writer: it reads as unreadable, at
// once, and is not written over.
TEST_F(IniFileTest, AFifoInTheFilesPlaceReadsAsEmptyAtOnceAndIsNotWrittenOver) {
    // A FIFO stands where the settings file would be. The watchdog watches it while the reads and
    // writes below run.
    const auto fifo = dir / "RK40Win.INI";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test::FifoWatchdog watchdog(fifo, 5);
    IniFile ini(fifo);
    EXPECT_EQ(ini.ReadString("Sirial", "Port", "COM1"), "COM1");
    EXPECT_FALSE(ini.SectionExists("Sirial"));
    // A write over the FIFO throws rather than replacing it, and the same holds under a hold.
    EXPECT_THROW(ini.WriteString("Sirial", "Port", "COM2"), std::runtime_error);
    {
        IniHold hold(ini);
        EXPECT_EQ(ini.ReadInteger("Sirial", "Baud", 9600), 9600);
        EXPECT_THROW(ini.WriteInteger("Sirial", "Baud", 4800), std::runtime_error);
        hold.Commit();
    }
    watchdog.Done();
    EXPECT_FALSE(watchdog.Fired()) << "the read waited for a writer";
    // The FIFO is still a FIFO afterwards, and no other file was left beside it.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(LeftoverFiles(dir.path(), "RK40Win.INI").empty());
}

// The error message names both the failure and the full path, and the folder is left in place.
TEST_F(IniFileTest, WriteOverSomethingUnreadableFailsInsteadOfDiscardingIt) {
    std::filesystem::create_directory(dir / "folder.ini");
    IniFile ini(dir / "folder.ini");
    try {
        ini.WriteString("S", "k", "v");
        FAIL() << "the write should have failed";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("Unable to write to"));
        EXPECT_THAT(e.what(), HasSubstr((dir / "folder.ini").string()));
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.ini"));
    EXPECT_TRUE(LeftoverFiles(dir.path(), "folder.ini").empty());
}

// The inner catch checks the message and rethrows, so the outer EXPECT_THROW still sees the
// exception's type.
TEST_F(IniFileTest, WriteIntoMissingFolderFailsNamingTheFile) {
    IniFile ini(dir / "no" / "such.ini");
    EXPECT_THROW(
        {
            try {
                ini.WriteString("S", "k", "v");
            } catch (const std::runtime_error& e) {
                EXPECT_THAT(e.what(), HasSubstr("Unable to write to " + (dir / "no" / "such.ini").string()));
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(IniFileTest, WriteThatCannotMakeItsFileFailsAndKeepsTheOldFile) {
    // As in a read-only folder, but for the superuser too: no file can be
    // made while the write runs.
    const std::string old = "[S]\r\nk=old\r\n";
    WriteAll(file, old);
    IniFile ini(file);
    {
        // No file can be created while this scoped guard lives. The failed write must throw and
        // leave the old text byte for byte.
        test::NoNewFiles none;
        try {
            ini.WriteString("S", "k", "new");
            ADD_FAILURE() << "the write did not fail";
        } catch (const std::runtime_error& e) {
            EXPECT_THAT(e.what(), HasSubstr("Unable to write to " + file.string()));
        }
    }
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_TRUE(LeftoverFiles(dir.path(), "test.ini").empty());
}

TEST_F(IniFileTest, WriteThatFailsHalfwayKeepsTheOldFileWhole) {
    const std::string old = "[S]\r\nk=old\r\n";
    WriteAll(file, old);
    IniFile ini(file);

    // Files may not grow beyond the old size: the new text cannot be written
    // whole, even by the superuser.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The limit is the old file's size: "[S]\r\nk=old\r\n" is 12 bytes, and a 4000-byte value
    // cannot fit.
    small.rlim_cur = old.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        ini.WriteString("S", "k", std::string(4000, 'x'));
    } catch (const std::runtime_error& e) {
        threw = true;
        EXPECT_THAT(e.what(), HasSubstr("Unable to write to " + file.string()));
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    // The write must have thrown, and the old file must be whole, with no partial copy beside it.
    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadAll(file), old);
    EXPECT_TRUE(LeftoverFiles(dir.path(), "test.ini").empty());
}

// Owner read/write plus group read (0640) must survive the file being rewritten.
TEST_F(IniFileTest, ReplacedFileKeepsItsPermissions) {
    WriteAll(file, "[S]\r\nk=1\r\n");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    IniFile ini(file);
    ini.WriteString("S", "k", "2");
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

TEST_F(IniFileTest, WriteThroughASymlinkReplacesTheTargetAndKeepsTheLink) {
    WriteAll(dir / "real.ini", "[S]\r\nk=1\r\n");
    // The link target is relative, so it resolves inside the same directory as the link.
    std::filesystem::create_symlink("real.ini", file);
    IniFile ini(file);
    ini.WriteString("S", "k", "2");
    // The write goes to real.ini, and test.ini remains a symlink rather than being replaced by a
    // regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadAll(dir / "real.ini"), "[S]\r\nk=2\r\n");
}

// Text that would end a line or split a key is rejected: CR/LF in a value or section, '=' in a
// key, or an empty key. The file stays exactly as it was.
TEST_F(IniFileTest, TextThatWouldBreakTheLineIsRefusedAndTheFileKept) {
    WriteAll(file, "[S]\r\nk=1\r\n");
    IniFile ini(file);
    EXPECT_THROW(ini.WriteString("S", "k", "two\r\nlines"), std::runtime_error);
    EXPECT_THROW(ini.WriteString("S", "a=b", "1"), std::runtime_error);
    EXPECT_THROW(ini.WriteString("S", "", "1"), std::runtime_error);
    EXPECT_THROW(ini.WriteString("S\n[T]", "k", "1"), std::runtime_error);
    EXPECT_EQ(ReadAll(file), "[S]\r\nk=1\r\n");
}

} // namespace
} // namespace rk
