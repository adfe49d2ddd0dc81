// Mouse editing of a shape canvas through its view, driven by real mouse
// events: drawing each kind of item, the in-place text edit, selecting,
// moving, resizing by the handles and their tolerance, band selection, the
// zoom, and that generated items (tag not 0) never answer the mouse.
#include "components/widgets/rectobjview.h"

#include "components/rectobj.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rk {
namespace {

class MouseEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas.Width = 300;
        canvas.Height = 200;
        canvas.OnSelectShape = [this](TRectObj*) { ++selectEvents; };
        canvas.OnCreateShape = [this](TRectObj*) { ++createEvents; };
        view = new TRectObjView(&canvas, &window);
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void Press(QPoint at, Qt::KeyboardModifiers mods = {}) {
        QTest::mousePress(view, Qt::LeftButton, mods, at);
    }
    void Move(QPoint to) { QTest::mouseMove(view, to); }
    void Release(QPoint at, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseRelease(view, Qt::LeftButton, mods, at);
    }
    // A real double click: a click, then the double-click message with its
    // release (the test library sends only the message itself).
    void DoubleClick(QPoint at) {
        Press(at);
        Release(at);
        QTest::mouseDClick(view, Qt::LeftButton, {}, at);
        Release(at);
    }
    // A press, two moves on the way and a release.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
        Press(from, mods);
        Move((from + to) / 2);
        Move(to);
        Release(to, mods);
    }

    talk* Add(std::uint8_t kind, TRect rect, std::int32_t tag = 0) {
        talk* item = canvas.New(kind);
        item->Rect = rect;
        item->LineTag = tag;
        return item;
    }

    std::vector<talk*> Items() const {
        std::vector<talk*> out;
        for (talk* t = canvas.Head; t; t = t->Next)
            out.push_back(t);
        return out;
    }

    // Declared before the window, so that it outlives the view in it: the
    // view detaches from its canvas when it goes.
    TRectObj canvas;
    QWidget window;
    TRectObjView* view = nullptr;
    int selectEvents = 0;
    int createEvents = 0;
};

