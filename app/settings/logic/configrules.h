#pragma once
// The settings dialog's rules without its widgets: what a stored size class
// shows and what the shown entry stores (the size list follows its font by
// the panel's rule), and the values that "初期値に戻す" puts back.
#include "app/properties/logic/panelrules.h"
#include "document/settings.h"

#include <string>

namespace rk {

// The box for a stored size class (0-7, 8 automatic), shown for a font of
// the given kind: the class selects one of the nine entries, then the list
// follows the font.
SizeList StoredSizeList(int defFontSize, bool glyph);

// The size class the box stores: its entry, counted from S on a glyph list.
// A box without selection keeps the class that was stored.
int SizeClassOf(const SizeList& list, int stored);

// The button of a three-button group for a stored value: 0-2 name the
// first to third button, anything else leaves the form's own `fallback`.
int RadioIndex(int stored, int fallback);

// "初期値に戻す": puts the dialog's own defaults into every key the dialog
// shows, except each page's size class and the overflow check, which keep
// their values. These are not the settings file's defaults: the pages
// default to the printer's own fonts.
void ApplyConfigDefaults(Settings& settings);

// The six feed corrections in dialog order (2-2.9 mm up to 7-7.9 mm).
double* FeedCorrections(Settings& settings, int row);

} // namespace rk
