/*
 * Edits a drawing of items kept as a doubly linked talk chain from Head. The tail is drawn last
 * and hit first; SendToFront and SendToBack move items between the ends. An item is selected when
 * its Active equals 1. Selection calls, the Cut/Copy/Ins/FreeChain clipboard chains, property
 * writes and hit tests all walk that chain. Each change ends in Invalidate, which clears any drag
 * outlines and calls OnInvalidate. The in-place edit (InEdit) and drag state (Drag) are made only
 * on first non-const use. Chains that Cut and Copy return belong to the caller until they are
 * passed to Ins or FreeChain.
 */
#include "rectobj.h"

#include "platform/font.h"

#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace rk {

namespace {

// Half the side of the square probe around a click, in canvas units; the same value widens a
// line's band.
constexpr int kHitTolerance = 3;
// These are the ASCII Enter and Esc codes: InEditPress commits on Enter and drops the edit on Esc.
constexpr char kEnter = 13;
constexpr char kEsc = 27;

// Whether the tolerance band of a line, the four-point polygon around its end
// points, and the probe square around p share any area. Computed exactly
// (separating axes) rather than through a pixel region: the band of a steep
// line is a sloping sliver less than a dot wide, and its pixel region has
// gaps where a click right on the line would miss.
bool LineBandHits(const TRect& r, TPoint p) {
    // long long holds the corner products below without overflow for any int coordinates.
    constexpr long long t = kHitTolerance;
    // The band is each end point stretched t sideways and t up and down, joined into one
    // parallelogram.
    const long long band[4][2] = {{r.Left - t, r.Top - t},
                                  {r.Left - t, r.Top + t},
                                  {r.Right + t, r.Bottom + t},
                                  {r.Right + t, r.Bottom - t}};
    const long long probe[4][2] = {
        {p.x - t, p.y - t}, {p.x + t, p.y - t}, {p.x + t, p.y + t}, {p.x - t, p.y + t}};
    // This projects both polygons onto the axis (ax, ay) and reports whether their intervals are
    // apart.
    const auto separated = [&](long long ax, long long ay) {
        long long bandMin = 0, bandMax = 0, probeMin = 0, probeMax = 0;
        for (int i = 0; i < 4; ++i) {
            const long long b = band[i][0] * ax + band[i][1] * ay;
            const long long q = probe[i][0] * ax + probe[i][1] * ay;
            bandMin = i ? std::min(bandMin, b) : b;
            bandMax = i ? std::max(bandMax, b) : b;
            probeMin = i ? std::min(probeMin, q) : q;
            probeMax = i ? std::max(probeMax, q) : q;
        }
        // Touching edges share no pixel, as with regions.
        return bandMax <= probeMin || probeMax <= bandMin;
    };
    // The band is a parallelogram with two vertical sides; its other sides
    // run along (Right - Left + 2t, Bottom - Top).
    const long long dx = static_cast<long long>(r.Right) - r.Left + 2 * t;
    const long long dy = static_cast<long long>(r.Bottom) - r.Top;
    // These are the three separating-axis tests: x, y and the normal of the sloping sides. For a
    // line from (0,0) to (10,0), the band spans y -3..3. A probe at (5,5) spans 2..8 and hits; a
    // probe at (5,6) spans 3..9 and misses, because the intervals only touch.
    return !separated(1, 0) && !separated(0, 1) && !separated(-dy, dx);
}

talk* TailOf(talk* item) {
    if (!item) return nullptr;
    while (item->Next)
        item = item->Next;
    return item;
}

} // namespace

int ChainLength(const talk* chain) {
    int n = 0;
    for (; chain; chain = chain->Next)
        ++n;
    return n;
}

// The offscreen bitmap's size-10 canvas font is the one NewText measures with.
TRectObj::TRectObj() : Offscreen(std::make_unique<TBitmap>()) {
    Offscreen->CanvasFont.SetSize(10);
}

