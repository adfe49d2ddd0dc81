// The print image without a window: what the strip shows, the rulers, and
// picking poles with a band. Long-label poles 80 x 64 lie edge to edge from
// x = 3 (after the 3-dot front margin pole), so pole k spans
// [3 + 80 (k - 1), 2 + 80 k] and the row starts at y = (200 - 64) / 2 = 68.
#include "app/editor/logic/previewrender.h"
#include "platform/cp932.h"
#include "platform/gdi.h"
#include "support/glyphfixture.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rk::test {
namespace {

// A view that only counts PreviewChanged calls, so a test can tell whether the document asked for
// the preview to be repainted.
struct CountingView : DocumentView {
    int previewChanges = 0;
    void PreviewChanged() override { ++previewChanges; }
};

class PreviewTest : public ::testing::Test {
protected:
    // Sets the paint-box size before the poles are added and before SetupMarginPoles and
    // EditPnlResize lay out the strip, so StripPos and ScrollMax are ready when the test starts;
    // the height of 200 is what centres a 64-high row at y = 68.
    EditDocument& Make(std::uint8_t type, double width, double pitch, int poles, int previewWidth = 600) {
        doc = std::make_unique<EditDocument>(settings, glyphs.Head(), &view);
        doc->SetWorkType(type);
        doc->WorkWidth = width;
        doc->WorkPitch = pitch;
        doc->PreviewWidth = previewWidth;
        doc->PanelWidth = previewWidth;
        doc->PreviewHeight = 200;
        for (int i = 0; i < poles; ++i)
            doc->AppendLastPole(false);
        doc->SetupMarginPoles();
        doc->EditPnlResize();
        // With no poles HeadPole is null; otherwise pole 1 becomes current and white, which is the
        // selection the "nothing selected" checks expect to remain.
        if (doc->HeadPole) doc->SelectPole(doc->HeadPole);
        return *doc;
    }
    EditDocument& LongLabels(int poles, int previewWidth = 600) {
        return Make(wtLongLabelEdge, 8, 10, poles, previewWidth);
    }

    // Drags a band from one point to another in paint-box coordinates.
    int Band(int x1, int y1, int x2, int y2) {
        // Press, one move and release: the move alone sets the band from the press point, and the
        // release returns how many poles were selected.
        EditPnlMouseDown(*doc, band, PreviewButton::Left, x1, y1);
        EditPnlMouseMove(*doc, band, x2, y2);
        return EditPnlMouseUp(*doc, band, x2, y2);
    }

    // Reads the selection from the poles' colours, counting from 1 at HeadPole, independently of
    // SelectedRows, so a test can see both.
    std::vector<int> WhitePoles() const {
        std::vector<int> numbers;
        int n = 1;
        for (const KDat* p = doc->HeadPole; p; p = p->NextPole, ++n)
            if (p->Color == kPoleSelectedColor) numbers.push_back(n);
        return numbers;
    }

    static QRgb Pixel(const PreviewPicture& picture, int x, int y) {
        // Masks off the alpha byte so a pixel compares equal to an Rgb value whatever alpha the
        // image holds.
        return picture.Image.pixel(x, y) & 0xFFFFFF;
    }
    static QRgb Rgb(TColor c) { return ToQColor(c).rgb() & 0xFFFFFF; }

