// Text layout of a pole: automatic size, line rectangles for every print
// position and direction, second paragraph and split lines. Texts are set in
// a glyph family, so widths are exact: "ABC" in 12x24 cells with a gap of 2
// is 3*12 + 2*2 = 40 wide, "AB" is 26.
#include "kdat_fixture.h"

namespace rk::test {
namespace {

struct AutoSizeCase {
    int width, height;
    std::uint8_t vertical, rotateVertical;
    int lines;
    int expected;
};

class AutoFontHeightTest : public PoleTest, public ::testing::WithParamInterface<AutoSizeCase> {};

TEST_P(AutoFontHeightTest, PicksLargestSizeBelowTheLimit) {
    const auto c = GetParam();
    auto pole = MakePole(c.width, c.height);
    pole->Vertical = c.vertical;
    pole->RotateVertical = c.rotateVertical;
    EXPECT_EQ(pole->AutoFontHeight(c.lines), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AutoFontHeightTest,
    ::testing::Values(
        // One line may fill 4/5 of the extent, more lines 9/10, gaps included, strictly below.
        AutoSizeCase{200, 160, 0, 0, 1, 80},  // the search starts at 80, not 83
        AutoSizeCase{200, 160, 0, 0, 3, 42},  // 3*52+4 = 160 is not below 144
        AutoSizeCase{200, 100, 0, 0, 1, 68},  // 80 equals the limit of 80: too big
        AutoSizeCase{200, 96, 0, 0, 1, 68},   // 12 mm nameplate
        AutoSizeCase{200, 96, 0, 0, 2, 42},   //
        AutoSizeCase{200, 96, 0, 0, 3, 26},   //
        AutoSizeCase{160, 48, 0, 0, 1, 31},   // 4 mm tube
        AutoSizeCase{160, 48, 0, 0, 2, 20},   //
        AutoSizeCase{160, 48, 0, 0, 3, 16},   // nothing fits: the smallest size
        AutoSizeCase{200, 19, 0, 0, 1, 16},   //
        AutoSizeCase{80, 400, 1, 0, 1, 52},   // stacked characters measure across the width
        AutoSizeCase{80, 160, 1, 1, 1, 80},   // turned lines measure across the height
        AutoSizeCase{200, 160, 0, 0, 0, 0})); // no lines, no size

TEST_F(PoleTest, AutomaticSizeGoesToTheHighestLineOfA4mmTube) {
    // A 4 mm tube pole is 48 dots high; one, two and three lines get 31, 20 and 16.
    const int expected[] = {31, 20, 16};
    for (int lines = 1; lines <= 3; ++lines) {
        SCOPED_TRACE(lines);
        auto pole = MakePole(160, 48, 0, Cp932("ＭＳ ゴシック"));
        pole->Lines = lines;
        std::vector<talk*> items;
        for (int i = 0; i < lines; ++i)
            items.push_back(AddLine(*pole, '1' + i, "A"));
        const int before = items.front()->Font->Height;
        pole->RebuildPole(0);
        EXPECT_EQ(items.back()->Font->Height, expected[lines - 1]);
        if (lines > 1) {
            EXPECT_EQ(items.front()->Font->Height, before) << "only the highest line is resized";
        }
    }
}

struct Box {
    int left, top, right, bottom;
};

void ExpectRect(const talk* item, Box box) {
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Rect, (TRect{box.left, box.top, box.right, box.bottom}));
}

struct PositionCase {
    std::uint8_t position;
    Box line1;
};

class OneLinePositionTest : public PoleTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(OneLinePositionTest, PlacesTheLineAlongThePole) {
    auto pole = MakePole(80, 96);
    pole->Position = GetParam().position;
    talk* line = AddLine(*pole, '1', "ABC");
    pole->LayoutPoleText();
    ExpectRect(line, GetParam().line1);
}

INSTANTIATE_TEST_SUITE_P(Positions, OneLinePositionTest,
                         ::testing::Values(PositionCase{0, {8, 36, 48, 60}},    // front
                                           PositionCase{1, {19, 36, 59, 60}},   // centre: (80-40)/2-1
                                           PositionCase{2, {31, 36, 71, 60}},   // back: 80-40-9
                                           PositionCase{7, {31, 36, 71, 60}})); // unknown: as back

TEST_F(PoleTest, LineOfWidth100OnAPoleOf160) {
    // 20x40 cells without a character gap: five characters are 100 dots.
    for (auto [position, left] : {std::pair{1, 29}, std::pair{2, 51}, std::pair{0, 8}}) {
        auto pole = MakePole(160, 96, 40);
        pole->CharGap = 0;
        pole->Position = std::uint8_t(position);
        talk* line = AddLine(*pole, '1', "ABCDE");
        pole->LayoutPoleText();
        EXPECT_EQ(line->Rect.Left, left) << "position " << position;
        EXPECT_EQ(line->Rect.Right, left + 100);
    }
}

TEST_F(PoleTest, TwoLinesStackAcrossThePole) {
    auto pole = MakePole(80, 96);
    pole->Lines = 2;
    talk* l1 = AddLine(*pole, '1', "ABC");
    talk* l2 = AddLine(*pole, '2', "AB");
    pole->LayoutPoleText();
    // Block height 24 + 24 + 2 = 50, centred: (96-50)/2 = 23.
    ExpectRect(l1, {19, 23, 59, 47});
    ExpectRect(l2, {26, 49, 52, 73});
}

struct ParagraphCase {
    std::uint8_t position;
    int left1, leftA;
};

class SecondParagraphTest : public PoleTest, public ::testing::WithParamInterface<ParagraphCase> {};

TEST_P(SecondParagraphTest, PlacesBothBlocks) {
    auto pole = MakePole(160, 96);
    pole->Position = GetParam().position;
    talk* l1 = AddLine(*pole, '1', "ABC");
    talk* la = AddLine(*pole, 'a', "AB");
    pole->LayoutPoleText();
    ExpectRect(l1, {GetParam().left1, 36, GetParam().left1 + 40, 60});
    ExpectRect(la, {GetParam().leftA, 36, GetParam().leftA + 26, 60});
}

INSTANTIATE_TEST_SUITE_P(Positions, SecondParagraphTest,
                         ::testing::Values(ParagraphCase{0, 8, 40 + 16},      // front: second block at m + 16
                                           ParagraphCase{1, 43, 43 + 40 + 8}, // centred together, 8 apart
                                           ParagraphCase{2, 160 - 40 - 26 - 16, 160 - 26 - 8})); // back

TEST_F(PoleTest, SecondParagraphLinesStackOnTheirOwn) {
    auto pole = MakePole(160, 96);
    talk* la = AddLine(*pole, 'a', "AB");
    talk* lb = AddLine(*pole, 'b', "ABC");
    talk* l1 = AddLine(*pole, '1', "A");
    pole->LayoutPoleText();
    EXPECT_EQ(pole->SecondParagraphLines(), 2);
    // Second block: 24 + 24 + 2 = 50 high, centred on its own.
    EXPECT_EQ(la->Rect.Top, 23);
    EXPECT_EQ(lb->Rect.Top, 49);
    EXPECT_EQ(l1->Rect.Top, 36);
    // Each line centred within its block: E = 40.
    const int j = (160 - 12 - 40 - 8) / 2;
    EXPECT_EQ(la->Rect.Left, j + 12 + 8 + (40 - 26) / 2);
    EXPECT_EQ(lb->Rect.Left, j + 12 + 8);
}

TEST_F(PoleTest, SplitLinesDivideThePoleIntoEqualRows) {
    auto pole = MakePole(80, 96, 12);
    pole->Lines = 3;
    talk* l[3] = {AddLine(*pole, '1', "A"), AddLine(*pole, '2', "B"), AddLine(*pole, '3', "C")};
    pole->SplitLines = 1;
    pole->RebuildPole(0);
    // Rows of 96/3 = 32; each 12-dot line centred in its row.
    EXPECT_EQ(l[0]->Rect.Top, 10);
    EXPECT_EQ(l[1]->Rect.Top, 42);
    EXPECT_EQ(l[2]->Rect.Top, 74);
    EXPECT_EQ(l[2]->Rect.Bottom, 86);
    auto splits = ItemsTagged(*pole, tagSplitLine);
    ASSERT_EQ(splits.size(), 2u);
    std::vector<int> ys;
    for (talk* s : splits) {
        EXPECT_EQ(s->Rect.Left, 0);
        EXPECT_EQ(s->Rect.Right, 80);
        EXPECT_EQ(s->Rect.Top, s->Rect.Bottom);
        EXPECT_EQ(s->LineWidth, 1);
        ys.push_back(s->Rect.Top);
    }
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<int>{32, 64}));
}

