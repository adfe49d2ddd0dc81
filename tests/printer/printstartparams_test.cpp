// The print parameters a confirmed print start writes, per work type, with
// values worked out by hand from the formulas: head position, start
// position, feed correction (pitch and tube-thickness terms), cut flags,
// and the range the dialog proposes.
#include "document/editdocument.h"
#include "printer/printstartparams.h"

#include <gtest/gtest.h>

#include <memory>

namespace rk {
namespace {

// One pole for Document: an empty {} in a pole list takes these defaults, 160 dots wide at a 20 mm
// pitch, 48 dots high, cut flag 0 and one text line. The worked numbers scale the pitch at 8 dots
// per millimetre: 20 mm matches 160 dots, so the pitch term is 0, while 30 mm gives 240 against
// 160.
struct PoleSpec {
    int width = 160;   // dots
    int height = 48;   // dots
    double pitch = 20; // mm
    std::uint8_t cut = 0;
    bool text = true;
};

class PrintStartParamsTest : public ::testing::Test {
protected:
    // Each call builds a fresh EditDocument and assigns it to doc, which destroys the one before.
    // A reference returned by an earlier call must therefore not be used after a later call.
    EditDocument& Document(std::uint8_t type, double width, std::initializer_list<PoleSpec> poles) {
        doc = std::make_unique<EditDocument>(settings, nullptr);
        doc->SetWorkType(type);
        doc->WorkWidth = width;
        for (const PoleSpec& s : poles) {
            KDat* p = doc->AppendLastPole(false);
            p->Width = s.width;
            p->Height = s.height;
            p->Pitch = s.pitch;
            p->Cut = s.cut;
            // A pole built with text = false has no text line. ProposedPrintRange treats such a
            // pole at the end of the document as empty.
            if (s.text) p->AddPoleText("A")->LineTag = '1';
        }
        return *doc;
    }

    // Only the range, the bars and the defaults of PrintStartAnswers go in. Tests that need loops
    // or reverse set them on the result.
    static PrintStartAnswers Answers(double from, double to, PrintStartBars bars = {}) {
        PrintStartAnswers a;
        a.rangeFrom = from;
        a.rangeTo = to;
        a.bars = bars;
        return a;
    }

