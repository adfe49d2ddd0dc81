// Mouse editing of a shape canvas: drawing new items, selecting by click or
// band, moving the selection, resizing one item by its handles and typing an
// item's text in place. The widget that shows the canvas forwards its mouse
// messages here and shows what the canvas asks for (outlines, cursor, edit).
#include "rectobj.h"

#include <algorithm>
#include <cstdint>

namespace rk {

namespace {

// How far from a corner a press still grabs the handle, and how far the
// anchor test reaches (wider, so that a grab always finds its corner).
constexpr int kHandleTolerance = 3;
// A press that IsPoint accepted lies within 3 dots of a corner; testing the anchor with 6 picks
// the opposite corner for that press.
constexpr int kAnchorTolerance = 6;
// The keys WMLButtonDown hands to InEditPress to end an open edit: Esc when the edit's text is
// empty, Enter otherwise.
constexpr char kEnter = 13;
constexpr char kEsc = 27;

// True only when the left button is the one key held; Shift, Control or a second button makes
// moves and resizes ignore the message.
bool LeftOnly(unsigned keys) {
    return keys == mkLButton;
}

// Inclusive on all four edges; a rectangle with Left > Right or Top > Bottom contains no point.
bool Inside(const TRect& r, TPoint p) {
    return r.Left <= p.x && p.x <= r.Right && r.Top <= p.y && p.y <= r.Bottom;
}

TRect Shifted(TRect r, int dx, int dy) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
    return r;
}

} // namespace

// The cast sign-extends the low 16 bits, so 0xFFFF becomes -1 and is clamped to 0. The upper bound
// is kept at least 0 because std::clamp needs lo <= hi. Example: x = 300, Width = 200, zoom 2
// gives 200, then item x 100.
TPoint TRectObj::ClampedPoint(int x, int y) const {
    // The messages carry 16-bit coordinates.
    x = std::clamp(static_cast<int>(static_cast<std::int16_t>(x)), 0, std::max(Width, 0));
    y = std::clamp(static_cast<int>(static_cast<std::int16_t>(y)), 0, std::max(Height, 0));
    return {x / Zoom(), y / Zoom()};
}

// First drops points outside the widened x range, then points in the middle column, leaving only
// the left and right edge strips. A line has handles only at (Left, Top) and (Right, Bottom), its
// two ends. Other kinds order Top and Bottom first, so flipped rectangles work. Example: r =
// {10,10,50,30}, p = (12,29): x is within 7..13 and y >= 27, so true.
bool TRectObj::IsPoint(const talk* item, TPoint p) {
    constexpr int t = kHandleTolerance;
    const TRect& r = item->Rect;
    if (p.x < r.Left - t || p.x > r.Right + t) return false;
    if (p.x > r.Left + t && p.x < r.Right - t) return false;
    if (item->ObjType == otLine) {
        const bool start = r.Top - t <= p.y && p.y <= r.Top + t && p.x <= r.Left + t;
        const bool end = r.Bottom - t <= p.y && p.y <= r.Bottom + t && p.x >= r.Right - t;
        return start || end;
    }
    const int top = std::min(r.Top, r.Bottom);
    const int bottom = std::max(r.Top, r.Bottom);
    return top - t <= p.y && p.y <= bottom + t && (p.y <= top + t || p.y >= bottom - t);
}

// Example: r = {10,10,50,30}, p = (49,29): x is past Left + 6, so anchor.x = 10; y is not near
// Top, so anchor.y = 10. DragFrom keeps the anchor, and EndResize rebuilds the item from it and
// the release point.
void TRectObj::SetReSizeBase(const talk* item, TPoint p) {
    constexpr int t = kAnchorTolerance;
    const TRect& r = item->Rect;
    TPoint anchor;
    anchor.x = p.x <= r.Left + t ? r.Right : r.Left;
    anchor.y = r.Top - t <= p.y && p.y <= r.Top + t ? r.Bottom : r.Top;
    Drag->DragFrom = anchor;
    Drag->DragTo = anchor;
}

// Figures compare by kind and rectangle, so toggling the same figure twice removes it. Each toggle
// asks for a repaint.
void TRectObj::ToggleFeedback(std::uint8_t kind, const TRect& rect) {
    const TFeedback figure{kind, rect};
    if (auto it = std::find(Drag->Feedback.begin(), Drag->Feedback.end(), figure); it != Drag->Feedback.end())
        Drag->Feedback.erase(it);
    else
        Drag->Feedback.push_back(figure);
    if (OnInvalidate) OnInvalidate();
}

