// The string grid: keys go to the owner only, a drag selection follows the
// pointer and scrolls on its own timer, the half-visible last row is taken
// where it is, and the anchor and current cell come back in that order.
#include "components/widgets/mygrid.h"
#include "platform/cp932.h"
#include "support/pump.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace rk::test {
namespace {

using namespace std::chrono_literals;

constexpr unsigned kTimer = sdLeft | sdRight | sdUp | sdDown;

// Rows and columns 20 pixels plus a 1-pixel line, one fixed row: with a
// viewport 110 high the heading takes 21, rows 1-4 are wholly visible
// (to y 105) and row 5 shows its top 5 pixels.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override { Shape(110); }

    void Shape(int height) {
        grid.setFrameShape(QFrame::NoFrame);
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.SetColCount(3);
        grid.SetRowCount(20);
        grid.SetFixedCols(0);
        grid.SetFixedRows(1);
        grid.SetDefaultColWidth(50);
        grid.SetDefaultRowHeight(20);
        grid.SetOptions(goRangeSelect | goRowSelect);
        grid.ScrollInterval = 60000; // the tests step the timer themselves
        grid.resize(153, height);
        grid.show();
        ASSERT_EQ(grid.viewport()->height(), height);
    }

    // A point in the middle of a row as it lies now.
    QPoint RowPoint(int row) const {
        const QRect r = grid.CellRect(1, row);
        return {r.center().x(), r.top() + 2};
    }

    void Press(QPoint p, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(grid.viewport(), Qt::LeftButton, mods, p);
    }
    void Move(QPoint p) {
        QMouseEvent e(QEvent::MouseMove, p, grid.viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(grid.viewport(), &e);
    }
    void Release(QPoint p) { QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, p); }

    TMyGrid grid;
};

TEST_F(GridTest, VisibleRowsAreTheWhollyShownOnes) {
    EXPECT_EQ(grid.VisibleRowCount(), 4);
    EXPECT_EQ(grid.GetFixedRowsHeight(), 21);
    EXPECT_EQ(grid.GetFixedColsWidth(), 0);
    EXPECT_EQ(grid.CellRect(0, 5), QRect(0, 105, 50, 20)) << "the half-visible row still has its rectangle";
    EXPECT_TRUE(grid.CellRect(0, 6).isEmpty());
    grid.SetFixedCols(1);
    EXPECT_EQ(grid.GetFixedColsWidth(), 51);
}

