/*
 * Builds the drawing-tool row that the preview and the custom layout page share. The five
 * checkable buttons join one exclusive QButtonGroup whose ids are the item kinds, so the chosen
 * kind is the group's checked id. 図形 stays outside the group. Every button is a child of parent,
 * and DrawToolRow only holds the pointers.
 */
#include "app/editor/drawtoolrow.h"

#include "components/talk.h"

#include <QButtonGroup>
#include <QToolButton>

namespace rk {

std::array<QToolButton*, 6> DrawToolRow::Buttons() const {
    return {Select, Text, Line, Rect, Ellipse, Picture};
}

DrawToolRow MakeDrawToolRow(QWidget* parent) {
    DrawToolRow row;
    row.Kinds = new QButtonGroup(parent);
    row.Kinds->setExclusive(true);
    const auto button = [parent](const QString& caption) {
        auto* b = new QToolButton(parent);
        b->setText(caption);
        return b;
    };
    // choice captures row by reference, so each button joins the group being built.
    const auto choice = [&](const QString& caption, int kind) {
        QToolButton* b = button(caption);
        b->setCheckable(true);
        row.Kinds->addButton(b, kind);
        return b;
    };
    row.Select = choice(QStringLiteral("選択"), otNone);
    row.Text = choice(QStringLiteral("文字"), otText);
    row.Line = choice(QStringLiteral("直線"), otLine);
    row.Rect = choice(QStringLiteral("四角"), otRect);
    row.Ellipse = choice(QStringLiteral("円形"), otEllipse);
    row.Picture = button(QStringLiteral("図形"));
    row.Select->setChecked(true);
    return row;
}

} // namespace rk
