#pragma once
// A document of one pole in a bitmap family, so that text widths are exact:
// the fitting and text-entry tests build on it.
#include "document/editdocument.h"

#include <memory>
#include <string>

namespace rk::test {

// Makes `doc` a document of work type `type` (no elastic pitch) whose one
// pole uses `family` at cell height `height` with a character gap of 2.
inline KDat* MakeOnePoleDocument(std::unique_ptr<EditDocument>& doc, const Settings& settings,
                                 const Glyphset* glyphs, std::uint8_t type, double width, double pitch,
                                 const std::string& family, int height, DocumentView* view = nullptr) {
    doc = std::make_unique<EditDocument>(settings, glyphs, view);
    doc->SetWorkType(type);
    doc->ElasticPitch = 0;
    doc->WorkWidth = width;
    doc->WorkPitch = pitch;
    KDat* pole = doc->AppendPole(false);
    pole->Font.Name = family;
    pole->FontHeight = std::uint8_t(height);
    pole->CharGap = 2;
    return pole;
}

} // namespace rk::test
