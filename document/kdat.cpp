#include "kdat.h"

#include "platform/sjis.h"

#include <algorithm>

namespace rk {

KDat::KDat() {
    SetRectColor(clAqua);
}

KDat::~KDat() {
    if (PrevPole) PrevPole->NextPole = NextPole;
    if (NextPole) NextPole->PrevPole = PrevPole;
    PrevPole = nullptr;
    NextPole = nullptr;
    FreeMembers();
}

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
    if (v > 2) return;
    PositionDot = v;
    DeleteTagged(tagPositionDot);
    if (v == 1 || v == 2) {
        talk* dot = New(otEllipse);
        dot->LineTag = tagPositionDot;
        dot->Fill = 1;
        dot->LineWidth = 3;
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
    item->Font->Name = Font.Name;
    if (FontHeight != 0) item->Font->Height = FontHeight;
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
    if (FindItemByTag(tagPara2Line3)) return 3;
    if (FindItemByTag(tagPara2Line2)) return 2;
    if (FindItemByTag(tagPara2Line1)) return 1;
    return 0;
}

int KDat::PoleTextWidth(const talk* item) const {
    if (!item) return 0;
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
    const int extent = (Vertical == 1 && RotateVertical != 1) ? Width : Height;
    const int limit = n == 1 ? extent - extent / 5 : extent - extent / 10;
    for (auto it = SizeClasses.rbegin(); it != SizeClasses.rend(); ++it) {
        const int s = std::min(80, *it);
        if (n * s + (n - 1) * LineGap < limit) return s;
    }
    return SizeClasses.front();
}

void KDat::LayoutPoleText() {
    const int savedZoom = Zoom();
    SetZoomScale(1);
    talk* line[3] = {FindItemByTag(tagLine1), FindItemByTag(tagLine2), FindItemByTag(tagLine3)};
    talk* para[3] = {FindItemByTag(tagPara2Line1), FindItemByTag(tagPara2Line2),
                     FindItemByTag(tagPara2Line3)};
    NotActive();
    if (Lines < 3 && line[2]) {
        Del(line[2]);
        line[2] = nullptr;
    }
    if (Lines < 2 && line[1]) {
        Del(line[1]);
        line[1] = nullptr;
    }
    const auto present = [](talk* const* items) { return items[0] || items[1] || items[2]; };
    if (!present(line) && !present(para)) {
        SetZoomScale(savedZoom);
        return;
    }
    const int p2 = para[2] ? 3 : para[1] ? 2 : para[0] ? 1 : 0;
    const int lines = Lines;

    if (FontHeight == 0) {
        if (talk* highest = line[2] ? line[2] : line[1] ? line[1] : line[0])
            highest->Font->Height = AutoFontHeight(lines);
    }

    // Widths along the line and heights across it; a missing line takes the
    // height of the one before it.
    int w[3], h[3];
    for (int i = 0; i < 3; ++i) {
        w[i] = PoleTextWidth(line[i]);
        h[i] = line[i] ? PoleTextHeight(line[i]) : i == 0 ? FontHeight : h[i - 1];
    }
    const int m = std::max({w[0], w[1], w[2]});
    int o = SplitLines ? 0 : h[0] + (lines > 1 ? h[1] : 0) + (lines > 2 ? h[2] : 0);
    o += (lines - 1) * LineGap;

    int wa[3] = {0, 0, 0}, ha[3] = {0, 0, 0};
    int E = 0, F = 0;
    if (p2 > 0) {
        if (FontHeight == 0) {
            const int s = AutoFontHeight(p2);
            for (talk* t : para)
                if (t) t->Font->Height = s;
        }
        for (int i = 0; i < 3; ++i) {
            wa[i] = PoleTextWidth(para[i]);
            ha[i] = para[i] ? PoleTextHeight(para[i]) : i == 0 ? FontHeight : ha[i - 1];
        }
        E = std::max({wa[0], wa[1], wa[2]});
        F = ha[0] + (p2 >= 2 ? ha[1] : 0) + (p2 == 3 ? ha[2] : 0) + (p2 - 1) * LineGap;
        // A second paragraph is printed horizontally and without split lines.
        SetVertical(0);
        SetSplitLines(0);
    }
    SetVertical(Vertical);

    if (Vertical != 0 && RotateVertical != 1) {
        // Stacked characters: each line runs down the pole, the lines side by side.
        const int across = (Width - o) / 2;
        int left = across;
        for (int i = 0; i < 3; ++i) {
            if (i > 0) left += h[i - 1] + LineGap;
            if (!line[i]) continue;
            TRect& r = line[i]->Rect;
            r.Top = Position == 0 ? 8 : Position == 1 ? (Height - w[i]) / 2 : Height - w[i] - 8;
            r.Bottom = r.Top + w[i];
            r.Left = left;
            r.Right = left + h[i];
        }
    } else {
        const int centreStart = (Width - m - E - 8) / 2;
        for (int i = 0; i < 3; ++i) {
            if (line[i]) {
                int left;
                if (Position == 0)
                    left = 8;
                else if (Position == 1)
                    left = p2 > 0 ? centreStart + (m - w[i]) / 2 : (Width - w[i]) / 2 - 1;
                else
                    left = p2 > 0 ? Width - w[i] - E - 16 : Width - w[i] - 9;
                line[i]->Rect.Left = left;
                line[i]->Rect.Right = left + w[i];
            }
            if (para[i]) {
                int left;
                if (Position == 0)
                    left = m + 16;
                else if (Position == 1)
                    left = centreStart + m + 8 + (E - wa[i]) / 2;
                else
                    left = Width - wa[i] - 8;
                para[i]->Rect.Left = left;
                para[i]->Rect.Right = left + wa[i];
            }
        }
        if (SplitLines) {
            const int step = Height / lines;
            for (int i = 0; i < 3; ++i)
                if (line[i]) line[i]->Rect.Top = i * step + (step - h[i]) / 2;
        } else {
            int top = (Height - o) / 2;
            int paraTop = (Height - F) / 2;
            for (int i = 0; i < 3; ++i) {
                if (i > 0) {
                    top += h[i - 1] + LineGap;
                    paraTop += ha[i - 1] + LineGap;
                }
                if (line[i]) line[i]->Rect.Top = top;
                if (para[i]) para[i]->Rect.Top = paraTop;
            }
        }
        for (int i = 0; i < 3; ++i) {
            if (line[i]) line[i]->Rect.Bottom = line[i]->Rect.Top + h[i];
            if (para[i]) para[i]->Rect.Bottom = para[i]->Rect.Top + ha[i];
        }
    }
    SetZoomScale(savedZoom);
    Invalidate();
}

void KDat::RebuildPole(std::uint8_t clearFree) {
    NotActive();
    if (clearFree == 1) DeleteTagged(0);
    LayoutPoleText();
    SetDividingLine(DividingLine);
    SetSplitLines(SplitLines);
    SetPositionDot(PositionDot);
    SpaceSplitLines();
    Invalidate();
}

void KDat::SetPoleFont(const char* name, int index) {
    const std::string face = name ? name : "";
    int size = 0;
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
    for (const int tag : PoleTags) {
        if (talk* t = FindItemByTag(tag)) {
            t->Font->Name = face;
            t->Font->Height = size;
        }
    }
    RebuildPole(0);
}

void KDat::CopyAttributesFrom(const KDat& source, std::optional<int> lines) {
    FontHeight = source.FontHeight;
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

    source->SetAllActiveObj(true);
    Ins(source->Copy());
    NotActive();
    source->NotActive();

    FreeMembers();
    SetZoomScale(ownZoom);
    source->SetZoomScale(sourceZoom);
}

} // namespace rk
