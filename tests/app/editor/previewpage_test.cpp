// The print-image page as the operator uses it: its geometry kept in the
// document, the picture, the mouse, the scroll bar, the buttons, the rulers
// and the drawing tools. Long-label poles 80 x 64 lie edge to edge from x = 3.
#include "app/editor/previewpage.h"
#include "platform/messagebox.h"
#include "support/controlnames.h"
#include "support/fakeprompts.h"
#include "support/glyphfixture.h"
#include "support/tempdir.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace rk::test {
namespace {

struct CountingView : DocumentView {
    int previewChanges = 0;
    void PreviewChanged() override { ++previewChanges; }
};

// Fixture that shows one page at 700 x 400 before each test, so the paint box already has a
// laid-out size when a document is attached.
class PreviewPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = std::make_unique<TPreviewPage>();
        page->resize(700, 400);
        page->show();
        // Lets the show and resize take effect, so later geometry reads give the laid-out sizes
        // rather than the defaults.
        QCoreApplication::processEvents();
    }

    // Builds a fresh document on the fixture's settings, glyphs and counting view, fills it with
    // poles and margin poles, and only then hands it to the page, which reads the document's
    // geometry. The head pole is selected only when it exists, so a zero-pole document leaves
    // CurrentPole null.
    void Make(std::uint8_t type, double width, double pitch, int poles) {
        doc = std::make_unique<EditDocument>(settings, glyphs.Head(), &view);
        doc->SetWorkType(type);
        doc->WorkWidth = width;
        doc->WorkPitch = pitch;
        for (int i = 0; i < poles; ++i)
            doc->AppendLastPole(false);
        doc->SetupMarginPoles();
        page->SetDocument(doc.get());
        if (doc->HeadPole) doc->SelectPole(doc->HeadPole);
    }
    // Width 8 and pitch 10 give the 80 x 64 poles from x = 3 described at the top of the file.
    // Every pixel position in the tests below rests on this layout.
    void LongLabels(int poles) { Make(wtLongLabelEdge, 8, 10, poles); }

    // The middle of the poles' row in paint-box coordinates.
    int RowMiddle() const { return doc->HeadPole->StripPos.y + doc->HeadPole->Height / 2; }

    // Lives for the whole test so the file choices and message boxes the page raises reach the
    // callbacks each test assigns.
    test::FakePrompts prompts;
    Settings settings;
    GlyphList glyphs;
    CountingView view;
    // The document is declared before the page, so members are destroyed in reverse order and the
    // page goes first, while the document it points at still exists.
    std::unique_ptr<EditDocument> doc;
    std::unique_ptr<TPreviewPage> page;
};

TEST_F(PreviewPageTest, EveryControlIsFoundByItsName) {
    const TPreviewPage& p = *page;
    test::ExpectControlNames(p, {{"SBar", p.SBar},
                                 {"BefoBtn", p.BefoBtn},
                                 {"NextBtn", p.NextBtn},
                                 {"DrawToolPnl", p.DrawToolPnl},
                                 {"ToolSelBtn", p.ToolSelBtn},
                                 {"ToolTextBtn", p.ToolTextBtn},
                                 {"ToolLineBtn", p.ToolLineBtn},
                                 {"ToolRectBtn", p.ToolRectBtn},
                                 {"ToolCircleBtn", p.ToolCircleBtn},
                                 {"ToolImgBtn", p.ToolImgBtn},
                                 {"PitchScale", p.PitchScale},
                                 {"HabaScale", p.HabaScale},
                                 {"EditPnl", p.EditPnl},
                                 {"DataImg", p.DataImg},
                                 {"DrawPBox", p.DrawPBox}});
}

