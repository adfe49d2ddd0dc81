/*
 * A scrolling grid of text cells, kept as CP932 bytes and drawn on the viewport of a
 * QAbstractScrollArea. Rows and columns carry their own extents; the first fixedCols_ and
 * fixedRows_ stay put, while topLeft_ names the first scrolled cell on each axis, and the scroll
 * bars only mirror it in cell units. A cell's text comes from its row's own vector when that row
 * has one, otherwise from the bulk table bulk_ placed by TakeRows. The selection is the rectangle
 * between anchor_ and current_, which ClampSelection keeps on data cells: presses move current_,
 * while a drag or the scroll timer moves anchor_. Under goEditing a QLineEdit opens over the
 * current cell and writes its text back when it closes.
 */
#include "mygrid.h"

#include "cp932validator.h"
#include "platform/cp932.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace rk {

namespace {

// Every direction: the timer lets GetScrollDirection decide.
constexpr unsigned kTimerDirections = sdLeft | sdRight | sdUp | sdDown;

// One axis of what is on screen: the cells drawn, each with its offset.
struct AxisCell {
    // Index points into the extents; Offset is the pixel where the cell starts, counted from the
    // viewport's edge, with each earlier cell adding its extent and one grid line.
    int Index;
    int Offset;
};

std::vector<AxisCell> VisibleCells(const std::vector<int>& extents, int fixed, int first, int line,
                                   int limit) {
    std::vector<AxisCell> out;
    int pos = 0;
    for (int i = 0; i < fixed && i < int(extents.size()) && pos < limit; ++i) {
        out.push_back({i, pos});
        pos += extents[std::size_t(i)] + line;
    }
    // Cells between the fixed ones and `first` are scrolled off and are skipped; the max keeps a
    // `first` below the fixed count from drawing a fixed cell twice.
    for (int i = std::max(first, fixed); i < int(extents.size()) && pos < limit; ++i) {
        out.push_back({i, pos});
        pos += extents[std::size_t(i)] + line;
    }
    return out;
}

// The cell of one axis at `pos`; a grid line belongs to the cell before it.
int CellAt(const std::vector<int>& extents, int fixed, int first, int line, int pos) {
    if (pos < 0) return -1;
    int start = 0;
    for (int i = 0; i < fixed && i < int(extents.size()); ++i) {
        start += extents[std::size_t(i)] + line;
        if (pos < start) return i;
    }
    for (int i = std::max(first, fixed); i < int(extents.size()); ++i) {
        start += extents[std::size_t(i)] + line;
        if (pos < start) return i;
    }
    return -1;
}

// Each fixed cell counts with its trailing line. Passing a column as `fixed` gives that fixed
// column's own start.
int FixedExtent(const std::vector<int>& extents, int fixed, int line) {
    int sum = 0;
    for (int i = 0; i < fixed && i < int(extents.size()); ++i)
        sum += extents[std::size_t(i)] + line;
    return sum;
}

// Last cell from `first` whose extent (without its trailing line) fits into
// `limit`; first - 1 when none does.
int LastFull(const std::vector<int>& extents, int fixed, int first, int line, int limit) {
    int pos = FixedExtent(extents, fixed, line);
    int last = first - 1;
    for (int i = first; i < int(extents.size()); ++i) {
        pos += extents[std::size_t(i)] + line;
        if (pos > limit + line) break;
        last = i;
    }
    return last;
}

// The first cell from which every cell up to the end fits into `limit`.
int MaxFirst(const std::vector<int>& extents, int fixed, int line, int limit) {
    const int count = int(extents.size());
    if (count <= fixed) return fixed;
    // The extra `line` lets the last cell's trailing line fall outside the viewport.
    int room = limit - FixedExtent(extents, fixed, line) + line;
    int first = count - 1;
    // The last cell is taken even when it does not fit, so the result is never past it. Example:
    // room 40 after a fixed extent of 21 in 60 pixels; a last cell of 30 leaves 9, too little for
    // a previous one of 31.
    room -= extents[std::size_t(first)] + line;
    while (first > fixed && room - (extents[std::size_t(first - 1)] + line) >= 0) {
        --first;
        room -= extents[std::size_t(first)] + line;
    }
    return first;
}

// The first cell that shows `cell` as the last wholly visible one.
int FirstShowing(const std::vector<int>& extents, int fixed, int line, int limit, int cell) {
    // Same walk as MaxFirst, but starting from `cell`, which must be a valid index because it is
    // read unchecked.
    int room = limit - FixedExtent(extents, fixed, line) + line - (extents[std::size_t(cell)] + line);
    int first = cell;
    while (first > fixed && room - (extents[std::size_t(first - 1)] + line) >= 0) {
        --first;
        room -= extents[std::size_t(first)] + line;
    }
    return first;
}

// Pixels either side of a column border where a press starts resizing.
constexpr int kSizingSlack = 2;

} // namespace

// By default a 5 by 5 grid with one fixed row and one fixed column; the view and the selection
// start on the first data cell.
TMyGrid::TMyGrid(QWidget* parent)
    : QAbstractScrollArea(parent), Color(Qt::white), FixedColor(QColor(0xC0, 0xC0, 0xC0)) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollTimer_ = new QTimer(this);
    // All directions are passed so that GetScrollDirection replaces them with the ones the
    // pointer's place calls for.
    connect(scrollTimer_, &QTimer::timeout, this, [this] { TimedScroll(kTimerDirections); });
    colWidths_.assign(5, defaultColWidth_);
    rowHeights_.assign(5, defaultRowHeight_);
    cells_.resize(5);
    // Tracking lets moves without a button reach MouseMove, which sets the sizing cursor over
    // column borders.
    viewport()->setMouseTracking(true);
    fixedCols_ = 1;
    fixedRows_ = 1;
    topLeft_ = {1, 1};
    current_ = anchor_ = {1, 1};
    UpdateScrollBars();
}

