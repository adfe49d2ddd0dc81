#pragma once
// The settings dialog's rules without its widgets: which fonts are glyph
// families, how a page's size list follows its font, what a stored size
// class shows and what the shown entry stores, and the values that
// "初期値に戻す" puts back.
#include "document/glyphset.h"
#include "document/settings.h"

#include <string>

namespace rk {

// A size box holds nine entries for an ordinary font (SS to 5L, then
// automatic) and three for a glyph family (S, M, L).
inline constexpr int kConfigFullSizes = 9;
inline constexpr int kConfigGlyphSizes = 3;

// 1 when a glyph set of the list has exactly that name (CP932, letter case
// counts), else 0.
bool ConfigIsGlyphFont(const Glyphset* glyphsets, const std::string& name);

// What a size box shows: its number of entries and the selected one (-1 none).
struct SizeList {
    int Count = kConfigFullSizes;
    int Index = -1;
    friend bool operator==(const SizeList&, const SizeList&) = default;
};

// The box after its font changed to a glyph family (glyph) or an ordinary
// font: a switch to the glyph list selects S for SS and S, M for M and L for
// anything larger; a switch back selects the entry one further on. A list
// that already fits stays as it is; no selection stays none.
SizeList RebuildSizeList(SizeList list, bool glyph);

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