// A row asked for before the grid is shown is brought into view against the
// size the grid is shown at: from the first row when it fits there, with
// the least scrolling when it does not.
TEST_F(GridTest, ACellAskedForBeforeTheShowIsShownAtTheShownSize) {
    const struct { int height, row, top; } cases[] = {{110, 4, 1}, {110, 9, 6}, {300, 9, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        grid.hide();
        grid.SetTopRow(1);
        grid.resize(153, 30); // what a hidden grid's size may be
        grid.ShowCell(0, c.row);
        EXPECT_EQ(grid.TopRow(), 1);
        grid.resize(153, c.height);
        grid.show();
        EXPECT_EQ(grid.TopRow(), c.top);
        EXPECT_FALSE(grid.CellRect(0, c.row).isEmpty());
    }
    // A top row set after the request, still hidden, is where the grid shows.
    grid.hide();
    grid.SetTopRow(1);
    grid.ShowCell(0, 9);
    grid.SetTopRow(3);
    grid.resize(153, 110);
    grid.show();
    EXPECT_EQ(grid.TopRow(), 3);
}

// A grid shown before it has its size (a window shown maximized lays it out
// right after the show) brings the row into view at the size it gets then,
// from where it stood; once the show's events are through, a new size
// leaves the rows where they are.
TEST_F(GridTest, ACellAskedForBeforeTheShowFollowsTheSizeGivenRightAfterIt) {
    const struct { int height, row, top; } cases[] = {{300, 9, 1}, {110, 9, 6}, {160, 12, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        grid.hide();
        grid.SetTopRow(1);
        grid.ShowCell(0, c.row);
        grid.resize(153, 50); // shown at this size: one row in view
        grid.show();
        ASSERT_EQ(grid.TopRow(), c.row) << "the row as the small grid shows it";
        grid.resize(153, c.height);
        EXPECT_EQ(grid.TopRow(), c.top);
        EXPECT_FALSE(grid.CellRect(0, c.row).isEmpty());
    }
    QCoreApplication::processEvents();
    grid.resize(153, 50);
    EXPECT_EQ(grid.TopRow(), 7) << "settled: a resize keeps the top row";
    // A place set during the show stands against the size that follows.
    grid.hide();
    grid.SetTopRow(1);
    grid.ShowCell(0, 9);
    grid.resize(153, 50);
    grid.show();
    grid.SetTopRow(3);
    grid.resize(153, 300);
    EXPECT_EQ(grid.TopRow(), 3);
}

TEST_F(GridTest, ArrowsMoveNothingUnlessTheOwnerMovesTheGrid) {
    grid.SetRow(2);
    const int top = grid.TopRow();
    std::vector<int> seen;
    grid.OnKeyDown = [&](int& key, Qt::KeyboardModifiers) { seen.push_back(key); };
    for (int key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Right})
        QTest::keyClick(&grid, Qt::Key(key));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.TopRow(), top);
    EXPECT_EQ(seen,
              (std::vector<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Right}));

    grid.OnKeyDown = [&](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Down) {
            grid.SetRow(grid.Row() + 1);
            key = 0;
        }
    };
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 3);
}

// A window around the grid that records the keys that reach it.
class Host : public QWidget {
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};

TEST(GridKeysTest, ClaimedKeysStayInTheGridAndTabMovesOn) {
    Host host;
    auto* layout = new QVBoxLayout(&host);
    auto* grid = new TMyGrid;
    auto* edit = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(edit);
    int deleteShortcut = 0;
    auto* action = new QAction(&host);
    action->setShortcut(Qt::Key_Delete);
    QObject::connect(action, &QAction::triggered, [&] { ++deleteShortcut; });
    host.addAction(action);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());

    std::vector<int> seen;
    grid->OnKeyDown = [&](int& key, Qt::KeyboardModifiers) { seen.push_back(key); };
    for (int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Delete, Qt::Key_Left})
        QTest::keyClick(grid, Qt::Key(key));
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Return, Qt::Key_Escape, Qt::Key_Delete, Qt::Key_Left}));
    EXPECT_TRUE(host.keys.empty()) << "a claimed key reached the window";
    EXPECT_EQ(deleteShortcut, 0) << "Delete went to the menu shortcut";

    // A key the owner leaves alone goes on to the window.
    QTest::keyClick(grid, Qt::Key_F5);
    EXPECT_EQ(host.keys, std::vector<int>{Qt::Key_F5});

    const std::size_t before = seen.size();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(seen.size(), before) << "Tab is not the grid's";
}

TEST_F(GridTest, DragBelowTheLastRowExtendsOneRowPerTickAndScrolls) {
    Press(RowPoint(2));
    ASSERT_TRUE(grid.Selecting());
    EXPECT_EQ(grid.Row(), 2);
    // Below the grid: the move itself keeps the anchor, the timer moves it.
    Move({75, 130});
    EXPECT_EQ(grid.GetSelection(), (GridCorners{2, 2, 0, 2}));

    for (int tick = 1; tick <= 4; ++tick) {
        grid.TimedScroll(kTimer);
        EXPECT_EQ(grid.Anchor().Y, 2 + tick) << "tick " << tick;
        EXPECT_EQ(grid.Row(), 2) << "the current cell stays where the drag began";
    }
    // The anchor rides in the half-visible row one step before the grid
    // scrolls; after four steps the top row has moved once.
    EXPECT_EQ(grid.TopRow(), 2);
    EXPECT_EQ(grid.Selection(), (GridRect{0, 2, 2, 6}));

    for (int tick = 0; tick < 20; ++tick)
        grid.TimedScroll(kTimer);
    EXPECT_EQ(grid.Anchor().Y, 19) << "stops at the last row";
    EXPECT_EQ(grid.TopRow(), 16) << "the last row wholly in view";
    EXPECT_EQ(grid.Row(), 2);
    Release({75, 130});
    EXPECT_FALSE(grid.Selecting());
}