TMyGrid::~TMyGrid() = default;

// ---- shape ----

void TMyGrid::SetColCount(int n) {
    n = std::max(0, n);
    if (n == ColCount()) return;
    // Rows' own vectors are only cut when longer; shorter ones grow in SetCells when a cell is
    // written.
    colWidths_.resize(std::size_t(n), defaultColWidth_);
    for (auto& row : cells_)
        if (int(row.size()) > n) row.resize(std::size_t(n));
    // Only TakeRows raises bulkColEnd_ again, so growing the count later does not bring back bulk
    // columns cut here.
    bulkColEnd_ = std::min(bulkColEnd_, n);
    // At least one data column remains whenever there are columns at all.
    fixedCols_ = std::min(fixedCols_, std::max(0, n - 1));
    ClampSelection();
    MoveTopLeft(topLeft_.X, topLeft_.Y);
    ColWidthsChanged();
}

void TMyGrid::SetRowCount(int n) {
    n = std::max(0, n);
    if (n == RowCount()) return;
    rowHeights_.resize(std::size_t(n), defaultRowHeight_);
    cells_.resize(std::size_t(n));
    // Bulk rows that now lie past the grid's end are dropped.
    bulk_.Truncate(std::max(0, n - bulkRow_));
    fixedRows_ = std::min(fixedRows_, std::max(0, n - 1));
    ClampSelection();
    MoveTopLeft(topLeft_.X, topLeft_.Y);
    UpdateScrollBars();
    viewport()->update();
}

void TMyGrid::SetFixedCols(int n) {
    // The clamp leaves at least one data column; the top-left cannot lie among the fixed ones.
    n = std::clamp(n, 0, std::max(0, ColCount() - 1));
    if (n == fixedCols_) return;
    fixedCols_ = n;
    ClampSelection();
    MoveTopLeft(std::max(topLeft_.X, n), topLeft_.Y);
    UpdateScrollBars();
    viewport()->update();
}

void TMyGrid::SetFixedRows(int n) {
    n = std::clamp(n, 0, std::max(0, RowCount() - 1));
    if (n == fixedRows_) return;
    fixedRows_ = n;
    ClampSelection();
    MoveTopLeft(topLeft_.X, std::max(topLeft_.Y, n));
    UpdateScrollBars();
    viewport()->update();
}

void TMyGrid::SetDefaultColWidth(int w) {
    defaultColWidth_ = std::max(0, w);
    // This overwrites every column's width, including widths set one by one.
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    ColWidthsChanged();
}

void TMyGrid::SetDefaultRowHeight(int h) {
    defaultRowHeight_ = std::max(0, h);
    std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
    MoveTopLeft(topLeft_.X, topLeft_.Y);
    UpdateScrollBars();
    viewport()->update();
}

int TMyGrid::ColWidths(int col) const {
    return col >= 0 && col < ColCount() ? colWidths_[std::size_t(col)] : 0;
}

void TMyGrid::SetColWidths(int col, int w) {
    if (col < 0 || col >= ColCount()) return;
    w = std::max(0, w);
    // An unchanged width skips the repaint and the OnColWidthsChanged call.
    if (colWidths_[std::size_t(col)] == w) return;
    colWidths_[std::size_t(col)] = w;
    ColWidthsChanged();
}

int TMyGrid::RowHeights(int row) const {
    return row >= 0 && row < RowCount() ? rowHeights_[std::size_t(row)] : 0;
}

void TMyGrid::SetRowHeights(int row, int h) {
    if (row < 0 || row >= RowCount()) return;
    rowHeights_[std::size_t(row)] = std::max(0, h);
    MoveTopLeft(topLeft_.X, topLeft_.Y);
    UpdateScrollBars();
    PlaceEditor();
    viewport()->update();
}

void TMyGrid::SetGridLineWidth(int w) {
    gridLineWidth_ = std::max(0, w);
    UpdateScrollBars();
    viewport()->update();
}

void TMyGrid::SetOptions(unsigned options) {
    options_ = options;
    // Clamping at once spreads the selection over the whole row when goRowSelect is turned on.
    ClampSelection();
    viewport()->update();
}

std::string_view TMyGrid::Cells(int col, int row) const {
    // The lookup order is the row's own cells when it has any, then the bulk table for columns
    // below bulkColEnd_. A view into a row's own strings stays good only until that row is next
    // changed.
    if (row < 0 || row >= RowCount() || col < 0) return {};
    const auto& r = cells_[std::size_t(row)];
    if (!r.empty()) return col < int(r.size()) ? std::string_view(r[std::size_t(col)]) : std::string_view();
    if (col >= bulkColEnd_) return {};
    return bulk_.Cell(row - bulkRow_, col - bulkCol_);
}

