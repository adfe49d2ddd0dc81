// Members kept out of a canvas until they are used: what a pole that is
// never edited with the mouse carries, and that they still behave as the
// members they replace.
#include "components/ondemand.h"
#include "components/rectobj.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace rk {
namespace {

struct Value {
    int number = 7;
    std::string text = "default";
};

TEST(OnDemand, ReadingMakesNothingAndGivesTheDefault) {
    const OnDemand<Value> value;
    EXPECT_EQ(value->number, 7);
    EXPECT_EQ((*value).text, "default");
    EXPECT_FALSE(value.Made());
}

TEST(OnDemand, WritingMakesItAndCopiesAreTheirOwn) {
    OnDemand<Value> value;
    value->number = 3;
    EXPECT_TRUE(value.Made());
    OnDemand<Value> copy = value;
    copy->text = "copy";
    EXPECT_EQ(value->text, "default");
    EXPECT_EQ(copy->number, 3);
    OnDemand<Value> empty;
    copy = empty;
    EXPECT_FALSE(copy.Made());
    EXPECT_EQ(std::as_const(copy)->number, 7);
}

TEST(CompactFunction, EmptyAssignedClearedAndCopied) {
    CompactFunction<int(int)> f;
    EXPECT_FALSE(f);
    EXPECT_THROW(f(1), std::bad_function_call);
    int calls = 0;
    f = [&calls](int x) {
        ++calls;
        return x * 2;
    };
    ASSERT_TRUE(f);
    EXPECT_EQ(f(21), 42);
    const CompactFunction<int(int)> copy = f;
    f = nullptr;
    EXPECT_FALSE(f);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy(5), 10);
    EXPECT_EQ(calls, 2);
    // An empty std::function leaves it empty, as it would a std::function.
    f = std::function<int(int)>();
    EXPECT_FALSE(f);
}

// A document's poles are deselected by the thousand; none of them opens an
// in-place edit, so none carries one.
TEST(CanvasMembers, DeselectingMakesNoInPlaceEdit) {
    TRectObj canvas;
    canvas.NewText("text");
    canvas.NotActive();
    canvas.SetAllActiveObj(true);
    char esc = 27;
    canvas.InEditPress(esc);
    EXPECT_FALSE(canvas.InEdit.Made());
    EXPECT_FALSE(std::as_const(canvas.InEdit)->Visible);
}

// Loading, laying out, selecting and painting poles is not mouse editing:
// none of it gives a pole the mouse editing's drag state.
TEST(CanvasMembers, OnlyMouseEditingMakesTheDragState) {
    TRectObj canvas;
    canvas.Width = 120;
    canvas.Height = 60;
    talk* text = canvas.NewText("text");
    canvas.SetAllActiveObj(true);
    canvas.NotActive();
    canvas.Paint();
    canvas.Invalidate();
    EXPECT_FALSE(canvas.Drag.Made());

    canvas.WMLButtonDown(text->Rect.Left + 1, text->Rect.Top + 1, mkLButton);
    canvas.WMMouseMove(text->Rect.Left + 6, text->Rect.Top + 4, mkLButton);
    canvas.WMLButtonUp(text->Rect.Left + 6, text->Rect.Top + 4, 0);
    EXPECT_TRUE(canvas.Drag.Made());
}

} // namespace
} // namespace rk
