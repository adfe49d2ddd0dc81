#pragma once
// Puts the `RasterBlock`s the printer takes back together into whole rasters
// and turns an uncompressed raster into the picture it prints.
//
// A raster is column after column of B bytes, B = ceil(height / 8) with the
// height from `JobSetup`; bit row r of a column lies in byte r / 8 under the
// mask 0x80 >> (r % 8), and row 0 is the bottom of the picture.
#include "golden.h"
#include "printerframes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rk::test {

struct RasterImage {
    int number = 0;           // 1-based, in the order the rasters ended
    int copy = 0;             // the copy it came in (1-based), 0 outside any copy
    RasterBlockHeader header; // fields of its first block (block number 1)
    int bytesPerColumn = 0;
    std::string data;     // the blocks' data, joined
    Bitmap1 image;        // width x height dots; empty when compressed
    int paddingDots = 0;  // dots in the rows between the height and B * 8
    std::string problems; // empty for a sound raster; else what the sender got wrong
};

// The picture of an uncompressed raster: one image column per raster column,
// `height` rows; dots beyond the height are counted in *paddingDots.
Bitmap1 DecodeColumns(std::string_view data, int bytesPerColumn, int height, int* paddingDots = nullptr);

// Its transcript line: "= raster 1 copy=1 size=160x48 bytes-per-column=6 ..."
std::string DescribeRaster(const RasterImage& raster);

class RasterAssembler {
public:
    // The job's pole height in dots (`JobSetup`); 96 until one comes.
    void SetHeight(int dots) { height_ = dots > 0 ? dots : 96; }
    int height() const { return height_; }

    // Takes one accepted block; returns the rasters that it ends, in order:
    // an unfinished raster that a new block 1 cuts off (with its problem),
    // and the raster whose last block this is.
    std::vector<RasterImage> Add(const RasterBlockHeader& header, std::string_view data, int copy);
    // Ends an unfinished raster (job reset or cancelled).
    std::optional<RasterImage> Abandon(const std::string& why);

private:
    void Start(const RasterBlockHeader& header, int copy);
    RasterImage Finish(const std::string& problem);

    int height_ = 96;
    int finished_ = 0;
    bool open_ = false;
    RasterImage current_;
    std::vector<std::string> blocks_;   // data of blocks 1, 2, ... as taken
    std::vector<std::string> problems_; // of the raster being put together
};

} // namespace rk::test
