#pragma once
// A glyph set: one sheet of the printer's bitmap characters. The sheet holds
// 12 x 16 cells for the one-byte codes 0x20 to 0xDF; the record is the
// character size it stands for. The sets form a list that every pole points to.
#include <QImage>

#include <cstdint>
#include <memory>
#include <string>

namespace rk {

class Glyphset {
public:
    std::int32_t CellWidth = 0;
    std::int32_t CellHeight = 0; // the character size of the set
    std::unique_ptr<QImage> Sheet;
    Glyphset* Next = nullptr;
    std::string Name; // family name, CP932

    Glyphset() : Sheet(std::make_unique<QImage>()) {}
    Glyphset(const Glyphset&) = delete;
    Glyphset& operator=(const Glyphset&) = delete;
};

// The first set from `list` on whose family name is `name` (CP932).
const Glyphset* FindGlyphFamily(const Glyphset* list, const std::string& name);

// The set of family `name` whose cell height is exactly `height`, or null.
const Glyphset* FindGlyphset(const Glyphset* list, const std::string& name, int height);

// The set a text in family `name` at `height` is drawn with: the largest
// of the family that is not taller than the font, or null.
const Glyphset* DrawnGlyphset(const Glyphset* list, const std::string& name, int height);

} // namespace rk