    Settings settings;
    GlyphList glyphs;
    CountingView view;
    std::unique_ptr<EditDocument> doc;
    PreviewBand band;
};

// The first paint-box row of the poles; the row table places band ends on either side of it.
constexpr int kRowTop = 68;

// ---- Drawing ------------------------------------------------------------------------

TEST_F(PreviewTest, EmptyDocumentShowsAnEmptyPicture111High) {
    // Even with no poles the picture is 111 high and Top is worked from 96, while Left is 2; every
    // pixel is the panel colour and Drawn stays empty.
    Make(wtTube, 4, 20, 0, 300);
    const PreviewPicture picture = RenderPreview(*doc);
    EXPECT_EQ(picture.Height, 111);
    ASSERT_EQ(picture.Image.size(), QSize(300, 111));
    EXPECT_EQ(picture.Top, (200 - 96) / 2);
    EXPECT_EQ(picture.Left, 2);
    EXPECT_TRUE(picture.Drawn.empty());
    for (int y = 0; y < 111; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(Pixel(picture, x, y), Rgb(kEditPanelColor)) << x << "," << y;
}

TEST_F(PreviewTest, PictureIsThePoleHeightPlusRoomForQuantitiesCentredInThePaintBox) {
    Make(wtTube, 4, 20, 2, 300); // tube poles 4 mm across are 48 high
    const PreviewPicture picture = RenderPreview(*doc);
    // Top centres only the poles' 48 rows, (200 - 48) / 2 = 76; the 15 rows for quantities hang
    // below.
    EXPECT_EQ(picture.Image.size(), QSize(300, 48 + 15));
    EXPECT_EQ(picture.Top, (200 - 48) / 2);
}

TEST_F(PreviewTest, PolesAreDrawnOnTheirColourAndSelectedOnesWhite) {
    LongLabels(5);
    doc->SelectPole(doc->PoleByNumber(2));
    const PreviewPicture picture = RenderPreview(*doc);
    // Picture x 3 + 40 is the middle of pole 1 and y 32 the middle of a 64-high pole, since
    // picture rows start at the poles' top; after SelectPole(2), pole 1 is no longer white.
    EXPECT_EQ(Pixel(picture, 3 + 40, 32), Rgb(kPoleColor)) << "pole 1";
    EXPECT_EQ(Pixel(picture, 83 + 40, 32), Rgb(kPoleSelectedColor)) << "pole 2, current";
    EXPECT_EQ(Pixel(picture, 163 + 40, 32), Rgb(kPoleColor)) << "pole 3";
    // Column 443 lies past the fifth pole, which ends at 402.
    EXPECT_EQ(Pixel(picture, 403 + 40, 32), Rgb(kEditPanelColor)) << "past the last pole";
}

TEST_F(PreviewTest, OnlyPolesInTheViewAreDrawn) {
    LongLabels(30, 300);
    PreviewPicture picture = RenderPreview(*doc);
    // Maps pole numbers to pointers, since Drawn lists the drawn poles as pointers in drawing
    // order.
    const auto poles = [&](std::initializer_list<int> numbers) {
        std::vector<const KDat*> v;
        for (int n : numbers)
            v.push_back(doc->PoleByNumber(n));
        return v;
    };
    // Pole 4 (243..322) runs past the right edge: it is the last one drawn.
    EXPECT_EQ(picture.Drawn, poles({1, 2, 3, 4}));

    // The view now covers strip columns 250..549: pole 4 (243..322) shows its last columns at x
    // 0..72 and pole 7 (483..562) is the last one reaching in.
    doc->ScrollPos = 250; // pole 4 is under the left edge
    picture = RenderPreview(*doc);
    EXPECT_EQ(picture.Drawn, poles({4, 5, 6, 7}));
    EXPECT_EQ(Pixel(picture, 0, 32), Rgb(kPoleColor)) << "pole 4's last columns at the left edge";

    // The view covers 323..622, so pole 4 is wholly left of it and pole 8 (563..642) is the last
    // drawn.
    doc->ScrollPos = 323; // exactly at pole 5
    picture = RenderPreview(*doc);
    EXPECT_EQ(picture.Drawn, poles({5, 6, 7, 8}));
}

TEST_F(PreviewTest, PoleScrolledOutOfViewIsNotDrawn) {
    // The strip is 3 + 3 x 80 + 3 = 246, so ScrollMax is 246 - 150 = 96; at 96 the view covers
    // 96..245 and pole 1 (3..82) lies wholly outside it.
    LongLabels(3, 150); // the strip is 246 long: it scrolls up to 96
    ASSERT_EQ(doc->ScrollMax, 96);
    // Pole 1 is the only white pole, so any white pixel in the picture would mean it had been
    // drawn.
    doc->SelectPole(doc->HeadPole); // white, unlike the others
    doc->ScrollPos = 96;
    const PreviewPicture picture = RenderPreview(*doc);
    EXPECT_EQ(picture.Drawn, (std::vector<const KDat*>{doc->PoleByNumber(2), doc->PoleByNumber(3)}));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 150; ++x)
            ASSERT_NE(Pixel(picture, x, y), Rgb(kPoleSelectedColor)) << x << "," << y;
    // Pole 3 starts at strip 163, picture x 67; x 148 is strip 244, just past its last column 242.
    EXPECT_EQ(Pixel(picture, 163 - 96 + 40, 32), Rgb(kPoleColor)) << "pole 3 moved left";
    EXPECT_EQ(Pixel(picture, 148, 32), Rgb(kEditPanelColor)) << "past the strip's end";
}

// The frame is combined with AND: on a grey pole it leaves grey AND aqua.
TEST_F(PreviewTest, GridLabelPoleIsFramedWithRoundedCornersOf16) {
    Make(wtGridLabel, 8, 10, 1);
    const KDat* pole = doc->HeadPole;
    // These asserts pin the geometry the pixel offsets below rely on.
    ASSERT_EQ(pole->Width, 80);
    ASSERT_EQ(pole->Height, 64);
    const int x0 = pole->StripPos.x; // the hidden front margin pole still takes its 3 dots
    ASSERT_EQ(x0, 3);
    const PreviewPicture picture = RenderPreview(*doc);
    // The current pole is white, and the frame ANDed onto white gives this colour.
    const QRgb framed = Rgb(kPoleSelectedColor & kPoleFrameColor); // the current pole is white
    const QRgb ground = Rgb(kPoleSelectedColor);
    // Straight edges.
    EXPECT_EQ(Pixel(picture, x0 + 40, 0), framed);
    EXPECT_EQ(Pixel(picture, x0 + 40, 63), framed);
    EXPECT_EQ(Pixel(picture, x0, 32), framed);
    EXPECT_EQ(Pixel(picture, x0 + 79, 32), framed);
    // A corner ellipse 16 across: the top edge is straight from 8 in, the
    // corner pixels themselves stay the pole's.
    EXPECT_EQ(Pixel(picture, x0 + 10, 0), framed) << "not a corner 32 across";
    EXPECT_EQ(Pixel(picture, x0 + 4, 0), ground) << "not a corner 8 across";
    EXPECT_EQ(Pixel(picture, x0, 0), ground);
    EXPECT_EQ(Pixel(picture, x0 + 1, 1), ground);
    EXPECT_EQ(Pixel(picture, x0 + 79, 63), ground);
}

TEST_F(PreviewTest, OtherPolesAreFramedWithARectangle) {
    LongLabels(2);
    const PreviewPicture picture = RenderPreview(*doc);
    const QRgb framed = Rgb(kPoleColor & kPoleFrameColor);
    // Pole 2 (83..162) is not current, so its frame is the frame colour ANDed onto the pole
    // colour; unlike the rounded frame, its corner pixel at 162, 63 is framed too.
    EXPECT_EQ(Pixel(picture, 83, 0), framed);
    EXPECT_EQ(Pixel(picture, 83, 63), framed);
    EXPECT_EQ(Pixel(picture, 162, 63), framed);
    // One pixel inside the frame keeps the pole's own colour.
    EXPECT_EQ(Pixel(picture, 84, 1), Rgb(kPoleColor));
}

// Rows below the pole where "x<Quantity>" stands, right-aligned.
struct InkColumns {
    // The first and last columns with ink, or -1 when none is found.
    int first = -1;
    int last = -1;
};
// Scans the pole's columns, shifted by off and clipped to the picture, in the rows below the pole
// down to the picture's bottom; every caller here passes 0.
InkColumns QuantityInk(const PreviewPicture& picture, const KDat& pole, int off) {
    InkColumns ink;
    const int left = pole.StripPos.x - off;
    for (int x = std::max(0, left); x < std::min(picture.Width, left + pole.Width); ++x)
        for (int y = pole.Height; y < picture.Height; ++y)
            if (IsDot(picture.Image.pixel(x, y))) {
                if (ink.first < 0) ink.first = x;
                ink.last = x;
            }
    return ink;
}

TEST_F(PreviewTest, TubePolesShowTheirQuantityRightAlignedBelow) {
    // An 8 mm tube pole is 160 dots wide; pole 1 keeps its own quantity, shown as x1.
    Make(wtTube, 8, 20, 2); // 160 wide
    KDat* second = doc->PoleByNumber(2);
    second->Quantity = 12345;
    const PreviewPicture picture = RenderPreview(*doc);
    const InkColumns one = QuantityInk(picture, *doc->HeadPole, 0);
    const InkColumns many = QuantityInk(picture, *second, 0);
    ASSERT_GE(one.first, 0) << "x1 under the first pole";
    ASSERT_GE(many.first, 0);
    const int right1 = doc->HeadPole->StripPos.x + 160, right2 = second->StripPos.x + 160;
    // Ink ending 3 to 8 columns short of the right edge shows the text is right-aligned and not
    // touching the edge.
    EXPECT_LE(one.last, right1 - 3);
    EXPECT_GE(one.last, right1 - 8) << "ends at the right";
    EXPECT_GE(many.last, right2 - 8);
    EXPECT_GT(right2 - many.first, right1 - one.first) << "a longer number reaches further left";
}

TEST_F(PreviewTest, NameplatePolesShowNoQuantity) {
    Make(wtPlate, 8, 20, 2);
    const PreviewPicture picture = RenderPreview(*doc);
    for (const KDat* p = doc->HeadPole; p; p = p->NextPole) {
        // Besides ShowQuantity being 0, a column through each pole's middle stays panel colour in
        // every quantity row.
        EXPECT_EQ(p->ShowQuantity, 0);
        EXPECT_LT(QuantityInk(picture, *p, 0).first, 0);
        for (int y = p->Height; y < picture.Height; ++y)
            ASSERT_EQ(Pixel(picture, p->StripPos.x + 80, y), Rgb(kEditPanelColor));
    }
}

TEST_F(PreviewTest, CustomLayoutCombinesTheTemplateWithEachPoleOnThePolesColour) {
    LongLabels(2);
    doc->CustomLayout = 1;
    KDat* tmpl = doc->CustomTemplate;
    tmpl->Width = 80;
    tmpl->Height = 64;
    // A vertical line at x 20 from y 10 to 50, which row 30 crosses.
    tmpl->New(otLine)->Rect = {20, 10, 20, 50};
    doc->HeadPole->New(otLine)->Rect = {50, 10, 50, 50};
    doc->PoleByNumber(2)->New(otLine)->Rect = {50, 10, 50, 50};
    doc->SelectPole(doc->PoleByNumber(2));
    const PreviewPicture picture = RenderPreview(*doc);
    for (int left : {3, 83}) {
        EXPECT_TRUE(IsDot(picture.Image.pixel(left + 20, 30))) << "template line on pole at " << left;
        EXPECT_TRUE(IsDot(picture.Image.pixel(left + 50, 30))) << "pole's own line at " << left;
    }
    // Column 35 lies between the two lines: grey on pole 1 and white on pole 2, the current pole.
    EXPECT_EQ(Pixel(picture, 3 + 35, 30), Rgb(kPoleColor));
    EXPECT_EQ(Pixel(picture, 83 + 35, 30), Rgb(kPoleSelectedColor));
    // Drawing the template on each pole's colour does not change the template's own Color.
    EXPECT_EQ(tmpl->Color, clWhite) << "the template keeps its own colour";
}

TEST_F(PreviewTest, VisibleAuxiliaryPolesAreDrawnAndFramed) {
    Make(wtPlate, 8, 10, 2);
    // The margin poles are set up and laid out again after InfoSize changes, in the same order as
    // Make, so the information pole gets a position on the strip.
    doc->InfoSize = 5;
    doc->SetWorkType(wtPlate);
    doc->SetupMarginPoles();
    doc->EditPnlResize();
    ASSERT_TRUE(doc->InfoPole->Visible);
    const PreviewPicture picture = RenderPreview(*doc);
    const int info = doc->InfoPole->StripPos.x;
    EXPECT_EQ(Pixel(picture, info + 20, 0), Rgb(kPoleColor & kPoleFrameColor));
    EXPECT_EQ(Pixel(picture, info + 20, 32), Rgb(kPoleColor));
    // Sixty dots right of the information pole's start the panel already shows through.
    EXPECT_EQ(Pixel(picture, info + 40 + 20, 32), Rgb(kEditPanelColor)) << "the gap after the information";
}

TEST_F(PreviewTest, ZeroWidthPoleDoesNotDisturbTheStrip) {
    LongLabels(3);
    doc->PoleByNumber(2)->Width = 0;
    // The strip is laid out again after the width change, so pole 3 moves left to 83, where pole 2
    // would have begun.
    doc->EditPnlResize();
    const PreviewPicture picture = RenderPreview(*doc);
    EXPECT_EQ(picture.Drawn.size(), 3u);
    EXPECT_EQ(Pixel(picture, 83 + 40, 32), Rgb(kPoleColor)) << "pole 3 follows pole 1 directly";
}

// ---- Rulers -------------------------------------------------------------------------

TEST(PreviewRulerTest, TickEveryStepLongEveryFifthMillimetre) {
    // With step 8 the ticks lie at 0, 8, ..., 96, which is 13 ticks; every fifth one starts at 4
    // instead of 10, and all end at 14.
    const std::vector<RulerTick> ticks = RulerTicks(100, 8);
    ASSERT_EQ(ticks.size(), 13u); // 0 .. 96
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        EXPECT_EQ(ticks[k].Pos, int(k) * 8);
        EXPECT_EQ(ticks[k].To, 14);
    }
    for (int k : {0, 5, 10})
        EXPECT_EQ(ticks[std::size_t(k)].From, 4) << k;
    for (int k : {1, 4, 6, 9, 12})
        EXPECT_EQ(ticks[std::size_t(k)].From, 10) << k;
    // The bound is exclusive, so a tick at 96 needs a length over 96.
    EXPECT_EQ(RulerTicks(96, 8).size(), 12u) << "the length itself gets no tick";
    // With step 12 there are ticks 0..96; 96 is the ninth and short, and 60 the sixth and long.
    EXPECT_EQ(RulerTicks(100, 12).back(), (RulerTick{96, 10, 14}));
    EXPECT_EQ(RulerTicks(100, 12)[5], (RulerTick{60, 4, 14}));
    // A zero length or a zero step gives no ticks at all.
    EXPECT_TRUE(RulerTicks(0, 8).empty());
    EXPECT_TRUE(RulerTicks(100, 0).empty());
}

