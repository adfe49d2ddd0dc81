#pragma once
// RK40Win from its command line to the end of its event loop: the
// application, the single instance, the splash and the main window.
#include <functional>

namespace rk {

class TMainForm;

// Runs the program; the result is its exit code. `started`, when given, is
// called with the main window shown, just before the event loop runs: the
// start-up benchmark watches for the program's first idle moment from there.
int RunRK40Win(int argc, char** argv, const std::function<void(TMainForm&)>& started = {});

} // namespace rk
