// The group builder: the geometry of a group pole worked out by hand from
// its members' sizes and texts in the nameplate glyph family (cells 8x12,
// 12x24, 20x40, gap 2), the overflow chain, brackets, and the earlier form.
#include "document/groupbuilder.h"
#include "platform/sjis.h"
#include "support/glyphfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace rk::test {
namespace {

// Ten dots a character for fonts that are not glyph families.
int TenPerChar(const TFont&, const std::string& text) {
    return 10 * int(SjisCharCount(text));
}

struct Member {
    int width;
    const char* line1;
    const char* line2;
    int fontHeight = 24;
};

class GroupBuilderTest : public ::testing::Test {
protected:
    GlyphList glyphs;
    std::vector<KDat*> chain; // owned until grouped
    KDat* before = nullptr;
    KDat* after = nullptr;

    ~GroupBuilderTest() override {
        // Deleting a group frees its members; plain poles unlink themselves.
        for (KDat* p = before; p;) {
            KDat* next = p->NextPole;
            delete p;
            p = next;
        }
    }

    KDat* Pole(int width, int height = 96) {
        auto* p = new KDat;
        p->Glyphsets = glyphs.Head();
        p->Width = width;
        p->Height = height;
        p->Pitch = width / 8.0;
        p->CharGap = 2;
        p->FontHeight = 24;
        p->Font.Name = NameplateFamily();
        p->Font.Height = 24;
        p->Lines = 2;
        return p;
    }

    static void AddLine(KDat* p, int tag, const char* text, int height) {
        if (!text) return;
        talk* t = p->AddPoleText(text);
        t->LineTag = tag;
        t->Font.SetName(NameplateFamily());
        t->Font.SetHeight(height);
    }

    // A chain: one pole before, the members, one pole after.
    void MakeChain(const std::vector<Member>& members, int height = 96) {
        before = Pole(40, height);
        KDat* last = before;
        for (const Member& m : members) {
            KDat* p = Pole(m.width, height);
            AddLine(p, tagLine1, m.line1, m.fontHeight);
            AddLine(p, tagLine2, m.line2, m.fontHeight);
            last->NextPole = p;
            p->PrevPole = last;
            chain.push_back(p);
            last = p;
        }
        after = Pole(40, height);
        last->NextPole = after;
        after->PrevPole = last;
    }

    KDat* Build(GroupBuilder& builder) {
        KDat* group = new KDat;
        group->Glyphsets = glyphs.Head();
        EXPECT_EQ(builder.BuildGroupPole(group, chain.front(), int(chain.size()), chain.back()), 0);
        return group;
    }

