// Committing typed lines and quantities to the current pole, and where the
// boxes' keys lead. Glyph-family widths make every fit exact (cells 8x12,
// 12x24, 20x40 and 16x16, 20x20, 22x26).
#include "app/editor/logic/textentry.h"
#include "app/inputbox/logic/markedtext.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"
#include "support/polefixture.h"

#include <gtest/gtest.h>

#include <string>

namespace rk::test {
namespace {

// Fixture holding the settings, glyph list and document that the helpers work on. doc stays null
// until MakePole or a test fills it, so each test builds a document before calling Enter, Leave or
// TextOf. quick, secondShown and quantityFixed are copied into every Enter, so a test sets them
// before committing.
class TextEntryTest : public ::testing::Test {
protected:
    // Hands doc, settings and the first glyph family to the shared pole fixture, which leaves a
    // one-pole document in doc and returns that pole. Tests then change the returned KDat's fields
    // directly before committing.
    KDat* MakePole(std::uint8_t type, double width, double pitch, const std::string& family, int height) {
        return MakeOnePoleDocument(doc, settings, glyphs.Head(), type, width, pitch, family, height);
    }
    // A one-line tube pole, 160 dots long, in the tube family's L cells (22 wide).
    KDat* MakeTube() { return MakePole(wtTube, 4.0, 20, TubeFamily(), 26); }

    // Commits a line as Enter in the given box, leaving Source at its default, unlike Leave. Box 1
    // stores the item tagged '1' and box 11 the item tagged 'a', as the second-paragraph test
    // shows.
    LineCommit Enter(int box, const std::string& text, bool shift = false) {
        LineEntry e;
        e.Box = box;
        e.Text = text;
        e.QuickEdit = quick;
        e.Shift = shift;
        e.SecondPanelShown = secondShown;
        e.QuantityFixed = quantityFixed;
        return CommitLine(*doc, e);
    }
    // The same commit made by leaving the box. It sets no quick text, Shift, SecondPanelShown or
    // QuantityFixed, so those keep LineEntry's defaults whatever the fixture fields hold.
    LineCommit Leave(int box, const std::string& text) {
        LineEntry e;
        e.Box = box;
        e.Text = text;
        e.Source = CommitSource::LeavingBox;
        return CommitLine(*doc, e);
    }
    std::string TextOf(int tag) const {
        const talk* t = doc->CurrentPole->FindItemByTag(tag);
        return t ? t->Text : "<none>";
    }

