// Painting a canvas: the pixel rules of lines, shapes and pictures, the
// handles of a selection, and the spacing and turning of system-font text.
#include "components/rectobj.h"
#include "platform/cp932.h"
#include "platform/gdi.h"
#include "support/fifowatchdog.h"
#include "support/golden.h"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace rk::test {
namespace {

class PaintTest : public ::testing::Test {
protected:
    PaintTest() {
        canvas.Width = 40;
        canvas.Height = 20;
    }

    talk* Add(std::uint8_t kind, TRect r, std::uint8_t style = psSolid, int width = 1) {
        talk* t = canvas.New(kind);
        t->Rect = r;
        t->LineStyle = style;
        t->LineWidth = width;
        return t;
    }

    Bitmap1 Painted() {
        canvas.Paint();
        return DotsOf(canvas.Offscreen->Image);
    }

    static std::string Row(const Bitmap1& b, int y) {
        std::string s;
        for (int x = 0; x < b.width; ++x)
            s += b.Dot(x, y) ? '#' : '.';
        return s;
    }

    static std::string Column(const Bitmap1& b, int x) {
        std::string s;
        for (int y = 0; y < b.height; ++y)
            s += b.Dot(x, y) ? '#' : '.';
        return s;
    }

    TRectObj canvas;
};

TEST_F(PaintTest, LineLeavesOutItsLastPixel) {
    Add(otLine, {2, 1, 9, 1});
    const Bitmap1 b = Painted();
    EXPECT_EQ(Row(b, 1), "..#######...............................");
    EXPECT_EQ(Row(b, 0), std::string(40, '.'));
}

TEST_F(PaintTest, WideVerticalLineStaysLeftOfItsPosition) {
    // The pole's dividing line lies at x = Width - 1 with width 2 or 3 and
    // must stay on the pole: widths grow to the left first.
    Add(otLine, {39, 0, 39, 20}, psSolid, 2);
    Add(otLine, {20, 0, 20, 20}, psSolid, 3);
    const Bitmap1 b = Painted();
    EXPECT_EQ(Row(b, 5), "...................###................##");
    EXPECT_EQ(Column(b, 39), std::string(20, '#'));
}

TEST_F(PaintTest, RectangleCoversLeftToRightMinusOne) {
    Add(otRect, {2, 2, 8, 6});
    const Bitmap1 b = Painted();
    EXPECT_EQ(Row(b, 2).substr(0, 10), "..######..");
    EXPECT_EQ(Row(b, 3).substr(0, 10), "..#....#..");
    EXPECT_EQ(Row(b, 5).substr(0, 10), "..######..");
    EXPECT_EQ(Row(b, 6).substr(0, 10), "..........");
}

TEST_F(PaintTest, FilledShapesTakeTheCanvasColourNotInk) {
    canvas.Color = clBlack; // a filled interior in the canvas colour shows as dots
    talk* r = Add(otRect, {2, 2, 8, 6});
    r->Fill = 1;
    Bitmap1 b = Painted();
    EXPECT_TRUE(b.Dot(4, 4));
    canvas.Color = clWhite;
    b = Painted();
    EXPECT_FALSE(b.Dot(4, 4));
    EXPECT_TRUE(b.Dot(2, 4));
}

TEST_F(PaintTest, DashPatternsOnlyOnOnePixelPens) {
    Add(otLine, {0, 2, 40, 2}, psDot, 1);
    Add(otLine, {0, 6, 40, 6}, psDot, 2);
    Add(otLine, {0, 10, 40, 10}, psClear, 1);
    const Bitmap1 b = Painted();
    EXPECT_EQ(Row(b, 2), "###...###...###...###...###...###...###.");
    EXPECT_EQ(Row(b, 6), std::string(40, '#'));
    EXPECT_EQ(Row(b, 10), std::string(40, '.'));
}

TEST_F(PaintTest, PicturesAreCopiedOrCombinedWithAnd) {
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(255, 255, 255));
    Add(otLine, {0, 0, 40, 0});
    talk* anded = Add(otImage, {0, 0, 4, 1});
    *anded->Image = picture;
    ASSERT_EQ(anded->Fill, 0);
    Add(otLine, {0, 1, 40, 1});
    talk* copied = Add(otImage, {0, 1, 4, 2});
    *copied->Image = picture;
    copied->Fill = 1;
    const Bitmap1 b = Painted();
    // Stretched to twice the width: black, black, white, white.
    EXPECT_EQ(Row(b, 0).substr(0, 6), "######") << "white leaves the line under it";
    EXPECT_EQ(Row(b, 1).substr(0, 6), "##..##") << "a copy replaces what lay under it";
}

