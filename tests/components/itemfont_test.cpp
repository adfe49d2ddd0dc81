// Items' fonts: the items of a canvas with equal fonts hold one font
// object between them, and a change of one item's font stays with it.
#include "components/rectobj.h"
#include "platform/cp932.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

TEST(ItemFontTest, ItemsWithEqualFontsShareOneObject) {
    TRectObj canvas;
    canvas.Font.Name = Cp932("ＭＳ ゴシック");
    canvas.Font.Height = 26;
    talk* a = canvas.New(otText);
    talk* b = canvas.New(otText);
    talk* line = canvas.New(otLine);
    EXPECT_EQ(*a->Font, canvas.Font);
    EXPECT_EQ(&*a->Font, &*b->Font);
    EXPECT_EQ(&*a->Font, &*line->Font);

    // Set back to what they were, changed items share again.
    b->Font.SetHeight(30);
    b->Font.SetHeight(26);
    EXPECT_EQ(&*a->Font, &*b->Font);

    // A font read from elsewhere, equal to one held, is that one too.
    talk c(otText);
    c.Font = canvas.Font;
    EXPECT_EQ(&*c.Font, &*a->Font);
}

TEST(ItemFontTest, AChangeStaysWithItsItem) {
    TRectObj canvas;
    canvas.Font.Name = Cp932("ＭＳ 明朝");
    canvas.Font.Height = 26;
    talk* a = canvas.New(otText);
    talk* b = canvas.New(otText);
    b->Font.SetName(Cp932("ＭＳ ゴシック"));
    b->Font.SetHeight(-13);
    EXPECT_EQ(a->Font->Name, Cp932("ＭＳ 明朝"));
    EXPECT_EQ(a->Font->Height, 26);
    EXPECT_EQ(b->Font->Name, Cp932("ＭＳ ゴシック"));
    EXPECT_EQ(b->Font->Height, -13);

    TFont whole = canvas.Font;
    whole.Style = fsBold;
    whole.Color = clRed;
    a->Font = whole;
    EXPECT_EQ(*a->Font, whole);
    EXPECT_EQ(b->Font->Style, 0);
    EXPECT_EQ(canvas.Font.Style, 0);
}

} // namespace
} // namespace rk
