#pragma once
// The window the QN2, RKT and RKL readers show while they read: the
// program's progress and cancel box in the readers' own face, "Now
// loading..." in blue over a light-blue shadow above its キャンセル button
// (named Button1), captioned "ファイル読込中" and centred on the screen.
// キャンセル, Esc and the close box hide it; a reader that lets window
// events through takes that as the order to stop.
#include "components/widgets/canceldialog.h"

#include <memory>

namespace rk::import {

// A progress window when the process has a widget application (inside the
// host), else none: the readers then run without one.
std::unique_ptr<TCancelDialog> MakeProgressWindow();

// "ファイルを開くことができませんでした" in a plain message box.
void ShowOpenFailure();

} // namespace rk::import