TEST_F(MouseEditTest, DrawsEachKindNormalisedAndReturnsToSelectMode) {
    struct Case {
        std::uint8_t kind;
        QPoint from, to;
        TRect expected;
    };
    // Shapes are stored with Left <= Right and Top <= Bottom whichever way
    // they were drawn; a line keeps its direction by swapping its ends.
    const std::vector<Case> cases = {
        {otLine, {10, 20}, {110, 70}, {10, 20, 110, 70}},
        {otLine, {110, 20}, {10, 70}, {10, 70, 110, 20}},
        {otRect, {150, 120}, {60, 40}, {60, 40, 150, 120}},
        {otEllipse, {20, 150}, {90, 100}, {20, 100, 90, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        canvas.SetObjType(c.kind);
        const int before = canvas.ObjCount;
        const int createdBefore = createEvents;
        Drag(c.from, c.to);
        ASSERT_EQ(canvas.ObjCount, before + 1);
        talk* item = canvas.GetLastTalk();
        EXPECT_EQ(item->ObjType, c.kind);
        EXPECT_EQ(item->Rect, c.expected);
        EXPECT_EQ(item->Active, 1);
        EXPECT_EQ(canvas.JobType, jtSelected);
        EXPECT_EQ(canvas.NewKind, otNone);
        EXPECT_EQ(createEvents, createdBefore + 1);
        EXPECT_TRUE(canvas.Drag->Feedback.empty()); // the outline went with the repaint
    }
}

TEST_F(MouseEditTest, OutlineFollowsTheMouseWhileDrawing) {
    canvas.SetObjType(otRect);
    Press({10, 10});
    Move({40, 30});
    ASSERT_EQ(canvas.JobType, jtCreate);
    // The outline of the press point and the current one; the one of the
    // move before was drawn a second time, which took it away.
    Move({60, 50});
    EXPECT_NE(std::find(canvas.Drag->Feedback.begin(), canvas.Drag->Feedback.end(),
                        TFeedback{otRect, {10, 10, 60, 50}}),
              canvas.Drag->Feedback.end());
    EXPECT_EQ(std::find(canvas.Drag->Feedback.begin(), canvas.Drag->Feedback.end(),
                        TFeedback{otRect, {10, 10, 40, 30}}),
              canvas.Drag->Feedback.end());
    EXPECT_EQ(canvas.Cursor, otRect);
    Release({60, 50});
}

TEST_F(MouseEditTest, ClickWithoutDragDrawsNothingAndKeepsTheTool) {
    canvas.SetObjType(otRect);
    Press({50, 50});
    Release({50, 50});
    EXPECT_EQ(canvas.ObjCount, 0);
    EXPECT_EQ(canvas.JobType, jtIdle);
    EXPECT_EQ(canvas.NewKind, otRect);
    Drag({50, 50}, {80, 70});
    EXPECT_EQ(canvas.ObjCount, 1);
}

TEST_F(MouseEditTest, TextItemTakesItsTextInPlace) {
    canvas.SetObjType(otText);
    Drag({20, 20}, {120, 50});
    ASSERT_EQ(canvas.ObjCount, 1);
    QLineEdit* edit = view->InPlaceEdit();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(canvas.Editing, 1);
    EXPECT_EQ(edit->geometry(), QRect(20, 20, 100, 30)); // zoom 1, canvas at (0, 0)
    QTest::keyClicks(edit, QStringLiteral("AB1"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(canvas.Editing, 0);
    talk* item = canvas.Head;
    EXPECT_EQ(item->Text, "AB1");
    EXPECT_EQ(item->Active, 1); // stored and still selected
    EXPECT_EQ(canvas.JobType, jtSelected);

    // Enter on an empty edit takes the new item away again.
    canvas.SetObjType(otText);
    Drag({20, 100}, {120, 130});
    ASSERT_EQ(canvas.ObjCount, 2);
    QTest::keyClick(view->InPlaceEdit(), Qt::Key_Return);
    EXPECT_EQ(canvas.ObjCount, 1);
    EXPECT_EQ(canvas.Head->Text, "AB1");
}

TEST_F(MouseEditTest, EscCancelsAndDoubleClickEditsTheText) {
    talk* rect = Add(otRect, {40, 40, 140, 80});
    rect->Text = "old";
    DoubleClick({90, 60});
    QLineEdit* edit = view->InPlaceEdit();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("old"));
    QTest::keyClicks(edit, QStringLiteral("X"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(rect->Text, "old");
    EXPECT_EQ(canvas.Editing, 0);

    // A press elsewhere while editing commits a non-empty text.
    DoubleClick({90, 60});
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("new"));
    Press({250, 180});
    EXPECT_EQ(rect->Text, "new");
    EXPECT_EQ(canvas.JobType, jtSelected); // the press did nothing else
    Release({250, 180});
}

TEST_F(MouseEditTest, ClickSelectsAndDragMovesTheItem) {
    talk* a = Add(otRect, {40, 40, 100, 80});
    talk* b = Add(otEllipse, {150, 40, 200, 90});
    Press({70, 60});
    EXPECT_EQ(canvas.JobType, jtMove);
    EXPECT_EQ(canvas.Cursor, crDrag);
    Release({70, 60});
    EXPECT_EQ(a->Active, 1);
    EXPECT_EQ(b->Active, 0);
    EXPECT_EQ(canvas.JobType, jtSelected);

    Drag({70, 60}, {80, 75});
    EXPECT_EQ(a->Rect, (TRect{50, 55, 110, 95}));
    EXPECT_EQ(b->Rect, (TRect{150, 40, 200, 90}));
    EXPECT_EQ(canvas.JobType, jtSelected);
}

TEST_F(MouseEditTest, ResizesByEachCornerWithinThreeDots) {
    struct Case {
        QPoint grab;
        QPoint to;
        TRect expected;
    };
    // The rectangle (40, 40)-(100, 80); each corner is grabbed exactly or up
    // to three dots outside, and the opposite corner stays.
    const std::vector<Case> cases = {
        {{37, 37}, {20, 30}, {20, 30, 100, 80}},   {{103, 83}, {120, 90}, {40, 40, 120, 90}},
        {{100, 40}, {130, 20}, {40, 20, 130, 80}}, {{40, 80}, {10, 100}, {10, 40, 100, 100}},
        {{103, 37}, {20, 120}, {20, 80, 40, 120}}, // dragged across the anchor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grab.x() * 1000 + c.grab.y());
        canvas.SetObjType(otNone);
        while (canvas.Head)
            canvas.Del(canvas.Head);
        talk* item = Add(otRect, {40, 40, 100, 80});
        TRectObj::SetActtiveInfo(item, true);
        canvas.JobChg(jtSelected);
        Press(c.grab);
        ASSERT_EQ(canvas.JobType, jtResize);
        Move(c.to);
        Release(c.to);
        EXPECT_EQ(item->Rect, c.expected);
        EXPECT_EQ(canvas.JobType, jtSelected);
    }
}

TEST_F(MouseEditTest, FourDotsOutsideACornerIsNoHandle) {
    talk* item = Add(otRect, {40, 40, 100, 80});
    TRectObj::SetActtiveInfo(item, true);
    canvas.JobChg(jtSelected);
    Move({36, 36});
    EXPECT_EQ(canvas.Cursor, crDefault);
    Move({37, 37});
    EXPECT_EQ(canvas.Cursor, crCross);
    Press({36, 36});
    EXPECT_EQ(canvas.JobType, jtIdle); // a band, not a resize
    Release({36, 36});
    EXPECT_EQ(item->Rect, (TRect{40, 40, 100, 80}));
    EXPECT_EQ(item->Active, 0);
}

TEST_F(MouseEditTest, ResizesALineByItsEndPoint) {
    talk* line = Add(otLine, {20, 20, 120, 60});
    TRectObj::SetActtiveInfo(line, true);
    canvas.JobChg(jtSelected);
    Drag({121, 62}, {150, 100});
    EXPECT_EQ(line->Rect, (TRect{20, 20, 150, 100}));
    // The start point dragged past the end point: the ends swap.
    Drag({20, 20}, {200, 10});
    EXPECT_EQ(line->Rect, (TRect{150, 100, 200, 10}));
}

TEST_F(MouseEditTest, ModifiedPressOnAHandleDoesNotResize) {
    talk* item = Add(otRect, {40, 40, 100, 80});
    TRectObj::SetActtiveInfo(item, true);
    canvas.JobChg(jtSelected);
    Press({40, 40}, Qt::ShiftModifier);
    EXPECT_EQ(canvas.JobType, jtSelected);
    Release({40, 40}, Qt::ShiftModifier);
}

TEST_F(MouseEditTest, BandSelectsAndMovesAGroup) {
    talk* a = Add(otRect, {30, 30, 60, 60});
    talk* b = Add(otEllipse, {80, 40, 120, 70});
    talk* outside = Add(otRect, {200, 150, 250, 190});
    selectEvents = 0;
    Drag({20, 20}, {130, 80});
    EXPECT_EQ(canvas.JobType, jtGroup);
    EXPECT_EQ(a->Active, 1);
    EXPECT_EQ(b->Active, 1);
    EXPECT_EQ(outside->Active, 0);
    EXPECT_EQ(canvas.Drag->GroupRect, (TRect{30, 30, 120, 70}));
    EXPECT_EQ(selectEvents, 1);
    EXPECT_TRUE(canvas.Drag->Feedback.empty());

    // Dragging inside the group moves both items and the group box.
    Press({50, 50});
    Move({55, 52});
    EXPECT_EQ(canvas.JobType, jtMove);
    Move({60, 55});
    Release({60, 55});
    EXPECT_EQ(a->Rect, (TRect{35, 33, 65, 63}));
    EXPECT_EQ(b->Rect, (TRect{85, 43, 125, 73}));
    EXPECT_EQ(canvas.Drag->GroupRect, (TRect{35, 33, 125, 73}));
    EXPECT_EQ(canvas.JobType, jtGroup);
    EXPECT_EQ(outside->Rect, (TRect{200, 150, 250, 190}));
}

TEST_F(MouseEditTest, BandAroundOneItemSelectsIt) {
    talk* a = Add(otRect, {30, 30, 60, 60});
    selectEvents = 0;
    Drag({70, 70}, {20, 20}); // drawn from bottom right to top left
    EXPECT_EQ(a->Active, 1);
    EXPECT_EQ(canvas.JobType, jtSelected);
    EXPECT_EQ(selectEvents, 2); // once as a group, once as the one item
}

TEST_F(MouseEditTest, GeneratedItemsIgnoreTheMouse) {
    talk* background = Add(otRect, {30, 30, 120, 90}, 10);
    talk* area = Add(otRect, {150, 30, 220, 90}, 3);
    const TRect backgroundRect = background->Rect;
    // Click, drag, band and double click: none reaches them.
    Drag({60, 60}, {90, 80});
    Drag({180, 60}, {200, 70});
    Drag({10, 10}, {290, 190});
    DoubleClick({60, 60});
    EXPECT_EQ(background->Rect, backgroundRect);
    EXPECT_EQ(area->Rect, (TRect{150, 30, 220, 90}));
    EXPECT_EQ(background->Active, 0);
    EXPECT_EQ(area->Active, 0);
    EXPECT_FALSE(view->InPlaceEdit() && view->InPlaceEdit()->isVisible());
    EXPECT_EQ(canvas.JobType, jtIdle);
}

TEST_F(MouseEditTest, ZoomDividesTheControlPoint) {
    canvas.SetZoomScale(2);
    view->Sync();
    canvas.SetObjType(otRect);
    Drag({21, 9}, {61, 41});
    ASSERT_EQ(canvas.ObjCount, 1);
    EXPECT_EQ(canvas.Head->Rect, (TRect{10, 4, 30, 20}));
    // Moves and releases are clamped to the control before the division.
    Drag({40, 20}, {2000, 2000});
    EXPECT_EQ(canvas.Head->Rect, (TRect{10 + 300 - 20, 4 + 200 - 10, 30 + 300 - 20, 20 + 200 - 10}));
}

TEST_F(MouseEditTest, EditingOffOnlyReportsClicks) {
    talk* a = Add(otRect, {30, 30, 60, 60});
    int clicks = 0;
    canvas.OnClick = [&](TRectObj*) { ++clicks; };
    canvas.SetEditEnabledFlg(false);
    Drag({40, 40}, {100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(a->Rect, (TRect{30, 30, 60, 60}));
    EXPECT_EQ(a->Active, 0);
}

} // namespace
} // namespace rk
