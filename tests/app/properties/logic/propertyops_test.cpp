// The property panel's operations on the selected poles: what each changes,
// the refusals decided on the current pole, selections that run past the
// chain and the empty document.
#include "app/properties/logic/propertyops.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"
#include "support/poleitems.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace rk::test {
namespace {

// Each operation works on the rows in SelectedRows, while its refusals are judged on CurrentPole
// alone. The fixture lets a test set the two apart.
class PropertyOpsTest : public ::testing::Test {
protected:
    // A document of `count` two-line poles, each with a text in line 1.
    EditDocument& Make(std::uint8_t type, int count) {
        // Each call replaces the whole document, so a test can build a new one inside a loop.
        // settings and glyphs are members that outlive every document.
        doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->SetWorkType(type);
        doc->WorkWidth = 6;
        doc->WorkPitch = 20;
        doc->PreviewWidth = 400;
        doc->PreviewHeight = 200;
        doc->PanelWidth = 400;
        for (int i = 0; i < count; ++i) {
            KDat* p = doc->AppendLastPole(false);
            p->Font.Name = TubeFamily();
            p->FontHeight = 16;
            p->Lines = 2;
            p->SetDividingLine(dlSolid);
            p->AddPoleText("AB")->LineTag = tagLine1;
            // The items are rebuilt after the pole's settings are made, so that later
            // FindItemByTag calls find the dividing line and the line-1 text.
            p->RebuildPole(0);
        }
        // Modified is reset last, so a later check of it counts only what the operation under test
        // did.
        doc->Modified = 0;
        return *doc;
    }
    // Poles are numbered from 1, the same numbers that SelectedRows uses.
    KDat* Pole(int n) const { return doc->PoleByNumber(n); }
    // Makes pole `current` current with the grid rows top..bottom selected.
    void Select(int current, int top, int bottom) {
        doc->SelectPole(Pole(current));
        // Only the rows are set here. Select does not change which poles exist, and rows past the
        // chain are tested on their own.
        doc->SelectedRows = {top, bottom};
    }