    // Shared by every document Document makes and by each ComputePrintJobParams call, so a setting
    // changed in a test affects the computation that follows it.
    Settings settings;
    std::unique_ptr<EditDocument> doc;
};

TEST_F(PrintStartParamsTest, TubeAtDefaultBars) {
    // 2.5 mm tube, three 20 mm poles of 160 dots: the pitch term is 0, the
    // thickness term trunc(102.3 * 10 - 1000) = 23.
    EditDocument& d = Document(wtTube, 2.5, {{160, 48, 20, 1}, {}, {}});
    PrintStartAnswers a = Answers(1, 3);
    a.loops = 7;
    // Range and loops pass straight through. With the default bars the density is 8 and the head,
    // start and feed terms work out as the comments below show.
    const PrintJobParams p = ComputePrintJobParams(d, settings, a);
    EXPECT_EQ(p.RangeFrom, 1);
    EXPECT_EQ(p.RangeTo, 3);
    EXPECT_EQ(p.Reverse, 0);
    EXPECT_EQ(p.Loops, 7);
    EXPECT_EQ(p.Density, 8);
    EXPECT_EQ(p.HeadPosition, 32);    // (96 - 48) / 2 + 0 + 8
    EXPECT_EQ(p.StartPosition, 80);   // (16 - 8) * 4 + 48
    EXPECT_EQ(p.FeedCorrection, 223); // 8 * 5 + 160 + 0 + 23
    EXPECT_EQ(p.CutBefore, 1);        // the first pole's cut flag
    EXPECT_EQ(p.CutAfter, 0);
}

// The pitch term is 0 for a 160-dot pole at 20 mm, and the thickness term is 0 from 8 mm upwards.
// That leaves 8 * 5 + 160 = 200, and the pole's cut flag is 0.
TEST_F(PrintStartParamsTest, EightMillimetreTubeHasNoThicknessTerm) {
    EditDocument& d = Document(wtTube, 8.0, {{}});
    const PrintJobParams p = ComputePrintJobParams(d, settings, Answers(1, 1));
    EXPECT_EQ(p.FeedCorrection, 200);
    EXPECT_EQ(p.CutBefore, 0);
}

TEST_F(PrintStartParamsTest, ReverseRangeAndBarsTurnIntoTheRecord) {
    // Poles 20, 20, 30 mm of 160 dots; range 3 to 2 covers poles 2 and 3:
    // P = 400, W = 320, pitch term trunc(0.25 * 1000 + 0.5) = 250.
    EditDocument& d = Document(wtTube, 4.0, {{}, {}, {160, 48, 30}});
    // The answers 3.9 and 2.2 come out as RangeFrom 3 and RangeTo 2, so fractional answers are
    // truncated, not rounded.
    PrintStartAnswers a = Answers(3.9, 2.2, PrintStartBars{12, 0, 8, 16});
    // Reverse is a separate answer and becomes 1 in the record whatever the direction of the
    // range.
    a.reverse = true;
    const PrintJobParams p = ComputePrintJobParams(d, settings, a);
    EXPECT_EQ(p.RangeFrom, 3);
    EXPECT_EQ(p.RangeTo, 2);
    EXPECT_EQ(p.Reverse, 1);
    EXPECT_EQ(p.Density, 12);
    EXPECT_EQ(p.HeadPosition, 24 + 8 + 8);               // head bar 8: (8 - 4) * 2
    EXPECT_EQ(p.StartPosition, 112);                     // (16 - 0) * 4 + 48
    EXPECT_EQ(p.FeedCorrection, 16 * 5 + 160 + 250 + 0); // 4 mm: ThickRevision4_5 = 100
}

// The argument order does not matter, since (2, 1) and (1, 2) give the same term. The term is (sum
// of pitch dots / sum of widths - 1) * 1000 + 0.5, truncated, over the poles between the two ends.
// For poles 2 and 3 that is 400 / 320 = 1.25, which gives 250.
TEST_F(PrintStartParamsTest, PitchTermCountsFromTheLowerEndOfTheRange) {
    EditDocument& d = Document(wtTube, 4.0, {{}, {}, {160, 48, 30}});
    EXPECT_EQ(PitchCorrectionTerm(d, 2, 1), 0); // poles 1 and 2
    EXPECT_EQ(PitchCorrectionTerm(d, 1, 2), 0);
    EXPECT_EQ(PitchCorrectionTerm(d, 3, 2), 250); // poles 2 and 3
    EXPECT_EQ(PitchCorrectionTerm(d, 3, 3), 500); // 240 / 160
    EXPECT_EQ(PitchCorrectionTerm(d, 1, 3), 167); // 560 / 480 = 1.1666..: 166.67 + 0.5
}

TEST_F(PrintStartParamsTest, PitchTermRoundsAsTheFormulaWritesIt) {
    // 20.05 mm over 160 dots: (160.4 / 160 - 1) * 1000 + 0.5 comes out just
    // under 3 in doubles, so the term is 2.
    EditDocument& d = Document(wtLongLabelCentre, 20, {{160, 48, 20.05}});
    EXPECT_EQ(PitchCorrectionTerm(d, 1, 1), 2);
    // Shorter pitch than width: the term is negative and truncates toward 0.
    EditDocument& e = Document(wtLongLabelCentre, 20, {{160, 48, 19.0}});
    EXPECT_EQ(PitchCorrectionTerm(e, 1, 1), -49); // -50 + 0.5
}

// A zero total width yields 0 instead of a division by zero.
TEST_F(PrintStartParamsTest, PolesWithoutWidthGiveNoPitchTerm) {
    EditDocument& d = Document(wtTube, 4.0, {{0, 48, 20}});
    EXPECT_EQ(PitchCorrectionTerm(d, 1, 1), 0);
}

// HeadPositionFor(height, bar, pos) is (96 - height) / 2 in integer division, plus (bar - 4) * 2,
// plus an offset picked by pos: 1 gives 112, 2 gives 8, and 0 or 3 give 216. For example (97, 0,
// 1) gives 0 - 8 + 112 = 104.
TEST_F(PrintStartParamsTest, HeadPositionTruncatesTowardZero) {
    EXPECT_EQ(HeadPositionFor(96, 4, 2), 8);
    EXPECT_EQ(HeadPositionFor(100, 4, 2), 6);  // -2 + 8
    EXPECT_EQ(HeadPositionFor(99, 4, 2), 7);   // -3 / 2 = -1, not -2
    EXPECT_EQ(HeadPositionFor(97, 0, 1), 104); // 0 - 8 + 112
    EXPECT_EQ(HeadPositionFor(48, 4, 0), 240); // 24 + 216
    EXPECT_EQ(HeadPositionFor(48, 4, 3), 240);
}

// At the edge the height comes from the work width: 8 mm gives 80 and 10 mm gives 96, instead of
// the pole's 48. At the centre the pole height is used.
TEST_F(PrintStartParamsTest, LongLabelAtTheEdgeUsesTheWorkWidthNotThePole) {
    EditDocument& narrow = Document(wtLongLabelEdge, 8.0, {{160, 48, 20}});
    EXPECT_EQ(HeadPositionHeight(narrow), 80);
    PrintStartAnswers a = Answers(1, 1, PrintStartBars{8, 8, 6, 8});
    settings.HeadPos = 1;
    // (96 - 80) / 2 = 8, head bar 6 gives (6 - 4) * 2 = 4, and HeadPos 1 adds 112.
    EXPECT_EQ(ComputePrintJobParams(narrow, settings, a).HeadPosition, 8 + 4 + 112);

    EditDocument& wide = Document(wtLongLabelEdge, 10.0, {{160, 48, 20}});
    EXPECT_EQ(HeadPositionHeight(wide), 96);
    EXPECT_EQ(ComputePrintJobParams(wide, settings, a).HeadPosition, 0 + 4 + 112);

    EditDocument& centre = Document(wtLongLabelCentre, 8.0, {{160, 48, 20}});
    EXPECT_EQ(HeadPositionHeight(centre), 48);
}

// On a nameplate both cut flags follow the PlateCut setting, not the poles' own cut flags: pole
// 2's flag of 1 gives nothing once PlateCut is false.
TEST_F(PrintStartParamsTest, NameplateCutsBothEndsByThePlateSetting) {
    settings.Work[wsPlate].PlateCut = true;
    settings.HeadPos = 0;
    EditDocument& d = Document(wtPlate, 12, {{96, 96, 12, 0}, {96, 96, 12, 1}});
    PrintStartAnswers a = Answers(1, 2, PrintStartBars{3, 16, 4, 0});
    const PrintJobParams p = ComputePrintJobParams(d, settings, a);
    EXPECT_EQ(p.CutBefore, 1);
    EXPECT_EQ(p.CutAfter, 1);
    EXPECT_EQ(p.Density, 3);
    // (96 - 96) / 2 + (4 - 4) * 2 + 216 for HeadPos 0.
    EXPECT_EQ(p.HeadPosition, 216);
    EXPECT_EQ(p.StartPosition, 48);
    EXPECT_EQ(p.FeedCorrection, 160); // pitch 96 / 96 dots, no thickness term

    settings.Work[wsPlate].PlateCut = false;
    const PrintJobParams q = ComputePrintJobParams(d, settings, a);
    EXPECT_EQ(q.CutBefore, 0);
    EXPECT_EQ(q.CutAfter, 0);
}

// The pole's cut flag of 1 is ignored for a grid label. The head position is (96 - 64) / 2 = 16,
// plus 0 from the default bar, plus 8.
TEST_F(PrintStartParamsTest, GridLabelNeverCutsBefore) {
    EditDocument& d = Document(wtGridLabel, 8, {{96, 64, 12, 1}});
    const PrintJobParams p = ComputePrintJobParams(d, settings, Answers(1, 1));
    EXPECT_EQ(p.CutBefore, 0);
    EXPECT_EQ(p.CutAfter, 0);
    EXPECT_EQ(p.HeadPosition, 16 + 8);
    EXPECT_EQ(p.FeedCorrection, 200);
}

// The range is pole 2 alone, yet CutBefore comes from pole 1. The 2.5 mm width would add 23 on a
// tube but adds nothing here.
TEST_F(PrintStartParamsTest, LongLabelTakesTheFirstPolesCutAndNoThicknessTerm) {
    EditDocument& d = Document(wtLongLabelCentre, 2.5, {{160, 48, 20, 1}, {160, 48, 20, 0}});
    const PrintJobParams p = ComputePrintJobParams(d, settings, Answers(2, 2));
    EXPECT_EQ(p.CutBefore, 1);
    EXPECT_EQ(p.FeedCorrection, 200);
}

struct BandCase {
    double diameter;
    int term;
};

// ThicknessTerm is trunc(revision * 10 - 1000), with the revision picked by the band the diameter
// falls in. Each band includes its lower bound: 3.0 already takes the next band.
class ThicknessBandTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(ThicknessBandTest, DefaultRevisionsByDiameter) {
    Settings settings;
    EXPECT_EQ(ThicknessTerm(GetParam().diameter, settings), GetParam().term) << GetParam().diameter;
}

// 102.3, 100.8, 100, 98.2, 97.6, 95.9, then 100 from 8 mm.
INSTANTIATE_TEST_SUITE_P(Bands, ThicknessBandTest,
                         ::testing::Values(BandCase{1.0, 23}, BandCase{2.9, 23}, BandCase{3.0, 8},
                                           BandCase{3.9, 8}, BandCase{4.0, 0}, BandCase{5.0, -18},
                                           BandCase{6.0, -24}, BandCase{7.0, -41}, BandCase{7.9, -41},
                                           BandCase{8.0, 0}, BandCase{12.0, 0}));

// Truncation goes toward zero in both directions: -0.5 and 0.6 both give 0, and 1011.9 - 1000
// gives 11.
TEST(ThicknessTermTest, TruncatesTowardZero) {
    Settings settings;
    settings.ThickRevision5_6 = 99.95; // 999.5 - 1000 = -0.5
    EXPECT_EQ(ThicknessTerm(5.5, settings), 0);
    settings.ThickRevision6_7 = 100.06; // 1000.6 - 1000
    EXPECT_EQ(ThicknessTerm(6.5, settings), 0);
    settings.ThickRevision7_8 = 101.19;
    EXPECT_EQ(ThicknessTerm(7.5, settings), 11);
}

// A trailing pole with no text drops out of the proposal, but a document of one such pole still
// proposes 1 to 1.
TEST_F(PrintStartParamsTest, ProposedRangeLeavesOutAnEmptyLastPole) {
    Document(wtTube, 4, {{}, {}, {}, {160, 48, 20, 0, false}});
    EXPECT_EQ(ProposedPrintRange(*doc), (PrintRange{1, 3}));
    Document(wtTube, 4, {{}, {}, {}});
    EXPECT_EQ(ProposedPrintRange(*doc), (PrintRange{1, 3}));
    Document(wtTube, 4, {{160, 48, 20, 0, false}});
    EXPECT_EQ(ProposedPrintRange(*doc), (PrintRange{1, 1})) << "one pole is always proposed";
}

// A selection spanning rows 3 to 7 becomes the range. A single-row selection falls back to the
// whole document, here 1 to 8.
TEST_F(PrintStartParamsTest, ProposedRangeFollowsASelectionOfSeveralRows) {
    Document(wtTube, 4, {{}, {}, {}, {}, {}, {}, {}, {}});
    EXPECT_EQ(ProposedPrintRange(*doc, GridSelection{3, 7}), (PrintRange{3, 7}));
    EXPECT_EQ(ProposedPrintRange(*doc, GridSelection{5, 5}), (PrintRange{1, 8})) << "one row is no selection";
}

} // namespace
} // namespace rk
