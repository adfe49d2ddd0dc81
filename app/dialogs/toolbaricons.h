#pragma once
// The main window's tool-bar pictures: the desktop theme's own where one
// fits, else the standard one of the style, else a picture drawn here.
#include <QIcon>
#include <QSize>

class QStyle;

namespace rk {

enum class ToolBarPicture { New, Open, Save, Close, Previous, Next, Printer, Cut, Copy, Paste, Help };

// The size the tool bar draws its pictures in.
inline constexpr QSize kToolBarIconSize(24, 24);

// The picture for `what`, for a screen of `pixelRatio` device pixels a pixel.
QIcon ToolBarIcon(ToolBarPicture what, const QStyle& style, qreal pixelRatio);

} // namespace rk
