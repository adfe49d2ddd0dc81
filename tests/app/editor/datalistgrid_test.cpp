// The editor's data list: what a row shows, how the grid's rows and the
// document's poles and selected rows follow each other, the right button,
// the wheel and the compact rows.
#include "app/editor/datalistgrid.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"

#include <QStyle>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace rk::test {
namespace {

// The editor window forwards a selected pole to the grid.
struct GridView : DocumentView {
    // Null until SetUp sets it. Each pole the document selects is forwarded to ShowRow, so
    // selections made by the document move the grid's current row.
    TDataListGrid* grid = nullptr;
    void PoleSelected(KDat*, int number) override {
        if (grid) grid->ShowRow(number);
    }
};

// Builds a QColor from the TColor's components, so the tests can give expected colours as TColor
// values.
QColor Bgr(TColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

class DataListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // EditMax is 30; the empty grid below has 31 rows.
        settings.EditMax = 30;
        // The document is given the view, so its pole selections reach the grid through GridView.
        doc = std::make_unique<EditDocument>(settings, glyphs.Head(), &view);
        doc->WorkWidth = 4;
        doc->WorkPitch = 20;
        // The fixed size fixes the viewport width that the stretching column is measured against.
        grid.resize(640, 400);
        view.grid = &grid;
    }

    // Each pole gets the same font, height 26 and one text "AB" tagged '1'; selecting the head
    // pole afterwards makes pole 1 current.
    void AddPoles(int n) {
        for (int i = 0; i < n; ++i) {
            KDat* p = doc->AppendLastPole(false);
            p->Font.Name = Cp932("ＭＳ ゴシック");
            p->FontHeight = 26;
            AddText(p, '1', "AB");
        }
        doc->SelectPole(doc->HeadPole);
    }

    static void AddText(KDat* pole, int tag, const char* text) {
        // The text is converted to CP932 before it is stored on the pole.
        pole->AddPoleText(Cp932(text).c_str())->LineTag = tag;
    }

