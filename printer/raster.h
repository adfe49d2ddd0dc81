#pragma once
// The printer's one-bit raster, built from pictures without any I/O.
//
// A raster is W columns of B = ceil(H / 8) bytes, column after column.
// Bit row r of a column lies in byte r / 8 under the mask 0x80 >> (r % 8).
// A picture lies with its bottom scanline on row 0 and its left edge in the
// first column; turned (the job's Reverse), with its top scanline on row 0
// and its right edge in the first column.
//
// Every write is clipped to the raster, and a picture to the window it is
// laid in, so a template larger than its pole or a pole taller than the
// plate's first one never writes outside its place.
#include "printer/frames.h"

#include <QImage>

#include <cstdint>

namespace rk {

struct Raster {
    int Columns = 0;
    int BytesPerColumn = 0;
    Bytes Data; // Columns * BytesPerColumn bytes

    std::size_t Length() const { return Data.size(); }
};

// ceil(height / 8); 0 for no height.
int BytesPerColumnFor(int height);

// A raster of the given size with no dot. Throws std::bad_alloc when the
// memory cannot be had.
Raster BlankRaster(int columns, int bytesPerColumn);

// Where a picture goes: the columns Column .. Column + Width - 1, for a
// picture Height dots high. Pixels of the picture outside Width x Height
// are not laid.
struct RasterWindow {
    int Column = 0;
    int Width = 0;
    int Height = 0;
};

// Sets the bit of every dot (an exactly black pixel) of `picture` at its
// place in `window`. Bits are only ever set, so pictures laid into one
// window overlay.
void LayPicture(Raster& raster, const QImage& picture, const RasterWindow& window, bool reverse);

// The raster of one picture, of the picture's own size.
Raster RasterOf(const QImage& picture, bool reverse);

// Sets every byte of the columns first .. first + count - 1 that exist.
void FillColumns(Raster& raster, int first, int count, std::uint8_t value);

// Lead-in columns: `count` blank columns; with `black` the last one, or the
// last two when there are more than one, all dots.
Raster BlankColumns(int count, int bytesPerColumn, bool black);

} // namespace rk
