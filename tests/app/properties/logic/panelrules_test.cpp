// The property panel's rules: limits per work type, the two size lists and
// their heights, the pole number box and the standard pitch.
#include "app/properties/logic/panelrules.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"

#include <gtest/gtest.h>

namespace rk::test {
namespace {

// Each row gives one work type's expected limits for the width box and the pitch box. The row for
// the bare number 9 expects the same limits as the two long-label rows.
TEST(PanelRulesTest, LimitsPerWorkType) {
    struct Row {
        int type;
        // Each limit is written {decimals, minimum, maximum}. The grid label's width {0, 5, 12},
        // for instance, allows whole millimetres from 5 to 12, which the panel test finds again in
        // HabaEdit.
        FloatLimits width, pitch;
    } rows[] = {
        {wtTube, {1, 2.0, 8.0}, {0, 6, 100}},
        {wtPlate, {1, 4.0, 12.0}, {2, 0.1, 100}},
        {wtGridLabel, {0, 5, 12}, {0, 8, 90}},
        {wtLongLabelEdge, {1, 2.5, 13.0}, {2, 2.5, 100}},
        {wtLongLabelCentre, {1, 2.5, 13.0}, {2, 2.5, 100}},
        {9, {1, 2.5, 13.0}, {2, 2.5, 100}},
    };
    for (const Row& r : rows) {
        // Tags any failure inside the loop with the row's type number, since all rows share the
        // same six checks.
        SCOPED_TRACE(r.type);
        const PanelLimits l = LimitsForWorkType(r.type);
        EXPECT_EQ(l.Width.Decimals, r.width.Decimals);
        EXPECT_DOUBLE_EQ(l.Width.Min, r.width.Min);
        EXPECT_DOUBLE_EQ(l.Width.Max, r.width.Max);
        EXPECT_EQ(l.Pitch.Decimals, r.pitch.Decimals);
        EXPECT_DOUBLE_EQ(l.Pitch.Min, r.pitch.Min);
        EXPECT_DOUBLE_EQ(l.Pitch.Max, r.pitch.Max);
    }
}

TEST(PanelRulesTest, SizeListSwitchKeepsTheSizeWhereItCan) {
    // Nine entries to three: SS and S become S, M and L keep their name, 2L
    // and larger become L, automatic becomes L.
    const int toGlyph[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {7, 2}, {8, 2}, {-1, -1}};
    // Each pair is {entry in the nine-entry list, entry in the three-entry list}. -1 stands for no
    // entry and must come back as -1, not as a made-up size.
    for (const auto& c : toGlyph)
        EXPECT_EQ(GlyphSizeEntryFrom(c[0]), c[1]) << c[0];
    // Three entries to nine: S, M, L keep their name.
    const int toStandard[][2] = {{0, 1}, {1, 2}, {2, 3}, {-1, -1}};
    // The way back only ever starts from the three glyph entries, so each lands one place further
    // on: S at 0 becomes S at 1 in the nine-entry list.
    for (const auto& c : toStandard)
        EXPECT_EQ(StandardSizeEntryFrom(c[0]), c[1]) << c[0];
}

// The whole box as the panel, the wizard and the settings dialog switch it.
TEST(PanelRulesTest, SizeListFollowsTheFont) {
    // Count is the list's length and Index its selected entry. glyph tells whether the new font is
    // a glyph family.
    const struct {
        SizeList before;
        bool glyph;
        SizeList after;
    } cases[] = {
        {{9, 0}, true, {3, 0}},    {{9, 1}, true, {3, 0}},   {{9, 2}, true, {3, 1}},  {{9, 3}, true, {3, 2}},
        {{9, 8}, true, {3, 2}},    {{9, -1}, true, {3, -1}}, {{3, 0}, false, {9, 1}}, {{3, 2}, false, {9, 3}},
        {{3, -1}, false, {9, -1}}, {{3, 1}, true, {3, 1}},   {{9, 5}, false, {9, 5}},
    };
    for (const auto& c : cases) {
        // The message names the starting list and the target font kind, so a failing case can be
        // found among the eleven.
        SCOPED_TRACE(testing::Message() << c.before.Count << "/" << c.before.Index << " glyph " << c.glyph);
        EXPECT_EQ(RebuildSizeList(c.before, c.glyph), c.after);
    }
}

// Both family names match from the same list head, so the lookup goes beyond the first glyph set.
// A trailing space, a system font name, an empty name and a null head all fail.
TEST(PanelRulesTest, GlyphFontNamesAreExactAndCaseSensitive) {
    GlyphList glyphs;
    EXPECT_TRUE(IsGlyphFontName(glyphs.Head(), NameplateFamily()));
    EXPECT_TRUE(IsGlyphFontName(glyphs.Head(), TubeFamily()));
    EXPECT_FALSE(IsGlyphFontName(glyphs.Head(), Cp932("端子")));
    EXPECT_FALSE(IsGlyphFontName(glyphs.Head(), NameplateFamily() + " "));
    EXPECT_FALSE(IsGlyphFontName(glyphs.Head(), ""));
    EXPECT_FALSE(IsGlyphFontName(nullptr, NameplateFamily()));

    // A lone glyph set built by hand shows that the comparison is exact down to letter case, even
    // for a plain ASCII name.
    Glyphset latin;
    latin.Name = "Rf12";
    EXPECT_TRUE(IsGlyphFontName(&latin, "Rf12"));
    EXPECT_FALSE(IsGlyphFontName(&latin, "rf12"));
}

// The gothic font's nine entries give fixed heights, and its entry 8 gives 0. A glyph family's
// three entries give that family's own heights, for example 12, 24 and 40 for the nameplate
// family.
TEST(PanelRulesTest, HeightOfASizeEntry) {
    GlyphList glyphs;
    const std::string gothic = Cp932("ＭＳ ゴシック");
    struct Case {
        const std::string& font;
        int entry;
        std::optional<int> height;
    } cases[] = {
        {gothic, 0, 16},
        {gothic, 3, 31},
        {gothic, 4, 42},
        {gothic, 7, 83},
        {gothic, 8, 0},
        {NameplateFamily(), 0, 12},
        {NameplateFamily(), 1, 24},
        {NameplateFamily(), 2, 40},
        {TubeFamily(), 0, 16},
        {TubeFamily(), 2, 26},
        {TubeFamily(), 8, 0},
        // No entry selected, or none of that number: the poles keep their heights.
        {gothic, -1, std::nullopt},
        {gothic, 9, std::nullopt},
        {NameplateFamily(), -1, std::nullopt},
        {NameplateFamily(), 3, std::nullopt},
    };
    // The font is converted back from CP932 so that a failure message shows readable text.
    for (const Case& c : cases)
        EXPECT_EQ(SizeEntryHeight(glyphs.Head(), c.font, c.entry), c.height)
            << FromCp932(c.font).toStdString() << " entry " << c.entry;
}

// This is the reverse of SizeEntryHeight: a pole's height finds the entry that shows it, or -1.
// For example, 24 is no gothic entry, and 0 maps to the gothic entry 8 but to no nameplate entry.
TEST(PanelRulesTest, SizeEntryOfAPole) {
    GlyphList glyphs;
    const std::string gothic = Cp932("ＭＳ ゴシック");
    struct Case {
        const std::string& font;
        int height;
        int entry;
    } cases[] = {
        {gothic, 16, 0},
        {gothic, 42, 4},
        {gothic, 83, 7},
        {gothic, 0, 8},
        {gothic, 24, -1},
        {NameplateFamily(), 12, 0},
        {NameplateFamily(), 40, 2},
        {NameplateFamily(), 26, -1}, // the tube family's L, not this family's
        {NameplateFamily(), 0, -1},
        {TubeFamily(), 16, 0},
        {TubeFamily(), 26, 2},
        {TubeFamily(), 40, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PoleSizeEntry(glyphs.Head(), c.font, c.height), c.entry)
            << FromCp932(c.font).toStdString() << " height " << c.height;
}

// A number from 0 to the count is taken as it is. A number above the count jumps to the count and
// asks the box to snap back: 6 of 5 gives 5, and 1 of 0 gives 0.
TEST(PanelRulesTest, PoleNumberBeyondTheChainGoesBackToTheCount) {
    struct Case {
        int number, count, jump;
        bool snap;
    } cases[] = {{3, 5, 3, false}, {5, 5, 5, false}, {0, 5, 0, false}, {6, 5, 5, true}, {1, 0, 0, true}};
    for (const Case& c : cases) {
        const NowNoMove m = NowNoRule(c.number, c.count);
        EXPECT_EQ(m.Jump, c.jump) << c.number << "/" << c.count;
        EXPECT_EQ(m.SnapBack, c.snap) << c.number << "/" << c.count;
    }
}

// The fixture builds a long-label document with pitch 20. Its first pole holds the text "AB" and
// is current. Its last pole is appended empty, and it is the pole waiting for input that the
// standard pitch should reach.
class StandardPitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetWorkType(wtLongLabelEdge);
        doc.WorkWidth = 10;
        doc.WorkPitch = 20;
        first = doc.AppendLastPole(false);
        first->AddPoleText("AB")->LineTag = '1';
        first->SetDividingLine(dlSolid);
        last = doc.AppendLastPole(false);
        doc.SelectPole(first);
    }

