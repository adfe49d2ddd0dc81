#pragma once
// A string grid that draws only the rows in view, so the editor's list of a
// couple of thousand rows costs nothing while it scrolls, with three habits
// the suite relies on:
//  - it does no keyboard navigation of its own; the owner moves it in
//    OnKeyDown, and Enter, Esc, the arrows and Delete reach it instead of the
//    dialog or a menu shortcut (Tab still moves the focus);
//  - a drag selection keeps following the pointer and scrolls on a fast
//    timer of its own (ScrollInterval) while the pointer is outside the cells;
//  - column-width changes are reported (OnColWidthsChanged).
//
// Terms: the current cell is where a drag selection started (the focus
// cell), the anchor is the moving end of a range, the selection the rectangle
// between them. Cell texts are kept as the files hold them (CP932 bytes).
#include "components/cellrows.h"

#include <QAbstractScrollArea>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QLineEdit;
class QTimer;

namespace rk {

// Options.
enum GridOption : unsigned {
    goRangeSelect = 1u << 0, // a drag or a Shift click selects a range
    goRowSelect = 1u << 1,   // whole rows are selected
    goEditing = 1u << 2,     // cells are edited in place; no range dragging
    goColSizing = 1u << 3,   // column borders in the fixed rows can be dragged
};

// Cell states handed to OnDrawCell.
enum GridDrawState : unsigned {
    gdSelected = 1u << 0,
    gdFocused = 1u << 1,
    gdFixed = 1u << 2,
};

// Directions of an auto-scroll step.
enum ScrollDirection : unsigned {
    sdLeft = 1u << 0,
    sdRight = 1u << 1,
    sdUp = 1u << 2,
    sdDown = 1u << 3,
};

struct GridCoord {
    int X = 0; // column
    int Y = 0; // row
    friend bool operator==(const GridCoord&, const GridCoord&) = default;
};

// Inclusive cell rectangle.
struct GridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const GridRect&, const GridRect&) = default;
};

// The selection as its two corners: the anchor first, then the current cell.
struct GridCorners {
    int AnchorCol = 0;
    int AnchorRow = 0;
    int CurrentCol = 0;
    int CurrentRow = 0;
    friend bool operator==(const GridCorners&, const GridCorners&) = default;
};

class TMyGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TMyGrid(QWidget* parent = nullptr);
    ~TMyGrid() override;

    // Shape. New rows and columns take the default height and width.
    int ColCount() const { return int(colWidths_.size()); }
    void SetColCount(int n);
    int RowCount() const { return int(rowHeights_.size()); }
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);

    int DefaultColWidth() const { return defaultColWidth_; }
    // Gives every column this width.
    void SetDefaultColWidth(int w);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    // Gives every row this height.
    void SetDefaultRowHeight(int h);
    int ColWidths(int col) const;
    void SetColWidths(int col, int w);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int h);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int w);

    unsigned Options() const { return options_; }
    void SetOptions(unsigned options);
    // Off: OnDrawCell draws each cell completely, the grid only its lines.
    bool DefaultDrawing = true;
    QColor Color;      // cells and the empty area
    QColor FixedColor; // fixed cells
    // Period of the auto-scroll timer of a drag selection, ms.
    int ScrollInterval = 10;

    // Cell texts (CP932). A text stays valid until the cell, its row or
    // the grid's shape changes.
    std::string_view Cells(int col, int row) const;
    void SetCells(int col, int row, std::string text);
    // Gives the grid a whole table at once: row k of `rows` becomes grid row
    // firstRow + k, its cell j column firstCol + j, in place of what those
    // rows held. The grid keeps them as compactly as `rows` does, so a file
    // of millions of cells costs little more than its bytes; set the row and
    // column counts first, once (each change of them walks every row). An
    // earlier table goes with its rows.
    void TakeRows(CellRows rows, int firstRow, int firstCol);

    // Current cell and selection.
    int Col() const { return current_.X; }
    int Row() const { return current_.Y; }
    // Move the current cell (and the anchor) there through OnSelectCell and
    // scroll it into view; nothing when OnSelectCell refuses.
    void SetCol(int col);
    void SetRow(int row);
    void FocusCell(int col, int row, bool moveAnchor);
    // The selection as a normalised rectangle.
    GridRect Selection() const;
    // Sets anchor and current cell as they are, without OnSelectCell and
    // without scrolling (clamped into the grid; whole rows with goRowSelect).
    void Select(GridCoord anchor, GridCoord current);
    GridCorners GetSelection() const;
    GridCoord Anchor() const { return anchor_; }

    // Scrolling by whole rows and columns.
    int TopRow() const { return topLeft_.Y; }
    void SetTopRow(int row);
    int LeftCol() const { return topLeft_.X; }
    void SetLeftCol(int col);
    // Rows and columns wholly in view from TopRow / LeftCol, at least 1.
    int VisibleRowCount() const;
    int VisibleColCount() const;
    // Scrolls as little as needed to show the cell wholly. A grid not shown
    // yet has no size of its own: it does so when it is shown.
    void ShowCell(int col, int row);

    // Geometry in viewport coordinates. CellRect is empty for a cell out of
    // view; MouseToCell gives -1 outside the cells.
    QRect CellRect(int col, int row) const;
    GridCoord MouseToCell(int x, int y) const;
    int GetFixedColsWidth() const;
    int GetFixedRowsHeight() const;

    // Removes a row with its texts and height.
    void DeleteRow(int row);

    // In-place editing (goEditing): Enter or a typed character opens the
    // editor on the current cell, as does a click on it; Enter or leaving
    // keeps the text, Esc drops it. Characters CP932 cannot hold cannot be
    // typed, so what is kept is always the text the operator saw.
    bool EditorMode() const;
    void ShowEditor();
    void HideEditor();
    QLineEdit* InplaceEditor() const { return editor_; }

    // Drag selection.
    bool Selecting() const { return selecting_; }
    // The cell under the pointer and the directions to scroll; see the
    // source for how a mouse move and the timer differ.
    void GetScrollDirection(GridCoord& cell, unsigned& directions) const;
    void TimedScroll(unsigned directions);
    void MoveAnchor(GridCoord cell);

    // Events.
    std::function<void(int col, int row, QPainter& canvas, const QRect& rect, unsigned state)> OnDrawCell;
    // False refuses the cell.
    std::function<bool(int col, int row)> OnSelectCell;
    // Every key pressed in the grid; setting key to 0 consumes it.
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)> OnMouseDown;
    std::function<void(Qt::KeyboardModifiers shift, int x, int y)> OnMouseMove;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)> OnMouseUp;
    std::function<void()> OnColWidthsChanged;
    // A cell's text was changed in the in-place editor.
    std::function<void(int col, int row, const std::string& text)> OnSetEditText;
    std::function<void()> OnTopLeftChanged;