TEST_F(PreviewPageTest, DocumentFollowsThePaintBoxSize) {
    // Twenty poles of 80 make 1600, plus a 3-pixel margin on each side, so the strip is 1606 wide.
    // ScrollMax is therefore 1606 minus the preview width.
    LongLabels(20); // the strip is 3 + 1600 + 3 long
    EXPECT_EQ(page->DrawPBox->geometry(), page->EditPnl->rect()) << "the paint box covers the panel";
    EXPECT_EQ(doc->PreviewWidth, page->DrawPBox->width());
    EXPECT_EQ(doc->PreviewHeight, page->DrawPBox->height());
    EXPECT_EQ(doc->PanelWidth, page->EditPnl->width());
    // The 64-high row is centred vertically in the paint box.
    EXPECT_EQ(doc->HeadPole->StripPos.y, (doc->PreviewHeight - 64) / 2);
    EXPECT_EQ(doc->ScrollMax, 1606 - doc->PreviewWidth);

    // A resize must lay the document out again once the events are processed. The same equalities
    // are checked at the new size, and the centring and the scroll limit are recomputed.
    page->resize(900, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->PreviewWidth, page->DrawPBox->width());
    EXPECT_EQ(doc->PreviewHeight, page->DrawPBox->height());
    EXPECT_EQ(doc->PanelWidth, page->EditPnl->width());
    EXPECT_GT(doc->PreviewWidth, 800);
    EXPECT_EQ(doc->PanelWidth, doc->PreviewWidth);
    EXPECT_EQ(doc->HeadPole->StripPos.y, (doc->PreviewHeight - 64) / 2) << "laid out again";
    EXPECT_EQ(doc->ScrollMax, 1606 - doc->PreviewWidth);
}

TEST_F(PreviewPageTest, RenderPreviewShowsTheStripCentredInThePaintBox) {
    LongLabels(10);
    // The picture is the preview width by 64 + 15 = 79 rows, so 15 rows lie below the poles.
    page->RenderPreview();
    const QImage& picture = page->Picture();
    ASSERT_EQ(picture.size(), QSize(doc->PreviewWidth, 64 + 15));
    // The picture sits 2 pixels from the left and starts at the same y as the centred row.
    EXPECT_EQ(page->DataImg->geometry(), QRect(2, (doc->PreviewHeight - 64) / 2, doc->PreviewWidth, 79));
    // x = 3 + 40 is the middle of pole 1, which is current and drawn white. Pole 2 starts at 83,
    // so 83 + 40 is its middle, drawn grey.
    EXPECT_EQ(picture.pixel(3 + 40, 32) & 0xFFFFFF, 0xFFFFFFu) << "the current pole";
    EXPECT_EQ(picture.pixel(83 + 40, 32) & 0xFFFFFF, 0xC0C0C0u);
}

// With no poles the picture is 111 high. The step buttons must leave the current pole null rather
// than select anything.
TEST_F(PreviewPageTest, EmptyDocumentShowsAnEmptyPicture111High) {
    Make(wtTube, 4, 20, 0);
    page->RenderPreview();
    EXPECT_EQ(page->Picture().height(), 111);
    EXPECT_EQ(page->DataImg->height(), 111);
    page->NextBtn->click();
    page->BefoBtn->click();
    EXPECT_EQ(doc->CurrentPole, nullptr);
}

TEST_F(PreviewPageTest, NothingIsDrawnWhileTheOtherPageIsOnTop) {
    // The fixture's page is dropped so that only the tabbed page is shown. That page is the second
    // tab, and so it lies hidden under the first.
    page.reset();
    QTabWidget tabs;
    auto* grid = new QWidget;
    auto* preview = new TPreviewPage;
    tabs.addTab(grid, QStringLiteral("データ入力"));
    tabs.addTab(preview, QStringLiteral("印字イメージ"));
    tabs.resize(700, 400);
    tabs.show();
    QCoreApplication::processEvents();
    doc = std::make_unique<EditDocument>(settings, glyphs.Head(), &view);
    doc->SetWorkType(wtLongLabelEdge);
    doc->WorkWidth = 8;
    doc->WorkPitch = 10;
    doc->AppendLastPole(false);
    preview->SetDocument(doc.get());
    preview->RenderPreview();
    // While the page is not the visible tab, RenderPreview leaves the picture null.
    EXPECT_TRUE(preview->Picture().isNull());
    tabs.setCurrentWidget(preview);
    preview->RenderPreview();
    // Once on top, the single long-label pole renders at the usual 64 + 15 rows.
    EXPECT_EQ(preview->Picture().height(), 79);
}

