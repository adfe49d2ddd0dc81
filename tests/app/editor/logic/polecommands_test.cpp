// The editor's commands on the pole chain: delete, cut, copy, paste, insert,
// select all and add, with the shared pole clipboard and the capacity, which
// counts every group member.
#include "app/editor/logic/polecommands.h"
#include "support/glyphfixture.h"
#include "support/polefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rk::test {
namespace {

// Tests the pole-chain commands: deleting, cutting, copying, pasting, inserting, selecting all and
// adding. Each test builds documents through Make, runs one or more commands against the fixture's
// shared PoleClipboard, and then checks four things: the labels in chain order, the current pole
// and selected rows, the Modified flag and grid-row notifications, and the chain invariants
// through ExpectSoundChain. CountedPole and the global g_destroyed counter record when poles are
// freed, which shows whether the document or the clipboard owns group members. Tests that read the
// counter reset it to zero just before the step they measure, because earlier frees also add to
// it.
int g_destroyed = 0;
// A KDat whose destructor adds one to g_destroyed. Counting frees through the base class depends
// on KDat having a virtual destructor, which the override shows it has.
struct CountedPole : KDat {
    ~CountedPole() override { ++g_destroyed; }
};

// Records every grid row count the document reports through GridRowsChanged, in order. Tests can
// then see whether the document notified the view at all, and with which count.
struct RowsView : DocumentView {
    std::vector<int> rows;
    void GridRowsChanged(int n) override { rows.push_back(n); }
};

// Make passes the fixture's settings and view to every document it builds. A change to
// settings.EditMax or settings.Work[] before a Make call therefore applies to that document and to
// the ones built after it.
class PoleCommandsTest : public ::testing::Test {
protected:
    // A document of `count` poles labelled "P1", "P2", ... in line '1'.
    std::unique_ptr<EditDocument> Make(std::uint8_t type, int count, int capacity = 20) {
        // Capacity is read from the shared settings, so each call sets it again rather than
        // keeping the previous test's value.
        settings.EditMax = capacity;
        auto doc = std::make_unique<EditDocument>(settings, glyphs.Head(), &view);
        doc->SetWorkType(type);
        doc->WorkWidth = 8;
        doc->WorkPitch = 10;
        doc->PreviewWidth = 400;
        doc->PreviewHeight = 200;
        doc->PanelWidth = 400;
        for (int i = 1; i <= count; ++i) {
            KDat* p = doc->AppendLastPole(false);
            if (i == 1) {
                p->Font.Name = NameplateFamily();
                p->FontHeight = 24;
            }
            p->AddPoleText(("P" + std::to_string(i)).c_str())->LineTag = tagLine1;
        }
        // A document built with zero poles keeps no current pole. Modified is cleared so that
        // building the document is not counted as an edit.
        if (doc->HeadPole) doc->SelectPole(doc->HeadPole);
        doc->Modified = 0;
        return doc;
    }

    // Gives an empty string for a null pole or for a pole without a line-1 item, so a new empty
    // pole shows as "".
    static std::string Label(const KDat* p) {
        const talk* t = p ? p->FindItemByTag(tagLine1) : nullptr;
        return t ? t->Text : std::string();
    }

    // Walks only NextPole from the head, so the members hanging off a group pole's FirstMember do
    // not appear in the list.
    static std::vector<std::string> Labels(const EditDocument& doc) {
        std::vector<std::string> out;
        for (const KDat* p = doc.HeadPole; p; p = p->NextPole)
            out.push_back(Label(p));
        return out;
    }

    // Makes a pole a group of `members` hidden members, counted when freed.
    static void MakeGroup(EditDocument& doc, KDat* pole, int members) {
        // The factory makes every member a CountedPole, so freeing the members shows up in
        // g_destroyed.
        MakeGroupPole(doc, pole, members, [] { return new CountedPole; });
    }

    static void ExpectSound(const EditDocument& doc) { ExpectSoundChain(doc); }

    Settings settings;
    GlyphList glyphs;
    RowsView view;
    PoleClipboard clipboard;
};

using Strings = std::vector<std::string>;

// ---- Paste ------------------------------------------------------------------

TEST_F(PoleCommandsTest, PasteWithPoleFiveCurrentPutsTheCopiesAtFiveToSeven) {
    // k is zero-based and n is a count: copying from 1 for 3 takes P2–P4. Pole 5 is current, so
    // the copies land at numbers 5–7 and the old pole 5 moves to 8, giving 8 + 3 = 11 poles.
    auto doc = Make(wtLongLabelEdge, 8);
    ASSERT_EQ(CopyPoles(*doc, clipboard, 1, 3), PoleEdit::Done);
    EXPECT_EQ(doc->Modified, 0) << "copying changes nothing";
    KDat* former5 = doc->PoleByNumber(5);
    doc->JumpToPole(5);

    EXPECT_EQ(PasteAtCurrentPole(*doc, clipboard), PoleEdit::Done);

    EXPECT_EQ(Labels(*doc), (Strings{"P1", "P2", "P3", "P4", "P2", "P3", "P4", "P5", "P6", "P7", "P8"}));
    EXPECT_EQ(doc->PoleNumber(former5), 8);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(5));
    EXPECT_EQ(doc->SelectedRows.Top, 5);
    EXPECT_NE(doc->PoleByNumber(5), clipboard.FirstPole()) << "a paste makes new poles";
    EXPECT_EQ(doc->Modified, 1);
    ExpectSound(*doc);

