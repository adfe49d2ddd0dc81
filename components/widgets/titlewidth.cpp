#include "components/widgets/titlewidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

namespace rk {

int TitleBarWidth(const QWidget& window) {
    // The platform's title-bar font where the desktop names one, else the
    // application font.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(window.windowTitle());
    // Icon and boxes are about as wide as the bar is high; one more for the
    // gaps between them and the frame.
    const int box = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return text + 5 * box;
}

} // namespace rk