// Poles cover 80 pixels from x = 3: pole 4 spans 243 to 322 and pole 6 spans 403 to 482. A band
// from x 250 to 470 therefore covers poles 4 to 6.
TEST_F(PreviewPageTest, BandDraggedOverPoles4To6SelectsThem) {
    LongLabels(10);
    int changes = 0;
    page->SelectionChanged = [&] { ++changes; };
    const int y = RowMiddle();
    // The press alone makes the pole under the pointer current and starts the band.
    QTest::mousePress(page->DrawPBox, Qt::LeftButton, {}, QPoint(250, y));
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(4));
    EXPECT_TRUE(page->Band().Dragging);
    QTest::mouseMove(page->DrawPBox, QPoint(470, y + 5));
    // BandRect runs from the press point to the current pointer, ordered as left, top, right,
    // bottom.
    EXPECT_EQ(page->Band().BandRect, (TRect{250, y, 470, y + 5}));
    QTest::mouseRelease(page->DrawPBox, Qt::LeftButton, {}, QPoint(470, y + 5));
    EXPECT_FALSE(page->Band().Dragging);
    // The release turns the band into the selected rows and fires SelectionChanged exactly once.
    EXPECT_EQ(doc->SelectedRows.Top, 4);
    EXPECT_EQ(doc->SelectedRows.Bottom, 6);
    EXPECT_EQ(changes, 1);

    // A click is a band over one pole.
    QTest::mouseClick(page->DrawPBox, Qt::LeftButton, {}, QPoint(100, y));
    // x 100 lies in pole 2, which spans 83 to 162, so the selection shrinks to that pole.
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(2));
    EXPECT_EQ(doc->SelectedRows.Bottom, 2);
    // Pole 5, selected by the previous band, goes back to the plain pole colour.
    EXPECT_EQ(doc->PoleByNumber(5)->Color, kPoleColor);
    EXPECT_EQ(changes, 2);

    // Below the poles nothing is selected and nobody is told.
    QTest::mousePress(page->DrawPBox, Qt::LeftButton, {}, QPoint(250, doc->PreviewHeight - 5));
    QTest::mouseRelease(page->DrawPBox, Qt::LeftButton, {}, QPoint(470, doc->PreviewHeight - 2));
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(2));
    EXPECT_EQ(changes, 2);
}

// x 420 falls in pole 6 (403 to 482). The popup point is reported in screen coordinates, and the
// pole under the pointer becomes current first.
TEST_F(PreviewPageTest, RightButtonOnAPoleAsksForThePopupAtThePointer) {
    LongLabels(10);
    std::optional<QPoint> popup;
    page->PopupRequested = [&](const QPoint& at) { popup = at; };
    const QPoint local(420, RowMiddle());
    QTest::mouseClick(page->DrawPBox, Qt::RightButton, {}, local);
    ASSERT_TRUE(popup);
    EXPECT_EQ(*popup, page->DrawPBox->mapToGlobal(local));
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(6));

    popup.reset();
    // y 2 is above the centred row, so no pole is hit and no popup is asked for.
    QTest::mouseClick(page->DrawPBox, Qt::RightButton, {}, QPoint(420, 2));
    EXPECT_FALSE(popup) << "not on a pole";
}

TEST_F(PreviewPageTest, DraggingPastTheEdgeRunsTheScrollTimerAndMovesTheScrollBar) {
    LongLabels(20);
    page->RenderPreview();
    const int y = RowMiddle();
    // The press at x 170 is in pole 3, which spans 163 to 242.
    QTest::mousePress(page->DrawPBox, Qt::LeftButton, {}, QPoint(170, y));
    // Moving 10 pixels past the right edge starts a 10 ms scroll timer.
    QTest::mouseMove(page->DrawPBox, QPoint(page->DrawPBox->width() + 10, y));
    EXPECT_TRUE(page->ScrollTimer->isActive());
    EXPECT_EQ(page->ScrollTimer->interval(), 10);
    // The timer slot is called directly, so the test steps the scroll without waiting. Two ticks
    // give a ScrollPos of 40, which is 20 per tick.
    page->ScrollTimerTimer();
    page->ScrollTimerTimer();
    EXPECT_EQ(doc->ScrollPos, 40);
    EXPECT_EQ(page->SBar->value(), 40);
    // The band anchor shifts left by the amount scrolled (170 - 40 = 130), so it stays over pole
    // 3.
    EXPECT_EQ(page->Band().BandAnchor.x, 130);

    // Moving back inside stops the timer, and moving out again restarts it.
    QTest::mouseMove(page->DrawPBox, QPoint(page->DrawPBox->width() - 10, y));
    EXPECT_FALSE(page->ScrollTimer->isActive()) << "back inside";
    QTest::mouseMove(page->DrawPBox, QPoint(page->DrawPBox->width() + 10, y));
    EXPECT_TRUE(page->ScrollTimer->isActive());
    QTest::mouseRelease(page->DrawPBox, Qt::LeftButton, {}, QPoint(page->DrawPBox->width() + 10, y));
    EXPECT_FALSE(page->ScrollTimer->isActive());
    // The band still begins at the anchored pole 3 after scrolling.
    EXPECT_EQ(doc->SelectedRows.Top, 3);
}

