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

// Whether a pixel of a sheet image is ink: dark and opaque.
inline bool IsGlyphInk(QRgb pixel) {
    return qAlpha(pixel) >= 128 && qGray(pixel) < 128;
}

// `image` as a glyph sheet: every dark, opaque pixel becomes ink. The result
// owns its pixels and shares nothing with `image`. Rows are written whole:
// a one-bit image (as the sheets are stored) is mapped a byte at a time
// through its two colours, anything else is read as ARGB and packed row by
// row. Bits past the width are white.
inline QImage ToGlyphSheet(const QImage& image) {
    QImage sheet(image.size(), QImage::Format_Mono);
    if (sheet.isNull()) return sheet;
    sheet.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const int width = image.width();
    const int fullBytes = width / 8;
    const int restBits = width % 8;
    const int rowBytes = (width + 7) / 8;
    // Bits past the width in the last byte of a row.
    const uchar padding = restBits ? uchar(0xFF >> restBits) : uchar(0);
    if (image.format() == QImage::Format_Mono && image.colorCount() == 2) {
        // Bit 1 of the sheet is white: white where a 0 bit of the image is
        // not ink, and where a 1 bit is not.
        const uchar whiteForZero = IsGlyphInk(image.color(0)) ? 0x00 : 0xFF;
        const uchar whiteForOne = IsGlyphInk(image.color(1)) ? 0x00 : 0xFF;
        for (int y = 0; y < image.height(); ++y) {
            const uchar* in = image.constScanLine(y);
            uchar* out = sheet.scanLine(y);
            for (int i = 0; i < rowBytes; ++i)
                out[i] = uchar((~in[i] & whiteForZero) | (in[i] & whiteForOne));
            if (restBits) out[rowBytes - 1] |= padding;
        }
        return sheet;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* out = sheet.scanLine(y);
        for (int i = 0; i < fullBytes; ++i, in += 8) {
            uchar bits = 0;
            for (int b = 0; b < 8; ++b)
                bits = uchar(bits << 1 | (IsGlyphInk(in[b]) ? 0 : 1));
            out[i] = bits;
        }
        if (restBits) {
            uchar bits = 0;
            for (int b = 0; b < restBits; ++b)
                bits |= IsGlyphInk(in[b]) ? 0 : uchar(0x80 >> b);
            out[fullBytes] = bits | padding;
        }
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
