/*
 * Builds and lays out a pole's generated items, such as text lines, dividing lines, split lines
 * and the position dot, as talk items marked by LineTag, and finds or replaces them by that tag.
 * Each decoration setter deletes the items of its tag and makes new ones from Width, Height and
 * Lines. LayoutPoleText gathers both paragraphs' lines at zoom 1, sizes and measures them, places
 * them either stacked down the pole or along and across it, and then restores the zoom.
 * RebuildPole runs that layout and then reapplies every decoration. Group members form a
 * PrevPole/NextPole chain from FirstMember that the pole owns.
 */
#include "kdat.h"

#include "platform/font.h"
#include "platform/sjis.h"

#include <algorithm>

namespace rk {

KDat::KDat() {
    SetRectColor(clAqua);
}

// Neighbours are joined to each other before the members go, so the chain this pole sat in stays
// connected.
KDat::~KDat() {
    if (PrevPole) PrevPole->NextPole = NextPole;
    if (NextPole) NextPole->PrevPole = PrevPole;
    PrevPole = nullptr;
    NextPole = nullptr;
    FreeMembers();
}

// Links are cleared before each delete so that a member's destructor does not write into a sibling
// that has already been freed; each member frees its own members in turn.
void KDat::FreeMembers() {
    KDat* member = FirstMember;
    while (member) {
        KDat* next = member->NextPole;
        member->PrevPole = nullptr;
        member->NextPole = nullptr;
        delete member;
        member = next;
    }
    FirstMember = nullptr;
    MemberCount = 0;
}

// Walks from the last item toward Head and takes Prev before Del, since Del may free the item. Tag
// 0 selects the untagged items the operator drew.
void KDat::DeleteTagged(int tag) {
    for (talk* t = GetLastTalk(); t;) {
        talk* below = t->Prev;
        if (t->LineTag == tag) Del(t);
        t = below;
    }
}

talk* KDat::NewLine(int tag, TRect r, std::uint8_t style, int width) {
    talk* line = New(otLine);
    line->Rect = r;
    line->LineTag = tag;
    line->LineStyle = style;
    line->LineWidth = width;
    return line;
}

// Worked case: Width 200 puts the line at x 199. Dotted adds a second line at 198, both 1 wide.
// Thick moves the line to 198 at width 3. With Height 96, centre spans 41..55, and both-ends draws
// only the first and last 8 dots.
void KDat::SetDividingLine(std::uint8_t v) {
    DividingLine = v;
    DeleteTagged(tagDividingLine);
    if (v == dlNone) return;
    const int x = Width - 1;
    talk* line = NewLine(tagDividingLine, {x, 0, x, Height}, psSolid, 2);
    switch (v) {
    case dlDotted:
        line->LineStyle = psDot;
        line->LineWidth = 1;
        NewLine(tagDividingLine, {Width - 2, 0, Width - 2, Height}, psDot, 1);
        break;
    case dlThick:
        line->LineWidth = 3;
        line->Rect.Left = line->Rect.Right = Width - 2;
        break;
    case dlCentre:
        line->Rect.Top = Height / 2 - 7;
        line->Rect.Bottom = Height / 2 + 7;
        break;
    case dlBothEnds:
        line->Rect.Bottom = 8;
        NewLine(tagDividingLine, {x, Height - 8, x, Height}, psSolid, 2);
        break;
    default: // solid, and any unknown kind
        break;
    }
    Invalidate();
}

// Only the value 1 makes lines, one fewer than Lines, so at most two. Any other value leaves none.
void KDat::SetSplitLines(std::uint8_t v) {
    SplitLines = v;
    DeleteTagged(tagSplitLine);
    if (v == 1) {
        for (int i = 1; i < Lines; ++i)
            NewLine(tagSplitLine, {0, 0, Width, 0}, psSolid, 1);
        SpaceSplitLines();
    }
    Invalidate();
}

void KDat::SpaceSplitLines() {
    const int step = Height / Lines;
    int k = 1;
    for (talk* t = GetLastTalk(); t; t = t->Prev) {
        if (t->LineTag != tagSplitLine) continue;
        t->LineStyle = psSolid;
        t->LineWidth = 1;
        t->Rect = {0, k * step, Width, k * step};
        ++k;
    }
    Invalidate();
}

void KDat::SetPositionDot(std::uint8_t v) {
    // A value above 2 is ignored and leaves the current dot and setting in place.
    if (v > 2) return;
    PositionDot = v;
    DeleteTagged(tagPositionDot);
    if (v == 1 || v == 2) {
        talk* dot = New(otEllipse);
        dot->LineTag = tagPositionDot;
        dot->Fill = 1;
        dot->LineWidth = 3;
        // Value 1 puts a 4-dot dot 6 dots from the front edge, and value 2 puts it 6 dots from the
        // back edge, both 6 dots above the bottom.
        dot->Rect.Left = v == 1 ? 6 : Width - 10;
        dot->Rect.Right = v == 1 ? 10 : Width - 6;
        dot->Rect.Top = Height - 10;
        dot->Rect.Bottom = Height - 6;
    }
    Invalidate();
}

void KDat::ApplyDirection(talk* item) const {
    if (Vertical == 1) {
        item->Vertical = RotateVertical != 1 ? 1 : 0;
        item->Angle = ang90;
    } else {
        item->Vertical = 0;
        item->Angle = ang0;
    }
}

void KDat::SetVertical(std::uint8_t v) {
    Vertical = v;
    // Only first-paragraph lines change direction; second-paragraph lines and untagged items keep
    // theirs.
    for (talk* t = Head; t; t = t->Next)
        if (t->LineTag == tagLine1 || t->LineTag == tagLine2 || t->LineTag == tagLine3) ApplyDirection(t);
    Invalidate();
}

talk* KDat::AddPoleText(const char* text) {
    return StylePoleText(NewText(text));
}

talk* KDat::AddPoleText(const std::string& text, const TRect& rect) {
    return StylePoleText(NewTextAt(text.c_str(), rect));
}

talk* KDat::StylePoleText(talk* item) {
    item->Font.SetName(Font.Name);
    // An automatic size (0) leaves the item's height for the layout to choose.
    if (FontHeight != 0) item->Font.SetHeight(FontHeight);
    SetRectOut(true);
    ApplyDirection(item);
    return item;
}

talk* KDat::FindItemByTag(int tag) const {
    for (talk* t = GetLastTalk(); t; t = t->Prev)
        if (t->LineTag == tag) return t;
    return nullptr;
}

int KDat::SecondParagraphLines() const {
    // The highest tag is checked first, so a third line without a second still counts as three
    // lines.
    if (FindItemByTag(tagPara2Line3)) return 3;
    if (FindItemByTag(tagPara2Line2)) return 2;
    if (FindItemByTag(tagPara2Line1)) return 1;
    return 0;
}

int KDat::PoleTextWidth(const talk* item) const {
    if (!item) return 0;
    // A glyph family gives every character one fixed cell. Worked case: 5 characters in
    // 16-dot-wide cells with CharGap 2 give 80 + 4 × 2 = 88.
    const int n = int(SjisCharCount(item->Text));
    const bool turned = Vertical == 1 && RotateVertical == 1;
    int width;
    if (const Glyphset* set = FindGlyphset(Glyphsets, item->Font->Name, item->Font->Height))
        width = n * (turned ? set->CellHeight : set->CellWidth);
    else
        width = turned ? n * item->Font->Height : TextWidth(*item->Font, item->Text);
    if (n > 1) width += (n - 1) * CharGap;
    return width;
}

int KDat::PoleTextHeight(const talk* item) {
    return item ? item->Font->Height : 0;
}

int KDat::AutoFontHeight(int n) const {
    if (n <= 0) return 0;
    // The extent across the pole is Width for stacked vertical text and Height otherwise.
    const int extent = (Vertical == 1 && RotateVertical != 1) ? Width : Height;
    const int limit = n == 1 ? extent - extent / 5 : extent - extent / 10;
    // Sizes are tried from the largest down, each capped at 80. Worked case: Height 96, n 2 and
    // LineGap 2 give a limit of 87, and 42 is the first size whose 2 × 42 + 2 = 86 fits. If
    // nothing fits, the smallest size is used.
    for (auto it = SizeClasses.rbegin(); it != SizeClasses.rend(); ++it) {
        const int s = std::min(80, *it);
        if (n * s + (n - 1) * LineGap < limit) return s;
    }
    return SizeClasses.front();
}

// A paragraph's three text lines as the layout sees them: each line's
// extent along the pole (its width) and across it (its height), the longest
// line and the depth of the whole block across the pole.
struct KDat::TextBlock {
    std::array<talk*, 3> items{};
    std::array<int, 3> along{};
    std::array<int, 3> across{};
    int longest = 0;
    int depth = 0;

