#pragma once
// The form a glyph sheet takes in a Glyphset record, whoever loaded it: one
// bit per pixel, palette entry 0 black (the ink), entry 1 white, 12 x 16
// cells. Header-only, because the glyph library uses it without linking the
// document library.
#include "document/glyphset.h"

#include <QImage>

namespace rk {

inline constexpr int kGlyphColumns = 12;
inline constexpr int kGlyphRows = 16;
inline constexpr int kGlyphsetCount = 6;

// The sheets by record index: nameplate characters small, medium and large,
// then tube characters.
inline constexpr const char* kGlyphSheetNames[kGlyphsetCount] = {"RF12S", "RF12M", "RF12L",
                                                                 "RF75S", "RF75M", "RF75L"};

// Results of loading a sheet (the glyph library's export returns them too).
enum GlyphsetResult : int {
    kGlyphsetOk = 0,
    kGlyphsetBadIndex = 1, // index outside 0 to 5
    kGlyphsetNoSheet = 2,  // the sheet is missing or cannot be a sheet
    kGlyphsetNoRecord = 3, // null record, or a record without its bitmap
    kGlyphsetFailed = 4,   // anything else (an exception stopped at the boundary)
};

// `image` as a glyph sheet: every dark, opaque pixel becomes ink. The result
// owns its pixels and shares nothing with `image`.
inline QImage ToGlyphSheet(const QImage& image) {
    QImage sheet(image.size(), QImage::Format_Mono);
    if (sheet.isNull()) return sheet;
    sheet.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            sheet.setPixel(x, y, (qAlpha(line[x]) >= 128 && qGray(line[x]) < 128) ? 0 : 1);
    }
    return sheet;
}

// Puts `image` into `record` as its sheet and sets CellWidth = width / 12 and
// CellHeight = height / 16. Nothing else of the record is touched, and on a
// failure not even that: an image smaller than one pixel per cell is refused.
inline int SetGlyphSheet(Glyphset& record, const QImage& image) {
    if (!record.Sheet) return kGlyphsetNoRecord;
    if (image.width() < kGlyphColumns || image.height() < kGlyphRows) return kGlyphsetNoSheet;
    QImage sheet = ToGlyphSheet(image);
    if (sheet.isNull()) return kGlyphsetNoSheet;
    record.CellWidth = sheet.width() / kGlyphColumns;
    record.CellHeight = sheet.height() / kGlyphRows;
    *record.Sheet = std::move(sheet);
    return kGlyphsetOk;
}

} // namespace rk
