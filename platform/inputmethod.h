#pragma once
// The input method (the IME) of the window with the focus: whether it is
// open, and opening or closing it. The desktop's by default; tests install
// a handler of their own to see what the program asks of it.
#include <functional>

namespace rk {

struct InputMethodHandler {
    std::function<bool()> IsOpen;
    std::function<void(bool open)> SetOpen;
};

// Installs a handler and returns the one it replaces; an empty handler
// brings back the desktop's.
InputMethodHandler SetInputMethodHandler(InputMethodHandler handler);

bool InputMethodOpen();
void SetInputMethodOpen(bool open);

} // namespace rk
