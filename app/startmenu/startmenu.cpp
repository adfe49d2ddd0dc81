/*
 * Runs the start menu once: it fills the menu with the recent files, newest first, and sets its
 * box from the settings. It then waits on the prompts' dialog, writes the box back and turns the
 * menu's Choice code into a StartChoice step.
 */
#include "app/startmenu/startmenu.h"

#include "app/startmenu/startform.h"
#include "document/settings.h"
#include "platform/cp932.h"
#include "platform/prompts.h"

#include <QCheckBox>

#include <vector>

namespace rk {

StartChoice RunStartMenu(Settings& settings, QWidget* owner, TStartForm*& shown) {
    TStartForm menu(owner);
    shown = &menu;
    // Oldest first, so that the newest ends up as entry 0.
    const std::vector<StartEntry> entries = StartEntries(settings.UsedFiles);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        menu.AddEntry(*it);
    menu.CheckBox->setChecked(settings.StartMenu);
    if (owner) owner->repaint();
    const bool chosen = CurrentPrompts().RunDialog(menu);
    shown = nullptr;
    settings.StartMenu = menu.CheckBox->isChecked();
    StartChoice choice;
    if (!chosen) return choice;
    if (menu.Choice == TStartForm::kChoiceNew) {
        choice.step = StartChoice::Step::NewData;
    } else if (menu.Choice == TStartForm::kChoiceOpen) {
        choice.step = StartChoice::Step::OpenFile;
    } else {
        const int k = menu.Choice - TStartForm::kChoiceFile;
        // A Choice of 10 + k names file entry k. A k outside the entries leaves the step Nothing,
        // just as a cancelled menu does.
        if (k >= 0 && k < menu.EntryCount()) {
            choice.step = StartChoice::Step::RecentFile;
            choice.file = PathFromCp932(menu.Entry(k).Path);
        }
    }
    return choice;
}

} // namespace rk