TEST_F(PreviewTest, TubeWidthRulerCountsMillimetresOfDiameter) {
    Make(wtTube, 4, 20, 0);
    // For a tube the step given true differs from the one given false; for a plate, true gives 8.
    EXPECT_EQ(RulerStep(*doc, true), 12);
    EXPECT_EQ(RulerStep(*doc, false), 8);
    doc->SetWorkType(wtPlate);
    EXPECT_EQ(RulerStep(*doc, true), 8);
}

// ---- Mouse and band -----------------------------------------------------------------

TEST_F(PreviewTest, LeftPressSelectsThePoleAndStartsABandEverywhere) {
    LongLabels(8);
    // Strip column 250 lies in pole 4 (243..322) and row 100 in the poles' row, so pole 4 is hit
    // and made current, and the band starts as an empty rectangle at the press point.
    const PreviewMouseDown down = EditPnlMouseDown(*doc, band, PreviewButton::Left, 250, 100);
    EXPECT_EQ(down.Hit, doc->PoleByNumber(4));
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(4));
    EXPECT_TRUE(band.Dragging);
    EXPECT_EQ(band.BandAnchor, (TPoint{250, 100}));
    EXPECT_EQ(band.BandRect, (TRect{250, 100, 250, 100}));
    // Ends this drag before the next press.
    EditPnlMouseUp(*doc, band, 250, 100);

    // Row 10 is above the poles: nothing is hit, the current pole stays, but a band starts all the
    // same.
    const PreviewMouseDown off = EditPnlMouseDown(*doc, band, PreviewButton::Left, 250, 10);
    EXPECT_EQ(off.Hit, nullptr);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(4));
    EXPECT_TRUE(band.Dragging);
}