    // The group's 'G' items of one kind in the order they were added.
    static std::vector<const talk*> Items(const KDat* group, int tag, std::uint8_t kind) {
        std::vector<const talk*> out;
        for (const talk* t = group->Head; t; t = t->Next)
            if (t->LineTag == tag && t->ObjType == kind) out.push_back(t);
        return out;
    }
    static std::vector<std::tuple<std::string, int, int, int, int, int>> Texts(const KDat* group) {
        std::vector<std::tuple<std::string, int, int, int, int, int>> out;
        for (const talk* t : Items(group, tagGroupText, otText))
            out.emplace_back(t->Text, t->Font->Height, t->Rect.Left, t->Rect.Top, t->Rect.Right,
                             t->Rect.Bottom);
        return out;
    }
    static std::vector<TRect> Lines(const KDat* group, int tag) {
        std::vector<TRect> out;
        for (const talk* t : Items(group, tag, otLine))
            out.push_back(t->Rect);
        return out;
    }
};

using TextRow = std::tuple<std::string, int, int, int, int, int>;

TEST_F(GroupBuilderTest, DefaultKindOverThreeNameplatePoles) {
    // H = 96, half 48. Members 80, 96 and 64 wide; line 2 stays with each
    // member, line 1 is shared: "A" + "BC" + "D".
    MakeChain({{80, "A", "11"}, {96, "BC", "222"}, {64, "D", "3"}});
    chain.back()->DividingLine = dlDotted;
    GroupBuilder builder(GroupSettings{}, TenPerChar);
    KDat* group = Build(builder);

    EXPECT_EQ(group->Width, 240);
    EXPECT_DOUBLE_EQ(group->Pitch, 30.0);
    EXPECT_EQ(group->Height, 96);
    EXPECT_EQ(int(group->Lines), 2);
    EXPECT_FALSE(group->EditEnabled());
    EXPECT_EQ(group->MemberCount, 3);
    EXPECT_EQ(group->FirstMember, chain.front());

    // Widths: "11" 2x12+2 = 26, "222" 3x12+4 = 40, "3" 12, "ABCD" 4x12+6 = 54.
    // Left = member start + (member width - w)/2 + 1; line 2 in the lower
    // half at 48 + (48 - 24)/2 = 60, the common line at (48 - 24)/2 = 12.
    const std::vector<TextRow> texts = {
        {"11", 24, 28, 60, 54, 84},    // 0 + 27 + 1
        {"222", 24, 109, 60, 149, 84}, // 80 + 28 + 1
        {"3", 24, 203, 60, 215, 84},   // 176 + 26 + 1
        {"ABCD", 24, 94, 12, 148, 36}, // 0 + 93 + 1
    };
    EXPECT_EQ(Texts(group), texts);

    // Separators at the member ends in the lower half, two dots wide, solid.
    const std::vector<TRect> separators = {{80, 48, 80, 96}, {176, 48, 176, 96}};
    EXPECT_EQ(Lines(group, tagGroupText), separators);
    for (const talk* t : Items(group, tagGroupText, otLine)) {
        EXPECT_EQ(t->LineWidth, 2);
        EXPECT_EQ(t->LineStyle, psSolid);
    }
    // The centre line across the group, the last member's dividing line.
    EXPECT_EQ(Lines(group, tagSplitLine), (std::vector<TRect>{TRect{0, 48, 240, 48}}));
    EXPECT_EQ(group->DividingLine, dlDotted);
    const talk* marker = group->FindItemByTag(tagGroupKind);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Rect, (TRect{0, 0, 0, 0}));

    // Spliced: the neighbours see the group, the members are hidden in it.
    EXPECT_EQ(before->NextPole, group);
    EXPECT_EQ(after->PrevPole, group);
    EXPECT_EQ(group->PrevPole, before);
    EXPECT_EQ(group->NextPole, after);
    EXPECT_EQ(chain.front()->PrevPole, nullptr);
    EXPECT_EQ(chain.back()->NextPole, nullptr);
    for (KDat* m : chain)
        EXPECT_FALSE(m->Visible);
}

TEST_F(GroupBuilderTest, LowerKindKeepsLineOneAndSeparatesTheUpperHalf) {
    MakeChain({{80, "11", "A"}, {80, "22", "B"}});
    GroupSettings s;
    s.Kind = gkLower;
    GroupBuilder builder(s, TenPerChar);
    KDat* group = Build(builder);
    // "11" over the first member in the upper half; "AB" (26) over 160 in
    // the lower half: (160 - 26)/2 + 1 = 68, top 60.
    const std::vector<TextRow> texts = {
        {"11", 24, 28, 12, 54, 36}, {"22", 24, 108, 12, 134, 36}, {"AB", 24, 68, 60, 94, 84}};
    EXPECT_EQ(Texts(group), texts);
    EXPECT_EQ(Lines(group, tagGroupText), (std::vector<TRect>{TRect{80, 0, 80, 48}}));
    EXPECT_EQ(group->FindItemByTag(tagGroupKind)->Rect.Left, 1);
}

