#pragma once
// Keeping the screen saver and the display's power saving away while the
// printer works: the desktop's inhibit interface (org.freedesktop.ScreenSaver
// on the session bus) where there is one, otherwise nothing. The desktop
// drops the inhibition by itself when the program ends.
//
// Both calls are safe from any thread (the printer thread restores at the
// end of a job) and wait at most a second for the desktop.
namespace rk {

// Inhibits the screen saver; nothing when it is inhibited already.
void ScreenSaverOff();
// Gives the screen saver back as it was found; nothing when it was not
// inhibited.
void ScreenSaverRestore();
// True while this program holds an inhibition.
bool ScreenSaverInhibited();

} // namespace rk
