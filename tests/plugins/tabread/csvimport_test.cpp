// The import run: exact poles for each work type and size rule, the rows
// taken, empty rows dropped with a chain that holds together, quantities.
#include "plugins/tabread/csvimport.h"

#include "document/kdat.h"
#include "platform/cp932.h"
#include "platform/font.h"
#include "plugins/common/importframe.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace rk {
namespace {

// A grid as the dialog holds it: cells by (column, row), empty elsewhere.
struct Grid {
    // Column count passed to RunCsvImport. A chosen column that is negative, or at or past this
    // count, is never read.
    int columns = 4;
    std::map<std::pair<int, int>, std::string> cells;
    // Fields fill columns 1 upward of the given row; columns left out stay empty.
    void Row(int row, std::vector<std::string> fields) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            cells[{int(i) + 1, row}] = fields[i];
    }
    // The reader captures this grid by pointer, so it must not outlive the Grid. Cells never set
    // read as an empty string.
    CsvCellReader Reader() const {
        return [this](int col, int row) {
            const auto it = cells.find({col, row});
            return it == cells.end() ? std::string() : it->second;
        };
    }
};

// One line item as compared. Tags compare as the characters '1' to '3' in the expected values.
struct Item {
    int tag;
    std::string text;
    int height;
    friend bool operator==(const Item&, const Item&) = default;
};

struct Pole {
    int height, width;
    double pitch;
    int fontHeight, lines, position, dividing, cut, quantity;
    std::vector<Item> items;
    friend bool operator==(const Pole&, const Pole&) = default;
};

// Prints a pole field by field so that gtest shows which value differs.
std::ostream& operator<<(std::ostream& out, const Pole& p) {
    out << "{h" << p.height << " w" << p.width << " pitch" << p.pitch << " font" << p.fontHeight << " lines"
        << p.lines << " pos" << p.position << " div" << p.dividing << " cut" << p.cut << " qty" << p.quantity;
    for (const Item& i : p.items)
        out << " [" << char(i.tag) << ":" << i.text << "@" << i.height << "]";
    return out << "}";
}

class CsvImportTest : public ::testing::Test {
protected:
    // Every test must leave a record that can be freed, and freeing must clear FirstPole.
    void TearDown() override {
        import::FreeImportedPoles(&record);
        EXPECT_EQ(record.FirstPole, nullptr);
    }

    // Starts from the default style for the work type, which indexes the defaults and so must be 0
    // to 3. Width and Pitch copy the style's own values, and tests override only what they vary.
    CsvImportChoice Choice(int workType) const {
        CsvImportChoice c;
        c.WorkType = workType;
        c.Style = DefaultCsvWorkDefaults()[std::size_t(workType)];
        c.Width = c.Style.Width;
        c.Pitch = c.Style.Pitch;
        return c;
    }

    // FillCsvRecord sets the record's header fields before RunCsvImport links the poles; every
    // test keeps that order.
    std::vector<Pole> Run(const CsvImportChoice& choice) {
        FillCsvRecord(choice, record);
        RunCsvImport(choice, grid.columns, grid.Reader(), record);
        return Poles();
    }

    // The chain as built, checked link by link on the way.
    std::vector<Pole> Poles() const {
        std::vector<Pole> poles;
        const KDat* prev = nullptr;
        for (const KDat* p = record.FirstPole; p; p = p->NextPole) {
            EXPECT_EQ(p->PrevPole, prev);
            prev = p;
            Pole pole{p->Height,   p->Width,        p->Pitch, p->FontHeight, p->Lines,
                      p->Position, p->DividingLine, p->Cut,   p->Quantity,   {}};
            for (const talk* t = p->Head; t; t = t->Next)
                if (t->LineTag >= tagLine1 && t->LineTag <= tagLine3)
                    pole.items.push_back({t->LineTag, t->Text, t->Font->Height});
            poles.push_back(pole);
        }
        return poles;
    }

    Grid grid;
    PluginData record;
};