TEST_F(PreviewTest, RightPressOnAPoleSelectsItUnlessSelectedAndAsksForThePopup) {
    LongLabels(8);
    // Columns 250..470 select poles 4 to 6 (pole 6 is 403..482).
    ASSERT_EQ(Band(250, 100, 470, 110), 3);
    // A right press starts no band; on a pole that is already selected it keeps the selection and
    // the current pole.
    PreviewMouseDown down = EditPnlMouseDown(*doc, band, PreviewButton::Right, 420, 100); // pole 6
    EXPECT_TRUE(down.Popup);
    EXPECT_FALSE(band.Dragging);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(4)) << "pole 6 is in the selection";
    EXPECT_EQ(WhitePoles(), (std::vector<int>{4, 5, 6}));

    // Pole 7 (483..562) is not selected, so it becomes the current pole and the only white one.
    down = EditPnlMouseDown(*doc, band, PreviewButton::Right, 520, 100); // pole 7
    EXPECT_TRUE(down.Popup);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(7));
    EXPECT_EQ(WhitePoles(), (std::vector<int>{7}));

    // Off the row a right press asks for no popup and changes nothing.
    down = EditPnlMouseDown(*doc, band, PreviewButton::Right, 520, 10);
    EXPECT_FALSE(down.Popup);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(7));
}