    // The clipboard keeps its poles: a second paste makes further copies.
    ASSERT_EQ(clipboard.PoleCount(), 3);
    // Pasting at index 0 puts the copies first, so the count becomes 11 + 3 = 14 and the head
    // reads P2.
    EXPECT_EQ(PastePoles(*doc, clipboard, 0), PoleEdit::Done);
    EXPECT_EQ(doc->PoleCount, 14);
    EXPECT_EQ(Label(doc->HeadPole), "P2");
    ExpectSound(*doc);
}

// One row per work type: the DotPrint setting and the rotate, quantity and cut values every pasted
// pole should end up with.
struct EmptyPasteCase {
    std::uint8_t type;
    int dotSetting; // the work type's DotPrint setting
    int rotate;
    int showQuantity;
    int cut;
};

class PasteOntoEmpty : public PoleCommandsTest, public ::testing::WithParamInterface<EmptyPasteCase> {};

TEST_P(PasteOntoEmpty, FirstCopyBecomesTheHeadPoleWithTheWorkTypesDot) {
    const EmptyPasteCase c = GetParam();
    // Copied from a document of another kind, with marks of its own.
    auto donor = Make(wtTube, 2);
    for (KDat* p = donor->HeadPole; p; p = p->NextPole) {
        p->Cut = 1;
        p->RotateVertical = std::uint8_t(1 - c.rotate);
        p->ShowQuantity = std::uint8_t(1 - c.showQuantity);
        p->SetPositionDot(c.dotSetting == 2 ? 1 : 2);
        p->SetDividingLine(dlSolid);
    }
    ASSERT_EQ(CopyPoles(*donor, clipboard, 0, 2), PoleEdit::Done);
    // Freeing the donor before pasting shows the clipboard holds poles of its own, independent of
    // the document they came from.
    donor.reset(); // the clipboard outlives the editor that filled it

    // The setting is changed after the donor was built, so only the target document sees it. It is
    // set for three work settings so that each case's type finds it.
    settings.Work[wsTube].DotPrint = settings.Work[wsMLabel].DotPrint = settings.Work[wsLLabel].DotPrint =
        c.dotSetting;
    auto doc = Make(c.type, 0);
    ASSERT_EQ(doc->HeadPole, nullptr);
    EXPECT_EQ(PastePoles(*doc, clipboard, 0), PoleEdit::Done);

    ASSERT_NE(doc->HeadPole, nullptr);
    EXPECT_EQ(Labels(*doc), (Strings{"P1", "P2"}));
    EXPECT_EQ(doc->CurrentPole, doc->HeadPole);
    for (const KDat* p = doc->HeadPole; p; p = p->NextPole) {
        EXPECT_EQ(p->PositionDot, c.dotSetting);
        EXPECT_EQ(p->FindItemByTag(tagPositionDot) != nullptr, c.dotSetting != 0);
        EXPECT_EQ(p->RotateVertical, c.rotate);
        EXPECT_EQ(p->ShowQuantity, c.showQuantity);
        EXPECT_EQ(p->Cut, c.cut);
        // The grid label type drops the donor's solid dividing line; the other types keep it.
        EXPECT_EQ(p->DividingLine, c.type == wtGridLabel ? dlNone : dlSolid);
    }
    ExpectSound(*doc);
}

INSTANTIATE_TEST_SUITE_P(WorkTypes, PasteOntoEmpty,
                         ::testing::Values(EmptyPasteCase{wtTube, 1, 1, 1, 1},
                                           EmptyPasteCase{wtPlate, 0, 0, 0, 0},
                                           EmptyPasteCase{wtGridLabel, 2, 1, 1, 1},
                                           EmptyPasteCase{wtLongLabelCentre, 1, 0, 1, 1}));

// k is the zero-based paste index; expectedDot is the PositionDot each copy should carry.
struct DotSourceCase {
    int k;
    int expectedDot;
};

class PasteDotSource : public PoleCommandsTest, public ::testing::WithParamInterface<DotSourceCase> {};

TEST_P(PasteDotSource, CopiesTakeTheHeadPolesSizeAndDot) {
    // The DotPrint setting (1) differs from the dot the poles carry (2). This shows which of the
    // two sources a copy follows.
    settings.Work[wsMLabel].DotPrint = 1;
    auto doc = Make(wtGridLabel, 3);
    // The document's poles carry a dot of their own, unlike the setting.
    for (KDat* p = doc->HeadPole; p; p = p->NextPole)
        p->SetPositionDot(2);
    const int height = doc->HeadPole->Height;
    const int width = doc->HeadPole->Width;

    // The donor poles are 20 taller and 30 wider, so equal sizes after the paste prove the copies
    // were resized to the head pole.
    auto donor = Make(wtGridLabel, 2);
    for (KDat* p = donor->HeadPole; p; p = p->NextPole) {
        p->Height = height + 20;
        p->Width = width + 30;
    }
    ASSERT_EQ(CopyPoles(*donor, clipboard, 0, 2), PoleEdit::Done);

    ASSERT_EQ(PastePoles(*doc, clipboard, GetParam().k), PoleEdit::Done);
    const KDat* first = doc->PoleByNumber(GetParam().k + 1);
    EXPECT_EQ(doc->CurrentPole, first);
    // Checks both copies: the loop stops at the pole after the second one.
    for (const KDat* p = first; p != first->NextPole->NextPole; p = p->NextPole) {
        EXPECT_EQ(p->Height, height);
        EXPECT_EQ(p->Width, width);
        EXPECT_EQ(p->PositionDot, GetParam().expectedDot);
        const talk* dot = p->FindItemByTag(tagPositionDot);
        ASSERT_NE(dot, nullptr);
        // For example, a head height of h puts the dot item's bottom at h - 6.
        EXPECT_EQ(dot->Rect.Bottom, height - 6) << "the dot sits on the pole's new edge";
    }
    ExpectSound(*doc);
}

