// The glyph library "Glyphset.so" through its one export, as the program
// sees it after loading it by path.
#include "document/glyphsetlist.h"
#include "document/glyphsheets.h"
#include "glyphset/sheet_checks.h"
#include "platform/library.h"

#include <gtest/gtest.h>

#include <QImage>

#include <dlfcn.h>

#include <climits>
#include <set>

namespace rk {
namespace {

using test::kSheetSpecs;
using test::SheetCells;

// Where the library's sheets differ from the program's own.
const std::set<int> kAlternativeCells[6] = {
    {0x3F, 0x6C, 0x73, 0x74, 0x7C},
    {0x25, 0x3F, 0x40, 0x41, 0x4F, 0x51, 0x5B, 0x5C, 0x5D, 0x5F, 0x60, 0x67, 0x6C,
     0x70, 0x71, 0x73, 0x79, 0x7A, 0x7B, 0x7D, 0x83, 0x8C, 0x8D, 0x90, 0x91},
    {0x30, 0x31, 0x5F, 0x62, 0x64, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x70, 0x71, 0x73, 0x74, 0x79,
     0x7A, 0x7C},
    {},
    {},
    {},
};

// Loads the glyph library by path and checks what its SetGlyphset export writes into a Glyphset
// record for each of six sheet indices. GlyphLibrary opens the library and resolves the export in
// SetUp, failing early with the loader's error text. The parameterised GlyphLibrarySheet also
// fills the program's own sheet through LoadOwnGlyphSheet, so the two can be compared cell by cell
// through SheetCells. The last test fills records, lets the library unload, and checks the bitmaps
// against the PNG sheets in the source tree.
class GlyphLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library_.Open(RK_GLYPHSET_LIBRARY)) << library_.Error();
        setGlyphset_ = library_.Export<SetGlyphsetFunction>("SetGlyphset");
        ASSERT_NE(setGlyphset_, nullptr) << library_.Error();
    }

    SharedLibrary library_;
    SetGlyphsetFunction setGlyphset_ = nullptr;
};

TEST_F(GlyphLibrary, EveryIndexGivesItsSheet) {
    for (int k = 0; k < 6; ++k) {
        const auto& geometry = kSheetSpecs[k];
        Glyphset record;
        ASSERT_EQ(setGlyphset_(&record, k), 0) << geometry.name;
        EXPECT_EQ(record.CellWidth, geometry.cellWidth) << geometry.name;
        EXPECT_EQ(record.CellHeight, geometry.cellHeight) << geometry.name;
        EXPECT_EQ(record.Sheet->width(), geometry.width) << geometry.name;
        EXPECT_EQ(record.Sheet->height(), geometry.height) << geometry.name;
        // Each sheet is a one-bit image in which index 0 is black and index 1 is white.
        EXPECT_EQ(record.Sheet->format(), QImage::Format_Mono) << geometry.name;
        EXPECT_EQ(record.Sheet->color(0), qRgb(0, 0, 0)) << geometry.name;
        EXPECT_EQ(record.Sheet->color(1), qRgb(255, 255, 255)) << geometry.name;
    }
}

// The function draws into the record's own bitmap, keeping the pointer, and leaves Name and Next
// as they were.
TEST_F(GlyphLibrary, WritesOnlyTheCellSizesAndTheCallersBitmap) {
    Glyphset record, next;
    record.Name = "name";
    record.Next = &next;
    QImage* bitmap = record.Sheet.get();
    ASSERT_EQ(setGlyphset_(&record, 3), 0);
    EXPECT_EQ(record.Sheet.get(), bitmap);
    EXPECT_EQ(record.Name, "name");
    EXPECT_EQ(record.Next, &next);
    EXPECT_FALSE(bitmap->isNull());
}

TEST_F(GlyphLibrary, BadCallsFailWithoutTouchingTheRecord) {
    // Out-of-range indices, including the int extremes, must fail without writing the sizes or the
    // bitmap.
    for (int index : {-1, 6, 7, INT_MIN, INT_MAX}) {
        Glyphset record;
        record.CellWidth = 5;
        record.CellHeight = 6;
        EXPECT_NE(setGlyphset_(&record, index), 0) << index;
        EXPECT_EQ(record.CellWidth, 5);
        EXPECT_EQ(record.CellHeight, 6);
        EXPECT_TRUE(record.Sheet->isNull());
    }
    EXPECT_NE(setGlyphset_(nullptr, 0), 0);
    Glyphset withoutBitmap;
    // A record with no bitmap is also refused.
    withoutBitmap.Sheet.reset();
    EXPECT_NE(setGlyphset_(&withoutBitmap, 0), 0);
    EXPECT_EQ(withoutBitmap.CellWidth, 0);
}