TEST_F(CsvImportTest, ATubeRowBecomesAPoleOfTheTubeDefaults) {
    grid.Row(1, {"A1", "B1", "C1", "7"});
    CsvImportChoice c = Choice(0);
    c.LineColumns = {1, 0, 0};
    c.DividingLine = 3; // a tube always gets none and a cut
    c.FixedQuantity = 4;
    // Worked: 4.0 mm gives 4 × 8 = 32, then × 3 / 2 = 48 dots across; a 20 mm pitch gives 160
    // along.
    EXPECT_EQ(Run(c), (std::vector<Pole>{{48, 160, 20, 26, 1, 1, 0, 1, 4, {{'1', "A1", 26}}}}));
    EXPECT_EQ(record.WorkType, 0);
    EXPECT_EQ(record.Width, 4.0);
    EXPECT_EQ(record.Pitch, 20.0);
    EXPECT_EQ(record.ElasticPitch, 1);
    EXPECT_EQ(record.CharGap, 2);
    EXPECT_EQ(record.LineGap, 2);
    EXPECT_EQ(record.PoleCount, 1);
    EXPECT_EQ(record.Relayout, 1);
    // The CSV import leaves the record's name empty.
    EXPECT_EQ(record.Name[0], '\0');
}

TEST_F(CsvImportTest, EachWorkTypeTakesItsSizesStyleAndDividingLine) {
    grid.Row(1, {"A", "B", "C"});
    const struct {
        int workType;
        double width, pitch;
        int sizeCode, printPos;
        Pole pole;
        int elastic;
    } cases[] = {
        // A tube of 4.1 mm: trunc(32.8) = 32, then × 3 / 2 = 48.
        {0,
         4.1,
         20,
         3,
         2,
         {48, 160, 20, 31, 3, 2, 0, 1, 1, {{'1', "A", 31}, {'2', "B", 31}, {'3', "C", 31}}},
         1},
        {1,
         12,
         10,
         0,
         0,
         {96, 80, 10, 16, 3, 0, 2, 0, 1, {{'1', "A", 16}, {'2', "B", 16}, {'3', "C", 16}}},
         0},
        {2,
         8,
         17,
         7,
         1,
         {64, 136, 17, 83, 3, 1, 2, 0, 1, {{'1', "A", 83}, {'2', "B", 83}, {'3', "C", 83}}},
         1},
        {3,
         8.5,
         10.25,
         4,
         1,
         {68, 82, 10.25, 42, 3, 1, 2, 0, 1, {{'1', "A", 42}, {'2', "B", 42}, {'3', "C", 42}}},
         1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.workType);
        import::FreeImportedPoles(&record);
        record = PluginData{};
        CsvImportChoice c = Choice(k.workType);
        c.Width = k.width;
        c.Pitch = k.pitch;
        c.Style.FontSizeCode = k.sizeCode;
        c.Style.PrintPos = k.printPos;
        c.LineColumns = {1, 2, 3};
        c.DividingLine = 2;
        EXPECT_EQ(Run(c), std::vector<Pole>{k.pole});
        EXPECT_EQ(record.WorkType, k.workType);
        EXPECT_EQ(record.ElasticPitch, k.elastic);
    }
}

TEST_F(CsvImportTest, AutomaticSizeFitsTheLinesIntoThePole) {
    grid.Row(1, {"A", "B", "C"});
    // Code 8 means automatic size, and the pole's own FontHeight stays 0. Each item takes the
    // largest size-code height not above (pole height − 4) / lines − 2, never below 16; for
    // example, 96 dots over 3 lines gives 30 − 2 = 28, so 26.
    const struct {
        int workType;
        double width;
        std::array<int, 3> columns;
        int lines, size;
    } cases[] = {
        {0, 4.0, {1, 0, 0}, 1, 42}, // (48 - 4) / 1 - 2 = 42
        {0, 4.0, {1, 2, 0}, 2, 20}, // 44 / 2 - 2 = 20
        {0, 4.0, {1, 2, 3}, 3, 16}, // 44 / 3 - 2 = 12: below 16, so 16
        {1, 12, {1, 2, 3}, 3, 26},  // (96 - 4) / 3 - 2 = 28
        {2, 12, {1, 0, 0}, 1, 83},  // 96 - 4 - 2 = 90
        {3, 4, {0, 1, 0}, 2, 16},   // (32 - 4) / 2 - 2 = 12
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.workType * 10 + k.lines);
        import::FreeImportedPoles(&record);
        CsvImportChoice c = Choice(k.workType);
        c.Width = k.width;
        c.Style.FontSizeCode = 8;
        // Lines count up to the last chosen column, so {0, 1, 0} gives two lines.
        c.LineColumns = k.columns;
        const auto poles = Run(c);
        ASSERT_EQ(poles.size(), 1u);
        EXPECT_EQ(poles[0].fontHeight, 0); // the pole stays automatic
        EXPECT_EQ(poles[0].lines, k.lines);
        for (const Item& item : poles[0].items)
            EXPECT_EQ(item.height, k.size);
    }
}

