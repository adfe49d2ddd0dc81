// Geometry of the shape canvas: the hit test, the band selection, the zoom
// and the placement of a new text item.
#include "canvas_fixture.h"

#include "platform/cp932.h"
#include "platform/font.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace rk::test {
namespace {

// --- hit test ----------------------------------------------------------------

struct HitCase {
    // name doubles as the gtest case name through the instantiation below, so each must be unique
    // and made only of letters, digits and underscores. kind is one of the ot item kinds, rect is
    // given to Add as stored, and hit says whether point must find the item.
    std::string name;
    std::uint8_t kind;
    TRect rect;
    TPoint point;
    bool hit;
};

// Lets gtest print a failing HitCase by its name, not as a dump of the struct's bytes.
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

// Boxes are hit inclusively and without tolerance; lines and ellipses are hit
// within the 3-dot probe square. Points near a line or ellipse stay clear of
// the exact edge of the tolerance zone.
const std::vector<HitCase> kHits = {
    {"RectInside", otRect, {10, 10, 50, 30}, {30, 20}, true},
    {"RectTopLeftCorner", otRect, {10, 10, 50, 30}, {10, 10}, true},
    {"RectRightEdge", otRect, {10, 10, 50, 30}, {50, 20}, true},
    {"RectBottomEdge", otRect, {10, 10, 50, 30}, {30, 30}, true},
    {"RectBottomRightCorner", otRect, {10, 10, 50, 30}, {50, 30}, true},
    {"RectOneRightOfRightEdge", otRect, {10, 10, 50, 30}, {51, 20}, false},
    {"RectOneBelowBottomEdge", otRect, {10, 10, 50, 30}, {30, 31}, false},
    {"RectOneLeftOfLeftEdge", otRect, {10, 10, 50, 30}, {9, 20}, false},
    {"RectOneAboveTopEdge", otRect, {10, 10, 50, 30}, {30, 9}, false},
    {"TextRightEdge", otText, {10, 10, 50, 30}, {50, 30}, true},
    {"TextOneOutside", otText, {10, 10, 50, 30}, {51, 30}, false},
    {"ImageBottomEdge", otImage, {10, 10, 50, 30}, {10, 30}, true},
    {"ImageOneOutside", otImage, {10, 10, 50, 30}, {10, 31}, false},
    {"HorizontalLineOn", otLine, {10, 50, 100, 50}, {50, 50}, true},
    {"HorizontalLineTwoBelow", otLine, {10, 50, 100, 50}, {50, 52}, true},
    {"HorizontalLineTwoAbove", otLine, {10, 50, 100, 50}, {50, 48}, true},
    {"HorizontalLineFarBelow", otLine, {10, 50, 100, 50}, {50, 62}, false},
    {"HorizontalLineBeyondItsEnd", otLine, {10, 50, 100, 50}, {115, 50}, false},
    {"DiagonalLineOn", otLine, {0, 0, 100, 100}, {50, 50}, true},
    {"DiagonalLineTwoOff", otLine, {0, 0, 100, 100}, {50, 52}, true},
    {"DiagonalLineFar", otLine, {0, 0, 100, 100}, {50, 70}, false},
    {"RisingLineOn", otLine, {10, 80, 90, 20}, {50, 50}, true},
    {"RisingLineTwoOff", otLine, {10, 80, 90, 20}, {50, 52}, true},
    {"RisingLineFar", otLine, {10, 80, 90, 20}, {50, 10}, false},
    {"VerticalLineOn", otLine, {50, 10, 50, 100}, {50, 55}, true},
    {"VerticalLineTwoRight", otLine, {50, 10, 50, 100}, {52, 55}, true},
    {"VerticalLineTwoLeft", otLine, {50, 10, 50, 100}, {48, 40}, true},
    {"VerticalLineFar", otLine, {50, 10, 50, 100}, {60, 55}, false},
    {"SteepLineOn", otLine, {40, 0, 50, 100}, {45, 50}, true},
    {"SteepLineFar", otLine, {40, 0, 50, 100}, {56, 50}, false},
    {"EllipseCentre", otEllipse, {0, 0, 100, 50}, {50, 25}, true},
    {"EllipseInsideBoxOutsideCurve", otEllipse, {0, 0, 100, 50}, {3, 3}, false},
    {"EllipseJustLeftOfLeftVertex", otEllipse, {0, 0, 100, 50}, {-1, 25}, true},
    {"EllipseTwoBelowBottomVertex", otEllipse, {0, 0, 100, 50}, {50, 51}, true},
    {"EllipseFarLeft", otEllipse, {0, 0, 100, 50}, {-10, 25}, false},
    {"EllipseFarBelow", otEllipse, {0, 0, 100, 50}, {50, 60}, false},
    {"KindNoneNeverHit", otNone, {10, 10, 50, 30}, {30, 20}, false},
};

class HitTest : public CanvasTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTest, FindsTheItemOnlyWhereItsShapeIs) {
    const HitCase& c = GetParam();
    // The item is the only one on the canvas, so any hit can only be this item.
    talk* item = Add(c.kind, c.rect, "item");
    // The expected answer is the item when c.hit holds and a null pointer otherwise.
    EXPECT_EQ(canvas.IsPointObj(c.point), c.hit ? item : nullptr);
    // Being selected changes the order of the tests, not the geometry.
    item->Active = 1;
    EXPECT_EQ(canvas.IsPointObj(c.point), c.hit ? item : nullptr);
}

