#pragma once
// The start menu's run: the menu filled from the settings, the operator's
// answer, and the "show at start" box written back.
#include <filesystem>

class QWidget;

namespace rk {

struct Settings;
class TStartForm;

// What the operator chose; the caller carries it out.
struct StartChoice {
    enum class Step { Nothing, NewData, OpenFile, RecentFile };
    Step step = Step::Nothing;
    std::filesystem::path file; // RecentFile: the file to open
};

// Shows the menu with the recent files of `settings` and its box set from
// StartMenu; afterwards StartMenu is the box, whatever the answer. While
// the menu is up `shown` points at it, so that a file handed over can close
// it first; the owner is repainted before the menu comes up.
StartChoice RunStartMenu(Settings& settings, QWidget* owner, TStartForm*& shown);

} // namespace rk