// At the front the first copy is the head pole and takes the document's
// setting; elsewhere the copies follow the head pole.
INSTANTIATE_TEST_SUITE_P(Places, PasteDotSource,
                         ::testing::Values(DotSourceCase{0, 1}, DotSourceCase{2, 2}, DotSourceCase{3, 2}));

TEST_F(PoleCommandsTest, PastingAGroupOfFourNeedsFourRowsAndTakesThreeFromTheGrid) {
    // The clipboard holds one group pole of four members.
    auto donor = Make(wtPlate, 1);
    // The head pole is detached from the donor by clearing its head, current pole and count, so
    // the donor no longer frees it. The pole is then grouped and handed to the clipboard, which
    // owns it and its four CountedPole members from then on.
    KDat* group = donor->HeadPole;
    donor->HeadPole = donor->CurrentPole = nullptr;
    donor->SetPoleCount(0);
    MakeGroup(*donor, group, 4);
    clipboard.SetClipboardPoles(group);
    ASSERT_EQ(clipboard.LeafCount(), 4);

    // Three rows left: no room.
    auto full = Make(wtPlate, 5, 8);
    view.rows.clear();
    EXPECT_EQ(PastePoles(*full, clipboard, 1), PoleEdit::NoRoom);
    EXPECT_STREQ(PoleEditMessage(PoleEdit::NoRoom), "") << "refused silently";
    EXPECT_EQ(full->PoleCount, 5);
    // Here the grid shows capacity + 1 rows (8 + 1 = 9). Nothing changed, so no notification is
    // expected.
    EXPECT_EQ(full->GridRows, 9);
    EXPECT_EQ(full->Modified, 0);
    EXPECT_TRUE(view.rows.empty());

    // Four rows left: pasted.
    auto doc = Make(wtPlate, 5, 9);
    EXPECT_EQ(PastePoles(*doc, clipboard, 1), PoleEdit::Done);
    EXPECT_EQ(doc->PoleCount, 6);
    EXPECT_EQ(doc->GridRows, 10 - 3);
    EXPECT_EQ(view.rows.back(), 7);
    const KDat* pasted = doc->PoleByNumber(2);
    ASSERT_EQ(pasted->MemberCount, 4);
    int members = 0;
    for (const KDat* m = pasted->FirstMember; m; m = m->NextPole) {
        ++members;
        EXPECT_FALSE(m->Visible);
        EXPECT_EQ(Label(m), "M" + std::to_string(members));
    }
    EXPECT_EQ(members, 4) << "the copy has members of its own";
    // The pasted group's members are distinct objects from the clipboard's members.
    EXPECT_NE(pasted->FirstMember, clipboard.FirstPole()->FirstMember);
    ExpectSound(*doc);

    // The copy goes with its members, the clipboard keeps its own.
    g_destroyed = 0;
    doc.reset();
    EXPECT_EQ(g_destroyed, 0) << "the members freed were the copy's";
    clipboard.ClearClipboard();
    EXPECT_EQ(g_destroyed, 4);
}

// ---- Delete -----------------------------------------------------------------

struct DeleteCase {
    // k is the zero-based first index and n the count. left is the expected labels afterwards;
    // current is the label of the pole that should be current.
    const char* name;
    int count, k, n;
    Strings left;
    const char* current;
};

class DeleteRange : public PoleCommandsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteRange, RemovesTheRunAndSelectsItsNeighbour) {
    const DeleteCase& c = GetParam();
    auto doc = Make(wtTube, c.count);
    EXPECT_EQ(DeletePoles(*doc, c.k, c.n), PoleEdit::Done);
    EXPECT_EQ(Labels(*doc), c.left);
    EXPECT_EQ(Label(doc->CurrentPole), c.current);
    // After a delete the selection collapses to the single row of the new current pole.
    EXPECT_EQ(doc->SelectedRows.Top, doc->PoleNumber(doc->CurrentPole));
    EXPECT_EQ(doc->SelectedRows.Bottom, doc->SelectedRows.Top);
    EXPECT_EQ(doc->Modified, 1);
    ExpectSound(*doc);
}

// Middle removes P2 and P3, and the pole after them (P4) becomes current. LastTwo has no pole
// after the run, so the one before it (P3) becomes current. PastTheEnd asks for 9 poles from index
// 3 and removes only the two that exist.
INSTANTIATE_TEST_SUITE_P(Runs, DeleteRange,
                         ::testing::Values(DeleteCase{"Middle", 6, 1, 2, {"P1", "P4", "P5", "P6"}, "P4"},
                                           DeleteCase{"Front", 4, 0, 1, {"P2", "P3", "P4"}, "P2"},
                                           DeleteCase{"LastTwo", 5, 3, 2, {"P1", "P2", "P3"}, "P3"},
                                           DeleteCase{"PastTheEnd", 5, 3, 9, {"P1", "P2", "P3"}, "P3"}),
                         [](const auto& info) { return std::string(info.param.name); });

