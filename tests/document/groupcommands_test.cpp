// The group and ungroup commands on a document: the chain, the pole count,
// the grid's rows and the capacity (which counts every group member), the
// refusals, and a group through the native file and back.
#include "document/groupbuilder.h"
#include "document/nativebytes.h"
#include "document/nativefile.h"
#include "platform/sjis.h"
#include "support/glyphfixture.h"
#include "support/polefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk::test {
namespace {

// Measures a text as ten dots for each character that SjisCharCount reports. It is handed to every
// GroupBuilder here, so widths do not depend on glyph metrics.
int TenPerChar(const TFont&, const std::string& text) {
    return 10 * int(SjisCharCount(text));
}

// Each document built by Make is constructed from this fixture's glyph list and settings, so both
// live as long as the test.
class GroupCommandsTest : public ::testing::Test {
protected:
    GlyphList glyphs;
    Settings settings;

    // A nameplate document of `count` poles, 80 dots long, labelled "P1",
    // "P2", ... in line 1 and "Q1", "Q2", ... in line 2.
    std::unique_ptr<EditDocument> Make(int count, int capacity = 20, std::uint8_t type = wtPlate) {
        // Set before the document is constructed, so the capacity a test passes applies from the
        // start. Make(4, 4) builds a document already at its limit.
        settings.EditMax = capacity;
        auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->SetWorkType(type);
        doc->WorkWidth = 12;
        doc->WorkPitch = 10;
        doc->PreviewWidth = 400;
        doc->PreviewHeight = 200;
        doc->PanelWidth = 400;
        for (int i = 1; i <= count; ++i) {
            // Each pole is appended at the end and given both labelled lines. RelayoutPole comes
            // after the texts are added so the layout sees them.
            KDat* p = doc->AppendLastPole(false);
            p->Font.Name = NameplateFamily();
            p->FontHeight = 24;
            p->Lines = 2;
            talk* a = p->AddPoleText(("P" + std::to_string(i)).c_str());
            a->LineTag = tagLine1;
            a->Font.SetName(NameplateFamily());
            talk* b = p->AddPoleText(("Q" + std::to_string(i)).c_str());
            b->LineTag = tagLine2;
            b->Font.SetName(NameplateFamily());
            doc->RelayoutPole(p);
        }
        // Selecting the head and clearing Modified gives every test the same starting state. Tests
        // can then check that a command sets Modified to 1 and that a refusal leaves it at 0.
        doc->SelectPole(doc->HeadPole);
        doc->Modified = 0;
        return doc;
    }

    // Gives one string per pole in chain order: "G" plus the member count for a group (FirstMember
    // set), otherwise the line-1 text. A pole with no line-1 item, such as the one appended after
    // a group at the end, gives "".
    static std::vector<std::string> Labels(const EditDocument& doc) {
        std::vector<std::string> out;
        for (const KDat* p = doc.HeadPole; p; p = p->NextPole) {
            const talk* t = p->FindItemByTag(tagLine1);
            out.push_back(p->FirstMember ? "G" + std::to_string(p->MemberCount) : t ? t->Text : "");
        }
        return out;
    }

    // Uses default group settings except for the kind, measured with TenPerChar. The builder is
    // returned by value and passed to MakeGroup by the tests.
    GroupBuilder Builder(int kind = gkUpper) {
        GroupSettings s;
        s.Kind = kind;
        return GroupBuilder(s, TenPerChar);
    }
};

// Grouping three poles from pole 2 of five turns P2 to P4 into one pole. PoleCount goes from 5 to
// 3 and the grid loses two rows. LeafCount stays 5 because it counts group members.
TEST_F(GroupCommandsTest, GroupingThreePolesFollowsCountRowsAndCapacity) {
    auto doc = Make(5);
    // Rows are read before grouping so the drop of two (three poles become one) can be checked
    // afterwards.
    const int rows = doc->GridRows;
    auto builder = Builder();
    ASSERT_EQ(MakeGroup(*doc, 2, 3, builder), GroupResult::Done);
    EXPECT_EQ(Labels(*doc), (std::vector<std::string>{"P1", "G3", "P5"}));
    EXPECT_EQ(doc->PoleCount, 3);
    EXPECT_EQ(doc->GridRows, rows - 2);
    EXPECT_EQ(doc->LeafCount(), 5);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(2));
    EXPECT_EQ(doc->Modified, 1);
    // A plain kind gives the group and the pole before it a solid dividing line.
    EXPECT_EQ(doc->PoleByNumber(2)->DividingLine, dlSolid);
    EXPECT_EQ(doc->PoleByNumber(1)->DividingLine, dlSolid);
    EXPECT_EQ(doc->PoleByNumber(3)->DividingLine, dlNone);
    // Run after every command here, refusals included, so a command that fails partway through
    // would also be caught.
    ExpectSoundChain(*doc);
}