// Outlines WorkRect. Calls come in pairs around a change: the first takes the old outline away,
// the second shows the new one. otNone shows nothing here.
void TRectObj::DrawXORObj() {
    switch (WorkKind) {
    case otLine:
    case otEllipse:
        ToggleFeedback(WorkKind, WorkRect);
        break;
    case otRect:
    case otText:
    case otImage:
        ToggleFeedback(otRect, WorkRect);
        break;
    default:
        break;
    }
}

// Outlines DragFrom to DragTo. Unlike DrawXORObj, otNone (a band selection) is drawn as a
// rectangle.
void TRectObj::DrawReSizeObj() {
    const TRect figure{Drag->DragFrom.x, Drag->DragFrom.y, Drag->DragTo.x, Drag->DragTo.y};
    switch (WorkKind) {
    case otLine:
    case otEllipse:
        ToggleFeedback(WorkKind, figure);
        break;
    case otNone:
    case otRect:
    case otText:
    case otImage:
        ToggleFeedback(otRect, figure);
        break;
    default:
        break;
    }
}

// The tool's kind doubles as its drawing cursor number; with no tool chosen the cursor is the
// default one.
void TRectObj::ChgCsr() {
    Cursor = NewKind >= otLine && NewKind <= otImage ? NewKind : std::uint8_t(crDefault);
}

// Item dots become parent coordinates: scaled by zoom and offset by the control's position.
// Example: r = {10,20,60,40}, zoom 2, Left 100, Top 50 gives Bounds {120,90,220,130}. Editing
// makes the next press close the edit and makes button-up messages be ignored.
void TRectObj::OpenInEdit(const talk* item, const std::string& text) {
    const TRect& r = item->Rect;
    const int z = Zoom();
    InEdit->Bounds.Left = r.Left * z + Left;
    InEdit->Bounds.Top = r.Top * z + Top;
    InEdit->Bounds.Right = InEdit->Bounds.Left + (r.Right - r.Left) * z;
    InEdit->Bounds.Bottom = InEdit->Bounds.Top + (r.Bottom - r.Top) * z;
    InEdit->Text = text;
    InEdit->Color = Color;
    InEdit->Font = *item->Font;
    InEdit->Font.Height *= z;
    InEdit->Visible = true;
    Editing = 1;
}

// With editing off only OnClick fires. A press while an edit is open only closes the edit, without
// OnClick. The code chosen below: 0 or 1 when a tool is chosen; with no tool, 2 for empty space, 3
// on an item, 4 on a handle of the selected item. Inside a group's rectangle, 5 overrides all of
// these.
void TRectObj::WMLButtonDown(int x, int y, unsigned keys) {
    if (!EditEnabled()) {
        if (OnClick) OnClick(this);
        return;
    }
    if (Editing) {
        char key = InEdit->Text.empty() ? kEsc : kEnter;
        InEditPress(key);
        return;
    }
    MouseCaptured = true;
    const TPoint p{static_cast<std::int16_t>(x) / Zoom(), static_cast<std::int16_t>(y) / Zoom()};
    talk* hit = IsPointObj(p);
    int code = hit ? 1 : 0;
    talk* selected = FindActtive(Head);
    if (NewKind == otNone) {
        code = hit ? 3 : 2;
        if (selected && IsPoint(selected, p)) code = 4;
    }
    if (JobType == jtGroup && Inside(Drag->GroupRect, p)) code = 5;

    switch (code) {
    case 0:
    case 1: {
        SetAllActiveObj(false);
        // The new item starts as a point at the press and is the only selected one, which is how
        // EndCreate finds it again.
        talk* item = New(NewKind);
        item->Rect = {p.x, p.y, p.x, p.y};
        item->Active = 1;
        SelCount = 1;
        WorkRect = item->Rect;
        WorkKind = NewKind;
        JobType = jtCreate;
        DrawSelObjPoint(true);
        break;
    }
    // Starts a band selection. Later moves outline it from DragFrom to the pointer, and
    // EndBandSelect takes the last outline away.
    case 2:
        SetAllActiveObj(false);
        if (JobType != jtIdle) {
            JobType = jtIdle;
            Invalidate();
        }
        Drag->DragFrom = Drag->DragTo = p;
        Drag->GroupRect = {0, 0, 0, 0};
        WorkRect = Drag->GroupRect;
        WorkKind = otRect;
        DrawXORObj();
        break;
    // The item under the press becomes the only selection and a move starts. DragTo keeps the
    // press point so that EndMove can work out the whole offset.
    case 3:
        SetAllActiveObj(false);
        Invalidate();
        Cursor = crDrag;
        hit->Active = 1;
        WorkRect = hit->Rect;
        WorkKind = hit->ObjType;
        ++SelCount;
        DrawSelObj(hit, true);
        DrawSelObjPoint(true);
        JobType = jtMove;
        Drag->DragFrom = Drag->DragTo = p;
        DrawXORObj();
        break;
    // Resizing needs the left button alone. The handles are hidden while the outline follows the
    // pointer.
    case 4:
        if (LeftOnly(keys)) {
            SetReSizeBase(selected, p);
            WorkRect = selected->Rect;
            WorkKind = selected->ObjType;
            DrawSelObjPoint(false);
            JobType = jtResize;
            Invalidate();
            DrawXORObj();
        }
        break;
    default:
        // A group is dragged from the first mouse move on.
        break;
    }
    // Reached after every press handled above, but not after a press that only closed an edit.
    if (OnClick) OnClick(this);
}

