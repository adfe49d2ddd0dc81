#pragma once
// The print parameters a confirmed print start writes into the document:
// the operator's answers, the printer settings and the document's poles
// turned into PrintJobParams. Pure functions, so each formula can be
// checked on its own.
#include "document/printjobparams.h"
#include "document/settings.h"

#include <optional>

namespace rk {

class EditDocument;

// What the operator set in the print-start dialog.
struct PrintStartAnswers {
    double rangeFrom = 1; // the range edits; truncated to whole poles
    double rangeTo = 1;
    bool reverse = false; // "逆さ方向"
    int loops = 1;
    PrintStartBars bars;
};

// The pole height the head position is worked out from: the first pole's
// height in dots, but for a long label at the edge 96 on work of 10 mm or
// more and 80 below.
int HeadPositionHeight(const EditDocument& document);

// trunc((96 - h) / 2) + (headBar - 4) * 2 + the offset of the HeadPos
// setting (2 → 8, 1 → 112, other → 216).
int HeadPositionFor(int height, int headBar, int headPosSetting);

// (16 - positionBar) * 4 + 48.
int StartPositionFor(int positionBar);

// trunc((P / W - 1) * 1000 + 0.5) over the |to - from| + 1 poles from the
// lower end of the range, P the sum of pitch mm * 8 and W of the widths in
// dots; 0 when the poles have no width.
int PitchCorrectionTerm(const EditDocument& document, int from, int to);

// The tube thickness revision of a diameter: ThickRevision2_3 below 3 mm,
// ... ThickRevision7_8 below 8 mm, 100 from 8 mm on.
double ThicknessRevision(double diameter, const Settings& settings);
// trunc(R * 10 - 1000).
int ThicknessTerm(double diameter, const Settings& settings);

// okuriBar * 5 + 160 + the pitch term + the thickness term of a tube.
int FeedCorrectionFor(const EditDocument& document, const Settings& settings, int okuriBar, int from, int to);

// Every field of the record a confirmed print start writes.
PrintJobParams ComputePrintJobParams(const EditDocument& document, const Settings& settings,
                                     const PrintStartAnswers& answers);

struct PrintRange {
    int from = 1;
    int to = 1;
    friend bool operator==(const PrintRange&, const PrintRange&) = default;
};

// A selection of the data grid: its first and last row (row n is pole n).
struct GridSelection {
    int firstRow = 0;
    int lastRow = 0;
};

// The range the dialog proposes: a selection of several rows, else 1 to the
// pole count, less a last pole without text when there are several.
PrintRange ProposedPrintRange(const EditDocument& document, std::optional<GridSelection> selection = {});

} // namespace rk