void TMyGrid::SetCells(int col, int row, std::string text) {
    if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount()) return;
    auto& r = cells_[std::size_t(row)];
    // Once a row has its own cells, Cells never reads the bulk table for it, so its bulk cells are
    // copied first. Example: bulkCol_ 1, bulkColEnd_ 5 and a bulk row of 6 cells: taken is 4, so
    // r[1..4] receive bulk cells 0..3.
    if (r.empty()) {
        // The row's first own cell: it takes the table's cells with it.
        const int taken = std::min(bulk_.CellCount(row - bulkRow_), std::max(0, bulkColEnd_ - bulkCol_));
        if (taken > 0) {
            r.resize(std::size_t(bulkCol_ + taken));
            for (int j = 0; j < taken; ++j)
                r[std::size_t(bulkCol_ + j)] = bulk_.Cell(row - bulkRow_, j);
        }
    }
    // Cells skipped on the way stay empty strings.
    if (int(r.size()) <= col) r.resize(std::size_t(col) + 1);
    r[std::size_t(col)] = std::move(text);
    // Only the cell itself is repainted, and only when it is on screen.
    const QRect rect = CellRect(col, row);
    if (!rect.isEmpty()) viewport()->update(rect);
}

void TMyGrid::TakeRows(CellRows rows, int firstRow, int firstCol) {
    firstRow = std::max(0, firstRow);
    firstCol = std::max(0, firstCol);
    // Rows that would run past the grid's end are dropped.
    rows.Truncate(std::max(0, RowCount() - firstRow));
    // The covered rows give up their own vectors, swapped out so their memory is freed, so that
    // Cells reads them from the new table.
    for (int k = 0; k < rows.Rows(); ++k)
        std::vector<std::string>().swap(cells_[std::size_t(firstRow + k)]);
    bulk_ = std::move(rows);
    bulkRow_ = firstRow;
    bulkCol_ = firstCol;
    bulkColEnd_ = ColCount();
    viewport()->update();
}

void TMyGrid::DeleteRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    // The open editor is written back while editorCell_ still names the right row.
    CloseEditor(true);
    rowHeights_.erase(rowHeights_.begin() + row);
    cells_.erase(cells_.begin() + row);
    // Deleting a row above the table moves the table's start up; otherwise bulk_ drops the
    // matching row.
    if (row < bulkRow_)
        --bulkRow_;
    else
        bulk_.EraseRow(row - bulkRow_);
    // Deleting a fixed row leaves one fewer fixed row.
    if (fixedRows_ > row) --fixedRows_;
    fixedRows_ = std::min(fixedRows_, std::max(0, RowCount() - 1));
    // Selection corners below the deleted row move up with their rows.
    if (current_.Y > row) --current_.Y;
    if (anchor_.Y > row) --anchor_.Y;
    ClampSelection();
    MoveTopLeft(topLeft_.X, topLeft_.Y);
    UpdateScrollBars();
    SelectionChanged();
    viewport()->update();
}

// ---- selection ----

void TMyGrid::ClampSelection() {
    const auto clampCoord = [this](GridCoord& c) {
        // The max is applied last, so on a grid with no data cells a corner sits at the fixed
        // count.
        c.X = std::max(fixedCols_, std::min(c.X, ColCount() - 1));
        c.Y = std::max(fixedRows_, std::min(c.Y, RowCount() - 1));
    };
    clampCoord(current_);
    clampCoord(anchor_);
    // In row selection the anchor takes the last column and current the first data column, so
    // Selection spans the whole row. Example: 1 fixed column of 5 gives columns 1 to 4.
    if (options_ & goRowSelect) {
        anchor_.X = std::max(fixedCols_, ColCount() - 1);
        current_.X = fixedCols_;
    }
}

// Unlike MoveCurrent, this does not ask OnSelectCell.
void TMyGrid::SetSelectionCorners(GridCoord anchor, GridCoord current) {
    anchor_ = anchor;
    current_ = current;
    ClampSelection();
    SelectionChanged();
    viewport()->update();
}

void TMyGrid::Select(GridCoord anchor, GridCoord current) {
    SetSelectionCorners(anchor, current);
}

// The bounds are inclusive on every side.
GridRect TMyGrid::Selection() const {
    return {std::min(anchor_.X, current_.X), std::min(anchor_.Y, current_.Y), std::max(anchor_.X, current_.X),
            std::max(anchor_.Y, current_.Y)};
}

GridCorners TMyGrid::GetSelection() const {
    const GridRect r = Selection();
    // The normalised rectangle, its corners put back in anchor/current order.
    return {anchor_.X == r.Left ? r.Left : r.Right, anchor_.Y == r.Top ? r.Top : r.Bottom,
            current_.X == r.Left ? r.Left : r.Right, current_.Y == r.Top ? r.Top : r.Bottom};
}

bool TMyGrid::SelectCell(int col, int row) {
    // Without an OnSelectCell handler, every cell may be selected.
    return OnSelectCell ? OnSelectCell(col, row) : true;
}

bool TMyGrid::MoveCurrent(GridCoord cell, bool moveAnchor, bool show) {
    if (cell.X < 0 || cell.X >= ColCount() || cell.Y < 0 || cell.Y >= RowCount()) return false;
    // The editor is written back before the veto is asked, so even a refused move ends editing.
    CloseEditor(true);
    if (!SelectCell(cell.X, cell.Y)) {
        viewport()->update();
        return false;
    }
    current_ = cell;
    // The anchor stays put only when range selection is on and the caller asked to keep it.
    if (moveAnchor || !(options_ & goRangeSelect)) {
        anchor_ = current_;
        if (options_ & goRowSelect) anchor_.X = ColCount() - 1;
    }
    if (options_ & goRowSelect) current_.X = fixedCols_;
    if (show) ShowCell(current_.X, current_.Y);
    SelectionChanged();
    viewport()->update();
    return true;
}

