// Drawing a pole with glyph sets: which set draws a text, where each glyph
// lands and how it is turned, which characters have glyphs, and rendering
// into a bitmap lent by the caller.
#include "document/glyphcodes.h"
#include "kdat_fixture.h"
#include "platform/gdi.h"
#include "support/golden.h"
#include "support/markersheet.h"

#include <QPainter>

namespace rk::test {
namespace {

std::vector<TPoint> DotsIn(const QImage& image) {
    std::vector<TPoint> dots;
    const Bitmap1 b = DotsOf(image);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.Dot(x, y)) dots.push_back({x, y});
    return dots;
}

class GlyphDrawTest : public ::testing::Test {
protected:
    // A single-set list with a marker sheet: every code asked for has one
    // ink pixel in its cell's top-left corner.
    void UseSheet(int cw, int ch, std::initializer_list<int> codes) {
        set_.CellWidth = cw;
        set_.CellHeight = ch;
        *set_.Sheet = MarkerSheet(cw, ch, codes);
        set_.Name = TubeFamily();
    }

    std::unique_ptr<KDat> Pole(int width, int height) {
        auto pole = std::make_unique<KDat>();
        pole->Width = width;
        pole->Height = height;
        pole->Glyphsets = &set_;
        pole->Font.Name = TubeFamily();
        return pole;
    }

    talk* Text(KDat& pole, const char* text, TRect rect, int height, std::uint8_t angle = ang0,
               std::uint8_t vertical = 0) {
        talk* t = pole.New(otText);
        t->Text = text;
        t->Rect = rect;
        t->Font.SetName(TubeFamily());
        t->Font.SetHeight(height);
        t->Angle = angle;
        t->Vertical = vertical;
        t->LineTag = '1';
        return t;
    }