TEST_F(GridTest, TheTimerDrivesTheDragUntilTheButtonIsReleased) {
    grid.ScrollInterval = 1;
    int clicks = 0;
    grid.OnClick = [&] { ++clicks; };
    Press(RowPoint(2));
    Move({75, 130});
    ASSERT_TRUE(PumpUntil([&] { return grid.Anchor().Y >= 8; }));
    Release({75, 130});
    EXPECT_EQ(clicks, 1);
    const GridCorners stopped = grid.GetSelection();
    PumpFor(30ms);
    EXPECT_EQ(grid.GetSelection(), stopped) << "the timer still runs after the release";
}

TEST_F(GridTest, DragAboveTheRowsScrollsBackUp) {
    grid.SetTopRow(10);
    Press(RowPoint(12));
    Move({75, 5}); // over the heading row
    EXPECT_EQ(grid.Anchor().Y, 12);
    grid.TimedScroll(kTimer);
    grid.TimedScroll(kTimer);
    grid.TimedScroll(kTimer);
    EXPECT_EQ(grid.Anchor().Y, 9);
    EXPECT_EQ(grid.TopRow(), 9);
    EXPECT_EQ(grid.Row(), 12);
}

TEST_F(GridTest, HalfVisibleLastRowIsSelectedWithoutScrolling) {
    Press({75, 107});
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.Selection(), (GridRect{0, 5, 2, 5}));
    EXPECT_EQ(grid.TopRow(), 1);
    EXPECT_TRUE(grid.Selecting());
    Release({75, 107});

    // The same click on an editing grid is the ordinary one, which brings
    // the row into view.
    grid.SetOptions(goRowSelect | goEditing);
    grid.SetRow(1);
    Press({75, 107});
    EXPECT_EQ(grid.Row(), 5);
    EXPECT_EQ(grid.TopRow(), 2);
}

TEST_F(GridTest, DragFromRowFiveUpToTwoGivesAnchorTwoCurrentFive) {
    Shape(200);
    Press(RowPoint(5));
    Move(RowPoint(4));
    Move(RowPoint(2));
    Release(RowPoint(2));
    EXPECT_EQ(grid.GetSelection(), (GridCorners{2, 2, 0, 5}));
    EXPECT_EQ(grid.Selection(), (GridRect{0, 2, 2, 5}));
}

TEST_F(GridTest, ShiftClickMovesTheAnchorOnly) {
    Press(RowPoint(2));
    Release(RowPoint(2));
    Press(RowPoint(4), Qt::ShiftModifier);
    Release(RowPoint(4));
    EXPECT_EQ(grid.GetSelection(), (GridCorners{2, 4, 0, 2}));
}

TEST_F(GridTest, MoveAnchorRules) {
    const struct {
        unsigned options;
        GridCoord to;
        std::optional<GridCoord> anchor; // none: the anchor stays
    } cases[] = {
        {goRangeSelect | goRowSelect, {0, 7}, GridCoord{2, 7}}, // whole rows: the last column
        {goRangeSelect, {1, 7}, GridCoord{1, 7}},
        {goRangeSelect, {9, 99}, GridCoord{2, 19}}, // clamped into the grid
        {goRangeSelect, {-3, -3}, GridCoord{0, 1}}, // ... and below the fixed row
        {goRowSelect, {0, 7}, std::nullopt},        // no range selection
        {goRangeSelect | goEditing, {0, 7}, std::nullopt},
    };
    for (const auto& c : cases) {
        grid.SetOptions(c.options);
        grid.Select({0, 3}, {0, 3});
        const GridCoord start = grid.Anchor();
        grid.MoveAnchor(c.to);
        EXPECT_EQ(grid.Anchor(), c.anchor.value_or(start))
            << "options " << c.options << " to " << c.to.X << "," << c.to.Y;
        EXPECT_EQ(grid.Row(), 3) << "the current cell never moves";
    }
}

