#include "itemfont.h"

#include <array>
#include <cstddef>

namespace rk {

namespace {

// The fonts this thread gave out last. Items are made and read a pole at a
// time and a document's poles mostly repeat the same few fonts, so a short
// list finds nearly every font again; a font it no longer holds is simply
// made once more. Each thread keeps its own list: the shared font objects
// never change, so items may move between threads with them.
class RecentFonts {
public:
    std::shared_ptr<const TFont> Find(const TFont& font) {
        for (const auto& held : fonts_)
            if (held && *held == font) return held;
        auto made = std::make_shared<const TFont>(font);
        fonts_[next_] = made;
        next_ = (next_ + 1) % fonts_.size();
        return made;
    }

private:
    std::array<std::shared_ptr<const TFont>, 8> fonts_;
    std::size_t next_ = 0;
};

std::shared_ptr<const TFont> Shared(const TFont& font) {
    thread_local RecentFonts recent;
    return recent.Find(font);
}

} // namespace

ItemFont::ItemFont() : font_(Shared(TFont())) {}

ItemFont& ItemFont::operator=(const TFont& font) {
    if (!font_ || !(*font_ == font)) font_ = Shared(font);
    return *this;
}

void ItemFont::SetName(const std::string& name) {
    if (font_->Name == name) return;
    TFont changed = *font_;
    changed.Name = name;
    *this = changed;
}

void ItemFont::SetHeight(int height) {
    if (font_->Height == height) return;
    TFont changed = *font_;
    changed.Height = height;
    *this = changed;
}

} // namespace rk
