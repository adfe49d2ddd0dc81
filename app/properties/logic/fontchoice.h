#pragma once
// The font-size dialog's rules without its widgets: which size entry shows a
// line's font, how the entry follows a switch between the glyph list (S, M,
// L) and the full list (SS to 5L, automatic), the height an entry stands for,
// and what OK and the whole-pole command write into the poles.
//
// The dialog's mappings are close to the property panel's (panelrules.h) but
// not the same: SS has no glyph entry here, the automatic entry leaves a
// height alone, and the known glyph heights are fixed per family name.
#include "app/properties/logic/panelrules.h"
#include "document/editdocument.h"

#include <optional>
#include <string>

namespace rk {

// The dialog's target line: 0 the whole pole, 1-3 lines '1'-'3', 49-51 the
// second paragraph's 'a'-'c'.
constexpr int kWholePole = 0;
// The item tag of a target line (line 0 edits through item '1').
int FontLineTag(int line);
// The target line of an input-panel font button: 1-3, and 11-13 for 'a'-'c'.
int FontLineOfButton(int buttonTag);

// The entry after the size list switched to the glyph list (toGlyph) or
// back to the full list. SS has no glyph counterpart and gives no
// selection; no selection (-1) stays none either way.
int SwitchedSizeEntry(int entry, bool toGlyph);

// The entry that shows a line's height in font `name`, or `current` for a
// glyph height the family does not know. Ordinary fonts give -1 for a height
// outside the table and the automatic entry for 0.
int LineSizeEntry(const Glyphset* glyphsets, const std::string& name, int height, int current);

// The height the sample shows for an entry, none to leave it.
std::optional<int> SampleFontHeight(int entry);

// What the operator chose in the dialog.
struct FontChoice {
    std::string Name;   // CP932
    int Entry = -1;     // the size list's selection, -1 for none
    int EntryCount = 9; // 3 while the glyph list is shown
    int CharGap = 2;
    int LineGap = 2;
};

// The height an item takes for the choice, none to keep its height: a
// glyph family's entry names its n-th set, other fonts the size table
// (entries of a three-entry list counted from S).
std::optional<int> ChosenFontHeight(const Glyphset* glyphsets, const FontChoice& choice);
// Gives an item the chosen font name and, where the choice has one, height.
void ApplyFontChoice(talk& item, const Glyphset* glyphsets, const FontChoice& choice);

// The item the dialog edits for a line, added empty with its tag when the
// pole has none.
talk* LineItemForEdit(KDat& pole, int line);

// OK: the choice goes into the line's item (line 0: the whole pole, its
// gaps, its size and its other lines) and the pole is laid out again.
// False, changing nothing, when the line's item has gone in the meantime.
bool ApplyFontDialog(KDat& pole, int line, const Glyphset* glyphsets, const FontChoice& choice);

// The font the whole-pole command copies: item '1''s name and height (the
// pole's own font when it has no item '1'), the pole's gaps.
struct PoleFont {
    std::string Name; // CP932
    int Height = 0;   // dots, 0 = automatic
    int CharGap = 2;
    int LineGap = 2;
};
PoleFont FontOfPole(const KDat& pole);

// Copies the font to every pole of the grid selection, ending with the chain,
// and lays each out again. Returns how many poles took it.
int CopyFontToSelection(EditDocument& doc, const PoleFont& font);

// After a line command on line 1 the pole's size is its first line's
// height; true when the pole changed so and is to be selected again.
bool AdoptFirstLineHeight(KDat& pole, int line);

} // namespace rk