// With these glyph fonts only codes 2 and 3 pick a height. The terminal font gives 24 and 40 and
// the tube font 20 and 26; the other tested codes give 12 and 16.
TEST_F(CsvImportTest, GlyphFontsTakeOnlyTheirOwnHeights) {
    grid.Row(1, {"A"});
    const std::string terminal = Cp932("端子文字");
    const std::string tube = Cp932("チューブ文字");
    const struct {
        const std::string* font;
        int code, height;
    } cases[] = {
        {&terminal, 8, 12}, {&terminal, 1, 12}, {&terminal, 2, 24}, {&terminal, 3, 40}, {&terminal, 4, 12},
        {&tube, 8, 16},     {&tube, 2, 20},     {&tube, 3, 26},     {&tube, 1, 16},     {&tube, 7, 16},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.code) + " " + FromCp932(*k.font).toStdString());
        import::FreeImportedPoles(&record);
        CsvImportChoice c = Choice(1);
        c.Style.FontName = *k.font;
        c.Style.FontSizeCode = k.code;
        c.LineColumns = {1, 0, 0};
        const auto poles = Run(c);
        ASSERT_EQ(poles.size(), 1u);
        EXPECT_EQ(poles[0].fontHeight, k.height);
        EXPECT_EQ(poles[0].items.at(0).height, k.height);
    }
    // Any other code leaves the pole's own height.
    import::FreeImportedPoles(&record);
    CsvImportChoice c = Choice(1);
    c.Style.FontSizeCode = 9;
    c.LineColumns = {1, 0, 0};
    // Code 9 has no height at all, so the pole keeps KDat's default.
    EXPECT_EQ(Run(c).at(0).fontHeight, KDat().FontHeight);
}

TEST_F(CsvImportTest, OnlyTheThirdLineChosenGivesThreeLinesWithOneItem) {
    grid.Row(1, {"a", "b", "c"});
    grid.Row(2, {"d", "e", ""});
    CsvImportChoice c = Choice(3);
    c.LineColumns = {0, 0, 3};
    c.FirstRow = 1;
    c.LastRow = 2;
    const auto poles = Run(c);
    ASSERT_EQ(poles.size(), 2u);
    EXPECT_EQ(poles[0].lines, 3);
    EXPECT_EQ(poles[0].items, (std::vector<Item>{{'3', "c", 31}}));
    EXPECT_EQ(poles[1].lines, 3); // an empty cell does not lower it
    // The empty cell adds no item, but with SpaceDel off the pole is still kept.
    EXPECT_TRUE(poles[1].items.empty());
}

TEST_F(CsvImportTest, TheRangeRunsEitherWayAndEmptyRowsGoOnlyWithSpaceDel) {
    for (int row = 1; row <= 6; ++row)
        grid.Row(row, {row == 3 || row == 5 ? "" : "R" + std::to_string(row), "", row == 5 ? "x" : ""});
    CsvImportChoice c = Choice(2);
    c.LineColumns = {1, 2, 0}; // row 5 has text only in an unchosen column
    c.FirstRow = 6;
    c.LastRow = 2;
    std::vector<int> shown;
    FillCsvRecord(c, record);
    // The callback gets each row as it is read, in ascending order even though FirstRow is greater
    // than LastRow.
    RunCsvImport(c, grid.columns, grid.Reader(), record, [&](int row) { shown.push_back(row); });
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 6}));
    std::vector<std::string> texts;
    for (const Pole& p : Poles())
        texts.push_back(p.items.empty() ? "" : p.items[0].text);
    EXPECT_EQ(texts, (std::vector<std::string>{"R2", "", "R4", "", "R6"}));
    // Without SpaceDel, empty rows stay as empty poles and are counted.
    EXPECT_EQ(record.PoleCount, 5);

    import::FreeImportedPoles(&record);
    // With SpaceDel the empty rows are dropped, and PoleCount counts only the poles kept.
    c.SpaceDel = true;
    texts.clear();
    for (const Pole& p : Run(c))
        texts.push_back(p.items.at(0).text);
    EXPECT_EQ(texts, (std::vector<std::string>{"R2", "R4", "R6"}));
    EXPECT_EQ(record.PoleCount, 3);
}