TEST_F(GridTest, MoveAnchorScrollsTheRowIntoView) {
    const struct {
        int row, top;
    } cases[] = {
        {4, 1},   // in view
        {7, 3},   // below: the row becomes the one after the last visible
        {19, 16}, // the last row: wholly in view
        {2, 2},   // above: it becomes the top row
    };
    grid.Select({2, 3}, {0, 3});
    for (const auto& c : cases) {
        grid.MoveAnchor({0, c.row});
        EXPECT_EQ(grid.TopRow(), c.top) << "row " << c.row;
    }
}

TEST_F(GridTest, AnEmptyGridHasNowhereToPutTheAnchor) {
    grid.SetRowCount(0);
    grid.MoveAnchor({0, 5});
    grid.TimedScroll(kTimer);
    EXPECT_EQ(grid.Anchor().Y, 0);
    EXPECT_EQ(grid.VisibleRowCount(), 0);
    Press({10, 10});
    Release({10, 10});
    EXPECT_FALSE(grid.viewport()->grab().isNull());
}

TEST_F(GridTest, PointerOutsideTheCellsGivesTheAnchorAndNoDirection) {
    Press(RowPoint(3));
    // Right of the last column, inside the viewport height: no cell there
    // when the grid is wider than its columns.
    grid.SetColWidths(2, 10);
    Move({140, 50});
    GridCoord cell;
    unsigned dirs = kTimer;
    grid.GetScrollDirection(cell, dirs);
    EXPECT_EQ(dirs, 0u);
    EXPECT_EQ(cell, grid.Anchor());
}

TEST_F(GridTest, OwnerDrawsOnlyTheCellsInView) {
    grid.DefaultDrawing = false;
    grid.SetTopRow(5);
    grid.Select({2, 6}, {0, 7});
    struct Call {
        int col, row;
        QRect rect;
        unsigned state;
    };
    std::vector<Call> calls;
    grid.OnDrawCell = [&](int col, int row, QPainter& p, const QRect& rect, unsigned state) {
        calls.push_back({col, row, rect, state});
        p.fillRect(rect, Qt::red);
    };
    const QImage image = grid.viewport()->grab().toImage();
    // Heading row, then rows 5-9 (9 half visible), three columns each.
    ASSERT_EQ(calls.size(), 18u);
    for (const Call& c : calls) {
        EXPECT_TRUE(c.row == 0 || (c.row >= 5 && c.row <= 9)) << c.row;
        EXPECT_EQ(c.rect, grid.CellRect(c.col, c.row));
        EXPECT_EQ(bool(c.state & gdFixed), c.row == 0);
        EXPECT_EQ(bool(c.state & gdSelected), c.row == 6 || c.row == 7) << c.row;
    }
    EXPECT_EQ(image.pixelColor(grid.CellRect(1, 6).center()), QColor(Qt::red));
}

TEST_F(GridTest, ColumnWidthChangesAreReported) {
    int changes = 0;
    grid.OnColWidthsChanged = [&] { ++changes; };
    grid.SetColWidths(1, 80);
    grid.SetColWidths(1, 80);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(grid.ColWidths(1), 80);
}

