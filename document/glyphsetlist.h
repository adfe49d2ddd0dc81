#pragma once
// The list of six glyph sets that every pole points to, made once at
// start-up: RF12S, RF12M, RF12L as "端子文字" and RF75S, RF75M, RF75L as
// "チューブ文字", linked in this order. The sheets come from the glyph
// library "Glyphset.so" beside the program when it is there and answers for
// all six, otherwise from the program's own sheets.
#include "document/glyphset.h"

#include <array>
#include <memory>

namespace rk {

// File name of the glyph library, looked for beside the program.
inline constexpr const char* kGlyphLibraryName = "Glyphset.so";

// The glyph library's export.
using SetGlyphsetFunction = int (*)(Glyphset* record, int index);

enum class GlyphSource {
    None,      // not loaded yet, or no sheets at all
    Library,   // the glyph library's sheets
    OwnSheets, // the program's own sheets
};

class GlyphsetList {
public:
    static constexpr int Count = 6;

    // Six named and linked records with empty sheets.
    GlyphsetList();
    GlyphsetList(const GlyphsetList&) = delete;
    GlyphsetList& operator=(const GlyphsetList&) = delete;

    // Fills the six records and tells where the sheets came from. The glyph
    // library is used only when it loads, exports "SetGlyphset" and gives a
    // usable sheet for every index; its sheets are copied out and it is
    // unloaded before this returns. Any failure there falls back to the own
    // sheets for all six, never to a mix.
    GlyphSource Load();

    GlyphSource Source() const { return source_; }

    Glyphset* Head() { return sets_[0].get(); }
    const Glyphset* Head() const { return sets_[0].get(); }
    Glyphset& operator[](int index) { return *sets_.at(index); }
    const Glyphset& operator[](int index) const { return *sets_.at(index); }

    // The cell height of each record in list order.
    std::array<int, Count> Heights() const;

private:
    bool LoadFromLibrary();
    bool LoadOwnSheets();

    std::array<std::unique_ptr<Glyphset>, Count> sets_;
    GlyphSource source_ = GlyphSource::None;
};

} // namespace rk
