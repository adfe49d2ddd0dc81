/*
 * Draws and drives the editor's per-pole data list on top of TMyGrid. The document owns the
 * selected row range and the current pole, and the grid only mirrors them. DocumentChanged sizes
 * rows and columns for the work type, then ApplyDocumentSelection pushes SelectedRows into the
 * grid's selection. SelectionChanged copies the grid's selection back, except while applying_ is
 * set, so the grid's own rebuild cannot overwrite the document's range. Clicks, Shift+arrows, the
 * right button and the wheel go through the document (SelectPole, SetRange) and the range helpers.
 * DrawCell paints every cell itself, taking each pole's lines from the gridtext helpers.
 */
#include "app/editor/datalistgrid.h"

#include "app/editor/logic/gridtext.h"
#include "app/inputbox/logic/markedtext.h"
#include "platform/color.h"
#include "platform/cp932.h"
#include "platform/font.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace rk {

namespace {

// Cell colours (0x00BBGGRR).
constexpr TColor kSelectedBack = 0x800000; // navy
constexpr TColor kFixedBack = 0x808000;    // teal
constexpr TColor kGroupBack = 0x0000FF;    // red
constexpr TColor kSelectedText = 0x00FFFF; // yellow
constexpr TColor kSecondText = 0xFF0000;   // blue
constexpr TColor kBlankText = 0x0000FF;    // red

constexpr int kHeadingHeight = 26;
constexpr int kBuiltRowHeight = 70;
constexpr int kRowHeight = 71;
constexpr int kCompactRowHeight = 44;

// GridFont and DrawMarkedText both build their fonts here, so a change of compact_ changes every
// cell font at once: 8 points when compact, 14 otherwise. The name is stored as CP932, as TFont
// expects.
TFont CellFont(const char* utf8Name, bool compact, bool bold) {
    TFont f;
    f.Name = Cp932(utf8Name);
    f.SetSize(compact ? 8 : 14);
    f.Style = bold ? fsBold : 0;
    return f;
}

// Text drawn with its top at y, as the cells place their lines.
void DrawTop(QPainter& p, int x, int y, const QString& text) {
    // drawText at a point places the baseline, so the ascent is added to turn the line's top into
    // a baseline.
    p.drawText(QPoint(x, y + QFontMetrics(p.font()).ascent()), text);
}

int Width(const QFont& font, const QString& text) {
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

// The layout before any document: four columns 60, 50, 260 and 70 wide, and two rows with the
// heading row 26 high. Row 0 holds the heading texts that DrawCell reads back through Cells, and
// TextListPnlResize later recomputes column 2 from the viewport.
TDataListGrid::TDataListGrid(QWidget* parent) : TMyGrid(parent) {
    SetOptions(goRangeSelect | goRowSelect);
    // With default drawing off, DrawCell paints every cell, headings included.
    DefaultDrawing = false;
    Color = QColor(0x80, 0x80, 0x80);
    ScrollInterval = 100;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SetFixedCols(0);
    SetColCount(4);
    SetRowCount(2);
    SetFixedRows(0);
    SetDefaultRowHeight(kBuiltRowHeight);
    SetRowHeights(0, kHeadingHeight);
    SetColWidths(0, 60);
    SetColWidths(1, 50);
    SetColWidths(2, 260);
    SetColWidths(3, 70);
    SetCells(0, 0, "No.");
    SetCells(1, 0, Cp932("文字"));
    SetCells(2, 0, Cp932("印 字 デ ー タ"));
    SetCells(3, 0, Cp932("数 量"));
}

QFont TDataListGrid::GridFont(bool bold) const {
    return CellFont("ＭＳ ゴシック", compact_, bold).ToQFont();
}

void TDataListGrid::SetDocument(EditDocument* document) {
    document_ = document;
    DocumentChanged();
}

// applying_ stays set while rows and columns change, so selection changes caused by the resizing
// are not written back into SelectedRows. Only after it is cleared is the document's range
// applied. Plate documents get three columns, with no quantity.
void TDataListGrid::DocumentChanged() {
    if (!document_) return;
    applying_ = true;
    const bool plate = document_->WorkType == wtPlate;
    SetColCount(plate ? 3 : 4);
    if (!plate) {
        SetColWidths(3, 70);
        SetCells(3, 0, Cp932("数 量"));
    }
    // At least two rows keep a data row under the heading even when GridRows is 0 or 1; for
    // example, GridRows 0 gives 2 rows.
    SetRowCount(std::max(2, document_->GridRows));
    SetRowHeights(0, kHeadingHeight);
    // The heading row is fixed only once a pole exists.
    SetFixedRows(document_->HeadPole ? 1 : 0);
    // Column 2 takes the width left by the other columns, so it is recomputed after the column
    // count changes.
    TextListPnlResize();
    applying_ = false;
    ApplyDocumentSelection();
    viewport()->update();
}

void TDataListGrid::ShowRow(int number) {
    if (!document_ || !document_->HeadPole) return;
    RowRange& rows = document_->SelectedRows;
    if (number < rows.Top || number > rows.Bottom) rows = {number, number};
    ApplyDocumentSelection();
    ShowCell(0, number);
}

void TDataListGrid::ApplyDocumentSelection() {
    if (!document_ || !document_->HeadPole) return;
    // The range is clamped on a copy: the heading row is never selected, and Bottom is never above
    // Top. With RowCount 5 and SelectedRows {0, 9}, the grid shows 1..4 while the document keeps
    // {0, 9}.
    const int last = RowCount() - 1;
    RowRange rows = document_->SelectedRows;
    rows.Top = std::clamp(rows.Top, 1, last);
    rows.Bottom = std::clamp(rows.Bottom, rows.Top, last);
    const int n = document_->PoleNumber(document_->CurrentPole);
    // The current pole's row is the fixed end and the anchor the other one;
    // a range around it (select all) keeps its extent instead.
    int current = rows.Top, anchor = rows.Bottom;
    // The selection spans all columns, and its second point, column 0, is the current end. With
    // rows 3..6 and the current pole at 6, current becomes 6 and the anchor 3. With the pole at 4,
    // current stays 3 and the anchor 6.
    if (n == rows.Bottom) std::swap(current, anchor);
    Select({ColCount() - 1, anchor}, {0, current});
}

// The document takes the range first; the grid then shows its clamped form.
void TDataListGrid::SetRange(RowRange rows) {
    document_->SelectedRows = rows;
    ApplyDocumentSelection();
}

// The grid's columns are dropped, and only its top and bottom rows become the document's range.
void TDataListGrid::SelectionChanged() {
    if (applying_ || !document_ || !document_->HeadPole) return;
    const GridRect sel = Selection();
    document_->SelectedRows = {sel.Top, sel.Bottom};
}

bool TDataListGrid::Compact() const {
    return compact_;
}

// The new default height applies to rows added later. The heading row is set back to 26 whichever
// default is now in force.
void TDataListGrid::SetCompact(bool compact) {
    compact_ = compact;
    // New rows (an ungrouped pole's) take the same height.
    SetDefaultRowHeight(compact ? kCompactRowHeight : kRowHeight);
    SetRowHeights(0, kHeadingHeight);
    viewport()->update();
    // The rows moved under the view: bring the current pole's back.
    if (document_ && document_->CurrentPole) ShowCell(0, document_->PoleNumber(document_->CurrentPole));
}

// The return value tells the grid whether it may move to the clicked row. The viewport is
// repainted first, so the highlight is redrawn even when the move is refused.
bool TDataListGrid::SelectCell(int, int row) {
    viewport()->update();
    if (!document_ || !document_->HeadPole) return false;
    const int n = document_->PoleNumber(document_->CurrentPole);
    // Clicking the current pole's row changes nothing in the document.
    if (row == n) return true;
    if (row > document_->PoleCount) {
        // An empty row: the last pole is selected instead and kept in view.
        document_->SelectPole(document_->LastPole());
        ShowRow(document_->PoleCount);
        // TopRowForLastPole picks the top row from the pole count and the visible rows, so the
        // last pole stays on screen.
        SetTopRow(TopRowForLastPole(document_->PoleCount, VisibleRowCount()));
        return false;
    }
    if (KDat* pole = document_->PoleByNumber(row)) {
        document_->SelectPole(pole);
        ShowRow(row);
    }
    return true;
}

bool TDataListGrid::ExtendSelection(int key) {
    if (!document_ || !document_->HeadPole) return false;
    if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
    const int n = document_->PoleNumber(document_->CurrentPole);
    // ExtendRange computes the new range and top row from the current range, the top row, the
    // visible and total row counts, the current pole's number and the direction. The range then
    // goes through SetRange, so the document holds it.
    const RangeView next = ExtendRange({document_->SelectedRows, TopRow()}, VisibleRowCount(), RowCount(), n,
                                       key == Qt::Key_Down);
    SetRange(next.Rows);
    SetTopRow(next.TopRow);
    viewport()->update();
    return true;
}

void TDataListGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool dbl) {
    // The base class handles the press first and may move the selection through SelectCell; only
    // then is the popup considered.
    TMyGrid::MouseDown(button, shift, x, y, dbl);
    if (button == Qt::RightButton && !dbl) TextGridMouseDown(x, y);
}

void TDataListGrid::TextGridMouseDown(int x, int y) {
    if (!document_ || !document_->HeadPole) return;
    const int row = MouseToCell(x, y).Y;
    if (row < 1) return; // the heading row, or no cell at all
    const RowRange rows = document_->SelectedRows;
    // A right click outside the selected range moves to that row; inside it, the range is kept, so
    // the popup's commands act on the whole range.
    if (row < rows.Top || row > rows.Bottom) SetRow(row);
    // The commands must not get rows past the last pole.
    if (auto clamped =
            ClampRangeToPoles({document_->SelectedRows, TopRow()}, document_->PoleCount, VisibleRowCount())) {
        SetRange(clamped->Rows);
        SetTopRow(clamped->TopRow);
    }
    viewport()->update();
    if (PopupRequested) PopupRequested(viewport()->mapToGlobal(QPoint(x, y)));
}

// One wheel step is taken per 120 units of angle delta, and the remainder is kept. Two deltas of
// 60 make one step; a delta of -240 makes two steps down.
void TDataListGrid::wheelEvent(QWheelEvent* event) {
    event->accept();
    wheelDelta_ += event->angleDelta().y();
    while (std::abs(wheelDelta_) >= 120) {
        const bool down = wheelDelta_ < 0;
        wheelDelta_ += down ? 120 : -120;
        SetTopRow(WheelTopRow(TopRow(), VisibleRowCount(), RowCount(), down));
    }
    viewport()->update();
}

void TDataListGrid::resizeEvent(QResizeEvent* event) {
    TMyGrid::resizeEvent(event);
    TextListPnlResize();
}

void TDataListGrid::TextListPnlResize() {
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The columns other than 2 take 110 pixels when there are three (60 + 50) and 180 when there
    // are four (60 + 50 + 70). With a 600-pixel viewport, a 17-pixel bar and four columns, column
    // 2 gets 600 - 17 - 180 = 403. It never goes below 0.
    const int rest = viewport()->width() - bar - (ColCount() == 3 ? 110 : 180);
    SetColWidths(2, std::max(0, rest));
}

void TDataListGrid::DrawCell(int col, int row, QPainter& p, const QRect& rect, unsigned state) {
    const int s = LineStep();
    // Only data rows within PoleCount get a pole; rows past the last pole are drawn as blank
    // cells.
    KDat* pole =
        document_ && row >= 1 && row <= document_->PoleCount ? document_->PoleByNumber(row) : nullptr;

    // The heading row is never selected, not even before the first pole
    // when it is not yet fixed.
    const bool selected = (state & gdSelected) && row > 0;
    // Selected cells are navy, data cells white, and the heading row and number column teal. A
    // group pole's number cell is red even when selected.
    TColor back = selected ? kSelectedBack : (col > 0 && row > 0) ? clWhite : kFixedBack;
    if (col == 0 && pole && pole->MemberCount > 0) back = kGroupBack;
    p.fillRect(rect, ToQColor(back));
    p.setPen(Qt::white);
    // The bevel is white on the left and top, black on the right and bottom.
    p.drawLine(rect.left(), rect.bottom(), rect.left(), rect.top());
    p.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    p.setPen(Qt::black);
    p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    const QColor ink = ToQColor(selected ? kSelectedText : clBlack);
    const QFont font = GridFont();
    p.setFont(font);
    p.setPen(ink);
    p.setBackgroundMode(Qt::TransparentMode);
    const int left = rect.left(), top = rect.top();

    if (row == 0 || col == 0) {
        // Headings and row numbers, embossed: black below right, white on top.
        const QFont bold = GridFont(true);
        p.setFont(bold);
        const QString text = row == 0 ? FromCp932(Cells(col, 0)) : QString::number(row);
        // The text is centred but starts at least 2 pixels in, so a text wider than the cell runs
        // to the right instead of past the left edge.
        const int x = std::max(left + 2, left + (rect.width() - Width(bold, text)) / 2);
        const int y = top + (rect.height() - QFontMetrics(bold).height()) / 2;
        p.setPen(Qt::black);
        // The black copy is drawn first, 2 pixels down and right, and the white text on top of it
        // gives the emboss.
        DrawTop(p, x + 2, y + 2, text);
        p.setPen(Qt::white);
        DrawTop(p, x, y, text);
        return;
    }
    if (!pole) return;

    if (col == 1) {
        // An automatic size is one centred label. Otherwise every label starts at the x that
        // centres a full-width ？, so the labels share a left edge.
        const SizeColumn sizes = PoleSizeColumn(*pole, s, compact_);
        if (sizes.Automatic) {
            const QString text = FromCp932(sizes.Labels.front().Text);
            DrawTop(p, left + (rect.width() - Width(font, text)) / 2 - 1, top + sizes.Labels.front().Y, text);
            return;
        }
        const int x = left + (rect.width() - Width(font, QStringLiteral("？"))) / 2 + 1;
        for (const CellLine& label : sizes.Labels)
            DrawTop(p, x, top + label.Y, FromCp932(label.Text));
    } else if (col == 2) {
        int x = left + 5;
        const TextColumn texts = PoleTextColumn(*pole, s);
        int widest = 0;
        // The first lines are measured as they are drawn; the second lines start 10 pixels past
        // the widest of them, in blue.
        for (const CellLine& line : texts.First) {
            DrawMarkedText(p, x, top + line.Y, line.Text);
            widest = std::max(widest, Width(font, FromCp932(line.Text)));
        }
        if (texts.Second.empty()) return;
        x += widest + 10;
        p.setPen(ToQColor(kSecondText));
        for (const CellLine& line : texts.Second)
            DrawMarkedText(p, x, top + line.Y, line.Text);
    } else if (col == 3) {
        const CellLine quantity = QuantityText(*pole, s);
        const QString text = FromCp932(quantity.Text);
        // The quantity is right-aligned 4 pixels from the cell's right edge.
        DrawTop(p, left + rect.width() - (Width(font, text) + 4), top + quantity.Y, text);
    }
}

void TDataListGrid::DrawMarkedText(QPainter& p, int x, int y, const std::string& text) {
    // The ink on entry (black, yellow when selected, blue for second lines) is used for the normal
    // runs and restored on exit with the plain font, so the caller's next line draws as before.
    const QColor ink = p.pen().color();
    const QFont plain = GridFont();
    QFont blank = plain;
    blank.setUnderline(true);
    const QFont printer = CellFont("ＲＫ－４０全角", compact_, false).ToQFont();
    for (const MarkedRun& run : SplitMarkedRuns(text)) {
        // Run offsets index the CP932 bytes, so each run is cut out before conversion.
        const QString part = FromCp932(std::string_view(text).substr(run.Begin, run.Length));
        switch (run.Kind) {
        case MarkedKind::Blank:
            p.setFont(blank);
            p.setPen(ToQColor(kBlankText));
            break;
        case MarkedKind::PrinterFont:
            p.setFont(printer);
            p.setPen(ink);
            break;
        case MarkedKind::Other:
            p.setFont(plain);
            p.setPen(ink);
            break;
        }
        DrawTop(p, x, y, part);
        // x advances by the run's width in the run's own font, so the next run starts where this
        // one ends.
        x += Width(p.font(), part);
    }
    p.setFont(plain);
    p.setPen(ink);
}

} // namespace rk