TEST_F(PaintTest, NewPictureBecomesTheMaskOfBlackInTheMiddle) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("logo.bmp"));
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(255, 0, 0));
    picture.setPixel(2, 0, qRgb(250, 250, 250));
    ASSERT_TRUE(picture.save(file, "BMP"));

    int selected = 0;
    canvas.OnSelectShape = [&](TRectObj*) { ++selected; };
    talk* item = canvas.NewIMG(file.toUtf8().constData());
    EXPECT_EQ(item->ObjType, otImage);
    EXPECT_EQ(item->Rect, (TRect{18, 9, 22, 11}));
    EXPECT_EQ(item->Active, 1);
    EXPECT_EQ(selected, 1);
    ASSERT_EQ(item->Image->format(), QImage::Format_Mono);
    // Only exactly white pixels turn into ink; black and every colour into paper.
    EXPECT_EQ(item->Image->pixelIndex(0, 0), 1);
    EXPECT_EQ(item->Image->pixelIndex(1, 0), 1);
    EXPECT_EQ(item->Image->pixelIndex(2, 0), 1);
    EXPECT_EQ(item->Image->pixelIndex(3, 0), 0);
    EXPECT_EQ(item->Image->color(0), qRgb(0, 0, 0));
}

TEST_F(PaintTest, UnreadablePictureAddsNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("broken.bmp"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM not really a bitmap");
    }
    // A FIFO in the picture's place fails like a missing file, at once.
    const QString fifo = dir.filePath(QStringLiteral("fifo.bmp"));
    ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
    for (const QString& path : {file, dir.filePath(QStringLiteral("missing.bmp")), fifo}) {
        FifoWatchdog watchdog(fifo.toStdString(), 5);
        EXPECT_THROW(canvas.NewIMG(path.toUtf8().constData()), EReadError);
        watchdog.Done();
        EXPECT_FALSE(watchdog.Fired()) << "the picture waited for a writer";
        EXPECT_EQ(canvas.ObjCount, 0);
        EXPECT_EQ(canvas.GetFastTalk(), nullptr);
    }
}

TEST_F(PaintTest, SelectionHandlesAndEditingStateSurvive) {
    canvas.SetPointColor(clBlack); // make the handles visible as dots
    talk* r = Add(otRect, {10, 5, 20, 15});
    r->Active = 1;
    canvas.JobType = jtSelected;
    canvas.SelCount = 7;
    canvas.WorkRect = {1, 2, 3, 4};
    const Bitmap1 b = Painted();
    // A handle is 4 x 4 around each corner: (x-2 .. x+1).
    for (auto [x, y] : {std::pair{8, 3}, std::pair{21, 16}, std::pair{21, 3}, std::pair{8, 16}})
        EXPECT_TRUE(b.Dot(x, y)) << x << "," << y;
    EXPECT_FALSE(b.Dot(7, 3));
    EXPECT_EQ(canvas.SelCount, 7);
    EXPECT_EQ(canvas.WorkRect, (TRect{1, 2, 3, 4}));
    canvas.JobType = jtCreate;
    EXPECT_FALSE(Painted().Dot(8, 3)) << "no handles while an item is being drawn";
}

TEST_F(PaintTest, HiddenCanvasPaintsAtZoomOne) {
    canvas.Visible = false;
    canvas.SetZoomScale(3);
    Add(otLine, {0, 0, 5, 0});
    const Bitmap1 b = Painted();
    EXPECT_EQ(b.width, 40);
    EXPECT_EQ(b.height, 20);
    EXPECT_EQ(Row(b, 0).substr(0, 6), "#####.");
}

// System-font text: each character is drawn where the spacing rule puts it.
// The reference is the same characters drawn one at a time at the expected
// places, since one character is always drawn at the start of its box.
class TextSpacingTest : public PaintTest {
protected:
    void SetUp() override {
        canvas.Width = 200;
        canvas.Height = 60;
        canvas.SetRectOut(true);
        canvas.Offscreen->CanvasFont.Name = Cp932("ＭＳ ゴシック");
        canvas.Offscreen->CanvasFont.Height = 20;
        canvas.Paint();
    }

