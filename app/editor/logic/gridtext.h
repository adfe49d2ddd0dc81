#pragma once
// What the data list shows in its cells and how its row range moves, without
// the widget: the size labels of column 1, the text lines of column 2 with
// their heights in the cell, the quantity, and the arithmetic of the range
// keys, the right button and a click past the last pole.
//
// Texts are CP932 bytes like the model's; the widget converts them once.
// Y values are pixels from the cell's top.
#include "document/editdocument.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace rk {

// One text of a cell and where its top goes.
struct CellLine {
    std::string Text; // CP932
    int Y = 0;
};

// Column 1. An automatic size is one label, "自動", placed apart from the
// per-line labels (its own centring and height).
struct SizeColumn {
    bool Automatic = false;
    std::vector<CellLine> Labels; // line 1 first
};

// The size label of one line drawn in `fontName` at `height` dots; `above`
// is the label of the line above ("" on line 1).
std::string SizeLabel(const std::string& fontName, int height, const std::string& above);

// Column 1 of a pole's row, with `step` the line step and compact the
// small rows.
SizeColumn PoleSizeColumn(const KDat& pole, int step, bool compact);

// The three lines a group pole shows: the members' lines, joined; on the
// members' own line each text is set off by "・" and a blank stands for an
// empty or missing one.
std::array<std::string, 3> GroupLineTexts(const KDat& group);

// Column 2: the first paragraph (a group's lines) and the second paragraph,
// which the widget draws further right and in blue.
struct TextColumn {
    std::vector<CellLine> First;
    std::vector<CellLine> Second;
};
TextColumn PoleTextColumn(const KDat& pole, int step);

// Column 3: the quantity in decimal and its top.
CellLine QuantityText(const KDat& pole, int step);

// A range of rows with the grid's top row.
struct RangeView {
    RowRange Rows;
    int TopRow = 1;
    friend bool operator==(const RangeView& a, const RangeView& b) {
        return a.Rows.Top == b.Rows.Top && a.Rows.Bottom == b.Rows.Bottom && a.TopRow == b.TopRow;
    }
};

// Shift+Up (down = false) or Shift+Down on the range, `anchor` being the
// current pole's number; gridRows counts the heading row. The top row
// follows so the moved end stays in view.
RangeView ExtendRange(RangeView view, int visibleRows, int gridRows, int anchor, bool down);

// After a right click: a range reaching past the last pole is cut back to
// it, and the top row comes down so the poles stay in view. Nothing when the
// range lies within the poles (or there are none).
std::optional<RangeView> ClampRangeToPoles(RangeView view, int poleCount, int visibleRows);

// The top row that shows the last pole after a click beyond it.
int TopRowForLastPole(int poleCount, int visibleRows);

// One wheel notch: a page down or up, never above row 1 nor past the last row.
int WheelTopRow(int topRow, int visibleRows, int gridRows, bool down);

} // namespace rk
