/*
 * Looks up glyph sets by walking the list through Next from the given record: by family name, by
 * name and exact cell height, or the set to draw with.
 */
#include "glyphset.h"

namespace rk {

const Glyphset* FindGlyphFamily(const Glyphset* list, const std::string& name) {
    for (; list; list = list->Next)
        if (list->Name == name) return list;
    return nullptr;
}

const Glyphset* FindGlyphset(const Glyphset* list, const std::string& name, int height) {
    for (; list; list = list->Next)
        if (list->Name == name && list->CellHeight == height) return list;
    return nullptr;
}

const Glyphset* DrawnGlyphset(const Glyphset* list, const std::string& name, int height) {
    const Glyphset* chosen = nullptr;
    // A later match replaces an earlier one, so the last fitting set in list order wins.
    for (; list; list = list->Next)
        if (list->Name == name && list->CellHeight <= height) chosen = list;
    return chosen;
}

} // namespace rk