    bool Empty() const { return !items[0] && !items[1] && !items[2]; }
    // The lines up to the last one present.
    int Count() const { return items[2] ? 3 : items[1] ? 2 : items[0] ? 1 : 0; }
    // The first `count` lines one after the other, `gap` apart.
    int StackedDepth(int count, int gap) const {
        int sum = (count - 1) * gap;
        for (int i = 0; i < count; ++i)
            sum += across[std::size_t(i)];
        return sum;
    }
};

void KDat::LayoutPoleText() {
    const TextWidthScope measureOnce;
    // The layout works in the pole's own dots.
    const int savedZoom = Zoom();
    // Every return path restores the saved zoom.
    SetZoomScale(1);
    TextBlock first{{FindItemByTag(tagLine1), FindItemByTag(tagLine2), FindItemByTag(tagLine3)}};
    TextBlock second{
        {FindItemByTag(tagPara2Line1), FindItemByTag(tagPara2Line2), FindItemByTag(tagPara2Line3)}};
    NotActive();
    DropLinesPastCount(first);
    if (first.Empty() && second.Empty()) {
        SetZoomScale(savedZoom);
        return;
    }
    if (!second.Empty()) {
        // A second paragraph is printed horizontally and without split
        // lines; the sizes are those of that print, or a second layout
        // would size the lines again.
        SetVertical(0);
        SetSplitLines(0);
    }
    SizeFirstParagraph(first);
    if (!second.Empty()) SizeSecondParagraph(second);
    SetVertical(Vertical);

    if (Vertical != 0 && RotateVertical != 1) {
        StackDown(first);
    } else {
        PlaceAlong(first, second);
        PlaceAcross(first, second);
    }
    SetZoomScale(savedZoom);
    Invalidate();
}

void KDat::DropLinesPastCount(TextBlock& first) {
    for (int i = 2; i >= Lines; --i) {
        talk*& item = first.items[std::size_t(i)];
        if (item) Del(item);
        item = nullptr;
    }
}

void KDat::MeasureBlock(TextBlock& block) const {
    // A missing line takes the height of the one before it.
    for (std::size_t i = 0; i < 3; ++i) {
        talk* item = block.items[i];
        block.along[i] = PoleTextWidth(item);
        // When the first line is missing, its height is the pole's FontHeight, which is 0 if
        // automatic.
        block.across[i] = item ? PoleTextHeight(item) : i == 0 ? FontHeight : block.across[i - 1];
    }
    block.longest = std::max({block.along[0], block.along[1], block.along[2]});
}

void KDat::SizeFirstParagraph(TextBlock& first) {
    const int lines = Lines;
    // An automatic size goes to the last line only.
    if (FontHeight == 0) {
        const int count = first.Count();
        // The size comes from the pole's line count, not from the number of lines present.
        if (count > 0) first.items[std::size_t(count - 1)]->Font.SetHeight(AutoFontHeight(lines));
    }
    MeasureBlock(first);
    // Split lines give each line a row of its own: only the gaps count.
    first.depth = SplitLines ? (lines - 1) * LineGap : first.StackedDepth(lines, LineGap);
}

void KDat::SizeSecondParagraph(TextBlock& second) {
    const int count = second.Count();
    if (FontHeight == 0) {
        const int size = AutoFontHeight(count);
        for (talk* t : second.items)
            if (t) t->Font.SetHeight(size);
    }
    MeasureBlock(second);
    second.depth = second.StackedDepth(count, LineGap);
}

void KDat::StackDown(const TextBlock& first) {
    // Stacked characters: each line runs down the pole, the lines side by side.
    int left = (Width - first.depth) / 2;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) left += first.across[i - 1] + LineGap;
        if (!first.items[i]) continue;
        const int length = first.along[i];
        TRect& r = first.items[i]->Rect;
        // Position 0 starts 8 dots from the top, 1 centres the line, and 2 ends it 8 dots from the
        // bottom.
        r.Top = Position == 0 ? 8 : Position == 1 ? (Height - length) / 2 : Height - length - 8;
        r.Bottom = r.Top + length;
        r.Left = left;
        r.Right = left + first.across[i];
    }
}