// Each case shows up as Shapes/HitTest.FindsTheItemOnlyWhereItsShapeIs/RectInside and so on.
INSTANTIATE_TEST_SUITE_P(Shapes, HitTest, ::testing::ValuesIn(kHits),
                         [](const auto& info) { return info.param.name; });

// Every dot a line covers must be a hit, whatever the slope: the tolerance
// zone of a steep line is a thin sloping band, and a pixel region of it would
// leave gaps.
TEST_F(CanvasTest, EveryDotAlongALineIsAHit) {
    // Vertical, steep, horizontal, diagonal and rising lines, plus one from 60,0 to 55,90 that
    // runs right to left, so the walk below also covers negative x steps.
    const TRect lines[] = {{50, 10, 50, 100}, {40, 0, 50, 100}, {10, 50, 100, 50},
                           {0, 0, 100, 100},  {10, 80, 90, 20}, {60, 0, 55, 90}};
    for (const TRect& r : lines) {
        // Selecting all and deleting empties the canvas, so each line is tested alone and the line
        // added in the last round cannot answer for this one.
        canvas.SetAllActiveObj(true);
        canvas.Del();
        talk* line = Add(otLine, r, "line");
        // Taking the longer span as the step count moves each step by at most one dot on each
        // axis. For 40,0 - 50,100 that gives 100 steps, with y rising by 1 each step and x by 1
        // every tenth step.
        const int steps = std::max(std::abs(r.Right - r.Left), std::abs(r.Bottom - r.Top));
        for (int i = 0; i <= steps; ++i) {
            // Integer division truncates towards zero. For 40,0 - 50,100 at i = 50 this gives 40 +
            // 10*50/100 = 45 and y = 50. For 60,0 - 55,90 at i = 45 it gives 60 + (-5*45)/90 = 60
            // - 2 = 58, because -2.5 truncates to -2.
            const TPoint p{r.Left + (r.Right - r.Left) * i / steps, r.Top + (r.Bottom - r.Top) * i / steps};
            EXPECT_EQ(canvas.IsPointObj(p), line) << "line " << r.Left << "," << r.Top << " - " << r.Right
                                                  << "," << r.Bottom << " at " << p.x << "," << p.y;
        }
    }
}