    Settings settings;
    GlyphList glyphs;
    std::unique_ptr<EditDocument> doc;
};

TEST_F(PropertyOpsTest, RefusalMessages) {
    EXPECT_STREQ(PropertyRefusalMessage(PropertyRefusal::OneLineWithSplitLines),
                 "一行印字と行間ラインは両立できません");
    EXPECT_STREQ(PropertyRefusalMessage(PropertyRefusal::VerticalWithSplitLines),
                 "縦方向印字と行間ラインは両立できません");
    // A refused cut has an empty message, and for it the panel shows no message box at all.
    EXPECT_STREQ(PropertyRefusalMessage(PropertyRefusal::CutNotForWorkType), "");
    EXPECT_STREQ(PropertyRefusalMessage(PropertyRefusal::None), "");
}

TEST_F(PropertyOpsTest, CutOnATubeSetsCutAndRemovesTheDividingLine) {
    Make(wtTube, 3);
    // The cut is cleared first so that the front margin pole is visible before the operation. The
    // assertion that follows relies on this.
    for (int n : {1, 2, 3})
        Pole(n)->Cut = 0;
    doc->SetupMarginPoles();
    ASSERT_TRUE(doc->FrontMarginPole->Visible);
    Select(1, 1, 2);
    // The arguments are the line kind and the cut flag: dlNone together with true asks for a cut.
    EXPECT_EQ(ApplyDividingLine(*doc, dlNone, true), PropertyRefusal::None);
    for (int n : {1, 2}) {
        EXPECT_EQ(Pole(n)->Cut, 1) << n;
        EXPECT_EQ(Pole(n)->DividingLine, dlNone) << n;
        EXPECT_EQ(Pole(n)->FindItemByTag(tagDividingLine), nullptr) << n;
    }
    EXPECT_EQ(Pole(3)->DividingLine, dlSolid) << "outside the selection";
    EXPECT_NE(Pole(3)->FindItemByTag(tagDividingLine), nullptr);
    EXPECT_EQ(Pole(3)->Cut, 0);
    // The margin poles depend on the first pole's cut, so the operation must set them up again
    // after cutting.
    EXPECT_FALSE(doc->FrontMarginPole->Visible) << "a cut first pole needs no front edge";
    EXPECT_EQ(doc->Modified, 1);
}

TEST_F(PropertyOpsTest, ADividingLineKindEndsTheCut) {
    Make(wtTube, 2);
    Pole(1)->Cut = 1;
    Select(1, 1, 1);
    EXPECT_EQ(ApplyDividingLine(*doc, dlThick, false), PropertyRefusal::None);
    EXPECT_EQ(Pole(1)->Cut, 0);
    EXPECT_EQ(Pole(1)->DividingLine, dlThick);
    ASSERT_NE(Pole(1)->FindItemByTag(tagDividingLine), nullptr);
    EXPECT_EQ(Pole(1)->FindItemByTag(tagDividingLine)->LineWidth, 3);
}

class CutRefusedTest : public PropertyOpsTest, public ::testing::WithParamInterface<std::uint8_t> {};

// Only a tube takes a cut. On a plate or a grid label the operation is refused before any pole is
// touched, so the dividing lines stay and Modified stays 0.
TEST_P(CutRefusedTest, CutIsRefusedAndNothingChanges) {
    Make(GetParam(), 2);
    Select(1, 1, 2);
    EXPECT_EQ(ApplyDividingLine(*doc, dlNone, true), PropertyRefusal::CutNotForWorkType);
    for (int n : {1, 2}) {
        EXPECT_EQ(Pole(n)->Cut, 0);
        EXPECT_EQ(Pole(n)->DividingLine, dlSolid);
        EXPECT_NE(Pole(n)->FindItemByTag(tagDividingLine), nullptr);
    }
    EXPECT_EQ(doc->Modified, 0);
}

INSTANTIATE_TEST_SUITE_P(PropertyOpsPlateAndGridLabel, CutRefusedTest,
                         ::testing::Values(wtPlate, wtGridLabel));

// The current pole's split lines decide the refusal. Poles 1 and 3 would accept one line, but the
// whole selection is left at two lines.
TEST_F(PropertyOpsTest, OneLineIsRefusedWhenTheCurrentPoleHasSplitLines) {
    Make(wtTube, 3);
    Pole(2)->SetSplitLines(1);
    Select(2, 1, 3); // poles 1 and 3 have none
    EXPECT_EQ(ApplyLineCount(*doc, 1), PropertyRefusal::OneLineWithSplitLines);
    for (int n : {1, 2, 3})
        EXPECT_EQ(Pole(n)->Lines, 2) << n;
    EXPECT_EQ(doc->Modified, 0);
}

// The current pole 3 has no split lines, so one line is applied even to pole 2, which has them.
// The selection then shrinks back to the current pole's own row, so that the input boxes match it.
TEST_F(PropertyOpsTest, LineCountOnlyLooksAtTheCurrentPoleAndSelectsItAgain) {
    Make(wtTube, 4);
    Pole(2)->SetSplitLines(1);
    Select(3, 1, 3);
    EXPECT_EQ(ApplyLineCount(*doc, 1), PropertyRefusal::None);
    for (int n : {1, 2, 3})
        EXPECT_EQ(Pole(n)->Lines, 1) << n;
    EXPECT_EQ(Pole(4)->Lines, 2) << "outside the selection";
    EXPECT_EQ(doc->CurrentPole, Pole(3));
    EXPECT_EQ(doc->SelectedRows.Top, 3) << "the input boxes follow the current pole";
    EXPECT_EQ(doc->Modified, 1);
}

struct SplitRefusalCase {
    int lines;
    std::uint8_t vertical;
    PropertyRefusal expected;
};

// PrintTo lets gtest show a readable parameter in the test name and in failure output instead of
// raw bytes.
void PrintTo(const SplitRefusalCase& c, std::ostream* os) {
    *os << c.lines << " lines, vertical " << int(c.vertical);
}

class SplitLineRefusedTest : public PropertyOpsTest,
                             public ::testing::WithParamInterface<SplitRefusalCase> {};

// The current pole alone decides whether split lines are refused. When a pole is both one-line and
// vertical, the one-line refusal is reported.
TEST_P(SplitLineRefusedTest, SplitLinesAreRefusedOnTheCurrentPole) {
    const SplitRefusalCase c = GetParam();
    Make(wtLongLabelEdge, 2);
    Pole(1)->Lines = c.lines;
    Pole(1)->SetVertical(c.vertical);
    Select(1, 1, 2); // pole 2: two horizontal lines, which would take them
    EXPECT_EQ(ApplySplitLine(*doc, true), c.expected);
    for (int n : {1, 2}) {
        EXPECT_EQ(Pole(n)->SplitLines, 0) << n;
        EXPECT_EQ(Pole(n)->FindItemByTag(tagSplitLine), nullptr) << n;
    }
    EXPECT_EQ(doc->Modified, 0);
}

INSTANTIATE_TEST_SUITE_P(PropertyOps, SplitLineRefusedTest,
                         ::testing::Values(SplitRefusalCase{1, 0, PropertyRefusal::OneLineWithSplitLines},
                                           SplitRefusalCase{2, 1, PropertyRefusal::VerticalWithSplitLines},
                                           SplitRefusalCase{1, 1, PropertyRefusal::OneLineWithSplitLines}));

// One split line is added for each gap between lines: two lines give 1 item, and three lines give
// 2. Pole 3 lies outside rows 1–2.
TEST_F(PropertyOpsTest, SplitLinesGoOnEverySelectedPoleAndOffAgain) {
    Make(wtLongLabelEdge, 3);
    Pole(2)->Lines = 3;
    Select(1, 1, 2);
    EXPECT_EQ(ApplySplitLine(*doc, true), PropertyRefusal::None);
    EXPECT_EQ(CountTagged(Pole(1), tagSplitLine), 1);
    EXPECT_EQ(CountTagged(Pole(2), tagSplitLine), 2);
    EXPECT_EQ(Pole(3)->SplitLines, 0);
    EXPECT_EQ(doc->Modified, 1);

    Pole(1)->Lines = 1; // switching them off is never refused
    EXPECT_EQ(ApplySplitLine(*doc, false), PropertyRefusal::None);
    EXPECT_EQ(Pole(1)->SplitLines, 0);
    EXPECT_EQ(CountTagged(Pole(2), tagSplitLine), 0);
}

// Turning vertical printing on is refused when the current pole has split lines. Turning it off is
// not refused, even on the same selection.
TEST_F(PropertyOpsTest, VerticalIsRefusedWithSplitLines) {
    Make(wtLongLabelEdge, 2);
    Pole(2)->SetSplitLines(1);
    Select(2, 1, 2);
    EXPECT_EQ(ApplyVertical(*doc, true), PropertyRefusal::VerticalWithSplitLines);
    EXPECT_EQ(Pole(1)->Vertical, 0);
    EXPECT_EQ(Pole(2)->Vertical, 0);
    EXPECT_EQ(doc->Modified, 0);
    EXPECT_EQ(ApplyVertical(*doc, false), PropertyRefusal::None);
}

// Pole 2's split lines do not count because pole 1 is current. Both selected poles turn their
// line-1 text to ang90.
TEST_F(PropertyOpsTest, VerticalTurnsTheSelectedPolesLines) {
    Make(wtLongLabelEdge, 2);
    Pole(2)->SetSplitLines(1); // not current: does not refuse
    Select(1, 1, 2);
    EXPECT_EQ(ApplyVertical(*doc, true), PropertyRefusal::None);
    for (int n : {1, 2}) {
        EXPECT_EQ(Pole(n)->Vertical, 1) << n;
        EXPECT_EQ(Pole(n)->FindItemByTag(tagLine1)->Angle, ang90) << n;
    }
}

struct PitchCase {
    std::uint8_t type;
    RowRange rows;
    // These are the pole numbers whose pitch is expected to change. All others must keep pitch 20.
    std::vector<int> changed;
};

void PrintTo(const PitchCase& c, std::ostream* os) {
    *os << "type " << int(c.type) << ", rows " << c.rows.Top << "-" << c.rows.Bottom;
}

class PitchTest : public PropertyOpsTest, public ::testing::WithParamInterface<PitchCase> {};

// A pitch of 12.37 times eight gives 98.96, so the width becomes 98 and the dividing line moves to
// 97. A grid label changes all three cells whatever rows are selected.
TEST_P(PitchTest, PitchGoesToTheSelectionOrToEveryGridLabelCell) {
    const PitchCase c = GetParam();
    Make(c.type, 3);
    // The top selected row is also made the current pole.
    Select(c.rows.Top, c.rows.Top, c.rows.Bottom);
    ApplyPitch(*doc, 12.37);
    for (int n : {1, 2, 3}) {
        const bool changed = std::find(c.changed.begin(), c.changed.end(), n) != c.changed.end();
        EXPECT_DOUBLE_EQ(Pole(n)->Pitch, changed ? 12.37 : 20) << n;
        EXPECT_EQ(Pole(n)->Width, changed ? 98 : 160) << n; // trunc(98.96), trunc(160)
        EXPECT_EQ(Pole(n)->FindItemByTag(tagDividingLine)->Rect.Left, Pole(n)->Width - 1) << n;
    }
    EXPECT_EQ(doc->Modified, 1);
}

INSTANTIATE_TEST_SUITE_P(PropertyOps, PitchTest,
                         ::testing::Values(PitchCase{wtGridLabel, {2, 2}, {1, 2, 3}},
                                           PitchCase{wtTube, {2, 2}, {2}},
                                           PitchCase{wtPlate, {1, 2}, {1, 2}}));

// Even with custom layout and no line-1 text, the pitch still sets the width (10 × 8 = 80) and
// moves the dividing line to 79.
TEST_F(PropertyOpsTest, PitchOfACustomLayoutMovesTheDividingLineToo) {
    Make(wtLongLabelEdge, 2);
    doc->CustomLayout = 1;
    for (int n : {1, 2})
        Pole(n)->Del(Pole(n)->FindItemByTag(tagLine1));
    Select(1, 1, 1);
    ApplyPitch(*doc, 10);
    EXPECT_EQ(Pole(1)->Width, 80);
    EXPECT_EQ(Pole(1)->FindItemByTag(tagDividingLine)->Rect.Left, 79);
}

TEST_F(PropertyOpsTest, FontNameGoesToLineOneAlwaysAndToTheOtherLinesWherePresent) {
    Make(wtTube, 3);
    Pole(1)->Lines = 3;
    Pole(1)->AddPoleText("CD")->LineTag = tagLine2;
    Pole(1)->AddPoleText("EF")->LineTag = tagPara2Line1;
    Pole(2)->Del(Pole(2)->FindItemByTag(tagLine1));
    Select(1, 1, 2);
    const std::string name = NameplateFamily();
    ApplyFontName(*doc, name);

    for (int tag : {tagLine1, tagLine2, tagPara2Line1})
        EXPECT_EQ(Pole(1)->FindItemByTag(tag)->Font->Name, name) << char(tag);
    for (int tag : {tagLine3, tagPara2Line2, tagPara2Line3})
        EXPECT_EQ(Pole(1)->FindItemByTag(tag), nullptr) << char(tag);
    EXPECT_EQ(Pole(1)->Font.Name, name);

    const talk* added = Pole(2)->FindItemByTag(tagLine1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Text, "");
    EXPECT_EQ(added->Font->Name, name);
    EXPECT_EQ(Pole(2)->FindItemByTag(tagLine2), nullptr);

    EXPECT_EQ(Pole(3)->Font.Name, TubeFamily()) << "outside the selection";
    EXPECT_EQ(doc->Modified, 1);
}

TEST_F(PropertyOpsTest, FontSizeGoesToLineOneAlwaysAndToTheOtherLinesWherePresent) {
    Make(wtTube, 2);
    Pole(1)->AddPoleText("CD")->LineTag = tagLine2;
    Pole(2)->Del(Pole(2)->FindItemByTag(tagLine1));
    Select(1, 1, 2);
    ApplyFontSize(*doc, 20);
    for (int n : {1, 2}) {
        EXPECT_EQ(Pole(n)->FontHeight, 20) << n;
        EXPECT_EQ(Pole(n)->Font.Height, 20) << n;
        ASSERT_NE(Pole(n)->FindItemByTag(tagLine1), nullptr) << n;
        EXPECT_EQ(Pole(n)->FindItemByTag(tagLine1)->Font->Height, 20) << n;
    }
    EXPECT_EQ(Pole(1)->FindItemByTag(tagLine2)->Font->Height, 20);
    EXPECT_EQ(Pole(2)->FindItemByTag(tagLine2), nullptr);
}

// Height 0 is the automatic entry. It sets the pole's height and marks the document modified, but
// adds no line-1 item.
TEST_F(PropertyOpsTest, AutomaticSizeAddsNoLine) {
    Make(wtTube, 1);
    Pole(1)->Del(Pole(1)->FindItemByTag(tagLine1));
    Select(1, 1, 1);
    ApplyFontSize(*doc, 0);
    EXPECT_EQ(Pole(1)->FontHeight, 0);
    EXPECT_EQ(Pole(1)->FindItemByTag(tagLine1), nullptr);
    EXPECT_EQ(doc->Modified, 1);
}

// Rows 2 to 40 on a chain of three poles reach poles 2 and 3 only, and the chain is not extended
// to fill the rows.
TEST_F(PropertyOpsTest, ASelectionRunningPastTheLastPoleStopsThere) {
    Make(wtTube, 3);
    Pole(1)->Position = 1;
    Select(2, 2, 40);
    ApplyPosition(*doc, 2);
    EXPECT_EQ(Pole(1)->Position, 1);
    EXPECT_EQ(Pole(2)->Position, 2);
    EXPECT_EQ(Pole(3)->Position, 2);
    EXPECT_EQ(doc->PoleCount, 3);
}

struct Operation {
    const char* name;
    std::function<PropertyRefusal(EditDocument&)> run;
};

// The operations that return nothing use the comma operator to yield PropertyRefusal::None, so
// that all of them can be run and checked in one table.
const Operation kOperations[] = {
    {"font name",
     [](EditDocument& d) { return ApplyFontName(d, Cp932("ＭＳ 明朝")), PropertyRefusal::None; }},
    {"font size", [](EditDocument& d) { return ApplyFontSize(d, 31), PropertyRefusal::None; }},
    {"line count", [](EditDocument& d) { return ApplyLineCount(d, 3); }},
    {"split line", [](EditDocument& d) { return ApplySplitLine(d, true); }},
    {"vertical", [](EditDocument& d) { return ApplyVertical(d, true); }},
    {"position", [](EditDocument& d) { return ApplyPosition(d, 0), PropertyRefusal::None; }},
    {"dividing line", [](EditDocument& d) { return ApplyDividingLine(d, dlDotted, false); }},
    {"cut", [](EditDocument& d) { return ApplyDividingLine(d, dlNone, true); }},
};

// With no poles, every operation must return None and leave the document unmodified and still
// empty. Pitch is checked on a grid label as well, because there it ignores the selection.
TEST_F(PropertyOpsTest, EveryOperationOnAnEmptyDocumentDoesNothing) {
    for (const Operation& op : kOperations) {
        Make(wtTube, 0);
        EXPECT_EQ(op.run(*doc), PropertyRefusal::None) << op.name;
        EXPECT_EQ(doc->HeadPole, nullptr) << op.name;
        EXPECT_EQ(doc->PoleCount, 0) << op.name;
        EXPECT_EQ(doc->Modified, 0) << op.name;
    }
    Make(wtGridLabel, 0);
    ApplyPitch(*doc, 10);
    EXPECT_EQ(doc->Modified, 0);
}

// Rows 5 to 9 lie wholly past the three poles, so no operation reaches a pole. Pole 3 keeps its
// height, line count and dividing line.
TEST_F(PropertyOpsTest, ASelectionBeyondTheChainChangesNothing) {
    for (const Operation& op : kOperations) {
        Make(wtTube, 3);
        doc->SelectedRows = {5, 9};
        op.run(*doc);
        EXPECT_EQ(doc->Modified, 0) << op.name;
        EXPECT_EQ(Pole(3)->FontHeight, 16) << op.name;
        EXPECT_EQ(Pole(3)->Lines, 2) << op.name;
        EXPECT_EQ(Pole(3)->DividingLine, dlSolid) << op.name;
    }
}

// These values lie outside what the boxes offer: size -1 means no entry, line counts run only 1 to
// 3, positions only 0 to 2, and pitch 0 is out of range. Each one is ignored.
TEST_F(PropertyOpsTest, ValuesNoBoxOffersChangeNothing) {
    const std::function<void(EditDocument&)> ignored[] = {
        [](EditDocument& d) { ApplyFontSize(d, -1); }, // size box without an entry
        [](EditDocument& d) { ApplyLineCount(d, 0); }, [](EditDocument& d) { ApplyLineCount(d, 4); },
        [](EditDocument& d) { ApplyPosition(d, 3); },  [](EditDocument& d) { ApplyPitch(d, 0); },
    };
    for (const auto& run : ignored) {
        Make(wtTube, 1);
        Select(1, 1, 1);
        run(*doc);
        EXPECT_EQ(doc->Modified, 0);
        EXPECT_EQ(Pole(1)->FontHeight, 16);
        EXPECT_EQ(Pole(1)->Lines, 2);
        EXPECT_EQ(Pole(1)->Width, 160);
    }
}

} // namespace
} // namespace rk::test
