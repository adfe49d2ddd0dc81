/*
 * Converts TColor to QColor and back channel by channel; QColor's alpha is dropped.
 */
#include "color.h"

#include <QColor>

namespace rk {

QColor ToQColor(TColor c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

TColor FromQColor(const QColor& c) {
    return RGBColor(c.red(), c.green(), c.blue());
}

} // namespace rk
