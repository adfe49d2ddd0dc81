// Putting raster blocks back together and reading the column raster as the
// picture the printer makes of it: column after column of B bytes, bit row r
// in byte r / 8 under 0x80 >> (r % 8), row 0 at the bottom.
#include "support/rasterassembly.h"

#include <gtest/gtest.h>

#include <string>

namespace rk::test {
namespace {

using namespace std::string_literals;

// Sets only the block number, the block count and the total raw length. The compressed, cut and
// repeat fields keep their defaults unless a test sets them.
RasterBlockHeader Header(std::uint8_t block, std::uint8_t count, std::uint32_t raw) {
    RasterBlockHeader h;
    h.block = block;
    h.count = count;
    h.rawLength = raw;
    return h;
}

TEST(PrinterEmulatorColumns, BottomLeftIsTheFirstBitAndRowsAboveTheHeightArePadding) {
    // Height 20: three bytes a column, the low four bits of the third are padding.
    const std::string data = "\x80\x00\x00"s  // column 0: row 0
                             "\x00\x00\x01"s  // column 1: row 23, beyond the height
                             "\x00\x00\x10"s; // column 2: row 19, the top
    // -1 shows whether DecodeColumns wrote the count at all. The count is the number of set bits
    // found in rows at or beyond the height, here column 1's row 23.
    int padding = -1;
    const Bitmap1 b = DecodeColumns(data, 3, 20, &padding);
    ASSERT_EQ(b.width, 3);
    ASSERT_EQ(b.height, 20);
    EXPECT_EQ(padding, 1);
    int dots = 0;
    for (unsigned char d : b.dots)
        dots += d;
    // The padding bit is counted in padding but not in the picture, so only the two real dots
    // remain.
    EXPECT_EQ(dots, 2);
    // Row 0 is the bottom, so y = height - 1 - row: row 0 of column 0 is y 19.
    EXPECT_TRUE(b.Dot(0, 19)); // bottom left
    EXPECT_TRUE(b.Dot(2, 0));  // top right
}

TEST(PrinterEmulatorColumns, EachBitOfAByteIsOneRowUpwardsFromTheMostSignificant) {
    // With 16 rows and 2 bytes a column, bit r lands at y = 15 - r. Row 8 is the top bit of the
    // second byte.
    for (int r = 0; r < 16; ++r) {
        std::string column(2, '\0');
        column[std::size_t(r / 8)] = static_cast<char>(0x80 >> (r % 8));
        const Bitmap1 b = DecodeColumns(column, 2, 16);
        ASSERT_EQ(b.width, 1);
        for (int y = 0; y < 16; ++y)
            EXPECT_EQ(b.Dot(0, y), y == 15 - r) << "row " << r << ", y " << y;
    }
}

TEST(PrinterEmulatorRaster, JoinsTheBlocksOfARasterInOrder) {
    RasterAssembler a;
    a.SetHeight(24); // three bytes a column
    // 2031 bytes at 3 bytes a column give 677 columns. Block 1 carries the first 2030 bytes and
    // block 2 the last one.
    std::string raster(2031, '\0');
    for (std::size_t i = 0; i < raster.size(); ++i)
        raster[i] = static_cast<char>(i * 7);
    const std::uint32_t raw = static_cast<std::uint32_t>(raster.size()); // 677 columns: blocks of 2030 and 1
    // Add hands back nothing until the last of the announced blocks arrives. The third argument
    // becomes the raster's copy number.
    EXPECT_TRUE(a.Add(Header(1, 2, raw), raster.substr(0, 2030), 1).empty());
    const auto ended = a.Add(Header(2, 2, raw), raster.substr(2030), 1);
    ASSERT_EQ(ended.size(), 1u);
    const RasterImage& r = ended[0];
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.copy, 1);
    EXPECT_EQ(r.data, raster);
    EXPECT_EQ(r.problems, "");
    EXPECT_EQ(r.bytesPerColumn, 3);
    EXPECT_EQ(r.image.width, 677);
    EXPECT_EQ(r.image.height, 24);
    EXPECT_EQ(r.image, DecodeColumns(raster, 3, 24));
}

TEST(PrinterEmulatorRaster, NamesWhatTheSenderGotWrong) {
    struct Step {
        RasterBlockHeader header;
        std::string data;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string problems;
    } cases[] = {
        {"a block skipped",
         {{Header(1, 3, 3), "a"}, {Header(3, 3, 3), "c"}},
         "block 3 after 1; length 2 but raw length 3"},
        {"a start that never came",
         {{Header(2, 2, 2), "b"}},
         "began with block 2; length 1 but raw length 2"},
        {"a taken block sent again",
         {{Header(1, 3, 3), "a"}, {Header(2, 3, 3), "b"}, {Header(2, 3, 3), "b"}, {Header(3, 3, 3), "c"}},
         "block 2 taken twice"},
        {"fields that change", {{Header(1, 2, 2), "a"}, {Header(2, 2, 3), "b"}}, "fields of block 2 differ"},
        {"a length that is not the raw length", {{Header(1, 1, 5), "abcd"}}, "length 4 but raw length 5"},
    };
    // A fresh assembler per case, so numbering and leftovers never carry over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RasterAssembler a;
        a.SetHeight(8);
        std::vector<RasterImage> ended;
        for (const auto& s : c.steps)
            for (auto& r : a.Add(s.header, s.data, 0))
                ended.push_back(std::move(r));
        // Even a raster that began or went wrong part-way ends when its last announced block
        // arrives. Its problems are joined with "; ".
        ASSERT_FALSE(ended.empty());
        EXPECT_EQ(ended.back().problems, c.problems);
    }
}