class GlyphLibrarySheet : public GlyphLibrary, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GlyphLibrary::SetUp();
        ASSERT_EQ(setGlyphset_(&library_sheet_, GetParam()), 0);
        ASSERT_EQ(LoadOwnGlyphSheet(own_sheet_, GetParam()), 0);
    }
    SheetCells Library() const {
        return SheetCells(*library_sheet_.Sheet, library_sheet_.CellWidth, library_sheet_.CellHeight);
    }
    SheetCells Own() const {
        return SheetCells(*own_sheet_.Sheet, own_sheet_.CellWidth, own_sheet_.CellHeight);
    }

    Glyphset library_sheet_, own_sheet_;
};

TEST_P(GlyphLibrarySheet, DiffersFromTheProgramsSheetInExactlyTheListedCells) {
    ASSERT_EQ(library_sheet_.Sheet->size(), own_sheet_.Sheet->size());
    std::set<int> differing;
    // Every code from 0x20 to 0xDF is compared cell by cell.
    for (int code = 0x20; code <= 0xDF; ++code)
        if (!Library().SameCell(Own(), code)) differing.insert(code);
    EXPECT_EQ(differing, kAlternativeCells[GetParam()]);
    if (kAlternativeCells[GetParam()].empty()) {
        EXPECT_EQ(*library_sheet_.Sheet, *own_sheet_.Sheet); // identical, not just alike
    }
}

TEST_P(GlyphLibrarySheet, HoldsTheSameCharactersAsTheProgramsSheet) {
    // Its own additions are drawn in cells the program leaves blank.
    std::set<int> inked = test::InkedCodes();
    // The expected ink is the program's inked codes plus this sheet's listed alternative cells.
    for (int code : kAlternativeCells[GetParam()])
        inked.insert(code);
    test::ExpectInkExactlyIn(Library(), inked);
}

TEST_P(GlyphLibrarySheet, KeepsGlyphsOffTheCellEdgesAndBoxLinesJoin) {
    test::ExpectEdgesKept(Library());
    test::ExpectBoxCellsJoin(Library());
}

INSTANTIATE_TEST_SUITE_P(Sheets, GlyphLibrarySheet, ::testing::Range(0, 6),
                         [](const auto& info) { return std::string(kSheetSpecs[info.param].name); });

TEST(GlyphLibraryUnload, SheetsItFilledOutliveIt) {
    Glyphset records[6];
    {
        SharedLibrary library(RK_GLYPHSET_LIBRARY);
        ASSERT_TRUE(library.IsOpen()) << library.Error();
        const auto setGlyphset = library.Export<SetGlyphsetFunction>("SetGlyphset");
        ASSERT_NE(setGlyphset, nullptr);
        for (int k = 0; k < 6; ++k)
            ASSERT_EQ(setGlyphset(&records[k], k), 0);
    }
    // RTLD_NOLOAD returns a handle only if the library is still loaded, and never loads it itself.
    void* still = dlopen(RK_GLYPHSET_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_EQ(still, nullptr) << "the library stayed loaded; this test proves nothing then";
    // Releases the reference that the probe itself took.
    if (still) dlclose(still);
    for (int k = 0; k < 6; ++k) {
        const QImage file(QString::fromUtf8(RK_SOURCE_DIR "/resources/glyphset/") +
                          QLatin1String(kSheetSpecs[k].name) + QLatin1String(".png"));
        ASSERT_EQ(records[k].Sheet->size(), file.size());
        // Pixel index 0, which is black, must match exactly the PNG pixels whose gray level is
        // below 128.
        for (int y = 0; y < file.height(); ++y)
            for (int x = 0; x < file.width(); ++x)
                ASSERT_EQ(records[k].Sheet->pixelIndex(x, y) == 0, qGray(file.pixel(x, y)) < 128)
                    << kSheetSpecs[k].name << " at " << x << "," << y;
    }
}

} // namespace
} // namespace rk
