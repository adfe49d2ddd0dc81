#pragma once
// The warning beep. Everything that beeps goes through Beep, so that tests
// can count the beeps. The widget library installs the desktop's bell when it
// is loaded; without any handler a beep is silent (no screen, no bell).
#include <functional>

namespace rk {

using BeepHandler = std::function<void()>;

// Installs a handler and returns the one it replaces.
BeepHandler SetBeepHandler(BeepHandler handler);

// True when some handler is installed.
bool HasBeepHandler();

// Removes the handler if it is exactly this plain function. A library that
// installs a handler when it is loaded takes it back when it is unloaded, so
// that nobody calls into code that is gone.
void RemoveBeepHandler(void (*handler)());

void Beep();

} // namespace rk