// Later additions lie higher. 40,40 lies in both rectangles and goes to the upper one, 20,20 lies
// only in the lower one, and 90,90 lies in neither.
TEST_F(CanvasTest, HitTestPrefersTheTopmostItem) {
    talk* lower = Add(otRect, {10, 10, 50, 50}, "lower");
    talk* upper = Add(otRect, {30, 30, 80, 80}, "upper");
    EXPECT_EQ(canvas.IsPointObj({40, 40}), upper);
    EXPECT_EQ(canvas.IsPointObj({20, 20}), lower);
    EXPECT_EQ(canvas.IsPointObj({90, 90}), nullptr);
}

TEST_F(CanvasTest, HitTestPrefersTheSelectedItemToAHigherOne) {
    talk* lower = Add(otRect, {10, 10, 50, 50}, "lower");
    talk* upper = Add(otEllipse, {30, 30, 80, 80}, "upper");
    // 40,40 lies in both shapes. Selecting the lower one makes it win there even though the
    // ellipse was added later.
    lower->Active = 1;
    EXPECT_EQ(canvas.IsPointObj({40, 40}), lower);
    // Away from the selected item the stacking order decides again.
    EXPECT_EQ(canvas.IsPointObj({60, 60}), upper);
}

// The fifth argument of Add tags an item. The tagged rectangle covers the whole of 0,0 - 100,100,
// yet 80,80, which only it covers, finds nothing, with or without the selection.
TEST_F(CanvasTest, HitTestNeverReturnsATaggedItem) {
    talk* free = Add(otRect, {10, 10, 50, 50}, "free");
    talk* tagged = Add(otRect, {0, 0, 100, 100}, "tagged", '1');
    EXPECT_EQ(canvas.IsPointObj({20, 20}), free);
    EXPECT_EQ(canvas.IsPointObj({80, 80}), nullptr);
    tagged->Active = 1;
    EXPECT_EQ(canvas.IsPointObj({20, 20}), free);
    EXPECT_EQ(canvas.IsPointObj({80, 80}), nullptr);
    // Each round adds another tagged line on top, running through 20,20. Character tags, small and
    // negative numbers all leave the free rectangle as the answer.
    for (std::int32_t tag : {std::int32_t('L'), std::int32_t('G'), 1, 10, -1}) {
        Add(otLine, {0, 20, 100, 20}, "tagged line", tag);
        EXPECT_EQ(canvas.IsPointObj({20, 20}), free) << tag;
    }
}

// --- band selection ------------------------------------------------------------

class BandTest : public CanvasTest {
protected:
    // Six items labelled A to F. Select, Find and Picture address them by these labels.
    void SetUp() override {
        CanvasTest::SetUp();
        Add(otRect, {10, 10, 30, 30}, "A");
        Add(otLine, {40, 60, 80, 20}, "B");      // stored with Top > Bottom
        Add(otRect, {15, 15, 25, 25}, "C", 'L'); // generated: never picked
        Add(otRect, {200, 200, 220, 220}, "D");  // far outside
        Add(otRect, {90, 10, 130, 30}, "E");     // sticks out on the right
        Add(otEllipse, {50, 70, 90, 95}, "F");
    }
};

// The four bands are the same square, given from each of its corners. Every band holds A, B and F
// wholly. C is tagged, D lies outside, and E reaches x = 130, past the band's right edge of 100.
TEST_F(BandTest, EveryCornerOrderSelectsTheSameItems) {
    const TRect bands[] = {{0, 0, 100, 100}, {100, 100, 0, 0}, {100, 0, 0, 100}, {0, 100, 100, 0}};
    for (const TRect& band : bands) {
        SCOPED_TRACE(testing::Message()
                     << band.Left << "," << band.Top << "," << band.Right << "," << band.Bottom);
        // Selecting D first shows that RectSelect drops a selection it does not catch: D ends
        // unselected every time.
        Select({"D"});
        EXPECT_EQ(canvas.RectSelect(band), 3);
        EXPECT_EQ(canvas.SelCount, 3);
        // Picture lists the labels in list order and marks selected ones with an asterisk.
        EXPECT_EQ(Picture(), "A* B* C D E F*");
        // GroupRect is the union of the picked rectangles: left 10 and top 10 come from A, right
        // 90 and bottom 95 from F.
        EXPECT_EQ(canvas.Drag->GroupRect, (TRect{10, 10, 90, 95}));
    }
}