TEST_F(CsvImportTest, DroppedRowsAnywhereLeaveAChainThatHoldsTogether) {
    // Empty rows first, between and last (the grid's trailing empty row):
    // each kept pole links to the last kept one, never to a dropped pole.
    grid.Row(3, {"a"});
    grid.Row(4, {"b"});
    grid.Row(7, {"c"});
    CsvImportChoice c = Choice(0);
    c.LineColumns = {1, 0, 0};
    c.SpaceDel = true;
    c.FirstRow = 1;
    c.LastRow = 8;
    const auto poles = Run(c); // Poles() checks every PrevPole
    ASSERT_EQ(poles.size(), 3u);
    EXPECT_EQ(poles[2].items.at(0).text, "c");
    EXPECT_EQ(record.PoleCount, 3);

    // All rows empty: no pole at all.
    import::FreeImportedPoles(&record);
    // A single empty row with SpaceDel gives no pole and a count of 0.
    c.FirstRow = c.LastRow = 8;
    EXPECT_TRUE(Run(c).empty());
    EXPECT_EQ(record.PoleCount, 0);
}

TEST_F(CsvImportTest, QuantitiesComeFromTheFixedValueOrTheColumn) {
    const char* const cells[] = {"12", "abc", "", "-3", "32767", "70000", " 5", "+8", "9999"};
    // A quantity from the column must be digits, with an optional leading space or '+', within 0
    // to 32767. Anything else gives 0, not the fixed value.
    const int expected[] = {12, 0, 0, 0, 32767, 0, 5, 8, 9999};
    int row = 1;
    for (const char* q : cells)
        grid.Row(row++, {"T", q});
    CsvImportChoice c = Choice(0);
    c.LineColumns = {1, 0, 0};
    c.FirstRow = 1;
    c.LastRow = row - 1;
    c.QuantityFromData = true;
    c.QuantityColumn = 2;
    c.FixedQuantity = 5;
    auto poles = Run(c);
    ASSERT_EQ(poles.size(), std::size(cells));
    for (std::size_t i = 0; i < poles.size(); ++i) {
        SCOPED_TRACE(cells[i]);
        EXPECT_EQ(poles[i].quantity, expected[i]);
    }
    // Without a column, or with the fixed choice, the fixed value counts.
    for (const auto& [fromData, column] : {std::pair{true, 0}, std::pair{false, 2}}) {
        import::FreeImportedPoles(&record);
        c.QuantityFromData = fromData;
        c.QuantityColumn = column;
        // The fixed value is truncated: 37.9 gives 37.
        c.FixedQuantity = 37.9;
        for (const Pole& p : Run(c))
            EXPECT_EQ(p.quantity, 37);
    }
}

