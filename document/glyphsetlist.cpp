#include "glyphsetlist.h"

#include "glyphsheetformat.h"
#include "glyphsheets.h"
#include "platform/cp932.h"
#include "platform/library.h"

#include <QImage>

namespace rk {

namespace {

struct LoadedSheet {
    QImage sheet;
    int cellWidth = 0, cellHeight = 0;
};

// A sheet the drawing can index without reading outside it.
bool Usable(const Glyphset& record) {
    return record.Sheet && !record.Sheet->isNull() && record.CellWidth > 0 && record.CellHeight > 0 &&
           record.Sheet->width() / kGlyphColumns >= record.CellWidth &&
           record.Sheet->height() / kGlyphRows >= record.CellHeight;
}

} // namespace

GlyphsetList::GlyphsetList() {
    const std::string nameplate = Cp932("端子文字");
    const std::string tube = Cp932("チューブ文字");
    for (int k = 0; k < Count; ++k) {
        sets_[k] = std::make_unique<Glyphset>();
        sets_[k]->Name = k < 3 ? nameplate : tube;
        if (k > 0) sets_[k - 1]->Next = sets_[k].get();
    }
}

GlyphSource GlyphsetList::Load() {
    if (LoadFromLibrary())
        source_ = GlyphSource::Library;
    else if (LoadOwnSheets())
        source_ = GlyphSource::OwnSheets;
    else
        source_ = GlyphSource::None;
    return source_;
}

bool GlyphsetList::LoadFromLibrary() {
    std::array<LoadedSheet, Count> loaded;
    {
        SharedLibrary library;
        if (!library.OpenBesideProgram(kGlyphLibraryName)) return false;
        const auto setGlyphset = library.Export<SetGlyphsetFunction>("SetGlyphset");
        if (!setGlyphset) return false;
        for (int k = 0; k < Count; ++k) {
            // A scratch record per call: whatever the library leaves in it
            // never reaches the list unless every sheet is good. It dies
            // before the library is unloaded, in case its bitmap still
            // refers to the library.
            Glyphset scratch;
            int result;
            try {
                result = setGlyphset(&scratch, k);
            } catch (...) {
                result = kGlyphsetFailed;
            }
            if (result != kGlyphsetOk || !Usable(scratch)) return false;
            // A deep copy in the sheet form the drawing reads.
            loaded[k] = {ToGlyphSheet(*scratch.Sheet), scratch.CellWidth, scratch.CellHeight};
        }
        library.Close();
    }
    for (int k = 0; k < Count; ++k) {
        *sets_[k]->Sheet = std::move(loaded[k].sheet);
        sets_[k]->CellWidth = loaded[k].cellWidth;
        sets_[k]->CellHeight = loaded[k].cellHeight;
    }
    return true;
}

bool GlyphsetList::LoadOwnSheets() {
    bool all = true;
    for (int k = 0; k < Count; ++k)
        all = LoadOwnGlyphSheet(*sets_[k], k) == kGlyphsetOk && all;
    return all;
}

std::array<int, GlyphsetList::Count> GlyphsetList::Heights() const {
    std::array<int, Count> heights{};
    for (int k = 0; k < Count; ++k)
        heights[k] = sets_[k]->CellHeight;
    return heights;
}

} // namespace rk
