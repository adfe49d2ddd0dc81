// Fitting typed lines into poles: glyph-family widths make every measure
// exact (cells 8x12, 12x24, 20x40 and 16x16, 20x20, 22x26; CharGap 2).
#include "document/textfit.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"
#include "support/polefixture.h"

#include <gtest/gtest.h>

#include <string>

namespace rk::test {
namespace {

// Each test builds a fresh one-pole document in `doc` from `settings` and `glyphs`, then adds
// tagged lines to its current pole; fitting functions receive `*doc` and an item taken from that
// pole.
class TextFitTest : public ::testing::Test {
protected:
    // A document of one pole in `family` at cell height `height`, without
    // elastic pitch.
    KDat* MakePole(std::uint8_t type, double width, double pitch, const std::string& family, int height) {
        // The returned pole is the one that `Line` and the fitting functions reach through
        // `doc->CurrentPole`, so a test may keep the pointer and read its width and pitch
        // afterwards.
        return MakeOnePoleDocument(doc, settings, glyphs.Head(), type, width, pitch, family, height);
    }

    // The tag is a character code such as '1' or 'a', stored as the item's LineTag; the measuring
    // and fitting calls find lines by this tag.
    talk* Line(int tag, const std::string& text = "") {
        talk* item = doc->CurrentPole->AddPoleText(text.c_str());
        item->LineTag = tag;
        return item;
    }