    Bitmap1 Draw(const std::vector<std::tuple<TRect, std::string, int, bool>>& calls) {
        canvas.Offscreen->Image.fill(Qt::white);
        for (const auto& [box, text, angle, vertical] : calls)
            canvas.DrawStr(box, text.c_str(), angle, vertical);
        return DotsOf(canvas.Offscreen->Image);
    }

    int Advance(const char* ch) const {
        return QFontMetrics(canvas.Offscreen->CanvasFont.ToQFont()).horizontalAdvance(FromCp932(ch));
    }
    int LineHeight() const { return QFontMetrics(canvas.Offscreen->CanvasFont.ToQFont()).height(); }
};

TEST_F(TextSpacingTest, TheFirstGapsTakeTheRemainder) {
    const int a = Advance("W");
    ASSERT_EQ(Advance("WWWW"), 4 * a) << "a monospaced face is expected for the half-width letters";
    const int h = LineHeight();
    // Box 4a + 13 wide: 13 dots to share over 3 gaps, 4 each and one more for the first.
    const TRect box{5, 10, 5 + 4 * a + 13, 10 + h};
    const Bitmap1 spread = Draw({{box, "WWWW", 0, false}});
    std::vector<std::tuple<TRect, std::string, int, bool>> single;
    for (int start : {0, a + 5, 2 * a + 9, 3 * a + 13})
        single.push_back({TRect{5 + start, 10, 5 + start + a, 10 + h}, "W", 0, false});
    EXPECT_EQ(spread, Draw(single)) << DiffPicture(Draw(single), spread);
}

TEST_F(TextSpacingTest, NarrowBoxesOverlapTheCharacters) {
    const int a = Advance("W");
    const int h = LineHeight();
    const TRect box{5, 10, 5 + 4 * a - 3, 10 + h}; // D = -3: one dot less per gap
    const Bitmap1 squeezed = Draw({{box, "WWWW", 0, false}});
    std::vector<std::tuple<TRect, std::string, int, bool>> single;
    for (int i = 0; i < 4; ++i)
        single.push_back({TRect{5 + i * (a - 1), 10, 5 + i * (a - 1) + a, 10 + h}, "W", 0, false});
    EXPECT_EQ(squeezed, Draw(single)) << DiffPicture(Draw(single), squeezed);
}

TEST_F(TextSpacingTest, HalfTurnReversesTheOrder) {
    const int a = Advance("A");
    const int h = LineHeight();
    const Bitmap1 turned = Draw({{TRect{20, 10, 20 + 2 * a, 10 + h}, "AB", 180, false}});
    const Bitmap1 single = Draw({{TRect{20, 10, 20 + a, 10 + h}, "B", 180, false},
                                 {TRect{20 + a, 10, 20 + 2 * a, 10 + h}, "A", 180, false}});
    EXPECT_EQ(turned, single) << DiffPicture(single, turned);
}

TEST_F(TextSpacingTest, StackedTextRunsDownAndKeepsDoubleByteCharactersWhole) {
    const int h = LineHeight();
    const std::string kanji = Cp932("漢");
    const std::string text = kanji + "A";
    const TRect box{50, 0, 50 + 40, 2 * h};
    const Bitmap1 stacked = Draw({{box, text, 0, true}});
    // Each character is centred across the box on its own.
    const Bitmap1 single =
        Draw({{TRect{50, 0, 90, h}, kanji, 0, true}, {TRect{50, h, 90, 2 * h}, "A", 0, true}});
    EXPECT_EQ(stacked, single) << DiffPicture(single, stacked);
}

TEST_F(PaintTest, SubstitutedSystemFontRendersTheSameEverywhere) {
    // The Windows face names map onto the IPA fonts, without antialiasing, so
    // the dots of a text are the same on every machine.
    TFont font;
    font.Name = Cp932("ＭＳ ゴシック");
    font.Height = 26;
    EXPECT_EQ(QFontInfo(font.ToQFont()).family(), QStringLiteral("IPAGothic"));
    EXPECT_EQ(QFontMetrics(font.ToQFont()).height(), 26);

    canvas.Width = 120;
    canvas.Height = 32;
    talk* t = canvas.New(otText);
    t->Text = Cp932("AB漢字");
    t->Font = font;
    t->Rect = {4, 3, 116, 29};
    EXPECT_TRUE(MatchesGolden("text/gothic26", Painted()));
}

} // namespace
} // namespace rk::test