// Grouping poles 3 and 4 of four leaves nothing after the group, so an empty pole is appended.
// PoleCount stays 4 (P1, P2, group, new pole) and LeafCount is 5 (four members or poles plus the
// new one).
TEST_F(GroupCommandsTest, GroupingTheLastPolesAppendsOne) {
    auto doc = Make(4);
    auto builder = Builder();
    ASSERT_EQ(MakeGroup(*doc, 3, 2, builder), GroupResult::Done);
    EXPECT_EQ(Labels(*doc), (std::vector<std::string>{"P1", "P2", "G2", ""}));
    EXPECT_EQ(doc->PoleCount, 4);
    EXPECT_EQ(doc->LeafCount(), 5);
    ExpectSoundChain(*doc);
}

// With capacity 4 and four poles, grouping the last two would need that appended pole. The command
// returns NoRoom with the labels and Modified unchanged.
TEST_F(GroupCommandsTest, AGroupAtTheEndOfAFullDocumentIsRefused) {
    auto doc = Make(4, 4);
    auto builder = Builder();
    EXPECT_EQ(MakeGroup(*doc, 3, 2, builder), GroupResult::NoRoom);
    EXPECT_EQ(Labels(*doc), (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
    EXPECT_EQ(doc->Modified, 0);
    ExpectSoundChain(*doc);
    // Within the chain it needs no new pole and goes ahead.
    EXPECT_EQ(MakeGroup(*doc, 1, 2, builder), GroupResult::Done);
    ExpectSoundChain(*doc);
}

TEST_F(GroupCommandsTest, RefusalsLeaveTheChainAlone) {
    auto doc = Make(5);
    auto plain = Builder(gkUpper);
    auto custom = Builder(gkUpperCustom);
    // With a plain kind a count of 1 is not a range, and TooFew carries its own message text.
    EXPECT_EQ(MakeGroup(*doc, 2, 1, plain), GroupResult::TooFew);
    EXPECT_STREQ(GroupResultMessage(GroupResult::TooFew), "グループを作成する範囲を決定して下さい");
    // A selection below the last pole is no range at all, for any kind.
    EXPECT_EQ(MakeGroup(*doc, 6, 3, custom), GroupResult::TooFew);
    // A count of zero is refused the same way.
    EXPECT_EQ(MakeGroup(*doc, 2, 0, custom), GroupResult::TooFew);
    EXPECT_EQ(Labels(*doc).size(), 5u);

    // A real group at number 2 is made first, and Modified is reset so the refusals below can be
    // shown not to mark the document.
    ASSERT_EQ(MakeGroup(*doc, 2, 2, plain), GroupResult::Done);
    doc->Modified = 0;
    // One group anywhere in the range refuses it.
    EXPECT_EQ(MakeGroup(*doc, 1, 2, plain), GroupResult::Regroup);
    EXPECT_EQ(MakeGroup(*doc, 2, 3, custom), GroupResult::Regroup);
    EXPECT_STREQ(GroupResultMessage(GroupResult::Regroup), "グループを再グループ化することはできません");
    EXPECT_EQ(Labels(*doc), (std::vector<std::string>{"P1", "G2", "P4", "P5"}));
    EXPECT_EQ(doc->Modified, 0);
    ExpectSoundChain(*doc);
}

// From pole 3 with a count of 10, only poles 3 and 4 exist, so the group has two members. An empty
// pole is then appended, as when grouping the last poles.
TEST_F(GroupCommandsTest, ARangePastTheLastPoleIsCutToTheChain) {
    auto doc = Make(4);
    auto custom = Builder(gkLowerCustom);
    ASSERT_EQ(MakeGroup(*doc, 3, 10, custom), GroupResult::Done);
    EXPECT_EQ(Labels(*doc), (std::vector<std::string>{"P1", "P2", "G2", ""}));
    ExpectSoundChain(*doc);
    // A custom kind groups a single pole.
    ASSERT_EQ(MakeGroup(*doc, 1, 1, custom), GroupResult::Done);
    EXPECT_EQ(Labels(*doc), (std::vector<std::string>{"G1", "P2", "G2", ""}));
    ExpectSoundChain(*doc);
}

// Line-2 text and width are recorded for each pole before grouping. Comparing them after the
// dissolve shows the members come back unchanged and in their old order.
TEST_F(GroupCommandsTest, UngroupRestoresThePolesAndTheirPlace) {
    auto doc = Make(5);
    std::vector<std::pair<std::string, int>> before;
    for (const KDat* p = doc->HeadPole; p; p = p->NextPole)
        before.emplace_back(p->FindItemByTag(tagLine2)->Text, p->Width);
    const int rows = doc->GridRows;
    auto builder = Builder(gkLower);
    ASSERT_EQ(MakeGroup(*doc, 1, 3, builder), GroupResult::Done);
    KDat* group = doc->HeadPole;
    ASSERT_TRUE(group->FirstMember);
    KDat* first = group->FirstMember;
    doc->Modified = 0;

    // DissolveGroup returns true for a group. The first member takes the group's place as head and
    // current pole, and the count, rows and Modified are all checked.
    ASSERT_TRUE(DissolveGroup(*doc, group));
    EXPECT_EQ(doc->HeadPole, first);
    EXPECT_EQ(doc->CurrentPole, first);
    EXPECT_EQ(Labels(*doc), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
    std::vector<std::pair<std::string, int>> after;
    for (const KDat* p = doc->HeadPole; p; p = p->NextPole)
        after.emplace_back(p->FindItemByTag(tagLine2)->Text, p->Width);
    EXPECT_EQ(after, before);
    EXPECT_EQ(doc->PoleCount, 5);
    EXPECT_EQ(doc->GridRows, rows);
    EXPECT_EQ(doc->Modified, 1);
    ExpectSoundChain(*doc);
    EXPECT_FALSE(DissolveGroup(*doc, doc->HeadPole)) << "a plain pole is no group";
}

// A custom kind with brackets on both halves and a full split line gives the group many items to
// store. Re-saving the reopened document must give the same bytes, so nothing is lost or
// reordered.
TEST_F(GroupCommandsTest, AGroupSurvivesSaveAndReopenByteForByte) {
    auto doc = Make(4);
    GroupSettings s;
    s.Kind = gkUpperCustom;
    s.CharCodeL = 2;
    s.CharCodeR = 2;
    s.SplitChar = gcBoth;
    s.SplitLine = glFull;
    GroupBuilder builder(s, TenPerChar);
    ASSERT_EQ(MakeGroup(*doc, 1, 3, builder), GroupResult::Done);
    const std::string saved = NativeFileBytes(*doc);

    // A fresh document with the same settings and glyph list reads the saved bytes back.
    auto reopened = std::make_unique<EditDocument>(settings, glyphs.Head());
    ByteReader in(saved);
    ASSERT_TRUE(ReadNativeFile(in, *reopened));
    EXPECT_EQ(reopened->PoleCount, doc->PoleCount);
    EXPECT_EQ(reopened->LeafCount(), doc->LeafCount());
    EXPECT_EQ(reopened->HeadPole->MemberCount, 3);
    EXPECT_EQ(NativeFileBytes(*reopened), saved);
    ExpectSoundChain(*reopened);
}

// FromSettings takes the kind and split line from the stored settings and CharRet from its
// argument, 4 here. StoreInto writes the kind to GrpType (gkLower 1, gkLowerCustom 3). The line
// and overflow details are written only for a custom kind, so the plain kind leaves the stored 3
// and false in place.
TEST(GroupSettingsRecord, OnlyCustomKindsStoreTheirDetails) {
    Settings st;
    GroupSettings g = GroupSettings::FromSettings(st, 4);
    EXPECT_EQ(g.Kind, gkUpper);
    EXPECT_EQ(g.SplitLine, glLower);
    EXPECT_EQ(g.CharRet, 4);
    g.SplitLine = glFull;
    g.OverCut = true;
    g.Kind = gkLower;
    g.StoreInto(st);
    EXPECT_EQ(st.GrpType, 1);
    EXPECT_EQ(st.GrpLine, 3) << "a plain kind keeps the stored details";
    EXPECT_FALSE(st.GrpChrOverCut);
    g.Kind = gkLowerCustom;
    g.StoreInto(st);
    EXPECT_EQ(st.GrpType, 3);
    EXPECT_EQ(st.GrpLine, glFull);
    EXPECT_TRUE(st.GrpChrOverCut);
}

} // namespace
} // namespace rk::test