    Settings settings;
    GlyphList glyphs;
    std::unique_ptr<EditDocument> doc;
};

// Box numbers 1 to 3 name the first paragraph's lines '1' to '3', and 11 to 13 name the second
// paragraph's lines 'a' to 'c'; a number outside both ranges, such as 4, gives 0.
TEST_F(TextFitTest, BoxesNameTheirItems) {
    EXPECT_EQ(ItemTagOfBox(1), '1');
    EXPECT_EQ(ItemTagOfBox(3), '3');
    EXPECT_EQ(ItemTagOfBox(11), 'a');
    EXPECT_EQ(ItemTagOfBox(13), 'c');
    EXPECT_EQ(ItemTagOfBox(4), 0);
}

// The tube family at cell height 26 has cells 22 wide and a gap of 2, so "AB" measures 22 + 2 + 22
// = 46.
TEST_F(TextFitTest, MeasureUsesGlyphCellsAndCountsDoubleByteCharacters) {
    MakePole(wtTube, 4.0, 20, TubeFamily(), 26);
    EXPECT_EQ(MeasureLine(*doc, '1'), 0); // no such line
    Line('1', "AB");
    EXPECT_EQ(MeasureLine(*doc, '1'), 22 * 2 + 2);
    // Each CP932 double-byte character counts as one cell, not two, so the three full-width
    // letters give 3 cells and 2 gaps: 70.
    const std::string wide = Cp932("ＡＢＣ");
    // Passing a text pointer measures that text in place of the stored one; the next line checks
    // that the stored text is untouched.
    EXPECT_EQ(MeasureLine(*doc, '1', &wide), 22 * 3 + 2 * 2);
    EXPECT_EQ(doc->CurrentPole->FindItemByTag('1')->Text, "AB"); // measuring leaves the text
}

// Each FitCase names a work type, pole size, glyph family and height, a character count, and
// whether that many characters fit.
class LineFitTable : public TextFitTest, public ::testing::WithParamInterface<FitCase> {};

// Needed length: n cells + (n-1) gaps, +16 for tubes and grid labels, +4 otherwise;
// refused only when it exceeds the pole.
TEST_P(LineFitTable, StoresWhatFitsAndRefusesTheRest) {
    const FitCase& c = GetParam();
    MakePole(c.type, c.width, c.pitch, c.Family(), c.height);
    talk* item = Line('1', "old");
    // Box 1 targets line '1'. Elastic pitch is off in this fixture, so a fit never resizes the
    // pole.
    const FitResult r = FitLineText(*doc, item, 1, std::string(std::size_t(c.chars), 'A'));
    EXPECT_EQ(r.Stored, c.fits);
    EXPECT_EQ(r.Beep, !c.fits);
    EXPECT_FALSE(r.Resized);
    // A refused text leaves the previous text "old" in the item.
    EXPECT_EQ(item->Text, c.fits ? std::string(std::size_t(c.chars), 'A') : "old");
}

INSTANTIATE_TEST_SUITE_P(WorkTypes, LineFitTable, ::testing::ValuesIn(FitCasesPerWorkType()),
                         [](const auto& info) { return std::string(info.param.name); });

// Seven cells: 7 x 22 + 6 x 2 + 16 = 182, more than the 160-wide pole that the same width and
// pitch give in the elastic tests, yet OverCheck stores it silently.
TEST_F(TextFitTest, OverCheckStoresAnOverlongLineWithoutBeep) {
    settings.OverCheck = true;
    MakePole(wtTube, 4.0, 20, TubeFamily(), 26);
    talk* item = Line('1');
    const FitResult r = FitLineText(*doc, item, 1, std::string(7, 'A'));
    EXPECT_TRUE(r.Stored);
    EXPECT_FALSE(r.Beep);
    EXPECT_EQ(item->Text, std::string(7, 'A'));
}

// Fitting a line of one paragraph adds the other paragraph's length, and the 8-unit gap is counted
// only when that other paragraph is the second one.
TEST_F(TextFitTest, TheOtherParagraphAndItsGapCount) {
    MakePole(wtTube, 4.0, 20, TubeFamily(), 26);
    Line('a', "BB"); // 46, +8 gap = 54
    talk* first = Line('1');
    EXPECT_TRUE(FitLineText(*doc, first, 1, "AAA").Stored);   // 70 + 54 + 16 = 140
    // The refusal leaves "AAA" in line '1', so the next fit counts 70 for the first paragraph.
    EXPECT_FALSE(FitLineText(*doc, first, 1, "AAAA").Stored); // 94 + 54 + 16 = 164
    // Typing the second paragraph adds the first without the gap: 46 + 70 + 16 = 132.
    EXPECT_TRUE(FitLineText(*doc, doc->CurrentPole->FindItemByTag('a'), 11, "BB").Stored);
}

// ElasticPitch is switched on after the pole is built, so the pole's initial width and pitch come
// from MakePole.
class ElasticTest : public TextFitTest {
protected:
    KDat* MakeElastic(std::uint8_t type, const std::string& family, int height) {
        KDat* pole = MakePole(type, 4.0, 20, family, height);
        doc->ElasticPitch = 1;
        return pole;
    }
};

TEST_F(ElasticTest, TubeWidensToItsLineAndBackToThePitch) {
    KDat* pole = MakeElastic(wtTube, TubeFamily(), 20);
    talk* item = Line('1');
    // 7 x 20 + 6 x 2 + 16 = 168 >= 160: width 168 + 24.
    FitResult r = FitLineText(*doc, item, 1, std::string(7, 'A'));
    EXPECT_TRUE(r.Stored);
    EXPECT_TRUE(r.Resized);
    // Pitch follows width at one eighth: 192 / 8 = 24, and likewise 160 / 8 = 20 below.
    EXPECT_EQ(pole->Width, 192);
    EXPECT_DOUBLE_EQ(pole->Pitch, 24.0);
    EXPECT_DOUBLE_EQ(r.NewPitch, 24.0);
    // 5 x 20 + 8 + 16 = 124 < 160: back to the document's pitch; the line's
    // old, longer text does not hold the pole wide.
    r = FitLineText(*doc, item, 1, std::string(5, 'A'));
    EXPECT_TRUE(r.Stored);
    EXPECT_EQ(pole->Width, 160);
    EXPECT_DOUBLE_EQ(pole->Pitch, 20.0);
}

// Two lines per paragraph: the widest line of the paragraph decides the pole width, not only the
// line being typed.
TEST_F(ElasticTest, OtherLinesOfTheParagraphKeepThePoleWide) {
    KDat* pole = MakeElastic(wtTube, TubeFamily(), 20);
    pole->Lines = 2;
    talk* first = Line('1');
    // 7 x 20 + 6 x 2 = 152, plus 16 gives 168, the same 192-wide pole as in the test above, even
    // though line '1' gets only "AA".
    Line('2', std::string(7, 'A')); // 152
    EXPECT_TRUE(FitLineText(*doc, first, 1, "AA").Stored);
    EXPECT_EQ(pole->Width, 192);
}

TEST_F(ElasticTest, TubeCapsAt800AndRefusesBeyond) {
    KDat* pole = MakeElastic(wtTube, TubeFamily(), 20);
    talk* item = Line('1', "A");
    // 35 cells: 35 x 22 - 2 + 16 = 784 -> width 800, rounded 792 fits.
    FitResult r = FitLineText(*doc, item, 1, std::string(35, 'A'));
    EXPECT_TRUE(r.Stored);
    EXPECT_EQ(pole->Width, 800);
    // 800 / 8 = 100, the same width-to-pitch ratio as 192 to 24.
    EXPECT_DOUBLE_EQ(pole->Pitch, 100.0);
    // 36 cells: 806, rounded 808 > 800: refused, and the pole stays as it was.
    r = FitLineText(*doc, item, 1, std::string(36, 'A'));
    EXPECT_FALSE(r.Stored);
    EXPECT_TRUE(r.Beep);
    // A refusal does not count as a resize, and the item keeps the 35 characters stored before.
    EXPECT_FALSE(r.Resized);
    EXPECT_EQ(item->Text, std::string(35, 'A'));
    EXPECT_EQ(pole->Width, 800);
}

// At cell height 26 a cell plus its gap is 24, so 40 characters run far past the 800 cap and are
// refused with a beep while the width stays 160.
TEST_F(ElasticTest, RefusedLineDoesNotWidenThePole) {
    KDat* pole = MakeElastic(wtTube, TubeFamily(), 26);
    talk* item = Line('1', "A");
    EXPECT_TRUE(FitLineText(*doc, item, 1, std::string(40, 'A')).Beep); // 24 x 40 - 2 + 16 = 974
    EXPECT_EQ(pole->Width, 160);
    // With OverCheck the same text is stored, and the pole widens only as far as the 800 cap.
    settings.OverCheck = true;
    const FitResult r = FitLineText(*doc, item, 1, std::string(40, 'A'));
    EXPECT_TRUE(r.Stored);
    EXPECT_EQ(pole->Width, 800);
}

TEST_F(ElasticTest, LongLabelTakesTheExactWidthAndAFractionalPitch) {
    KDat* pole = MakeElastic(wtLongLabelEdge, NameplateFamily(), 12);
    talk* item = Line('1');
    // 20 x 8 + 19 x 2 + 4 = 202, no extra and no rounding for long labels.
    const FitResult r = FitLineText(*doc, item, 1, std::string(20, 'A'));
    EXPECT_TRUE(r.Stored);
    EXPECT_EQ(pole->Width, 202);
    // 202 / 8 = 25.25: long labels keep the exact width, so the pitch may be fractional.
    EXPECT_DOUBLE_EQ(pole->Pitch, 25.25);
}

// Elastic pitch does not widen a nameplate pole: the 202 needed exceeds the 160 pole, so the text
// is refused and the width is unchanged.
TEST_F(ElasticTest, NameplateIsNotResized) {
    KDat* pole = MakeElastic(wtPlate, NameplateFamily(), 12);
    talk* item = Line('1');
    const FitResult r = FitLineText(*doc, item, 1, std::string(20, 'A')); // 202 > 160
    EXPECT_FALSE(r.Stored);
    EXPECT_FALSE(r.Resized);
    EXPECT_EQ(pole->Width, 160);
}

// RelayoutPole derives the width from the lines already stored, giving the same 192 / 24 as
// fitting seven characters, and it leaves the text as it is.
TEST_F(ElasticTest, RelayoutSizesThePoleToItsLines) {
    KDat* pole = MakeElastic(wtTube, TubeFamily(), 20);
    Line('1', std::string(7, 'A'));
    doc->RelayoutPole(pole);
    EXPECT_EQ(pole->Width, 192);
    EXPECT_DOUBLE_EQ(pole->Pitch, 24.0);
    EXPECT_EQ(pole->FindItemByTag('1')->Text, std::string(7, 'A'));
}

// Custom layout places table text into fixed areas rather than along the pole. Only areas 0 and 3
// are set up: area 0 is 100 wide from x 10, and area 3 is 40 wide from x 20. Both use the
// nameplate family at height 24, whose cells are 12 wide.
class CustomAreaTest : public TextFitTest {
protected:
    KDat* MakeCustom(std::uint8_t position) {
        KDat* pole = MakePole(wtPlate, 12, 20, NameplateFamily(), 24);
        doc->CustomLayout = 1;
        doc->CustomAreaRects[0] = {10, 5, 110, 30};
        doc->CustomAreaRects[3] = {20, 40, 60, 60};
        for (std::size_t k : {0u, 3u}) {
            doc->CustomAreaFontHeights[k] = 24;
            doc->CustomAreaFontNames[k] = NameplateFamily();
        }
        // Position chooses how the text sits horizontally inside its area.
        pole->Position = position;
        return pole;
    }
};

TEST_F(CustomAreaTest, TextIsPlacedInItsAreaByPosition) {
    // 5 cells of 12 + 4 gaps = 68 in an area 100 wide starting at 10.
    const struct {
        std::uint8_t position;
        // Position 0 starts at the area's left edge, 10. Position 1 centres: 10 + (100 - 68) / 2 =
        // 26. Position 2 ends at the right edge: 110 - 68 = 42.
        int left;
    } cases[] = {{0, 10}, {1, 26}, {2, 42}};
    for (const auto& c : cases) {
        MakeCustom(c.position);
        talk* item = Line('1');
        // The item's font is set to 12 first, so the checks below show FitTableText replacing it
        // with the area's own height and family.
        item->Font.SetHeight(12);
        const FitResult r = FitTableText(*doc, item, 1, "ABCDE");
        EXPECT_TRUE(r.Stored);
        EXPECT_FALSE(r.Beep);
        // The text's rectangle takes its top and bottom, 5 and 30, from the area.
        EXPECT_EQ(item->Rect, (TRect{c.left, 5, c.left + 68, 30})) << int(c.position);
        EXPECT_EQ(item->Font->Height, 24);
        EXPECT_EQ(item->Font->Name, NameplateFamily());
    }
}

// Unlike line fitting, table fitting ignores OverCheck: text wider than its area is refused, and
// it is refused without a beep.
TEST_F(CustomAreaTest, OverlongTextIsRefusedWithoutBeepEvenWithOverCheck) {
    settings.OverCheck = true;
    MakeCustom(1);
    talk* item = Line('1', "old");
    EXPECT_TRUE(FitTableText(*doc, item, 1, std::string(7, 'A')).Stored); // 96 <= 100
    const FitResult r = FitTableText(*doc, item, 1, std::string(8, 'A')); // 110 > 100
    EXPECT_FALSE(r.Stored);
    EXPECT_FALSE(r.Beep);
    EXPECT_EQ(item->Text, std::string(7, 'A'));
}

// Box 11 is placed in area index 3. Three cells of 12 plus 2 gaps of 2 give 40, exactly the area's
// width; four cells give 54 and are refused.
TEST_F(CustomAreaTest, SecondParagraphBoxesUseAreasFourToSix) {
    MakeCustom(0);
    talk* item = Line('a');
    EXPECT_TRUE(FitTableText(*doc, item, 11, "AAA").Stored); // 40 in an area 40 wide
    EXPECT_EQ(item->Rect, (TRect{20, 40, 60, 60}));
    EXPECT_FALSE(FitTableText(*doc, item, 11, "AAAA").Stored);
}

// Position 2 right-aligns line '1' within area 0. Line 'a' fills its 40-wide area exactly, so its
// position makes no difference.
TEST_F(CustomAreaTest, RelayoutFitsEveryPresentItemIntoItsArea) {
    KDat* pole = MakeCustom(2);
    talk* first = Line('1', "ABCDE");
    talk* second = Line('a', "AAA");
    doc->RelayoutPole(pole);
    EXPECT_EQ(first->Rect, (TRect{42, 5, 110, 30}));
    EXPECT_EQ(second->Rect, (TRect{20, 40, 60, 60}));
    EXPECT_EQ(first->Text, "ABCDE");
}

} // namespace
} // namespace rk::test