TEST_F(PreviewPageTest, ScrollBarMovesTheStripAndRedrawsAtTheEndOfAScroll) {
    LongLabels(20);
    page->RenderPreview();
    // A single step is one 80-pixel pole and a page step is two poles. The bar's maximum matches
    // the document's ScrollMax.
    EXPECT_EQ(page->SBar->singleStep(), 80);
    EXPECT_EQ(page->SBar->pageStep(), 160);
    EXPECT_EQ(page->SBar->maximum(), doc->ScrollMax);

    int changes = view.previewChanges;
    page->SBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(doc->ScrollPos, 80);
    EXPECT_GT(view.previewChanges, changes);
    page->SBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page step of 160 added to the earlier 80 gives 240.
    EXPECT_EQ(doc->ScrollPos, 240);

    // Dragging the thumb: the strip follows, the drawing waits for the release.
    page->SBar->setSliderDown(true);
    // While the thumb is held, ScrollPos follows it but no redraw is requested. Releasing the
    // thumb asks for one.
    changes = view.previewChanges;
    page->SBar->setSliderPosition(300);
    EXPECT_EQ(doc->ScrollPos, 300);
    EXPECT_EQ(view.previewChanges, changes);
    page->SBar->setSliderDown(false);
    EXPECT_GT(view.previewChanges, changes);

    // The document moves the bar: selecting the last pole scrolls to it.
    doc->SelectPole(doc->LastPole());
    page->RenderPreview();
    EXPECT_EQ(page->SBar->value(), doc->ScrollPos);
    // The last pole ends at x 3 + 1600 = 1603. The scroll puts that edge at the panel's right
    // edge, and RenderPreview brings the bar to the same position.
    EXPECT_EQ(doc->ScrollPos, 1603 - doc->PanelWidth) << "the last pole's right edge at the panel's";
}

// With three poles, Next stops at pole 3 and Previous stops at the head pole. Extra clicks at
// either end change nothing.
TEST_F(PreviewPageTest, PreviousAndNextButtonsStepThroughThePoles) {
    LongLabels(3);
    page->NextBtn->click();
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(2));
    page->NextBtn->click();
    page->NextBtn->click();
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(3));
    page->BefoBtn->click();
    page->BefoBtn->click();
    page->BefoBtn->click();
    EXPECT_EQ(doc->CurrentPole, doc->HeadPole);
}

// Converts the grabbed widget to RGB32 so that pixel() values can be compared with masked RGB
// values.
QImage Grab(QWidget* w) {
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}
// Masks off the alpha byte, so only the colour decides.
bool Black(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFF) == 0;
}

// The ticks at x 8 and x 40 are one and five steps of 8 pixels. The fifth tick runs over rows 4 to
// 13 and the ordinary tick over rows 10 to 13. x 4 lies between ticks, and the background is
// yellow.
TEST_F(PreviewPageTest, PitchRulerTicksEveryMillimetreLongerEveryFifth) {
    LongLabels(1);
    const QImage ruler = Grab(page->PitchScale);
    EXPECT_EQ(ruler.pixel(3, 2) & 0xFFFFFF, 0xFFFF00u) << "yellow";
    for (int y = 4; y < 14; ++y)
        EXPECT_TRUE(Black(ruler, 40, y)) << "fifth millimetre, row " << y;
    for (int y = 10; y < 14; ++y)
        EXPECT_TRUE(Black(ruler, 8, y)) << y;
    EXPECT_FALSE(Black(ruler, 8, 9));
    EXPECT_FALSE(Black(ruler, 8, 14));
    EXPECT_FALSE(Black(ruler, 4, 12));
}

// The width ruler is vertical, with ticks every 12 pixels down its height. Row 12 has a short tick
// that reaches x 11 but not x 5. Row 60, five steps down, carries a longer tick that reaches x 5.
TEST_F(PreviewPageTest, TubeWidthRulerTicksEvery12Pixels) {
    Make(wtTube, 4, 20, 1);
    page->RenderPreview();
    const QImage ruler = Grab(page->HabaScale);
    EXPECT_TRUE(Black(ruler, 11, 12));
    EXPECT_FALSE(Black(ruler, 11, 8));
    EXPECT_FALSE(Black(ruler, 5, 12));
    EXPECT_TRUE(Black(ruler, 5, 60)) << "fifth millimetre";
}

