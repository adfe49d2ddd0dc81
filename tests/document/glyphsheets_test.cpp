// The program's own glyph sheets as the document library carries them.
#include "document/glyphsheetformat.h"
#include "document/glyphsheets.h"
#include "glyphset/sheet_checks.h"

#include <gtest/gtest.h>

#include <QImage>

#include <set>
#include <string>
#include <vector>

namespace rk {
namespace {

using test::kSheetSpecs;
using test::SheetCells;

// The parameter is a sheet index, 0 to 5, as the instantiation below gives it.
class OwnSheet : public ::testing::TestWithParam<int> {};

TEST_P(OwnSheet, IsStoredAsOneBitWithInkAtIndexZero) {
    // The file is read as stored, before any loading, to check the on-disk form itself.
    const QImage raw(OwnGlyphSheetPath(GetParam()));
    ASSERT_FALSE(raw.isNull());
    EXPECT_EQ(raw.depth(), 1);
    ASSERT_EQ(raw.colorCount(), 2);
    EXPECT_EQ(qGray(raw.color(0)), 0);
    EXPECT_EQ(qGray(raw.color(1)), 255);
}

// Sizes come from kSheetSpecs. The loaded sheet is one-bit with black at index 0 and white at 1.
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
    // Ink must appear in every cell of InkedCodes and in no other cell.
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
    // Each unordered pair is compared once, cell by cell. The inner loops stop at the first pixel
    // that differs, so only identical cells reach the failure.
    for (auto a = codes.begin(); a != codes.end(); ++a)
        for (auto b = std::next(a); b != codes.end(); ++b) {
            bool same = true;
            for (int y = 0; y < cells.CellHeight() && same; ++y)
                for (int x = 0; x < cells.CellWidth() && same; ++x)
                    same = cells.Ink(*a, x, y) == cells.Ink(*b, x, y);
            EXPECT_FALSE(same) << std::hex << "0x" << *a << " and 0x" << *b;
        }
}

// The sheet conversion, a row at a time, against what reading every pixel of
// the image as ARGB gives: the form the sheets were always converted by.
int ReferenceIndex(const QImage& argb, int x, int y) {
    // The scanline is read directly as 32-bit ARGB. A pixel is ink (index 0) only when it is at
    // least half opaque and darker than grey 128, so a dark but mostly transparent pixel counts as
    // paper.
    const QRgb pixel = reinterpret_cast<const QRgb*>(argb.constScanLine(y))[x];
    return (qAlpha(pixel) >= 128 && qGray(pixel) < 128) ? 0 : 1;
}

// Checks that the converted sheet has the image's size and is one-bit black and white, then
// compares every pixel with the reference. Only the first three mismatches are reported one by
// one; the total is checked at the end.
void ExpectSameAsPixelByPixel(const QImage& image, const std::string& what) {
    const QImage sheet = ToGlyphSheet(image);
    ASSERT_EQ(sheet.size(), image.size()) << what;
    ASSERT_EQ(sheet.format(), QImage::Format_Mono) << what;
    ASSERT_EQ(sheet.colorCount(), 2) << what;
    EXPECT_EQ(sheet.color(0), qRgb(0, 0, 0)) << what;
    EXPECT_EQ(sheet.color(1), qRgb(255, 255, 255)) << what;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (sheet.pixelIndex(x, y) != ReferenceIndex(argb, x, y) && ++wrong <= 3)
                ADD_FAILURE() << what << ": pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0) << what;
}

// Every sheet the program and the glyph library carry, as stored.
TEST(SheetConversion, EveryStoredSheetGivesTheSamePixels) {
    // Both stored sheet folders, for every spec.
    for (const char* folder : {"glyphs", "glyphset"})
        for (const auto& stored : kSheetSpecs) {
            const std::string path =
                std::string(RK_SOURCE_DIR) + "/resources/" + folder + "/" + stored.name + ".png";
            const QImage image(QString::fromStdString(path));
            ASSERT_FALSE(image.isNull()) << path;
            ExpectSameAsPixelByPixel(image, path);
            // What the glyph library hands over is a sheet already.
            ExpectSameAsPixelByPixel(ToGlyphSheet(image), path + " converted again");
        }
}

// Images a replaced sheet may come as: other formats, colours and
// transparency, widths that do not fill their last byte.
TEST(SheetConversion, OtherImagesGiveTheSamePixels) {
    std::vector<std::pair<std::string, QImage>> images;
    // Widths of 1, 7, 13 and 67 leave the last byte of a one-bit row partly unused. The 8 and 64
    // fill it exactly.
    for (const int width : {1, 7, 8, 13, 64, 67}) {
        QImage argb(width, 9, QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < width; ++x) {
                // A fixed pattern from x and y. For example, x = 1, y = 0 gives v = 37 and the
                // colour (37, 3, 218) with alpha 53.
                const int v = (x * 37 + y * 91) % 256;
                argb.setPixel(x, y, qRgba(v, (v * 7) % 256, 255 - v, (x * 53 + y * 29) % 256));
            }
        const std::string w = std::to_string(width);
        images.emplace_back("ARGB32 " + w, argb);
        images.emplace_back("premultiplied " + w, argb.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        images.emplace_back("RGB32 " + w, argb.convertToFormat(QImage::Format_RGB32));
        images.emplace_back("grey " + w, argb.convertToFormat(QImage::Format_Grayscale8));
        images.emplace_back("indexed " + w, argb.convertToFormat(QImage::Format_Indexed8));
        // The threshold dither makes each bit come from its own pixel alone.
        const QImage mono = argb.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        images.emplace_back("one bit " + w, mono);
        images.emplace_back("one bit, low bit first " + w, mono.convertToFormat(QImage::Format_MonoLSB));
        // The same bits under other colours: ink white, both inked, neither,
        // ink transparent.
        for (const auto& [name, colours] : std::vector<std::pair<std::string, QList<QRgb>>>{
                 {"inverted", {qRgb(255, 255, 255), qRgb(0, 0, 0)}},
                 {"both dark", {qRgb(10, 20, 30), qRgb(100, 90, 80)}},
                 {"both light", {qRgb(200, 200, 200), qRgb(255, 255, 255)}},
                 {"transparent ink", {qRgba(0, 0, 0, 127), qRgb(255, 255, 255)}}}) {
            // The copy keeps mono unchanged for the next colour table. The transparent ink has
            // alpha 127, just under 128, so the reference counts those pixels as paper.
            QImage recoloured = mono.copy();
            recoloured.setColorTable(colours);
            images.emplace_back("one bit " + name + " " + w, recoloured);
        }
    }
    for (const auto& [what, image] : images) {
        ASSERT_FALSE(image.isNull()) << what;
        ExpectSameAsPixelByPixel(image, what);
    }
}

INSTANTIATE_TEST_SUITE_P(Sheets, OwnSheet, ::testing::Range(0, 6),
                         [](const auto& info) { return std::string(kSheetSpecs[info.param].name); });

TEST(OwnSheets, BadIndexIsRefusedAndLeavesTheRecordAlone) {
    // Out-of-range indices on both sides, down to the smallest int.
    for (int index : {-1, 6, 100, -2147483647 - 1}) {
        Glyphset record;
        record.CellWidth = 7;
        record.CellHeight = 9;
        // The record must keep the very same, still empty, image object, not only equal values.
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
    // A record whose sheet pointer is empty is refused, and its cell sizes stay at their
    // constructed 0.
    record.Sheet.reset();
    EXPECT_NE(LoadOwnGlyphSheet(record, 0), 0);
    EXPECT_EQ(record.CellWidth, 0);
}

} // namespace
} // namespace rk
