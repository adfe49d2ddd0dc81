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

} // namespace rk