// In jtMove, DragFrom follows each step while DragTo stays at the press. Example: a press at
// (10,10), then moves to (15,12) and (20,20), shift WorkRect by (5,2) and then (5,8).
void TRectObj::WMMouseMove(int x, int y, unsigned keys) {
    if (!EditEnabled()) return;
    const TPoint p = ClampedPoint(x, y);
    switch (JobType) {
    case jtSelected:
        Cursor = crDefault;
        if (NewKind == otNone) {
            if (const talk* selected = FindActtive(Head)) {
                if (IsPoint(selected, p))
                    Cursor = crCross;
                else if (IsPointObj(p))
                    Cursor = crDrag;
            }
        }
        break;
    case jtGroup: {
        Cursor = crDefault;
        // A temporary rectangle item, so that IsPoint can test the group rectangle's handles.
        talk box(otRect);
        box.Rect = Drag->GroupRect;
        if (IsPoint(&box, p)) {
            Cursor = crCross;
        } else if (Inside(Drag->GroupRect, p)) {
            Cursor = crDrag;
            // The first left-only move inside the group turns into a move of the group's outline.
            if (LeftOnly(keys)) {
                WorkRect = Drag->GroupRect;
                WorkKind = otRect;
                JobType = jtMove;
                Drag->DragFrom = Drag->DragTo = p;
                DrawXORObj();
            }
        }
        break;
    }
    case jtCreate:
        ChgCsr();
        DrawXORObj();
        WorkRect.Right = p.x;
        WorkRect.Bottom = p.y;
        DrawXORObj();
        break;
    case jtMove:
        if (LeftOnly(keys)) {
            DrawXORObj();
            WorkRect = Shifted(WorkRect, p.x - Drag->DragFrom.x, p.y - Drag->DragFrom.y);
            DrawXORObj();
            Drag->DragFrom = p;
        }
        break;
    case jtResize:
        if (LeftOnly(keys)) {
            DrawReSizeObj();
            Drag->DragTo = p;
            DrawReSizeObj();
        }
        break;
    // Covers jtIdle, the band selection started by a press on empty space.
    default:
        ChgCsr();
        if (LeftOnly(keys)) {
            DrawReSizeObj();
            Drag->DragTo = p;
            DrawReSizeObj();
        }
        break;
    }
}

// Nothing ends while an in-place edit is open. A release in jtGroup changes nothing.
void TRectObj::WMLButtonUp(int x, int y, unsigned /*keys*/) {
    if (!EditEnabled() || Editing) return;
    MouseCaptured = false;
    const TPoint p = ClampedPoint(x, y);
    switch (JobType) {
    case jtIdle:
        EndBandSelect();
        break;
    case jtSelected:
        Invalidate();
        break;
    case jtCreate:
        EndCreate(p);
        break;
    case jtMove:
        EndMove(p);
        break;
    case jtResize:
        EndResize(p);
        break;
    default:
        break;
    }
}

