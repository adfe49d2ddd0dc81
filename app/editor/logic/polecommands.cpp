#include "app/editor/logic/polecommands.h"

#include "document/worktexts.h"

#include <algorithm>
#include <limits>

namespace rk {

namespace {

// Cuts a range to the chain. False when none of it is there.
bool ClampRange(const EditDocument& doc, int& k, int& n) {
    if (!doc.HeadPole || n <= 0) return false;
    if (k < 0) {
        n += k;
        k = 0;
    }
    if (k >= doc.PoleCount) return false;
    n = std::min(n, doc.PoleCount - k);
    return n > 0;
}

KDat* NthAfter(KDat* pole, int steps) {
    for (int i = 0; pole && i < steps; ++i)
        pole = pole->NextPole;
    return pole;
}

bool RunHoldsGroup(KDat* first, int n) {
    for (int i = 0; first && i < n; ++i, first = first->NextPole)
        if (first->MemberCount > 0) return true;
    return false;
}

// Links `pole` after `tail` in a chain that starts at `head`.
void AppendToChain(KDat*& head, KDat*& tail, KDat* pole) {
    if (tail) {
        tail->NextPole = pole;
        pole->PrevPole = tail;
    } else {
        head = pole;
    }
    tail = pole;
}

// Links the run first..last into the chain between `before` (none: the
// run becomes the head) and `after` (none: the run ends the chain).
void LinkBetween(EditDocument& doc, KDat* first, KDat* last, KDat* before, KDat* after) {
    doc.ChainChanged();
    first->PrevPole = before;
    last->NextPole = after;
    if (before)
        before->NextPole = first;
    else
        doc.HeadPole = first;
    if (after) after->PrevPole = last;
}

// A detached copy of a pole. A group pole's members are copied with it, so
// the copy keeps the grid rows its members stand for.
KDat* CopyOfPole(EditDocument& doc, KDat* source) {
    KDat* copy = doc.NewPole();
    copy->CopyPoleFrom(source);
    KDat* last = nullptr;
    int count = 0;
    for (KDat* m = source->FirstMember; m && count < source->MemberCount; m = m->NextPole, ++count) {
        KDat* member = doc.NewPole();
        member->CopyPoleFrom(m);
        member->Visible = false;
        AppendToChain(copy->FirstMember, last, member);
    }
    copy->MemberCount = count;
    return copy;
}

// Detached copies of `n` poles from `source` on (all when n < 0), chained
// in their order; `tail` gets the last copy.
KDat* CopyChain(EditDocument& doc, KDat* source, int n, KDat*& tail, int& count) {
    KDat* head = nullptr;
    tail = nullptr;
    count = 0;
    for (; source && (n < 0 || count < n); source = source->NextPole, ++count)
        AppendToChain(head, tail, CopyOfPole(doc, source));
    return head;
}

// Lets one append through whatever the capacity says. Deleting every pole
// needs its replacement even in a full document, or the chain would be
// left empty; the run it replaces goes at once.
class CapacityLift {
public:
    explicit CapacityLift(EditDocument& doc) : doc_(doc), saved_(doc.PoleCapacity) {
        doc.PoleCapacity = std::numeric_limits<int>::max();
    }
    ~CapacityLift() { doc_.PoleCapacity = saved_; }
    CapacityLift(const CapacityLift&) = delete;
    CapacityLift& operator=(const CapacityLift&) = delete;

private:
    EditDocument& doc_;
    int saved_;
};

int CurrentIndex(const EditDocument& doc) {
    return std::max(doc.PoleNumber(doc.CurrentPole) - 1, 0);
}

} // namespace

const char* PoleEditMessage(PoleEdit result) {
    switch (result) {
    case PoleEdit::GroupNotCut:
        return "グループデータは切り取りできません";
    case PoleEdit::GroupNotCopied:
        return "グループデータはコピーできません";
    default:
        return "";
    }
}

PoleEdit DeletePoles(EditDocument& doc, int k, int n) {
    if (!ClampRange(doc, k, n)) return PoleEdit::Unchanged;
    if (n == doc.PoleCount) {
        // Appended while the run is still there, the replacement takes the
        // last pole's attributes.
        CapacityLift lift(doc);
        doc.AppendLastPole(true);
    }
    KDat* first = doc.PoleByNumber(k + 1);
    KDat* last = NthAfter(first, n - 1);
    for (KDat* p = first; p != last->NextPole; p = p->NextPole)
        if (p->MemberCount > 1) doc.GroupDissolved(p->MemberCount); // its members' rows come back

    KDat* before = first->PrevPole;
    KDat* after = last->NextPole;
    if (before)
        before->NextPole = after;
    else
        doc.HeadPole = after;
    if (after) after->PrevPole = before;
    first->PrevPole = nullptr;
    last->NextPole = nullptr;
    doc.CurrentPole = after ? after : before;
    doc.SetPoleCount(doc.PoleCount - n);
    while (first) {
        KDat* next = first->NextPole;
        delete first; // a group pole frees its members
        first = next;
    }

    doc.Modified = 1;
    doc.EditPnlResize();
    doc.SelectPole(doc.CurrentPole);
    return PoleEdit::Done;
}

PoleEdit CopyPoles(EditDocument& doc, PoleClipboard& clipboard, int k, int n) {
    if (!ClampRange(doc, k, n)) return PoleEdit::Unchanged;
    KDat* source = doc.PoleByNumber(k + 1);
    if (RunHoldsGroup(source, n)) return PoleEdit::GroupNotCopied;
    KDat* tail = nullptr;
    int count = 0;
    clipboard.SetClipboardPoles(CopyChain(doc, source, n, tail, count));
    return PoleEdit::Done;
}

PoleEdit CutPoles(EditDocument& doc, PoleClipboard& clipboard, int k, int n) {
    if (!ClampRange(doc, k, n)) return PoleEdit::Unchanged;
    if (RunHoldsGroup(doc.PoleByNumber(k + 1), n)) return PoleEdit::GroupNotCut;
    CopyPoles(doc, clipboard, k, n);
    DeletePoles(doc, k, n);
    doc.Modified = 1;
    return PoleEdit::Done;
}

PoleEdit PastePoles(EditDocument& doc, const PoleClipboard& clipboard, int k) {
    if (clipboard.ClipboardState() != 1) return PoleEdit::Unchanged;
    // Every group member takes a grid row of its own.
    if (doc.LeafCount() + clipboard.LeafCount() > doc.PoleCapacity) return PoleEdit::NoRoom;
    k = std::clamp(k, 0, doc.PoleCount);

    KDat* tail = nullptr;
    int count = 0;
    KDat* head = CopyChain(doc, clipboard.FirstPole(), -1, tail, count);
    doc.SetPoleCount(doc.PoleCount + count);
    for (KDat* p = head; p; p = p->NextPole)
        if (p->MemberCount > 1) doc.GroupBuilt(p->MemberCount);

    const bool gridLabel = doc.WorkType == wtGridLabel;
    if (doc.HeadPole) {
        head->Height = doc.HeadPole->Height;
        if (gridLabel) head->Width = doc.HeadPole->Width;
    }

    KDat* after = doc.PoleByNumber(k + 1);
    KDat* before = after ? after->PrevPole : doc.LastPole();
    LinkBetween(doc, head, tail, before, after);

    const bool plate = doc.WorkType == wtPlate;
    const bool rotate = doc.WorkType == wtTube || gridLabel;
    const std::uint8_t dot = doc.HeadPole == head ? std::uint8_t(doc.DotPrint) : doc.HeadPole->PositionDot;
    for (KDat* p = head; p != after; p = p->NextPole) {
        p->RotateVertical = rotate ? 1 : 0;
        p->ShowQuantity = plate ? 0 : 1;
        if (plate) p->Cut = 0;
        // The size first: the marks below are placed by it.
        p->Height = doc.HeadPole->Height;
        if (gridLabel) {
            p->Width = doc.HeadPole->Width;
            p->SetDividingLine(dlNone);
        }
        p->SetPositionDot(dot);
        doc.RelayoutPole(p);
    }

    doc.EditPnlResize();
    doc.SelectPole(head);
    doc.Modified = 1;
    return PoleEdit::Done;
}

KDat* InsertPole(EditDocument& doc, int k, bool refresh) {
    if (!doc.HeadPole) return nullptr;
    k = std::clamp(k, 0, doc.PoleCount);
    KDat* p = doc.AppendLastPole(true);
    if (!p) {
        doc.Modified = 1;
        return nullptr;
    }
    KDat* before = k > 0 ? doc.PoleByNumber(k) : nullptr;
    KDat* at = doc.PoleByNumber(k + 1);
    if (at != p) {
        p->PrevPole->NextPole = nullptr;
        LinkBetween(doc, p, p, before, at);
    }

    const KDat* source = before ? before : at;
    p->Width = source->Width;
    p->Pitch = source->Pitch;
    p->Font = source->Font;
    // An automatic pole's line count is not its neighbour's to pass on.
    p->CopyAttributesFrom(*source, source->FontHeight == 0 ? std::optional<int>(1) : std::nullopt);
    p->SetPositionDot(p->PositionDot);

    if (refresh) {
        doc.EditPnlResize();
        doc.SelectPole(p);
    }
    doc.Modified = 1;
    return p;
}

PoleEdit DeleteSelectedPoles(EditDocument& doc) {
    return DeletePoles(doc, doc.SelectedRows.Top - 1, doc.SelectedRows.Count());
}

PoleEdit CutSelectedPoles(EditDocument& doc, PoleClipboard& clipboard) {
    return CutPoles(doc, clipboard, doc.SelectedRows.Top - 1, doc.SelectedRows.Count());
}

PoleEdit CopySelectedPoles(EditDocument& doc, PoleClipboard& clipboard) {
    return CopyPoles(doc, clipboard, doc.SelectedRows.Top - 1, doc.SelectedRows.Count());
}

PoleEdit PasteAtCurrentPole(EditDocument& doc, const PoleClipboard& clipboard) {
    return PastePoles(doc, clipboard, CurrentIndex(doc));
}

KDat* InsertAtCurrentPole(EditDocument& doc) {
    return InsertPole(doc, CurrentIndex(doc), true);
}

void SelectAllPoles(EditDocument& doc) {
    if (!doc.HeadPole) return;
    doc.SelectPole(doc.HeadPole);
    doc.SelectedRows = {1, doc.PoleCount};
    for (KDat* p = doc.HeadPole; p; p = p->NextPole)
        p->Color = kPoleSelectedColor;
}

KDat* AddPole(EditDocument& doc) {
    KDat* p = doc.AppendLastPole(true);
    if (p) doc.SelectPole(p);
    return p;
}

PolePopupState PolePopup(const EditDocument& doc, const PoleClipboard& clipboard, PoleMenu menu) {
    const bool groups = GroupsAllowed(doc.WorkType);
    const bool grouped = doc.CurrentPole && doc.CurrentPole->MemberCount > 0;
    const bool oneRow = doc.SelectedRows.Top == doc.SelectedRows.Bottom;
    PolePopupState state;
    // Ungrouping needs the group as the one row, in both menus.
    state.GroupSplitVisible = groups && grouped && oneRow;
    // The pop-up never offers to group from a group pole; the F3 menu does
    // for a range of several rows, and so always shows one of the two.
    state.GroupVisible = groups && (menu == PoleMenu::F3Menu ? !state.GroupSplitVisible : !grouped);
    state.PasteEnabled = EditMenuPasteEnabled(clipboard);
    state.SerialEnabled = doc.SelectedRows.Count() < 3;
    return state;
}

bool EditMenuPasteEnabled(const PoleClipboard& clipboard) {
    return clipboard.ClipboardState() == 1;
}

} // namespace rk