TEST_F(PoleTest, SplitLinesOnAnUnevenHeight) {
    auto pole = MakePole(160, 99, 12);
    pole->Lines = 3;
    AddLine(*pole, '1', "A");
    talk* l2 = AddLine(*pole, '2', "B");
    AddLine(*pole, '3', "C");
    pole->SplitLines = 1;
    pole->RebuildPole(0);
    EXPECT_EQ(l2->Rect.Top, 33 + (33 - 12) / 2);
    std::vector<int> ys;
    for (talk* s : ItemsTagged(*pole, tagSplitLine))
        ys.push_back(s->Rect.Top);
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<int>{33, 66}));
}

TEST_F(PoleTest, StackedVerticalRunsDownThePole) {
    auto pole = MakePole(80, 96, 12); // 8x12 cells: "ABC" 28 long, "AB" 18
    pole->Vertical = 1;
    pole->Lines = 2;
    talk* l1 = AddLine(*pole, '1', "ABC");
    talk* l2 = AddLine(*pole, '2', "AB");
    pole->LayoutPoleText();
    // Lines side by side across: 12 + 2 + 12 = 26 wide, centred at (80-26)/2 = 27.
    ExpectRect(l1, {27, 34, 39, 62});
    ExpectRect(l2, {41, 39, 53, 57});
    EXPECT_EQ(l1->Vertical, 1);
    EXPECT_EQ(l1->Angle, ang90);
}