TEST_F(CsvImportTest, ALongTextLengthensThePoleUpTo100MmButNeverANameplate) {
    const std::string wide(30, 'W');
    grid.Row(1, {wide});
    grid.Row(2, {std::string(400, 'x')});
    grid.Row(3, {"i"});
    CsvImportChoice c = Choice(0);
    c.LineColumns = {1, 0, 0};
    c.FirstRow = 1;
    c.LastRow = 3;
    auto poles = Run(c);
    ASSERT_EQ(poles.size(), 3u);
    TFont font;
    font.Name = c.Style.FontName;
    font.Height = 26;
    // Expected width is the text's width in the 26-dot tube font plus 8, plus 2 × 30 for the 30
    // characters. The pitch follows as width / 8 mm.
    const int w = TextWidth(font, wide) + 8 + 2 * 30;
    ASSERT_GT(w, 160);
    ASSERT_LT(w, 800);
    EXPECT_EQ(poles[0].width, w);
    EXPECT_DOUBLE_EQ(poles[0].pitch, w / 8.0);
    // 400 characters would pass 800 dots, so the width caps at 800 and the pitch at 100 mm.
    EXPECT_EQ(poles[1].width, 800);
    EXPECT_DOUBLE_EQ(poles[1].pitch, 100.0);
    EXPECT_EQ(poles[2].width, 160); // a short text keeps the pitch
    EXPECT_DOUBLE_EQ(poles[2].pitch, 20.0);

    import::FreeImportedPoles(&record);
    // Work type 1 keeps its 80-dot width and 10 mm pitch for text of any length.
    c = Choice(1);
    c.LineColumns = {1, 0, 0};
    c.FirstRow = 1;
    c.LastRow = 2;
    for (const Pole& p : Run(c)) {
        EXPECT_EQ(p.width, 80);
        EXPECT_DOUBLE_EQ(p.pitch, 10.0);
    }
}

TEST_F(CsvImportTest, AnOverlongCellIsCutOnACharacterBoundary) {
    // 254 single bytes and then double-byte characters: byte 255 would be
    // the first half of a character, so the line keeps 254 bytes.
    std::string text(254, 'a');
    for (int i = 0; i < 10; ++i)
        text += Cp932("字");
    // The second cell of 300 single bytes is cut at 255, the most a line holds.
    grid.Row(1, {text, std::string(300, 'b')});
    CsvImportChoice c = Choice(1);
    c.LineColumns = {1, 2, 0};
    const auto poles = Run(c);
    ASSERT_EQ(poles.at(0).items.size(), 2u);
    EXPECT_EQ(poles[0].items[0].text, std::string(254, 'a'));
    EXPECT_EQ(poles[0].items[1].text, std::string(255, 'b'));
}

TEST_F(CsvImportTest, AColumnOutsideTheGridReadsNothing) {
    int asked = 0;
    const CsvCellReader reader = [&](int, int) {
        ++asked;
        return std::string("X");
    };
    CsvImportChoice c = Choice(1);
    c.LineColumns = {-1, 4, 0}; // the grid has columns 0..3
    c.QuantityFromData = true;
    c.QuantityColumn = 9;
    FillCsvRecord(c, record);
    // Four columns are passed explicitly. Quantity column 9 is outside as well, so the reader is
    // never called and the quantity is 0, yet the row still makes one pole.
    RunCsvImport(c, 4, reader, record);
    EXPECT_EQ(asked, 0);
    ASSERT_NE(record.FirstPole, nullptr);
    EXPECT_EQ(record.FirstPole->FindItemByTag(tagLine1), nullptr);
    EXPECT_EQ(record.FirstPole->Quantity, 0);
}

TEST(CsvImportRulesTest, SizeCodesAndAutomaticSizes) {
    // Codes 0 to 7 map to the eight heights, 8 gives 0 for automatic, and 9 or a negative code
    // gives -1.
    const int heights[] = {16, 20, 26, 31, 42, 52, 68, 83, 0, -1, -1};
    for (int code = 0; code <= 9; ++code)
        EXPECT_EQ(CsvSizeCodeHeight(code), heights[code]) << code;
    EXPECT_EQ(CsvSizeCodeHeight(-1), -1);
    // (48 − 4) / 1 − 2 = 42 is a size-code height itself. With a pole of 0 the value falls below
    // every height and gives 16; 400 gives far more than 83 and caps there.
    EXPECT_EQ(AutoLineSize(48, 1), 42);
    EXPECT_EQ(AutoLineSize(48, 2), 20);
    EXPECT_EQ(AutoLineSize(96, 3), 26);
    EXPECT_EQ(AutoLineSize(0, 1), 16);
    EXPECT_EQ(AutoLineSize(400, 1), 83);
}

} // namespace
} // namespace rk