TEST_F(GroupBuilderTest, CustomKindWithBracketsAndCentreSeparators) {
    MakeChain({{80, "A", "11"}, {96, "BC", "222"}, {64, "D", "3"}});
    GroupSettings s;
    s.Kind = gkUpperCustom;
    s.CenterLine = 0;
    s.SplitLine = glCentre;
    s.CharCodeL = 1; // "*"
    s.CharCodeR = 2; // ")"
    s.SplitChar = gcBoth;
    GroupBuilder builder(s, TenPerChar);
    // Reserve: one cell of the first glyph set (8) for the asterisk, and
    // twice the new pole's gap (2).
    KDat probe;
    probe.Glyphsets = glyphs.Head();
    EXPECT_EQ(builder.BracketReserve(&probe), 12);
    KDat* group = Build(builder);

    // The reserve of 12 leaves every text fitting: places as in the default.
    const std::vector<TextRow> texts = {
        {"11", 24, 28, 60, 54, 84},
        {"222", 24, 109, 60, 149, 84},
        {"3", 24, 203, 60, 215, 84},
        {"ABCD", 24, 94, 12, 148, 36},
        // Brackets in the first set's cell 8x12. The asterisk centred on the
        // left end: -(8/2) - 1 = -5; the parenthesis inside the right end:
        // 240 - 8 - 1 - 1 = 230. Top: (48 - 12)/2 = 18, and as 48 - 18 - 6
        // >= 16 with an asterisk, 48 - 6 - 16 = 26; upper at 26 - 1, lower
        // at 96 - 26 - 12 + 1 = 59.
        {"*", 12, -5, 25, 3, 37},
        {")", 12, 230, 25, 238, 37},
        {"*", 12, -5, 59, 3, 71},
        {")", 12, 230, 59, 238, 71},
    };
    EXPECT_EQ(Texts(group), texts);
    // Centre separators 48 -/+ 7, and no centre line.
    const std::vector<TRect> separators = {{80, 41, 80, 55}, {176, 41, 176, 55}};
    EXPECT_EQ(Lines(group, tagGroupText), separators);
    EXPECT_TRUE(Lines(group, tagSplitLine).empty());
    EXPECT_EQ(group->FindItemByTag(tagGroupKind)->Rect.Left, 2);
}

TEST_F(GroupBuilderTest, ShrinkThroughTheFamilyThenSplit) {
    // "ABCDEF" at 24 over 48 dots: 82 wide, 77 with the gap narrowed to 1.
    // Shrinking reaches 12 (8-dot cells): 58, 53 with gap 1, still too wide,
    // and the family has nothing smaller. Split: the longest prefix below 48
    // is "ABCD" (38; "ABCDE" is 48). The two lines share the lower half:
    // (48 - 2x12)/2 + 48 = 60.
    MakeChain({{48, "X", "ABCDEF"}, {48, "Y", "G"}});
    GroupBuilder builder(GroupSettings{}, TenPerChar);
    KDat* group = Build(builder);
    const std::vector<TextRow> texts = {
        {"ABCD", 12, 6, 60, 44, 72}, // (48 - 38)/2 + 1
        {"EF", 12, 6, 72, 24, 84},   // 8 + 2 + 8
        {"G", 24, 67, 60, 79, 84},   // 48 + 18 + 1
        {"XY", 24, 36, 12, 62, 36},  // (96 - 26)/2 + 1
    };
    EXPECT_EQ(Texts(group), texts);
}

TEST_F(GroupBuilderTest, CutKeepsWhatFitsAndPlacesItAgain) {
    MakeChain({{48, "X", "ABCDEF"}, {48, "Y", "G"}});
    GroupSettings s;
    s.OverCut = true;
    s.OverSmall = false;
    s.OverSplit = false;
    GroupBuilder builder(s, TenPerChar);
    KDat* group = Build(builder);
    // "ABC" is 40, "ABCD" would be 54.
    EXPECT_EQ(std::get<0>(Texts(group)[0]), "ABC");
    EXPECT_EQ(Texts(group)[0], TextRow("ABC", 24, 5, 60, 45, 84));
}

TEST_F(GroupBuilderTest, FixedSplitCountNeverCutsACharacter) {
    // "あいう" is six bytes; a count of 3 falls inside the second character
    // and ends the first line after the first one.
    const std::string wide = "\x82\xa0\x82\xa2\x82\xa4";
    MakeChain({{24, "X", wide.c_str()}, {48, "Y", "G"}});
    GroupSettings s;
    s.OverSmall = false;
    s.CharRet = 3;
    GroupBuilder builder(s, TenPerChar);
    KDat* group = Build(builder);
    const auto texts = Texts(group);
    EXPECT_EQ(std::get<0>(texts[0]), wide.substr(0, 2));
    EXPECT_EQ(std::get<0>(texts[1]), wide.substr(2));
}

