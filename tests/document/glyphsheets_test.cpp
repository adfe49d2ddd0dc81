// The program's own glyph sheets as the document library carries them.
#include "document/glyphsheets.h"
#include "glyphset/sheet_checks.h"

#include <gtest/gtest.h>

#include <QImage>

#include <set>

namespace rk {
namespace {

using test::kSheetSpecs;
using test::SheetCells;

class OwnSheet : public ::testing::TestWithParam<int> {};

TEST_P(OwnSheet, IsStoredAsOneBitWithInkAtIndexZero) {
    const QImage raw(OwnGlyphSheetPath(GetParam()));
    ASSERT_FALSE(raw.isNull());
    EXPECT_EQ(raw.depth(), 1);
    ASSERT_EQ(raw.colorCount(), 2);
    EXPECT_EQ(qGray(raw.color(0)), 0);
    EXPECT_EQ(qGray(raw.color(1)), 255);
}

TEST_P(OwnSheet, LoadsWithTheSheetGeometry) {
    const auto& geometry = kSheetSpecs[GetParam()];
    Glyphset record;
    ASSERT_EQ(LoadOwnGlyphSheet(record, GetParam()), 0);
    EXPECT_EQ(record.Sheet->width(), geometry.width);
    EXPECT_EQ(record.Sheet->height(), geometry.height);
    EXPECT_EQ(record.CellWidth, geometry.cellWidth);
    EXPECT_EQ(record.CellHeight, geometry.cellHeight);
    EXPECT_EQ(record.Sheet->format(), QImage::Format_Mono);
    EXPECT_EQ(record.Sheet->color(0), qRgb(0, 0, 0));
    EXPECT_EQ(record.Sheet->color(1), qRgb(255, 255, 255));
}

TEST_P(OwnSheet, HasAGlyphInEveryCharacterCellAndNothingElsewhere) {
    Glyphset record;
    ASSERT_EQ(LoadOwnGlyphSheet(record, GetParam()), 0);
    test::ExpectInkExactlyIn(SheetCells(*record.Sheet, record.CellWidth, record.CellHeight),
                             test::InkedCodes());
}

TEST_P(OwnSheet, KeepsGlyphsOffTheCellEdgesExceptBoxLines) {
    Glyphset record;
    ASSERT_EQ(LoadOwnGlyphSheet(record, GetParam()), 0);
    test::ExpectEdgesKept(SheetCells(*record.Sheet, record.CellWidth, record.CellHeight));
}

TEST_P(OwnSheet, BoxLinesJoinAcrossCells) {
    Glyphset record;
    ASSERT_EQ(LoadOwnGlyphSheet(record, GetParam()), 0);
    test::ExpectBoxCellsJoin(SheetCells(*record.Sheet, record.CellWidth, record.CellHeight));
}

// Two codes that print alike would make a marking ambiguous.
TEST_P(OwnSheet, NoTwoCharactersLookAlike) {
    Glyphset record;
    ASSERT_EQ(LoadOwnGlyphSheet(record, GetParam()), 0);
    const SheetCells cells(*record.Sheet, record.CellWidth, record.CellHeight);
    const auto codes = test::InkedCodes();
    for (auto a = codes.begin(); a != codes.end(); ++a)
        for (auto b = std::next(a); b != codes.end(); ++b) {
            bool same = true;
            for (int y = 0; y < cells.CellHeight() && same; ++y)
                for (int x = 0; x < cells.CellWidth() && same; ++x)
                    same = cells.Ink(*a, x, y) == cells.Ink(*b, x, y);
            EXPECT_FALSE(same) << std::hex << "0x" << *a << " and 0x" << *b;
        }
}

INSTANTIATE_TEST_SUITE_P(Sheets, OwnSheet, ::testing::Range(0, 6),
                         [](const auto& info) { return std::string(kSheetSpecs[info.param].name); });

TEST(OwnSheets, BadIndexIsRefusedAndLeavesTheRecordAlone) {
    for (int index : {-1, 6, 100, -2147483647 - 1}) {
        Glyphset record;
        record.CellWidth = 7;
        record.CellHeight = 9;
        QImage* sheet = record.Sheet.get();
        EXPECT_NE(LoadOwnGlyphSheet(record, index), 0) << index;
        EXPECT_EQ(record.CellWidth, 7);
        EXPECT_EQ(record.CellHeight, 9);
        EXPECT_EQ(record.Sheet.get(), sheet);
        EXPECT_TRUE(record.Sheet->isNull());
        EXPECT_TRUE(OwnGlyphSheetPath(index).isEmpty());
    }
}

TEST(OwnSheets, RecordWithoutItsBitmapIsRefused) {
    Glyphset record;
    record.Sheet.reset();
    EXPECT_NE(LoadOwnGlyphSheet(record, 0), 0);
    EXPECT_EQ(record.CellWidth, 0);
}

} // namespace
} // namespace rk
