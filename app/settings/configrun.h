#pragma once
// The settings command's dialog run: the dialog filled from the settings,
// shown modally and, on OK only, copied back.
#include "document/glyphset.h"
#include "document/pluginapi.h"
#include "document/settings.h"

class QWidget;

namespace rk {

// `sequentialEditable`: whether 逐次印字 may change (the printer reads it
// from the documents it prints, so only while no data set is open). True
// on OK, when `settings` holds the dialog's values.
bool RunConfigDialog(Settings& settings, const Glyphset* glyphsets, const ImportInfo* plugins,
                     bool sequentialEditable, QWidget* owner);

} // namespace rk