    Glyphset set_;
};

TEST_F(GlyphDrawTest, SpreadsGlyphsEvenlyOverTheBox) {
    // Three 16-wide glyphs in a box 60 wide: 12 dots to share, 6 per gap.
    UseSheet(16, 16, {'A', 'B', 'C'});
    auto pole = Pole(100, 40);
    Text(*pole, "ABC", {10, 5, 70, 21}, 16);
    pole->Paint();
    EXPECT_EQ(DotsIn(pole->Offscreen->Image), (std::vector<TPoint>{{10, 5}, {32, 5}, {54, 5}}));
}

TEST_F(GlyphDrawTest, CentresGlyphsAcrossTheLine) {
    UseSheet(16, 16, {'A'});
    auto pole = Pole(100, 40);
    Text(*pole, "A", {10, 0, 70, 30}, 16); // (30 - 16) / 2 = 7 down; one glyph stays at the start
    pole->Paint();
    EXPECT_EQ(DotsIn(pole->Offscreen->Image), (std::vector<TPoint>{{10, 7}}));
}

TEST_F(GlyphDrawTest, TurnedGlyphsForVerticalTubes) {
    // A quarter turn counter-clockwise takes the cell's top-left pixel to the
    // bottom-left of the turned glyph: (0, cw - 1). The order is kept when
    // the line is not stacked.
    UseSheet(16, 20, {'A'});
    auto pole = Pole(120, 40);
    Text(*pole, "AB", {0, 0, 100, 20}, 20, ang90, 0);
    pole->Paint();
    // X = 2 * 20 = 40, gap (100 - 40) / 1 = 60; the turned glyph is 16 high, centred in 20: y 2.
    EXPECT_EQ(DotsIn(pole->Offscreen->Image), (std::vector<TPoint>{{0, 2 + 15}}));
}

TEST_F(GlyphDrawTest, StackedTurnedGlyphsReverseTheirOrder) {
    UseSheet(16, 20, {'A'});
    auto pole = Pole(40, 120);
    Text(*pole, "AB", {0, 0, 20, 100}, 20, ang90, 1);
    pole->Paint();
    // Reversed: B first at y 0, A second at y 0 + 16 + gap (100 - 32) = 84.
    EXPECT_EQ(DotsIn(pole->Offscreen->Image), (std::vector<TPoint>{{0, 84 + 15}}));
}

TEST_F(GlyphDrawTest, ClockwiseTurnAndHalfTurn) {
    UseSheet(16, 20, {'A'});
    {
        auto pole = Pole(60, 40);
        Text(*pole, "A", {0, 0, 20, 16}, 20, ang270);
        pole->Paint();
        // (j, i) -> (ch - 1 - i, j): the corner goes to the top-right.
        EXPECT_EQ(DotsIn(pole->Offscreen->Image), (std::vector<TPoint>{{19, 0}}));
    }
    {
        auto pole = Pole(60, 40);
        Text(*pole, "AB", {0, 0, 32, 20}, 20, ang180);
        pole->Paint();
        // Upright glyphs in reversed order: A is second, at 16.
        EXPECT_EQ(DotsIn(pole->Offscreen->Image), (std::vector<TPoint>{{16, 0}}));
    }
}

TEST_F(GlyphDrawTest, CharacterCodes) {
    struct {
        const char* text;
        int code;
    } cases[] = {
        {"A", 'A'},         {"\xB1", 0xB1}, // half-width katakana: column 9, row 1
        {"\x81\x69", '('},                  // full-width parenthesis
        {"\x81\x7E", 0x80},                 // multiplication sign
        {"\x84\xA5", 0x95},                 // box drawing
        {"\x82\x60", 0x20},                 // full-width A has no glyph: a blank
        {"\x1F", 0x20},                     // below the sheet
        {"\xE0", 0x20},                     // a lone lead byte at the end: above the sheet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GlyphCode(c.text), c.code);
    }
}

TEST_F(GlyphDrawTest, KatakanaCellComesFromColumnNineRowOne) {
    UseSheet(16, 16, {0xB1});
    auto pole = Pole(40, 40);
    Text(*pole, "\xB1", {3, 4, 19, 20}, 16);
    pole->Paint();
    EXPECT_EQ(DotsIn(pole->Offscreen->Image), (std::vector<TPoint>{{3, 4}}));
    EXPECT_EQ(set_.Sheet->pixelIndex(9 * 16, 1 * 16), 0);
}

TEST_F(GlyphDrawTest, FullWidthLettersAreBlanksAndSymbolsMap) {
    UseSheet(16, 16, {'(', ')', ' '});
    auto pole = Pole(100, 20);
    // （１） gives '(', a blank, ')'. The blank cell is marked too, so it shows.
    Text(*pole, "\x81\x69\x82\x50\x81\x6A", {0, 0, 48, 16}, 16);
    pole->Paint();
    EXPECT_EQ(DotsIn(pole->Offscreen->Image), (std::vector<TPoint>{{0, 0}, {16, 0}, {32, 0}}));
}

TEST_F(PoleTest, TextHeightSnapsToTheLargestCellNotTaller) {
    struct {
        int height;
        int snapped;
    } cases[] = {{30, 24}, {40, 40}, {55, 40}, {12, 12}, {11, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        auto pole = MakePole(100, 60, c.height);
        talk* t = AddLine(*pole, '1', "A");
        pole->Paint();
        EXPECT_EQ(t->Font->Height, c.snapped);
    }
}

TEST_F(PoleTest, RenderLendsTheTargetToAPoleWithoutBitmap) {
    auto pole = MakePole(64, 32, 12);
    AddLine(*pole, '1', "A");
    pole->SetDividingLine(1);
    pole->LayoutPoleText();

    TBitmap own;
    EXPECT_EQ(RenderPoleBitmap(pole.get(), &own), nullptr);
    EXPECT_EQ(own.Image.size(), QSize(64, 32));

    pole->FreePoleBitmap();
    ASSERT_EQ(pole->Offscreen, nullptr);
    TBitmap lent;
    lent.Image = NewCanvasImage(5, 5);
    EXPECT_EQ(RenderPoleBitmap(pole.get(), &lent), nullptr);
    EXPECT_EQ(pole->Offscreen, nullptr) << "the pole gives the bitmap back";
    EXPECT_EQ(lent.Image.size(), QSize(64, 32));
    EXPECT_EQ(DotsOf(lent.Image), DotsOf(own.Image));
    EXPECT_TRUE(DotsOf(lent.Image).Dot(63, 0)) << "the dividing line is drawn";

    EXPECT_EQ(RenderPoleBitmap(pole.get(), nullptr), nullptr) << "nothing to paint into";
}

TEST_F(PoleTest, RenderWithoutTargetReturnsThePolesOwnBitmap) {
    auto pole = MakePole(40, 20);
    TBitmap* bitmap = RenderPoleBitmap(pole.get(), nullptr);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap, pole->Offscreen.get());
    EXPECT_EQ(bitmap->Image.size(), QSize(40, 20));
}

} // namespace
} // namespace rk::test
