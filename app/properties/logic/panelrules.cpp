/*
 * Maps the property panel's size entries between the nine-entry list and the three-entry glyph
 * list, and turns entries into heights and heights back into entries. It also supplies the width
 * and pitch limits of each work type, the pole-number jump, and the standard-pitch change that
 * also resizes an empty last pole.
 */
#include "app/properties/logic/panelrules.h"

#include <array>

namespace rk {

namespace {

// System-font heights of the nine entries; the last is automatic.
constexpr std::array<int, kStandardSizeEntries> kEntryHeights = {16, 20, 26, 31, 42, 52, 68, 83, 0};

// The set at place `entry` among the sets named `name`, in list order.
const Glyphset* FamilyMember(const Glyphset* glyphsets, const std::string& name, int entry) {
    for (const Glyphset* g = glyphsets; g; g = g->Next) {
        if (g->Name != name) continue;
        // The post-decrement counts only sets with this name, so entry 1 returns the second set of
        // the family.
        if (entry-- == 0) return g;
    }
    return nullptr;
}

} // namespace

PanelLimits LimitsForWorkType(int workType) {
    switch (workType) {
    case wtTube:
        return {{1, 2.0, 8.0}, {0, 6, 100}};
    case wtPlate:
        return {{1, 4.0, 12.0}, {2, 0.1, 100.0}};
    case wtGridLabel:
        return {{0, 5, 12}, {0, 8, 90}};
    default:
        // Any work type without its own case, known or not, gets this row.
        return {{1, 2.5, 13.0}, {2, 2.5, 100.0}};
    }
}

int GlyphSizeEntryFrom(int standardEntry) {
    if (standardEntry < 0) return -1;
    // SS (0) and S (1) both become S (0) and M (2) becomes 1. Every entry from L (3) up, automatic
    // included, becomes L (2).
    if (standardEntry >= 3) return 2;
    return standardEntry == 0 ? 0 : standardEntry - 1;
}

int StandardSizeEntryFrom(int glyphEntry) {
    // Glyph S, M and L go to standard entries 1, 2 and 3, so SS is never chosen on the way back.
    return glyphEntry < 0 ? -1 : glyphEntry + 1;
}

bool IsGlyphFontName(const Glyphset* glyphsets, const std::string& name) {
    for (const Glyphset* g = glyphsets; g; g = g->Next)
        if (g->Name == name) return true;
    return false;
}

SizeList RebuildSizeList(SizeList list, bool glyph) {
    if (glyph && list.Count != kGlyphSizeEntries) return {kGlyphSizeEntries, GlyphSizeEntryFrom(list.Index)};
    if (!glyph && list.Count == kGlyphSizeEntries)
        return {kStandardSizeEntries, StandardSizeEntryFrom(list.Index)};
    // A list whose count already fits keeps its selection, e.g. {3, 1} with glyph stays {3, 1}.
    return list;
}

std::optional<int> SizeEntryHeight(const Glyphset* glyphsets, const std::string& fontName, int entry) {
    if (entry < 0 || entry >= kStandardSizeEntries) return std::nullopt;
    // The automatic entry gives 0 even for a glyph family.
    if (!IsGlyphFontName(glyphsets, fontName) || entry == kAutomaticSizeEntry) return kEntryHeights[entry];
    const Glyphset* set = FamilyMember(glyphsets, fontName, entry);
    // An entry past L, or past the last set of a family with fewer than three sets, has no height.
    if (!set || entry >= kGlyphSizeEntries) return std::nullopt;
    return set->CellHeight;
}

int PoleSizeEntry(const Glyphset* glyphsets, const std::string& fontName, int fontHeight) {
    if (IsGlyphFontName(glyphsets, fontName)) {
        // For a glyph font, only the first three sets of the family are compared.
        for (int entry = 0; entry < kGlyphSizeEntries; ++entry) {
            const Glyphset* set = FamilyMember(glyphsets, fontName, entry);
            if (set && set->CellHeight == fontHeight) return entry;
        }
        return -1;
    }
    for (int entry = 0; entry < kStandardSizeEntries; ++entry)
        if (kEntryHeights[entry] == fontHeight) return entry;
    return -1;
}

NowNoMove NowNoRule(int number, int poleCount) {
    // A number beyond the chain jumps to the last pole.
    if (number > poleCount) return {poleCount, true};
    return {number, false};
}

bool ChangeStandardPitch(EditDocument& doc, double mm) {
    if (mm == doc.WorkPitch) return false;
    doc.WorkPitch = mm;
    doc.Modified = 1;
    KDat* last = doc.LastPole();
    // Only an empty last pole follows the new pitch; poles with text keep their own.
    if (last && !EditDocument::PoleHasText(last)) {
        last->Pitch = mm;
        // The width in dots truncates: 5.5 mm at zoom 1 gives 44.
        last->Width = int(mm * 8 * doc.Zoom);
        // The pole's own dividing line is set again so that it follows the new width.
        last->SetDividingLine(last->DividingLine);
    }
    doc.SelectPole(doc.CurrentPole);
    return true;
}

} // namespace rk
