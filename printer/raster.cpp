/*
 * Builds and fills the printer's one-bit raster: it sizes the raster, lays the black pixels of a
 * picture into a window of columns, and fills whole columns. RasterOf and BlankColumns combine
 * BlankRaster with LayPicture or FillColumns. Each write is clipped to the raster's columns and
 * bit rows.
 */
#include "raster.h"

#include "platform/gdi.h"

#include <algorithm>

namespace rk {

int BytesPerColumnFor(int height) {
    // Rounds up, so a height of 17 needs 3 bytes.
    return height > 0 ? (height + 7) / 8 : 0;
}

Raster BlankRaster(int columns, int bytesPerColumn) {
    Raster r;
    r.Columns = std::max(columns, 0);
    r.BytesPerColumn = std::max(bytesPerColumn, 0);
    // The size is multiplied as size_t so that a large raster does not overflow int.
    r.Data.assign(std::size_t(r.Columns) * std::size_t(r.BytesPerColumn), 0);
    return r;
}

void LayPicture(Raster& raster, const QImage& picture, const RasterWindow& window, bool reverse) {
    if (picture.isNull() || raster.Data.empty()) return;
    // Other formats are converted so that each scanline can be read as QRgb values.
    const QImage rgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(rgb.width(), window.Width);
    const int height = std::min(rgb.height(), window.Height);
    const int rows = raster.BytesPerColumn * 8;
    const int B = raster.BytesPerColumn;
    for (int y = 0; y < height; ++y) {
        // With a window 10 high, scanline 0 goes to row 9 unless reversed. Rows past
        // BytesPerColumn * 8 are skipped.
        const int row = reverse ? y : window.Height - 1 - y;
        if (row < 0 || row >= rows) continue;
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        const std::size_t byteInColumn = std::size_t(row / 8);
        // Row 10 lies in byte 1 under mask 0x20.
        const std::uint8_t mask = std::uint8_t(0x80 >> (row % 8));
        for (int x = 0; x < width; ++x) {
            if (!IsDot(line[x])) continue;
            // When reversed, pixel 0 in the window {Column 5, Width 4} lands in column 8.
            const int column = reverse ? window.Column + window.Width - 1 - x : window.Column + x;
            if (column < 0 || column >= raster.Columns) continue;
            raster.Data[std::size_t(column) * std::size_t(B) + byteInColumn] |= mask;
        }
    }
}

Raster RasterOf(const QImage& picture, bool reverse) {
    Raster r = BlankRaster(picture.width(), BytesPerColumnFor(picture.height()));
    LayPicture(r, picture, {0, picture.width(), picture.height()}, reverse);
    return r;
}

void FillColumns(Raster& raster, int first, int count, std::uint8_t value) {
    // The end is computed in long long so that first + count cannot overflow. It is clamped to no
    // less than begin, so a zero or negative count fills nothing.
    const long long last = static_cast<long long>(first) + std::max(count, 0);
    const int begin = std::clamp(first, 0, raster.Columns);
    const int end = int(std::clamp<long long>(last, begin, raster.Columns));
    const auto B = std::size_t(raster.BytesPerColumn);
    std::fill(raster.Data.begin() + std::ptrdiff_t(std::size_t(begin) * B),
              raster.Data.begin() + std::ptrdiff_t(std::size_t(end) * B), value);
}

Raster BlankColumns(int count, int bytesPerColumn, bool black) {
    Raster r = BlankRaster(count, bytesPerColumn);
    if (black) {
        // A zero-column raster asks for column -1, which the clamps turn into an empty fill.
        const int dark = r.Columns > 1 ? 2 : 1;
        FillColumns(r, r.Columns - dark, dark, 0xFF);
    }
    return r;
}

} // namespace rk