TEST_F(BandTest, TheBandIncludesItsOwnEdges) {
    // A band equal to A's rectangle takes A, so the band's edges count as inside.
    EXPECT_EQ(canvas.RectSelect({10, 10, 30, 30}), 1);
    EXPECT_EQ(Picture(), "A* B C D E F");
    EXPECT_EQ(canvas.Drag->GroupRect, (TRect{10, 10, 30, 30}));
    // Moving one band edge a single dot inward leaves an edge of A outside, and A is no longer
    // taken. An item must lie wholly within the band.
    EXPECT_EQ(canvas.RectSelect({11, 10, 30, 30}), 0);
    EXPECT_EQ(canvas.RectSelect({10, 10, 30, 29}), 0);
}

TEST_F(BandTest, ALineWithTopBelowBottomIsTakenAndItsGroupRectIsOrdered) {
    // B is stored as 40,60 - 80,20. The band written top-down still matches it, and the group
    // rectangle comes back with top 20 above bottom 60.
    EXPECT_EQ(canvas.RectSelect({40, 20, 80, 60}), 1);
    EXPECT_EQ(Picture(), "A B* C D E F");
    EXPECT_EQ(canvas.Drag->GroupRect, (TRect{40, 20, 80, 60}));
}

TEST_F(BandTest, ATaggedItemInsideTheBandIsSkipped) {
    // The band wholly holds C at 15..25 but only part of A at 10..30, and C's tag keeps it out, so
    // nothing is picked.
    EXPECT_EQ(canvas.RectSelect({12, 12, 28, 28}), 0);
    EXPECT_EQ(canvas.SelCount, 0);
    EXPECT_EQ(canvas.GetActiveCount(), 0);
}

TEST_F(BandTest, ABandThatCatchesNothingClearsTheSelection) {
    // A and E are selected first, and an empty catch must deselect them too.
    Select({"A", "E"});
    EXPECT_EQ(canvas.RectSelect({300, 300, 400, 400}), 0);
    EXPECT_EQ(canvas.SelCount, 0);
    EXPECT_EQ(canvas.GetActiveCount(), 0);
}

TEST_F(BandTest, AWideBandTakesEveryFreeItem) {
    // Five items: all except the tagged C. The union runs from A's corner 10,10 to D's corner
    // 220,220.
    EXPECT_EQ(canvas.RectSelect({-10, -10, 500, 500}), 5);
    EXPECT_EQ(Picture(), "A* B* C D* E* F*");
    EXPECT_EQ(canvas.Drag->GroupRect, (TRect{10, 10, 220, 220}));
}

// --- zoom ------------------------------------------------------------------------

struct ZoomCase {
    std::string name;
    int fromZoom;
    // Width and height are the control size while the zoom is still fromZoom.
    int width, height; // at fromZoom
    int z;
    // z is the zoom asked for. zoom is the one expected afterwards, which stays at fromZoom when z
    // is refused or equals it.
    int zoom; // expected afterwards
    int expectWidth, expectHeight;
};

void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << c.name;
}

// The expected sizes fit this rule: divide by the old zoom, truncating, then multiply by the new
// one. For TwoToThree, 201/2 = 100 and 100*3 = 300, and 81/2*3 = 120. SameZoomIsIgnored keeps 301
// wide, where a recomputation would give 300.
const std::vector<ZoomCase> kZooms = {
    {"OneToThree", 1, 100, 40, 3, 3, 300, 120},
    {"ThreeBackToOneTruncates", 3, 301, 120, 1, 1, 100, 40},
    {"TwoToThreeTruncates", 2, 201, 81, 3, 3, 300, 120},
    {"OneToHundred", 1, 100, 40, 100, 100, 10000, 4000},
    {"ZeroIsRefused", 1, 100, 40, 0, 1, 100, 40},
    {"NegativeIsRefused", 2, 200, 80, -2, 2, 200, 80},
    {"AboveHundredIsRefused", 1, 100, 40, 101, 1, 100, 40},
    {"SameZoomIsIgnored", 3, 301, 121, 3, 3, 301, 121},
};

