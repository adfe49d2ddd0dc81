#pragma once
// RK40Win's own icon, built into the program: its windows, the desktop's
// task list and the about box show it.
#include <QIcon>

namespace rk {

// The icon; each of its four pictures is read when it is first asked for.
QIcon RK40WinIcon();

} // namespace rk
