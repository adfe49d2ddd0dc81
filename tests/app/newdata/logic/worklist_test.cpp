/*
 * Tests the work list: splitting and joining the comma text that carries each line, the 18-field
 * line format and its parser, the built-in list, and loading and saving worklist.txt in the
 * program folder. A whole file is refused if any line is bad, and loading then falls back to the
 * built-ins and sets Rejected. The next SaveWorkList first keeps the refused bytes in
 * worklist.bak, then replaces the list file. File tests point the program folder at a temporary
 * folder before any load or save and clear it afterwards.
 */
#include "app/newdata/logic/worklist.h"

#include "platform/cp932.h"
#include "platform/programdir.h"
#include "tests/support/fifowatchdog.h"
#include "tests/support/logcapture.h"
#include "tests/support/tempdir.h"
#include "tests/support/writefailures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace rk {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// Points the program folder at a fresh folder for one test.
class WorkListFileTest : public ::testing::Test {
protected:
    // Each fixture test gets its own empty folder, so one test's worklist.txt or worklist.bak is
    // never seen by another; TearDown clears the setting before the folder is removed.
    void SetUp() override { SetProgramDirForTesting(dir.path()); }
    void TearDown() override { SetProgramDirForTesting({}); }
    TempDir dir;
};

// Cuts file bytes at CRLF only, leaving the break off each line; a trailing piece without CRLF is
// not returned and fails the test, so "a\r\nb" gives {"a"} plus a failure.
std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(bytes.substr(start, at - start));
    EXPECT_EQ(start, bytes.size()) << "text after the last line break";
    return lines;
}

// One input line and the fields SplitCommaText must return for it.
struct SplitCase {
    const char* line;
    std::vector<std::string> fields;
};

TEST(WorkListCommaText, SplitsAsTheStringListDid) {
    const SplitCase cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,b,", {"a", "b"}},       // an empty last field is lost
        {"a b,c", {"a", "b", "c"}}, // unquoted blanks split too
        {"  a ,  b", {"a", "b"}},
        {"\"a b\",c", {"a b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"\"a,b\"", {"a,b"}},
        {"\"\",x", {"", "x"}},
        {"\"open", {"open"}}, // an unclosed quote runs to the end
        {"\"ab\"cd", {"ab", "cd"}},
        {"a\tb", {"a", "b"}},
        {"", {}},
        {"   ", {}},
    };
    // Outside quotes, commas, blanks and tabs all separate fields, and surrounding blanks are
    // dropped. Inside quotes a doubled quote reads as one quote. A line of nothing or only blanks
    // gives no fields at all.
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommaText(c.line), c.fields) << c.line;
    // The view is 6 bytes long, but the split stops at the NUL, so ",c" is never read.
    EXPECT_EQ(SplitCommaText(std::string_view("a,b\0,c", 6)), (std::vector<std::string>{"a", "b"}));
}

TEST(WorkListCommaText, JoinQuotesOnlyWhatNeedsIt) {
    // Only fields holding a blank, comma, quote or tab are quoted, with inner quotes doubled; an
    // empty field stays bare, while a lone blank is quoted.
    EXPECT_EQ(JoinCommaText({"a", "", "b c", "x,y", "q\"q", "t\tt", " "}),
              "a,,\"b c\",\"x,y\",\"q\"\"q\",\"t\tt\",\" \"");
}

TEST(WorkListCommaText, RoundTripKeepsEveryFieldButAnEmptyLastOne) {
    const std::vector<std::string> fields = {"",
                                             "plain",
                                             "two words",
                                             "\"quoted\"",
                                             ",",
                                             " lead",
                                             Cp932("表示φ"),
                                             Cp932("ソ表"),
                                             "\x81\x5c"
                                             "x",
                                             "end"};
    // The last field is non-empty on purpose, since an empty last field would vanish on the way
    // back; an empty first field and a field that is just a comma both survive.
    EXPECT_EQ(SplitCommaText(JoinCommaText(fields)), fields);
}

