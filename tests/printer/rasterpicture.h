#pragma once
// Pictures in and out of rasters for the tests: stamps with dots at known
// places, and a raster read back the way the printer prints it (raster
// column c is picture column c, bit row r is picture row height - 1 - r).
#include "printer/raster.h"
#include "support/golden.h"

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <vector>

namespace rk::test {

// A white 32-bit picture with exactly black pixels at `dots`.
inline QImage StampImage(int width, int height, const std::vector<QPoint>& dots) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (const QPoint& d : dots)
        image.setPixel(d, qRgb(0, 0, 0));
    return image;
}

inline Bitmap1 DotPicture(int width, int height, const std::vector<QPoint>& dots = {}) {
    Bitmap1 b{width, height, std::vector<unsigned char>(std::size_t(width) * std::size_t(height), 0)};
    for (const QPoint& d : dots)
        b.dots[std::size_t(d.y()) * std::size_t(width) + std::size_t(d.x())] = 1;
    return b;
}

inline bool RasterBit(const Raster& r, int column, int row) {
    return (r.Data[std::size_t(column) * std::size_t(r.BytesPerColumn) + std::size_t(row / 8)] &
            (0x80 >> (row % 8))) != 0;
}

inline Bitmap1 PrintedPicture(const Raster& r, int height) {
    Bitmap1 b = DotPicture(r.Columns, height);
    for (int c = 0; c < r.Columns; ++c)
        for (int row = 0; row < height; ++row)
            if (RasterBit(r, c, row))
                b.dots[std::size_t(height - 1 - row) * std::size_t(r.Columns) + std::size_t(c)] = 1;
    return b;
}

// The picture turned by 180 degrees.
inline Bitmap1 Turned(const Bitmap1& b) {
    Bitmap1 t = b;
    std::reverse(t.dots.begin(), t.dots.end());
    return t;
}

// ORs `piece` into `into` from column `column` on, both top-aligned.
inline void Paste(Bitmap1& into, const Bitmap1& piece, int column) {
    for (int y = 0; y < piece.height && y < into.height; ++y)
        for (int x = 0; x < piece.width && column + x < into.width; ++x)
            if (piece.Dot(x, y))
                into.dots[std::size_t(y) * std::size_t(into.width) + std::size_t(column + x)] = 1;
}

// Fails with a picture of the difference.
inline ::testing::AssertionResult SamePicture(const Bitmap1& expected, const Bitmap1& actual) {
    if (expected == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected.width << "x" << expected.height
                                         << ", got " << actual.width << "x" << actual.height << "\n"
                                         << DiffPicture(expected, actual);
}

} // namespace rk::test
