// The blinking label: its rates and timer, its shadow settings, and where
// shadow and caption land in the painted label.
#include "components/widgets/blinklabel.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace rk {
namespace {

// A new shadow is mid-grey, offset two pixels right and down, and visible.
TEST(ShadowTest, StartsGreyTwoByTwoAndVisible) {
    TShadow s;
    EXPECT_EQ(s.Color(), RGBColor(128, 128, 128));
    EXPECT_EQ(s.OffsetLeft(), 2);
    EXPECT_EQ(s.OffsetTop(), 2);
    EXPECT_TRUE(s.Visible());
}

// Setting a shadow's current values fires nothing. Each of the four real changes fires OnChange
// once with the shadow itself as sender, and Invalidate fires it with no change at all.
TEST(ShadowTest, EachSetterFiresOnChangeOnlyWhenTheValueChanges) {
    TShadow s;
    int changes = 0;
    TShadow* sender = nullptr;
    s.OnChange = [&](TShadow* from) {
        ++changes;
        sender = from;
    };
    s.SetColor(clGray);
    s.SetOffsetLeft(2);
    s.SetOffsetTop(2);
    s.SetVisible(true);
    EXPECT_EQ(changes, 0);

    s.SetColor(clRed);
    s.SetOffsetLeft(-3);
    s.SetOffsetTop(5);
    s.SetVisible(false);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(sender, &s);
    EXPECT_EQ(s.Color(), clRed);
    EXPECT_EQ(s.OffsetLeft(), -3);
    EXPECT_EQ(s.OffsetTop(), 5);
    EXPECT_FALSE(s.Visible());
    s.Invalidate();
    EXPECT_EQ(changes, 5);
}

// The label starts in phase 1, the shown phase, with its timer running at the default rate.
TEST(BlinkLabelTest, StartsShownWithARunningTimerOfHalfASecond) {
    TBlinkLabel label;
    EXPECT_EQ(label.BlinkRate(), 500u);
    EXPECT_EQ(label.BlinkPhase(), 1);
    ASSERT_NE(label.BlinkTimer(), nullptr);
    EXPECT_TRUE(label.BlinkTimer()->isActive());
    EXPECT_EQ(label.BlinkTimer()->interval(), 500);
    EXPECT_TRUE(label.Shadow().Visible());
}

TEST(BlinkLabelTest, RatesBelowAHundredAreRaisedAndZeroStopsTheTimer) {
    const struct {
        unsigned set;
        unsigned rate;
    } cases[] = {{50, 100}, {1, 100}, {99, 100}, {100, 100}, {750, 750}, {0, 0}, {300, 300}};
    TBlinkLabel label;
    for (const auto& c : cases) {
        label.SetBlinkRate(c.set);
        EXPECT_EQ(label.BlinkRate(), c.rate) << c.set;
        EXPECT_EQ(label.BlinkTimer()->isActive(), c.rate != 0) << c.set;
        if (c.rate != 0) {
            EXPECT_EQ(label.BlinkTimer()->interval(), int(c.rate)) << c.set;
        }
    }
}

// DoBlink is the tick, callable directly; it flips the phase between 1 (shown) and 0 (hidden).
TEST(BlinkLabelTest, EachTickTogglesThePhase) {
    TBlinkLabel label;
    label.DoBlink();
    EXPECT_EQ(label.BlinkPhase(), 0);
    label.DoBlink();
    EXPECT_EQ(label.BlinkPhase(), 1);
}

TEST(BlinkLabelTest, SteadyShowsTheCaptionAgainWhenItWasHidden) {
    TBlinkLabel label;
    label.DoBlink();
    ASSERT_EQ(label.BlinkPhase(), 0);
    // Stopping the blink with rate 0 also puts the phase back to 1 when a tick had left it hidden.
    label.SetBlinkRate(0);
    EXPECT_EQ(label.BlinkPhase(), 1);
    EXPECT_FALSE(label.BlinkTimer()->isActive());
    // A steady label stays shown while events are processed: the wait is
    // the span in which nothing may happen, not a synchronisation.
    QTest::qWait(50);
    EXPECT_EQ(label.BlinkPhase(), 1);
}

TEST(BlinkLabelTest, TheTimerBlinksTheCaption) {
    TBlinkLabel label;
    label.SetBlinkRate(100);
    // At rate 100, both phases must come within the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label.BlinkPhase() == 0; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return label.BlinkPhase() == 1; }, 10000));
}

TEST(BlinkLabelTest, SetShadowCopiesTheSettingsButNotTheBinding) {
    TBlinkLabel label;
    TShadow other;
    int otherChanges = 0;
    other.OnChange = [&](TShadow*) { ++otherChanges; };
    other.SetColor(clBlue);
    other.SetOffsetLeft(4);
    other.SetOffsetTop(-1);
    other.SetVisible(false);
    otherChanges = 0;

    // SetShadow copies colour, offsets and visibility into the label's own shadow, whose OnChange
    // stays bound to the label.
    label.SetShadow(other);
    EXPECT_EQ(label.Shadow().Color(), clBlue);
    EXPECT_EQ(label.Shadow().OffsetLeft(), 4);
    EXPECT_EQ(label.Shadow().OffsetTop(), -1);
    EXPECT_FALSE(label.Shadow().Visible());
    // The label's shadow still reports to the label, not to the other owner.
    label.Shadow().SetColor(clRed);
    EXPECT_EQ(otherChanges, 0);
    EXPECT_EQ(other.Color(), clBlue);
}

struct PlacementCase {
    Qt::Alignment align;
    int left, top;
    QPoint shadow, caption;
};

// On each axis the shadow is drawn at shadow and the caption at caption, and shadow minus caption
// always equals the offset. On a left or top side a positive offset goes to the shadow, while on a
// right or bottom side it moves the caption back; a negative offset goes the other way. When
// centred, the shadow takes half, truncated toward zero, and the caption takes the rest: a
// horizontal offset of -3 gives shadow -1 and caption -1 - (-3) = 2.
TEST(BlinkLabelTest, TheShadowTakesTheOffsetWhereThereIsRoomAndTheCaptionMovesBack) {
    const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;
    const Qt::Alignment T = Qt::AlignTop, M = Qt::AlignVCenter, B = Qt::AlignBottom;
    const PlacementCase cases[] = {
        {L | T, 2, 2, {2, 2}, {0, 0}},    {R | T, 2, 2, {0, 2}, {-2, 0}},  {C | T, 2, 2, {1, 2}, {-1, 0}},
        {L | T, -2, -2, {0, 0}, {2, 2}},  {R | T, -2, 2, {-2, 2}, {0, 0}}, {C | T, -3, 2, {-1, 2}, {2, 0}},
        {L | B, 2, 2, {2, 0}, {0, -2}},   {L | B, 2, -2, {2, -2}, {0, 0}}, {L | M, 2, 3, {2, 1}, {0, -2}},
        {R | B, 3, -3, {0, -3}, {-3, 0}}, {C | M, 5, 5, {2, 2}, {-3, -3}}, {L | T, 0, 0, {0, 0}, {0, 0}},
    };
    for (const PlacementCase& c : cases) {
        TShadow s;
        s.SetOffsetLeft(c.left);
        s.SetOffsetTop(c.top);
        const auto p = TBlinkLabel::ShadowPlacement(c.align, s);
        EXPECT_EQ(p.shadow, c.shadow) << int(c.align) << " offsets " << c.left << "," << c.top;
        EXPECT_EQ(p.caption, c.caption) << int(c.align) << " offsets " << c.left << "," << c.top;
    }
}

// Painting: a black caption with a red shadow on white, no antialiasing, so
// every pixel is one of the three colours.
class BlinkLabelPaintTest : public ::testing::Test {
protected:
    // Each colour role differs, so caption, shadow, background and the disabled engraving's light
    // and dark can each be found by exact pixel colour.
    BlinkLabelPaintTest() {
        QFont font;
        font.setPixelSize(20);
        font.setStyleStrategy(QFont::NoAntialias);
        label.setFont(font);
        QPalette pal = label.palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        pal.setColor(QPalette::Light, Qt::yellow);
        pal.setColor(QPalette::Dark, Qt::blue);
        label.setPalette(pal);
        label.setText("MWM");
        label.resize(120, 60);
        label.Shadow().SetColor(clRed);
    }

