// The column raster of a picture: which byte and bit each dot lands in,
// normal and turned, the column height for odd picture heights, overlaying
// pictures, clipping to the window and the raster, and the lead-in columns.
#include "rasterpicture.h"

#include <gtest/gtest.h>

namespace rk::test {
namespace {

struct DotPlace {
    const char* name;
    QPoint pixel;
    bool reverse;
    std::size_t byte; // in a 4 x 20 picture: B = 3, 12 bytes
    std::uint8_t mask;
};

// Worked by hand from the layout: column c is bytes 3c .. 3c + 2; normal
// row = 19 - y, turned column = 3 - x and row = y; row r is byte r / 8 of
// its column under 0x80 >> (r % 8).
const DotPlace kDotPlaces[] = {
    {"BottomLeftIsFirstBit", {0, 19}, false, 0, 0x80},
    {"TopLeftIsRow19", {0, 0}, false, 2, 0x10},
    {"Row8StartsSecondByte", {3, 11}, false, 10, 0x80},
    {"Row7EndsFirstByte", {1, 12}, false, 3, 0x01},
    {"TurnedTopRightIsFirstBit", {3, 0}, true, 0, 0x80},
    {"TurnedBottomLeftIsLastRowOfLastColumn", {0, 19}, true, 11, 0x10},
    {"TurnedRow9", {2, 9}, true, 4, 0x40},
};

class DotPlaceTest : public ::testing::TestWithParam<DotPlace> {};

TEST_P(DotPlaceTest, OneDotSetsOneBit) {
    const DotPlace& c = GetParam();
    const Raster r = RasterOf(StampImage(4, 20, {c.pixel}), c.reverse);
    ASSERT_EQ(r.Columns, 4);
    ASSERT_EQ(r.BytesPerColumn, 3);
    Bytes expected(12, 0);
    expected[c.byte] = c.mask;
    EXPECT_EQ(r.Data, expected);
}

INSTANTIATE_TEST_SUITE_P(Raster, DotPlaceTest, ::testing::ValuesIn(kDotPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RasterTest, BytesPerColumnRoundUp) {
    EXPECT_EQ(BytesPerColumnFor(96), 12);
    EXPECT_EQ(BytesPerColumnFor(20), 3);
    EXPECT_EQ(BytesPerColumnFor(8), 1);
    EXPECT_EQ(BytesPerColumnFor(9), 2);
    EXPECT_EQ(BytesPerColumnFor(1), 1);
    EXPECT_EQ(BytesPerColumnFor(0), 0);
}

TEST(RasterTest, TwentyDotColumnsNeverSetTheLowFourBitsOfTheirThirdByte) {
    std::vector<QPoint> all;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 20; ++y)
            all.push_back({x, y});
    for (bool reverse : {false, true}) {
        const Raster r = RasterOf(StampImage(5, 20, all), reverse);
        ASSERT_EQ(r.Length(), 15u);
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(r.Data[std::size_t(3 * c)], 0xFF);
            EXPECT_EQ(r.Data[std::size_t(3 * c + 1)], 0xFF);
            EXPECT_EQ(r.Data[std::size_t(3 * c + 2)], 0xF0) << "column " << c << (reverse ? " turned" : "");
        }
    }
}

TEST(RasterTest, NinetySixDotPoleFillsTwelveBytesPerColumn) {
    const Raster r = RasterOf(StampImage(7, 96, {{6, 0}}), false);
    EXPECT_EQ(r.Length(), 7u * 12u);
    EXPECT_EQ(r.Data[6 * 12 + 11], 0x01); // top row is row 95, the last bit of the column
}

TEST(RasterTest, OnlyExactBlackIsADot) {
    QImage image = StampImage(3, 8, {});
    image.setPixel(0, 7, qRgb(1, 0, 0));
    image.setPixel(1, 7, qRgb(0x80, 0x80, 0x80));
    image.setPixel(2, 7, qRgb(0, 0, 0));
    const Raster r = RasterOf(image, false);
    EXPECT_EQ(r.Data, (Bytes{0x00, 0x00, 0x80}));
}

TEST(RasterTest, ReadsPicturesOfOtherFormats) {
    // The 8-bit palette view: index 0 is the dot.
    QImage indexed(2, 8, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    indexed.fill(1);
    indexed.setPixel(1, 7, 0);
    EXPECT_EQ(RasterOf(indexed, false).Data, (Bytes{0x00, 0x80}));
}

TEST(RasterTest, PicturesLaidIntoOneWindowOverlay) {
    Raster r = BlankRaster(4, 1);
    const RasterWindow window{0, 4, 8};
    LayPicture(r, StampImage(4, 8, {{0, 7}, {1, 7}}), window, false);
    LayPicture(r, StampImage(4, 8, {{1, 0}, {3, 7}}), window, false);
    // The second picture's white never clears the first one's dots.
    EXPECT_EQ(r.Data, (Bytes{0x80, 0x81, 0x00, 0x80}));
}

TEST(RasterTest, PictureLargerThanItsWindowIsClipped) {
    // A 6 x 12 picture in a 3 x 8 window at column 1 of a 5-column raster:
    // only pixels x < 3, y < 8 are laid, at columns 1..3.
    Raster r = BlankRaster(5, 1);
    const QImage picture = StampImage(6, 12, {{0, 7}, {2, 0}, {3, 7}, {5, 11}, {1, 9}});
    LayPicture(r, picture, {1, 3, 8}, false);
    EXPECT_EQ(r.Data, (Bytes{0x00, 0x80, 0x00, 0x01, 0x00}));

    // Turned within the window: (0, 7) goes to column 3, row 7; the rest
    // lies outside x < 3, y < 8.
    Raster turned = BlankRaster(5, 1);
    LayPicture(turned, StampImage(6, 12, {{0, 7}, {4, 0}, {1, 10}}), {1, 3, 8}, true);
    EXPECT_EQ(turned.Data, (Bytes{0x00, 0x00, 0x00, 0x01, 0x00}));
}

TEST(RasterTest, WritesStayInsideTheRaster) {
    // Windows hanging over either end, and a picture taller than the raster.
    const QImage picture = StampImage(4, 16, {{0, 15}, {3, 15}, {0, 0}, {3, 7}});
    Raster r = BlankRaster(2, 1);
    LayPicture(r, picture, {-2, 4, 16}, false);
    // Columns -2 and -1 fall away; x 3 is column 1. Rows 8 and up do not exist.
    EXPECT_EQ(r.Data, (Bytes{0x00, 0x80}));

    Raster tail = BlankRaster(2, 1);
    LayPicture(tail, picture, {1, 4, 16}, false);
    EXPECT_EQ(tail.Data, (Bytes{0x00, 0x80}));
}

TEST(RasterTest, EmptyPicturesAndRastersAreHarmless) {
    Raster r = BlankRaster(3, 2);
    LayPicture(r, QImage(), {0, 3, 16}, false);
    LayPicture(r, StampImage(3, 16, {{0, 0}}), {0, 0, 16}, false);
    EXPECT_EQ(r.Data, Bytes(6, 0));
    Raster none;
    LayPicture(none, StampImage(3, 16, {{0, 0}}), {0, 3, 16}, false);
    EXPECT_TRUE(none.Data.empty());
    EXPECT_EQ(RasterOf(QImage(), false).Length(), 0u);
}

TEST(RasterTest, FillColumnsKeepsToTheRaster) {
    Raster r = BlankRaster(4, 2);
    FillColumns(r, 2, 3, 0xFF); // column 4 does not exist
    EXPECT_EQ(r.Data, (Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
    Raster head = BlankRaster(4, 1);
    FillColumns(head, -2, 3, 0xFF); // columns -2, -1 do not exist
    EXPECT_EQ(head.Data, (Bytes{0xFF, 0, 0, 0}));
}

struct LeadIn {
    int count;
    bool black;
    int darkColumns; // at the end
};

class LeadInTest : public ::testing::TestWithParam<LeadIn> {};

TEST_P(LeadInTest, ExactPayload) {
    const LeadIn c = GetParam();
    const int B = 6;
    const Raster r = BlankColumns(c.count, B, c.black);
    ASSERT_EQ(r.Length(), std::size_t(c.count * B));
    const std::size_t darkFrom = std::size_t((c.count - c.darkColumns) * B);
    for (std::size_t i = 0; i < r.Length(); ++i)
        EXPECT_EQ(r.Data[i], i >= darkFrom ? 0xFF : 0x00) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Raster, LeadInTest,
                         ::testing::Values(LeadIn{40, false, 0}, LeadIn{2, true, 2}, LeadIn{1, true, 1},
                                           LeadIn{40, true, 2}, LeadIn{0, true, 0}, LeadIn{0, false, 0}));

} // namespace
} // namespace rk::test