void TMyGrid::FocusCell(int col, int row, bool moveAnchor) {
    MoveCurrent({col, row}, moveAnchor, true);
    // OnClick runs even when the move was refused or out of range.
    if (OnClick) OnClick();
}

void TMyGrid::SetCol(int col) {
    // Choosing the column already current raises no OnClick.
    if (col != current_.X) FocusCell(col, current_.Y, true);
}

void TMyGrid::SetRow(int row) {
    if (row != current_.Y) FocusCell(current_.X, row, true);
}

// ---- scrolling ----

int TMyGrid::LastFullRow() const {
    return LastFull(rowHeights_, fixedRows_, topLeft_.Y, gridLineWidth_, viewport()->height());
}

int TMyGrid::LastFullCol() const {
    return LastFull(colWidths_, fixedCols_, topLeft_.X, gridLineWidth_, viewport()->width());
}

int TMyGrid::VisibleRowCount() const {
    if (topLeft_.Y >= RowCount()) return 0;
    // At least 1 even when the top row is only part-shown, so page steps and MoveAnchor's
    // arithmetic never work with 0.
    return std::max(1, LastFullRow() - topLeft_.Y + 1);
}

int TMyGrid::VisibleColCount() const {
    if (topLeft_.X >= ColCount()) return 0;
    return std::max(1, LastFullCol() - topLeft_.X + 1);
}

int TMyGrid::MaxTopRow() const {
    return MaxFirst(rowHeights_, fixedRows_, gridLineWidth_, viewport()->height());
}

int TMyGrid::MaxLeftCol() const {
    return MaxFirst(colWidths_, fixedCols_, gridLineWidth_, viewport()->width());
}

void TMyGrid::MoveTopLeft(int left, int top) {
    // MaxFirst never returns less than the fixed count, so the top-left always lands on a data
    // cell or just past the fixed ones.
    left = std::max(fixedCols_, std::min(left, MaxLeftCol()));
    top = std::max(fixedRows_, std::min(top, MaxTopRow()));
    // No change means no repaint and no OnTopLeftChanged.
    if (left == topLeft_.X && top == topLeft_.Y) return;
    topLeft_ = {left, top};
    // The bars, the editor and the repaint follow the new place before the owner is told, so its
    // handler sees them settled.
    UpdateScrollBars();
    PlaceEditor();
    viewport()->update();
    TopLeftChanged();
}

// A place set after a ShowCell on the hidden grid stands: the cell is not
// brought into view over it at the show.
void TMyGrid::SetTopRow(int row) {
    // Clearing settling_ as well keeps a resize in the same turn from putting back the place taken
    // at the show.
    showOnShow_.reset();
    settling_.reset();
    MoveTopLeft(topLeft_.X, row);
}

void TMyGrid::SetLeftCol(int col) {
    showOnShow_.reset();
    settling_.reset();
    MoveTopLeft(col, topLeft_.Y);
}

void TMyGrid::ShowCell(int col, int row) {
    // Measured against the size a hidden grid happens to have, a cell far
    // down would become the top row even where the grid, once laid out,
    // shows it from the first row.
    if (!isVisible()) {
        // A later call replaces the remembered cell; showEvent brings it into view.
        showOnShow_ = GridCoord{col, row};
        return;
    }
    showOnShow_.reset();
    settling_.reset();
    BringIntoView(col, row);
}

void TMyGrid::BringIntoView(int col, int row) {
    int left = topLeft_.X, top = topLeft_.Y;
    if (row >= fixedRows_ && row < RowCount()) {
        if (row < top)
            top = row;
        else if (row > LastFullRow())
            top = FirstShowing(rowHeights_, fixedRows_, gridLineWidth_, viewport()->height(), row);
    }
    if (col >= fixedCols_ && col < ColCount()) {
        if (col < left)
            left = col;
        else if (col > LastFullCol())
            left = FirstShowing(colWidths_, fixedCols_, gridLineWidth_, viewport()->width(), col);
    }
    MoveTopLeft(left, top);
}

void TMyGrid::UpdateScrollBars() {
    // The flag stops the setValue calls below from reaching MoveTopLeft through scrollContentsBy
    // while the bars are half set.
    syncingBars_ = true;
    QScrollBar* v = verticalScrollBar();
    // Bar values are cell indices, not pixels: from the fixed count to the largest top-left, with
    // a page of the whole cells shown.
    v->setRange(fixedRows_, std::max(fixedRows_, MaxTopRow()));
    v->setPageStep(std::max(1, VisibleRowCount()));
    v->setSingleStep(1);
    v->setValue(topLeft_.Y);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(fixedCols_, std::max(fixedCols_, MaxLeftCol()));
    h->setPageStep(std::max(1, VisibleColCount()));
    h->setSingleStep(1);
    h->setValue(topLeft_.X);
    syncingBars_ = false;
}

