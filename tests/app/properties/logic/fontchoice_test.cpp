// The font-size dialog's rules: the entry shown for a line's font, the entry
// after a list switch, the height an entry stands for, OK on one line or the
// whole pole, and the whole-pole command's copy over the grid selection.
#include "app/properties/logic/fontchoice.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"
#include "support/polefixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rk::test {
namespace {

// A function-local static, so the `const std::string&` fields of the case tables can refer to it
// for the whole test.
const std::string& Gothic() {
    static const std::string name = Cp932("ＭＳ ゴシック");
    return name;
}

TEST(FontChoiceTest, LineTagsAndButtons) {
    const struct {
        int line, tag;
    } tags[] = {{0, '1'}, {1, '1'}, {2, '2'}, {3, '3'}, {49, 'a'}, {50, 'b'}, {51, 'c'}};
    for (const auto& c : tags)
        EXPECT_EQ(FontLineTag(c.line), c.tag) << "line " << c.line;
    const struct { int button, line; } buttons[] = {{1, 1}, {2, 2}, {3, 3}, {11, 49}, {12, 50}, {13, 51}};
    for (const auto& c : buttons)
        EXPECT_EQ(FontLineTag(FontLineOfButton(c.button)), FontLineTag(c.line)) << "button " << c.button;
}

// Going to a glyph list moves the index down by one and stops at 2 (L), while SS at 0 has nowhere
// to go; going back moves it up by one, and -1 stays -1 both ways.
TEST(FontChoiceTest, EntryFollowsTheListSwitch) {
    const struct {
        int entry;
        bool toGlyph;
        int expected;
    } cases[] = {
        {0, true, -1}, // SS has no glyph entry
        {1, true, 0},  {2, true, 1},  {3, true, 2},   {4, true, 2},
        {7, true, 2},  {8, true, 2},  {-1, true, -1}, // no selection never becomes an index below it
        {0, false, 1}, {1, false, 2}, {2, false, 3},  {-1, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SwitchedSizeEntry(c.entry, c.toGlyph), c.expected)
            << c.entry << (c.toGlyph ? " to glyph" : " to full");
    // S survives the way there and back; the property panel's list shows SS as S, this one does not.
    EXPECT_EQ(SwitchedSizeEntry(SwitchedSizeEntry(1, true), false), 1);
    // GlyphSizeEntryFrom maps SS to entry 0, unlike SwitchedSizeEntry, which gives -1.
    EXPECT_EQ(GlyphSizeEntryFrom(0), 0);
    EXPECT_EQ(SwitchedSizeEntry(0, true), -1);
}

// Glyph families are looked up in their own sets (nameplate 12/24/40, tube 16/20/26); the gothic
// face uses the nine-entry table, where 0 means automatic (entry 8).
TEST(FontChoiceTest, EntryShowingALineHeight) {
    GlyphList glyphs;
    const struct {
        bool glyphList;
        const std::string& font;
        int height, current, expected;
    } cases[] = {
        {true, NameplateFamily(), 12, 5, 0},
        {true, NameplateFamily(), 24, 5, 1},
        {true, NameplateFamily(), 40, 5, 2},
        {true, NameplateFamily(), 16, 5, 5}, // unknown glyph height: the entry stays
        {true, TubeFamily(), 16, 7, 0},
        {true, TubeFamily(), 20, 7, 1},
        {true, TubeFamily(), 26, 7, 2},
        {true, TubeFamily(), 24, -1, -1},
        {true, Gothic(), 16, 4, 0},
        {true, Gothic(), 83, 4, 7},
        {true, Gothic(), 0, 4, 8},   // automatic
        {true, Gothic(), 25, 4, -1}, // outside the table: no selection
        // Without a glyph list the families are ordinary fonts.
        {false, NameplateFamily(), 24, 5, -1},
        {false, TubeFamily(), 20, 5, 1},
    };
    // With a null glyph list the families go through the table: nameplate 24 is not in it (-1),
    // while tube 20 is the table's S, entry 1.
    for (const auto& c : cases)
        EXPECT_EQ(LineSizeEntry(c.glyphList ? glyphs.Head() : nullptr, c.font, c.height, c.current),
                  c.expected)
            << FromCp932(c.font).toStdString() << " " << c.height << (c.glyphList ? "" : " (no glyph list)");
}

// The table read here runs 16, 20, 26, 31 for entries 0–3 and ends at 83 for entry 7.
TEST(FontChoiceTest, HeightOfTheChosenEntry) {
    GlyphList glyphs;
    const struct {
        bool glyphList;
        const std::string& font;
        int entry, entries;
        std::optional<int> height;
    } cases[] = {
        {true, NameplateFamily(), 0, 3, 12},
        {true, NameplateFamily(), 1, 3, 24},
        {true, NameplateFamily(), 2, 3, 40},
        {true, TubeFamily(), 0, 3, 16},
        {true, TubeFamily(), 2, 3, 26},
        {true, TubeFamily(), -1, 3, std::nullopt}, // SS switched to the glyph list
        {true, Gothic(), 0, 9, 16},
        {true, Gothic(), 3, 9, 31},
        {true, Gothic(), 7, 9, 83},
        {true, Gothic(), 8, 9, std::nullopt}, // automatic keeps the line's height
        {true, Gothic(), -1, 9, std::nullopt},
        {true, Gothic(), 0, 3, 20}, // a three-entry list starts at S
        // No glyph list: a family is an ordinary font in the three-entry list.
        {false, NameplateFamily(), 0, 3, 20},
        {false, NameplateFamily(), 2, 3, 31},
        {false, NameplateFamily(), -1, 3, std::nullopt},
    };
    // The FontChoice fields are name, entry and entry count; nullopt tells the caller to keep the
    // line's own height.
    for (const auto& c : cases) {
        const FontChoice choice{c.font, c.entry, c.entries};
        EXPECT_EQ(ChosenFontHeight(c.glyphList ? glyphs.Head() : nullptr, choice), c.height)
            << FromCp932(c.font).toStdString() << " entry " << c.entry << " of " << c.entries;
    }
    // The sample shows the size table for the first eight entries only.
    EXPECT_EQ(SampleFontHeight(2), 26);
    EXPECT_EQ(SampleFontHeight(8), std::nullopt);
    EXPECT_EQ(SampleFontHeight(-1), std::nullopt);
}

class FontApplyTest : public ::testing::Test {
protected:
    KDat* OnePole(int fontHeight, int lines) {
        KDat* pole =
            MakeOnePoleDocument(doc, settings, glyphs.Head(), wtTube, 4.0, 20, TubeFamily(), fontHeight);
        pole->Lines = lines;
        pole->AddPoleText("AB")->LineTag = tagLine1;
        pole->LayoutPoleText();
        return pole;
    }
    // Unlike the dialog test, the name is not decoded, so it is compared as the raw stored bytes
    // with the family constants.
    static std::string FontOf(const KDat* pole, int tag) {
        const talk* t = pole->FindItemByTag(tag);
        return t ? t->Font->Name + "/" + std::to_string(t->Font->Height) : "<none>";
    }

    Settings settings;
    GlyphList glyphs;
    std::unique_ptr<EditDocument> doc;
};

TEST_F(FontApplyTest, WholePoleTakesFontSizeGapsAndItsOtherLines) {
    const std::string m24 = NameplateFamily() + "/24";
    const struct {
        int lines;
        std::string line2, line3;
    } cases[] = {{1, "<none>", "<none>"}, {2, m24, "<none>"}, {3, m24, m24}};
    for (const auto& c : cases) {
        KDat* pole = OnePole(16, c.lines);
        ASSERT_TRUE(ApplyFontDialog(*pole, kWholePole, glyphs.Head(), {NameplateFamily(), 1, 3, 5, 7}));
        EXPECT_EQ(FontOf(pole, '1'), m24) << c.lines << " lines";
        EXPECT_EQ(FontOf(pole, '2'), c.line2) << c.lines << " lines";
        EXPECT_EQ(FontOf(pole, '3'), c.line3) << c.lines << " lines";
        EXPECT_EQ(pole->Font.Name, NameplateFamily());
        EXPECT_EQ(pole->FontHeight, 24);
        EXPECT_EQ(pole->CharGap, 5);
        EXPECT_EQ(pole->LineGap, 7);
    }
}

TEST_F(FontApplyTest, AutomaticPoleTakesItsFirstLineHeight) {
    KDat* pole = OnePole(0, 1);
    const int laidOut = pole->FindItemByTag(tagLine1)->Font->Height;
    ASSERT_GT(laidOut, 0);
    // The size list shows 自動設定 and is disabled: the entry keeps the height.
    ASSERT_TRUE(ApplyFontDialog(*pole, kWholePole, glyphs.Head(), {TubeFamily(), 8, 9, 2, 2}));
    EXPECT_EQ(pole->FontHeight, laidOut) << "the pole is no longer automatic";
}

TEST_F(FontApplyTest, GapsStopAtTwenty) {
    KDat* pole = OnePole(16, 1);
    // Gaps are clamped to 0–20: 25 becomes 20 and -3 becomes 0.
    ASSERT_TRUE(ApplyFontDialog(*pole, kWholePole, glyphs.Head(), {TubeFamily(), 0, 3, 25, -3}));
    EXPECT_EQ(pole->CharGap, 20);
    EXPECT_EQ(pole->LineGap, 0);
}

TEST_F(FontApplyTest, OneLineChangesOnlyThatLine) {
    KDat* pole = OnePole(16, 2);
    pole->AddPoleText("X")->LineTag = tagLine2;
    const std::string before1 = FontOf(pole, '1');
    ASSERT_TRUE(ApplyFontDialog(*pole, 2, glyphs.Head(), {NameplateFamily(), 2, 3, 2, 2}));
    EXPECT_EQ(FontOf(pole, '2'), NameplateFamily() + "/40");
    EXPECT_EQ(FontOf(pole, '1'), before1);
    EXPECT_EQ(pole->Font.Name, TubeFamily());
    EXPECT_EQ(pole->FontHeight, 16);
}

TEST_F(FontApplyTest, MissingLineIsAddedWhenTheDialogOpensAndOkSetsItsFont) {
    KDat* pole = OnePole(16, 1);
    const int line = FontLineOfButton(11);
    talk* added = LineItemForEdit(*pole, line);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->LineTag, 'a');
    EXPECT_TRUE(added->Text.empty());
    EXPECT_EQ(LineItemForEdit(*pole, line), added) << "found again, not added twice";
    // Entry 0 of the nameplate family gives 12 on the added line.
    ASSERT_TRUE(ApplyFontDialog(*pole, line, glyphs.Head(), {NameplateFamily(), 0, 3, 2, 2}));
    EXPECT_EQ(FontOf(pole, 'a'), NameplateFamily() + "/12");
}

TEST_F(FontApplyTest, OkOnALineThatWentAwayChangesNothing) {
    KDat* pole = OnePole(16, 1);
    EXPECT_FALSE(ApplyFontDialog(*pole, 3, glyphs.Head(), {NameplateFamily(), 0, 3, 9, 9}));
    EXPECT_EQ(pole->FindItemByTag(tagLine3), nullptr);
    EXPECT_EQ(pole->CharGap, 2);
}

// Name and height come from the line-1 item and the gaps from the pole; with that item gone, the
// pole's own Font name and height (20) are used instead.
TEST_F(FontApplyTest, FontOfPoleComesFromItsFirstLine) {
    KDat* pole = OnePole(16, 1);
    pole->CharGap = 4;
    pole->LineGap = 6;
    talk* first = pole->FindItemByTag(tagLine1);
    first->Font.SetName(NameplateFamily());
    first->Font.SetHeight(24);
    PoleFont font = FontOfPole(*pole);
    EXPECT_EQ(font.Name, NameplateFamily());
    EXPECT_EQ(font.Height, 24);
    EXPECT_EQ(font.CharGap, 4);
    EXPECT_EQ(font.LineGap, 6);
    pole->Del(first);
    pole->Font.Height = 20;
    font = FontOfPole(*pole);
    EXPECT_EQ(font.Name, TubeFamily());
    EXPECT_EQ(font.Height, 20);
}

TEST_F(FontApplyTest, FirstLineHeightAfterALineCommand) {
    KDat* pole = OnePole(16, 2);
    pole->FindItemByTag(tagLine1)->Font.SetHeight(26);
    EXPECT_FALSE(AdoptFirstLineHeight(*pole, 2));
    EXPECT_EQ(pole->FontHeight, 16);
    EXPECT_TRUE(AdoptFirstLineHeight(*pole, 1));
    EXPECT_EQ(pole->FontHeight, 26);
    pole->Del(pole->FindItemByTag(tagLine1));
    EXPECT_FALSE(AdoptFirstLineHeight(*pole, 1));
}

class FontCopyTest : public FontApplyTest {
protected:
    // Four poles in チューブ文字 16: line 1 on each, line 'a' on the even ones.
    void MakeFour() {
        // The first pole comes from OnePole with text AB and no line 'a'; the appended ones carry
        // CD.
        OnePole(16, 1);
        for (int i = 2; i <= 4; ++i) {
            KDat* p = doc->AppendLastPole(false);
            p->Font.Name = TubeFamily();
            p->FontHeight = 16;
            p->AddPoleText("CD")->LineTag = tagLine1;
            if (i % 2 == 0) p->AddPoleText("E")->LineTag = tagPara2Line1;
        }
        ASSERT_EQ(doc->PoleCount, 4);
    }
    KDat* Pole(int n) const { return doc->PoleByNumber(n); }
};

TEST_F(FontCopyTest, SelectionRunningPastTheChainEndsWithIt) {
    MakeFour();
    // Rows 3–9 reach only poles 3 and 4, so the count is 2; the other poles keep 16 and the gap of
    // 2 they already had.
    doc->SelectedRows = {3, 9};
    EXPECT_EQ(CopyFontToSelection(*doc, {NameplateFamily(), 24, 5, 6}), 2);
    for (int n = 1; n <= 4; ++n) {
        const KDat* p = Pole(n);
        const bool copied = n >= 3;
        EXPECT_EQ(p->Font.Name, copied ? NameplateFamily() : TubeFamily()) << "pole " << n;
        EXPECT_EQ(p->FontHeight, copied ? 24 : 16) << "pole " << n;
        EXPECT_EQ(FontOf(p, '1'), copied ? NameplateFamily() + "/24" : TubeFamily() + "/16") << "pole " << n;
        EXPECT_EQ(p->CharGap, copied ? 5 : 2) << "pole " << n;
        EXPECT_EQ(p->LineGap, copied ? 6 : 2) << "pole " << n;
    }
    EXPECT_EQ(FontOf(Pole(4), 'a'), NameplateFamily() + "/24") << "the second paragraph follows";
    // Pole 3 has no line 'a' and gets none; only existing lines are restyled.
    EXPECT_EQ(Pole(3)->FindItemByTag(tagPara2Line1), nullptr) << "no line is added";
    // The chain of poles must still be linked correctly after the copy.
    ExpectSoundChain(*doc);
}

TEST_F(FontCopyTest, AutomaticHeightKeepsTheLinesHeights) {
    MakeFour();
    doc->SelectedRows = {1, 2};
    // Height 0 makes the poles automatic (FontHeight 0) but keeps each line's own positive height
    // while the name changes.
    EXPECT_EQ(CopyFontToSelection(*doc, {NameplateFamily(), 0, 2, 2}), 2);
    EXPECT_EQ(Pole(2)->FontHeight, 0);
    EXPECT_EQ(Pole(2)->Font.Name, NameplateFamily());
    for (const int tag : {int(tagLine1), int(tagPara2Line1)}) {
        const talk* item = Pole(2)->FindItemByTag(tag);
        EXPECT_EQ(item->Font->Name, NameplateFamily());
        EXPECT_GT(item->Font->Height, 0) << "no line is given a height of 0";
    }
}

TEST_F(FontCopyTest, EmptyChainAndSelectionBeyondItCopyNothing) {
    // A fresh document, so rows 1–5 meet an empty chain and nothing is copied.
    doc = std::make_unique<EditDocument>(settings, glyphs.Head());
    doc->SelectedRows = {1, 5};
    EXPECT_EQ(CopyFontToSelection(*doc, {NameplateFamily(), 24, 2, 2}), 0);
    // With four poles, rows 6–8 lie past the end, so again nothing is copied and pole 4 keeps its
    // font.
    MakeFour();
    doc->SelectedRows = {6, 8};
    EXPECT_EQ(CopyFontToSelection(*doc, {NameplateFamily(), 24, 2, 2}), 0);
    EXPECT_EQ(Pole(4)->Font.Name, TubeFamily());
}

} // namespace
} // namespace rk::test