TEST(WorkListLine, WritesTheFieldsInOrderAndFormat) {
    WorkListEntry e;
    e.Name = "A b";
    e.Data = {7.8, 8.0, 1, "F", 2, 24, 6, 3, 2, 1, 1, 1.25, 0.5, 3, 4, 0, ""};
    // Width and pitch show two decimals, fields 12 and 13 show one (1.25 shows as 1.3), and the
    // information size shows two. The name is quoted for its blank, and an empty information text
    // is written as a quoted blank.
    EXPECT_EQ(FormatWorkListLine(e), "\"A b\",7.80,8.00,1,F,2,24,6,3,2,1,1,1.3,0.5,3.00,4,0,\" \"");
}

TEST(WorkListLine, ReadsTheFieldsBack) {
    // Field 0 is the name; fields 1 to 17 follow WorkStyleData in order.
    const auto e = ParseWorkListLine("n,2.5,15,4,Font,1,2,3,2,1,0,1,1.5,2.5,3.9,5,77,info");
    ASSERT_TRUE(e);
    const WorkStyleData expected{2.5, 15.0, 4, "Font", 1, 2, 3, 2, 1, 0, 1, 1.5, 2.5, 3, 5, 0, "info"};
    EXPECT_EQ(e->Name, "n");
    EXPECT_EQ(e->Data, expected); // 3.9 is cut to 3; the reserved field is not read
}

TEST(WorkListLine, RefusesShortLinesAndBadNumbers) {
    const std::string good = "n,2.5,15,4,Font,1,2,3,2,1,0,1,1.5,2.5,3,5,0,info";
    ASSERT_TRUE(ParseWorkListLine(good));
    // Seventeen fields are too few even when every value is readable.
    EXPECT_FALSE(ParseWorkListLine("n,2.5,15,4,Font,1,2,3,2,1,0,1,1.5,2.5,3,5,0"));
    EXPECT_FALSE(ParseWorkListLine("n,2.5,15,4,Font,1,2,3,2,1,0,1,1.5,2.5,3,5,0,")); // empty last field lost
    // Each numeric field in turn made unreadable; the texts and the reserved field take anything.
    for (int field : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) {
        // Each round starts from a fresh split of the good line, so exactly one field is broken at
        // a time.
        auto fields = SplitCommaText(good);
        fields[field] = "1x";
        EXPECT_FALSE(ParseWorkListLine(JoinCommaText(fields))) << field;
    }
    // JoinCommaText quotes "2,5", so it stays one width field; a comma decimal, NaN, infinity, an
    // out-of-range value and an empty value are all refused.
    for (const char* bad : {"2,5", "nan", "inf", "1e400", ""}) {
        auto fields = SplitCommaText(good);
        fields[1] = bad;
        EXPECT_FALSE(ParseWorkListLine(JoinCommaText(fields))) << bad;
    }
    auto fields = SplitCommaText(good);
    fields[14] = "1e12"; // no whole-mm size
    EXPECT_FALSE(ParseWorkListLine(JoinCommaText(fields)));
    // The reserved field may hold any text, and fields past the eighteenth are ignored.
    fields = SplitCommaText(good);
    fields[16] = "junk";
    fields.push_back("extra");
    EXPECT_TRUE(ParseWorkListLine(JoinCommaText(fields)));
}

