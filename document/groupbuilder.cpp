/*
 * Turns a run of neighbouring poles into one group pole. BuildGroupPole checks the run and works
 * out the bracket reserve. It copies the first member's look, lays out each member's kept text and
 * the joined shared text through the overflow chain, adds separators and brackets, then splices
 * the group into the chain. The helpers share settings_ and measure_, and the virtual hooks let
 * OldGroupBuilder swap member and common placement, overflow, separator and bracket rules.
 * MakeGroup and DissolveGroup keep the document's pole count, head, current pole and modified
 * flags in step with the chain they change.
 */
#include "document/groupbuilder.h"

#include "platform/cp932.h"
#include "platform/sjis.h"

#include <algorithm>
#include <utility>

namespace rk {

// Each stored integer is clamped into its choice range, so a bad file value cannot run past the
// list: a GrpLine of 7 becomes 4 (glCentre), and -1 becomes 0. The three overflow flags are copied
// as stored.
GroupSettings GroupSettings::FromSettings(const rk::Settings& s, int charRet) {
    GroupSettings g;
    g.Kind = std::clamp(s.GrpType, 0, 3);
    g.CenterLine = std::clamp(s.GrpCenter, 0, 1);
    g.SplitLine = std::clamp(s.GrpLine, 0, 4);
    g.CharCodeL = std::clamp(s.GrpChrL, 0, 2);
    g.CharCodeR = std::clamp(s.GrpChrR, 0, 2);
    g.SplitChar = std::clamp(s.GrpChrPos, 0, 3);
    g.OverCut = s.GrpChrOverCut;
    g.OverSmall = s.GrpChrOverSmall;
    g.OverSplit = s.GrpChrOverSplit;
    g.CharRet = std::clamp(charRet, 0, 9);
    return g;
}

void GroupSettings::StoreInto(rk::Settings& s) const {
    s.GrpType = Kind;
    // The plain kinds stop after the kind, so the custom details already in the file survive for
    // the next custom group.
    if (Kind != gkUpperCustom && Kind != gkLowerCustom) return;
    s.GrpCenter = CenterLine;
    s.GrpLine = SplitLine;
    s.GrpChrL = CharCodeL;
    s.GrpChrR = CharCodeR;
    s.GrpChrPos = SplitChar;
    s.GrpChrOverCut = OverCut;
    s.GrpChrOverSmall = OverSmall;
    s.GrpChrOverSplit = OverSplit;
}

TextMeasurer CanvasTextMeasurer() {
    // Each call measures afresh through TextWidth with the given font.
    return [](const TFont& font, const std::string& text) { return TextWidth(font, text); };
}

namespace {

bool KeepsLineTwo(int kind) {
    return kind == gkUpper || kind == gkUpperCustom;
}

// The line the members keep and the line they share.
int KeptTag(int kind) {
    return KeepsLineTwo(kind) ? tagLine2 : tagLine1;
}
int SharedTag(int kind) {
    return KeepsLineTwo(kind) ? tagLine1 : tagLine2;
}

const std::string& GothicName() {
    // A function-local static: the name is converted once, on first use, and the same string is
    // returned afterwards.
    static const std::string name = Cp932("ＭＳ ゴシック");
    return name;
}

} // namespace

GroupBuilder::GroupBuilder(GroupSettings settings, TextMeasurer measure)
    : settings_(settings), measure_(std::move(measure)) {
    // An empty measurer is replaced, so measure_ is callable from here on.
    if (!measure_) measure_ = CanvasTextMeasurer();
}

void GroupBuilder::BracketTexts(int left, int right, std::string& l, std::string& r) {
    // Code 1 gives "*" on either side, code 2 gives "(" on the left and ")" on the right, and any
    // other value gives an empty text.
    l = left == 1 ? "*" : left == 2 ? "(" : "";
    r = right == 1 ? "*" : right == 2 ? ")" : "";
}

// With a glyph family, an asterisk takes one cell and parentheses take two; otherwise the text is
// measured in the group font at height 20. Two character gaps are added when either code is set.
// Example: CellWidth 8, CharGap 1, CharCodeL 2 gives 16 + 2 = 18.
int GroupBuilder::BracketReserve(const KDat* group) const {
    const GroupSettings& s = settings_;
    if (s.SplitChar == gcNone) return 0;
    bool star = s.CharCodeL == 1 || s.CharCodeR == 1;
    const bool paren = s.CharCodeL == 2 || s.CharCodeR == 2;
    // With both kinds chosen the reserve is the one that comes first.
    if (paren && ParenthesisFirst()) star = false;
    int r = 0;
    if (const Glyphset* list = group->Glyphsets) {
        r = star ? list->CellWidth : paren ? 2 * list->CellWidth : 0;
    } else if (star || paren) {
        TFont font = group->Font;
        font.Height = 20;
        r = measure_(font, star ? "*" : "()");
    }
    if (s.CharCodeL != 0 || s.CharCodeR != 0) r += 2 * group->CharGap;
    return r;
}

bool GroupBuilder::ParenthesisFirst() const {
    // With false here, the asterisk decides the reserve whenever both kinds are chosen.
    return false;
}

// A glyph family matched by name and height gives cell width times character count, and
// SjisCharCount counts a double-byte character once. Gaps go between characters only. Example: 3
// characters, cell 16, gap 2 give 48 + 4 = 52.
int GroupBuilder::GroupTextWidth(const std::string& text, const TFont& font, const Glyphset* list,
                                 int gap) const {
    const int n = int(SjisCharCount(text));
    int width;
    if (const Glyphset* set = FindGlyphset(list, font.Name, font.Height))
        width = set->CellWidth * n;
    else
        width = measure_(font, text);
    if (n > 1) width += gap * (n - 1);
    return width;
}

// Greedy: starting from the first character, it takes one more character while the longer prefix
// stays narrower than avail and is not yet the whole text. Empty text gives 0; a first character
// that alone overflows is still kept.
std::size_t GroupBuilder::FitGroupText(const std::string& text, const TFont& font, const Glyphset* list,
                                       int avail, int gap) const {
    if (text.empty()) return 0;
    // SjisCharLen gives the byte length of the character at that offset, so a lead byte never
    // loses its trail byte.
    std::size_t keep = SjisCharLen(text, 0);
    while (keep < text.size()) {
        const std::size_t extended = keep + SjisCharLen(text, keep);
        if (GroupTextWidth(text.substr(0, extended), font, list, gap) >= avail || extended >= text.size())
            break;
        keep = extended;
    }
    return keep;
}

int GroupBuilder::PlaceGroupText(KDat* group, const KDat* span, int lineTag, int reserve, talk* item) const {
    // PlaceGroupTexts adds each member's width before placing its text, so group->Width is the
    // span's right edge and x0 its left edge; for the common text the span is the group, so x0 is
    // 0.
    const int ws = span->Width;
    // A narrower gap may let the text fit; it only decides the width the
    // text is centred with, the drawing keeps the pole's gap.
    int gap = group->CharGap;
    int w = 0;
    // The loop stops when the text fits or the gap reaches 0. A gap that starts at 0 is measured
    // once.
    do {
        w = GroupTextWidth(item->Text, *item->Font, group->Glyphsets, gap);
        if (w + reserve <= ws) break;
        --gap;
    } while (gap > 0);
    const int x0 = group->Width - ws;
    const int h = group->Height;
    const int fh = item->Font->Height;
    TRect& r = item->Rect;
    // Centred over the span, one dot to the right: x0 160, ws 80, w 50 give Left 176.
    r.Left = x0 + (ws - w) / 2 + 1;
    r.Right = r.Left + w;
    r.Top = (h / 2 - fh) / 2;
    if (lineTag == tagLine2) r.Top += h / 2;
    r.Bottom = r.Top + fh;
    return w;
}

void GroupBuilder::CutGroupText(KDat* group, const KDat* span, int lineTag, int reserve, talk* item) const {
    // The text is cut to the prefix that fits beside the reserve, then placed again at its new
    // width.
    const std::size_t keep =
        FitGroupText(item->Text, *item->Font, group->Glyphsets, span->Width - reserve, group->CharGap);
    item->Text.resize(keep);
    PlaceGroupText(group, span, lineTag, reserve, item);
}

// For a glyph family, the entry just before the match in the list is the next size only if it has
// the same name, and its CellHeight is returned; otherwise 0. Other fonts get the largest step
// below their height: 30 gives 26, 100 gives 68, and 16 or less gives 0.
int GroupBuilder::NextSmallerFont(const TFont& font, const Glyphset* list) {
    if (const Glyphset* set = FindGlyphset(list, font.Name, font.Height)) {
        const Glyphset* before = nullptr;
        for (const Glyphset* g = list; g && g != set; g = g->Next)
            before = g;
        return before && before->Name == set->Name ? before->CellHeight : 0;
    }
    if (font.Height <= GroupFontSteps[0]) return 0;
    int smaller = 0;
    for (const int h : GroupFontSteps)
        if (h < font.Height) smaller = h;
    return smaller;
}

int GroupBuilder::ShrinkGroupText(KDat* group, const KDat* span, int lineTag, int reserve, talk* item) const {
    // Steps down until the text fits, returning that height. It returns 0 when no smaller size is
    // left, and the font then stays at the last height tried.
    for (;;) {
        const int h = NextSmallerFont(*item->Font, group->Glyphsets);
        if (h == 0) return 0;
        item->Font.SetHeight(h);
        const int w = PlaceGroupText(group, span, lineTag, reserve, item);
        if (w + reserve <= span->Width) return h;
    }
}

// The split's two lines are centred together in the half. If they are taller than the half, the
// lower custom kind lets them end 2 dots above the half's end, and every other kind starts them at
// 0. Example: half 30, fh 20 gives (30 - 40) / 2 = -5, then -12 for the lower custom kind or 0
// otherwise.
int GroupBuilder::SplitTop(const KDat* group, int lineTag, int fh) const {
    const int half = group->Height / 2;
    int top = (half - 2 * fh) / 2;
    if (top < 0) top = settings_.Kind == gkLowerCustom ? half - 2 * fh - 2 : 0;
    if (lineTag == tagLine2) top += half;
    return top;
}

talk* GroupBuilder::AddGroupItem(KDat* group, const std::string& text) const {
    talk* item = group->AddPoleText(text.c_str());
    // Every text the builder adds carries tagGroupText.
    item->LineTag = tagGroupText;
    return item;
}

void GroupBuilder::SplitGroupText(KDat* group, const KDat* span, int lineTag, int reserve, talk* item) const {
    std::size_t n;
    // CharRet 0 means as many characters as fit beside the reserve.
    if (settings_.CharRet > 0) {
        // A fixed count is in bytes; it never leaves half a character on
        // either line, so it ends before a character it would cut, or after
        // the first character when that one is cut.
        n = SjisCut(item->Text, std::size_t(settings_.CharRet)).size();
        // Example: CharRet 1 before a double-byte character gives an empty cut, so the first line
        // takes that whole 2-byte character.
        if (n == 0 && !item->Text.empty()) n = SjisCharLen(item->Text, 0);
    } else {
        n = FitGroupText(item->Text, *item->Font, group->Glyphsets, span->Width - reserve, group->CharGap);
    }
    std::string rest;
    // When n covers the whole text, rest stays empty and the second item is still added.
    if (n < item->Text.size()) {
        rest = item->Text.substr(n);
        item->Text.resize(n);
    }
    PlaceGroupText(group, span, lineTag, reserve, item);
    const int fh = item->Font->Height;
    // PlaceGroupText set the first line's width; its top is then replaced by the split position.
    item->Rect.Top = SplitTop(group, lineTag, fh);
    item->Rect.Bottom = item->Rect.Top + fh;

    // The second line copies the first line's font and left edge and sits directly below it.
    talk* second = AddGroupItem(group, rest);
    second->Font.SetName(item->Font->Name);
    second->Font.SetHeight(fh);
    second->Rect.Left = item->Rect.Left;
    second->Rect.Right =
        second->Rect.Left + GroupTextWidth(rest, *second->Font, group->Glyphsets, group->CharGap);
    second->Rect.Top = item->Rect.Top + fh;
    second->Rect.Bottom = second->Rect.Top + second->Font->Height;
}

int GroupBuilder::SeparatorLine() const {
    switch (settings_.Kind) {
    case gkUpper:
        return glLower;
    case gkLower:
        return glUpper;
    default:
        return settings_.SplitLine;
    }
}

void GroupBuilder::AddGroupSeparator(KDat* group) const {
    // During PlaceGroupTexts, group->Width is the right edge of the members placed so far, so the
    // line stands at the boundary between two members.
    const int x = group->Width;
    const int h = group->Height;
    int top = 0, bottom = 0;
    switch (SeparatorLine()) {
    case glFull:
        bottom = h;
        break;
    case glUpper:
        bottom = h / 2;
        break;
    case glLower:
        top = h / 2;
        bottom = h;
        break;
    case glCentre:
        // A 14-dot stroke about mid-height: h 100 gives 43 to 57.
        top = h / 2 - 7;
        bottom = h / 2 + 7;
        break;
    default: // none: the item stays, with no length
        break;
    }
    talk* line = group->New(otLine);
    line->Rect = {x, top, x, bottom};
    line->LineStyle = psSolid;
    line->LineWidth = 2;
    line->LineTag = tagGroupText;
}

int GroupBuilder::PlaceMemberText(KDat* group, const KDat* member, int lineTag, int reserve,
                                  talk* item) const {
    // The base builder uses the same shrinking-gap placement for member and common texts.
    return PlaceGroupText(group, member, lineTag, reserve, item);
}

int GroupBuilder::PlaceCommonText(KDat* group, int lineTag, int reserve, talk* item) const {
    // The group itself is the span, so the common text is centred across the whole run.
    return PlaceGroupText(group, group, lineTag, reserve, item);
}

// Cut, shrink and split run in that order. Each runs only when chosen and while the width plus the
// reserve still exceeds the span, and w is re-measured after each. The last step either splits or
// places the text once more at its final font.
void GroupBuilder::Overflow(KDat* group, const KDat* span, int lineTag, int reserve, talk* item, int w,
                            bool /*common*/) const {
    const int room = span->Width;
    if (settings_.OverCut && w + reserve > room) {
        CutGroupText(group, span, lineTag, reserve, item);
        w = PlaceGroupText(group, span, lineTag, reserve, item);
    }
    if (settings_.OverSmall && w + reserve > room) {
        ShrinkGroupText(group, span, lineTag, reserve, item);
        w = PlaceGroupText(group, span, lineTag, reserve, item);
    }
    if (settings_.OverSplit && w + reserve > room)
        SplitGroupText(group, span, lineTag, reserve, item);
    else
        PlaceGroupText(group, span, lineTag, reserve, item);
}

void GroupBuilder::BracketCell(const KDat* group, std::string& name, int& cw, int& ch) const {
    // The first glyph family of the list gives the face and cell; without a list, a fixed face
    // with an 8 by 20 cell is used.
    if (const Glyphset* list = group->Glyphsets) {
        name = list->Name;
        cw = list->CellWidth;
        ch = list->CellHeight;
    } else {
        name = GothicName();
        cw = 8;
        ch = 20;
    }
}

// Adds one left and one right item at the same top, including an empty item for a side with no
// bracket.
void GroupBuilder::AddBracketPair(KDat* group, int top) const {
    std::string name, left, right;
    int cw, ch;
    BracketCell(group, name, cw, ch);
    BracketTexts(settings_.CharCodeL, settings_.CharCodeR, left, right);
    const int w = group->Width;
    // An asterisk stands centred on the group's end, a parenthesis inside it.
    const int xl = (left == "*" ? -(cw / 2) : 1) - 1;
    const int xr = (right == "*" ? w - cw / 2 : w - cw - 1) - 1;
    for (const auto& [text, x] : {std::pair{left, xl}, std::pair{right, xr}}) {
        talk* item = AddGroupItem(group, text);
        item->Font.SetName(name);
        item->Font.SetHeight(ch);
        item->Rect = {x, top, x + cw, top + ch};
    }
}

void GroupBuilder::AddBrackets(KDat* group) const {
    std::string name;
    int cw, ch;
    BracketCell(group, name, cw, ch);
    const int half = group->Height / 2;
    // t centres the cell in a half. With an asterisk chosen and at least 16 dots from the cell's
    // centre to the half line, the cell moves so its centre sits 16 dots from that line. Example:
    // half 60, ch 20 gives t 20, a distance of 30, so t becomes 34.
    int t = (half - ch) / 2;
    const bool star = settings_.CharCodeL == 1 || settings_.CharCodeR == 1;
    if (half - t - ch / 2 >= 16 && star) t = half - ch / 2 - 16;
    const int sc = settings_.SplitChar;
    if (sc == gcUpper || sc == gcBoth) AddBracketPair(group, t - 1);
    // The lower pair mirrors the upper one about the centre, one dot lower.
    if (sc == gcLower || sc == gcBoth) AddBracketPair(group, 2 * half - t - ch + 1);
}

namespace {

// The `count` poles from `first` end at `last` and none of them is a group.
bool IsPlainRun(const KDat* first, int count, const KDat* last) {
    // Walks count - 1 links, refusing any group on the way, and must land exactly on last, which
    // must not be a group either. A chain that ends early leaves p null and fails the check.
    const KDat* p = first;
    for (int i = 1; i < count && p; ++i) {
        if (p->MemberCount > 0) return false;
        p = p->NextPole;
    }
    return p == last && last->MemberCount == 0;
}

// The group pole takes the first member's shape and font; its width and
// pitch are added up member by member.
void TakeFirstMembersLook(KDat* group, const KDat* first) {
    group->Height = first->Height;
    // Width and pitch start at 0 because PlaceGroupTexts adds them up member by member.
    group->Width = 0;
    group->Pitch = 0;
    group->Quantity = first->Quantity;
    group->Position = first->Position;
    group->Cut = first->Cut;
    group->SetRectStyle(first->Style());
    group->SetZoomScale(first->Zoom());
    group->FontHeight = first->FontHeight;
    group->CharGap = first->CharGap;
    group->LineGap = first->LineGap;
    group->Font = first->Font;
    group->Font.Height = first->FontHeight;
    group->Vertical = 0;
    group->Lines = 2;
    group->SetEditEnabledFlg(false);
}

// Puts `group` into the chain in place of the run, which becomes its hidden
// members.
void SpliceGroup(KDat* group, KDat* first, int count, KDat* last) {
    // The run's outer links are cut, so the members form a separate list reached through
    // FirstMember that ends at a null NextPole; DissolveGroup walks it to that end.
    group->PrevPole = first->PrevPole;
    group->NextPole = last->NextPole;
    if (group->PrevPole) group->PrevPole->NextPole = group;
    if (group->NextPole) group->NextPole->PrevPole = group;
    first->PrevPole = nullptr;
    last->NextPole = nullptr;
    group->MemberCount = count;
    group->FirstMember = first;
    for (KDat* p = first; p; p = p->NextPole)
        p->Visible = false;
    group->Visible = true;
}

} // namespace

int GroupBuilder::BuildGroupPole(KDat* group, KDat* first, int count, KDat* last) {
    // Every check comes before any change, so -1 leaves the group and the chain untouched; a pole
    // that already has members is refused.
    if (!group || !first || !last || count < 1 || group->FirstMember) return -1;
    if (!IsPlainRun(first, count, last)) return -1;
    // A missing glyph list is taken from the first member before the reserve is measured, so the
    // reserve can use its cells.
    if (!group->Glyphsets) group->Glyphsets = first->Glyphsets;

    // The reserve is worked out with the new pole's own gap, before it
    // takes the first member's.
    const int reserve = BracketReserve(group);
    TakeFirstMembersLook(group, first);
    PlaceGroupTexts(group, first, count, reserve);
    FinishGroupLines(group, last);
    SpliceGroup(group, first, count, last);
    return 0;
}

void GroupBuilder::PlaceGroupTexts(KDat* group, const KDat* first, int count, int reserve) const {
    const GroupSettings& s = settings_;
    const int kept = KeptTag(s.Kind);
    const int shared = SharedTag(s.Kind);
    // Member texts get the reserve only when brackets stand on the kept line's half; the common
    // text is always passed it, which is 0 when no brackets are chosen.
    const bool keptReserved = (kept == tagLine1 && s.SplitChar == gcUpper) ||
                              (kept == tagLine2 && s.SplitChar == gcLower) || s.SplitChar == gcBoth;
    std::string common;
    const KDat* m = first;
    // The width is added before the separator and the text, which both read group->Width as this
    // member's right edge; no separator follows the last member.
    for (int i = 0; i < count; ++i, m = m->NextPole) {
        group->Width += m->Width;
        group->Pitch += m->Pitch;
        if (i + 1 < count) AddGroupSeparator(group);
        if (const talk* own = m->FindItemByTag(kept)) {
            talk* item = AddGroupItem(group, own->Text);
            item->Font.SetName(own->Font->Name);
            item->Font.SetHeight(own->Font->Height);
            const int rv = keptReserved ? reserve : 0;
            const int w = PlaceMemberText(group, m, kept, rv, item);
            Overflow(group, m, kept, rv, item, w, false);
        }
        // The shared parts are joined in chain order with nothing between them, and no common item
        // is made when all of them are empty.
        if (const talk* part = m->FindItemByTag(shared)) common += part->Text;
    }
    if (!common.empty()) {
        talk* item = AddGroupItem(group, common);
        const int w = PlaceCommonText(group, shared, reserve, item);
        Overflow(group, group, shared, reserve, item, w, true);
    }
    if (s.SplitChar != gcNone) AddBrackets(group);
}

void GroupBuilder::FinishGroupLines(KDat* group, const KDat* last) const {
    const GroupSettings& s = settings_;
    // Split lines are on, except for a custom kind whose centre line is set to 0.
    group->SetSplitLines(1);
    if ((s.Kind == gkUpperCustom || s.Kind == gkLowerCustom) && s.CenterLine == 0) group->SetSplitLines(0);
    group->SetDividingLine(last->DividingLine);

    // An empty text tagged tagGroupKind records the kind in Rect.Left.
    talk* marker = group->AddPoleText("");
    marker->LineTag = tagGroupKind;
    marker->Rect = {s.Kind, 0, 0, 0};
    group->NotActive();
}

// The earlier builder.

void OldGroupSettings::SetGroupKind(int kind) {
    // The plain kinds reset every detail to fixed values. The custom kinds keep their choices but
    // move a separator on the shared half to the other half.
    Kind = kind;
    if (kind == gkUpper || kind == gkLower) {
        CenterLine = 1;
        SplitLine = kind == gkUpper ? glLower : glUpper;
        CharCodeL = CharCodeR = 0;
        SplitChar = gcNone;
        CharOver = goAsIs;
        CharRet = 0;
        return;
    }
    if (kind == gkUpperCustom && SplitLine == glUpper) SplitLine = glLower;
    if (kind == gkLowerCustom && SplitLine == glLower) SplitLine = glUpper;
}

namespace {

// goSmaller maps to shrink only, goSplit to split only, goSmallerSplit to both, and goAsIs to
// neither; cut is never set. The earlier Overflow itself reads charOver_.
GroupSettings FromOld(const OldGroupSettings& o) {
    GroupSettings s;
    s.Kind = o.Kind;
    s.CenterLine = o.CenterLine;
    s.SplitLine = o.SplitLine;
    s.CharCodeL = o.CharCodeL;
    s.CharCodeR = o.CharCodeR;
    s.SplitChar = o.SplitChar;
    s.OverCut = false;
    s.OverSmall = o.CharOver == goSmaller || o.CharOver == goSmallerSplit;
    s.OverSplit = o.CharOver == goSplit || o.CharOver == goSmallerSplit;
    s.CharRet = o.CharRet;
    return s;
}

} // namespace

OldGroupBuilder::OldGroupBuilder(const OldGroupSettings& settings, TextMeasurer measure)
    : GroupBuilder(FromOld(settings), std::move(measure)), charOver_(settings.CharOver) {}

bool OldGroupBuilder::ParenthesisFirst() const {
    return true;
}

int OldGroupBuilder::SeparatorLine() const {
    // Unlike the base builder, the plain kinds do not override SplitLine here.
    return settings_.SplitLine;
}

int OldGroupBuilder::PlaceMemberText(KDat* group, const KDat* member, int lineTag, int /*reserve*/,
                                     talk* item) const {
    // Measured once with the pole's full gap; the reserve plays no part in the placement.
    const int ws = member->Width;
    const int w = GroupTextWidth(item->Text, *item->Font, group->Glyphsets, group->CharGap);
    const int h = group->Height;
    const int fh = item->Font->Height;
    TRect& r = item->Rect;
    r.Left = group->Width - ws + (ws - w) / 2 + 1;
    r.Right = r.Left + w;
    r.Top = (h / 2 - fh) / 2;
    if (lineTag == tagLine2) r.Top += h / 2;
    r.Bottom = r.Top + fh;
    return w;
}

int OldGroupBuilder::PlaceCommonText(KDat* group, int lineTag, int /*reserve*/, talk* item) const {
    // The face comes from the group and the height from the item.
    TFont font = group->Font;
    font.Height = item->Font->Height;
    const int w = GroupTextWidth(item->Text, font, group->Glyphsets, group->CharGap);
    const int h = group->Height;
    const int fh = item->Font->Height;
    TRect& r = item->Rect;
    // Centred one dot to the left with no member offset: a width of 200 and a text width of 60
    // give Left 69.
    r.Left = (group->Width - w) / 2 - 1;
    r.Right = r.Left + w;
    r.Top = (h / 2 - fh) / 2;
    if (lineTag == tagLine2) r.Top += h / 2;
    r.Bottom = r.Top + fh;
    return w;
}

void OldGroupBuilder::Overflow(KDat* group, const KDat* span, int lineTag, int reserve, talk* item, int w,
                               bool common) const {
    const int room = span->Width;
    const auto place = [&] {
        return common ? PlaceCommonText(group, lineTag, reserve, item)
                      : PlaceMemberText(group, span, lineTag, reserve, item);
    };
    // The common text already counts as too long when it exactly fills the room, while a member
    // text counts only when it is wider.
    const auto over = [&](int width) { return common ? width + reserve >= room : width + reserve > room; };
    if (!over(w) || charOver_ == goAsIs) return;
    if (charOver_ == goSmaller || charOver_ == goSmallerSplit) {
        // The earlier form steps a glyph family down its sizes and any other
        // font from the largest step not above its height, keeping the last
        // height it reached.
        const Glyphset* list = group->Glyphsets;
        if (FindGlyphset(list, item->Font->Name, item->Font->Height)) {
            while (over(w)) {
                const int h = NextSmallerFont(*item->Font, list);
                if (h == 0) break;
                item->Font.SetHeight(h);
                w = place();
            }
        } else {
            // Steps from the largest step down, skipping any above the current height, so a step
            // equal to it is tried too. Example: at height 30, the sizes 26, 20 and 16 are tried
            // until the text fits.
            for (auto it = std::rbegin(GroupFontSteps); it != std::rend(GroupFontSteps) && over(w); ++it) {
                if (*it > item->Font->Height) continue;
                item->Font.SetHeight(*it);
                w = place();
            }
        }
    }
    // Splitting follows shrinking when both are chosen and the text is still too long.
    if ((charOver_ == goSplit || charOver_ == goSmallerSplit) && over(w))
        SplitGroupText(group, span, lineTag, reserve, item);
}

void OldGroupBuilder::AddBrackets(KDat* group) const {
    std::string name;
    int cw, ch;
    BracketCell(group, name, cw, ch);
    const int half = group->Height / 2;
    const int sc = settings_.SplitChar;
    // Each pair is centred in its half, one dot up in the upper half and one dot down in the
    // lower.
    if (sc == gcUpper || sc == gcBoth) AddBracketPair(group, (half - ch) / 2 - 1);
    if (sc == gcLower || sc == gcBoth) AddBracketPair(group, half + (half - ch) / 2 + 1);
}

// The commands.

const char* GroupResultMessage(GroupResult result) {
    // Done and the other refusals give an empty message.
    switch (result) {
    case GroupResult::TooFew:
        return "グループを作成する範囲を決定して下さい";
    case GroupResult::Regroup:
        return "グループを再グループ化することはできません";
    default:
        return "";
    }
}

GroupResult MakeGroup(EditDocument& doc, int first, int count, GroupBuilder& builder) {
    const int kind = builder.Settings().Kind;
    const bool plain = kind == gkUpper || kind == gkLower;
    // Pole numbers are 1-based, so a first below 1 finds no head and is refused as TooFew.
    KDat* head = first >= 1 ? doc.PoleByNumber(first) : nullptr;
    // The grid lets a selection run past the last pole; the group is cut
    // to the chain and never made empty.
    if (head) count = std::min(count, doc.PoleCount - first + 1);
    if (!head || count < (plain ? 2 : 1)) return GroupResult::TooFew;

    KDat* last = head;
    // Every pole of the range is checked for being a group before anything is made; a refusal at
    // this stage leaves the document as it was.
    for (int i = 0; i < count; ++i) {
        if (last->MemberCount > 0) return GroupResult::Regroup;
        if (i + 1 < count) last = last->NextPole;
    }
    KDat* group = doc.NewPole();
    if (!group) return GroupResult::NoPole;
    // A group at the end gets an empty pole after it for the next entry;
    // the capacity counts it like any other pole.
    if (!last->NextPole && !doc.AppendPole(false, last)) {
        // The new pole is freed before NoRoom is returned, so a full chain keeps its old state.
        delete group;
        return GroupResult::NoRoom;
    }
    // The earlier current pole is taken before the build, so it can be deactivated and recoloured
    // afterwards.
    KDat* oldCurrent = doc.CurrentPole;
    builder.BuildGroupPole(group, head, count, last);

    doc.GroupBuilt(count);
    // The run's count poles now stand as one, so count - 1 poles leave the count.
    doc.SetPoleCount(doc.PoleCount - (count - 1));
    if (plain) {
        // The plain kinds turn an absent dividing line into a solid one, on the group and on the
        // pole before it.
        if (group->DividingLine == dlNone) group->SetDividingLine(dlSolid);
        if (group->PrevPole && group->PrevPole->DividingLine == dlNone)
            group->PrevPole->SetDividingLine(dlSolid);
    }
    // With no predecessor the group now starts the chain, so it becomes the head.
    if (!group->PrevPole) doc.HeadPole = group;
    doc.EditPnlResize();
    if (oldCurrent) {
        oldCurrent->NotActive();
        oldCurrent->Color = kPoleColor;
    }
    doc.CurrentPole = group;
    doc.SelectPole(group);
    doc.Modified = 1;
    doc.MarkPreviewDirty();
    return GroupResult::Done;
}

bool DissolveGroup(EditDocument& doc, KDat* group) {
    // Refuses a null pole, a pole without members, and a pole PoleNumber gives 0 for.
    if (!group || !group->FirstMember || doc.PoleNumber(group) == 0) return false;
    KDat* first = group->FirstMember;
    KDat* last = first;
    // The member list ends at a null NextPole, so this finds the last member.
    while (last->NextPole)
        last = last->NextPole;
    const int members = group->MemberCount;

    first->PrevPole = group->PrevPole;
    last->NextPole = group->NextPole;
    if (first->PrevPole)
        first->PrevPole->NextPole = first;
    else
        doc.HeadPole = first;
    if (last->NextPole) last->NextPole->PrevPole = last;

    doc.GroupDissolved(members);
    // One pole becomes members poles, so members - 1 are added to the count.
    doc.SetPoleCount(doc.PoleCount + members - 1);
    group->PrevPole = nullptr;
    group->NextPole = nullptr;
    group->FirstMember = nullptr;
    group->MemberCount = 0;
    // CurrentPole is moved off the group before it is deleted.
    if (doc.CurrentPole == group) doc.CurrentPole = first;
    delete group;

    // The walk runs from the first member to the end of the chain, so the poles after the group
    // are laid out again too.
    for (KDat* p = first; p; p = p->NextPole)
        doc.RelayoutPole(p);
    doc.EditPnlResize();
    doc.CurrentPole = first;
    doc.SelectPole(first);
    doc.Modified = 1;
    doc.MarkPreviewDirty();
    return true;
}

} // namespace rk