// count and capacity build the document; n is the delete length from index 0 and may exceed count.
struct DeleteAllCase {
    const char* name;
    int count, capacity, n;
};

class DeleteAll : public PoleCommandsTest, public ::testing::WithParamInterface<DeleteAllCase> {};

TEST_P(DeleteAll, LeavesOneNewEmptyPoleThatIsCurrent) {
    const DeleteAllCase& c = GetParam();
    auto doc = Make(wtPlate, c.count, c.capacity);
    KDat* last = doc->LastPole();
    // The old last pole is given 2 lines and quantity 7, so the test can show that the fresh pole
    // left behind takes these values.
    last->Lines = 2;
    last->Quantity = 7;
    EXPECT_EQ(DeletePoles(*doc, 0, c.n), PoleEdit::Done);
    ASSERT_EQ(doc->PoleCount, 1);
    EXPECT_EQ(doc->CurrentPole, doc->HeadPole);
    EXPECT_FALSE(EditDocument::PoleHasText(doc->HeadPole));
    EXPECT_EQ(doc->HeadPole->Lines, 2) << "the new pole was appended after the old last one";
    EXPECT_EQ(doc->HeadPole->Quantity, 7);
    EXPECT_EQ(doc->PoleCapacity, c.capacity);
    ExpectSound(*doc);
}

