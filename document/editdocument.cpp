/*
 * Owns a chain of poles linked through NextPole and PrevPole from HeadPole, a hidden custom
 * template, and three auxiliary poles: info, front margin and back margin. It lays these out side
 * by side in a scrolling strip for the preview. SetWorkType pushes a work type's defaults into the
 * document and into every pole. An appended pole copies the look of the last one, and the tail is
 * cached and checked against the chain stamp and the head. While a LoadingLayout lives, layout
 * requests are only recorded, and the outermost one's destructor runs the layout once. Every view
 * call is skipped when view_ is null.
 */
#include "editdocument.h"

#include "textfit.h"

#include "platform/font.h"

#include <algorithm>
#include <cmath>

namespace rk {

namespace {

// A measure in millimetres as dots, 8 to the millimetre, truncated.
int Dots(double mm) {
    // For example, 12.3 mm → 98.4 → 98 dots.
    return static_cast<int>(std::trunc(mm * 8));
}

// An auxiliary pole has editing off and its bitmap freed.
std::unique_ptr<KDat> AuxiliaryPole(int width, int height, bool visible, std::uint8_t dividing) {
    auto pole = std::make_unique<KDat>();
    pole->Width = width;
    pole->Height = height;
    pole->Visible = visible;
    pole->Color = kPoleColor;
    pole->SetEditEnabledFlg(false);
    pole->FreePoleBitmap();
    pole->SetDividingLine(dividing);
    return pole;
}

} // namespace

// A tube's pole is 1.5 times its diameter in dots, for example 4 mm → 32 → 48. Every other type
// uses the width in dots as it is.
int PoleHeightDots(std::uint8_t workType, double width) {
    const int across = Dots(width);
    return workType == wtTube ? static_cast<int>(std::trunc(across * 1.5)) : across;
}

EditDocument::EditDocument(const Settings& settings, const Glyphset* glyphsets, DocumentView* view)
    : settings_(settings), glyphsets_(glyphsets), view_(view) {
    auto tmpl = std::make_unique<KDat>();
    tmpl->Visible = false;
    tmpl->Glyphsets = glyphsets_;
    CustomTemplate = tmpl.release();
    // Both margins start 3 dots wide and 32 high. The front is visible with a thick line and the
    // back is hidden with a solid one.
    FrontMarginPole = AuxiliaryPole(3, 32, true, dlThick).release();
    BackMarginPole = AuxiliaryPole(3, 32, false, dlSolid).release();
    InfoPole = AuxiliaryPole(1, 32, false, dlSolid).release();
    InfoPole->FontHeight = 0;
    InfoPole->Lines = 1;
    InfoPole->Glyphsets = glyphsets_;
    for (KDat* aux : {FrontMarginPole, BackMarginPole})
        aux->Glyphsets = glyphsets_;

    SetWorkType(wtTube);
    DefaultCharGap = std::uint8_t(settings_.Work[wsTube].FontSplit);
    DefaultLineGap = std::uint8_t(settings_.Work[wsTube].LineSplit);
    PoleCapacity = settings_.EditMax;
    // One row more than the pole capacity. GroupBuilt and GroupDissolved shift it from here.
    GridRows = PoleCapacity + 1;
}

EditDocument::~EditDocument() {
    // The next pointer is read before the delete, which unlinks the pole.
    while (HeadPole) {
        KDat* next = HeadPole->NextPole;
        delete HeadPole; // unlinks itself and frees its members
        HeadPole = next;
    }
    CurrentPole = nullptr;
    delete CustomTemplate;
    delete FrontMarginPole;
    delete BackMarginPole;
    delete InfoPole;
}

void EditDocument::MarkPreviewDirty() {
    if (view_) view_->PreviewChanged();
}

void EditDocument::SetWorkType(std::uint8_t type) {
    WorkType = type;
    const WorkTypeSettings& work = WorkSettings();
    DefaultCharGap = std::uint8_t(work.FontSplit);
    DefaultLineGap = std::uint8_t(work.LineSplit);
    // For a plate, the dot position is cleared before the view is told. Any other type hides the
    // back margin first.
    const bool plate = type == wtPlate;
    if (plate)
        DotPrint = 0;
    else
        BackMarginPole->Visible = false;
    if (view_) view_->WorkTypeChanged();

    if (plate) {
        InfoPole->Visible = InfoSize > 0;
        FrontMarginPole->Visible = true;
    } else {
        InfoPole->Visible = false;
        FrontMarginPole->Visible = type != wtGridLabel;
        // Types other than plate drop the info, front and back spaces and put both margins back to
        // 3 dots.
        InfoSize = FrontSpace = BackSpace = 0;
        FrontMarginPole->Width = 3;
        BackMarginPole->Width = 3;
    }

    // A plate has neither dot printing nor elastic pitch, and a grid label has no elastic pitch.
    // Types not named here take the long-label settings.
    switch (type) {
    case wtTube:
        DotPrint = settings_.Work[wsTube].DotPrint;
        ElasticPitch = settings_.Work[wsTube].ElasticPitch;
        break;
    case wtPlate:
        DotPrint = 0;
        ElasticPitch = 0;
        break;
    case wtGridLabel:
        DotPrint = settings_.Work[wsMLabel].DotPrint;
        ElasticPitch = 0;
        break;
    default:
        DotPrint = settings_.Work[wsLLabel].DotPrint;
        ElasticPitch = settings_.Work[wsLLabel].ElasticPitch;
        break;
    }

    // Every existing pole takes the new rotation, quantity display and dot position.
    for (KDat* p = HeadPole; p; p = p->NextPole) {
        p->RotateVertical = (type == wtTube || type == wtGridLabel) ? 1 : 0;
        p->ShowQuantity = plate ? 0 : 1;
        p->SetPositionDot(std::uint8_t(DotPrint));
    }
    MarkPreviewDirty();
}

// ChainChanged runs even when the count stays the same. The view hears only of a real change.
void EditDocument::SetPoleCount(int n) {
    ChainChanged();
    if (n == PoleCount) return;
    PoleCount = n;
    if (view_) view_->PoleCountChanged(n);
}

KDat* EditDocument::NewPole() {
    auto* pole = new KDat;
    pole->FreePoleBitmap();
    pole->Glyphsets = glyphsets_;
    pole->CharGap = DefaultCharGap;
    pole->LineGap = DefaultLineGap;
    pole->SetRectStyle(WorkType == wtGridLabel ? rsRound : rsRect);
    pole->ShowQuantity = WorkType == wtPlate ? 0 : 1;
    pole->Color = kPoleColor;
    pole->NotActive();
    pole->Visible = false;
    return pole;
}

void EditDocument::RememberTail(KDat* tail) const {
    tail_ = tail;
    tailHead_ = HeadPole;
    tailStamp_ = chainStamp_;
}

// The cached tail is used only if neither the stamp nor the head has changed and it still has no
// successor. Otherwise the chain is walked and the result cached. An empty chain gives null.
KDat* EditDocument::LastPole() const {
    if (!HeadPole) return nullptr;
    if (tailStamp_ == chainStamp_ && tailHead_ == HeadPole && tail_ && !tail_->NextPole) return tail_;
    KDat* p = HeadPole;
    while (p->NextPole)
        p = p->NextPole;
    RememberTail(p);
    return p;
}

// `last` is taken as given only when it has no successor. Once the count of leaves reaches
// PoleCapacity, the append is refused: the strip is laid out, the view is told, and null is
// returned. A first pole is never refused.
KDat* EditDocument::AppendPole(bool relayout, KDat* last) {
    if (HeadPole) {
        if (!last || last->NextPole) last = LastPole();
        if (LeafCount() >= PoleCapacity) {
            EditPnlResize();
            if (view_) view_->AppendRefused();
            return nullptr;
        }
    }
    KDat* p = NewPole();
    SetPoleCount(PoleCount + 1);
    if (HeadPole) {
        last->NextPole = p;
        p->PrevPole = last;
        // A following pole copies its look from the last pole. Only its width comes from
        // WorkPitch: 20 mm → 160 dots.
        p->Pitch = WorkPitch;
        p->Width = Dots(p->Pitch);
        p->Height = last->Height;
        p->Font = last->Font;
        p->CopyAttributesFrom(*last);
        p->RotateVertical = last->RotateVertical;
        p->CharGap = last->CharGap;
        p->LineGap = last->LineGap;
        p->SetPositionDot(last->PositionDot);
    } else {
        // The first pole is sized from the work settings, for example a 4 mm tube → height 48.
        // Only a tube is cut.
        HeadPole = p;
        CurrentPole = p;
        p->Pitch = WorkPitch;
        p->Width = Dots(p->Pitch);
        p->Height = PoleHeightDots(WorkType, WorkWidth);
        p->Cut = WorkType == wtTube ? 1 : 0;
        p->RotateVertical = (WorkType == wtTube || WorkType == wtGridLabel) ? 1 : 0;
        p->SetPositionDot(std::uint8_t(DotPrint));
        p->CharGap = DefaultCharGap;
        p->LineGap = DefaultLineGap;
        p->Position = std::uint8_t(WorkSettings().PrintPos);
        p->SetSplitLines(WorkSettings().BetweenLine ? 1 : 0);
        // Custom areas fill the first paragraph up to three lines, and the rest go to the second.
        // For example, 5 areas → 3 lines and SecondLines 2.
        if (CustomLayout == 1) {
            if (CustomAreaCount <= 3) {
                p->Lines = CustomAreaCount;
                SecondLines = 0;
            } else {
                p->Lines = 3;
                SecondLines = CustomAreaCount - 3;
            }
        }
    }
    if (p->FontHeight == 0) p->Lines = DefaultLines;
    p->SetEditEnabledFlg(false);
    // Remembered as the tail, so a following append can find it without walking the chain.
    RememberTail(p);
    if (relayout) EditPnlResize();
    return p;
}

// 1-based; 0 when the pole is not in the chain.
int EditDocument::PoleNumber(const KDat* pole) const {
    int n = 1;
    for (const KDat* p = HeadPole; p; p = p->NextPole, ++n)
        if (p == pole) return n;
    return 0;
}

// Null for n below 1 or past the end.
KDat* EditDocument::PoleByNumber(int n) const {
    if (n < 1) return nullptr;
    KDat* p = HeadPole;
    for (int i = 1; p && i < n; ++i)
        p = p->NextPole;
    return p;
}

// Every pole's colour is reset and the chosen one's 1-based number is counted. The view hears
// before and after CurrentPole changes. The grid selects that single row, and the strip scrolls
// only as far as needed.
void EditDocument::SelectPole(KDat* pole) {
    if (!pole) return;
    if (CurrentPole) CurrentPole->NotActive();
    int number = 1;
    for (KDat* p = HeadPole; p; p = p->NextPole) {
        if (p->Color != kPoleColor) p->Color = kPoleColor;
    }
    for (KDat* p = HeadPole; p && p != pole; p = p->NextPole)
        ++number;
    if (view_) view_->PoleSelecting(pole);
    CurrentPole = pole;
    pole->Color = kPoleSelectedColor;
    SelectedRows = {number, number};
    if (view_) view_->PoleSelected(pole, number);
    ScrollToPole(pole, 0);
}

// An n above the count is ignored. Zero or below selects the first pole, and an empty chain
// selects nothing.
void EditDocument::JumpToPole(int n) {
    if (n > PoleCount) return;
    SelectPole(PoleByNumber(std::max(n, 1)));
}

void EditDocument::SelectPreviousPole() {
    if (HeadPole && CurrentPole && CurrentPole->PrevPole) SelectPole(CurrentPole->PrevPole);
}

void EditDocument::SelectNextPole() {
    if (HeadPole && CurrentPole && CurrentPole->NextPole) SelectPole(CurrentPole->NextPole);
}

void EditDocument::EditPnlResize() {
    if (loading_ > 0) {
        layoutDue_ = true;
        return;
    }
    if (!HeadPole) return;
    // Centres the strip vertically, for example a preview of 100 and a head of 48 → y 26. A pole
    // taller than the preview starts at 0.
    const int y = std::max(0, (PreviewHeight - HeadPole->Height) / 2);
    LayoutPoles(0, y);
}

// Only the outermost scope, and only if a layout was requested meanwhile, runs it, and only once.
LoadingLayout::~LoadingLayout() {
    if (--doc_.loading_ > 0 || !doc_.layoutDue_) return;
    doc_.layoutDue_ = false;
    doc_.EditPnlResize();
}

// Positions run from left to right: an 8-dot offset for plate cutting, the info pole with a 40-dot
// gap, the front margin, an 8-dot gap before a cut head on other types, then each pole, the back
// margin, and a set-aside pole. For example, a cut tube with two 160-dot poles and no front space
// gives poles at 8 and 176 and the back margin at 344, ending at 347.
void EditDocument::LayoutPoles(int x, int y) {
    if (!PreviewEnabled || !HeadPole) return;
    const bool plate = WorkType == wtPlate;
    if (plate && settings_.Work[wsPlate].PlateCut) x += 8;
    if (InfoSize > 0) {
        InfoPole->StripPos = {x, y};
        x += InfoPole->Width + 40;
    }
    if (FrontSpace > 0 || HeadPole->Cut != 1) {
        FrontMarginPole->StripPos = {x, y};
        x += FrontMarginPole->Width;
    }
    if (!plate && HeadPole->Cut == 1) x += 8;
    KDat* setAside = nullptr;
    for (KDat* p = HeadPole; p; p = p->NextPole) {
        p->StripPos = {x, y};
        x += p->Width;
        // Cut poles leave 8 dots after them, and grid labels are spaced 16 apart.
        if (p->Cut == 1) x += 8;
        if (WorkType == wtGridLabel) x += 16;
        // A nameplate's empty last pole is shown apart, after the back margin.
        if (plate && p->NextPole && !p->NextPole->NextPole && !PoleHasText(p->NextPole)) {
            setAside = p->NextPole;
            break;
        }
    }
    BackMarginPole->StripPos = {x, y};
    x += BackMarginPole->Width;
    if (setAside) {
        x += 24;
        setAside->StripPos = {x, y};
        x += setAside->Width;
    }
    // The scroll range is whatever extends past the preview's width. The current position is
    // pulled back into it.
    ScrollMax = std::max(0, x - PreviewWidth);
    ScrollPos = std::clamp(ScrollPos, 0, ScrollMax);
    MarkPreviewDirty();
}

void EditDocument::SetupMarginPoles() {
    const bool plateCut = settings_.Work[wsPlate].PlateCut;
    // A zero space still gets a 3-dot sliver. Otherwise, for example, 2.5 mm → 20 dots.
    const auto widthOf = [](double mm) { return mm == 0 ? 3 : Dots(mm); };
    InfoPole->Width = widthOf(InfoSize);
    FrontMarginPole->Width = widthOf(FrontSpace);
    BackMarginPole->Width = widthOf(BackSpace);
    if (HeadPole) {
        for (KDat* aux : {InfoPole, FrontMarginPole, BackMarginPole})
            aux->Height = HeadPole->Height;
        // The front margin borrows the head's dividing line only when a front space is set.
        FrontMarginPole->DividingLine = FrontSpace != 0 ? HeadPole->DividingLine : std::uint8_t(dlThick);
        BackMarginPole->DividingLine = plateCut ? std::uint8_t(dlNone) : std::uint8_t(dlThick);
    }
    if (talk* line = InfoPole->FindItemByTag(tagLine1)) line->Font.SetName(InfoPole->Font.Name);
    if (WorkType == wtPlate) {
        FrontMarginPole->Visible = !(plateCut && FrontSpace == 0);
        BackMarginPole->Visible = BackSpace != 0;
    } else {
        FrontMarginPole->Visible = WorkType != wtGridLabel && !(HeadPole && HeadPole->Cut != 0);
    }
    // Rebuilt after their sizes, dividing lines and visibility are final.
    for (KDat* aux : {InfoPole, FrontMarginPole, BackMarginPole})
        aux->RebuildPole(1);

    // Finds or creates the tagged edge line, 1 pixel in from the left, over the pole's full
    // height.
    const auto edgeLine = [](KDat* pole, int width) {
        talk* edge = pole->FindItemByTag(tagEdgeLine);
        if (!edge) {
            edge = pole->New(otLine);
            edge->LineTag = tagEdgeLine;
        }
        edge->Rect = {1, 0, 1, pole->Height};
        edge->LineWidth = width;
    };
    edgeLine(InfoPole, 2);
    // With plate cutting the front margin loses its edge line.
    if (plateCut) {
        if (talk* edge = FrontMarginPole->FindItemByTag(tagEdgeLine)) FrontMarginPole->Del(edge);
    } else {
        edgeLine(FrontMarginPole, 3);
    }
    MarkPreviewDirty();
}

void EditDocument::RelayoutPole(KDat* pole) {
    if (!pole) return;
    // The fits and the rebuild measure the same lines over and over.
    const TextWidthScope measureOnce;
    // The pole is made current while the fits run, since they are given the document rather than
    // the pole. The previous current pole is restored afterwards.
    KDat* previous = CurrentPole;
    CurrentPole = pole;
    // Each line is fitted again with its own text: a custom area places it,
    // elastic pitch sizes the pole to it.
    if (CustomLayout == 1) {
        for (std::size_t i = 0; i < PoleTags.size(); ++i) {
            if (talk* item = pole->FindItemByTag(PoleTags[i])) {
                const std::string text = item->Text;
                // Tag indexes 0 to 2 pass 1 to 3, and index 3 and up pass the index plus 8, so 3 →
                // 11.
                FitTableText(*this, item, i < 3 ? int(i) + 1 : int(i) + 8, text);
            }
        }
    } else {
        if (ElasticPitch == 1) {
            for (std::size_t i = 0; i < PoleTags.size(); ++i) {
                if (i < 3 && int(i) >= pole->Lines) continue;
                if (talk* item = pole->FindItemByTag(PoleTags[i])) {
                    const std::string text = item->Text;
                    FitLineText(*this, item, i < 3 ? int(i) + 1 : int(i) + 8, text);
                }
            }
        }
        // Only layouts that are not custom rebuild the pole here.
        pole->RebuildPole(0);
    }
    CurrentPole = previous;
    MarkPreviewDirty();
}

void EditDocument::SetLineLabels(int mode) {
    LineLabelMode = mode;
    if (view_) view_->LineLabelsChanged(mode);
}

// True when any tagged line has text. A null pole has none.
bool EditDocument::PoleHasText(const KDat* pole) {
    if (!pole) return false;
    for (const int tag : PoleTags)
        if (const talk* t = pole->FindItemByTag(tag); t && !t->Text.empty()) return true;
    return false;
}

// x is a preview coordinate shifted by the scroll, and y must fall within the head's band. The
// gaps between poles and the margins give null; for example, a pole at 8 that is 160 wide covers 8
// to 167, so 170 is in the cut gap.
KDat* EditDocument::PoleAt(int x, int y) const {
    if (!HeadPole) return nullptr;
    x += ScrollPos;
    const int top = HeadPole->StripPos.y;
    if (y < top || y > top + HeadPole->Height - 1) return nullptr;
    for (KDat* p = HeadPole; p && x >= p->StripPos.x; p = p->NextPole)
        if (x <= p->StripPos.x + p->Width - 1) return p;
    return nullptr;
}

// Mode 1 centres the pole in the panel. Otherwise the strip scrolls just enough, and the left edge
// wins for a pole wider than the panel. For example, panel 300, pole at 400 of width 160, position
// 0 → 260.
void EditDocument::ScrollToPole(KDat* pole, int centre) {
    if (!pole) return;
    const int x = pole->StripPos.x;
    int pos = ScrollPos;
    if (centre == 1) {
        pos = x - (PanelWidth - pole->Width) / 2;
    } else {
        if (pos + PanelWidth < x + pole->Width) pos = x + pole->Width - PanelWidth;
        if (x < pos) pos = x;
    }
    ScrollPos = std::clamp(pos, 0, ScrollMax);
    MarkPreviewDirty();
}

// A group counts as one grid row. Building three members removes two rows and adds two extra
// members, and dissolving reverses this.
void EditDocument::GroupBuilt(int members) {
    ChainChanged();
    extraMembers_ += members - 1;
    GridRows -= members - 1;
    if (view_) view_->GridRowsChanged(GridRows);
}

void EditDocument::GroupDissolved(int members) {
    ChainChanged();
    extraMembers_ -= members - 1;
    GridRows += members - 1;
    if (view_) view_->GridRowsChanged(GridRows);
}

} // namespace rk
