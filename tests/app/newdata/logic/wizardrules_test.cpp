// The wizard's rules: the fit check against the exact capacity of each work
// type and direction, the size list switching between glyph and ordinary
// fonts, the height an entry gives, the dividing choices of each work type,
// the total-length pitch and the second paragraph's sizes.
#include "app/newdata/logic/wizardrules.h"

#include "support/glyphfixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace rk::test {
namespace {

TEST(WizardRulesTest, CapacityFollowsDirectionAndTheTubeFactor) {
    struct Case {
        int type;
        double width, pitch;
        bool horizontal;
        int capacity;
    };
    const std::vector<Case> cases = {
        {0, 4.0, 25, true, 48},                           // trunc(32) * 3 / 2
        {0, 2.1, 25, true, 24},                           // trunc(16.8) = 16, * 3 / 2
        {0, 4.0, 25, false, 200},                         // vertical: the pitch, no factor
        {1, 7.8, 8, true, 62},    {2, 5, 17, false, 136}, // a grid label printed vertically: its pitch
        {3, 2.5, 2.5, true, 20},
    };
    for (const Case& c : cases) {
        FitInput in;
        in.WorkType = c.type;
        in.Width = c.width;
        in.Pitch = c.pitch;
        in.Horizontal = c.horizontal;
        EXPECT_EQ(FitCapacity(in), c.capacity) << c.type << " " << c.width;
    }
}

TEST(WizardRulesTest, FitCheckNeedsFourDotsToSpare) {
    FitInput tube;
    tube.WorkType = 0;
    tube.Width = 4.0;
    tube.Pitch = 25;
    tube.LineGap = 2;
    // One line of L (31): 35 <= 48 fits.
    tube.FontHeight = 31;
    EXPECT_TRUE(FitCheck(tube));
    // Two lines of M: 26 * 2 + 2 + 4 = 58 > 48.
    tube.FontHeight = 26;
    tube.Lines = 2;
    EXPECT_FALSE(FitCheck(tube));
    // Exactly at the capacity still fits: 44 + 4 = 48.
    tube.FontHeight = 21;
    EXPECT_TRUE(FitCheck(tube));
    tube.FontHeight = 22;
    EXPECT_FALSE(FitCheck(tube));

    // Automatic size: the first paragraph needs only its gaps; a second
    // paragraph is measured at 16.
    FitInput autoSize = tube;
    autoSize.FontHeight = 0;
    autoSize.Lines = 3;
    autoSize.AutoSize = true;
    EXPECT_TRUE(FitCheck(autoSize));
    autoSize.SecondLines = 2;
    autoSize.SecondFontHeight = 83;  // ignored with automatic size
    EXPECT_TRUE(FitCheck(autoSize)); // 16 * 2 + 2 + 4 = 38
    autoSize.SecondLines = 3;
    EXPECT_FALSE(FitCheck(autoSize)); // 16 * 3 + 4 + 4 = 56
    autoSize.AutoSize = false;
    autoSize.SecondLines = 1;
    autoSize.SecondFontHeight = 52; // 56 > 48
    EXPECT_FALSE(FitCheck(autoSize));
}

TEST(WizardRulesTest, SelectedHeightOfGlyphAndOrdinaryFonts) {
    GlyphList glyphs;
    const Glyphset* g = glyphs.Head();
    EXPECT_EQ(SelectedFontHeight(g, NameplateFamily(), {3, 1}), 24);
    EXPECT_EQ(SelectedFontHeight(g, TubeFamily(), {3, 0}), 16);
    EXPECT_EQ(SelectedFontHeight(g, TubeFamily(), {3, 2}), 26);
    EXPECT_EQ(SelectedFontHeight(g, NameplateFamily(), {3, 2}), 40);
    // Without glyph sets a three-entry list is S, M, L of the table.
    EXPECT_EQ(SelectedFontHeight(nullptr, TubeFamily(), {3, 1}), 26);
    EXPECT_EQ(SelectedFontHeight(g, "MS Gothic", {9, 3}), 31);
    EXPECT_EQ(SelectedFontHeight(g, "MS Gothic", {9, 8}), 0);
}

TEST(WizardRulesTest, DividingChoicesPerWorkType) {
    // Tube: none and cut; nameplate and grid label: none to both ends; long
    // labels all seven.
    const bool enabled[5][7] = {{1, 0, 0, 0, 0, 0, 1},
                                {1, 1, 1, 1, 1, 1, 0},
                                {1, 1, 1, 1, 1, 1, 0},
                                {1, 1, 1, 1, 1, 1, 1},
                                {1, 1, 1, 1, 1, 1, 1}};
    for (int type = 0; type < 5; ++type)
        for (int b = 0; b < 7; ++b)
            EXPECT_EQ(DividingEnabled(type, b), enabled[type][b]) << type << " " << b;
    EXPECT_EQ(NormalisedDividing(0, 1), kDividingCut); // 実線 on a tube becomes カット
    EXPECT_EQ(NormalisedDividing(0, 0), kDividingNone);
    EXPECT_EQ(NormalisedDividing(1, kDividingCut), kDividingNone);
    EXPECT_EQ(NormalisedDividing(2, kDividingCut), kDividingNone);
    EXPECT_EQ(NormalisedDividing(3, kDividingCut), kDividingCut);
    EXPECT_EQ(NormalisedDividing(1, 4), 4);
}

TEST(WizardRulesTest, TotalLengthPitchAndSecondParagraphSizes) {
    EXPECT_DOUBLE_EQ(TotalLengthPitch(1000, 3), 100.0);
    EXPECT_DOUBLE_EQ(TotalLengthPitch(10, 5), 3.0);
    EXPECT_DOUBLE_EQ(TotalLengthPitch(100, 8), 12.5);
    EXPECT_EQ(SecondSizeEntry(26), 2);
    EXPECT_EQ(SecondSizeEntry(16), 0);
    EXPECT_EQ(SecondSizeEntry(0), 0);
    EXPECT_EQ(SecondSizeHeight(7), 83);
    EXPECT_EQ(EntryOfHeight(68), 6);
    EXPECT_EQ(EntryOfHeight(0), kAutomaticSizeEntry);
    EXPECT_EQ(EntryOfHeight(25), kAutomaticSizeEntry);
}

TEST(WizardRulesTest, LimitsPerWorkType) {
    EXPECT_EQ(LimitsOf(0).WidthMin, 2.0);
    EXPECT_EQ(LimitsOf(0).PitchDecimals, 0);
    EXPECT_EQ(LimitsOf(1).PitchMin, 3.0);
    EXPECT_EQ(LimitsOf(1).PitchDecimals, 2);
    EXPECT_EQ(LimitsOf(2).WidthDecimals, 0);
    EXPECT_EQ(LimitsOf(2).PitchMax, 90);
    EXPECT_FALSE(LimitsOf(1).ElasticShown);
    EXPECT_TRUE(LimitsOf(4).ElasticShown);
    EXPECT_STREQ(LimitsOf(3).WidthHint, "ラベル幅を入力してください(2.5～13.0mm)");
}

} // namespace
} // namespace rk::test
