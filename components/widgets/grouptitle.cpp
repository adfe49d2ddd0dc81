#include "components/widgets/grouptitle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionGroupBox>

namespace rk {

namespace {

// The application's style, with the title's room as wide as its text.
class WholeTitleStyle : public QProxyStyle {
public:
    WholeTitleStyle() : QProxyStyle(QApplication::style()->name()) { setParent(qApp); }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_GroupBox || part != SC_GroupBoxLabel) return rect;
        const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!group || group->text.isEmpty()) return rect;
        // The style's own room adds a pixel either side of the ink.
        const int text = group->fontMetrics.horizontalAdvance(group->text) + 2;
        if (rect.width() < text) rect.setWidth(text);
        return rect;
    }
};

} // namespace

void KeepTitleWhole(QGroupBox& box) {
    // One style serves every such box; a widget does not own its style, the
    // application does.
    static QPointer<WholeTitleStyle> style;
    if (!style) style = new WholeTitleStyle;
    box.setStyle(style);
}

} // namespace rk