void KDat::PlaceAlong(const TextBlock& first, const TextBlock& second) {
    // With a second paragraph the two blocks stand side by side, 8 dots apart.
    const bool beside = !second.Empty();
    const int m = first.longest;
    const int e = second.longest;
    // Worked case: Width 400 with longest lines of 120 and 80 starts the pair at 96, and the
    // second block then starts at 96 + 120 + 8 = 224.
    const int centreStart = (Width - m - e - 8) / 2;
    for (std::size_t i = 0; i < 3; ++i) {
        if (talk* t = first.items[i]) {
            const int w = first.along[i];
            int left;
            if (Position == 0)
                left = 8;
            else if (Position == 1)
                left = beside ? centreStart + (m - w) / 2 : (Width - w) / 2 - 1;
            else
                left = beside ? Width - w - e - 16 : Width - w - 9;
            t->Rect.Left = left;
            t->Rect.Right = left + w;
        }
        if (talk* t = second.items[i]) {
            const int w = second.along[i];
            int left;
            if (Position == 0)
                left = m + 16;
            else if (Position == 1)
                left = centreStart + m + 8 + (e - w) / 2;
            else
                left = Width - w - 8;
            t->Rect.Left = left;
            t->Rect.Right = left + w;
        }
    }
}

void KDat::PlaceAcross(const TextBlock& first, const TextBlock& second) {
    if (SplitLines) {
        // One row per line, the line centred in it.
        const int step = Height / Lines;
        for (std::size_t i = 0; i < 3; ++i)
            if (talk* t = first.items[i]) t->Rect.Top = int(i) * step + (step - first.across[i]) / 2;
    } else {
        // Each block centred across the pole.
        for (const TextBlock* block : {&first, &second}) {
            // An empty second block has no items, so its centring places nothing.
            int top = (Height - block->depth) / 2;
            for (std::size_t i = 0; i < 3; ++i) {
                if (i > 0) top += block->across[i - 1] + LineGap;
                if (talk* t = block->items[i]) t->Rect.Top = top;
            }
        }
    }
    // Bottoms are set after all the tops in both branches.
    for (const TextBlock* block : {&first, &second})
        for (std::size_t i = 0; i < 3; ++i)
            if (talk* t = block->items[i]) t->Rect.Bottom = t->Rect.Top + block->across[i];
}

