#pragma once
// The font of a drawing item. A document holds thousands of items and only
// a handful of different fonts, so items with equal fonts share one
// unchangeable font object: an item reads its font through it and changes
// it only as a whole or through the setters, which find or make the object
// the changed font is.
#include "platform/font.h"

#include <memory>
#include <string>

namespace rk {

class ItemFont {
public:
    // The default font (TFont's own default).
    ItemFont();
    ItemFont(const TFont& font) { *this = font; }
    ItemFont& operator=(const TFont& font);

    const TFont& operator*() const { return *font_; }
    const TFont* operator->() const { return font_.get(); }
    operator const TFont&() const { return *font_; }

    void SetName(const std::string& name);
    void SetHeight(int height);

    friend bool operator==(const ItemFont& a, const ItemFont& b) { return *a.font_ == *b.font_; }
    friend bool operator==(const ItemFont& a, const TFont& b) { return *a.font_ == b; }

private:
    std::shared_ptr<const TFont> font_;
};

} // namespace rk
