// Decorations a pole generates: dividing lines, split lines, the position
// dot, each as exact line or ellipse items on a 160 x 96 pole.
#include "kdat_fixture.h"

namespace rk::test {
namespace {

// A line item reduced to its rectangle, style and width, so a whole list of expected lines
// compares in one EXPECT_EQ.
struct Segment {
    TRect rect;
    std::uint8_t style;
    int width;
    friend bool operator==(const Segment&, const Segment&) = default;
};

// Lets gtest print a mismatched segment as coordinates, style and width rather than raw bytes.
std::ostream& operator<<(std::ostream& os, const Segment& s) {
    return os << "(" << s.rect.Left << "," << s.rect.Top << ")-(" << s.rect.Right << "," << s.rect.Bottom
              << ") style " << int(s.style) << " width " << s.width;
}

// Converts items to segments in their order, and also fails the test for any item that is not a
// line.
std::vector<Segment> Segments(const std::vector<talk*>& items) {
    std::vector<Segment> out;
    for (const talk* t : items) {
        EXPECT_EQ(t->ObjType, otLine);
        out.push_back({t->Rect, t->LineStyle, t->LineWidth});
    }
    return out;
}

// One dividing-line kind with the exact lines it should produce on a 160 x 96 pole.
struct DividingCase {
    std::uint8_t kind;
    std::vector<Segment> lines;
};

class DividingLineTest : public PoleTest, public ::testing::WithParamInterface<DividingCase> {};

TEST_P(DividingLineTest, DrawsTheKindAtThePoleEnd) {
    auto pole = MakePole(160, 96);
    // Called twice: the second call replaces the first call's items.
    pole->SetDividingLine(GetParam().kind);
    pole->SetDividingLine(GetParam().kind);
    EXPECT_EQ(pole->DividingLine, GetParam().kind);
    EXPECT_EQ(Segments(ItemsTagged(*pole, tagDividingLine)), GetParam().lines);
    // ObjCount equal to the line count shows the second call left nothing from the first.
    EXPECT_EQ(pole->ObjCount, int(GetParam().lines.size()));
}

// Lines sit at x 159 (width - 1), and the doubled and thick kinds also use 158. Kind 4 is a short
// mark at 48 - 7 to 48 + 7, and kind 5 draws two 8-dot ends. Kind 200 draws the same as kind 1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DividingLineTest,
    ::testing::Values(DividingCase{0, {}}, DividingCase{1, {{{159, 0, 159, 96}, psSolid, 2}}},
                      DividingCase{2, {{{159, 0, 159, 96}, psDot, 1}, {{158, 0, 158, 96}, psDot, 1}}},
                      DividingCase{3, {{{158, 0, 158, 96}, psSolid, 3}}},
                      DividingCase{4, {{{159, 41, 159, 55}, psSolid, 2}}},
                      DividingCase{5, {{{159, 0, 159, 8}, psSolid, 2}, {{159, 88, 159, 96}, psSolid, 2}}},
                      DividingCase{6, {{{159, 0, 159, 96}, psSolid, 2}}},
                      DividingCase{200, {{{159, 0, 159, 96}, psSolid, 2}}}));

// Moving from kind 5 (two items) to kind 3 leaves one item, and 0 removes them all. The text item
// remains first for GetFastTalk and is the only object left.
TEST_F(PoleTest, ChangingTheDividingLineKindReplacesItsItems) {
    auto pole = MakePole(160, 96);
    talk* text = AddLine(*pole, '1', "A");
    pole->SetDividingLine(5);
    pole->SetDividingLine(3);
    EXPECT_EQ(ItemsTagged(*pole, tagDividingLine).size(), 1u);
    pole->SetDividingLine(0);
    EXPECT_TRUE(ItemsTagged(*pole, tagDividingLine).empty());
    EXPECT_EQ(pole->GetFastTalk(), text);
    EXPECT_EQ(pole->ObjCount, 1);
}

// Three lines on a 96-high pole give lines at 64 and 32, the lower one listed first. Two lines
// give one line at 48. Each runs from 0 to the width, solid, one dot wide.
TEST_F(PoleTest, SplitLinesFollowTheLineCount) {
    auto pole = MakePole(160, 96);
    pole->Lines = 3;
    pole->SetSplitLines(1);
    EXPECT_EQ(Segments(ItemsTagged(*pole, tagSplitLine)),
              (std::vector<Segment>{{{0, 64, 160, 64}, psSolid, 1}, {{0, 32, 160, 32}, psSolid, 1}}));
    pole->Lines = 2;
    pole->SetSplitLines(1);
    EXPECT_EQ(Segments(ItemsTagged(*pole, tagSplitLine)),
              (std::vector<Segment>{{{0, 48, 160, 48}, psSolid, 1}}));
    pole->SetSplitLines(0);
    EXPECT_TRUE(ItemsTagged(*pole, tagSplitLine).empty());
    // Another non-zero value is kept but draws nothing.
    pole->SetSplitLines(2);
    EXPECT_EQ(pole->SplitLines, 2);
    EXPECT_TRUE(ItemsTagged(*pole, tagSplitLine).empty());
}

// Without another SetSplitLines call, the existing line moves to 120 / 2 = 60 and stretches to the
// new width of 200.
TEST_F(PoleTest, SpaceSplitLinesRespacesAfterAResize) {
    auto pole = MakePole(160, 96);
    pole->Lines = 2;
    pole->SetSplitLines(1);
    pole->Height = 120;
    pole->Width = 200;
    pole->SpaceSplitLines();
    EXPECT_EQ(Segments(ItemsTagged(*pole, tagSplitLine)),
              (std::vector<Segment>{{{0, 60, 200, 60}, psSolid, 1}}));
}

// Value 2 puts a 4 x 4 filled dot 6 dots from the back and bottom (160 - 10 = 150, 96 - 10 = 86).
// Value 1 puts it 6 dots from the front, and 0 removes it.
TEST_F(PoleTest, PositionDotAtFrontOrBack) {
    auto pole = MakePole(160, 96);
    struct {
        std::uint8_t value;
        int count;
        TRect rect;
    } steps[] = {
        {2, 1, {150, 86, 154, 90}},
        {3, 1, {150, 86, 154, 90}}, // out of range: the dot stays as it was
        {1, 1, {6, 86, 10, 90}},
        {0, 0, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(int(step.value));
        pole->SetPositionDot(step.value);
        const auto dots = ItemsTagged(*pole, tagPositionDot);
        ASSERT_EQ(int(dots.size()), step.count);
        if (step.count) {
            EXPECT_EQ(dots[0]->ObjType, otEllipse);
            EXPECT_EQ(dots[0]->Rect, step.rect);
            EXPECT_EQ(dots[0]->Fill, 1);
            EXPECT_EQ(dots[0]->LineWidth, 3);
        }
    }
    EXPECT_EQ(pole->PositionDot, 0);
}

// RebuildPole(0) twice regenerates rather than duplicates: two dividing items for kind 5, one
// split line, one dot, and the drawn rectangle (tag 0) is kept. RebuildPole(1) drops the drawing,
// leaving 2 texts + 2 + 1 + 1 = 6 objects and none active.
TEST_F(PoleTest, RebuildRegeneratesDecorationsAndCanClearDrawings) {
    auto pole = MakePole(160, 96);
    pole->Lines = 2;
    AddLine(*pole, '1', "A");
    AddLine(*pole, '2', "B");
    talk* drawn = pole->New(otRect);
    drawn->Rect = {5, 5, 20, 20};
    pole->DividingLine = 5;
    pole->SplitLines = 1;
    pole->PositionDot = 2;
    pole->RebuildPole(0);
    pole->RebuildPole(0);
    EXPECT_EQ(ItemsTagged(*pole, tagDividingLine).size(), 2u);
    EXPECT_EQ(ItemsTagged(*pole, tagSplitLine).size(), 1u);
    EXPECT_EQ(ItemsTagged(*pole, tagPositionDot).size(), 1u);
    EXPECT_EQ(ItemsTagged(*pole, 0).size(), 1u);
    pole->RebuildPole(1);
    EXPECT_TRUE(ItemsTagged(*pole, 0).empty());
    EXPECT_EQ(pole->ObjCount, 2 + 2 + 1 + 1);
    EXPECT_EQ(pole->GetActiveCount(), 0);
}

} // namespace
} // namespace rk::test