    // The image is filled with under first, so any pixel the label leaves undrawn shows it.
    // Without background, the window colour is not painted.
    QImage Render(QColor under = Qt::green, bool background = true) {
        QImage image(label.size(), QImage::Format_RGB32);
        image.fill(under);
        label.render(&image, QPoint(), QRegion(),
                     background ? QWidget::DrawWindowBackground : QWidget::RenderFlags());
        return image;
    }

    // The bounding rectangle of every pixel of exactly that colour, or nothing when no pixel has
    // it. The exact match depends on the unantialiased font.
    static std::optional<QRect> BoxOf(const QImage& image, QColor colour) {
        std::optional<QRect> box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    box = box ? box->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
        return box;
    }

    // The caption's box with no shadow at the given alignment.
    QRect Plain(Qt::Alignment align) {
        // Measures the caption at this alignment with the shadow hidden, then shows the shadow
        // again so the test's next render includes it.
        label.setAlignment(align);
        label.Shadow().SetVisible(false);
        const auto box = BoxOf(Render(), Qt::black);
        label.Shadow().SetVisible(true);
        EXPECT_TRUE(box.has_value());
        return box.value_or(QRect());
    }

    TBlinkLabel label;
};

TEST_F(BlinkLabelPaintTest, ALeftLabelHasItsShadowDownRightAndTheCaptionInPlace) {
    const QRect plain = Plain(Qt::AlignLeft | Qt::AlignTop);
    const QImage image = Render();
    // Left and top aligned, both positive offsets go to the shadow, so the caption stays where it
    // is without one.
    EXPECT_EQ(BoxOf(image, Qt::black), plain);
    const auto shadow = BoxOf(image, Qt::red);
    ASSERT_TRUE(shadow.has_value());
    // The caption covers the shadow's top left; its bottom right shows.
    EXPECT_EQ(shadow->right(), plain.right() + 2);
    EXPECT_EQ(shadow->bottom(), plain.bottom() + 2);
}

TEST_F(BlinkLabelPaintTest, ARightLabelMovesTheCaptionLeftAndKeepsTheShadowInside) {
    const QRect plain = Plain(Qt::AlignRight | Qt::AlignTop);
    const QImage image = Render();
    // Right aligned, the caption moves left by the horizontal offset of 2. The shadow then ends at
    // the caption's old right edge and stays within the label.
    EXPECT_EQ(BoxOf(image, Qt::black), plain.translated(-2, 0));
    const auto shadow = BoxOf(image, Qt::red);
    ASSERT_TRUE(shadow.has_value());
    EXPECT_EQ(shadow->right(), plain.right());
    EXPECT_EQ(shadow->bottom(), plain.bottom() + 2);
}

TEST_F(BlinkLabelPaintTest, CentreAndBottomLayoutsMoveTheTextDown) {
    label.Shadow().SetVisible(false);
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const auto top = BoxOf(Render(), Qt::black);
    ASSERT_TRUE(top.has_value());
    const int textHeight =
        QFontMetrics(label.font()).boundingRect(label.rect(), Qt::AlignTop, "MWM").height();
    // This is the free height below top-aligned text. Bottom alignment moves the text down by all
    // of it, and vertical centring by half, rounded down by the integer division.
    const int room = label.height() - textHeight;
    label.setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    EXPECT_EQ(BoxOf(Render(), Qt::black), top->translated(0, room));
    label.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(BoxOf(Render(), Qt::black), top->translated(0, room / 2));
}

TEST_F(BlinkLabelPaintTest, TheHiddenPhaseShowsOnlyTheBackground) {
    label.DoBlink();
    const QImage image = Render();
    EXPECT_FALSE(BoxOf(image, Qt::black).has_value());
    EXPECT_FALSE(BoxOf(image, Qt::red).has_value());
    // The whole label is window colour, since neither caption nor shadow is painted in the hidden
    // phase.
    EXPECT_EQ(BoxOf(image, Qt::white), QRect(QPoint(), label.size()));
}

TEST_F(BlinkLabelPaintTest, ATransparentLabelLeavesWhatIsUnderIt) {
    label.SetTransparent(true);
    const QImage shown = Render(Qt::green, false);
    EXPECT_TRUE(BoxOf(shown, Qt::black).has_value());
    EXPECT_FALSE(BoxOf(shown, Qt::white).has_value());
    // The bottom-right corner keeps the fill, so no background is painted there.
    EXPECT_EQ(shown.pixelColor(label.width() - 1, label.height() - 1), QColor(Qt::green));

    label.DoBlink(); // hidden: nothing at all is drawn
    QImage under(label.size(), QImage::Format_RGB32);
    under.fill(Qt::green);
    EXPECT_EQ(Render(Qt::green, false), under);
}

// When disabled, the caption is drawn in the palette's dark colour where it would be black. A
// light copy sits one pixel down and right, so its box ends one pixel further.
TEST_F(BlinkLabelPaintTest, ADisabledLabelIsEngravedInTheSystemColours) {
    const QRect plain = Plain(Qt::AlignLeft | Qt::AlignTop);
    label.Shadow().SetVisible(false);
    label.setEnabled(false);
    const QImage image = Render();
    EXPECT_FALSE(BoxOf(image, Qt::black).has_value());
    EXPECT_EQ(BoxOf(image, Qt::blue), plain);
    const auto light = BoxOf(image, Qt::yellow);
    ASSERT_TRUE(light.has_value());
    EXPECT_EQ(light->bottomRight(), plain.bottomRight() + QPoint(1, 1));
}

TEST_F(BlinkLabelPaintTest, TheAmpersandMarksTheAcceleratorOnlyWhenAsked) {
    label.Shadow().SetVisible(false);
    label.setText("&M");
    const auto marked = BoxOf(Render(), Qt::black);
    label.SetShowAccelChar(false);
    const auto literal = BoxOf(Render(), Qt::black);
    ASSERT_TRUE(marked && literal);
    // With the marking on, the ampersand itself is not drawn; drawn literally, it widens the
    // caption's box.
    EXPECT_GT(literal->width(), marked->width()); // the "&" itself is drawn
}

} // namespace
} // namespace rk