TEST_F(GroupBuilderTest, CustomKindOverOnePoleHasNoSeparator) {
    MakeChain({{80, "A", "1"}});
    GroupSettings s;
    s.Kind = gkLowerCustom;
    GroupBuilder builder(s, TenPerChar);
    KDat* group = Build(builder);
    EXPECT_EQ(group->MemberCount, 1);
    EXPECT_TRUE(Lines(group, tagGroupText).empty());
}

TEST_F(GroupBuilderTest, MissingLinesAddNothing) {
    // No member has line 1: no common text; the second has no line 2.
    // With SplitLine none the separator item is still there, with no length.
    MakeChain({{80, nullptr, "1"}, {80, nullptr, nullptr}});
    GroupSettings s;
    s.Kind = gkUpperCustom;
    s.SplitLine = glNone;
    GroupBuilder builder(s, TenPerChar);
    KDat* group = Build(builder);
    ASSERT_EQ(Texts(group).size(), 1u);
    EXPECT_EQ(std::get<0>(Texts(group)[0]), "1");
    EXPECT_EQ(Lines(group, tagGroupText), (std::vector<TRect>{TRect{80, 0, 80, 0}}));
}

TEST_F(GroupBuilderTest, RefusesARunThatIsNotWhatItSays) {
    MakeChain({{80, "A", "1"}, {80, "B", "2"}});
    GroupBuilder builder(GroupSettings{}, TenPerChar);
    KDat group;
    EXPECT_EQ(builder.BuildGroupPole(&group, chain.front(), 3, chain.back()), -1);
    EXPECT_EQ(builder.BuildGroupPole(&group, chain.front(), 2, after), -1);
    EXPECT_EQ(before->NextPole, chain.front());
    EXPECT_EQ(group.ObjCount, 0);
}

TEST(GroupFontSteps, NextSmallerFont) {
    GlyphList glyphs;
    TFont f;
    f.Name = NameplateFamily();
    const struct {
        const std::string* name;
        int height, smaller;
    } cases[] = {
        {&NameplateFamily(), 40, 24},
        {&NameplateFamily(), 24, 12},
        {&NameplateFamily(), 12, 0},
        // The tube family follows the nameplate family in the list: its
        // smallest size has a different family before it.
        {&TubeFamily(), 16, 0},
        {&TubeFamily(), 26, 20},
    };
    for (const auto& c : cases) {
        f.Name = *c.name;
        f.Height = c.height;
        EXPECT_EQ(GroupBuilder::NextSmallerFont(f, glyphs.Head()), c.smaller) << c.height;
    }
    f.Name = "Gothic";
    for (const auto& [h, s] : {std::pair{83, 68}, {26, 20}, {17, 16}, {16, 0}, {12, 0}, {20, 16}}) {
        f.Height = h;
        EXPECT_EQ(GroupBuilder::NextSmallerFont(f, glyphs.Head()), s) << h;
    }
}

TEST(GroupTextFit, FitGroupTextKeepsAPrefixBelowTheRoom) {
    GlyphList glyphs;
    GroupBuilder builder(GroupSettings{}, TenPerChar);
    TFont f;
    f.Name = "Gothic";
    f.Height = 20;
    // Ten dots a character plus the gap of 2: "AB" 22, "ABC" 34, "ABCD" 46.
    EXPECT_EQ(builder.FitGroupText("ABCDEF", f, glyphs.Head(), 46, 2), 3u);
    EXPECT_EQ(builder.FitGroupText("ABCDEF", f, glyphs.Head(), 47, 2), 4u);
    EXPECT_EQ(builder.FitGroupText("ABCDEF", f, glyphs.Head(), 1, 2), 1u);
    EXPECT_EQ(builder.FitGroupText("ABC", f, glyphs.Head(), 1000, 2), 2u) << "never the whole text";
    EXPECT_EQ(builder.FitGroupText("\x82\xa0\x82\xa2", f, glyphs.Head(), 1000, 2), 2u);
    // A lone lead byte at the end is one character.
    EXPECT_EQ(builder.FitGroupText("A\x82", f, glyphs.Head(), 1000, 2), 1u);
    EXPECT_EQ(builder.FitGroupText("", f, glyphs.Head(), 10, 2), 0u);
}

