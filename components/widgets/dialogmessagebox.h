#pragma once
// Message boxes as dialogs for the operator. Installed by the program at
// start; without a screen to show them on (the offscreen platform) the
// messages keep going to stderr with the default answer.
namespace rk {

void InstallDialogMessageBoxes();

} // namespace rk
