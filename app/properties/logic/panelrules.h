#pragma once
// The property panel's rules without its widgets: the width and pitch limits
// of each work type, the two size lists and what their entries stand for,
// the pole number box and the change of the standard pitch.
#include "document/editdocument.h"

#include <optional>
#include <string>

namespace rk {

// The range of a numeric box, set in this order: decimals, minimum, maximum.
struct FloatLimits {
    int Decimals = 0;
    double Min = 0;
    double Max = 0;
};

struct PanelLimits {
    FloatLimits Width; // HabaEdit
    FloatLimits Pitch; // PitchEdit and PitchView
};

// The limits of a work type; both long labels and any unknown type share one row.
PanelLimits LimitsForWorkType(int workType);

// The size list holds nine entries for system fonts (SS to 5L, then
// automatic) and three for a glyph family (S, M, L).
constexpr int kStandardSizeEntries = 9;
constexpr int kGlyphSizeEntries = 3;
constexpr int kAutomaticSizeEntry = 8;

// The entry selected after the list switched from nine entries to three, and
// back. No selection (-1) stays none: it stands for a height no entry shows.
int GlyphSizeEntryFrom(int standardEntry);
int StandardSizeEntryFrom(int glyphEntry);

// True when a glyph set of the list is named exactly `name` (CP932, case-sensitive).
bool IsGlyphFontName(const Glyphset* glyphsets, const std::string& name);

// What a size box shows: its number of entries and the selected one (-1 none).
struct SizeList {
    int Count = kStandardSizeEntries;
    int Index = -1;
    friend bool operator==(const SizeList&, const SizeList&) = default;
};

// The box after its font changed to a glyph family (glyph) or an ordinary
// font, the selection following as above. A list that already fits stays as
// it is. The property panel, the new-data wizard and the settings dialog
// all switch their size boxes by this rule.
SizeList RebuildSizeList(SizeList list, bool glyph);

// The dot height that size entry `entry` stands for in font `fontName`
// (0 = automatic). None when no entry is selected or the list has no such
// entry: the poles then keep their heights.
std::optional<int> SizeEntryHeight(const Glyphset* glyphsets, const std::string& fontName, int entry);

// The entry that shows a pole's height in the list of its font, -1 when no
// entry does (the box shows "？").
int PoleSizeEntry(const Glyphset* glyphsets, const std::string& fontName, int fontHeight);

// The pole number box: the pole to jump to and, for a number beyond the
// chain, that the box goes back to the pole count.
struct NowNoMove {
    int Jump = 0;
    bool SnapBack = false;
};
NowNoMove NowNoRule(int number, int poleCount);

// A new standard pitch: WorkPitch takes it, and so does the empty pole at the
// end of the chain that waits for input (its width and dividing line follow).
// The current pole is selected again. False when the pitch is unchanged.
bool ChangeStandardPitch(EditDocument& doc, double mm);

} // namespace rk