void TMyGrid::scrollContentsBy(int, int) {
    // The pixel deltas are ignored; the bars' values are the new top-left, and a user scroll ends
    // any settling.
    if (syncingBars_) return;
    settling_.reset();
    MoveTopLeft(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void TMyGrid::TopLeftChanged() {
    if (OnTopLeftChanged) OnTopLeftChanged();
}

void TMyGrid::ColWidthsChanged() {
    // The owner is told before the view is clamped and repainted.
    if (OnColWidthsChanged) OnColWidthsChanged();
    // The scroll range follows the widths, so a narrowed grid cannot be
    // left scrolled past its end.
    MoveTopLeft(topLeft_.X, topLeft_.Y);
    UpdateScrollBars();
    PlaceEditor();
    viewport()->update();
}

// ---- geometry ----

int TMyGrid::GetFixedColsWidth() const {
    return FixedExtent(colWidths_, fixedCols_, gridLineWidth_);
}

int TMyGrid::GetFixedRowsHeight() const {
    return FixedExtent(rowHeights_, fixedRows_, gridLineWidth_);
}

int TMyGrid::ColLeft(int col) const {
    if (col < 0 || col >= ColCount()) return -1;
    // A fixed column starts at the sum of the fixed columns before it; a column scrolled off gives
    // -1.
    if (col < fixedCols_) return FixedExtent(colWidths_, col, gridLineWidth_);
    if (col < topLeft_.X) return -1;
    // Past the viewport's right edge the exact place does not matter, and
    // summing every width up to a far column would make setting the cells of
    // a wide row cost the square of its columns.
    int pos = GetFixedColsWidth();
    const int limit = viewport()->width();
    // Any result at or past the width makes CellRect give an empty rectangle.
    for (int i = topLeft_.X; i < col && pos < limit; ++i)
        pos += colWidths_[std::size_t(i)] + gridLineWidth_;
    return pos;
}

int TMyGrid::RowTop(int row) const {
    if (row < 0 || row >= RowCount()) return -1;
    if (row < fixedRows_) return FixedExtent(rowHeights_, row, gridLineWidth_);
    if (row < topLeft_.Y) return -1;
    int pos = GetFixedRowsHeight();
    const int limit = viewport()->height();
    for (int i = topLeft_.Y; i < row && pos < limit; ++i)
        pos += rowHeights_[std::size_t(i)] + gridLineWidth_;
    return pos;
}

QRect TMyGrid::CellRect(int col, int row) const {
    const int x = ColLeft(col);
    const int y = RowTop(row);
    // The rectangle is empty when the cell starts off screen; a cell that is only part-shown keeps
    // its full size.
    if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height()) return {};
    return {x, y, colWidths_[std::size_t(col)], rowHeights_[std::size_t(row)]};
}

GridCoord TMyGrid::MouseToCell(int x, int y) const {
    return {CellAt(colWidths_, fixedCols_, topLeft_.X, gridLineWidth_, x),
            CellAt(rowHeights_, fixedRows_, topLeft_.Y, gridLineWidth_, y)};
}

// ---- drag selection ----

void TMyGrid::GetScrollDirection(GridCoord& cell, unsigned& directions) const {
    int x = pointer_.x();
    int y = pointer_.y();
    unsigned computed = 0;
    // The fixed columns and the area left of the viewport both ask to scroll left.
    if (x < GetFixedColsWidth()) {
        computed |= sdLeft;
        if (x < 0) x = 0;
    } else if (x >= viewport()->width()) {
        computed |= sdRight;
        // x is moved onto the viewport so that MouseToCell finds a cell. On a scrolling axis the
        // found index is not used, because the anchor's index takes its place.
        x = 0;
    }
    if (y < GetFixedRowsHeight()) {
        computed |= sdUp;
        if (y < 0) y = 0;
    } else if (y >= viewport()->height()) {
        computed |= sdDown;
        y = 0;
    }
    GridCoord at = MouseToCell(x, y);
    // A pointer over no cell, such as the empty area past the last column, keeps the anchor and
    // stops scrolling.
    if (at.X < 0 || at.Y < 0) {
        cell = anchor_;
        directions = 0;
        return;
    }
    if (directions == 0) {
        // A mouse move: the timer scrolls, the move only follows the pointer
        // along the axis it has not left.
        if (computed & (sdUp | sdDown)) at.Y = anchor_.Y;
        if (computed & (sdLeft | sdRight)) at.X = anchor_.X;
    } else {
        // For the timer, the directions become the ones the pointer's place calls for.
        directions = computed;
    }
    cell = at;
}

void TMyGrid::TimedScroll(unsigned directions) {
    GridCoord cell;
    GetScrollDirection(cell, directions);
    // From a mouse move, the anchor follows the pointer's cell.
    if (directions == 0) {
        MoveAnchor(cell);
        return;
    }
    // On each scrolling axis the anchor steps one cell per tick and follows the pointer on the
    // other axis. Example: a pointer below the viewport with the anchor on row 10 moves it to row
    // 11.
    const GridCorners sel = GetSelection();
    GridCoord next{sel.AnchorCol, sel.AnchorRow};
    if (directions & sdRight)
        ++next.X;
    else if (directions & sdLeft)
        --next.X;
    else
        next.X = cell.X;
    if (directions & sdDown)
        ++next.Y;
    else if (directions & sdUp)
        --next.Y;
    else
        next.Y = cell.Y;
    MoveAnchor(next);
}

void TMyGrid::MoveAnchor(GridCoord cell) {
    // Only range selection without editing moves the anchor.
    if (!(options_ & goRangeSelect) || (options_ & goEditing)) return;
    // A grid without data rows or columns has nowhere to put the anchor.
    if (ColCount() <= fixedCols_ || RowCount() <= fixedRows_) return;
    // The clamp stops timer steps at the grid's edges, where an unchanged anchor returns below.
    cell.X = std::clamp(cell.X, fixedCols_, ColCount() - 1);
    cell.Y = std::clamp(cell.Y, fixedRows_, RowCount() - 1);
    if (options_ & goRowSelect) cell.X = ColCount() - 1;
    if (cell == anchor_) return;
    anchor_ = cell;
    SelectionChanged();

    int top = topLeft_.Y;
    const int rows = VisibleRowCount();
    // Example: top 5 with 10 whole rows of equal height (5 to 14). An anchor on row 16 makes the
    // top 6, so rows 6 to 15 are whole and 16 is the row below them; the last row adds one more,
    // so it shows whole.
    if (cell.Y < top)
        top = cell.Y;
    else if (cell.Y > top + rows - 1)
        top = cell.Y - rows + (cell.Y == RowCount() - 1 ? 1 : 0);
    int left = topLeft_.X;
    if (!(options_ & goRowSelect)) {
        const int cols = VisibleColCount();
        if (cell.X < left)
            left = cell.X;
        else if (cell.X > left + cols - 1)
            left = cell.X - cols + (cell.X == ColCount() - 1 ? 1 : 0);
    }
    MoveTopLeft(left, top);
    // The repaint is needed even when the view did not move, since the selection changed.
    viewport()->update();
}

void TMyGrid::StartScrollTimer() {
    // The interval is at least 1 ms, even when ScrollInterval is 0 or negative.
    scrollTimer_->start(std::max(1, ScrollInterval));
}

void TMyGrid::StopScrollTimer() {
    scrollTimer_->stop();
}

void TMyGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool dbl) {
    if (button == Qt::LeftButton && dbl) {
        if (OnDblClick) OnDblClick();
    } else if (button == Qt::LeftButton) {
        pointer_ = {x, y};
        const GridCoord cell = MouseToCell(x, y);
        // A press on a column border within the fixed rows starts sizing, ahead of selection. The
        // grip keeps the pointer's distance from the border. Example: border at 80, press at 81,
        // grip 1: moving to 101 makes the column end at 100.
        if (const int col = SizingColumnAt(x, y); col >= 0) {
            CloseEditor(true);
            sizingCol_ = col;
            sizingGrip_ = x - (ColLeft(col) + colWidths_[std::size_t(col)]);
        } else if (cell.X >= 0 && cell.Y >= 0) {
            // The part-shown column is the one just past the last whole one, taken only among data
            // cells.
            const bool partCol = cell.X == LastFullCol() + 1 && cell.X >= fixedCols_ && cell.Y >= fixedRows_;
            const bool partRow = cell.Y == LastFullRow() + 1 && cell.Y >= fixedRows_ && cell.X >= fixedCols_;
            if (!(options_ & goEditing) && (partCol || partRow)) {
                // The half-visible last row or column: select it where it is;
                // scrolling it into view would move the grid under the pointer.
                MoveCurrent(cell, true, false);
                selecting_ = true;
                StartScrollTimer();
                return;
            }
            // Presses on fixed cells select nothing, though OnMouseDown still runs.
            if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
                if (options_ & goEditing) {
                    // In editing mode a press on the current cell opens the editor; no drag
                    // selection starts and OnClick runs at once.
                    if (cell == current_)
                        ShowEditor();
                    else
                        MoveCurrent(cell, true, true);
                    if (OnClick) OnClick();
                } else {
                    if ((shift & Qt::ShiftModifier) && (options_ & goRangeSelect))
                        MoveAnchor(cell);
                    else
                        MoveCurrent(cell, true, true);
                    // The drag continues through MouseMove and timer ticks until MouseUp.
                    selecting_ = true;
                    StartScrollTimer();
                }
            }
        }
    }
    // The owner sees every button after the grid's own handling, except a press on a part-shown
    // cell, which returned above.
    if (OnMouseDown) OnMouseDown(button, shift, x, y);
}