// Covers a document with room, a full one, a range far past the end of a full one, and a single
// pole.
INSTANTIATE_TEST_SUITE_P(Documents, DeleteAll,
                         ::testing::Values(DeleteAllCase{"WithRoom", 4, 20, 4},
                                           DeleteAllCase{"Full", 4, 4, 4},
                                           DeleteAllCase{"FullRangePastTheEnd", 3, 3, 50},
                                           DeleteAllCase{"OnePole", 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoleCommandsTest, DeletingAGroupGivesItsMembersRowsBackAndFreesThemOnce) {
    auto doc = Make(wtPlate, 4);
    // A group of three on pole 2 costs 2 rows: 21 - 2 = 19. Deleting poles 2 and 3 must free each
    // of the three members once and give the grid its 21 rows back.
    MakeGroup(*doc, doc->PoleByNumber(2), 3);
    ASSERT_EQ(doc->GridRows, 21 - 2);
    g_destroyed = 0;
    EXPECT_EQ(DeletePoles(*doc, 1, 2), PoleEdit::Done);
    EXPECT_EQ(g_destroyed, 3);
    EXPECT_EQ(doc->GridRows, 21);
    EXPECT_EQ(view.rows.back(), 21);
    EXPECT_EQ(Labels(*doc), (Strings{"P1", "P4"}));
    ExpectSound(*doc);
}

// ---- Cut and copy -----------------------------------------------------------

TEST_F(PoleCommandsTest, CutMovesTheRunToTheClipboard) {
    auto doc = Make(wtTube, 5);
    // Selected rows are pole numbers starting at 1, so rows 2–3 cut P2 and P3.
    doc->SelectedRows = {2, 3};
    EXPECT_EQ(CutSelectedPoles(*doc, clipboard), PoleEdit::Done);
    EXPECT_EQ(Labels(*doc), (Strings{"P1", "P4", "P5"}));
    EXPECT_EQ(Label(doc->CurrentPole), "P4");
    EXPECT_EQ(doc->Modified, 1);
    ASSERT_EQ(clipboard.PoleCount(), 2);
    EXPECT_EQ(Label(clipboard.FirstPole()), "P2");
    EXPECT_EQ(Label(clipboard.FirstPole()->NextPole), "P3");
    // The cut run is unlinked from the document at both ends; its first pole has no predecessor on
    // the clipboard.
    EXPECT_EQ(clipboard.FirstPole()->PrevPole, nullptr);
    ExpectSound(*doc);
}

// command has the signature shared by CutPoles and CopyPoles: document, clipboard, zero-based
// index and count.
struct GroupRefusalCase {
    const char* name;
    std::function<PoleEdit(EditDocument&, PoleClipboard&, int, int)> command;
    PoleEdit refusal;
    const char* message;
};

class GroupRefusal : public PoleCommandsTest, public ::testing::WithParamInterface<GroupRefusalCase> {};

TEST_P(GroupRefusal, ARangeHoldingAGroupPoleIsLeftAlone) {
    const GroupRefusalCase& c = GetParam();
    auto doc = Make(wtLongLabelEdge, 5);
    // The group sits on pole 4, so index 1 with count 3 (poles 2–4) contains it, while count 2
    // (poles 2–3) does not.
    MakeGroup(*doc, doc->PoleByNumber(4), 2);
    // The clipboard is filled first so the test can show a refused command leaves it as it was.
    ASSERT_EQ(CopyPoles(*doc, clipboard, 0, 1), PoleEdit::Done);
    const KDat* held = clipboard.FirstPole();

    EXPECT_EQ(c.command(*doc, clipboard, 1, 3), c.refusal);
    EXPECT_STREQ(PoleEditMessage(c.refusal), c.message);
    EXPECT_EQ(Labels(*doc), (Strings{"P1", "P2", "P3", "P4", "P5"}));
    EXPECT_EQ(doc->Modified, 0);
    EXPECT_EQ(clipboard.FirstPole(), held) << "the clipboard keeps what it had";
    EXPECT_EQ(clipboard.PoleCount(), 1);
    // The poles before the group can still be taken.
    EXPECT_EQ(c.command(*doc, clipboard, 1, 2), PoleEdit::Done);
    ExpectSound(*doc);
}

INSTANTIATE_TEST_SUITE_P(Commands, GroupRefusal,
                         ::testing::Values(GroupRefusalCase{"Cut", CutPoles, PoleEdit::GroupNotCut,
                                                            "グループデータは切り取りできません"},
                                           GroupRefusalCase{"Copy", CopyPoles, PoleEdit::GroupNotCopied,
                                                            "グループデータはコピーできません"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Insert -----------------------------------------------------------------

struct InsertCase {
    // k is the zero-based insert index, which may be past the end.
    const char* name;
    int k;
    int source; // number of the pole whose attributes the new one takes, before the insert
};

class InsertSource : public PoleCommandsTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertSource, NewPoleTakesTheAttributesOfThePoleBeforeIt) {
    const InsertCase& c = GetParam();
    auto doc = Make(wtTube, 4);
    int i = 0;
    // Each pole gets attributes that differ by index, so the inserted pole reveals which pole it
    // copied.
    for (KDat* p = doc->HeadPole; p; p = p->NextPole, ++i) {
        p->Pitch = 11 + i;
        p->Width = 88 + 8 * i;
        p->FontHeight = std::uint8_t(20 + i);
        p->Font.Name = i % 2 ? TubeFamily() : NameplateFamily();
        p->Lines = 1 + i % 3;
        p->Quantity = std::int16_t(3 + i);
        p->Position = std::uint8_t(i % 3);
        p->SetDividingLine(std::uint8_t(1 + i));
        p->SetSplitLines(std::uint8_t(i % 2));
        p->Cut = std::uint8_t(i % 2);
        p->SetVertical(std::uint8_t((i + 1) % 2));
    }
    const KDat* source = doc->PoleByNumber(c.source);
    const Strings before = Labels(*doc);

    // Inserting at index k gives the new pole number k + 1, and it takes the attributes of the
    // pole before it. At the front there is no pole before it, and the new pole copies pole 1
    // instead (AtOne). For example, AtThree inserts at index 2 and copies pole 2.
    KDat* p = InsertPole(*doc, c.k, true);
    ASSERT_NE(p, nullptr);
    // An index past the end is treated as 4, placing the pole after the last one (PastTheEnd: 9
    // becomes 4).
    const int at = std::min(c.k, 4);
    EXPECT_EQ(doc->PoleNumber(p), at + 1);
    EXPECT_FALSE(EditDocument::PoleHasText(p));
    Strings expected = before;
    expected.insert(expected.begin() + at, "");
    EXPECT_EQ(Labels(*doc), expected);
    EXPECT_EQ(doc->CurrentPole, p);
    EXPECT_EQ(doc->Modified, 1);

    EXPECT_EQ(p->Width, source->Width);
    EXPECT_EQ(p->Pitch, source->Pitch);
    EXPECT_EQ(p->FontHeight, source->FontHeight);
    EXPECT_EQ(p->Font.Name, source->Font.Name);
    EXPECT_EQ(p->Lines, source->Lines);
    EXPECT_EQ(p->Quantity, source->Quantity);
    EXPECT_EQ(p->Position, source->Position);
    EXPECT_EQ(p->DividingLine, source->DividingLine);
    EXPECT_EQ(p->SplitLines, source->SplitLines);
    EXPECT_EQ(p->Cut, source->Cut);
    EXPECT_EQ(p->Vertical, source->Vertical);
    const talk* line = p->FindItemByTag(tagDividingLine);
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->Rect.Left, p->Width - 2) << "the dividing line stands at the copied width";
    ExpectSound(*doc);
}

INSTANTIATE_TEST_SUITE_P(Places, InsertSource,
                         ::testing::Values(InsertCase{"AtOne", 0, 1}, InsertCase{"AtTwo", 1, 1},
                                           InsertCase{"AtThree", 2, 2}, InsertCase{"AfterTheLast", 4, 4},
                                           InsertCase{"PastTheEnd", 9, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Passing false keeps the current pole. The copied pole has automatic size (FontHeight 0) and 3
// lines; the new pole keeps the automatic size but gets 1 line.
TEST_F(PoleCommandsTest, InsertWithoutRefreshLeavesTheSelectionAndAutomaticSizeGetsOneLine) {
    auto doc = Make(wtTube, 3);
    doc->PoleByNumber(2)->FontHeight = 0;
    doc->PoleByNumber(2)->Lines = 3;
    KDat* current = doc->CurrentPole;
    KDat* p = InsertPole(*doc, 2, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(doc->CurrentPole, current);
    EXPECT_EQ(p->FontHeight, 0);
    EXPECT_EQ(p->Lines, 1);
    ExpectSound(*doc);
}

// ---- Capacity ---------------------------------------------------------------

struct CapacityCase {
    const char* name;
    std::function<bool(EditDocument&, PoleClipboard&)> command; // true when it added poles
};

class FullDocument : public PoleCommandsTest, public ::testing::WithParamInterface<CapacityCase> {};

// Three poles, one of them a group of three: five of five rows are taken.
TEST_P(FullDocument, GroupMembersCountAgainstTheCapacity) {
    // The clipboard is filled with P1, a single leaf, before pole 3 is grouped. With capacity 5,
    // the two plain poles plus the group's three members fill every row, so any of the three
    // commands must refuse.
    auto doc = Make(wtPlate, 3, 5);
    ASSERT_EQ(CopyPoles(*doc, clipboard, 0, 1), PoleEdit::Done);
    MakeGroup(*doc, doc->PoleByNumber(3), 3);
    ASSERT_EQ(doc->LeafCount(), 5);
    KDat* current = doc->CurrentPole;

    EXPECT_FALSE(GetParam().command(*doc, clipboard));
    EXPECT_EQ(doc->PoleCount, 3);
    EXPECT_EQ(doc->CurrentPole, current);
    ExpectSound(*doc);

    // One member fewer and there is room for exactly one more.
    auto roomy = Make(wtPlate, 3, 6);
    ASSERT_EQ(CopyPoles(*roomy, clipboard, 0, 1), PoleEdit::Done);
    MakeGroup(*roomy, roomy->PoleByNumber(3), 3);
    EXPECT_TRUE(GetParam().command(*roomy, clipboard));
    EXPECT_EQ(roomy->PoleCount, 4);
    ExpectSound(*roomy);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FullDocument,
    ::testing::Values(
        CapacityCase{"Add", [](EditDocument& d, PoleClipboard&) { return AddPole(d) != nullptr; }},
        CapacityCase{"Insert",
                     [](EditDocument& d, PoleClipboard&) { return InsertPole(d, 1, true) != nullptr; }},
        CapacityCase{"Paste", [](EditDocument& d,
                                 PoleClipboard& c) { return PastePoles(d, c, 1) == PoleEdit::Done; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The document is full at 4 of 4, so the insert is refused; even so, the document ends up marked
// modified.
TEST_F(PoleCommandsTest, RefusedInsertStillMarksTheDocumentModified) {
    auto doc = Make(wtTube, 4, 4);
    EXPECT_EQ(InsertPole(*doc, 1, true), nullptr);
    EXPECT_EQ(doc->Modified, 1);
    EXPECT_EQ(Labels(*doc), (Strings{"P1", "P2", "P3", "P4"}));
}

// ---- Appending after a command ---------------------------------------------

struct RelinkCase {
    const char* name;
    std::function<void(EditDocument&, PoleClipboard&)> command;
};

class AppendAfterCommand : public PoleCommandsTest, public ::testing::WithParamInterface<RelinkCase> {};

// The document remembers the end of its chain between appends; every command
// that relinks, removes or groups poles must leave the next append at the
// real end, not behind a pole that moved, went to the clipboard or was freed.
TEST_P(AppendAfterCommand, TheNextPoleGoesBehindTheRealEnd) {
    auto doc = Make(wtPlate, 5);
    // This append makes the document remember the end of the chain before the command runs.
    doc->AppendLastPole(false); // the end is remembered now
    GetParam().command(*doc, clipboard);
    ExpectSound(*doc);

    const int count = doc->PoleCount;
    const int leaves = doc->LeafCount();
    // Finds the real end by walking the chain instead of trusting the end the document remembered.
    KDat* end = nullptr;
    for (KDat* p = doc->HeadPole; p; p = p->NextPole)
        end = p;
    KDat* added = doc->AppendLastPole(false);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->PrevPole, end);
    EXPECT_EQ(end->NextPole, added);
    EXPECT_EQ(added->NextPole, nullptr);
    EXPECT_EQ(doc->PoleCount, count + 1);
    EXPECT_EQ(doc->LeafCount(), leaves + 1);
    ExpectSound(*doc);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AppendAfterCommand,
    ::testing::Values(
        RelinkCase{"InsertFirst", [](EditDocument& d, PoleClipboard&) { InsertPole(d, 0, true); }},
        RelinkCase{"InsertMiddle", [](EditDocument& d, PoleClipboard&) { InsertPole(d, 3, true); }},
        RelinkCase{"DeleteLast", [](EditDocument& d, PoleClipboard&) { DeletePoles(d, d.PoleCount - 1, 1); }},
        RelinkCase{"DeleteLastTwo",
                   [](EditDocument& d, PoleClipboard&) { DeletePoles(d, d.PoleCount - 2, 2); }},
        RelinkCase{"DeleteAll", [](EditDocument& d, PoleClipboard&) { DeletePoles(d, 0, d.PoleCount); }},
        RelinkCase{"CutLastThenPasteAtTheEnd",
                   [](EditDocument& d, PoleClipboard& c) {
                       // The cut takes the last pole, and pasting at the new count puts it back at
                       // the end.
                       CutPoles(d, c, d.PoleCount - 1, 1);
                       PastePoles(d, c, d.PoleCount);
                   }},
        RelinkCase{"CutLastThenPasteFirst",
                   [](EditDocument& d, PoleClipboard& c) {
                       CutPoles(d, c, d.PoleCount - 1, 1);
                       PastePoles(d, c, 0);
                   }},
        RelinkCase{"GroupTheLast",
                   [](EditDocument& d, PoleClipboard&) { MakeGroupPole(d, d.LastPole(), 3); }},
        RelinkCase{"DeleteAGroup",
                   [](EditDocument& d, PoleClipboard&) {
                       // Groups pole 2 and then deletes it, so the chain and leaf counts both
                       // shrink before the append.
                       MakeGroupPole(d, d.PoleByNumber(2), 3);
                       DeletePoles(d, 1, 1);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Empty chains and ranges past the end -----------------------------------

TEST_F(PoleCommandsTest, CommandsOnAnEmptyDocumentChangeNothing) {
    // A one-pole donor fills the clipboard, so the test can show the empty document's commands
    // leave it alone.
    auto donor = Make(wtTube, 1);
    ASSERT_EQ(CopyPoles(*donor, clipboard, 0, 1), PoleEdit::Done);
    const KDat* held = clipboard.FirstPole();

    auto doc = Make(wtTube, 0);
    // A selection of rows 1–3 in a document that has no poles.
    doc->SelectedRows = {1, 3};
    EXPECT_EQ(DeletePoles(*doc, 0, 3), PoleEdit::Unchanged);
    EXPECT_EQ(DeleteSelectedPoles(*doc), PoleEdit::Unchanged);
    EXPECT_EQ(CutSelectedPoles(*doc, clipboard), PoleEdit::Unchanged);
    EXPECT_EQ(CopySelectedPoles(*doc, clipboard), PoleEdit::Unchanged);
    EXPECT_EQ(InsertPole(*doc, 0, true), nullptr);
    EXPECT_EQ(InsertAtCurrentPole(*doc), nullptr);
    SelectAllPoles(*doc);
    EXPECT_EQ(doc->HeadPole, nullptr);
    EXPECT_EQ(doc->CurrentPole, nullptr);
    EXPECT_EQ(doc->PoleCount, 0);
    EXPECT_EQ(doc->Modified, 0);
    EXPECT_EQ(clipboard.FirstPole(), held) << "an empty copy does not clear the clipboard";

    // Paste and add fill it.
    EXPECT_EQ(PasteAtCurrentPole(*doc, clipboard), PoleEdit::Done);
    EXPECT_EQ(Labels(*doc), (Strings{"P1"}));
    ExpectSound(*doc);
}

TEST_F(PoleCommandsTest, AddToAnEmptyDocumentMakesTheHeadPole) {
    auto doc = Make(wtTube, 0);
    KDat* p = AddPole(*doc);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(doc->HeadPole, p);
    EXPECT_EQ(doc->CurrentPole, p);
    ExpectSound(*doc);
}

// The copy range as a zero-based index and count, the expected result, and how many poles the
// clipboard should hold afterwards.
struct OutsideCase {
    const char* name;
    int k, n;
    PoleEdit result;
    int copied;
};

class RangeOutside : public PoleCommandsTest, public ::testing::WithParamInterface<OutsideCase> {};

TEST_P(RangeOutside, CopyTakesOnlyThePolesThere) {
    const OutsideCase& c = GetParam();
    auto doc = Make(wtTube, 5);
    EXPECT_EQ(CopyPoles(*doc, clipboard, c.k, c.n), c.result);
    EXPECT_EQ(clipboard.PoleCount(), c.copied);
    EXPECT_EQ(doc->PoleCount, 5);
}

// RunsPastTheEnd copies P4 and P5. StartsBeforeTheFirst covers indices -1 to 1, of which only
// poles 1 and 2 exist. A count of zero or less copies nothing.
INSTANTIATE_TEST_SUITE_P(Ranges, RangeOutside,
                         ::testing::Values(OutsideCase{"RunsPastTheEnd", 3, 10, PoleEdit::Done, 2},
                                           OutsideCase{"StartsPastTheEnd", 5, 2, PoleEdit::Unchanged, 0},
                                           OutsideCase{"StartsBeforeTheFirst", -1, 3, PoleEdit::Done, 2},
                                           OutsideCase{"Empty", 2, 0, PoleEdit::Unchanged, 0},
                                           OutsideCase{"Reversed", 2, -2, PoleEdit::Unchanged, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoleCommandsTest, DeleteStartingPastTheEndChangesNothing) {
    auto doc = Make(wtTube, 3);
    // Index 3 in a document of three poles names no pole, so nothing is removed and Modified stays
    // 0.
    EXPECT_EQ(DeletePoles(*doc, 3, 1), PoleEdit::Unchanged);
    EXPECT_EQ(Labels(*doc), (Strings{"P1", "P2", "P3"}));
    EXPECT_EQ(doc->Modified, 0);
}

// ---- Selection and adding ---------------------------------------------------

TEST_F(PoleCommandsTest, SelectAllPaintsEveryPoleAndMakesTheFirstCurrent) {
    auto doc = Make(wtTube, 4);
    // Pole 3 is made current first, so the test shows select-all moves the current pole back to
    // the head.
    doc->JumpToPole(3);
    SelectAllPoles(*doc);
    EXPECT_EQ(doc->CurrentPole, doc->HeadPole);
    EXPECT_EQ(doc->SelectedRows.Top, 1);
    EXPECT_EQ(doc->SelectedRows.Bottom, 4);
    for (const KDat* p = doc->HeadPole; p; p = p->NextPole)
        EXPECT_EQ(p->Color, kPoleSelectedColor);
}

TEST_F(PoleCommandsTest, AddSelectsTheNewPoleOrKeepsTheCurrentWhenFull) {
    // Capacity 3: the third pole fits and becomes current. The fourth is refused, and the current
    // pole stays where the jump left it.
    auto doc = Make(wtTube, 2, 3);
    KDat* added = AddPole(*doc);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(doc->CurrentPole, added);
    EXPECT_EQ(doc->PoleNumber(added), 3);
    doc->JumpToPole(1);
    EXPECT_EQ(AddPole(*doc), nullptr);
    EXPECT_EQ(doc->CurrentPole, doc->HeadPole);
    ExpectSound(*doc);
}

// ---- The clipboard ----------------------------------------------------------

TEST(PoleClipboardTest, FreesEveryPoleAndMemberOnce) {
    // The chain a → group holds two poles. Its leaves are a and the two members (3), so the group
    // pole itself is not counted as a leaf.
    g_destroyed = 0;
    {
        PoleClipboard clipboard;
        EXPECT_EQ(clipboard.ClipboardState(), 0);
        auto* a = new CountedPole;
        auto* group = new CountedPole;
        auto* m1 = new CountedPole;
        auto* m2 = new CountedPole;
        a->NextPole = group;
        group->PrevPole = a;
        m1->NextPole = m2;
        m2->PrevPole = m1;
        group->FirstMember = m1;
        group->MemberCount = 2;
        clipboard.SetClipboardPoles(a);
        EXPECT_EQ(clipboard.ClipboardState(), 1);
        EXPECT_EQ(clipboard.PoleCount(), 2);
        EXPECT_EQ(clipboard.LeafCount(), 3);

        // Storing another chain lets go of the first.
        clipboard.SetClipboardPoles(new CountedPole);
        EXPECT_EQ(g_destroyed, 4);
        clipboard.ClearClipboard();
        EXPECT_EQ(g_destroyed, 5);
        EXPECT_EQ(clipboard.ClipboardState(), 0);
        EXPECT_EQ(clipboard.FirstPole(), nullptr);

        clipboard.SetClipboardPoles(new CountedPole);
    }
    // The last stored pole is freed when the clipboard goes out of scope, making 6.
    EXPECT_EQ(g_destroyed, 6) << "the clipboard frees what it holds when it goes";
}

// ---- The popup menu ---------------------------------------------------------

// One row per selection, with what each menu shows: the pop-up's group items
// follow the current pole alone, the F3 menu's the range too.
struct GroupItems {
    bool group;   // グループ化
    bool ungroup; // グループ解除
};

// type, the group on the current pole, the selected row count and the clipboard's state set up the
// case. The rest are the expected group items per menu and the paste and serial states, which both
// menus share.
struct PopupCase {
    const char* name;
    std::uint8_t type;
    bool currentIsGroup;
    int rows;
    bool clipboardFilled;
    GroupItems popup;
    GroupItems f3;
    bool paste;
    bool serial;
};

class Popup : public PoleCommandsTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(Popup, OffersTheItemsTheSelectionAllows) {
    const PopupCase& c = GetParam();
    auto doc = Make(c.type, 4);
    if (c.clipboardFilled) {
        ASSERT_EQ(CopyPoles(*doc, clipboard, 0, 1), PoleEdit::Done);
    }
    // The current pole is the head, so the group always sits on row 1 of the selection.
    if (c.currentIsGroup) MakeGroup(*doc, doc->CurrentPole, 2);
    doc->SelectedRows = {1, c.rows};
    // Both menus are checked against the same document; only the group items differ between them.
    for (const auto& [menu, want] : {std::pair{PoleMenu::TextPopup, c.popup}, std::pair{PoleMenu::F3Menu, c.f3}}) {
        SCOPED_TRACE(menu == PoleMenu::TextPopup ? "pop-up" : "F3 menu");
        const PolePopupState s = PolePopup(*doc, clipboard, menu);
        EXPECT_EQ(s.GroupVisible, want.group);
        EXPECT_EQ(s.GroupSplitVisible, want.ungroup);
        EXPECT_EQ(s.PasteEnabled, c.paste);
        EXPECT_EQ(s.SerialEnabled, c.serial);
    }
    // The Edit menu's paste item depends on the clipboard alone, not on the selection.
    EXPECT_EQ(EditMenuPasteEnabled(clipboard), c.clipboardFilled);
}

constexpr GroupItems kNone{false, false}, kGroup{true, false}, kUngroup{false, true};

// In these rows the pop-up offers group items only for a single row, or for two rows on a plain
// plate pole, while F3 also offers grouping for a range. Serial is disabled in both three-row
// cases. Paste follows the clipboard in every row.
INSTANTIATE_TEST_SUITE_P(
    Menus, Popup,
    ::testing::Values(PopupCase{"TubeNeverGroups", wtTube, false, 1, false, kNone, kNone, false, true},
                      PopupCase{"GridLabelNeverGroups", wtGridLabel, true, 1, true, kNone, kNone, true, true},
                      PopupCase{"PlatePole", wtPlate, false, 2, true, kGroup, kGroup, true, true},
                      PopupCase{"PlateGroupOneRow", wtPlate, true, 1, false, kUngroup, kUngroup, false, true},
                      PopupCase{"LongLabelGroupTwoRows", wtLongLabelEdge, true, 2, false, kNone, kGroup, false,
                                true},
                      PopupCase{"CentreLabelGroupOneRow", wtLongLabelCentre, true, 1, true, kUngroup, kUngroup,
                                true, true},
                      PopupCase{"PlateGroupThreeRows", wtPlate, true, 3, true, kNone, kGroup, true, false},
                      PopupCase{"ThreeRowsNoSerial", wtLongLabelCentre, false, 3, false, kGroup, kGroup, false,
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rk::test
