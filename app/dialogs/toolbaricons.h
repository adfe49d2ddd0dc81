#pragma once
// The main window's tool-bar pictures: the desktop theme's own where one
// fits, else the standard one of the style, else a picture drawn here.
#include <QIcon>

class QStyle;

namespace rk {

enum class ToolBarPicture { New, Open, Save, Close, Previous, Next, Printer, Cut, Copy, Paste, Help };

QIcon ToolBarIcon(ToolBarPicture what, const QStyle& style);

} // namespace rk
