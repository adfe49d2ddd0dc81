#include "app/properties/logic/propertyops.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rk {

namespace {

// The poles of the grid's selected rows. The grid lets a range run past the
// last pole, so the walk ends with the chain.
std::vector<KDat*> SelectedPoles(const EditDocument& doc) {
    std::vector<KDat*> poles;
    const int top = std::max(doc.SelectedRows.Top, 1);
    const int count = doc.SelectedRows.Bottom - top + 1;
    for (KDat* p = doc.PoleByNumber(top); p && int(poles.size()) < count; p = p->NextPole)
        poles.push_back(p);
    return poles;
}

// The refusals look at the current pole; without one there is nothing to change.
bool HasCurrentPole(const EditDocument& doc) {
    return doc.HeadPole && doc.CurrentPole;
}

// Item '1' carries the pole's font even while its line is empty, so a pole
// without one gets an empty one.
talk* FirstLine(KDat& pole) {
    if (talk* line = pole.FindItemByTag(tagLine1)) return line;
    talk* line = pole.AddPoleText("");
    line->LineTag = tagLine1;
    return line;
}

// The other text lines, where the pole has them.
template <typename F> void ForOtherLines(KDat& pole, F change) {
    for (const int tag : PoleTags)
        if (tag != tagLine1)
            if (talk* item = pole.FindItemByTag(tag)) change(*item);
}

// Changes every selected pole and lays it out again; false when the
// selection holds no pole.
template <typename F> bool ChangeSelected(EditDocument& doc, F change) {
    const std::vector<KDat*> poles = SelectedPoles(doc);
    for (KDat* p : poles) {
        change(*p);
        doc.RelayoutPole(p);
    }
    if (poles.empty()) return false;
    doc.Modified = 1;
    return true;
}

} // namespace

const char* PropertyRefusalMessage(PropertyRefusal refusal) {
    switch (refusal) {
    case PropertyRefusal::OneLineWithSplitLines:
        return "一行印字と行間ラインは両立できません";
    case PropertyRefusal::VerticalWithSplitLines:
        return "縦方向印字と行間ラインは両立できません";
    default:
        return "";
    }
}

void ApplyFontName(EditDocument& doc, const std::string& name) {
    ChangeSelected(doc, [&](KDat& p) {
        p.Font.Name = name;
        FirstLine(p)->Font.SetName(name);
        ForOtherLines(p, [&](talk& item) { item.Font.SetName(name); });
    });
}

void ApplyFontSize(EditDocument& doc, int height) {
    // A height the pole cannot hold (the size box without an entry hands in
    // a negative one) keeps every size as it is.
    if (height < 0 || height > 255) return;
    ChangeSelected(doc, [&](KDat& p) {
        p.Font.Height = height;
        p.FontHeight = std::uint8_t(height);
        if (height == 0) return; // automatic: the layout sizes the lines
        FirstLine(p)->Font.SetHeight(height);
        ForOtherLines(p, [&](talk& item) { item.Font.SetHeight(height); });
    });
}

PropertyRefusal ApplyLineCount(EditDocument& doc, int lines) {
    if (lines < 1 || lines > 3 || !HasCurrentPole(doc)) return PropertyRefusal::None;
    if (lines == 1 && doc.CurrentPole->SplitLines == 1) return PropertyRefusal::OneLineWithSplitLines;
    // The input boxes follow the new line count.
    if (ChangeSelected(doc, [&](KDat& p) { p.Lines = lines; })) doc.SelectPole(doc.CurrentPole);
    return PropertyRefusal::None;
}

PropertyRefusal ApplySplitLine(EditDocument& doc, bool on) {
    if (!HasCurrentPole(doc)) return PropertyRefusal::None;
    if (on && doc.CurrentPole->Lines == 1) return PropertyRefusal::OneLineWithSplitLines;
    if (on && doc.CurrentPole->Vertical == 1) return PropertyRefusal::VerticalWithSplitLines;
    ChangeSelected(doc, [&](KDat& p) { p.SetSplitLines(on ? 1 : 0); });
    return PropertyRefusal::None;
}

PropertyRefusal ApplyVertical(EditDocument& doc, bool on) {
    if (!HasCurrentPole(doc)) return PropertyRefusal::None;
    if (on && doc.CurrentPole->SplitLines == 1) return PropertyRefusal::VerticalWithSplitLines;
    ChangeSelected(doc, [&](KDat& p) { p.SetVertical(on ? 1 : 0); });
    return PropertyRefusal::None;
}

void ApplyPosition(EditDocument& doc, int position) {
    if (position < 0 || position > 2) return;
    ChangeSelected(doc, [&](KDat& p) { p.Position = std::uint8_t(position); });
}

PropertyRefusal ApplyDividingLine(EditDocument& doc, int kind, bool cut) {
    if (!HasCurrentPole(doc) || kind < dlNone || kind > dlBothEnds) return PropertyRefusal::None;
    if (cut && (doc.WorkType == wtPlate || doc.WorkType == wtGridLabel))
        return PropertyRefusal::CutNotForWorkType;
    const std::vector<KDat*> poles = SelectedPoles(doc);
    if (poles.empty()) return PropertyRefusal::None;
    // The line is the pole's only decoration that changes: no relayout.
    for (KDat* p : poles) {
        p->SetDividingLine(cut ? std::uint8_t(dlNone) : std::uint8_t(kind));
        p->Cut = cut ? 1 : 0;
    }
    // A cut moves the poles apart and decides whether the front margin shows.
    doc.SetupMarginPoles();
    doc.EditPnlResize();
    doc.ScrollToPole(doc.CurrentPole, 0);
    doc.Modified = 1;
    return PropertyRefusal::None;
}

void ApplyPitch(EditDocument& doc, double mm) {
    if (!HasCurrentPole(doc) || !(mm > 0)) return;
    const int width = static_cast<int>(std::trunc(mm * 8 * doc.Zoom));
    std::vector<KDat*> poles;
    // A grid label's cells all have one length.
    if (doc.WorkType == wtGridLabel) {
        for (KDat* p = doc.HeadPole; p; p = p->NextPole)
            poles.push_back(p);
    } else {
        poles = SelectedPoles(doc);
    }
    if (poles.empty()) return;
    for (KDat* p : poles) {
        p->Pitch = mm;
        p->Width = width;
        doc.RelayoutPole(p);
        // A custom layout's relayout places the texts only; the decorations
        // at the pole's far end must follow the new width all the same.
        if (doc.CustomLayout == 1) {
            p->SetDividingLine(p->DividingLine);
            p->SetSplitLines(p->SplitLines);
            p->SetPositionDot(p->PositionDot);
        }
    }
    doc.EditPnlResize();
    doc.ScrollToPole(doc.CurrentPole, 0);
    doc.Modified = 1;
}

} // namespace rk