TEST_F(GridTest, DeleteRowTakesItsTextAndHeight) {
    grid.SetCells(1, 3, "three");
    grid.SetCells(1, 4, "four");
    grid.SetRowHeights(4, 33);
    grid.Select({2, 5}, {0, 5});
    grid.DeleteRow(3);
    EXPECT_EQ(grid.RowCount(), 19);
    EXPECT_EQ(grid.Cells(1, 3), "four");
    EXPECT_EQ(grid.RowHeights(3), 33);
    EXPECT_EQ(grid.Row(), 4) << "the selection stays on its row";
    grid.DeleteRow(18);
    EXPECT_EQ(grid.RowCount(), 18);
    EXPECT_EQ(grid.Cells(5, 500), "");
}

// A table taken whole: its rows read from where they were put, and the grid's
// own changes (a set cell, a deleted row, a smaller shape) work on it as on
// texts set one by one.
TEST_F(GridTest, ATakenTableReadsInPlaceAndTakesTheGridsChanges) {
    grid.SetCells(1, 1, "own, replaced by the table");
    grid.SetCells(1, 10, "own, kept");
    CellRows rows;
    for (const std::vector<std::string>& cells :
         std::vector<std::vector<std::string>>{{"a1", "b1"}, {"a2", "b2"}, {}, {"a4"}, {"a5", "b5"}}) {
        for (const std::string& cell : cells)
            rows.AddCell(cell);
        rows.EndRow();
    }
    grid.TakeRows(std::move(rows), 1, 1);
    const auto row = [this](int r) {
        return std::vector<std::string>{std::string(grid.Cells(0, r)), std::string(grid.Cells(1, r)),
                                        std::string(grid.Cells(2, r))};
    };
    using Row = std::vector<std::string>;
    EXPECT_EQ(row(1), (Row{"", "a1", "b1"}));
    EXPECT_EQ(row(2), (Row{"", "a2", "b2"}));
    EXPECT_EQ(row(3), (Row{"", "", ""}));
    EXPECT_EQ(row(4), (Row{"", "a4", ""}));
    EXPECT_EQ(row(5), (Row{"", "a5", "b5"}));
    EXPECT_EQ(row(10), (Row{"", "own, kept", ""}));

    // A cell set in a taken row keeps the row's other cells.
    grid.SetCells(2, 2, "B2");
    EXPECT_EQ(row(2), (Row{"", "a2", "B2"}));
    grid.SetCells(0, 4, "h");
    EXPECT_EQ(row(4), (Row{"h", "a4", ""}));

    // Deleting a row moves the rows after it up, taken or own.
    grid.DeleteRow(1);
    EXPECT_EQ(row(1), (Row{"", "a2", "B2"}));
    EXPECT_EQ(row(3), (Row{"h", "a4", ""}));
    EXPECT_EQ(row(9), (Row{"", "own, kept", ""}));
    grid.DeleteRow(0); // above the table
    EXPECT_EQ(row(0), (Row{"", "a2", "B2"}));
    EXPECT_EQ(row(1), (Row{"", "", ""}));

    // A narrower grid drops the columns past it, a shorter one the rows.
    grid.SetColCount(2);
    grid.SetColCount(3);
    EXPECT_EQ(row(0), (Row{"", "a2", ""}));
    EXPECT_EQ(row(3), (Row{"", "a5", ""}));
    grid.SetRowCount(3);
    grid.SetRowCount(5);
    EXPECT_EQ(row(2), (Row{"h", "a4", ""}));
    EXPECT_EQ(row(3), (Row{"", "", ""}));
}

TEST_F(GridTest, TheScrollBarMovesTheTopRowAndFollowsIt) {
    QScrollBar* bar = grid.verticalScrollBar();
    EXPECT_EQ(bar->minimum(), 1);
    EXPECT_EQ(bar->maximum(), 16);
    bar->setValue(7);
    EXPECT_EQ(grid.TopRow(), 7);
    grid.SetTopRow(3);
    EXPECT_EQ(bar->value(), 3);
}