    Settings settings;
    GlyphList glyphs;
    // doc is declared after settings and glyphs because members are constructed in declaration
    // order, and doc's constructor uses both.
    EditDocument doc{settings, glyphs.Head()};
    KDat* first = nullptr;
    KDat* last = nullptr;
};

// The new pitch 12.55 times eight gives 100.4, which truncates to width 100, so the dividing line
// moves to 99. The first pole holds text, so it keeps pitch 20 and width 160, and the selection
// does not move.
TEST_F(StandardPitchTest, TheWaitingEmptyPoleTakesTheNewPitch) {
    // The test checks this solid line in the empty last pole so that it can follow where the line
    // goes once the width changes.
    ASSERT_EQ(last->DividingLine, dlSolid);
    EXPECT_TRUE(ChangeStandardPitch(doc, 12.55));
    EXPECT_DOUBLE_EQ(doc.WorkPitch, 12.55);
    EXPECT_EQ(doc.Modified, 1);
    EXPECT_DOUBLE_EQ(last->Pitch, 12.55);
    EXPECT_EQ(last->Width, 100); // trunc(100.4)
    const talk* line = last->FindItemByTag(tagDividingLine);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Rect.Left, 99) << "the dividing line follows the new width";
    EXPECT_DOUBLE_EQ(first->Pitch, 20) << "a pole with text keeps its pitch";
    EXPECT_EQ(first->Width, 160);
    EXPECT_EQ(doc.CurrentPole, first);
}

