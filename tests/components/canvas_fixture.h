#pragma once
// A canvas with labelled items for the shape-canvas tests. Items are named by
// their Text ("1", "2", ...), which copies carry along, so an order can be
// written as "1 3 5 2 4" from head (bottom) to tail (top).
#include "components/rectobj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk::test {

// Checks what every list operation must keep: Head->Prev is null, Prev and
// Next agree both ways, the walk ends (no cycle), the tail walks back to
// Head, and ObjCount is the length.
inline ::testing::AssertionResult ListIsSound(const TRectObj& canvas) {
    constexpr int kLimit = 100000;
    if (canvas.Head && canvas.Head->Prev) return ::testing::AssertionFailure() << "Head->Prev is not null";
    int length = 0;
    const talk* prev = nullptr;
    for (const talk* t = canvas.Head; t; t = t->Next) {
        if (t->Prev != prev) return ::testing::AssertionFailure() << "item " << length << " has a wrong Prev";
        prev = t;
        if (++length > kLimit) return ::testing::AssertionFailure() << "the list does not end";
    }
    if (canvas.GetLastTalk() != prev)
        return ::testing::AssertionFailure() << "GetLastTalk is not the last item of the walk";
    int back = 0;
    const talk* first = nullptr;
    for (const talk* t = prev; t; t = t->Prev) {
        first = t;
        if (++back > kLimit) break;
    }
    if (back != length || first != canvas.Head)
        return ::testing::AssertionFailure() << "walking Prev from the tail does not reach Head";
    if (canvas.ObjCount != length)
        return ::testing::AssertionFailure()
               << "ObjCount " << canvas.ObjCount << " but the list holds " << length;
    if (canvas.GetObjCount() != length)
        return ::testing::AssertionFailure() << "GetObjCount disagrees with the list";
    return ::testing::AssertionSuccess();
}

// Labels of a chain from `first` along Next, separated by blanks.
inline std::string ChainLabels(const talk* first) {
    std::string out;
    for (const talk* t = first; t; t = t->Next) {
        if (!out.empty()) out += ' ';
        out += t->Text;
    }
    return out;
}

// Members are public so that the operation tables can reach them.
class CanvasTest : public ::testing::Test {
public:
    TRectObj canvas;
    int selectEvents = 0;
    int invalidates = 0;
    talk* clip = nullptr; // a chain that Cut or Copy gave and Ins has not taken

    void TearDown() override { TRectObj::FreeChain(clip); }

    void SetUp() override {
        canvas.Width = 200;
        canvas.Height = 100;
        canvas.OnSelectShape = [this](TRectObj* sender) {
            EXPECT_EQ(sender, &canvas);
            ++selectEvents;
        };
        canvas.OnInvalidate = [this] { ++invalidates; };
    }

    talk* Add(std::uint8_t kind, TRect rect, std::string label = {}, std::int32_t tag = 0) {
        talk* item = canvas.New(kind);
        item->Rect = rect;
        item->Text = std::move(label);
        item->LineTag = tag;
        return item;
    }

    // Five rectangles "1" to "5", each at its own place along the x axis.
    void AddFive() {
        for (int i = 1; i <= 5; ++i)
            Add(otRect, {i * 30, 10, i * 30 + 20, 30}, std::to_string(i));
    }

    talk* Find(const std::string& label) const {
        for (talk* t = canvas.Head; t; t = t->Next)
            if (t->Text == label) return t;
        return nullptr;
    }

    void Select(const std::vector<std::string>& labels) {
        for (const auto& l : labels) {
            talk* t = Find(l);
            ASSERT_NE(t, nullptr) << l;
            TRectObj::SetActtiveInfo(t, true);
        }
    }

    std::string Order() const { return ChainLabels(canvas.Head); }

    // The order with every selected item marked by '*': "1 3 5 2* 4*".
    std::string Picture() const {
        std::string out;
        for (const talk* t = canvas.Head; t; t = t->Next) {
            if (!out.empty()) out += ' ';
            out += t->Text;
            if (t->Active == 1) out += '*';
        }
        return out;
    }
};

} // namespace rk::test