class ZoomTest : public CanvasTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomTest, ScalesTheControlButNeverTheItems) {
    const ZoomCase& c = GetParam();
    // The canvas starts at zoom 1, which the assertion confirms, so only other starting zooms need
    // setting.
    if (c.fromZoom != 1) canvas.SetZoomScale(c.fromZoom);
    ASSERT_EQ(canvas.Zoom(), c.fromZoom);
    canvas.Width = c.width;
    canvas.Height = c.height;
    talk* item = Add(otRect, {10, 10, 50, 30}, "item");
    // Only repaints caused by SetZoomScale are counted below.
    invalidates = 0;

    canvas.SetZoomScale(c.z);
    EXPECT_EQ(canvas.Zoom(), c.zoom);
    EXPECT_EQ(canvas.Width, c.expectWidth);
    EXPECT_EQ(canvas.Height, c.expectHeight);
    // Items keep their unzoomed coordinates; only the control's size is scaled.
    EXPECT_EQ(item->Rect, (TRect{10, 10, 50, 30}));
    // A repaint happens exactly when the zoom really changes. Refused values and the same zoom do
    // not repaint.
    EXPECT_EQ(invalidates > 0, c.zoom != c.fromZoom);
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomTest, ::testing::ValuesIn(kZooms),
                         [](const auto& info) { return info.param.name; });

// --- new text ----------------------------------------------------------------------

// The height NewText gives: the item font's points when positive, else its
// height made positive.
int ExpectedTextHeight(const TFont& f) {
    return f.Size() > 0 ? f.Size() : std::abs(f.Height);
}

// The centring sums assume the fixture's control is 200 by 100. For a width of 81, Left is (200 -
// 81)/2 = 59 and Right is 140, leaving margins of 59 and 60.
TEST_F(CanvasTest, NewTextIsCentredOnTopAndTheOnlySelectedItem) {
    AddFive();
    // Selecting 2 and 4 first shows that NewText replaces an existing selection.
    Select({"2", "4"});
    const std::string text = Cp932("表示テスト ABC");
    talk* item = canvas.NewText(text.c_str());

    ASSERT_NE(item, nullptr);
    // The new item is the tail of the list, that is, on top.
    EXPECT_EQ(canvas.GetLastTalk(), item);
    EXPECT_EQ(item->ObjType, otText);
    EXPECT_EQ(item->Text, text);
    // The width comes from the offscreen canvas's font, not from the item's own font.
    const int w = TextWidth(canvas.Offscreen->CanvasFont, text);
    const int h = ExpectedTextHeight(*item->Font);
    ASSERT_GT(w, 0);
    EXPECT_EQ(item->Rect.Width(), w);
    EXPECT_EQ(item->Rect.Height(), h);
    EXPECT_EQ(item->Rect.Left, (200 - w) / 2);
    EXPECT_EQ(item->Rect.Top, (100 - h) / 2);
    // Centred: the margins on both sides differ by at most the odd dot.
    EXPECT_LE(std::abs((200 - item->Rect.Right) - item->Rect.Left), 1);

    // Items 2 and 4 were deselected, and the new item is the only selected one, recorded as the
    // work rectangle and kind.
    EXPECT_EQ(canvas.GetActiveCount(), 1);
    EXPECT_EQ(canvas.GetActiveShape(), item);
    EXPECT_EQ(canvas.SelCount, 1);
    EXPECT_EQ(canvas.WorkRect, item->Rect);
    EXPECT_EQ(canvas.WorkKind, otText);
    // Selecting one item enters jtSelected, and OnSelectShape fires exactly once.
    EXPECT_EQ(canvas.JobType, jtSelected);
    EXPECT_EQ(selectEvents, 1);
    EXPECT_GT(invalidates, 0);
    // Five items from AddFive plus the new text.
    EXPECT_EQ(canvas.ObjCount, 6);
    EXPECT_TRUE(ListIsSound(canvas));
}

