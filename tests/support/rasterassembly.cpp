/*
 * Decodes column-major rasters into bitmaps and assembles block data into rasters. Add appends
 * each block's data to blocks_ and notes problems in problems_. It may end both a raster cut off
 * by a new block 1 and the raster whose last block this is. Finish joins the data and gives the
 * raster its number. For uncompressed data it checks the length and decodes the picture, then
 * folds the problems into one string. It then resets the assembler for the next Start.
 * DescribeRaster turns a finished raster into one transcript line.
 */
#include "rasterassembly.h"

#include <cstdio>

namespace rk::test {

Bitmap1 DecodeColumns(std::string_view data, int bytesPerColumn, int height, int* paddingDots) {
    Bitmap1 b;
    int padding = 0;
    if (bytesPerColumn > 0 && height > 0) {
        // Only whole columns count: 50 bytes at 6 per column give 8 columns, and the last 2 bytes
        // are never read here; Finish reports the ragged length.
        b.width = static_cast<int>(data.size()) / bytesPerColumn;
        b.height = height;
        b.dots.assign(std::size_t(b.width) * std::size_t(b.height), 0);
        for (int c = 0; c < b.width; ++c)
            for (int r = 0; r < bytesPerColumn * 8; ++r) {
                const auto byte = static_cast<std::uint8_t>(data[std::size_t(c * bytesPerColumn + r / 8)]);
                if (!(byte & (0x80 >> (r % 8)))) continue;
                // Bit rows from the height up to B * 8 are padding, counted rather than drawn; row
                // r goes to image row height - 1 - r because row 0 is the bottom. With height 44,
                // rows 44 to 47 are padding.
                if (r >= height)
                    ++padding;
                else
                    b.dots[std::size_t(height - 1 - r) * std::size_t(b.width) + std::size_t(c)] = 1;
            }
    }
    if (paddingDots) *paddingDots = padding;
    return b;
}

std::string DescribeRaster(const RasterImage& r) {
    char hash[16];
    std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(Fnv1a(r.data)));
    std::string line = "= raster " + std::to_string(r.number) + " copy=" + std::to_string(r.copy);
    // The size appears only for uncompressed rasters, since a compressed one has no decoded image.
    if (!r.header.compressed)
        line += " size=" + std::to_string(r.image.width) + "x" + std::to_string(r.image.height);
    line += " bytes-per-column=" + std::to_string(r.bytesPerColumn) +
            " length=" + std::to_string(r.data.size()) +
            " compressed=" + std::to_string(r.header.compressed) + " cut=" + std::to_string(r.header.cut) +
            " repeat=" + std::to_string(r.header.repeat) + " fnv=" + hash;
    if (r.paddingDots) line += " padding-dots=" + std::to_string(r.paddingDots);
    if (!r.problems.empty()) line += " problems=\"" + r.problems + "\"";
    return line;
}

void RasterAssembler::Start(const RasterBlockHeader& header, int copy) {
    open_ = true;
    current_ = RasterImage{};
    current_.copy = copy;
    current_.header = header;
    // Stored with block number 1, so that Add can compare each later block's fields with its own
    // number also set to 1.
    current_.header.block = 1;
    blocks_.clear();
    problems_.clear();
}

std::vector<RasterImage> RasterAssembler::Add(const RasterBlockHeader& header, std::string_view data,
                                              int copy) {
    std::vector<RasterImage> ended;
    // A block 1 while a raster is open ends the old raster first, so the results come old raster
    // first, then new.
    if (header.block == 1 && open_)
        ended.push_back(Finish("cut off after block " + std::to_string(blocks_.size()) + " of " +
                               std::to_string(current_.header.count)));
    if (!open_) {
        Start(header, copy);
        if (header.block != 1) problems_.push_back("began with block " + std::to_string(header.block));
    }
    const std::size_t taken = blocks_.size();
    const std::string number = std::to_string(header.block);
    // Only the block taken last can be replaced, for example a second block 2 after blocks 1 and
    // 2. A repeated block 1 never reaches here, because it cut the raster off above.
    if (header.block == taken && taken > 0) {
        // The PC sent a block again that had been taken: the later one counts.
        blocks_.back() = data;
        problems_.push_back("block " + number + " taken twice");
    } else {
        // Out-of-order blocks are still appended in arrival order: blocks 1 then 3 give "block 3
        // after 1".
        if (header.block != taken + 1 && taken > 0)
            problems_.push_back("block " + number + " after " + std::to_string(taken));
        blocks_.emplace_back(data);
    }
    RasterBlockHeader fixed = header;
    fixed.block = 1;
    if (!(fixed == current_.header)) problems_.push_back("fields of block " + number + " differ");
    if (data.size() > kMaxBlockData) problems_.push_back("block " + number + " too long");
    // The count comes from the first block, so any block numbered at or past it ends the raster.
    if (header.block >= current_.header.count) ended.push_back(Finish({}));
    return ended;
}

std::optional<RasterImage> RasterAssembler::Abandon(const std::string& why) {
    if (!open_) return std::nullopt;
    return Finish(why + " after block " + std::to_string(blocks_.size()) + " of " +
                  std::to_string(current_.header.count));
}

RasterImage RasterAssembler::Finish(const std::string& problem) {
    RasterImage r = std::move(current_);
    for (const std::string& block : blocks_)
        r.data += block;
    if (!problem.empty()) problems_.push_back(problem);
    // finished_ is never reset, so numbers keep rising across every raster this assembler ends.
    r.number = ++finished_;
    // Uses the height at finish time: 48 dots give 6 bytes, 44 also 6, and the default 96 gives
    // 12.
    r.bytesPerColumn = (height_ + 7) / 8;
    if (!r.header.compressed) {
        if (r.data.size() != r.header.rawLength)
            problems_.push_back("length " + std::to_string(r.data.size()) + " but raw length " +
                                std::to_string(r.header.rawLength));
        if (r.data.size() % std::size_t(r.bytesPerColumn))
            problems_.push_back("length not whole " + std::to_string(r.bytesPerColumn) + "-byte columns");
        r.image = DecodeColumns(r.data, r.bytesPerColumn, height_, &r.paddingDots);
    }
    for (const std::string& p : problems_)
        r.problems += (r.problems.empty() ? "" : "; ") + p;
    open_ = false;
    blocks_.clear();
    problems_.clear();
    current_ = RasterImage{};
    return r;
}

} // namespace rk::test