// The earlier builder as the QN2 import runs it: kinds 0 and 1 with their
// fixed values.
TEST_F(GroupBuilderTest, EarlierBuilderPlainKind) {
    MakeChain({{80, "A", "11"}, {96, "BC", "222"}, {64, "D", "3"}});
    OldGroupSettings s;
    s.CharOver = goSmallerSplit;
    s.SplitChar = gcBoth;
    s.SetGroupKind(gkUpper);
    EXPECT_EQ(s.SplitLine, glLower);
    EXPECT_EQ(s.SplitChar, gcNone);
    EXPECT_EQ(s.CharOver, goAsIs);
    OldGroupBuilder builder(s, TenPerChar);
    KDat* group = new KDat;
    group->Glyphsets = glyphs.Head();
    ASSERT_EQ(builder.BuildGroupPole(group, chain.front(), 3, chain.back()), 0);
    // Members as before; the common text one dot left of the centre:
    // (240 - 54)/2 - 1 = 92.
    const std::vector<TextRow> texts = {
        {"11", 24, 28, 60, 54, 84},
        {"222", 24, 109, 60, 149, 84},
        {"3", 24, 203, 60, 215, 84},
        {"ABCD", 24, 92, 12, 146, 36},
    };
    EXPECT_EQ(Texts(group), texts);
    EXPECT_EQ(Lines(group, tagGroupText), (std::vector<TRect>{{80, 48, 80, 96}, {176, 48, 176, 96}}));
}

TEST_F(GroupBuilderTest, EarlierBuilderMeasuresOnceAndLeavesTextAsPlaced) {
    // With the full gap "ABCDEF" is 82 over 48 dots: (48 - 82)/2 + 1 = -16.
    MakeChain({{48, "X", "ABCDEF"}, {48, "Y", "G"}});
    OldGroupSettings s;
    s.SetGroupKind(gkUpper);
    OldGroupBuilder builder(s, TenPerChar);
    KDat* group = new KDat;
    group->Glyphsets = glyphs.Head();
    ASSERT_EQ(builder.BuildGroupPole(group, chain.front(), 2, chain.back()), 0);
    EXPECT_EQ(Texts(group)[0], TextRow("ABCDEF", 24, -16, 60, 66, 84));
}

TEST(EarlierGroupKind, CustomKindsTurnTheSeparatorToTheMembersSide) {
    OldGroupSettings s;
    s.SplitLine = glUpper;
    s.SetGroupKind(gkUpperCustom);
    EXPECT_EQ(s.SplitLine, glLower);
    s.SetGroupKind(gkLowerCustom);
    EXPECT_EQ(s.SplitLine, glUpper);
    s.SplitLine = glFull;
    s.SetGroupKind(gkUpperCustom);
    EXPECT_EQ(s.SplitLine, glFull);
}

TEST_F(GroupBuilderTest, EarlierBuilderReservesParenthesesFirst) {
    OldGroupSettings s;
    s.Kind = gkUpperCustom;
    s.CharCodeL = 1;
    s.CharCodeR = 2;
    s.SplitChar = gcUpper;
    KDat probe;
    probe.Glyphsets = glyphs.Head();
    // Two cells for the parenthesis (16) where the current builder takes
    // one for the asterisk, plus twice the gap.
    EXPECT_EQ(OldGroupBuilder(s, TenPerChar).BracketReserve(&probe), 20);
    GroupSettings c;
    c.CharCodeL = 1;
    c.CharCodeR = 2;
    c.SplitChar = gcUpper;
    EXPECT_EQ(GroupBuilder(c, TenPerChar).BracketReserve(&probe), 12);
    // Without a glyph list the text "()" or "*" in the pole's font at 20.
    probe.Glyphsets = nullptr;
    EXPECT_EQ(OldGroupBuilder(s, TenPerChar).BracketReserve(&probe), 24);
    EXPECT_EQ(GroupBuilder(c, TenPerChar).BracketReserve(&probe), 14);
}

} // namespace
} // namespace rk::test