TEST_F(CanvasTest, NewTextMeasuresWithTheOffscreenCanvasFont) {
    canvas.Font.Height = 60;
    const std::string text = Cp932("ABCDEFGH");
    const int canvasWidth = TextWidth(canvas.Offscreen->CanvasFont, text);
    // A height of 60 must make the control font measure differently from the offscreen font, or
    // the check below would prove nothing.
    ASSERT_NE(canvasWidth, TextWidth(canvas.Font, text)) << "the two fonts must measure differently";
    talk* item = canvas.NewText(text.c_str());
    EXPECT_EQ(item->Rect.Width(), canvasWidth);
    // The item still takes the control's font even though its width came from the offscreen one.
    EXPECT_EQ(*item->Font, canvas.Font);
}

TEST_F(CanvasTest, NewTextWithoutAnOffscreenMeasuresWithTheControlFont) {
    // With no offscreen canvas left, NewText falls back to measuring with canvas.Font.
    canvas.Offscreen.reset();
    canvas.Font.Height = 40;
    const std::string text = Cp932("ABCDEFGH");
    talk* item = canvas.NewText(text.c_str());
    EXPECT_EQ(item->Rect.Width(), TextWidth(canvas.Font, text));
}

TEST_F(CanvasTest, NewTextHeightFollowsTheItemFont) {
    // Points when the height is negative (an em height), else the cell height.
    for (int height : {-16, -13, 26, 42}) {
        canvas.Font.Height = height;
        talk* item = canvas.NewText("A");
        const int expected = height < 0 ? canvas.Font.Size() : height;
        EXPECT_EQ(item->Rect.Height(), expected) << height;
        EXPECT_EQ(item->Rect.Height(), ExpectedTextHeight(*item->Font));
    }
}

TEST_F(CanvasTest, NewTextCentresInTheZoomedControlSize) {
    canvas.Width = 100;
    canvas.Height = 40;
    // Zoom 2 turns the control's width of 100 into 200, as the zoom rule above gives, and the
    // centring uses that scaled width.
    canvas.SetZoomScale(2);
    const std::string text = Cp932("A");
    talk* item = canvas.NewText(text.c_str());
    const int w = TextWidth(canvas.Offscreen->CanvasFont, text);
    EXPECT_EQ(item->Rect.Left, (200 - w) / 2);
}

TEST_F(CanvasTest, NewTextWiderThanTheControlStartsLeftOfIt) {
    // An 11-dot control is narrower than the text, so (11 - w)/2 is negative. With w = 120 it is
    // -109/2 = -54, truncated towards zero rather than -55.
    canvas.Width = 11;
    const std::string text = Cp932("とても長い文字列です");
    talk* item = canvas.NewText(text.c_str());
    const int w = TextWidth(canvas.Offscreen->CanvasFont, text);
    ASSERT_GT(w, 11);
    EXPECT_LT(item->Rect.Left, 0);
    EXPECT_EQ(item->Rect.Left, (11 - w) / 2); // truncated towards zero
    EXPECT_EQ(item->Rect.Right, item->Rect.Left + w);
}

TEST_F(CanvasTest, NewTextWithNoTextIsAnEmptySelectedItem) {
    talk* item = canvas.NewText("");
    EXPECT_EQ(item->Rect.Width(), 0);
    // An empty text is 0 wide, so Left is (200 - 0)/2 = 100, the centre of the control.
    EXPECT_EQ(item->Rect.Left, 100);
    EXPECT_EQ(item->Active, 1);
}

} // namespace
} // namespace rk::test
