/*
 * Turns the operator's print-start answers, the printer settings and the document's poles into a
 * PrintJobParams record, one small formula per field. ComputePrintJobParams calls the others. The
 * head position comes from a pole height and the head bar. The start position comes from the pitch
 * bar. The feed correction adds a pitch term over the chosen range and, for tubes, a thickness
 * term. ProposedPrintRange stands apart and gives the range the dialog opens with.
 */
#include "printstartparams.h"

#include "document/editdocument.h"
#include "printer/rasterbuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rk {

int HeadPositionHeight(const EditDocument& document) {
    if (document.WorkType == wtLongLabelEdge) return document.WorkWidth >= 10.0 ? 96 : 80;
    return FirstPoleHeight(document);
}

int HeadPositionFor(int height, int headBar, int headPosSetting) {
    int offset = 216;
    if (headPosSetting == 2)
        offset = 8;
    else if (headPosSetting == 1)
        offset = 112;
    // Integer division truncates toward zero, so a height of 97 gives 0. For example, height 80,
    // headBar 6 and setting 0 give 8 + 4 + 216 = 228.
    return (96 - height) / 2 + (headBar - 4) * 2 + offset;
}

int StartPositionFor(int positionBar) {
    // Bar 16 gives 48 and bar 10 gives 72.
    return (16 - positionBar) * 4 + 48;
}

int PitchCorrectionTerm(const EditDocument& document, int from, int to) {
    // Both ends are counted in either order. The walk starts at the lower number, follows NextPole
    // and stops early if the poles run out.
    const int count = std::abs(to - from) + 1;
    double pitchDots = 0;
    double widthDots = 0;
    const KDat* pole = document.PoleByNumber(std::min(from, to));
    for (int i = 0; i < count && pole; ++i, pole = pole->NextPole) {
        pitchDots += pole->Pitch * 8;
        widthDots += PoleDotsWide(*pole);
    }
    if (widthDots <= 0) return 0;
    // One pole with a 12 mm pitch (96 dots) and 95 dots of width gives 10.526 + 0.5, truncated to
    // 11. A negative value is truncated toward zero, so 94 over 95 gives -10.
    const double term = (pitchDots / widthDots - 1) * 1000 + 0.5;
    return int(std::trunc(term));
}

double ThicknessRevision(double diameter, const Settings& settings) {
    if (diameter < 3) return settings.ThickRevision2_3;
    if (diameter < 4) return settings.ThickRevision3_4;
    if (diameter < 5) return settings.ThickRevision4_5;
    if (diameter < 6) return settings.ThickRevision5_6;
    if (diameter < 7) return settings.ThickRevision6_7;
    if (diameter < 8) return settings.ThickRevision7_8;
    // At 8 mm or more the value is 100, which makes ThicknessTerm 0.
    return 100.0;
}

int ThicknessTerm(double diameter, const Settings& settings) {
    // The product is a double before 1000 comes off, so 102.3 gives 23.
    volatile double product = ThicknessRevision(diameter, settings) * 10;
    return int(std::trunc(product - 1000));
}

int FeedCorrectionFor(const EditDocument& document, const Settings& settings, int okuriBar, int from,
                      int to) {
    int feed = okuriBar * 5 + 160 + PitchCorrectionTerm(document, from, to);
    // For a tube, WorkWidth is taken as the diameter.
    if (document.WorkType == wtTube) feed += ThicknessTerm(document.WorkWidth, settings);
    return feed;
}

PrintJobParams ComputePrintJobParams(const EditDocument& document, const Settings& settings,
                                     const PrintStartAnswers& answers) {
    PrintJobParams p;
    // Fractions are dropped, so 3.9 becomes pole 3.
    p.RangeFrom = int(std::trunc(answers.rangeFrom));
    p.RangeTo = int(std::trunc(answers.rangeTo));
    p.Reverse = answers.reverse ? 1 : 0;
    p.Loops = answers.loops;
    p.Density = answers.bars.PBarPow;
    p.HeadPosition =
        HeadPositionFor(HeadPositionHeight(document), answers.bars.PBarHeadPos, settings.HeadPos);
    p.StartPosition = StartPositionFor(answers.bars.PBarPitchPos);
    p.FeedCorrection = FeedCorrectionFor(document, settings, answers.bars.PBarOkuri, p.RangeFrom, p.RangeTo);
    if (document.WorkType == wtPlate) {
        const std::uint8_t cut = settings.Work[wsPlate].PlateCut ? 1 : 0;
        p.CutBefore = cut;
        p.CutAfter = cut;
    } else {
        // Grid labels and documents without a head pole never cut first; other work takes the head
        // pole's own Cut.
        p.CutBefore = document.WorkType == wtGridLabel || !document.HeadPole ? 0 : document.HeadPole->Cut;
        p.CutAfter = 0;
    }
    return p;
}

PrintRange ProposedPrintRange(const EditDocument& document, std::optional<GridSelection> selection) {
    // A one-row selection (lastRow equal to firstRow) falls through to the whole document.
    if (selection && selection->lastRow > selection->firstRow)
        return {selection->firstRow, selection->lastRow};
    int end = document.PoleCount;
    // Five poles with an empty last pole give 1..4. A single pole always gives 1..1, and an empty
    // document gives 1..0.
    if (document.PoleCount > 1 && !EditDocument::PoleHasText(document.LastPole())) --end;
    return {1, end};
}

} // namespace rk