TEST(WorkListLine, TextsSurviveTheRoundTrip) {
    for (const std::string& name :
         {std::string(""), std::string("two  words"), std::string("a,\"b\""), Cp932("チューブ 2.0φ")}) {
        WorkListEntry e = BuiltInWorkList()[0];
        e.Name = name;
        // An empty information text reads back as a blank, because the format writes an empty one
        // as " ".
        e.Data.InfoText = name.empty() ? " " : name;
        // A full-width font name checks CP932 text in the font field, which is unquoted.
        e.Data.FontName = Cp932("ＭＳ ゴシック");
        const auto back = ParseWorkListLine(FormatWorkListLine(e));
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(*back, e) << name;
    }
    // A line break would split the entry over two lines: it is kept as a blank.
    WorkListEntry e = BuiltInWorkList()[0];
    e.Data.InfoText = "a\r\nb";
    const auto back = ParseWorkListLine(FormatWorkListLine(e));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Data.InfoText, "a  b");
    // CR and LF each become one blank, so "a\r\nb" reads back as "a  b" and the line holds no
    // break.
    EXPECT_EQ(FormatWorkListLine(e).find_first_of("\r\n"), std::string::npos);
}

TEST(WorkListBuiltIns, HoldTheNamedSizesAndSevenEmptyOnes) {
    const WorkList list = BuiltInWorkList();
    EXPECT_EQ(list[0].Name, Cp932("チューブ 2.0φ"));
    EXPECT_EQ(list[8].Name, Cp932("記銘板 7.8幅"));
    EXPECT_EQ(list[17].Name, Cp932("長尺ラベル 10.0幅"));
    EXPECT_EQ(list[22].Name, Cp932("マス目ラベル 8x23"));
    // Entry 4 is a tube entry with 6.0 width and 35.0 pitch, set field by field.
    const WorkStyleData tube{6.0, 35.0, 0, Cp932("チューブ文字"), 3, 0, 6, 1, 0, 1, 1, 0, 0, 0, 1, 0, " "};
    EXPECT_EQ(list[4].Data, tube);
    const WorkStyleData plate{7.8, 8.0, 1, Cp932("端子文字"), 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, " "};
    EXPECT_EQ(list[8].Data, plate);
    const WorkStyleData empty{4.0, 20.0, 0, Cp932("チューブ文字"), 2, 0, 6, 1, 0, 1, 0, 0, 0, 0, 1, 0, " "};
    // Every entry from 23 to WorkListSize has an empty name and the same default data.
    for (int k = 23; k < WorkListSize; ++k) {
        EXPECT_EQ(list[k].Name, "") << k;
        EXPECT_EQ(list[k].Data, empty) << k;
    }
    // The line format as written to the file: fields 12 and 13 with one decimal, the size with
    // two, the blank information text quoted, and an unnamed entry starting with a bare comma.
    EXPECT_EQ(Lines(FormatWorkList(list))[0],
              Cp932("\"チューブ 2.0φ\",2.00,15.00,0,チューブ文字,1,0,6,1,0,1,1,0.0,0.0,0.00,1,0,\" \""));
    EXPECT_EQ(Lines(FormatWorkList(list))[29],
              Cp932(",4.00,20.00,0,チューブ文字,2,0,6,1,0,1,0,0.0,0.0,0.00,1,0,\" \""));
}

TEST(WorkListValues, InformationSizeIsCutToWholeMm) {
    // FromValues truncates the size: 3.7 becomes 3, is written as "3.00" and reads back as 3.0. A
    // value like 1e300, which no whole-mm size can hold, becomes 0.
    WorkStyleValues v = ToValues(BuiltInWorkList()[3].Data);
    v.InfoSize = 3.7;
    const WorkStyleData d = FromValues(v);
    EXPECT_EQ(d.InfoSize, 3);
    WorkListEntry e{"x", d};
    EXPECT_EQ(SplitCommaText(FormatWorkListLine(e))[14], "3.00");
    EXPECT_EQ(ToValues(d).InfoSize, 3.0);
    v.InfoSize = 1e300;
    EXPECT_EQ(FromValues(v).InfoSize, 0);
}

TEST(WorkListFile, RoundTripOfAWholeList) {
    WorkList list = BuiltInWorkList();
    // The name carries quotes, a comma and CP932 text to go through quoting.
    list[29].Name = Cp932("自作 \"特\", 1");
    list[29].Data.InfoText = "";
    const auto back = ParseWorkList(FormatWorkList(list));
    ASSERT_TRUE(back);
    // The expected entry is set to a blank after the round trip, since the empty text is written
    // as " ".
    list[29].Data.InfoText = " ";
    EXPECT_EQ(*back, list);
}

