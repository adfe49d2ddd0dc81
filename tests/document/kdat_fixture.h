#pragma once
#include "document/kdat.h"
#include "support/glyphfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rk::test {

class PoleTest : public ::testing::Test {
protected:
    // A pole of the given size whose text is set in a glyph family, so that
    // every width is exact: cells 8x12, 12x24 or 20x40 for the nameplate
    // family, with the default character gap of 2.
    std::unique_ptr<KDat> MakePole(int width, int height, int fontHeight = 24,
                                   const std::string& family = NameplateFamily()) {
        auto pole = std::make_unique<KDat>();
        pole->Width = width;
        pole->Height = height;
        pole->Glyphsets = glyphs_.Head();
        pole->Font.Name = family;
        pole->FontHeight = std::uint8_t(fontHeight);
        return pole;
    }

    static talk* AddLine(KDat& pole, int tag, const char* text) {
        talk* item = pole.AddPoleText(text);
        item->LineTag = tag;
        return item;
    }

    static std::vector<talk*> ItemsTagged(const KDat& pole, int tag) {
        std::vector<talk*> items;
        for (talk* t = pole.GetFastTalk(); t; t = t->Next)
            if (t->LineTag == tag) items.push_back(t);
        return items;
    }

    GlyphList glyphs_;
};

} // namespace rk::test
