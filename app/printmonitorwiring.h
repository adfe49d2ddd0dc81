#pragma once
// Puts the print monitor (TPrintForm) and the print-start dialog into the
// main window: the program calls this once before it makes TMainForm.
namespace rk {

// Sets TMainForm::MakePrintMonitor to make the monitor as a window owned by
// the main window, link it to the window's editors and to the screen saver,
// and point the window's print command at the print-start dialog.
void InstallPrintMonitor();

} // namespace rk
