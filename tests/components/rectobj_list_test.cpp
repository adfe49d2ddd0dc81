// The item list of the shape canvas: z-order, deletion, clipboard chains and
// the selection flags, with the list checked after every single step.
#include "canvas_fixture.h"

#include "platform/cp932.h"

#include <functional>
#include <ostream>

namespace rk::test {
namespace {

// what names the step in failure messages. StructuralChangesRepaint also uses its "select" prefix
// to pick out selection steps. run acts on the whole fixture, so steps can reach canvas, clip and
// the fixture's lookups.
struct Step {
    std::string what;
    std::function<void(CanvasTest&)> run;
};

// Labels are captured by value because the lambda runs long after this call returns. For {"2",
// "4"} the step is named "select 2 4".
Step Sel(std::vector<std::string> labels) {
    std::string what = "select";
    for (const auto& l : labels)
        what += " " + l;
    return {what, [labels](CanvasTest& t) { t.Select(labels); }};
}
// Sets the flag directly, as SetAllActiveObj and RectSelect do for any kind.
Step RawSel(std::string label) {
    // Going around Select lets a kind-none item be flagged, which SetActtiveInfo refuses to do.
    return {"raw select " + label, [label](CanvasTest& t) { t.Find(label)->Active = 1; }};
}
Step Front() {
    return {"SendToFront", [](CanvasTest& t) { t.canvas.SendToFront(); }};
}
Step Back() {
    return {"SendToBack", [](CanvasTest& t) { t.canvas.SendToBack(); }};
}
// Find gives nothing for an unknown label. DelNull relies on this and expects Del on that result
// to leave the list unchanged.
Step DelItem(std::string label) {
    return {"Del " + label, [label](CanvasTest& t) { t.canvas.Del(t.Find(label)); }};
}
Step DelSelected() {
    return {"Del()", [](CanvasTest& t) { t.canvas.Del(); }};
}
Step CutToClip() {
    return {"Cut", [](CanvasTest& t) {
                // The chain held from an earlier cut or copy is freed before being replaced, so
                // repeated clipboard steps do not keep old chains alive.
                TRectObj::FreeChain(t.clip);
                t.clip = t.canvas.Cut();
            }};
}
Step CopyToClip() {
    return {"Copy", [](CanvasTest& t) {
                TRectObj::FreeChain(t.clip);
                t.clip = t.canvas.Copy();
            }};
}
Step Paste() {
    return {"Ins", [](CanvasTest& t) {
                // After Ins the chain's nodes sit in the canvas's list. Clearing clip keeps a
                // later CutToClip or CopyToClip from freeing those nodes.
                t.canvas.Ins(t.clip);
                t.clip = nullptr;
            }};
}
Step NewItem(std::uint8_t kind, std::string label) {
    // Setting Text to the label lets Find and Picture name the new item.
    return {"New " + label, [kind, label](CanvasTest& t) { t.canvas.New(kind)->Text = label; }};
}
Step AllActive(bool on) {
    return {on ? "all on" : "all off", [on](CanvasTest& t) { t.canvas.SetAllActiveObj(on); }};
}
Step Band(TRect band) {
    return {"RectSelect", [band](CanvasTest& t) { t.canvas.RectSelect(band); }};
}

// expected uses the same form as Picture: labels in list order, with an asterisk for each selected
// item.
struct Sequence {
    std::string name;
    std::vector<Step> steps;
    std::string expected; // Picture() after the last step
};

void PrintTo(const Sequence& s, std::ostream* os) {
    *os << s.name;
}

// Every case starts from the five rectangles "1" to "5" of AddFive, none selected.
const std::vector<Sequence> kSequences = {
    // z-order
    {"FrontWithSecondAndFourth", {Sel({"2", "4"}), Front()}, "1 3 5 2* 4*"},
    {"BackWithSecondAndFourth", {Sel({"2", "4"}), Back()}, "2* 4* 1 3 5"},
    {"FrontWithAll", {AllActive(true), Front()}, "1* 2* 3* 4* 5*"},
    {"BackWithAll", {AllActive(true), Back()}, "1* 2* 3* 4* 5*"},
    {"FrontWithNone", {Front()}, "1 2 3 4 5"},
    {"BackWithNone", {Back()}, "1 2 3 4 5"},
    {"FrontWithHeadAndTail", {Sel({"1", "5"}), Front()}, "2 3 4 1* 5*"},
    {"BackWithHeadAndTail", {Sel({"1", "5"}), Back()}, "1* 5* 2 3 4"},
    {"FrontWithTailOnly", {Sel({"5"}), Front()}, "1 2 3 4 5*"},
    {"BackWithHeadOnly", {Sel({"1"}), Back()}, "1* 2 3 4 5"},
    {"FrontThenBack", {Sel({"2", "4"}), Front(), Back()}, "2* 4* 1 3 5"},
    {"BandThenFront", {Band({25, 0, 85, 50}), Front()}, "3 4 5 1* 2*"},
    // items of kind 0 are never split off, even when selected
    {"FrontWithOnlyKindNoneSelected", {NewItem(otNone, "0"), RawSel("0"), Front()}, "1 2 3 4 5 0*"},
    {"BackWithOnlyKindNoneSelected", {NewItem(otNone, "0"), RawSel("0"), Back()}, "1 2 3 4 5 0*"},
    {"FrontWithKindNoneAndOther", {NewItem(otNone, "0"), RawSel("0"), Sel({"2"}), Front()}, "1 3 4 5 0* 2*"},
    // deletion
    {"DelHead", {DelItem("1")}, "2 3 4 5"},
    {"DelHeadTwice", {DelItem("1"), DelItem("2")}, "3 4 5"},
    {"DelTail", {DelItem("5")}, "1 2 3 4"},
    {"DelMiddle", {DelItem("3")}, "1 2 4 5"},
    {"DelNull", {DelItem("no such item")}, "1 2 3 4 5"},
    {"DelSelected", {Sel({"1", "3", "5"}), DelSelected()}, "2 4"},
    {"DelAllSelected", {AllActive(true), DelSelected()}, ""},
    {"DelWithNoneSelected", {DelSelected()}, "1 2 3 4 5"},
    {"DelEverythingThenNew", {AllActive(true), DelSelected(), NewItem(otRect, "6")}, "6"},
    {"DelEverythingOneByOne",
     {DelItem("3"), DelItem("1"), DelItem("5"), DelItem("2"), DelItem("4"), NewItem(otLine, "6")},
     "6"},
    // clipboard chains
    {"CutMixedThenPaste", {Sel({"1", "4"}), CutToClip(), Paste()}, "2 3 5 1* 4*"},
    {"CutAllThenPaste", {AllActive(true), CutToClip(), Paste()}, "1* 2* 3* 4* 5*"},
    {"CutAllLeavesEmpty", {AllActive(true), CutToClip()}, ""},
    {"CutHeadThenDelNewHead", {Sel({"1"}), CutToClip(), DelItem("2")}, "3 4 5"},
    {"CutTailThenNew", {Sel({"5"}), CutToClip(), NewItem(otRect, "6")}, "1 2 3 4 6"},
    {"CutKindNoneStays", {NewItem(otNone, "0"), RawSel("0"), Sel({"2"}), CutToClip()}, "1 3 4 5 0"},
    {"CopyPaste", {Sel({"2", "4"}), CopyToClip(), Paste()}, "1 2 3 4 5 2* 4*"},
    {"CopyPasteTwice", {Sel({"3"}), CopyToClip(), Paste(), CopyToClip(), Paste()}, "1 2 3 4 5 3 3*"},
    {"CopyPasteAfterEmptying", {AllActive(true), CopyToClip(), DelSelected(), Paste()}, "1* 2* 3* 4* 5*"},
    {"PasteEmptyChain", {CopyToClip(), Paste()}, "1 2 3 4 5"},
    {"PasteThenFront", {Sel({"2"}), CopyToClip(), Paste(), Sel({"1"}), Front()}, "2 3 4 5 1* 2*"},
    // selection flags
    {"AllOnThenOff", {AllActive(true), AllActive(false)}, "1 2 3 4 5"},
    {"OffFromFirstSelected", {Sel({"3", "5"}), AllActive(false)}, "1 2 3 4 5"},
};

class ListSequence : public CanvasTest, public ::testing::WithParamInterface<Sequence> {};

// Checking the list after each step pins a broken link on the step that caused it. For
// FrontWithSecondAndFourth, SendToFront moves 2 and 4 to the tail in their own order, giving "1 3
// 5 2* 4*". In CopyPasteTwice, each paste deselects its sources and adds a selected copy on top,
// so the second paste leaves "1 2 3 4 5 3 3*".
TEST_P(ListSequence, KeepsTheListSoundAfterEveryStep) {
    AddFive();
    // AddFive's starting list must already be sound, so a failure below blames a step.
    ASSERT_TRUE(ListIsSound(canvas));
    for (const Step& step : GetParam().steps) {
        step.run(*this);
        ASSERT_TRUE(ListIsSound(canvas)) << "after " << step.what;
    }
    EXPECT_EQ(Picture(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Sequences, ListSequence, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return info.param.name; });

// --- construction and plain access -----------------------------------------

TEST(TalkTest, ConstructionSetsTheDocumentedDefaults) {
    // Every kind is built bare, outside any canvas, to check its defaults.
    for (std::uint8_t kind : {otNone, otLine, otRect, otEllipse, otText, otImage}) {
        SCOPED_TRACE(int(kind));
        talk item(kind);
        EXPECT_EQ(item.ObjType, kind);
        EXPECT_EQ(item.Prev, nullptr);
        EXPECT_EQ(item.Next, nullptr);
        EXPECT_EQ(item.Active, 0);
        EXPECT_EQ(item.Rect, TRect{});
        EXPECT_EQ(item.LineTag, 0);
        EXPECT_EQ(item.LineStyle, psSolid);
        EXPECT_EQ(item.LineWidth, 1);
        EXPECT_TRUE(item.Text.empty());
        EXPECT_EQ(*item.Font, TFont());
        EXPECT_EQ(item.Vertical, 0);
        EXPECT_EQ(item.Angle, ang0);
        // Only an image item starts with a picture object, and it alone starts unfilled.
        if (kind == otImage) {
            EXPECT_NE(item.Image, nullptr);
            EXPECT_EQ(item.Fill, 0);
        } else {
            EXPECT_EQ(item.Image, nullptr);
            EXPECT_EQ(item.Fill, 1);
        }
    }
}

// The three nodes are linked by hand. Deleting the middle one joins its neighbours, and deleting
// the head leaves c with no predecessor.
TEST(TalkTest, DestroyingAnItemJoinsItsNeighbours) {
    auto* a = new talk(otRect);
    auto* b = new talk(otRect);
    auto* c = new talk(otRect);
    a->Next = b;
    b->Prev = a;
    b->Next = c;
    c->Prev = b;
    delete b;
    EXPECT_EQ(a->Next, c);
    EXPECT_EQ(c->Prev, a);
    delete a;
    EXPECT_EQ(c->Prev, nullptr);
    delete c;
}

// The first New becomes Head. The second is the tail and top shape, linked both ways to the first.
TEST_F(CanvasTest, NewAppendsOnTopWithTheCanvasFontAndNothingElse) {
    canvas.Font.Name = Cp932("ＭＳ 明朝");
    canvas.Font.Height = 31;
    talk* first = canvas.New(otRect);
    EXPECT_EQ(canvas.Head, first);
    EXPECT_EQ(canvas.ObjCount, 1);
    talk* second = canvas.New(otEllipse);
    EXPECT_EQ(canvas.GetLastTalk(), second);
    EXPECT_EQ(canvas.GetTopShape(), second);
    EXPECT_EQ(TRectObj::GetNextTalk(first), second);
    EXPECT_EQ(TRectObj::GetBefoTalk(second), first);
    // New copies the canvas font, but it selects nothing, repaints nothing and fires no event.
    EXPECT_EQ(*second->Font, canvas.Font);
    EXPECT_EQ(second->Active, 0);
    EXPECT_EQ(canvas.JobType, jtIdle);
    EXPECT_EQ(invalidates, 0);
    EXPECT_EQ(selectEvents, 0);
    EXPECT_TRUE(ListIsSound(canvas));
}

// On an empty list every query gives a null pointer or zero, and each mutator must leave Head
// null, the list sound and SelCount at 0.
TEST_F(CanvasTest, AnEmptyListAnswersEveryQueryWithNothing) {
    EXPECT_EQ(canvas.GetFastTalk(), nullptr);
    EXPECT_EQ(canvas.GetLastTalk(), nullptr);
    EXPECT_EQ(canvas.GetTopShape(), nullptr);
    EXPECT_EQ(canvas.GetActiveShape(), nullptr);
    EXPECT_EQ(canvas.GetActiveCount(), 0);
    EXPECT_EQ(canvas.IsPointObj({10, 10}), nullptr);
    EXPECT_EQ(canvas.RectSelect({0, 0, 200, 100}), 0);
    EXPECT_EQ(canvas.Copy(), nullptr);
    EXPECT_EQ(canvas.SplitActive(), nullptr);
    EXPECT_EQ(canvas.Cut(), nullptr);
    canvas.SendToFront();
    canvas.SendToBack();
    canvas.SetAllActiveObj(true);
    EXPECT_EQ(canvas.SelCount, 0);
    EXPECT_TRUE(ListIsSound(canvas));
    EXPECT_EQ(canvas.Head, nullptr);
}

TEST_F(CanvasTest, DelOnAnEmptyListOnlyResetsTheEditingState) {
    // Even with nothing to delete, Del returns the canvas to idle with no kind chosen for
    // creation.
    canvas.NewKind = otRect;
    canvas.JobType = jtCreate;
    canvas.Del();
    EXPECT_EQ(canvas.NewKind, otNone);
    EXPECT_EQ(canvas.JobType, jtIdle);
    EXPECT_EQ(canvas.Head, nullptr);
    EXPECT_EQ(canvas.ObjCount, 0);
}

// FindActtive returns the first selected item from its argument towards the tail. The argument
// itself counts, so 4 gives 4, and past the last selected item it gives nothing.
TEST_F(CanvasTest, FindActtiveSearchesTowardsTheTail) {
    AddFive();
    Select({"2", "4"});
    EXPECT_EQ(canvas.GetActiveCount(), 2);
    EXPECT_EQ(canvas.GetActiveShape(), Find("2"));
    EXPECT_EQ(canvas.FindActtive(Find("3")), Find("4"));
    EXPECT_EQ(canvas.FindActtive(Find("4")), Find("4"));
    EXPECT_EQ(canvas.FindActtive(Find("5")), nullptr);
}

TEST_F(CanvasTest, SetActtiveInfoLeavesKindNoneAlone) {
    talk* none = Add(otNone, {}, "0");
    talk* rect = Add(otRect, {}, "1");
    // SetActtiveInfo leaves a kind-none item unselected even when asked to select it, but works
    // both ways on a rectangle.
    TRectObj::SetActtiveInfo(none, true);
    TRectObj::SetActtiveInfo(rect, true);
    EXPECT_EQ(none->Active, 0);
    EXPECT_EQ(rect->Active, 1);
    TRectObj::SetActtiveInfo(rect, false);
    EXPECT_EQ(rect->Active, 0);
}

TEST_F(CanvasTest, SetAllActiveObjCountsWhatItSelects) {
    AddFive();
    // SelCount follows what SetAllActiveObj set, and agrees with a fresh count of the flags.
    canvas.SetAllActiveObj(true);
    EXPECT_EQ(canvas.SelCount, 5);
    EXPECT_EQ(canvas.GetActiveCount(), 5);
    canvas.SetAllActiveObj(false);
    EXPECT_EQ(canvas.SelCount, 0);
    EXPECT_EQ(canvas.GetActiveCount(), 0);
}

// --- deletion ------------------------------------------------------------

TEST_F(CanvasTest, DeletingTheHeadMovesHeadToItsSuccessor) {
    AddFive();
    talk* second = Find("2");
    // Removing the head must move Head and clear the successor's Prev link.
    canvas.Del(canvas.Head);
    EXPECT_EQ(canvas.Head, second);
    EXPECT_EQ(second->Prev, nullptr);
    EXPECT_EQ(canvas.ObjCount, 4);
    EXPECT_GT(invalidates, 0);
}

TEST_F(CanvasTest, DelWithoutItemRemovesEverySelectedItemAndEndsTheEditing) {
    AddFive();
    // The items selected here lie at the head and the tail.
    Select({"1", "2", "5"});
    canvas.JobType = jtSelected;
    canvas.NewKind = otLine;
    // Del with no item removes every selected item, moves Head on to 3 and resets the editing
    // state.
    canvas.Del();
    EXPECT_EQ(Picture(), "3 4");
    EXPECT_EQ(canvas.Head, Find("3"));
    EXPECT_EQ(canvas.ObjCount, 2);
    EXPECT_EQ(canvas.JobType, jtIdle);
    EXPECT_EQ(canvas.NewKind, otNone);
    EXPECT_TRUE(ListIsSound(canvas));
}

// --- split, cut, copy, paste ----------------------------------------------

TEST_F(CanvasTest, SplitActiveUnlinksInListOrderAndLeavesTheCountToTheCaller) {
    AddFive();
    Select({"1", "3", "5"});
    // SplitActive unlinks the selected items into a chain of their own, in list order, and leaves
    // ObjCount at 5.
    talk* chain = canvas.SplitActive();
    EXPECT_EQ(ChainLabels(chain), "1 3 5");
    EXPECT_EQ(chain->Prev, nullptr);
    EXPECT_EQ(chain->Next->Prev, chain);
    EXPECT_EQ(Order(), "2 4");
    EXPECT_EQ(canvas.ObjCount, 5);
    // The test subtracts the split items itself, as a caller must before the list counts as sound.
    canvas.ObjCount -= ChainLength(chain);
    EXPECT_TRUE(ListIsSound(canvas));
    // The chain is no longer in the canvas, so it is freed here.
    TRectObj::FreeChain(chain);
}

TEST_F(CanvasTest, CutReturnsTheSelectedItemsStillSelectedAndShrinksTheCount) {
    AddFive();
    Select({"2", "4"});
    canvas.JobType = jtSelected;
    // Cut, unlike SplitActive, lowers ObjCount itself and returns the canvas to idle.
    clip = canvas.Cut();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(ChainLabels(clip), "2 4");
    EXPECT_EQ(clip->Prev, nullptr);
    // The cut items keep their selection flags in the chain.
    for (const talk* t = clip; t; t = t->Next)
        EXPECT_EQ(t->Active, 1) << t->Text;
    EXPECT_EQ(canvas.ObjCount, 3);
    EXPECT_EQ(Picture(), "1 3 5");
    EXPECT_EQ(canvas.JobType, jtIdle);
    EXPECT_TRUE(ListIsSound(canvas));
}

TEST_F(CanvasTest, CopyLeavesTheCanvasAsItWas) {
    AddFive();
    Select({"2", "4"});
    // Copy builds new nodes, so the chain's head is not item 2. The canvas keeps its items and
    // flags.
    clip = canvas.Copy();
    EXPECT_EQ(ChainLabels(clip), "2 4");
    EXPECT_NE(clip, Find("2"));
    EXPECT_EQ(clip->Prev, nullptr);
    EXPECT_EQ(clip->Next->Prev, clip);
    EXPECT_EQ(Picture(), "1 2* 3 4* 5");
    EXPECT_TRUE(ListIsSound(canvas));
}

TEST_F(CanvasTest, PastedCopiesComeOnTopSelectedAndTheSourcesEndUnselected) {
    AddFive();
    Select({"2", "4"});
    talk* two = Find("2");
    talk* four = Find("4");
    // Ins puts the copies on top, still selected, and clears the flags of the items they came
    // from.
    canvas.Ins(canvas.Copy());
    EXPECT_EQ(Picture(), "1 2 3 4 5 2* 4*");
    EXPECT_EQ(two->Active, 0);
    EXPECT_EQ(four->Active, 0);
    talk* top = canvas.GetLastTalk();
    EXPECT_NE(top, four);
    EXPECT_EQ(top->Rect, four->Rect);
    // Five items plus the two copies.
    EXPECT_EQ(canvas.ObjCount, 7);
    EXPECT_TRUE(ListIsSound(canvas));
}

TEST_F(CanvasTest, CopiesAreDeepAndChangingThemLeavesTheSourceAlone) {
    // An otRect labelled "source". The font, tag, vertical flag and angle set on it must all reach
    // the copy.
    talk* text = Add(otRect, {10, 10, 60, 40}, "source");
    text->Font.SetName(Cp932("ＭＳ 明朝"));
    text->Font.SetHeight(26);
    text->LineTag = 'L';
    text->Vertical = 1;
    text->Angle = ang90;
    talk* picture = Add(otImage, {70, 10, 90, 30}, "picture");
    *picture->Image = QImage(8, 8, QImage::Format_RGB32);
    picture->Image->fill(Qt::white);
    canvas.SetAllActiveObj(true);

    canvas.Ins(canvas.Copy());
    // The pointer walk below depends on this order: the picture copy is last and the rectangle
    // copy is just before it.
    ASSERT_EQ(Picture(), "source picture source* picture*");
    talk* pictureCopy = canvas.GetLastTalk();
    talk* textCopy = pictureCopy->Prev;
    ASSERT_NE(textCopy, text);
    ASSERT_NE(pictureCopy, picture);
    EXPECT_EQ(textCopy->ObjType, otRect);
    EXPECT_EQ(textCopy->LineTag, 'L');
    EXPECT_EQ(textCopy->Vertical, 1);
    EXPECT_EQ(textCopy->Angle, ang90);
    EXPECT_EQ(*textCopy->Font, *text->Font);
    ASSERT_NE(pictureCopy->Image, nullptr);
    // The copy has its own picture object with equal pixels.
    EXPECT_NE(pictureCopy->Image.get(), picture->Image.get());
    EXPECT_EQ(*pictureCopy->Image, *picture->Image);

    // Changing the copy's text, font and pixel must leave the source item and its picture as they
    // were.
    textCopy->Text = "changed";
    textCopy->Font.SetName(Cp932("ＭＳ ゴシック"));
    textCopy->Font.SetHeight(42);
    pictureCopy->Image->setPixel(3, 3, qRgb(0, 0, 0));
    EXPECT_EQ(text->Text, "source");
    EXPECT_EQ(text->Font->Name, Cp932("ＭＳ 明朝"));
    EXPECT_EQ(text->Font->Height, 26);
    EXPECT_EQ(picture->Image->pixel(3, 3), qRgb(255, 255, 255));
}

TEST_F(CanvasTest, PastingOneItemSelectsItAndFiresOnSelectShapeOnce) {
    AddFive();
    Select({"3"});
    talk* chain = canvas.Copy();
    // Copy alone fires no selection event, so the single event counted later comes from Ins.
    ASSERT_EQ(selectEvents, 0);
    canvas.Ins(chain);
    EXPECT_EQ(selectEvents, 1);
    // One pasted item enters jtSelected and fires OnSelectShape once.
    EXPECT_EQ(canvas.JobType, jtSelected);
    EXPECT_EQ(Picture(), "1 2 3 4 5 3*");
}

TEST_F(CanvasTest, PastingSeveralItemsDoesNotEnterTheSelectedState) {
    AddFive();
    Select({"2", "3"});
    // Two pasted items stay selected, but the canvas stays idle and fires no event.
    canvas.Ins(canvas.Copy());
    EXPECT_EQ(selectEvents, 0);
    EXPECT_EQ(canvas.JobType, jtIdle);
    EXPECT_EQ(Picture(), "1 2 3 4 5 2* 3*");
}

TEST_F(CanvasTest, InsOfNothingChangesNothing) {
    AddFive();
    Select({"2"});
    canvas.JobType = jtSelected;
    // Pasting nothing keeps the selection, state and count as they were, and neither repaints nor
    // fires an event.
    canvas.Ins(nullptr);
    EXPECT_EQ(Picture(), "1 2* 3 4 5");
    EXPECT_EQ(canvas.JobType, jtSelected);
    EXPECT_EQ(canvas.ObjCount, 5);
    EXPECT_EQ(selectEvents, 0);
    EXPECT_EQ(invalidates, 0);
}

TEST_F(CanvasTest, StructuralChangesRepaint) {
    AddFive();
    const std::vector<Step> steps = {Sel({"2"}), Front(),      Back(),       CutToClip(),
                                     Paste(),    DelItem("1"), DelSelected()};
    for (const Step& step : steps) {
        // rfind from position 0 tests the "select" prefix. Selection steps are run but not
        // required to repaint.
        if (step.what.rfind("select", 0) == 0) {
            step.run(*this);
            continue;
        }
        const int before = invalidates;
        step.run(*this);
        // Each structural step must raise the repaint count, including the last Del, which removes
        // the pasted item still selected.
        EXPECT_GT(invalidates, before) << step.what;
    }
}

// --- properties ------------------------------------------------------------

TEST_F(CanvasTest, CopyPropertyCopiesAllButKindAndLinks) {
    AddFive();
    talk* src = Find("2");
    src->Active = 1;
    src->LineStyle = psDashDot;
    src->LineWidth = 3;
    src->Fill = 0;
    src->LineTag = 'B';
    src->Font.SetHeight(42);
    src->Vertical = 1;
    src->Angle = ang270;
    talk dst(otEllipse);
    // CopyProperty copies everything except the kind and the links. The target stays an ellipse,
    // unlinked, and with no picture, since the source is a rectangle.
    TRectObj::CopyProperty(&dst, src);
    EXPECT_EQ(dst.ObjType, otEllipse);
    EXPECT_EQ(dst.Prev, nullptr);
    EXPECT_EQ(dst.Next, nullptr);
    EXPECT_EQ(dst.Active, 1);
    EXPECT_EQ(dst.Rect, src->Rect);
    EXPECT_EQ(dst.LineStyle, psDashDot);
    EXPECT_EQ(dst.LineWidth, 3);
    EXPECT_EQ(dst.Fill, 0);
    EXPECT_EQ(dst.LineTag, 'B');
    EXPECT_EQ(*dst.Font, *src->Font);
    EXPECT_EQ(dst.Text, "2");
    EXPECT_EQ(dst.Vertical, 1);
    EXPECT_EQ(dst.Angle, ang270);
    EXPECT_EQ(dst.Image, nullptr);
}

TEST_F(CanvasTest, CopyPropertyCopiesAPictureOnlyBetweenImageItems) {
    talk picture(otImage);
    *picture.Image = QImage(5, 4, QImage::Format_RGB32);
    talk rect(otRect);
    // A picture is copied only when both items are image items. The rectangle gets none, and the
    // other image item gets a 5 by 4 picture.
    TRectObj::CopyProperty(&rect, &picture);
    EXPECT_EQ(rect.Image, nullptr);
    talk other(otImage);
    TRectObj::CopyProperty(&other, &picture);
    ASSERT_NE(other.Image, nullptr);
    EXPECT_EQ(other.Image->size(), QSize(5, 4));
}

TEST_F(CanvasTest, WritePropertyGivesEverySelectedItemTheSameProperties) {
    AddFive();
    Select({"2", "4"});
    talk in(otRect);
    in.Active = 1;
    in.Rect = {5, 6, 70, 80};
    in.LineTag = 'D';
    in.LineWidth = 2;
    in.Font.SetHeight(31);
    in.Text = "new";
    // The properties of in, including its rect, text and selection flag, are written to every
    // selected item.
    canvas.WriteProperty(&in);
    // Head->Next is item 2 and the item three steps from Head is item 4, the two selected items,
    // now both labelled "new".
    for (talk* t : {canvas.Head->Next, canvas.Head->Next->Next->Next}) {
        EXPECT_EQ(t->Rect, in.Rect);
        EXPECT_EQ(t->LineTag, 'D');
        EXPECT_EQ(t->LineWidth, 2);
        EXPECT_EQ(t->Font->Height, 31);
        EXPECT_EQ(t->Text, "new");
        EXPECT_EQ(t->Active, 1);
    }
    EXPECT_EQ(Picture(), "1 new* 3 new* 5");
    // The unselected item 3 keeps its own rectangle.
    EXPECT_EQ(Find("3")->Rect, (TRect{90, 10, 110, 30}));
    EXPECT_GT(invalidates, 0);
    EXPECT_TRUE(ListIsSound(canvas));
}

TEST_F(CanvasTest, ReadPropertyIntoAPlainItemFromASelectedPicture) {
    AddFive();
    talk* picture = Add(otImage, {10, 40, 42, 56}, "picture");
    *picture->Image = QImage(32, 16, QImage::Format_RGB32);
    picture->Image->fill(Qt::black);
    picture->Active = 1;
    talk out(otRect);
    ASSERT_EQ(out.Image, nullptr);
    // ReadProperty copies the selected picture into out, changing its kind and giving it a picture
    // it lacked, but it never links out into the list.
    canvas.ReadProperty(&out);
    EXPECT_EQ(out.ObjType, otImage);
    EXPECT_EQ(out.Rect, picture->Rect);
    EXPECT_EQ(out.Text, "picture");
    ASSERT_NE(out.Image, nullptr);
    EXPECT_EQ(*out.Image, *picture->Image);
    EXPECT_EQ(out.Prev, nullptr);
    EXPECT_EQ(out.Next, nullptr);
}

TEST_F(CanvasTest, ReadPropertyTakesTheFirstSelectedItemFromTheHead) {
    AddFive();
    // The order of selection does not matter. The search starts at Head, so it reaches 2 before 4.
    Select({"4", "2"});
    Find("2")->LineStyle = psDot;
    talk out(otText);
    canvas.ReadProperty(&out);
    EXPECT_EQ(out.ObjType, otRect);
    EXPECT_EQ(out.Text, "2");
    EXPECT_EQ(out.LineStyle, psDot);
    EXPECT_EQ(out.Active, 1);
}

TEST_F(CanvasTest, ReadPropertyWithNothingSelectedLeavesTheItemAlone) {
    AddFive();
    talk out(otLine);
    out.Text = "mine";
    // With nothing selected, out keeps its kind, text and empty rectangle.
    canvas.ReadProperty(&out);
    EXPECT_EQ(out.ObjType, otLine);
    EXPECT_EQ(out.Text, "mine");
    EXPECT_EQ(out.Rect, TRect{});
}

TEST_F(CanvasTest, SetLineStyleChangesOnlySelectedItems) {
    AddFive();
    Select({"1", "5"});
    // Only items 1 and 5, the selected ones, take the new line style.
    canvas.SetLineStyle(psDash);
    EXPECT_EQ(TRectObj::GetLineStyle(Find("1")), psDash);
    EXPECT_EQ(TRectObj::GetLineStyle(Find("5")), psDash);
    EXPECT_EQ(TRectObj::GetLineStyle(Find("3")), psSolid);
}

// --- editing state ---------------------------------------------------------

TEST_F(CanvasTest, JobChgFiresOnSelectShapeOnlyForSelectedAndGroup) {
    struct Case {
        std::uint8_t state;
        int events;
    };
    // Only jtSelected and jtGroup fire OnSelectShape; every state is still stored in JobType.
    for (const Case c : {Case{jtIdle, 0}, Case{jtSelected, 1}, Case{jtCreate, 0}, Case{jtMove, 0},
                         Case{jtResize, 0}, Case{jtGroup, 1}}) {
        selectEvents = 0;
        canvas.JobChg(c.state);
        EXPECT_EQ(canvas.JobType, c.state);
        EXPECT_EQ(selectEvents, c.events) << int(c.state);
    }
    // Without a handler, JobChg must still change the state.
    canvas.OnSelectShape = nullptr;
    canvas.JobChg(jtSelected);
    EXPECT_EQ(canvas.JobType, jtSelected);
}

TEST_F(CanvasTest, SetObjTypeDeselectsAndChoosesTheNextKindWithoutAnEvent) {
    AddFive();
    Select({"2", "3"});
    canvas.JobType = jtSelected;
    // Choosing a kind to create deselects everything and returns to idle, firing no event.
    canvas.SetObjType(otEllipse);
    EXPECT_EQ(canvas.NewKind, otEllipse);
    EXPECT_EQ(canvas.JobType, jtIdle);
    EXPECT_EQ(canvas.GetActiveCount(), 0);
    EXPECT_EQ(selectEvents, 0);
}

TEST_F(CanvasTest, NotActiveEndsEveryEditing) {
    AddFive();
    Select({"4"});
    canvas.NewKind = otText;
    canvas.JobType = jtMove;
    // Writing through InEdit makes the in-place edit so that it can be shown here.
    canvas.InEdit->Visible = true;
    canvas.Editing = 1;
    // NotActive clears the creation kind, the job, the selection, the in-place edit and the
    // editing flag, but leaves the order unchanged.
    canvas.NotActive();
    EXPECT_EQ(canvas.NewKind, otNone);
    EXPECT_EQ(canvas.JobType, jtIdle);
    EXPECT_EQ(canvas.GetActiveCount(), 0);
    EXPECT_FALSE(canvas.InEdit->Visible);
    EXPECT_EQ(canvas.Editing, 0);
    EXPECT_EQ(Order(), "1 2 3 4 5");
}

} // namespace
} // namespace rk::test
