// Splitting a CSV file into lines and fields: line ends, quotes of both
// kinds, Shift-JIS characters whose second byte is a separator or a quote,
// and the trimming of the last field only.
#include "plugins/tabread/csvsplit.h"

#include "platform/cp932.h"
#include "support/cellrowstable.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <string>
#include <vector>

namespace rk {
namespace {

using Fields = std::vector<std::string>;
using Table = std::vector<Fields>;

Fields Split(std::string_view line) {
    CsvSeparators separators;
    separators.SetSeparator(',', true);
    Fields fields;
    SplitCsvLine(line, fields, separators);
    return fields;
}

TEST(CsvSplitTest, LinesEndAtCrLfCrOrLfAndAFinalBreakAddsNoLine) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"CR", "a\rb\r", {"a", "b"}},
        {"LF", "a\nb\n", {"a", "b"}},
        {"no final break", "a\r\nb", {"a", "b"}},
        {"mixed, empty lines kept", "a\n\r\n\rb\n\n", {"a", "", "", "b", ""}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"only a break", "\r\n", {""}},
        {"empty", "", {}},
        {"NUL ends the text", std::string("a\nb\0c\nd", 7), {"a", "b"}},
        {"NUL at the start", std::string("\0a\n", 3), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitCsvText(c.text), c.lines);
    }
}