TEST_F(GridTest, DefaultDrawingShowsTheCellTexts) {
    grid.SetCells(1, 2, "Text");
    const QImage image = grid.viewport()->grab().toImage();
    const auto inked = [&](const QRect& cell) {
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                n += image.pixelColor(x, y) != grid.Color;
        return n;
    };
    EXPECT_GT(inked(grid.CellRect(1, 2)), 0);
    EXPECT_EQ(inked(grid.CellRect(1, 3)), 0);
}

TEST_F(GridTest, ColumnBordersInTheHeadingCanBeDragged) {
    grid.SetOptions(goRangeSelect | goColSizing);
    int changes = 0;
    grid.OnColWidthsChanged = [&] { ++changes; };
    // The border of column 0 is at x 50; dragging it 20 pixels right.
    Press({51, 10});
    Move({71, 10});
    Release({71, 10});
    EXPECT_EQ(grid.ColWidths(0), 70);
    EXPECT_GT(changes, 0);
    EXPECT_FALSE(grid.Selecting()) << "a border drag selects nothing";
    // The same border in a data row is an ordinary click.
    Press({51, 30});
    Move({90, 30});
    Release({90, 30});
    EXPECT_EQ(grid.ColWidths(0), 70);
}

class EditingGridTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        grid.SetOptions(goEditing);
        grid.SetCells(1, 2, "old");
        grid.FocusCell(1, 2, true);
        grid.activateWindow();
        grid.setFocus();
    }
    QLineEdit* Editor() const { return grid.InplaceEditor(); }
};

TEST_F(EditingGridTest, TypingOpensTheEditorAndEnterKeepsTheText) {
    std::vector<std::string> changed;
    grid.OnSetEditText = [&](int col, int row, const std::string& text) {
        EXPECT_EQ(col, 1);
        EXPECT_EQ(row, 2);
        changed.push_back(text);
    };
    QTest::keyClicks(&grid, "n");
    ASSERT_TRUE(grid.EditorMode());
    EXPECT_EQ(Editor()->geometry(), grid.CellRect(1, 2));
    QTest::keyClicks(Editor(), "ew");
    EXPECT_EQ(grid.Cells(1, 2), "old") << "kept only when the editor closes";
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(1, 2), "new");
    EXPECT_EQ(changed, std::vector<std::string>{"new"});
}

TEST_F(EditingGridTest, EscDropsTheTypedText) {
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_TRUE(grid.EditorMode());
    EXPECT_EQ(Editor()->text(), "old");
    QTest::keyClicks(Editor(), "xyz");
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(1, 2), "old");
}

TEST_F(EditingGridTest, CharactersWithoutCp932FormCannotBeTyped) {
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_TRUE(grid.EditorMode());
    Editor()->clear();
    Editor()->insert(QStringLiteral("漢"));
    Editor()->insert(QString::fromUtf8("\xF0\x9F\x98\x80")); // an emoji
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_EQ(grid.Cells(1, 2), Cp932("漢"));
}

TEST_F(EditingGridTest, AClickOnTheCurrentCellEditsItAndMovingOnKeepsTheText) {
    const QPoint at = grid.CellRect(1, 2).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(grid.EditorMode());
    QTest::keyClicks(Editor(), "2");
    // Up is the owner's: the text is kept and the key reported.
    std::vector<int> keys;
    grid.OnKeyDown = [&](int& key, Qt::KeyboardModifiers) { keys.push_back(key); };
    QTest::keyClick(Editor(), Qt::Key_Up);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(grid.Cells(1, 2), "2");
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_Up});
}

TEST_F(GridTest, TopLeftChangesAreReported) {
    int changes = 0;
    grid.OnTopLeftChanged = [&] { ++changes; };
    grid.SetTopRow(3);
    grid.SetTopRow(3);
    grid.SetTopRow(500);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(grid.TopRow(), 16);
}

} // namespace
} // namespace rk::test