    // The document is set before show(), and the wait for exposure makes sure the grab sees
    // painted pixels.
    void Show() {
        grid.SetDocument(doc.get());
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QImage Image() { return grid.viewport()->grab().toImage(); }

    // Pixels of a cell inside its 1-pixel frame that have the colour.
    static int Count(const QImage& image, const QRect& cell, const QColor& colour) {
        int n = 0;
        // Shrinking by 1 on each side skips the grid lines, and clipping to the image keeps a
        // partly hidden cell to its visible pixels; a 60x70 cell gives a 58x68 inner area.
        const QRect inner = cell.adjusted(1, 1, -1, -1).intersected(image.rect());
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            for (int x = inner.left(); x <= inner.right(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    }
    static int Area(const QImage& image, const QRect& cell) {
        const QRect inner = cell.adjusted(1, 1, -1, -1).intersected(image.rect());
        return inner.width() * inner.height();
    }

    // A point 10 pixels inside the top-left corner of the cell, so a click lands clearly within
    // it.
    QPoint RowPoint(int row, int col = 2) const {
        const QRect r = grid.CellRect(col, row);
        return {r.left() + 10, r.top() + 10};
    }

    void Click(int row, Qt::KeyboardModifiers mods = {}, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(grid.viewport(), button, mods, RowPoint(row));
    }

    Settings settings;
    GlyphList glyphs;
    GridView view;
    std::unique_ptr<EditDocument> doc;
    TDataListGrid grid;
};

// Once poles exist the first row becomes a fixed heading row, 26 high.
TEST_F(DataListTest, ShapeFollowsTheDocument) {
    Show();
    EXPECT_EQ(grid.FixedRows(), 0) << "no heading row before the first pole";
    EXPECT_EQ(grid.RowCount(), 31);
    AddPoles(2);
    grid.DocumentChanged();
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.ColWidths(0), 60);
    EXPECT_EQ(grid.ColWidths(1), 50);
    EXPECT_EQ(grid.ColWidths(3), 70);
    EXPECT_EQ(grid.RowHeights(0), 26);
    EXPECT_EQ(grid.RowHeights(1), 70);
    const int bar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    // Column 2 takes the width left over: the viewport minus the scroll bar minus 60 + 50 + 70 =
    // 180 for the other columns.
    EXPECT_EQ(grid.ColWidths(2), grid.viewport()->width() - bar - 180);

    doc->SetWorkType(wtPlate);
    doc->GroupBuilt(4);
    grid.DocumentChanged();
    // With three columns, column 2 leaves only 60 + 50 = 110.
    EXPECT_EQ(grid.ColCount(), 3) << "no quantity on nameplates";
    EXPECT_EQ(grid.ColWidths(2), grid.viewport()->width() - bar - 110);
    EXPECT_EQ(grid.RowCount(), 28);
}

TEST_F(DataListTest, RowBeyondTheLastPoleShowsOnlyItsNumber) {
    AddPoles(3);
    Show();
    const QImage image = Image();
    const QColor white(Qt::white), black(Qt::black), teal = Bgr(0x808000);

    // Row 2 is a pole: texts in black on white.
    for (int col = 1; col <= 3; ++col)
        EXPECT_GT(Count(image, grid.CellRect(col, 2), black), 0) << "pole row, column " << col;
    // Row 4 is empty: its data cells are plain white ...
    for (int col = 1; col <= 3; ++col) {
        const QRect cell = grid.CellRect(col, 4);
        ASSERT_FALSE(cell.isEmpty());
        EXPECT_EQ(Count(image, cell, white), Area(image, cell)) << "empty row, column " << col;
    }
    // ... and its number is embossed on teal: white text with a black shadow.
    const QRect number = grid.CellRect(0, 4);
    // More than half of the number cell is teal background, and the white text and its black
    // shadow add both colours.
    EXPECT_GT(Count(image, number, teal), Area(image, number) / 2);
    EXPECT_GT(Count(image, number, white), 0);
    EXPECT_GT(Count(image, number, black), 0);
}

TEST_F(DataListTest, SelectedRowIsNavyWithYellowTextAndGroupRowsAreRed) {
    AddPoles(3);
    // Pole 3 becomes a group of one member.
    KDat* third = doc->PoleByNumber(3);
    third->FirstMember = new KDat;
    third->MemberCount = 1;
    Show();
    const QImage image = Image();
    const QColor navy = Bgr(0x800000), yellow = Bgr(0x00FFFF), red = Bgr(0x0000FF);
    // Row 1 is the head pole, which AddPoles selected, so its cell is painted as selected.
    const QRect selected = grid.CellRect(2, 1);
    EXPECT_GT(Count(image, selected, navy), Area(image, selected) / 2);
    EXPECT_GT(Count(image, selected, yellow), 0);
    EXPECT_EQ(Count(image, grid.CellRect(2, 2), navy), 0);
    const QRect group = grid.CellRect(0, 3);
    EXPECT_GT(Count(image, group, red), Area(image, group) / 2);
    EXPECT_EQ(Count(image, grid.CellRect(0, 2), red), 0);
}

TEST_F(DataListTest, BlanksAreRedAndTheSecondParagraphBlue) {
    AddPoles(2);
    // Pole 2 gets a second text tagged '1' that contains blanks, plus a text tagged 'a'.
    AddText(doc->PoleByNumber(2), '1', "A  B");
    AddText(doc->PoleByNumber(2), 'a', "C");
    Show();
    const QImage image = Image();
    const QColor red = Bgr(0x0000FF), blue = Bgr(0xFF0000);
    EXPECT_GT(Count(image, grid.CellRect(2, 2), red), 0) << "the blanks";
    EXPECT_GT(Count(image, grid.CellRect(2, 2), blue), 0) << "the second paragraph";
    // Row 3 holds pole 3, which only has "AB".
    EXPECT_EQ(Count(image, grid.CellRect(2, 3), red), 0) << "\"AB\" has no blank";
    EXPECT_EQ(Count(image, grid.CellRect(2, 3), blue), 0);
}

TEST_F(DataListTest, SelectingRowsSelectsPoles) {
    AddPoles(4);
    Show();
    // A plain click makes that pole current and collapses the range to its row.
    Click(2);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(2));
    EXPECT_EQ(doc->SelectedRows.Top, 2);
    EXPECT_EQ(doc->SelectedRows.Bottom, 2);

    Click(4, Qt::ShiftModifier);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(2)) << "Shift moves the other end only";
    EXPECT_EQ(doc->SelectedRows.Top, 2);
    EXPECT_EQ(doc->SelectedRows.Bottom, 4);

    // The document selects a pole: the grid follows, the range collapses.
    doc->SelectPole(doc->PoleByNumber(3));
    // The selection reaches the grid through GridView::PoleSelected and ShowRow.
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Selection().Top, 3);
    EXPECT_EQ(grid.Selection().Bottom, 3);

    // A range the document sets (select all) reaches the grid.
    doc->SelectedRows = {1, 4};
    // DocumentChanged copies the document's range into the grid without moving the current pole.
    grid.DocumentChanged();
    EXPECT_EQ(grid.Selection().Top, 1);
    EXPECT_EQ(grid.Selection().Bottom, 4);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(3));
    EXPECT_EQ(doc->SelectedRows.Top, 1);
    EXPECT_EQ(doc->SelectedRows.Bottom, 4);
}

TEST_F(DataListTest, DraggingOverRowsSelectsThemForTheCommands) {
    AddPoles(4);
    Show();
    // The move event is built by hand so it carries the held left button. The press row 3 stays
    // current, and the range is ordered top to bottom as 1..3.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, RowPoint(3));
    QMouseEvent move(QEvent::MouseMove, RowPoint(1), grid.viewport()->mapToGlobal(RowPoint(1)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, RowPoint(1));
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(3));
    EXPECT_EQ(doc->SelectedRows.Top, 1);
    EXPECT_EQ(doc->SelectedRows.Bottom, 3);
}

TEST_F(DataListTest, RowBeyondTheLastPoleSelectsTheLastPoleAndIsRefused) {
    AddPoles(3);
    Show();
    // Row 5 lies past the 3 poles: the click is refused, and the last pole becomes current.
    Click(5);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(3));
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(doc->SelectedRows.Top, 3);
    EXPECT_EQ(doc->SelectedRows.Bottom, 3);
}