TEST_F(PoleTest, StackedVerticalFrontAndBack) {
    for (auto [position, top] : {std::pair{0, 8}, std::pair{2, 96 - 28 - 8}}) {
        auto pole = MakePole(80, 96, 12);
        pole->Vertical = 1;
        pole->Position = std::uint8_t(position);
        talk* l1 = AddLine(*pole, '1', "ABC");
        pole->LayoutPoleText();
        EXPECT_EQ(l1->Rect.Top, top) << "position " << position;
        EXPECT_EQ(l1->Rect.Bottom, top + 28);
        EXPECT_EQ(l1->Rect.Left, (80 - 12) / 2);
    }
}

TEST_F(PoleTest, RotatedVerticalTurnsEachLine) {
    // Tube and grid-label poles turn the line instead of stacking; a character
    // then takes a cell height along the line: 3*12 + 2*2 = 40.
    auto pole = MakePole(80, 96, 12);
    pole->RotateVertical = 1;
    pole->Vertical = 1;
    talk* l1 = AddLine(*pole, '1', "ABC");
    pole->LayoutPoleText();
    ExpectRect(l1, {19, 42, 59, 54});
    EXPECT_EQ(l1->Vertical, 0);
    EXPECT_EQ(l1->Angle, ang90);
}

TEST_F(PoleTest, SecondParagraphSwitchesVerticalAndSplitLinesOff) {
    auto pole = MakePole(160, 96);
    pole->Lines = 2;
    talk* l1 = AddLine(*pole, '1', "AB");
    AddLine(*pole, '2', "AB");
    pole->Vertical = 1;
    pole->SetSplitLines(1);
    pole->SetVertical(1);
    ASSERT_EQ(l1->Angle, ang90);
    AddLine(*pole, 'a', "C");
    pole->LayoutPoleText();
    EXPECT_EQ(pole->Vertical, 0);
    EXPECT_EQ(pole->SplitLines, 0);
    EXPECT_TRUE(ItemsTagged(*pole, tagSplitLine).empty());
    EXPECT_EQ(l1->Angle, ang0);
    EXPECT_EQ(l1->Vertical, 0);
}