void TMyGrid::MouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    if (sizingCol_ >= 0) {
        // SetColWidths clamps a pointer left of the column's start to width 0.
        SetColWidths(sizingCol_, x - sizingGrip_ - ColLeft(sizingCol_));
    } else if (options_ & goColSizing) {
        viewport()->setCursor(SizingColumnAt(x, y) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    }
    if (selecting_) {
        pointer_ = {x, y};
        // Called with 0 directions, so only the anchor follows the pointer; scrolling stays with
        // the timer.
        TimedScroll(0);
    }
    if (OnMouseMove) OnMouseMove(shift, x, y);
}

void TMyGrid::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
    // Any button's release ends sizing and a drag selection; OnClick comes once per finished drag.
    sizingCol_ = -1;
    if (selecting_) {
        selecting_ = false;
        StopScrollTimer();
        if (OnClick) OnClick();
    }
    if (OnMouseUp) OnMouseUp(button, shift, x, y);
}

// ---- keys ----

bool TMyGrid::ClaimsKey(int key) {
    // Keys the grid keeps for itself even when the owner leaves them: event() takes them from menu
    // shortcuts, and keyPressEvent stops them from reaching the parent.
    switch (key) {
    case Qt::Key_Cancel:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Execute:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

void TMyGrid::KeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The handler may change the key or set it to 0 to consume it.
    if (OnKeyDown) OnKeyDown(key, shift);
}

bool TMyGrid::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        // A plain claimed key is the grid's, not a menu shortcut's; with Ctrl
        // or Alt it stays a shortcut.
        auto* k = static_cast<QKeyEvent*>(e);
        if (ClaimsKey(k->key()) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

bool TMyGrid::focusNextPrevChild(bool next) {
    // Tab is never the grid's: it moves the focus on.
    return QWidget::focusNextPrevChild(next);
}

void TMyGrid::keyPressEvent(QKeyEvent* e) {
    const int pressed = e->key();
    // The pressed key is kept apart because the owner may change `key`; claims are judged on the
    // key actually pressed.
    int key = pressed;
    KeyDown(key, e->modifiers());
    // A key the owner set to 0 opens no editor.
    if (key != 0 && (options_ & goEditing) && !editing_) {
        // Enter or a typed character opens the editor, the character
        // replacing the cell's text.
        const QString typed = e->text();
        const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (pressed == Qt::Key_Return || pressed == Qt::Key_Enter) {
            ShowEditor();
            key = 0;
        } else if (plain && !typed.isEmpty() && typed.at(0).isPrint()) {
            ShowEditor();
            // ShowEditor may have refused, for instance with no current data cell.
            if (editing_) {
                // Clearing drops the selected old text, so the typed character starts a fresh one.
                editor_->clear();
                editor_->insert(typed);
            }
            key = 0;
        }
    }
    // Claimed keys stop here whatever the owner did; other keys the owner
    // did not consume go on to the parent.
    if (ClaimsKey(pressed) || key == 0)
        e->accept();
    else
        e->ignore();
}

// ---- in-place editing ----

bool TMyGrid::EditorMode() const {
    return editing_;
}

void TMyGrid::ShowEditor() {
    // The editor only opens under goEditing and on a data cell.
    if (!(options_ & goEditing) || editing_) return;
    if (current_.X < fixedCols_ || current_.X >= ColCount() || current_.Y < fixedRows_ ||
        current_.Y >= RowCount())
        return;
    // The cell is brought into view first so PlaceEditor finds a rectangle; if it is still off
    // screen, PlaceEditor closes the editor again at once.
    ShowCell(current_.X, current_.Y);
    // The editor is made once, as a child of the viewport, and filtered so that eventFilter sees
    // its keys and focus changes.
    if (!editor_) {
        editor_ = new QLineEdit(viewport());
        editor_->setFrame(false);
        editor_->setValidator(new Cp932Validator(editor_));
        editor_->installEventFilter(this);
    }
    // editorCell_ records where the text goes back, since current_ may move before the close.
    editorCell_ = current_;
    editing_ = true;
    editor_->setText(FromCp932(Cells(current_.X, current_.Y)));
    editor_->selectAll();
    PlaceEditor();
    editor_->show();
    editor_->setFocus();
}

void TMyGrid::HideEditor() {
    CloseEditor(true);
}

void TMyGrid::CloseEditor(bool keep) {
    if (!editing_) return;
    // editing_ is cleared before hiding, so the FocusOut that hiding causes falls through
    // eventFilter instead of closing again.
    editing_ = false;
    const bool hadFocus = editor_->hasFocus();
    const QString text = editor_->text();
    editor_->hide();
    // The focus returns to the grid only when the editor had it, so a close caused by focus moving
    // elsewhere does not take it back.
    if (hadFocus) setFocus();
    if (!keep) return;
    const auto bytes = ToCp932(text);
    // Text ToCp932 gives nothing for is dropped, and unchanged text causes neither SetCells nor
    // OnSetEditText.
    if (!bytes || *bytes == Cells(editorCell_.X, editorCell_.Y)) return;
    SetCells(editorCell_.X, editorCell_.Y, *bytes);
    if (OnSetEditText) OnSetEditText(editorCell_.X, editorCell_.Y, *bytes);
}

void TMyGrid::PlaceEditor() {
    if (!editing_) return;
    const QRect rect = CellRect(editorCell_.X, editorCell_.Y);
    // An editor whose cell was scrolled off is closed, keeping its text.
    if (rect.isEmpty()) {
        CloseEditor(true);
        return;
    }
    editor_->setGeometry(rect);
}

bool TMyGrid::eventFilter(QObject* watched, QEvent* e) {
    // Events for other objects, or for a closed editor, go to the base handler.
    if (watched != editor_ || !editing_) return QAbstractScrollArea::eventFilter(watched, e);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            CloseEditor(true);
            return true;
        case Qt::Key_Escape:
            CloseEditor(false);
            return true;
        // The caret keys Left and Right stay with the editor; these keys close it and go to the
        // owner's KeyDown, since the grid itself moves nothing on them.
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // Moving on is the owner's business, as in the grid itself.
            CloseEditor(true);
            int key = k->key();
            KeyDown(key, k->modifiers());
            return true;
        }
        default:
            break;
        }
    } else if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (ClaimsKey(k->key()) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            e->accept();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut) {
        // Leaving the editor keeps its text; a window losing the focus does not leave it.
        if (static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason) CloseEditor(true);
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

int TMyGrid::SizingColumnAt(int x, int y) const {
    // Borders are only found within the fixed rows, the header band.
    if (!(options_ & goColSizing) || y < 0 || y >= GetFixedRowsHeight()) return -1;
    for (const AxisCell& c :
         VisibleCells(colWidths_, fixedCols_, topLeft_.X, gridLineWidth_, viewport()->width())) {
        // A border is a column's right edge, with a slack either side. Example: a column at offset
        // 21 and width 30 gives a border at 51, so x from 49 to 53 hits it. Fixed columns can be
        // sized too.
        const int border = c.Offset + colWidths_[std::size_t(c.Index)];
        if (x >= border - kSizingSlack && x <= border + kSizingSlack) return c.Index;
    }
    return -1;
}

// ---- mouse events ----

void TMyGrid::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    MouseDown(e->button(), e->modifiers(), p.x(), p.y(), false);
}

void TMyGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    MouseDown(e->button(), e->modifiers(), p.x(), p.y(), true);
}

void TMyGrid::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    MouseMove(e->modifiers(), p.x(), p.y());
}

void TMyGrid::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    MouseUp(e->button(), e->modifiers(), p.x(), p.y());
}

void TMyGrid::wheelEvent(QWheelEvent* e) {
    // A notch is 120 units and scrolls three rows; a smaller delta rounds to 0 and is ignored. Up
    // moves towards the first row, and SetTopRow clamps.
    const int notches = e->angleDelta().y() / 120;
    if (notches != 0) SetTopRow(TopRow() - notches * 3);
    e->accept();
}

// ---- painting ----

void TMyGrid::showEvent(QShowEvent* e) {
    QAbstractScrollArea::showEvent(e);
    // The exchange takes the pending cell and clears it, so a second show does not repeat it.
    const auto cell = std::exchange(showOnShow_, std::nullopt);
    if (!cell) return;
    // The cell, the place before the show and a number are kept so that resizes arriving in the
    // same turn redo the show for the final size.
    settling_ = Settling{*cell, topLeft_, ++settlings_};
    BringIntoView(cell->X, cell->Y);
    // The zero timer ends settling once pending events have run; the number keeps an older timer
    // from ending a newer settling.
    QTimer::singleShot(0, this, [this, n = settlings_] {
        if (settling_ && settling_->n == n) settling_.reset();
    });
}

void TMyGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    if (settling_) {
        // While settling, the show is redone from the place before it, so the result depends on
        // the final size only.
        MoveTopLeft(settling_->from.X, settling_->from.Y);
        BringIntoView(settling_->cell.X, settling_->cell.Y);
    } else {
        // A larger viewport can lower the largest top-left, so the view is clamped again.
        MoveTopLeft(topLeft_.X, topLeft_.Y);
    }
    UpdateScrollBars();
}

void TMyGrid::DrawCell(int col, int row, QPainter& canvas, const QRect& rect, unsigned state) {
    if (DefaultDrawing) {
        // Fixed cells never take the highlight; data cells take Highlight when selected and Color
        // otherwise.
        const bool selected = (state & gdSelected) && !(state & gdFixed);
        canvas.fillRect(rect, selected          ? palette().color(QPalette::Highlight)
                              : state & gdFixed ? FixedColor
                                                : Color);
        canvas.setPen(selected ? palette().color(QPalette::HighlightedText)
                               : palette().color(QPalette::Text));
        canvas.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, FromCp932(Cells(col, row)));
    }
    // The owner's handler runs after the default drawing and can paint over it; with
    // DefaultDrawing off it paints alone.
    if (OnDrawCell) OnDrawCell(col, row, canvas, rect, state);
}

void TMyGrid::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    p.setClipRect(e->rect());
    // The whole viewport takes Color first, so the area past the last cell shows background.
    p.fillRect(viewport()->rect(), Color);
    const int line = gridLineWidth_;
    const auto cols = VisibleCells(colWidths_, fixedCols_, topLeft_.X, line, viewport()->width());
    const auto rows = VisibleCells(rowHeights_, fixedRows_, topLeft_.Y, line, viewport()->height());
    const GridRect sel = Selection();
    const bool focused = hasFocus();
    // The lines are gray, or a darker gray when the background is that same gray, so they stay
    // visible.
    const QColor lineColor =
        Color == QColor(0xC0, 0xC0, 0xC0) ? QColor(0x80, 0x80, 0x80) : QColor(0xC0, 0xC0, 0xC0);
    for (const AxisCell& r : rows) {
        for (const AxisCell& c : cols) {
            const QRect rect(c.Offset, r.Offset, colWidths_[std::size_t(c.Index)],
                             rowHeights_[std::size_t(r.Index)]);
            // Cells outside the damaged area are skipped, with their right and bottom lines
            // counted in.
            if (!rect.adjusted(0, 0, line, line).intersects(e->rect())) continue;
            const bool fixed = c.Index < fixedCols_ || r.Index < fixedRows_;
            if (line > 0) {
                const QColor lc = fixed ? QColor(Qt::black) : lineColor;
                // The right line, then the bottom line, which runs one line further to cover the
                // corner.
                p.fillRect(QRect(rect.right() + 1, rect.top(), line, rect.height() + line), lc);
                p.fillRect(QRect(rect.left(), rect.bottom() + 1, rect.width() + line, line), lc);
            }
            unsigned state = 0;
            if (fixed) state |= gdFixed;
            if (!fixed && c.Index >= sel.Left && c.Index <= sel.Right && r.Index >= sel.Top &&
                r.Index <= sel.Bottom)
                state |= gdSelected;
            // The focus mark is only given while the grid holds the focus.
            if (focused && c.Index == current_.X && r.Index == current_.Y) state |= gdFocused;
            p.save();
            // The clip keeps the text and the owner's drawing inside the cell; save and restore
            // undo it for the next cell.
            p.setClipRect(rect.intersected(e->rect()));
            DrawCell(c.Index, r.Index, p, rect, state);
            p.restore();
        }
    }
}

} // namespace rk