// The DrawReSizeObj call toggles the last band outline off. With no hit the canvas stays idle.
// With one hit it ends in jtSelected; with more, in jtGroup.
void TRectObj::EndBandSelect() {
    const int n = RectSelect({Drag->DragFrom.x, Drag->DragFrom.y, Drag->DragTo.x, Drag->DragTo.y});
    DrawReSizeObj();
    if (n == 0) return;
    JobChg(jtGroup);
    if (n == 1) JobChg(jtSelected);
    Invalidate();
}

// A release at the press point deletes the new item. Otherwise the rectangle is ordered in x. A
// line keeps its ends paired with their x. Example: press (50,10), release (20,40) gives Left 20,
// Top 40, Right 50, Bottom 10, the same segment. A new text item opens an empty edit, and the tool
// is cleared.
void TRectObj::EndCreate(TPoint p) {
    talk* item = FindActtive(Head);
    if (!item) {
        JobType = jtIdle;
        Invalidate();
        return;
    }
    TRect& r = item->Rect;
    if (p.x == r.Left && p.y == r.Top) {
        // A click without a drag draws nothing; the tool stays chosen.
        WorkRect = r;
        WorkKind = item->ObjType;
        DrawSelObjPoint(false);
        JobType = jtIdle;
        Del(item);
        Invalidate();
        return;
    }
    const TPoint press{r.Left, r.Top};
    if (p.x > press.x)
        r.Right = p.x;
    else
        r.Left = p.x;
    if (item->ObjType == otLine) {
        if (p.x > press.x) {
            r.Bottom = p.y;
        } else {
            r.Top = p.y;
            r.Bottom = press.y;
        }
    } else if (r.Top < p.y) {
        r.Bottom = p.y;
    } else {
        r.Top = p.y;
    }
    WorkRect = r;
    WorkKind = item->ObjType;
    if (item->ObjType == otText) OpenInEdit(item, {});
    NewKind = otNone;
    JobChg(jtSelected);
    if (OnCreateShape) OnCreateShape(this);
    Invalidate();
}

// Applies the whole offset from press to release to every item with Active == 1. The group
// rectangle moves too when more than one item moved.
void TRectObj::EndMove(TPoint p) {
    const int dx = p.x - Drag->DragTo.x;
    const int dy = p.y - Drag->DragTo.y;
    int moved = 0;
    for (talk* t = Head; t; t = t->Next) {
        if (t->Active != 1) continue;
        t->Rect = Shifted(t->Rect, dx, dy);
        ++moved;
    }
    JobChg(jtSelected);
    if (moved > 1) {
        Drag->GroupRect = Shifted(Drag->GroupRect, dx, dy);
        JobChg(jtGroup);
    }
    Invalidate();
}

// For a line released left of the anchor, the y values swap with the x ones. Example: anchor
// (50,10), release (20,40) gives Left 20, Right 50, Top 40, Bottom 10. Other kinds get Top <=
// Bottom.
void TRectObj::EndResize(TPoint p) {
    talk* item = FindActtive(Head);
    if (!item) {
        JobType = jtIdle;
        Invalidate();
        return;
    }
    TPoint a = Drag->DragFrom;
    TPoint q = p;
    TRect& r = item->Rect;
    if (a.x < q.x) {
        r.Left = a.x;
        r.Right = q.x;
    } else {
        r.Left = q.x;
        r.Right = a.x;
        if (item->ObjType == otLine) std::swap(a.y, q.y);
    }
    if (item->ObjType == otLine) {
        r.Top = a.y;
        r.Bottom = q.y;
    } else {
        r.Top = std::min(a.y, q.y);
        r.Bottom = std::max(a.y, q.y);
    }
    WorkRect = r;
    WorkKind = item->ObjType;
    JobChg(jtSelected);
    Invalidate();
}

// Text, rectangle and ellipse items open the edit with their own text. Any hit clears the tool and
// leaves the canvas in jtSelected.
void TRectObj::WMLButtonDblClk(int x, int y, unsigned /*keys*/) {
    if (!EditEnabled()) return;
    const TPoint p = ClampedPoint(x, y);
    talk* hit = IsPointObj(p);
    if (!hit) return;
    if (hit->ObjType == otText || hit->ObjType == otRect || hit->ObjType == otEllipse)
        OpenInEdit(hit, hit->Text);
    NewKind = otNone;
    JobChg(jtSelected);
    Invalidate();
}

} // namespace rk