TRectObj::~TRectObj() {
    Offscreen.reset();
    // Items are freed tail first along Prev, so everything reachable from Head goes.
    talk* item = GetLastTalk();
    while (item) {
        talk* prev = item->Prev;
        delete item;
        item = prev;
    }
    Head = nullptr;
}

void TRectObj::Invalidate() {
    // A repaint draws over the outlines, as it does over XOR drawing.
    if (Drag.Made()) Drag->Feedback.clear();
    if (OnInvalidate) OnInvalidate();
}

// Selection is cleared before the flag changes, while editing is still in its old state.
void TRectObj::SetEditEnabledFlg(bool on) {
    if (on == editEnabled_) return;
    if (!on) NotActive();
    editEnabled_ = on;
    Invalidate();
}

void TRectObj::SetRectStyle(TRectStyle style) {
    if (style == style_) return;
    style_ = style;
    Invalidate();
}

void TRectObj::SetObjColor(TColor c) {
    if (c == sheipeColor_) return;
    sheipeColor_ = c;
    Invalidate();
}

void TRectObj::SetPointColor(TColor c) {
    if (c == resizePointColor_) return;
    resizePointColor_ = c;
    Invalidate();
}

void TRectObj::SetRectOut(bool on) {
    if (on == rectOut_) return;
    rectOut_ = on;
    Invalidate();
}

void TRectObj::SetZoomScale(int z) {
    // A zoom outside 1 to 100 is ignored. The size is divided back to zoom 1, then multiplied, and
    // the division drops any remainder: a Width of 301 at zoom 3 becomes 100, then 500 at zoom 5.
    if (z <= 0 || z > 100 || z == zoom_) return;
    Width /= zoom_;
    Height /= zoom_;
    zoom_ = z;
    Width *= z;
    Height *= z;
    Invalidate();
}

// The chain is walked from Head on every call; no tail pointer is kept.
talk* TRectObj::GetLastTalk() const {
    return TailOf(Head);
}

int TRectObj::GetActiveCount() const {
    int n = 0;
    for (const talk* t = Head; t; t = t->Next)
        n += t->Active == 1;
    return n;
}

talk* TRectObj::FindActtive(talk* from) const {
    for (talk* t = from; t; t = t->Next)
        if (t->Active == 1) return t;
    return nullptr;
}

// The new item takes the canvas Font and goes to the tail, on top of every existing item. The
// canvas owns it until it is deleted or cut.
talk* TRectObj::New(std::uint8_t kind) {
    auto* item = new talk(kind);
    item->Font = Font;
    if (talk* tail = GetLastTalk()) {
        tail->Next = item;
        item->Prev = tail;
    } else {
        Head = item;
    }
    ++ObjCount;
    return item;
}

void TRectObj::CentreAndSelect(talk* item, int w, int h) {
    // This centres w by h on the canvas: with a Width of 200 and a w of 50, Left is 75 and Right
    // is 125.
    item->Rect.Left = (Width - w) / 2;
    item->Rect.Top = (Height - h) / 2;
    item->Rect.Right = item->Rect.Left + w;
    item->Rect.Bottom = item->Rect.Top + h;
    SelectNew(item);
}

// Any other selection is cleared first, so exactly this item ends selected, with SelCount 1 and
// OnSelectShape called through JobChg.
void TRectObj::SelectNew(talk* item) {
    for (talk* t = Head; t; t = t->Next)
        t->Active = 0;
    item->Active = 1;
    WorkRect = item->Rect;
    WorkKind = item->ObjType;
    SelCount = 1;
    JobChg(jtSelected);
    Invalidate();
}

talk* TRectObj::NewText(const char* text) {
    talk* item = New(otText);
    item->Text = text ? text : "";
    // Text is measured with the offscreen canvas font when it exists, not with the item's own
    // font.
    const TFont& canvasFont = Offscreen ? Offscreen->CanvasFont : Font;
    const int w = TextWidth(canvasFont, item->Text);
    const int size = item->Font->Size();
    // A size of zero or less falls back to the height's magnitude, so a negative Height still
    // gives a positive box.
    const int h = size > 0 ? size : std::abs(item->Font->Height);
    CentreAndSelect(item, w, h);
    return item;
}