TEST_F(PreviewTest, BandOverPoles4To6SelectsTheirRowsAndPaintsThemWhite) {
    LongLabels(10);
    const int changes = view.previewChanges;
    EXPECT_EQ(Band(250, 100, 470, 110), 3);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(4));
    EXPECT_EQ(doc->SelectedRows.Top, 4);
    EXPECT_EQ(doc->SelectedRows.Bottom, 6);
    EXPECT_EQ(WhitePoles(), (std::vector<int>{4, 5, 6}));
    // The band's selection asked for at least one repaint.
    EXPECT_GT(view.previewChanges, changes);
    EXPECT_FALSE(band.Dragging);

    // A band over pole 2 alone, started above the row so that the press picks nothing.
    EXPECT_EQ(Band(100, 10, 150, 100), 1);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(2));
    EXPECT_EQ(WhitePoles(), (std::vector<int>{2}));
    EXPECT_EQ(doc->SelectedRows.Top, 2);
    EXPECT_EQ(doc->SelectedRows.Bottom, 2);
}

TEST_F(PreviewTest, BandDraggedRightToLeftSelectsTheSame) {
    LongLabels(10);
    // The band is normalised, so its direction does not matter; the current pole is the leftmost
    // selected one.
    EXPECT_EQ(Band(470, 110, 250, 100), 3);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(4));
    EXPECT_EQ(WhitePoles(), (std::vector<int>{4, 5, 6}));
}

// Pole 4 covers columns 243..322, pole 5 323..402.
TEST_F(PreviewTest, BandTouchingNeighboursTakesThemInNeitherDirection) {
    LongLabels(10);
    // The band's edges sit on pole 4's first and pole 5's last columns, so neither pole 3 (ending
    // at 242) nor pole 6 (starting at 403) is taken.
    EXPECT_EQ(Band(243, 100, 402, 100), 2);
    EXPECT_EQ(WhitePoles(), (std::vector<int>{4, 5}));
    EXPECT_EQ(Band(402, 100, 243, 100), 2);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(4));
    EXPECT_EQ(WhitePoles(), (std::vector<int>{4, 5}));
}

