#pragma once
// Puts the print monitor (TPrintForm) and the print-start dialog into the
// main window: the program hands this maker to TMainForm as it makes it.
#include "app/mainwindow.h"

namespace rk {

// Makes the monitor as a window owned by the main window, links it to the
// window's editors and to the screen saver, and points the window's print
// command at the print-start dialog.
PrintMonitorLink MakePrintForm(TMainForm& owner, const Settings& settings);

} // namespace rk