TEST_F(DataListTest, ShiftArrowsMoveTheFreeEnd) {
    AddPoles(8);
    Show();
    // Pole 3 becomes the fixed end. Two Downs move the free end to 5, and one Up brings it back to
    // 4; Left is not handled and returns false.
    doc->SelectPole(doc->PoleByNumber(3));
    EXPECT_TRUE(grid.ExtendSelection(Qt::Key_Down));
    EXPECT_TRUE(grid.ExtendSelection(Qt::Key_Down));
    EXPECT_EQ(doc->SelectedRows.Top, 3);
    EXPECT_EQ(doc->SelectedRows.Bottom, 5);
    EXPECT_EQ(grid.Selection().Bottom, 5);
    EXPECT_TRUE(grid.ExtendSelection(Qt::Key_Up));
    EXPECT_EQ(doc->SelectedRows.Top, 3);
    EXPECT_EQ(doc->SelectedRows.Bottom, 4);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(3));
    EXPECT_FALSE(grid.ExtendSelection(Qt::Key_Left));
}

TEST_F(DataListTest, RightButtonKeepsTheRangeWithinThePolesAndAsksForThePopup) {
    AddPoles(4);
    Show();
    std::vector<QPoint> popups;
    grid.PopupRequested = [&](const QPoint& at) { popups.push_back(at); };
    doc->SelectPole(doc->PoleByNumber(2));
    // A drag may run past the last pole.
    grid.Select({3, 5}, {0, 2});
    ASSERT_EQ(doc->SelectedRows.Bottom, 5);

    // A right click inside the range clips the range to the poles, 2..4, and asks for the popup at
    // the click's global position.
    Click(3, {}, Qt::RightButton);
    EXPECT_EQ(doc->SelectedRows.Top, 2);
    EXPECT_EQ(doc->SelectedRows.Bottom, 4);
    EXPECT_EQ(grid.Selection().Bottom, 4);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], grid.viewport()->mapToGlobal(RowPoint(3)));

    // Outside the range: that row becomes the pole.
    Click(1, {}, Qt::RightButton);
    // Row 1 holds the head pole.
    EXPECT_EQ(doc->CurrentPole, doc->HeadPole);
    EXPECT_EQ(doc->SelectedRows.Bottom, 1);
    EXPECT_EQ(popups.size(), 2u);

    // The heading row does nothing.
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, QPoint(100, 5));
    EXPECT_EQ(popups.size(), 2u);
}

TEST_F(DataListTest, WheelMovesOnePage) {
    AddPoles(3);
    Show();
    const int page = grid.VisibleRowCount();
    ASSERT_GE(page, 2);
    const QPoint at = RowPoint(1);
    // One notch down (angle delta -120) moves the top row from 1 by a whole page; one notch up
    // brings it back to 1.
    QWheelEvent down(at, grid.viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                     false);
    QCoreApplication::sendEvent(grid.viewport(), &down);
    EXPECT_EQ(grid.TopRow(), 1 + page);
    QWheelEvent up(at, grid.viewport()->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                   false);
    QCoreApplication::sendEvent(grid.viewport(), &up);
    EXPECT_EQ(grid.TopRow(), 1);
}

TEST_F(DataListTest, CompactOnAndOffLeavesRowsSeventyOneHigh) {
    AddPoles(2);
    Show();
    ASSERT_EQ(grid.RowHeights(1), 70);
    grid.SetCompact(true);
    EXPECT_TRUE(grid.Compact());
    // Compact rows are 44 high with a line step of 14, and the heading row stays at 26.
    EXPECT_EQ(grid.RowHeights(1), 44);
    EXPECT_EQ(grid.RowHeights(30), 44);
    EXPECT_EQ(grid.RowHeights(0), 26);
    EXPECT_EQ(grid.LineStep(), 14);
    grid.SetCompact(false);
    // Turning compact off gives 71, not the 70 the rows started at, with a line step of 23.
    EXPECT_EQ(grid.RowHeights(1), 71);
    EXPECT_EQ(grid.RowHeights(30), 71);
    EXPECT_EQ(grid.RowHeights(0), 26);
    EXPECT_EQ(grid.LineStep(), 23);
}

TEST_F(DataListTest, EmptyDocumentRefusesEveryRow) {
    Show();
    // With no poles, a click leaves no current pole, Shift+Down is refused, and a right click
    // changes nothing that the picture shows.
    Click(2);
    EXPECT_EQ(doc->CurrentPole, nullptr);
    EXPECT_FALSE(grid.ExtendSelection(Qt::Key_Down));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, RowPoint(1));
    const QImage image = Image();
    const QRect heading = grid.CellRect(2, 0);
    EXPECT_EQ(Count(image, heading, Bgr(0x800000)), 0) << "the heading row is never selected";
    // The heading row keeps the 0x808000 background over more than half of the cell.
    EXPECT_GT(Count(image, heading, Bgr(0x808000)), Area(image, heading) / 2);
}

} // namespace
} // namespace rk::test