void KDat::RebuildPole(std::uint8_t clearFree) {
    NotActive();
    // Only clearFree 1 removes the operator's untagged items first.
    if (clearFree == 1) DeleteTagged(0);
    LayoutPoleText();
    // The decorations are rebuilt after the layout from the stored settings, so they match the
    // current Width, Height and Lines.
    SetDividingLine(DividingLine);
    SetSplitLines(SplitLines);
    SetPositionDot(PositionDot);
    SpaceSplitLines();
    Invalidate();
}

void KDat::SetPoleFont(const char* name, int index) {
    const std::string face = name ? name : "";
    int size = 0;
    // For a glyph family, index steps through its chain of sizes and stops at the last one.
    // Without a family, index picks a size class, and an index out of range gives 0, which means
    // automatic.
    if (const Glyphset* set = FindGlyphFamily(Glyphsets, face)) {
        for (int i = 0; i < index && set->Next; ++i)
            set = set->Next;
        size = set->CellHeight;
    } else if (index >= 0 && index < int(SizeClasses.size())) {
        size = SizeClasses[std::size_t(index)];
    }
    FontHeight = std::uint8_t(size);
    Font.Name = face;
    Font.Height = size;
    // Only existing text lines of both paragraphs take the new face and size before the rebuild.
    for (const int tag : PoleTags) {
        if (talk* t = FindItemByTag(tag)) {
            t->Font.SetName(face);
            t->Font.SetHeight(size);
        }
    }
    RebuildPole(0);
}

void KDat::CopyAttributesFrom(const KDat& source, std::optional<int> lines) {
    FontHeight = source.FontHeight;
    // Assignment through LineCount clamps the value to 1..3.
    Lines = lines ? *lines : int(source.Lines);
    Quantity = source.Quantity;
    Position = source.Position;
    Cut = source.Cut;
    // The marks follow the size and line count just set.
    SetDividingLine(source.DividingLine);
    SetSplitLines(source.SplitLines);
    SetVertical(source.Vertical);
}

void KDat::CopyPoleFrom(KDat* source) {
    if (!source || source == this) return;
    const int ownZoom = Zoom();
    const int sourceZoom = source->Zoom();
    // Both poles are read and written at zoom 1, so geometry is copied in pole dots. Each zoom is
    // restored at the end.
    SetZoomScale(1);
    source->SetZoomScale(1);

    Top = source->Top;
    Left = source->Left;
    Height = source->Height;
    Width = source->Width;
    Visible = source->Visible;
    SetEditEnabledFlg(source->EditEnabled());
    SetRectStyle(source->Style());
    SetZoomScale(source->Zoom());
    SetRectOut(source->RectOut());
    Font = source->Font;

    Pitch = source->Pitch;
    SetPositionDot(source->PositionDot);
    CharGap = source->CharGap;
    LineGap = source->LineGap;
    CopyAttributesFrom(*source);
    RotateVertical = source->RotateVertical;
    ShowQuantity = source->ShowQuantity;

    // All the source's items are selected and a copy of them is inserted here, then both
    // selections are cleared.
    source->SetAllActiveObj(true);
    Ins(source->Copy());
    NotActive();
    source->NotActive();

    // This pole keeps no group members of its own after the copy; they are destroyed.
    FreeMembers();
    SetZoomScale(ownZoom);
    source->SetZoomScale(sourceZoom);
}

} // namespace rk