TEST(WorkListFile, AcceptsEveryLineEndAndMoreThanThirtyLines) {
    WorkList list = BuiltInWorkList();
    list[5].Name = "changed";
    const std::string crlf = FormatWorkList(list);
    std::string lf, cr;
    for (char c : crlf)
        if (c != '\r') lf += c;
    for (char c : crlf)
        if (c != '\n') cr += c;
    // The same list must come back from CRLF, LF only, CR only, a file with an extra line past
    // thirty, and a file missing its final line break.
    for (const std::string& bytes : {crlf, lf, cr, lf + "extra line\n", crlf.substr(0, crlf.size() - 2)}) {
        const auto back = ParseWorkList(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, list);
    }
}

TEST(WorkListFile, EveryCutOfAFileIsRefusedWhole) {
    WorkList list = BuiltInWorkList();
    list[0].Name = "mine";
    const std::string bytes = FormatWorkList(list);
    // Up to the last line's 18th field every prefix lacks something.
    const size_t lastField = bytes.rfind(',') + 1;
    // Every prefix up to and including the start of the last field is refused as a whole.
    for (size_t n = 0; n <= lastField; ++n)
        EXPECT_FALSE(ParseWorkList(std::string_view(bytes).substr(0, n))) << n << " of " << bytes.size();
    // Beyond it only the last text can be short; every other value is whole.
    for (size_t n = lastField + 1; n <= bytes.size(); ++n) {
        auto back = ParseWorkList(std::string_view(bytes).substr(0, n));
        ASSERT_TRUE(back) << n;
        (*back)[29].Data.InfoText = list[29].Data.InfoText;
        EXPECT_EQ(*back, list) << n;
    }
    // A line with 17 fields anywhere costs the whole file.
    for (int k : {0, 15, 29}) {
        WorkList one = list;
        std::string text = FormatWorkList(one);
        auto lines = Lines(text);
        auto fields = SplitCommaText(lines[k]);
        fields.pop_back();
        // Lines are rejoined with CRLF, so the only difference is one line losing its last field;
        // the first, a middle and the last line are each tried.
        lines[k] = JoinCommaText(fields);
        std::string cut;
        for (const auto& l : lines)
            cut += l + "\r\n";
        EXPECT_FALSE(ParseWorkList(cut)) << k;
    }
}

TEST_F(WorkListFileTest, MissingFileGivesTheBuiltInsAndSavingCreatesIt) {
    LoadedWorkList loaded = LoadWorkList();
    EXPECT_EQ(loaded.Entries, BuiltInWorkList());
    EXPECT_FALSE(loaded.Rejected);
    // Rejected is empty here, so the save writes no backup.
    ASSERT_EQ(SaveWorkList(loaded.Entries, &loaded.Rejected), ReplaceResult::Ok);
    EXPECT_EQ(Lines(ReadAll(dir / "worklist.txt")).size(), 30u);
    EXPECT_FALSE(fs::exists(dir / "worklist.bak"));
}

TEST_F(WorkListFileTest, SavedEntriesComeBack) {
    WorkList list = BuiltInWorkList();
    list[24].Name = Cp932("自作 8φ");
    list[24].Data.Width = 8.25;
    ASSERT_EQ(SaveWorkList(list), ReplaceResult::Ok);
    const LoadedWorkList loaded = LoadWorkList();
    EXPECT_EQ(loaded.Entries[24].Name, list[24].Name);
    EXPECT_DOUBLE_EQ(loaded.Entries[24].Data.Width, 8.25);
}