    Settings settings;
    GlyphList glyphs;
    std::unique_ptr<EditDocument> doc;
    // Quick text that Enter puts in place of each backslash in the typed line.
    std::string quick;
    // Passed as SecondPanelShown. When set, committing the last first-paragraph line moves focus
    // to the second paragraph.
    bool secondShown = false;
    // Passed as QuantityFixed. When set, a tube's last line appends a pole instead of going to the
    // quantity box.
    bool quantityFixed = false;
};

// Runs every FitCase from FitCasesPerWorkType. Each case is a pole of one work type, width, pitch,
// family and height, plus a count of 'A's that either fits its first line or does not.
class CommitFitTable : public TextEntryTest, public ::testing::WithParamInterface<FitCase> {
protected:
    void SetUp() override {
        const FitCase& c = GetParam();
        MakePole(c.type, c.width, c.pitch, c.Family(), c.height);
        // "old" is stored first so that a refused commit, which keeps it, can be told from a
        // stored one.
        Enter(1, "old");
        // Clears the count left by the setup commit, so each test sees only the commit under test.
        doc->Modified = 0;
    }
    // chars copies of 'A'. The family's cell width is fixed, so whether the line fits is exact.
    std::string Typed() const { return std::string(std::size_t(GetParam().chars), 'A'); }
};

// Enter: what fits is stored; what does not beeps and shows the message, and
// the line keeps its old text.
TEST_P(CommitFitTable, EnterStoresOrRefusesWithBeepAndMessage) {
    const FitCase& c = GetParam();
    const LineCommit r = Enter(1, Typed());
    EXPECT_EQ(r.Changed, c.fits);
    EXPECT_EQ(r.Beep, !c.fits);
    EXPECT_EQ(r.ShowMessage, !c.fits);
    EXPECT_EQ(TextOf('1'), c.fits ? Typed() : "old");
    // One stored commit raises Modified to 1. A refusal leaves the 0 set in SetUp.
    EXPECT_EQ(doc->Modified, c.fits ? 1 : 0);
}

// Leaving the box: the same fit, but a refusal is silent; it is still told
// apart, with what Enter would have told, for a command that would lose it.
TEST_P(CommitFitTable, LeavingTheBoxRefusesSilently) {
    const FitCase& c = GetParam();
    const LineCommit r = Leave(1, Typed());
    EXPECT_EQ(r.Changed, c.fits);
    EXPECT_FALSE(r.Beep);
    EXPECT_FALSE(r.ShowMessage);
    EXPECT_EQ(r.Refused, !c.fits);
    EXPECT_EQ(r.RefusalBeeps, !c.fits);
    // Finished is set whether the text was stored or refused.
    EXPECT_TRUE(r.Finished);
    EXPECT_EQ(TextOf('1'), c.fits ? Typed() : "old");
}

// OverCheck lifts the length check: every case stores, including those marked as not fitting, and
// none beeps or shows the message.
TEST_P(CommitFitTable, OverCheckStoresWithoutBeep) {
    settings.OverCheck = true;
    const LineCommit r = Enter(1, Typed());
    EXPECT_TRUE(r.Changed);
    EXPECT_FALSE(r.Beep);
    EXPECT_FALSE(r.ShowMessage);
    EXPECT_EQ(TextOf('1'), Typed());
}

// Each instantiated test is named after its FitCase's name field.
INSTANTIATE_TEST_SUITE_P(WorkTypes, CommitFitTable, ::testing::ValuesIn(FitCasesPerWorkType()),
                         [](const auto& info) { return std::string(info.param.name); });

// One elastic-tube case: chars typed, the OverCheck setting, whether the text is stored, and the
// tube width expected afterwards.
struct ElasticCase {
    const char* name;
    int chars;
    bool overCheck;
    bool stored;
    int width;
};

class ElasticCommitTable : public TextEntryTest, public ::testing::WithParamInterface<ElasticCase> {};

// A tube at WorkPitch 20 (160 dots) in 8-dot cells with a 1-dot gap: the
// needed length is 9n - 1 + 16.
TEST_P(ElasticCommitTable, TubeWidthFollowsTheNeededLength) {
    const ElasticCase& c = GetParam();
    settings.OverCheck = c.overCheck;
    KDat* pole = MakePole(wtTube, 4.0, 20, NameplateFamily(), 12);
    // CharGap 1 adds the 1-dot gap between cells. ElasticPitch 1 lets a commit widen the tube
    // rather than only measure it.
    pole->CharGap = 1;
    doc->ElasticPitch = 1;
    const LineCommit r = Enter(1, std::string(std::size_t(c.chars), 'A'));
    EXPECT_EQ(r.Changed, c.stored);
    EXPECT_EQ(pole->Width, c.width);
    // Pitch follows the width at 8 dots per unit, for example 160 to 20 and 192 to 24. A refused
    // commit leaves WorkPitch 20.
    EXPECT_DOUBLE_EQ(pole->Pitch, c.width / 8.0);
    EXPECT_EQ(r.Resized, c.stored);
    // Resized follows stored, even in Needs150Keeps160, where the width stays 160, so NewPitch is
    // checked whenever text was stored.
    if (r.Resized) {
        EXPECT_DOUBLE_EQ(r.NewPitch, c.width / 8.0);
    }
}

// Worked lengths for 9n - 1 + 16: 15 chars need 150, which stays at the current 160. 17 need 168,
// rounded up to 192. 87 need 798, rounded to 800. 88 need 807, above 800, so they are refused
// unless OverCheck is on, which stores them at 800. With OverCheck, 111 chars (1014) also stop at
// 800. 160, 192 and 800 are all multiples of 32.
INSTANTIATE_TEST_SUITE_P(Lengths, ElasticCommitTable,
                         ::testing::Values(ElasticCase{"Needs150Keeps160", 15, false, true, 160},
                                           ElasticCase{"Needs168Gets192", 17, false, true, 192},
                                           ElasticCase{"Needs798Gets800", 87, false, true,
                                                       800}, // rounded 800 still fits
                                           ElasticCase{"Needs807Refused", 88, false, false, 160},
                                           ElasticCase{"Needs807OverCheckGets800", 88, true, true, 800},
                                           ElasticCase{"Needs1014OverCheckGets800", 111, true, true, 800}),
                         [](const auto& info) { return std::string(info.param.name); });

// Box 11 creates the item tagged 'a' at the document's SecondFontHeight of 16. Box 1's item takes
// the tube's own 26.
TEST_F(TextEntryTest, AddsTheLineItemWithItsTagAndTheSecondParagraphHeight) {
    MakeTube();
    doc->SecondFontHeight = 16;
    ASSERT_TRUE(Enter(11, "B").Changed);
    const talk* b = doc->CurrentPole->FindItemByTag('a');
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Text, "B");
    EXPECT_EQ(b->Font->Height, 16);
    ASSERT_TRUE(Enter(1, "A").Changed);
    EXPECT_EQ(doc->CurrentPole->FindItemByTag('1')->Font->Height, 26); // the pole's own size
}

TEST_F(TextEntryTest, GroupPolesAndMissingLinesTakeNoText) {
    KDat* pole = MakeTube();
    const LineCommit beyond = Enter(2, "A"); // a one-line pole has no second line
    EXPECT_FALSE(beyond.Changed);
    EXPECT_EQ(pole->FindItemByTag('2'), nullptr);

    pole->MemberCount = 2; // looks like a group pole; FirstMember stays null
    const LineCommit group = Enter(1, "A");
    EXPECT_FALSE(group.Changed);
    EXPECT_TRUE(group.Finished);
    EXPECT_EQ(pole->FindItemByTag('1'), nullptr);
    // Neither the missing line nor the group pole counts as a modification.
    EXPECT_EQ(doc->Modified, 0);
    pole->MemberCount = 0;
}

// A document built straight from settings and glyphs has no pole, so neither a line nor a quantity
// can be committed.
TEST_F(TextEntryTest, EmptyChainIsANoOp) {
    doc = std::make_unique<EditDocument>(settings, glyphs.Head());
    EXPECT_FALSE(Enter(1, "A").Changed);
    EXPECT_FALSE(CommitQuantity(*doc, "3").Valid);
}

// The trail bytes of ソ (83 5C) and 表 (95 5C) are no backslashes.
TEST_F(TextEntryTest, BackslashReplacementKeepsDoubleByteCharacters) {
    const std::string text = Cp932("ソ\\表");
    ASSERT_EQ(text, std::string("\x83\x5C\x5C\x95\x5C"));
    // Only the 5C that starts a character is replaced. The 5C bytes after the lead bytes 83 and 95
    // belong to ソ and 表 and stay.
    EXPECT_EQ(ReplaceBackslashes(text, "AB"), Cp932("ソAB表"));
    EXPECT_EQ(ReplaceBackslashes(Cp932("ソ表"), "AB"), Cp932("ソ表"));
    // A lone lead byte at the end is one character, and the byte before it
    // still counts.
    EXPECT_EQ(ReplaceBackslashes(std::string("\\\x83"), "X"), std::string("X\x83"));
}

// The replacement is inserted as it is and not scanned again, so backslashes in the quick text
// survive. An empty quick text deletes every backslash.
TEST_F(TextEntryTest, QuickTextHoldingBackslashesIsInsertedOnce) {
    EXPECT_EQ(ReplaceBackslashes("a\\b\\", "\\\\"), "a\\\\b\\\\");
    EXPECT_EQ(ReplaceBackslashes("\\", "x\\"), "x\\");
    EXPECT_EQ(ReplaceBackslashes("\\\\", ""), "");
}

// Enter applies ReplaceBackslashes with the quick text before storing, and r.Text reports the text
// that was stored.
TEST_F(TextEntryTest, EnterReplacesBackslashesWithTheQuickText) {
    MakeTube();
    quick = Cp932("表\\");
    const LineCommit r = Enter(1, Cp932("ソ\\"));
    ASSERT_TRUE(r.Changed);
    EXPECT_EQ(r.Text, Cp932("ソ表\\"));
    EXPECT_EQ(TextOf('1'), Cp932("ソ表\\"));
}

TEST_F(TextEntryTest, ShiftEnterOnAnAutomaticOneLinePoleAddsALine) {
    KDat* pole = MakeTube();
    // FontHeight 0 leaves the pole's size automatic, which lets Shift+Enter add a line.
    pole->FontHeight = 0;
    // Shift+Enter on the pole's only line raises Lines to 2. It asks the caller to show box 2 and
    // the font button.
    const LineCommit r = Enter(1, "A", true);
    ASSERT_TRUE(r.Changed);
    EXPECT_EQ(int(pole->Lines), 2);
    EXPECT_EQ(r.ShowBox, 2);
    EXPECT_TRUE(r.ShowFontButton);
    // Two lines now: the text was laid out again at the two-line size.
    EXPECT_EQ(pole->FindItemByTag('1')->Font->Height, pole->AutoFontHeight(2));

    // In the second paragraph, Shift+Enter points to the next box, 11 to 12, and leaves the pole's
    // line count at 2.
    const LineCommit second = Enter(11, "B", true);
    EXPECT_EQ(second.ShowBox, 12);
    EXPECT_EQ(int(pole->Lines), 2);
}

// MakeTube's height 26 is a fixed size, so Shift+Enter stores the text but adds no line, and
// ShowBox stays 0.
TEST_F(TextEntryTest, ShiftEnterWithAFixedSizeChangesNoLines) {
    KDat* pole = MakeTube();
    const LineCommit r = Enter(1, "A", true);
    ASSERT_TRUE(r.Changed);
    EXPECT_EQ(int(pole->Lines), 1);
    EXPECT_EQ(r.ShowBox, 0);
    EXPECT_FALSE(r.ShowFontButton);
}

// With the second panel shown, committing the only first-paragraph line sends focus to the second
// paragraph and appends no pole.
TEST_F(TextEntryTest, LastFirstLineMovesToTheShownSecondParagraph) {
    MakeTube();
    secondShown = true;
    const LineCommit r = Enter(1, "A");
    EXPECT_TRUE(r.FocusSecondParagraph);
    EXPECT_TRUE(r.Finished);
    EXPECT_EQ(r.Appended, nullptr);
}

// One last-box case: work type, QuantityFixed, the pole's Lines, the document's SecondLines, the
// committed box and text, and the expected appended and finished flags.
struct AppendCase {
    const char* name;
    std::uint8_t type;
    bool quantityFixed;
    int lines;
    int secondLines;
    int box;
    const char* text;
    bool appended;
    bool finished;
};

class LastBoxTable : public TextEntryTest, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(LastBoxTable, AppendsAfterTheLastBoxOfTheLastPole) {
    const AppendCase& c = GetParam();
    quantityFixed = c.quantityFixed;
    KDat* pole = MakePole(c.type, 12, 20, NameplateFamily(), 12);
    // Lines and SecondLines decide which box is the last one: box 1 only when the pole has one
    // line and there is no second paragraph.
    pole->Lines = c.lines;
    doc->SecondLines = c.secondLines;
    const LineCommit r = Enter(c.box, c.text);
    ASSERT_TRUE(r.Changed);
    EXPECT_EQ(r.Appended != nullptr, c.appended);
    EXPECT_EQ(doc->PoleCount, c.appended ? 2 : 1);
    if (r.Appended) {
        EXPECT_EQ(r.Appended, pole->NextPole);
    }
    EXPECT_EQ(r.Finished, c.finished);
    EXPECT_EQ(doc->CurrentPole, pole); // the caller moves on
}

// In these cases a pole is appended only from the last box with non-empty text, when the pole is a
// plate or its quantity is fixed. An empty last line finishes without appending. A tube with a
// free quantity does neither, because it moves on to the quantity box.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastBoxTable,
    ::testing::Values(AppendCase{"PlateWithText", wtPlate, false, 1, 0, 1, "A", true, false},
                      AppendCase{"PlateEmpty", wtPlate, false, 1, 0, 1, "", false, true},
                      AppendCase{"PlateNotTheLastLine", wtPlate, false, 2, 0, 1, "A", false, false},
                      AppendCase{"PlateSecondParagraphFollows", wtPlate, false, 1, 1, 1, "A", false, false},
                      AppendCase{"PlateLastSecondLine", wtPlate, false, 1, 1, 11, "A", true, false},
                      AppendCase{"TubeGoesToTheQuantity", wtTube, false, 1, 0, 1, "A", false, false},
                      AppendCase{"TubeEmpty", wtTube, false, 1, 0, 1, "", false, true},
                      AppendCase{"TubeQuantityFixed", wtTube, true, 1, 0, 1, "A", true, false},
                      AppendCase{"LongLabelQuantityFixed", wtLongLabelEdge, true, 1, 0, 1, "A", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Leaving even the last box stores the text but appends no pole. Only Enter appends here.
TEST_F(TextEntryTest, LeavingTheLastBoxAppendsNothing) {
    MakePole(wtPlate, 12, 20, NameplateFamily(), 12);
    const LineCommit r = Leave(1, "A");
    EXPECT_TRUE(r.Changed);
    EXPECT_EQ(r.Appended, nullptr);
    EXPECT_EQ(doc->PoleCount, 1);
}

// After AppendPole the first of two poles is current. Its last box is not the chain's last, so no
// third pole is added.
TEST_F(TextEntryTest, OnlyTheLastPoleAppends) {
    MakePole(wtPlate, 12, 20, NameplateFamily(), 12);
    doc->AppendPole(false);
    ASSERT_EQ(doc->PoleCount, 2);
    const LineCommit r = Enter(1, "A"); // the first pole is current
    EXPECT_EQ(r.Appended, nullptr);
    EXPECT_EQ(doc->PoleCount, 2);
}

// With CustomLayout on, the fit is measured against custom area 0 instead of the pole. Its rect
// runs from 10 to 60, giving 50 dots. Its 16-dot cells with a 2-dot gap need 16n + 2(n - 1): 34
// for two characters and 52 for three.
TEST_F(TextEntryTest, CustomAreaRefusalShowsTheMessageWithoutBeep) {
    KDat* pole = MakeTube();
    doc->CustomLayout = 1;
    doc->CustomAreaRects[0] = {10, 4, 60, 30}; // 50 dots long
    doc->CustomAreaFontHeights[0] = 16;
    doc->CustomAreaFontNames[0] = TubeFamily(); // 16-dot cells, gap 2
    pole->Position = 0;
    const LineCommit ok = Enter(1, "AA"); // 34
    EXPECT_TRUE(ok.Changed);
    // The stored item starts at the area's left edge, 10.
    EXPECT_EQ(pole->FindItemByTag('1')->Rect.Left, 10);
    const LineCommit refused = Enter(1, "AAA"); // 52
    EXPECT_FALSE(refused.Changed);
    // Unlike a length refusal on the pole, this one shows the message without a beep.
    EXPECT_FALSE(refused.Beep);
    EXPECT_TRUE(refused.ShowMessage);
    EXPECT_EQ(TextOf('1'), "AA");
    const LineCommit left = Leave(1, "AAA");
    EXPECT_TRUE(left.Refused);
    // Leaving the box records the refusal, but RefusalBeeps stays false, matching Enter's silent
    // message.
    EXPECT_FALSE(left.RefusalBeeps);
    EXPECT_EQ(TextOf('1'), "AA");
}

// A quantity text with whether it is accepted and the number stored when it is.
struct QuantityCase {
    const char* name;
    const char* text;
    bool valid;
    int quantity;
};

class QuantityTable : public TextEntryTest, public ::testing::WithParamInterface<QuantityCase> {};

TEST_P(QuantityTable, StoresWholeNumbersAndAppendsAfterTheLastPole) {
    const QuantityCase& c = GetParam();
    KDat* pole = MakeTube();
    pole->Quantity = 7;
    // Only whole numbers from 0 to 9999 are accepted here. Empty, fractional, negative and 10000
    // keep the earlier 7, append nothing and leave Modified at 0.
    const QuantityCommit r = CommitQuantity(*doc, c.text);
    EXPECT_EQ(r.Valid, c.valid);
    EXPECT_EQ(pole->Quantity, c.valid ? c.quantity : 7);
    EXPECT_EQ(doc->PoleCount, c.valid ? 2 : 1);
    EXPECT_EQ(r.Appended != nullptr, c.valid);
    // A valid quantity on the last pole also appends a pole, and together they raise Modified to
    // 1.
    EXPECT_EQ(doc->Modified, c.valid ? 1 : 0);
    if (c.valid) {
        ASSERT_NE(r.Appended, nullptr);
        EXPECT_EQ(r.Appended->Quantity, c.quantity); // a new pole takes the last one's
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, QuantityTable,
    ::testing::Values(QuantityCase{"Digits", "12", true, 12}, QuantityCase{"Zero", "0", true, 0},
                      QuantityCase{"Largest", "9999", true, 9999}, QuantityCase{"Empty", "", false, 0},
                      QuantityCase{"Fraction", "1.5", false, 0}, QuantityCase{"TooLarge", "10000", false, 0},
                      QuantityCase{"Negative", "-1", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The current pole is the first of two, so the quantity is stored on it and no pole is appended.
TEST_F(TextEntryTest, QuantityInTheMiddleAppendsNothing) {
    KDat* first = MakeTube();
    doc->AppendPole(false);
    const QuantityCommit r = CommitQuantity(*doc, "3");
    EXPECT_TRUE(r.Valid);
    EXPECT_EQ(first->Quantity, 3);
    EXPECT_EQ(r.Appended, nullptr);
    EXPECT_EQ(doc->PoleCount, 2);
}

TEST_F(TextEntryTest, QuantityAtCapacityStoresButAppendsNothing) {
    // With EditMax 1 the one-pole document is already full, so a valid quantity is stored but no
    // pole is appended.
    settings.EditMax = 1;
    KDat* pole = MakeTube();
    const QuantityCommit r = CommitQuantity(*doc, "4");
    EXPECT_TRUE(r.Valid);
    EXPECT_EQ(pole->Quantity, 4);
    EXPECT_EQ(r.Appended, nullptr);
    EXPECT_EQ(doc->PoleCount, 1);
}

// One strip case: text and caret before, and the text and caret expected after removing line
// breaks.
struct StripCase {
    const char* name;
    std::string text;
    std::size_t caret;
    std::string stripped;
    std::size_t newCaret;
};

class StripTable : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripTable, RemovesBreaksAndKeepsTheCaretOnItsCharacter) {
    const StripCase& c = GetParam();
    std::string text = c.text;
    std::size_t caret = c.caret;
    // The return value is true exactly when some break was removed, so "Nothing" returns false.
    EXPECT_EQ(StripLineBreaks(text, caret), c.text != c.stripped);
    EXPECT_EQ(text, c.stripped);
    // The caret counts characters and moves back by the breaks before it. In PastedCrLf, 6 minus
    // \r\n gives 4. In DoubleByte, ソ, \n, 表, \r put it at 4, and two breaks removed leave 2. A
    // break after the caret, as in BreakAfterCaret, leaves it where it was.
    EXPECT_EQ(caret, c.newCaret);
}

INSTANTIATE_TEST_SUITE_P(Texts, StripTable,
                         ::testing::Values(StripCase{"Nothing", "abc", 2, "abc", 2},
                                           StripCase{"PastedCrLf", "ab\r\ncd", 6, "abcd", 4},
                                           StripCase{"BreakAfterCaret", "ab\ncd", 1, "abcd", 1},
                                           StripCase{"OnlyBreaks", "\r\n\r\n", 4, "", 0},
                                           // ソ and 表 are 2 bytes but one character each
                                           StripCase{"DoubleByte", Cp932("ソ\n表\r"), 4, Cp932("ソ表"), 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarkedRunsTest, SplitsBlanksPrinterFontAndOtherCharacters) {
    // "AB", two blanks, │┌ (84A0 84A1), "C", a blank, ├ (84A5)
    const std::string text = "AB  \x84\xA0\x84\xA1"
                             "C \x84\xA5";
    // Consecutive characters of one kind form a single run, and Begin and Length are in bytes.
    // That is why the two printer-font characters make one run of 4 bytes at offset 4.
    const auto runs = SplitMarkedRuns(text);
    ASSERT_EQ(runs.size(), 6u);
    const struct {
        MarkedKind kind;
        std::size_t begin, length;
    } expected[] = {{MarkedKind::Other, 0, 2}, {MarkedKind::Blank, 2, 2}, {MarkedKind::PrinterFont, 4, 4},
                    {MarkedKind::Other, 8, 1}, {MarkedKind::Blank, 9, 1}, {MarkedKind::PrinterFont, 10, 2}};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(runs[i].Kind, expected[i].kind);
        EXPECT_EQ(runs[i].Begin, expected[i].begin);
        EXPECT_EQ(runs[i].Length, expected[i].length);
    }
}

TEST(MarkedRunsTest, WalksCharactersNotBytes) {
    // 88 84 is one character; the 84 is its trail byte, so 84 A0 here is no
    // printer-font character. 84 A6 is outside the range.
    const std::string text = "\x88\x84\xA0\x84\xA6";
    const auto runs = SplitMarkedRuns(text);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Kind, MarkedKind::Other);
    // All five bytes fall in a single Other run.
    EXPECT_EQ(runs[0].Length, text.size());
    // An empty text gives no runs at all.
    EXPECT_TRUE(SplitMarkedRuns("").empty());
    // A lone lead byte at the end is a character of its own.
    const auto lone = SplitMarkedRuns(std::string(" \x84"));
    ASSERT_EQ(lone.size(), 2u);
    EXPECT_EQ(lone[1].Kind, MarkedKind::Other);
    EXPECT_EQ(lone[1].Length, 1u);
}

// One key case for LineBoxMove: box, key, Ctrl, automatic size, shown panels, QuantityFixed and
// caret at end, with the expected move kind, target box and ShowSecond flag.
struct MoveCase {
    const char* name;
    int box;
    BoxKey key;
    bool ctrl;
    bool automatic;
    ShownPanels shown;
    bool quantityFixed;
    bool caretAtEnd;
    MoveKind kind;
    int target;
    bool showSecond;
};

class LineMoveTable : public ::testing::TestWithParam<MoveCase> {};

TEST_P(LineMoveTable, KeyLeadsWhereTheBoxesAre) {
    const MoveCase& c = GetParam();
    const BoxMove m = LineBoxMove(c.box, c.key, c.ctrl, c.automatic, c.shown, c.quantityFixed, c.caretAtEnd);
    EXPECT_EQ(m.Kind, c.kind);
    EXPECT_EQ(m.Box, c.target);
    EXPECT_EQ(m.ShowSecond, c.showSecond);
}

// kOneLine and kPlateOneLine differ only in the last flag. With it set, Enter goes to the quantity
// box. Without it, Enter goes to the next pole and Right stays.
constexpr ShownPanels kOneLine{false, false, false, false, false, true};
constexpr ShownPanels kAll{true, true, true, true, true, true};
constexpr ShownPanels kPlateOneLine{false, false, false, false, false, false};

// Up from box 1 leaves the pole, while Up from box 11, the start of the second paragraph, stays
// put. Down past the last shown line and Enter with a fixed quantity go to the next pole.
// Ctrl+Enter opens box 11 only with an automatic size; otherwise it acts as Enter. Right moves on
// only when the caret is at the end.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineMoveTable,
    ::testing::Values(MoveCase{"UpFromFirstIsPreviousPole", 1, BoxKey::Up, false, false, kAll, false, false,
                               MoveKind::PreviousPole, 0, false},
                      MoveCase{"UpFromThird", 3, BoxKey::Up, false, false, kAll, false, false,
                               MoveKind::FocusBox, 2, false},
                      MoveCase{"UpFromSecondParagraphStart", 11, BoxKey::Up, false, false, kAll, false, false,
                               MoveKind::None, 0, false},
                      MoveCase{"UpFromLastSecondLine", 13, BoxKey::Up, false, false, kAll, false, false,
                               MoveKind::FocusBox, 12, false},
                      MoveCase{"DownToShownLine", 1, BoxKey::Down, false, false, kAll, false, false,
                               MoveKind::FocusBox, 2, false},
                      MoveCase{"DownFromLastLineIsNextPole", 1, BoxKey::Down, false, false, kOneLine, false,
                               false, MoveKind::NextPole, 0, false},
                      MoveCase{"EnterGoesToQuantity", 1, BoxKey::Enter, false, false, kOneLine, false, false,
                               MoveKind::FocusQuantity, 0, false},
                      MoveCase{"EnterWithQuantityFixedIsNextPole", 1, BoxKey::Enter, false, false, kOneLine,
                               true, false, MoveKind::NextPole, 0, false},
                      MoveCase{"EnterOnPlateIsNextPole", 1, BoxKey::Enter, false, false, kPlateOneLine, false,
                               false, MoveKind::NextPole, 0, false},
                      MoveCase{"EnterInSecondParagraph", 12, BoxKey::Enter, false, false, kAll, false, false,
                               MoveKind::FocusBox, 13, false},
                      MoveCase{"CtrlEnterOpensSecondParagraph", 2, BoxKey::Enter, true, true, kAll, false,
                               false, MoveKind::FocusBox, 11, true},
                      MoveCase{"CtrlEnterWithFixedSizeIsEnter", 1, BoxKey::Enter, true, false, kAll, false,
                               false, MoveKind::FocusBox, 2, false},
                      MoveCase{"RightAtEndGoesToQuantity", 2, BoxKey::Right, false, false, kAll, false, true,
                               MoveKind::FocusQuantity, 0, false},
                      MoveCase{"RightInsideStays", 2, BoxKey::Right, false, false, kAll, false, false,
                               MoveKind::None, 0, false},
                      MoveCase{"RightOnPlateStays", 1, BoxKey::Right, false, false, kPlateOneLine, false,
                               true, MoveKind::None, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// From the quantity box, Up and Enter leave the pole and Down goes to box 1. Left moves only when
// the third argument is true, and then to the last shown line: 2 with just the first flag set, 3
// with all flags, 1 with kOneLine.
TEST(QuantityMoveTest, KeysOfTheQuantityBox) {
    const ShownPanels two{true, false, false, false, false, true};
    EXPECT_EQ(QuantityBoxMove(BoxKey::Up, two, false).Kind, MoveKind::PreviousPole);
    EXPECT_EQ(QuantityBoxMove(BoxKey::Enter, two, false).Kind, MoveKind::NextPole);
    EXPECT_EQ(QuantityBoxMove(BoxKey::Down, two, false).Box, 1);
    EXPECT_EQ(QuantityBoxMove(BoxKey::Left, two, false).Kind, MoveKind::None);
    EXPECT_EQ(QuantityBoxMove(BoxKey::Left, two, true).Box, 2);
    EXPECT_EQ(QuantityBoxMove(BoxKey::Left, kAll, true).Box, 3);
    EXPECT_EQ(QuantityBoxMove(BoxKey::Left, kOneLine, true).Box, 1);
}

TEST_F(TextEntryTest, BoxesShowThePoleAndItsParagraphs) {
    KDat* pole = MakeTube();
    pole->Lines = 2;
    pole->Quantity = 5;
    // Box 2 fills item '2' and box 12 item 'b'. Box 1 is left empty, so Texts[0] is "".
    Enter(2, "two");
    Enter(12, "bee");
    PoleBoxes b = BoxesForPole(*doc, *pole);
    EXPECT_TRUE(b.Line1 && b.Line2);
    EXPECT_FALSE(b.Line3);
    EXPECT_TRUE(b.Second && b.Second2); // the item 'b' makes two second lines
    EXPECT_FALSE(b.Second3);
    EXPECT_TRUE(b.FontButton1);
    EXPECT_TRUE(b.Quantity);
    EXPECT_EQ(b.Texts[0], "");
    EXPECT_EQ(b.Texts[1], "two");
    // Box 12's text appears in Texts[4].
    EXPECT_EQ(b.Texts[4], "bee");
    EXPECT_EQ(b.QuantityValue, 5);

    // Second3 turns on once SecondLines is 3, even though the pole has no third second-paragraph
    // item.
    doc->SecondLines = 3; // the document's second paragraph counts too
    EXPECT_TRUE(BoxesForPole(*doc, *pole).Second3);
    doc->CustomLayout = 1;
    // A custom layout hides the font button.
    EXPECT_FALSE(BoxesForPole(*doc, *pole).FontButton1);
}

TEST_F(TextEntryTest, BoxesOfGroupPolesAndNameplates) {
    // A one-line nameplate shows only box 1: no second line, second paragraph, font button or
    // quantity box.
    KDat* pole = MakePole(wtPlate, 12, 20, NameplateFamily(), 12);
    PoleBoxes b = BoxesForPole(*doc, *pole);
    EXPECT_TRUE(b.Line1);
    EXPECT_FALSE(b.Line2 || b.Second || b.FontButton1 || b.Quantity);
    pole->MemberCount = 2;
    // With MemberCount 2 the pole reads as a group, and every line box is hidden.
    b = BoxesForPole(*doc, *pole);
    EXPECT_TRUE(b.Group);
    EXPECT_FALSE(b.Line1 || b.Line2 || b.Line3);
    pole->MemberCount = 0;
}

} // namespace
} // namespace rk::test