protected:
    // The mouse as the grid handles it (viewport coordinates).
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool dbl);
    virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual bool SelectCell(int col, int row);
    virtual void ColWidthsChanged();
    virtual void TopLeftChanged();
    // Anchor or current cell moved.
    virtual void SelectionChanged() {}
    // Draws one cell; the painter is clipped to the cell and restored after.
    virtual void DrawCell(int col, int row, QPainter& canvas, const QRect& rect, unsigned state);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Moves the current cell through SelectCell; show scrolls it into view.
    bool MoveCurrent(GridCoord cell, bool moveAnchor, bool show);
    void SetSelectionCorners(GridCoord anchor, GridCoord current);
    void MoveTopLeft(int left, int top);
    // ShowCell on a grid that is visible.
    void BringIntoView(int col, int row);
    int MaxTopRow() const;
    int MaxLeftCol() const;
    // Last row / column wholly in view.
    int LastFullRow() const;
    int LastFullCol() const;
    int ColLeft(int col) const;
    int RowTop(int row) const;
    void UpdateScrollBars();
    void ClampSelection();
    void StartScrollTimer();
    // Closes the editor; keep stores its text in the cell.
    void CloseEditor(bool keep);
    // Keeps the editor over its cell while the grid scrolls or resizes.
    void PlaceEditor();
    // The column whose right border lies under x in the fixed rows, or -1.
    int SizingColumnAt(int x, int y) const;
    void StopScrollTimer();
    static bool ClaimsKey(int key);

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    // The texts of a row: its own cells once one was set, else the taken
    // table's (bulk_, from row bulkRow_ and column bulkCol_, up to column
    // bulkColEnd_).
    std::vector<std::vector<std::string>> cells_; // per row, grown on demand
    CellRows bulk_;
    int bulkRow_ = 0;
    int bulkCol_ = 0;
    int bulkColEnd_ = 0;
    int fixedCols_ = 0;
    int fixedRows_ = 0;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    unsigned options_ = 0;
    GridCoord current_;
    GridCoord anchor_;
    GridCoord topLeft_;
    std::optional<GridCoord> showOnShow_; // the cell ShowCell asked for before the grid was shown
    // A grid often gets its size only right after its show (a window shown
    // maximized is laid out then). Until the show's events are through, each
    // new size brings that cell into view again from where the grid stood
    // before the show.
    struct Settling {
        GridCoord cell;
        GridCoord from;
        unsigned n; // which show: a later show settles on its own
    };
    std::optional<Settling> settling_;
    unsigned settlings_ = 0;
    bool selecting_ = false;
    bool inMouseMove_ = false;
    bool syncingBars_ = false;
    QPoint pointer_; // last pointer position while selecting, viewport coordinates
    QTimer* scrollTimer_ = nullptr;
    QLineEdit* editor_ = nullptr;
    GridCoord editorCell_;
    bool editing_ = false;
    int sizingCol_ = -1; // column being resized with the mouse
    int sizingGrip_ = 0; // where on its border the pointer took it
};

} // namespace rk
