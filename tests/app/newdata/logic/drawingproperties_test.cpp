// The drawing-object dialog's values: which pages an item shows, the line
// and shape measures in millimetres both ways, the thin and thick pens, the
// style boxes, and that a shape's text font survives a round trip.
#include "app/newdata/logic/drawingproperties.h"

#include <gtest/gtest.h>

#include <vector>

namespace rk {
namespace {

// Only text items show the text page. Lines, rectangles and ellipses show the line page; images
// show neither.
TEST(DrawingPropertiesTest, PagesPerKind) {
    EXPECT_TRUE(ShowsTextPage(otText));
    EXPECT_FALSE(ShowsLinePage(otText));
    EXPECT_FALSE(ShowsLinePage(otImage));
    EXPECT_FALSE(ShowsTextPage(otImage));
    for (std::uint8_t kind : {otLine, otRect, otEllipse}) {
        EXPECT_TRUE(ShowsLinePage(kind));
        EXPECT_FALSE(ShowsTextPage(kind));
    }
}

// At 8 dots per mm, (8, 16, 80, 40) gives a position of 1 by 2 mm. A line shows its end point, 80
// and 40 dots as 10 by 5 mm; a rectangle shows its size, 72 by 24 dots as 9 by 3 mm.
TEST(DrawingPropertiesTest, LineShowsItsEndPointAndShapesTheirSize) {
    talk line(otLine);
    line.Rect = {8, 16, 80, 40};
    DrawingObjectValues v = LoadDrawingObject(line);
    EXPECT_DOUBLE_EQ(v.Xpos, 1.0);
    EXPECT_DOUBLE_EQ(v.Ypos, 2.0);
    EXPECT_DOUBLE_EQ(v.Width, 10.0);
    EXPECT_DOUBLE_EQ(v.Height, 5.0);
    talk rect(otRect);
    rect.Rect = {8, 16, 80, 40};
    v = LoadDrawingObject(rect);
    EXPECT_DOUBLE_EQ(v.Width, 9.0);
    EXPECT_DOUBLE_EQ(v.Height, 3.0);

    // Storing: half a dot rounds up.
    v.Xpos = 1.2;  // 9.6 -> 10
    v.Ypos = 0.1;  // 0.8 -> 1
    v.Width = 2.0; // right = 3.2 mm -> 26
    // Bottom is 0.1 + 0.05 = 0.15 mm, which is 1.2 dots and stores as 1, so Top and Bottom end up
    // equal.
    v.Height = 0.05;
    StoreDrawingObject(v, rect);
    EXPECT_EQ(rect.Rect, (TRect{10, 1, 26, 1}));
    EXPECT_EQ(MmToDots(1.2), 10);
    EXPECT_EQ(MmToDots(0.1), 1);
    // 0.0625 mm is exactly half a dot, the rounding case.
    EXPECT_EQ(MmToDots(0.0625), 1);
}

// A width of 5 reads as thick. Storing thin writes width 1, which reads back as thin with the
// thick-width edit showing 2.
TEST(DrawingPropertiesTest, ThinAndThickPens) {
    talk item(otRect);
    item.LineWidth = 5;
    DrawingObjectValues v = LoadDrawingObject(item);
    EXPECT_TRUE(v.Thick);
    EXPECT_EQ(v.LineWidthEdit, 5);
    v.Thick = false; // switched to 細線
    StoreDrawingObject(v, item);
    EXPECT_EQ(item.LineWidth, 1);
    v = LoadDrawingObject(item);
    EXPECT_FALSE(v.Thick);
    EXPECT_EQ(v.LineWidthEdit, 2);
}

// Each box stores its pen style and reads back as itself. None stores psDashDot and is left out of
// the read-back, while a psClear pen reads as None. Fill 1 shows as paint index 1, and index 0
// stores Fill 0.
TEST(DrawingPropertiesTest, StyleBoxesAndFill) {
    const std::vector<std::pair<StyleBox, std::uint8_t>> cases = {{StyleBox::Solid, psSolid},
                                                                  {StyleBox::Dot, psDot},
                                                                  {StyleBox::Dash, psDash},
                                                                  {StyleBox::DashDot, psDashDot},
                                                                  {StyleBox::None, psDashDot}};
    for (auto [box, style] : cases) {
        talk item(otLine);
        DrawingObjectValues v = LoadDrawingObject(item);
        v.Style = box;
        StoreDrawingObject(v, item);
        EXPECT_EQ(item.LineStyle, style);
        if (box != StyleBox::None) {
            EXPECT_EQ(LoadDrawingObject(item).Style, box);
        }
    }
    talk clear(otRect);
    clear.LineStyle = psClear;
    EXPECT_EQ(LoadDrawingObject(clear).Style, StyleBox::None);
    talk filled(otRect);
    filled.Fill = 1;
    EXPECT_EQ(LoadDrawingObject(filled).PaintIndex, 1);
    DrawingObjectValues v = LoadDrawingObject(filled);
    v.PaintIndex = 0;
    StoreDrawingObject(v, filled);
    EXPECT_EQ(filled.Fill, 0);
}

// For text, rectangles and ellipses alike, a font that is not installed, vertical and at 270
// degrees, reads as indices 1 and 3. It stores back unchanged together with its height and rect,
// and an empty FontName leaves the stored name as it was.
TEST(DrawingPropertiesTest, TextAndShapeFontsSurviveARoundTrip) {
    for (std::uint8_t kind : {otText, otRect, otEllipse}) {
        talk item(kind);
        item.Font.SetName("NotInstalledFace");
        item.Font.SetHeight(31);
        item.Vertical = 1;
        item.Angle = ang270;
        item.Rect = {8, 8, 88, 48};
        DrawingObjectValues v = LoadDrawingObject(item);
        EXPECT_EQ(v.HouIndex, 1);
        EXPECT_EQ(v.KakuIndex, 3);
        StoreDrawingObject(v, item);
        EXPECT_EQ(item.Font->Name, "NotInstalledFace");
        EXPECT_EQ(item.Font->Height, 31);
        EXPECT_EQ(item.Vertical, 1);
        EXPECT_EQ(item.Angle, ang270);
        EXPECT_EQ(item.Rect, (TRect{8, 8, 88, 48}));
        // A dialog whose font list had no selection never empties the name.
        v.FontName.clear();
        StoreDrawingObject(v, item);
        EXPECT_EQ(item.Font->Name, "NotInstalledFace");
    }
}

} // namespace
} // namespace rk
