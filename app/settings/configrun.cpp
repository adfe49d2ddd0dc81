/*
 * Builds the settings dialog from the installed and substituted font families, fills it from
 * `settings` and shows it modally. Only an accepted run writes the controls back.
 */
#include "app/settings/configrun.h"

#include "app/properties/propertypanel.h"
#include "app/settings/configform.h"
#include "platform/font.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QFontDatabase>

namespace rk {

bool RunConfigDialog(Settings& settings, const Glyphset* glyphsets, const ImportInfo* plugins,
                     bool sequentialEditable, QWidget* owner) {
    TConfigForm dialog(TPropertyPanel::FontListFrom(QFontDatabase::families() + SubstitutedFontNames()),
                       glyphsets, owner);
    dialog.PluginHead = plugins;
    dialog.ChkSequential->setEnabled(sequentialEditable);
    dialog.LoadFrom(settings);
    // On Cancel `StoreTo` is never reached, so `settings` keeps every value it had.
    if (!CurrentPrompts().RunDialog(dialog)) return false;
    dialog.StoreTo(settings);
    return true;
}

} // namespace rk