TEST_F(StandardPitchTest, AnEmptyTextItemStillWaitsForInput) {
    // A text item with no characters does not count as text. With pitch 30 the pole still takes
    // the new pitch and a width of 30 × 8 = 240.
    last->AddPoleText("")->LineTag = '1';
    ChangeStandardPitch(doc, 30);
    EXPECT_DOUBLE_EQ(last->Pitch, 30);
    EXPECT_EQ(last->Width, 240);
}

// Once the last pole holds text, only the document's standard pitch changes. The pole keeps pitch
// 20 and width 160.
TEST_F(StandardPitchTest, ALastPoleWithTextKeepsItsPitch) {
    last->AddPoleText("C")->LineTag = 'b';
    EXPECT_TRUE(ChangeStandardPitch(doc, 30));
    EXPECT_DOUBLE_EQ(doc.WorkPitch, 30);
    EXPECT_DOUBLE_EQ(last->Pitch, 20);
    EXPECT_EQ(last->Width, 160);
}

TEST_F(StandardPitchTest, TheSamePitchChangesNothing) {
    // Passing the pitch the document already has returns false and leaves Modified at 0, which
    // lets a caller skip its refresh.
    EXPECT_FALSE(ChangeStandardPitch(doc, 20));
    EXPECT_EQ(doc.Modified, 0);
}

// With no poles, the call still returns true and stores the new standard pitch, but it creates no
// pole to hold it.
TEST(StandardPitchEmptyTest, AnEmptyChainTakesOnlyTheStandardPitch) {
    Settings settings;
    GlyphList glyphs;
    EditDocument doc(settings, glyphs.Head());
    doc.WorkPitch = 20;
    EXPECT_TRUE(ChangeStandardPitch(doc, 25));
    EXPECT_DOUBLE_EQ(doc.WorkPitch, 25);
    EXPECT_EQ(doc.HeadPole, nullptr);
}

} // namespace
} // namespace rk::test