talk* TRectObj::NewTextAt(const char* text, const TRect& rect) {
    talk* item = New(otText);
    item->Text = text ? text : "";
    item->Rect = rect;
    SelectNew(item);
    return item;
}

void TRectObj::Del(talk* item) {
    if (!item) return;
    if (item == Head) Head = item->Next;
    delete item;
    --ObjCount;
    Invalidate();
}

void TRectObj::Del() {
    while (talk* item = FindActtive(Head))
        Del(item);
    NotActive();
    Invalidate();
}

// This unlinks every selected item whose kind is not otNone, relinks the rest around them, and
// returns them as one detached chain in their drawing order, or nullptr when none qualify.
talk* TRectObj::SplitActive() {
    talk* first = nullptr;
    talk* last = nullptr;
    for (talk* t = Head; t;) {
        // Next is saved first, because unlinking overwrites t->Next.
        talk* next = t->Next;
        if (t->ObjType != otNone && t->Active == 1) {
            if (t == Head) Head = next;
            if (t->Prev) t->Prev->Next = t->Next;
            if (t->Next) t->Next->Prev = t->Prev;
            t->Prev = last;
            t->Next = nullptr;
            if (last)
                last->Next = t;
            else
                first = t;
            last = t;
        }
        t = next;
    }
    return first;
}

talk* TRectObj::Cut() {
    // Cut items keep Active set to 1: NotActive below walks only the canvas chain.
    talk* chain = SplitActive();
    NotActive();
    ObjCount -= ChainLength(chain);
    Invalidate();
    return chain;
}

// Unlike SplitActive, this also copies selected items of kind otNone. The canvas is left
// unchanged, and the caller owns the returned chain.
talk* TRectObj::Copy() const {
    talk* first = nullptr;
    talk* last = nullptr;
    for (const talk* t = Head; t; t = t->Next) {
        if (t->Active != 1) continue;
        auto* copy = new talk(t->ObjType);
        // Active is copied too, so every copy starts out selected.
        CopyProperty(copy, t);
        copy->Prev = last;
        if (last)
            last->Next = copy;
        else
            first = copy;
        last = copy;
    }
    return first;
}

// The chain is appended on top and becomes the canvas's to own. The old selection is cleared
// first, so only chain items that carry Active stay selected.
void TRectObj::Ins(talk* chain) {
    if (!chain) return;
    NotActive();
    const int length = ChainLength(chain);
    if (talk* tail = GetLastTalk()) {
        tail->Next = chain;
        chain->Prev = tail;
    } else {
        // An empty canvas takes the chain as its whole list, with no item before its head.
        chain->Prev = nullptr;
        Head = chain;
    }
    if (length == 1) JobChg(jtSelected);
    ObjCount += length;
    Invalidate();
}

void TRectObj::SendToFront() {
    if (!GetActiveShape()) return;
    // Selected items of kind 0 stay where they are, so the chain may be empty.
    talk* chain = SplitActive();
    if (!chain) return;
    // If no unselected item remains, the chain simply becomes the whole list again.
    if (talk* tail = GetLastTalk()) {
        tail->Next = chain;
        chain->Prev = tail;
    } else {
        Head = chain;
    }
    Invalidate();
}

void TRectObj::SendToBack() {
    if (!GetActiveShape()) return;
    talk* chain = SplitActive();
    if (!chain) return;
    // The chain goes before Head; its own head becomes the new bottom item.
    if (Head) {
        talk* chainTail = TailOf(chain);
        chainTail->Next = Head;
        Head->Prev = chainTail;
    }
    Head = chain;
    Invalidate();
}