struct ClickCase {
    const char* name;
    int x;
    int pole;
};

class ClickTable : public PreviewTest, public ::testing::WithParamInterface<ClickCase> {};

// A click is a band of one point: the pole under it alone, also on its edge columns.
TEST_P(ClickTable, ClickSelectsThePoleUnderThePointerAlone) {
    const ClickCase& c = GetParam();
    LongLabels(10);
    EXPECT_EQ(Band(c.x, 100, c.x, 100), 1);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(c.pole));
    EXPECT_EQ(WhitePoles(), (std::vector<int>{c.pole}));
    EXPECT_EQ(doc->SelectedRows.Top, c.pole);
    EXPECT_EQ(doc->SelectedRows.Bottom, c.pole);
}

// 243 and 322 are pole 4's first and last columns, and 323 is already pole 5's first.
INSTANTIATE_TEST_SUITE_P(Columns, ClickTable,
                         ::testing::Values(ClickCase{"FirstColumn", 243, 4}, ClickCase{"Inside", 280, 4},
                                           ClickCase{"LastColumn", 322, 4}, ClickCase{"NextPole", 323, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewTest, BandOverTheCurrentPoleAloneMakesTheRestOfTheSelectionGrey) {
    LongLabels(10);
    ASSERT_EQ(Band(250, 100, 470, 110), 3);
    // Pole 8 is painted white by hand, outside the earlier band.
    doc->PoleByNumber(8)->Color = kPoleSelectedColor; // beyond a grey pole: stays
    // A band over the current pole alone greys poles 5 and 6, which were in the selection, but
    // leaves pole 8 white.
    EXPECT_EQ(Band(250, 10, 260, 100), 1);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(4));
    EXPECT_EQ(WhitePoles(), (std::vector<int>{4, 8}));
    EXPECT_EQ(doc->SelectedRows.Top, 4);
    EXPECT_EQ(doc->SelectedRows.Bottom, 4);
}

TEST_F(PreviewTest, BandCountsStripPositionsFromTheScrollPosition) {
    LongLabels(20, 300);
    doc->ScrollPos = 160;
    // Without the shift by ScrollPos, columns 90..250 would cover poles 2 to 4, which is also
    // three poles, so only the row numbers show the shift is made.
    EXPECT_EQ(Band(90, 10, 250, 100), 3); // strip 251..409: poles 4 to 6
    EXPECT_EQ(doc->SelectedRows.Top, 4);
    EXPECT_EQ(doc->SelectedRows.Bottom, 6);
}

struct RowCase {
    const char* name;
    int y1, y2;
    bool selects;
};

class BandRowTable : public PreviewTest, public ::testing::WithParamInterface<RowCase> {};

// The band's rows are the pointer's + 2; the poles' row is 68..131.
TEST_P(BandRowTable, BandMustReachThePolesRow) {
    const RowCase& c = GetParam();
    LongLabels(10);
    const RowRange before = doc->SelectedRows;
    // The cases come in pairs one row apart, pinning both edges of the poles' row; when nothing is
    // selected, pole 1 from Make stays the only white pole and SelectedRows is untouched.
    EXPECT_EQ(Band(250, c.y1, 470, c.y2), c.selects ? 3 : 0);
    if (!c.selects) {
        EXPECT_EQ(WhitePoles(), (std::vector<int>{1}));
        EXPECT_EQ(doc->SelectedRows.Top, before.Top);
        EXPECT_EQ(doc->SelectedRows.Bottom, before.Bottom);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BandRowTable,
                         ::testing::Values(RowCase{"Below", 150, 190, false},
                                           RowCase{"StartsOnLastRow", kRowTop + 63 - 2, 190, true},
                                           RowCase{"StartsJustBelow", kRowTop + 64 - 2, 190, false},
                                           RowCase{"Above", 0, 40, false},
                                           RowCase{"EndsOnFirstRow", 0, kRowTop - 1, true},
                                           RowCase{"EndsJustAbove", 0, kRowTop - 2, false},
                                           RowCase{"Across", 0, 199, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewTest, BandPastThePolesSelectsNothing) {
    LongLabels(3);
    // Three poles end at column 242, so columns 300..500 hold none.
    EXPECT_EQ(Band(300, 100, 500, 110), 0); // past the last pole (ends at 242)
    EXPECT_EQ(WhitePoles(), (std::vector<int>{1}));
}

TEST_F(PreviewTest, ReleaseWithoutPolesEndsTheDrag) {
    Make(wtTube, 4, 20, 0);
    EditPnlMouseDown(*doc, band, PreviewButton::Left, 10, 10);
    EXPECT_TRUE(band.Dragging);
    EXPECT_EQ(EditPnlMouseUp(*doc, band, 50, 50), 0);
    EXPECT_FALSE(band.Dragging);
    // After the release, a move is no longer taken as a drag.
    EXPECT_FALSE(EditPnlMouseMove(*doc, band, 60, 60)) << "no band follows the pointer any more";
}

TEST_F(PreviewTest, MoveSpansTheBandFromItsAnchor) {
    LongLabels(10);
    // Without a press a move does nothing and returns false.
    EXPECT_FALSE(EditPnlMouseMove(*doc, band, 10, 10)) << "not dragging";
    EditPnlMouseDown(*doc, band, PreviewButton::Left, 250, 100);
    EXPECT_TRUE(EditPnlMouseMove(*doc, band, 200, 150));
    // The rectangle runs from the anchor (250, 100) to the pointer (200, 150), normalised to left
    // 200, top 100, right 250, bottom 150; the pointer is inside the box, so no timer starts.
    EXPECT_EQ(band.BandRect, (TRect{200, 100, 250, 150}));
    EXPECT_FALSE(band.TimerRunning);
}

TEST_F(PreviewTest, DraggingPastTheRightEdgeScrollsAtMost20PerTickUpToTheMaximum) {
    LongLabels(20, 300); // the strip: 3 + 20 x 80 + the 3 of the back margin pole
    // The strip is 3 + 1600 + 3 = 1606 long, so in a 300-wide view it scrolls up to 1306.
    ASSERT_EQ(doc->ScrollMax, 1606 - 300);
    EditPnlMouseDown(*doc, band, PreviewButton::Left, 170, 100); // pole 3
    // Column 301 is past the right edge, so the timer starts scrolling towards the strip's end.
    EditPnlMouseMove(*doc, band, 301, 100);
    ASSERT_TRUE(band.TimerRunning);
    EXPECT_FALSE(band.ScrollLeft);
    EXPECT_FALSE(EditPnlMouseMove(*doc, band, 340, 100)) << "the timer drives the band now";

    int pos = doc->ScrollPos, anchor = band.BandAnchor.x, left = band.BandRect.Left, ticks = 0;
    ASSERT_EQ(pos, 0);
    const int changes = view.previewChanges;
    // Each tick scrolls by d and moves the anchor and the band's left edge left by d, so they stay
    // on the same strip columns; a tick that cannot scroll returns 0 and ends the loop.
    while (int d = ScrollTimerTimer(*doc, band)) {
        ASSERT_LE(d, 20);
        ASSERT_EQ(doc->ScrollPos, pos + d);
        ASSERT_EQ(band.BandAnchor.x, anchor - d);
        ASSERT_EQ(band.BandRect.Left, left - d);
        pos = doc->ScrollPos, anchor = band.BandAnchor.x, left = band.BandRect.Left;
        ASSERT_LT(++ticks, 1000);
    }
    EXPECT_EQ(doc->ScrollPos, 1306);
    // 65 x 20 + 6 = 1306, and each tick asks for one repaint.
    EXPECT_EQ(ticks, 66); // 65 of 20 and one of 6
    EXPECT_EQ(view.previewChanges - changes, ticks);
    EXPECT_EQ(ScrollTimerTimer(*doc, band), 0);
    // 170 - 1306 = -1136 in paint-box terms, still strip column 170, inside pole 3 (163..242).
    EXPECT_EQ(band.BandAnchor.x, 170 - 1306) << "the anchor stays on its pole";

    // Released there: the band runs from pole 3 to the end of the strip.
    EXPECT_EQ(EditPnlMouseUp(*doc, band, 301, 100), 18);
    EXPECT_EQ(doc->SelectedRows.Top, 3);
    EXPECT_EQ(doc->SelectedRows.Bottom, 20);
}

TEST_F(PreviewTest, DraggingPastTheLeftEdgeScrollsBackToTheStart) {
    LongLabels(20, 300);
    doc->ScrollPos = 50;
    EditPnlMouseDown(*doc, band, PreviewButton::Left, 100, 100);
    // Moving left of the box scrolls towards the start; the band's right edge stays at the anchor.
    EditPnlMouseMove(*doc, band, -5, 100);
    ASSERT_TRUE(band.TimerRunning);
    EXPECT_TRUE(band.ScrollLeft);
    EXPECT_EQ(band.BandRect.Right, 100);
    // From 50 the ticks give 20, 20 and the remaining 10, then 0 at the start, while the anchor
    // moves right by 50 to 150.
    EXPECT_EQ(ScrollTimerTimer(*doc, band), 20);
    EXPECT_EQ(ScrollTimerTimer(*doc, band), 20);
    EXPECT_EQ(ScrollTimerTimer(*doc, band), 10);
    EXPECT_EQ(ScrollTimerTimer(*doc, band), 0);
    EXPECT_EQ(doc->ScrollPos, 0);
    EXPECT_EQ(band.BandAnchor.x, 150);
    EXPECT_EQ(band.BandRect.Right, 150);

    // Back inside the paint box the timer stops.
    EditPnlMouseMove(*doc, band, 10, 100);
    EXPECT_FALSE(band.TimerRunning);
}

TEST_F(PreviewTest, NoAutomaticScrollWhereTheStripCannotMove) {
    // Two poles need 3 + 160 + 3 = 166 columns, fewer than 300, so there is nothing to scroll in
    // either direction.
    LongLabels(2, 300); // the strip fits
    EditPnlMouseDown(*doc, band, PreviewButton::Left, 100, 100);
    EditPnlMouseMove(*doc, band, 400, 100);
    EXPECT_FALSE(band.TimerRunning);
    EditPnlMouseMove(*doc, band, -10, 100);
    EXPECT_FALSE(band.TimerRunning);
}

// ---- The drawing tool 図形 ---------------------------------------------------------

TEST_F(PreviewTest, PictureGoesOnTheCurrentPoleInBlackAndWhiteAt8Bits) {
    LongLabels(3);
    TempDir dir;
    QImage picture(12, 6, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(3, 2, qRgb(0, 0, 0));
    // A coloured pixel beside a black one: after loading every pixel must be black or white.
    picture.setPixel(4, 2, qRgb(200, 30, 30));
    const auto file = dir / "mark.bmp";
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "BMP"));
    KDat* pole = doc->PoleByNumber(2);
    doc->SelectPole(pole);
    // Set so the test can see that adding the picture returns the pole to otNone.
    pole->NewKind = otRect;
    const int items = pole->ObjCount;
    const int changes = view.previewChanges;

    const PictureResult result = AddPolePicture(*doc, file);
    EXPECT_TRUE(result.Added);
    EXPECT_TRUE(result.Error.empty());
    ASSERT_EQ(pole->ObjCount, items + 1);
    const talk* item = pole->GetLastTalk();
    ASSERT_EQ(item->ObjType, otImage);
    EXPECT_EQ(item->Image->format(), QImage::Format_Indexed8);
    EXPECT_EQ(item->Image->size(), QSize(12, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x) {
            const QRgb c = item->Image->pixel(x, y) & 0xFFFFFF;
            ASSERT_TRUE(c == 0 || c == 0xFFFFFF) << x << "," << y;
        }
    EXPECT_EQ(pole->NewKind, otNone) << "back to selecting";
    EXPECT_EQ(doc->Modified, 1) << "the document must be saved again";
    EXPECT_GT(view.previewChanges, changes);
    // Poles 1 and 3 started alike, so equal counts show neither one was given the picture.
    EXPECT_EQ(doc->HeadPole->ObjCount, doc->PoleByNumber(3)->ObjCount) << "only the current pole changes";
}

TEST_F(PreviewTest, UnreadablePictureAddsNothingAndSaysWhy) {
    LongLabels(1);
    TempDir dir;
    WriteAll(dir / "broken.bmp", "BM not a picture");
    KDat* pole = doc->HeadPole;
    pole->NewKind = otLine;
    const int items = pole->ObjCount;
    // A folder with a picture's extension, so the name alone does not tell it from a file.
    std::filesystem::create_directory(dir / "folder.bmp");
    // Which file and why, in the operator's words.
    const struct {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {
        {dir / "broken.bmp", "画像の形式が正しくありません"},
        {dir / "missing.bmp", "ファイルまたはフォルダが見つかりません"},
        {dir / "folder.bmp", "ファイルではなくフォルダです"},
    };
    // Each failure gives Added false and a message in CP932 naming the path and the reason;
    // FromCp932 turns it back for comparison with the UTF-8 text.
    for (const auto& c : cases) {
        const PictureResult result = AddPolePicture(*doc, c.file);
        EXPECT_FALSE(result.Added);
        EXPECT_EQ(FromCp932(result.Error).toStdString(),
                  "ファイル \"" + c.file.string() + "\" を読み込めませんでした。\n理由：" + c.reason);
    }
    EXPECT_EQ(pole->ObjCount, items);
    // Even when the picture fails, NewKind goes back to otNone, while no item is added and
    // Modified stays 0.
    EXPECT_EQ(pole->NewKind, otNone);
    EXPECT_EQ(doc->Modified, 0);
}

TEST_F(PreviewTest, PictureOnAnEmptyChainDoesNothing) {
    Make(wtTube, 4, 20, 0);
    // With no poles there is no pole to add the picture to, so nothing is added.
    EXPECT_FALSE(AddPolePicture(*doc, "/nonexistent.bmp").Added);
}

} // namespace
} // namespace rk::test
