#pragma once
// The row of drawing tools that the editor's preview and the custom layout
// page share: 選択, 文字, 直線, 四角 and 円形 are one exclusive choice of an
// item kind, which the custom layout page draws with the mouse (the
// preview's mouse only selects poles); 図形 is a command that adds a picture
// and leaves the choice to its owner.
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
