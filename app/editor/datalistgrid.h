#pragma once
// The editor's data list (TextGrid): one row per pole with its number, its
// character sizes, its texts and its quantity, drawn entirely here. A row
// selects its pole; a range of rows is the selection the pole commands and
// the property operations act on (the document's SelectedRows).
#include "components/widgets/mygrid.h"
#include "document/editdocument.h"

#include <functional>

namespace rk {

class TDataListGrid : public TMyGrid {
    Q_OBJECT
public:
    explicit TDataListGrid(QWidget* parent = nullptr);

    void SetDocument(EditDocument* document);

    // Row count, heading row, columns for the document's work type, and
    // the document's selected rows onto the grid.
    void DocumentChanged();
    // The document selected pole `number`: the grid's row follows.
    void ShowRow(int number);
    // The document's selected rows (a band on the print image, say) onto
    // the grid, the current pole's row being the grid's current row.
    void ApplyDocumentSelection();
    // Shift+Up/Down moves the range's free end (the key preview of the
    // editor form); true when the key was used.
    bool ExtendSelection(int key);
    // Compact rows (表データの縮小表示): data rows 44 pixels high and a
    // smaller font, else 71. Selecting the current pole again is the
    // caller's (the menu's) step.
    void SetCompact(bool compact);
    bool Compact() const;

    // The right button asks for the pole popup at a global position.
    std::function<void(const QPoint&)> PopupRequested;

    // The line step of the text in the cells: 23, or 14 when compact.
    int LineStep() const { return compact_ ? 14 : 23; }
    // The cell font ("ＭＳ ゴシック", 14 or 8 points).
    QFont GridFont(bool bold = false) const;

protected:
    bool SelectCell(int col, int row) override;
    void SelectionChanged() override;
    void DrawCell(int col, int row, QPainter& canvas, const QRect& rect, unsigned state) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y, bool dbl) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TextGridMouseDown(int x, int y);
    void DrawMarkedText(QPainter& canvas, int x, int y, const std::string& text);
    void TextListPnlResize();
    void SetRange(RowRange rows);

    EditDocument* document_ = nullptr;
    bool compact_ = false;
    bool applying_ = false;
    int wheelDelta_ = 0;
};

} // namespace rk
