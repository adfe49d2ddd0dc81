#pragma once
// How wide a window must be for the window manager to show its whole title:
// a dialog that sizes itself to its controls can be narrower than its
// caption, which the title bar then cuts to "ＣＳＶフ…込み設定".
class QWidget;

namespace rk {

// The title in the title bar's font (bold, as window managers draw it),
// with room for the window icon and the close, maximise and minimise boxes.
int TitleBarWidth(const QWidget& window);

} // namespace rk