// SelCount ends at 0 when clearing. Selecting all marks every item, otNone included, and counts
// them.
void TRectObj::SetAllActiveObj(bool on) {
    SelCount = 0;
    if (on) {
        for (talk* t = Head; t; t = t->Next) {
            t->Active = 1;
            ++SelCount;
        }
    } else {
        for (talk* t = GetActiveShape(); t; t = t->Next)
            t->Active = 0;
    }
}

void TRectObj::SetActtiveInfo(talk* item, bool on) {
    // Items of kind otNone never change their flag here.
    if (item->ObjType != otNone) item->Active = on ? 1 : 0;
}

// Every drawn property is copied but ObjType, Prev and Next. The Font copy shares the source's
// font object.
void TRectObj::CopyProperty(talk* dst, const talk* src) {
    dst->Active = src->Active;
    dst->Rect = src->Rect;
    dst->LineStyle = src->LineStyle;
    dst->LineWidth = src->LineWidth;
    dst->Fill = src->Fill;
    dst->LineTag = src->LineTag;
    dst->Font = src->Font;
    dst->Text = src->Text;
    dst->Vertical = src->Vertical;
    dst->Angle = src->Angle;
    // A picture is copied only when both items are images; otherwise dst keeps whatever image it
    // had.
    if (dst->ObjType == otImage && src->ObjType == otImage) {
        // A work item that was given the image kind afterwards has no picture yet.
        if (!dst->Image) dst->Image = std::make_unique<QImage>();
        *dst->Image = src->Image ? *src->Image : QImage();
    }
}

void TRectObj::ReadProperty(talk* out) const {
    const talk* item = GetActiveShape();
    if (!item) return;
    // out takes the first shape's kind too, so CopyProperty can copy an image into it. Nothing
    // changes when no shape is active.
    out->ObjType = item->ObjType;
    CopyProperty(out, item);
}

void TRectObj::WriteProperty(const talk* in) {
    std::vector<talk*> selected;
    for (talk* t = Head; t; t = t->Next)
        if (t->Active == 1) selected.push_back(t);
    // in's Active flag is copied onto each item as well.
    for (talk* t : selected)
        CopyProperty(t, in);
    Invalidate();
}

void TRectObj::SetLineStyle(std::uint8_t style) {
    for (talk* t = Head; t; t = t->Next)
        if (t->Active == 1) t->LineStyle = style;
    Invalidate();
}

// This starts placing a new kind: the canvas goes idle and everything is deselected before NewKind
// is set.
void TRectObj::SetObjType(std::uint8_t kind) {
    JobType = jtIdle;
    SetAllActiveObj(false);
    NewKind = kind;
    Invalidate();
}

void TRectObj::NotActive() {
    // Esc goes through InEditPress so that any open edit closes without storing its text.
    char esc = kEsc;
    InEditPress(esc);
    NewKind = otNone;
    JobType = jtIdle;
    SetAllActiveObj(false);
    Invalidate();
}

void TRectObj::JobChg(std::uint8_t state) {
    JobType = state;
    if (OnSelectShape && (state == jtSelected || state == jtGroup)) OnSelectShape(this);
}

void TRectObj::InEditPress(char& key) {
    talk* selected = GetActiveShape();
    // Without a selection the key is forced to Esc, so Enter cannot store text into no item. The
    // caller's key changes too, since it is taken by reference.
    if (!selected) key = kEsc;
    if (key == kEnter) {
        // std::as_const reads through the const OnDemand access, so checking an edit that was
        // never opened does not make one.
        if (std::as_const(InEdit)->Text.empty()) {
            // Enter on empty text goes through InEditExit, which deletes the selected items and
            // deselects all.
            InEditExit();
            return;
        }
        selected->Text = InEdit->Text;
        InEdit->Visible = false;
        Editing = 0;
        Invalidate();
        selected->Active = 1;
        NewKind = otNone;
        JobChg(jtSelected);
    } else if (key == kEsc) {
        // Every pole passes here when it is deselected: an edit it never
        // opened is not made just to be hidden.
        if (std::as_const(InEdit)->Visible) InEdit->Visible = false;
        Editing = 0;
        Invalidate();
    }
}