TEST_F(WorkListFileTest, FileIsFoundWithoutRegardToCase) {
    WorkList list = BuiltInWorkList();
    list[0].Name = "upper";
    // Only an upper-case name exists, so the load has to find it by a case-blind match.
    WriteAll(dir / "WORKLIST.TXT", FormatWorkList(list));
    EXPECT_EQ(LoadWorkList().Entries[0].Name, "upper");
    list[0].Name = "again";
    ASSERT_EQ(SaveWorkList(list), ReplaceResult::Ok);
    // The save writes back under the name the load found rather than making a second, lower-case
    // file.
    EXPECT_FALSE(fs::exists(dir / "worklist.txt")); // the existing file was replaced
    EXPECT_EQ(LoadWorkList().Entries[0].Name, "again");
}

TEST_F(WorkListFileTest, DamagedFileRevertsAllAndIsKeptOnceBeforeTheFirstSave) {
    WorkList list = BuiltInWorkList();
    list[0].Name = "read before the fault";
    auto lines = Lines(FormatWorkList(list));
    lines[20] = "broken";
    std::string damaged;
    for (const auto& l : lines)
        damaged += l + "\r\n";
    WriteAll(dir / "worklist.txt", damaged);

    LoadedWorkList loaded = LoadWorkList();
    EXPECT_EQ(loaded.Entries, BuiltInWorkList());
    ASSERT_TRUE(loaded.Rejected);
    // The first save after a refusal copies the damaged bytes into worklist.bak and clears
    // Rejected.
    ASSERT_EQ(SaveWorkList(loaded.Entries, &loaded.Rejected), ReplaceResult::Ok);
    EXPECT_EQ(ReadAll(dir / "worklist.bak"), damaged);
    EXPECT_EQ(ReadAll(dir / "worklist.txt"), FormatWorkList(BuiltInWorkList()));
    EXPECT_FALSE(loaded.Rejected);
    loaded.Entries[1].Name = "second save";
    ASSERT_EQ(SaveWorkList(loaded.Entries, &loaded.Rejected), ReplaceResult::Ok);
    // With Rejected now empty, a later save leaves worklist.bak as the first copy made it.
    EXPECT_EQ(ReadAll(dir / "worklist.bak"), damaged);
}

TEST_F(WorkListFileTest, ForeignBytesNeverCrashAndGiveTheBuiltIns) {
    std::string noise;
    // A fixed 4096-byte pattern of mixed byte values.
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 131 + 7) % 256);
    for (const std::string& bytes :
         {noise, std::string(40, '\n'), std::string("\"\"\"\r\n", 5) + noise, std::string(100000, ',')}) {
        WriteAll(dir / "worklist.txt", bytes);
        EXPECT_EQ(LoadWorkList().Entries, BuiltInWorkList());
    }
    fs::remove(dir / "worklist.txt");
    fs::create_directory(dir / "worklist.txt"); // not a file at all
    EXPECT_EQ(LoadWorkList().Entries, BuiltInWorkList());
    fs::remove(dir / "worklist.txt");
    // Opening a FIFO for reading can block until a writer appears. The watchdog is marked Done
    // once LoadWorkList returns, and Fired must stay false.
    ASSERT_EQ(::mkfifo((dir / "worklist.txt").c_str(), 0600), 0);
    test::FifoWatchdog watchdog(dir / "worklist.txt", 5);
    EXPECT_EQ(LoadWorkList().Entries, BuiltInWorkList());
    watchdog.Done();
    EXPECT_FALSE(watchdog.Fired()) << "the list waited for a writer";
}