// The tool panel starts hidden. Showing it selects the select tool, and the tool buttons are
// mutually exclusive.
TEST_F(PreviewPageTest, DrawingToolsToggleAmongThemselves) {
    EXPECT_FALSE(page->DrawToolPnl->isVisibleTo(page.get()));
    page->SetDrawToolsVisible(true);
    EXPECT_TRUE(page->DrawToolPnl->isVisibleTo(page.get()));
    EXPECT_TRUE(page->ToolSelBtn->isChecked());
    page->ToolLineBtn->click();
    EXPECT_TRUE(page->ToolLineBtn->isChecked());
    EXPECT_FALSE(page->ToolSelBtn->isChecked());
    page->ToolCircleBtn->click();
    EXPECT_FALSE(page->ToolLineBtn->isChecked());
}

// An 8 x 8 bitmap is written to a temporary folder so that a readable picture can be offered. Pole
// 2 is made current so that the object's destination can be told apart from pole 1.
TEST_F(PreviewPageTest, PictureToolPutsAPictureOnTheCurrentPoleThenSelectsAgain) {
    LongLabels(2);
    page->SetDrawToolsVisible(true);
    TempDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const auto file = dir / "mark.bmp";
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "BMP"));
    doc->SelectPole(doc->PoleByNumber(2));
    const int items = doc->CurrentPole->ObjCount;

    int asked = 0;
    prompts.openPath = [&](const FileChoice&) -> std::optional<std::filesystem::path> {
        ++asked;
        return std::nullopt;
    };
    // Picking another tool first shows that the picture tool hands back to the select tool, not to
    // the tool used before it.
    page->ToolRectBtn->click();
    page->ToolImgBtn->click();
    EXPECT_EQ(asked, 1);
    // A cancelled file choice is asked once and adds nothing.
    EXPECT_EQ(doc->CurrentPole->ObjCount, items) << "cancelled";
    EXPECT_TRUE(page->ToolSelBtn->isChecked());

    prompts.openPath = [&](const FileChoice&) -> std::optional<std::filesystem::path> { return file; };
    page->ToolTextBtn->click();
    page->ToolImgBtn->click();
    // A chosen picture becomes one image object on the current pole only, and the select tool is
    // checked again afterwards.
    ASSERT_EQ(doc->CurrentPole->ObjCount, items + 1);
    EXPECT_EQ(doc->CurrentPole->GetLastTalk()->ObjType, otImage);
    EXPECT_EQ(doc->PoleByNumber(1)->ObjCount, 0);
    EXPECT_TRUE(page->ToolSelBtn->isChecked());
}

TEST_F(PreviewPageTest, UnreadablePictureIsReportedAndAddsNothing) {
    LongLabels(1);
    TempDir dir;
    // The file holds text rather than a bitmap, so it cannot be read as a picture.
    WriteAll(dir / "broken.bmp", "not a bitmap");
    std::vector<MessageBoxRequest> boxes;
    prompts.message = [&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return int(IDOK);
    };
    prompts.openPath = [&](const FileChoice&) -> std::optional<std::filesystem::path> {
        return dir / "broken.bmp";
    };
    const int items = doc->CurrentPole->ObjCount;
    // The slot is called directly, without showing the tool panel.
    page->ToolImgBtnClick();
    // Cleared straight after the call, so no later message reaches a lambda that holds the local
    // vector.
    prompts.message = nullptr;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("ソルヴァ"));
    EXPECT_EQ(doc->CurrentPole->ObjCount, items);
    // A failed load reports once and leaves both the pole and the modified flag untouched.
    EXPECT_EQ(doc->Modified, 0);
}

// With no poles there is no current pole, so no file is asked for and the tool returns to select.
TEST_F(PreviewPageTest, PictureToolOnAnEmptyDocumentAsksNothing) {
    Make(wtTube, 4, 20, 0);
    bool asked = false;
    prompts.openPath = [&](const FileChoice&) -> std::optional<std::filesystem::path> {
        asked = true;
        return std::nullopt;
    };
    page->ToolImgBtnClick();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(page->ToolSelBtn->isChecked());
}

} // namespace
} // namespace rk::test