TEST(PrinterEmulatorRaster, ANewRasterCutsOffTheUnfinishedOne) {
    RasterAssembler a;
    a.SetHeight(8);
    EXPECT_TRUE(a.Add(Header(1, 2, 2), "a", 0).empty());
    // A new block 1 while a raster is unfinished ends the old one first, with its problems. Both
    // come back from this one call, and numbering goes on at 2.
    const auto ended = a.Add(Header(1, 1, 1), "z", 0);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].problems, "cut off after block 1 of 2; length 1 but raw length 2");
    EXPECT_EQ(ended[1].data, "z");
    EXPECT_EQ(ended[1].problems, "");
    EXPECT_EQ(ended[1].number, 2);
}

TEST(PrinterEmulatorRaster, ACompressedRasterIsKeptAsBytesWithoutPicture) {
    RasterAssembler a;
    a.SetHeight(96);
    RasterBlockHeader h = Header(1, 1, 1200);
    h.compressed = 1;
    // A compressed raster is not decoded, so it has no image. Its raw length of 1200 against 6
    // bytes is not reported as a problem.
    const auto ended = a.Add(h, "packed", 0);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].problems, "");
    EXPECT_EQ(ended[0].image.width, 0);
    EXPECT_EQ(ended[0].data, "packed");
}

TEST(PrinterEmulatorRaster, DescribesARasterOnOneLine) {
    RasterAssembler a;
    a.SetHeight(8);
    RasterBlockHeader h = Header(1, 1, 3);
    h.cut = 1;
    h.repeat = 4;
    // One byte a column for height 8, so the 3 bytes give a 3 x 8 picture.
    const auto ended = a.Add(h, "\x81\x3c\xff"s, 2);
    ASSERT_EQ(ended.size(), 1u);
    // FNV-1a of 81 3c ff: 0xcfc9a1bd.
    EXPECT_EQ(
        DescribeRaster(ended[0]),
        "= raster 1 copy=2 size=3x8 bytes-per-column=1 length=3 compressed=0 cut=1 repeat=4 fnv=cfc9a1bd");
}

} // namespace
} // namespace rk::test