TEST(CsvSplitTest, FieldsFollowTheQuotesAndOnlyTheLastIsTrimmed) {
    const struct {
        const char* line;
        Fields fields;
    } cases[] = {
        {"a, b ,\"c,d\",'e,f', g ", {"a", " b ", "c,d", "e,f", "g"}},
        {"\"x\"\"y\",z", {"xy", "z"}},
        {"\"a'b,c\"'d,e'", {"ab", "cd", "e"}}, // both kinds toggle one flag
        {"O'Neil,x", {"ONeil,x"}},             // an apostrophe opens quoting too
        {"", {""}},
        {",", {"", ""}},
        {"  lead,x", {"  lead", "x"}},
        {"a,\t b \t", {"a", "b"}},
        {"a,\"  \"", {"a", ""}},
        {"a,\x01\x1F", {"a", ""}}, // control characters are trimmed too
        {"\"unclosed,x", {"unclosed,x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Split(c.line), c.fields);
    }
}

TEST(CsvSplitTest, ADoubleByteCharacterStaysWholeWhateverItsSecondByte) {
    // 0x81 0x2C and 0x81 0x22 / 0x81 0x27 are not in the code page, but a
    // lead byte takes the next byte whatever it is: the field must not split
    // and the quote must not toggle.
    const std::string comma = "\x81\x2C";
    const std::string quote = "\x81\x22";
    const std::string apostrophe = "\x81\x27";
    const std::string so = Cp932("ソ"); // 83 5C
    EXPECT_EQ(Split("a" + comma + "b,c"), (Fields{"a" + comma + "b", "c"}));
    EXPECT_EQ(Split(quote + ",x"), (Fields{quote, "x"}));
    EXPECT_EQ(Split(apostrophe + ",x"), (Fields{apostrophe, "x"}));
    EXPECT_EQ(Split("\"" + so + "," + so + "\",z"), (Fields{so + "," + so, "z"}));
    // A lead byte at the end of the line is kept alone.
    EXPECT_EQ(Split("a,b\x82"), (Fields{"a", "b\x82"}));
    // Trimming the last field leaves a character whose trail byte is high.
    EXPECT_EQ(Split(Cp932("a,　表 ")), (Fields{"a", Cp932("　表")}));
}

TEST(CsvSplitTest, TheSeparatorStoreTakesOneByteFromOneTo0x7F) {
    CsvSeparators s;
    EXPECT_FALSE(s.IsSeparator(0));
    s.SetSeparator(';', true);
    EXPECT_TRUE(s.IsSeparator(';'));
    EXPECT_FALSE(s.IsSeparator(','));
    s.SetSeparator(';', false);
    EXPECT_FALSE(s.IsSeparator(';'));
    s.SetSeparator(0x81, true);
    EXPECT_FALSE(s.IsSeparator(0x81));
    s.SetSeparator(0, true);
    EXPECT_FALSE(s.IsSeparator(0));
    s.SetSeparator('\t', true);
    s.ClearSeparators();
    EXPECT_FALSE(s.IsSeparator('\t'));
}

TEST(CsvSplitTest, AFileReadsAsFieldsPerLine) {
    test::TempDir dir;
    const auto file = dir / "list.csv";
    test::WriteAll(file, "A1,B1,C1\r\n\r\n\"x,y\"\rlast, ");
    CellRows rows;
    ASSERT_EQ(ReadCsvRows(file, rows), CsvReadResult::Read);
    EXPECT_EQ(test::CellRowsTable(rows), (Table{{"A1", "B1", "C1"}, {""}, {"x,y"}, {"last", ""}}));
    EXPECT_EQ(rows.MaxCells(), 3);

    test::WriteAll(file, "");
    CellRows none;
    ASSERT_EQ(ReadCsvRows(file, none), CsvReadResult::Read);
    EXPECT_EQ(none.Rows(), 0);
}

// A file read as it arrives, in pieces of any size, splits as the whole text
// does: a CR LF cut between two pieces is still one line end.
TEST(CsvSplitTest, TextInPiecesGivesTheSameTable) {
    const std::string text = std::string("A1,B1\r\n\r\n\"x\r\n,y\"\rlast, \n\n") + '\0' + "after";
    const CsvTable whole = ParseCsv(text);
    ASSERT_EQ(whole.Lines.size(), 6u);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        CellRows rows;
        CsvRowsBuilder builder(rows);
        if (builder.Feed(std::string_view(text).substr(0, cut)))
            builder.Feed(std::string_view(text).substr(cut));
        builder.Finish();
        EXPECT_FALSE(builder.Full());
        EXPECT_EQ(test::CellRowsTable(rows), whole.Lines);
    }
}

// The grid's rows are the same lines and fields as the table, whatever the
// line ends, quotes and NULs.
TEST(CsvSplitTest, AFileReadIntoRowsGivesTheTablesLinesAndFields) {
    test::TempDir dir;
    const std::string texts[] = {
        "A1,B1,C1\r\n\r\n\"x,y\"\rlast, ",
        std::string("A1,B1\r\n\r\n\"x\r\n,y\"\rlast, \n\n") + '\0' + "after",
        "",
        "\r\n",
        Cp932("端子,\"表\",'x,y'\n"),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        test::WriteAll(dir / "list.csv", text);
        CellRows rows;
        ASSERT_EQ(ReadCsvRows(dir / "list.csv", rows), CsvReadResult::Read);
        EXPECT_EQ(test::CellRowsTable(rows), ParseCsv(text).Lines);
    }
    CellRows rows;
    EXPECT_EQ(ReadCsvRows(dir / "missing.csv", rows), CsvReadResult::Unreadable);
    EXPECT_EQ(ReadCsvRows(dir.path(), rows), CsvReadResult::Unreadable);
}

// A long file tells how far it is, piece by piece up to its size, and stops
// where the progress says so.
TEST(CsvSplitTest, ReadingIntoRowsReportsItsProgressAndStopsWhenTold) {
    test::TempDir dir;
    std::string big;
    for (int i = 0; big.size() < 600000; ++i)
        big += "row" + std::to_string(i) + ",some text\r\n";
    test::WriteAll(dir / "big.csv", big);

    std::vector<std::uint64_t> done;
    CellRows all;
    ASSERT_EQ(ReadCsvRows(dir / "big.csv", all,
                          [&](std::uint64_t bytes, std::uint64_t size) {
                              EXPECT_EQ(size, big.size());
                              done.push_back(bytes);
                              return true;
                          }),
              CsvReadResult::Read);
    ASSERT_GE(done.size(), 2u);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_EQ(done.back(), big.size());
    EXPECT_EQ(test::CellRowsTable(all), ParseCsv(big).Lines);

    CellRows part;
    int calls = 0;
    EXPECT_EQ(ReadCsvRows(dir / "big.csv", part, [&](std::uint64_t, std::uint64_t) { return ++calls < 2; }),
              CsvReadResult::Stopped);
    EXPECT_EQ(calls, 2);
    EXPECT_GT(part.Rows(), 0);
    EXPECT_LT(part.Rows(), all.Rows());
}

} // namespace
} // namespace rk