void TRectObj::InEditExit() {
    if (std::as_const(InEdit)->Text.empty()) Del();
    NewKind = otNone;
    if (std::as_const(InEdit)->Visible) InEdit->Visible = false;
    NotActive();
}

void TRectObj::FreeChain(talk* chain) {
    // This frees a detached chain, such as one from Cut or Copy that was not inserted, along Next.
    while (chain) {
        talk* next = chain->Next;
        delete chain;
        chain = next;
    }
}

talk* TRectObj::IsPointObj(TPoint p) const {
    if (!Head) return nullptr;
    // The probe is a square with sides 2 * kHitTolerance, starting kHitTolerance left of and above
    // p.
    const QRect probe(p.x - kHitTolerance, p.y - kHitTolerance, 2 * kHitTolerance, 2 * kHitTolerance);
    const auto hit = [&](const talk* t) {
        // Items with a nonzero LineTag are never hit.
        if (t->LineTag != 0) return false;
        const TRect& r = t->Rect;
        switch (t->ObjType) {
        case otLine:
            return LineBandHits(r, p);
        case otEllipse:
            // normalized() lets a rectangle stored with its corners swapped still give its
            // ellipse.
            return QRegion(QRect(r.Left, r.Top, r.Width(), r.Height()).normalized(), QRegion::Ellipse)
                .intersects(probe);
        case otRect:
        case otText:
        case otImage:
            // Rectangles, text and images are hit only inside their stored edges, inclusive and
            // with no tolerance.
            return r.Left <= p.x && p.x <= r.Right && r.Top <= p.y && p.y <= r.Bottom;
        default:
            return false;
        }
    };
    // The shape GetActiveShape returns is tried first, then every item from the top of the drawing
    // down.
    if (talk* sel = GetActiveShape(); sel && hit(sel)) return sel;
    for (talk* t = GetLastTalk(); t; t = t->Prev)
        if (hit(t)) return t;
    return nullptr;
}

int TRectObj::RectSelect(TRect band) {
    for (talk* t = Head; t; t = t->Next)
        t->Active = 0;
    if (!Head) return 0;
    // The band's corners may come in either order: (100,50)-(10,10) gives x 10..100 and y 10..50.
    const int y1 = std::min(band.Top, band.Bottom);
    const int y2 = std::max(band.Top, band.Bottom);
    const int x1 = std::min(band.Left, band.Right);
    const int x2 = std::max(band.Left, band.Right);
    const auto inY = [&](int y) { return y1 <= y && y <= y2; };
    int count = 0;
    for (talk* t = GetLastTalk(); t; t = t->Prev) {
        const TRect& r = t->Rect;
        // An item must lie wholly inside the band. Its x edges are taken as stored, while its y
        // edges may be in either order.
        if (t->LineTag != 0 || r.Left < x1 || r.Right > x2 || !inY(r.Top) || !inY(r.Bottom)) continue;
        t->Active = 1;
        const int top = std::min(r.Top, r.Bottom);
        const int bottom = std::max(r.Top, r.Bottom);
        if (count == 0) {
            // The first fitting item sets GroupRect, which makes Drag; each later one widens it to
            // cover both.
            Drag->GroupRect = {r.Left, top, r.Right, bottom};
        } else {
            Drag->GroupRect.Left = std::min(Drag->GroupRect.Left, r.Left);
            Drag->GroupRect.Right = std::max(Drag->GroupRect.Right, r.Right);
            Drag->GroupRect.Top = std::min(Drag->GroupRect.Top, top);
            Drag->GroupRect.Bottom = std::max(Drag->GroupRect.Bottom, bottom);
        }
        ++count;
    }
    SelCount = count;
    return count;
}

} // namespace rk