// A save that fails says which file and why, and logs the system's text. A
// damaged original whose copy cannot be kept is not replaced either.
TEST_F(WorkListFileTest, AFailedSaveNamesTheFileAndItsReason) {
    WriteAll(dir / "worklist.txt", "damaged");
    // worklist.bak is a folder, so the copy of the damaged file cannot be written; rejected holds
    // the damaged bytes as a load would.
    fs::create_directory(dir / "worklist.bak");
    std::optional<std::string> rejected = std::string("damaged");
    // Captures messages of the rk.app category so the logged line can be compared exactly.
    const test::LogCapture log(QStringLiteral("rk.app=true"));
    WorkListWriteFailure failure;
    EXPECT_EQ(SaveWorkList(BuiltInWorkList(), &rejected, &failure), ReplaceResult::WriteFailed);
    EXPECT_EQ(failure.File, dir / "worklist.bak");
    EXPECT_EQ(failure.Error, EISDIR);
    EXPECT_TRUE(rejected) << "the copy is tried again with the next save";
    EXPECT_EQ(ReadAll(dir / "worklist.txt"), "damaged") << "not replaced without its copy";
    const std::vector<std::string> expected = {
        "rk.app: " + (dir / "worklist.bak").string() + " not written: " + std::strerror(EISDIR),
    };
    EXPECT_EQ(log.Taken(), expected);

    fs::remove(dir / "worklist.bak");
    fs::remove(dir / "worklist.txt");
    // Second round: the copy can now be written but worklist.txt is a folder. The copy is made and
    // Rejected cleared, even though the main write then fails with EISDIR.
    fs::create_directory(dir / "worklist.txt");
    failure = {};
    EXPECT_EQ(SaveWorkList(BuiltInWorkList(), &rejected, &failure), ReplaceResult::WriteFailed);
    EXPECT_EQ(ReadAll(dir / "worklist.bak"), "damaged");
    EXPECT_FALSE(rejected);
    EXPECT_EQ(failure.File, dir / "worklist.txt");
    EXPECT_EQ(failure.Error, EISDIR);
}

TEST(WorkListReadOnly, FolderNobodyCanWriteGivesAFailureAndBuiltIns) {
    SetProgramDirForTesting("/proc/self"); // read-only even for root
    LoadedWorkList loaded = LoadWorkList();
    EXPECT_EQ(loaded.Entries, BuiltInWorkList());
    // Only "not Ok" is checked, since the folder may fail at creating or at writing.
    EXPECT_NE(SaveWorkList(loaded.Entries, &loaded.Rejected), ReplaceResult::Ok);
    SetProgramDirForTesting({});
}

TEST_F(WorkListFileTest, AFailedSaveLeavesTheOldFileAsItWas) {
    WorkList list = BuiltInWorkList();
    list[0].Name = "kept";
    ASSERT_EQ(SaveWorkList(list), ReplaceResult::Ok);
    const std::string before = ReadAll(dir / "worklist.txt");
    list[0].Name = "lost";
    // As in a read-only folder and on a full disk, for the superuser too.
    struct Way {
        const char* name;
        std::function<std::unique_ptr<test::WriteFailure>()> fail;
        ReplaceResult result;
        int error;
    };
    // NoNewFiles makes file creation fail with EMFILE, giving CannotCreate; FileSizeLimit(0) makes
    // the first byte fail with EFBIG, giving WriteFailed.
    const Way ways[] = {
        {"no file can be made", [] { return std::make_unique<test::NoNewFiles>(); },
         ReplaceResult::CannotCreate, EMFILE},
        {"no byte can be written", [] { return std::make_unique<test::FileSizeLimit>(0); },
         ReplaceResult::WriteFailed, EFBIG},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        WorkListWriteFailure failure;
        {
            // The failure stays in force only inside this block, so the checks below can read the
            // file and list the folder.
            const auto failing = way.fail();
            EXPECT_EQ(SaveWorkList(list, nullptr, &failure), way.result);
        }
        EXPECT_EQ(failure.File, dir / "worklist.txt");
        EXPECT_EQ(failure.Error, way.error);
        // The old file is unchanged and the folder holds only worklist.txt, so no partly written
        // file is left behind.
        EXPECT_EQ(ReadAll(dir / "worklist.txt"), before);
        EXPECT_EQ(fs::directory_iterator(dir.path())->path().filename(), "worklist.txt");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

} // namespace
} // namespace rk
