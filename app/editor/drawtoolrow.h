#pragma once
// The row of drawing tools that the editor's preview and the custom layout
// page share: 選択, 文字, 直線, 四角 and 円形 choose, one at a time, the kind
// of the next item drawn with the mouse; 図形 is a command that adds a
// picture and leaves the choice to its owner.
#include <array>

class QButtonGroup;
class QToolButton;
class QWidget;

namespace rk {

struct DrawToolRow {
    // The five choices, exclusive; each button's id is its item kind
    // (otNone for 選択).
    QButtonGroup* Kinds = nullptr;
    QToolButton* Select = nullptr;
    QToolButton* Text = nullptr;
    QToolButton* Line = nullptr;
    QToolButton* Rect = nullptr;
    QToolButton* Ellipse = nullptr;
    QToolButton* Picture = nullptr;

    // All six in the order they stand.
    std::array<QToolButton*, 6> Buttons() const;
};

// The buttons as children of `parent`, with 選択 down; the caller lays them out.
DrawToolRow MakeDrawToolRow(QWidget* parent);

} // namespace rk