TEST_F(PoleTest, FewerLinesDropTheExtraItems) {
    auto pole = MakePole(80, 96);
    pole->Lines = 3;
    AddLine(*pole, '1', "A");
    AddLine(*pole, '2', "B");
    AddLine(*pole, '3', "C");
    pole->Lines = 1;
    pole->LayoutPoleText();
    EXPECT_NE(pole->FindItemByTag('1'), nullptr);
    EXPECT_EQ(pole->FindItemByTag('2'), nullptr);
    EXPECT_EQ(pole->FindItemByTag('3'), nullptr);
    EXPECT_EQ(pole->ObjCount, 1);
}

TEST_F(PoleTest, LayoutWithoutTextLeavesThePoleAlone) {
    auto pole = MakePole(80, 96);
    pole->SetZoomScale(3);
    talk* drawn = pole->New(otRect);
    drawn->Rect = {1, 2, 3, 4};
    pole->LayoutPoleText();
    EXPECT_EQ(pole->Zoom(), 3);
    EXPECT_EQ(pole->Width, 240);
    EXPECT_EQ(drawn->Rect, (TRect{1, 2, 3, 4}));
    EXPECT_EQ(pole->ObjCount, 1);
}

TEST_F(PoleTest, LayoutWorksInUnzoomedDotsAndRestoresTheZoom) {
    auto pole = MakePole(80, 96);
    talk* l1 = AddLine(*pole, '1', "ABC");
    pole->SetZoomScale(2);
    pole->LayoutPoleText();
    EXPECT_EQ(pole->Zoom(), 2);
    EXPECT_EQ(pole->Width, 160);
    ExpectRect(l1, {19, 36, 59, 60});
}

TEST_F(PoleTest, LineCountFromOutsideIsKeptToOneToThree) {
    auto pole = MakePole(80, 96, 12);
    for (auto [given, kept] : {std::pair{0, 1}, std::pair{1, 1}, std::pair{3, 3}, std::pair{4, 3},
                               std::pair{255, 3}, std::pair{-1, 1}}) {
        pole->Lines = given;
        EXPECT_EQ(pole->Lines, kept) << given;
    }
    // A pole read with a line count of 0 lays out and spaces split lines without dividing by zero.
    pole->Lines = 0;
    AddLine(*pole, '1', "A");
    pole->SplitLines = 1;
    pole->RebuildPole(0);
    EXPECT_TRUE(ItemsTagged(*pole, tagSplitLine).empty());
}

TEST_F(PoleTest, TextWidthUsesGlyphCellsOnlyAtTheirExactHeight) {
    auto pole = MakePole(80, 96);
    talk* item = AddLine(*pole, '1', "AB\x83\x5C"); // two single-byte characters and one double-byte
    EXPECT_EQ(pole->PoleTextWidth(item), 3 * 12 + 2 * 2);
    pole->Vertical = 1;
    pole->RotateVertical = 1;
    EXPECT_EQ(pole->PoleTextWidth(item), 3 * 24 + 2 * 2);
    pole->Vertical = 0;
    item->Font.SetHeight(25); // no set of that height: measured as a system font
    EXPECT_EQ(pole->PoleTextWidth(item), TextWidth(*item->Font, item->Text) + 2 * 2);
    EXPECT_EQ(pole->PoleTextWidth(nullptr), 0);
    EXPECT_EQ(KDat::PoleTextHeight(item), 25);
}

} // namespace
} // namespace rk::test
