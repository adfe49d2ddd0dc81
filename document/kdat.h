#pragma once
// The pole: one marker of a work piece. Its canvas is the printed area at
// 8 dots per millimetre (Width along the strip, Height across it); its text
// lines and decorations are items it generates and finds again by tag, and
// the operator's drawing objects are untagged items beside them.
#include "components/rectobj.h"
#include "document/glyphset.h"

#include <array>
#include <cstdint>
#include <optional>

namespace rk {

// Tags of the items a pole generates.
enum PoleTag : std::int32_t {
    tagLine1 = '1',
    tagLine2 = '2',
    tagLine3 = '3',
    tagPara2Line1 = 'a',
    tagPara2Line2 = 'b',
    tagPara2Line3 = 'c',
    tagSplitLine = 'B',
    tagDividingLine = 'L',
    tagPositionDot = 'D',
    tagGroupText = 'G',
    tagGroupKind = 'g',
    tagEdgeLine = 'I',
};

// The text-line tags, first paragraph then second.
inline constexpr std::array<std::int32_t, 6> PoleTags = {'1', '2', '3', 'a', 'b', 'c'};

// Character sizes SS, S, M, L, 2L, 3L, 4L, 5L in dots.
inline constexpr std::array<int, 8> SizeClasses = {16, 20, 26, 31, 42, 52, 68, 83};

// Dividing-line kinds.
enum DividingKind : std::uint8_t {
    dlNone = 0,
    dlSolid = 1,
    dlDotted = 2,
    dlThick = 3,
    dlCentre = 4,
    dlBothEnds = 5
};

// The number of text lines of the first paragraph. Files and plug-ins hand
// in whatever byte they hold; the layout divides by it, so it is kept to
// 1..3 wherever a value enters.
class LineCount {
public:
    constexpr LineCount(int n = 1) : n_(Clamp(n)) {}
    constexpr LineCount& operator=(int n) {
        n_ = Clamp(n);
        return *this;
    }
    constexpr operator std::uint8_t() const { return n_; }

private:
    static constexpr std::uint8_t Clamp(int n) { return std::uint8_t(n < 1 ? 1 : n > 3 ? 3 : n); }
    std::uint8_t n_;
};

class KDat : public TRectObj {
public:
    KDat();
    // Unlinks the pole from its chain and destroys its group members.
    ~KDat() override;

    // The fields are ordered so that a document's thousands of poles carry
    // little padding between them.
    std::uint8_t DividingLine = dlNone;
    std::uint8_t Vertical = 0;
    std::uint8_t SplitLines = 0;
    std::uint8_t PositionDot = 0;
    TPoint StripPos;
    std::uint8_t ShowQuantity = 0;
    std::uint8_t FontHeight = 26; // dots; 0 = automatic
    LineCount Lines = 1;
    std::uint8_t Position = 1; // 0 front, 1 centre, 2 back
    double Pitch = 0;          // mm
    std::int16_t Quantity = 1;
    std::uint8_t Cut = 0;
    std::uint8_t CharGap = 2;
    std::uint8_t LineGap = 2;
    // Tube and grid-label poles: vertical printing turns each line instead of
    // stacking its characters.
    std::uint8_t RotateVertical = 0;
    std::int32_t MemberCount = 0;
    KDat* PrevPole = nullptr;
    KDat* NextPole = nullptr;
    const Glyphset* Glyphsets = nullptr;
    KDat* FirstMember = nullptr;

    // Decorations; each replaces the items of its tag.
    virtual void SetSplitLines(std::uint8_t v);
    virtual void SetDividingLine(std::uint8_t v);
    virtual void SpaceSplitLines();
    void SetPositionDot(std::uint8_t v);

    // Text lines.
    void SetVertical(std::uint8_t v);
    talk* AddPoleText(const char* text);
    // A pole text at `rect`, not measured: a copy brings its rectangle, and
    // the pole's layout places a line made for it.
    talk* AddPoleText(const std::string& text, const TRect& rect);
    talk* FindItemByTag(int tag) const;
    int PoleTextWidth(const talk* item) const;
    static int PoleTextHeight(const talk* item);
    int AutoFontHeight(int n) const;
    void LayoutPoleText();
    void RebuildPole(std::uint8_t clearFree);
    void SetPoleFont(const char* name, int index);
    void CopyPoleFrom(KDat* source);
    // Takes over the source's text layout (font height, line count,
    // quantity, position, cut) and rebuilds its marks (dividing line, split
    // lines, direction) for this pole's own size. `lines` stands in for the
    // source's line count where the caller wants another. The size, font
    // and gaps stay the caller's to set first.
    void CopyAttributesFrom(const KDat& source, std::optional<int> lines = std::nullopt);

    // Number of second-paragraph lines, from the items that exist.
    int SecondParagraphLines() const;

    // Destroys the group members and forgets them.
    void FreeMembers();

    // Drawing: text in a glyph family is drawn with the printer's own cells.
    void DrawSelObj(talk* item, bool draw) override;
    void DrawGlyphText(const char* text, int angle, const Glyphset* set, bool vertical, TRect box);
    // Editor poles keep no image of their own; rendering lends them one.
    void FreePoleBitmap();

private:
    void DeleteTagged(int tag);
    talk* NewLine(int tag, TRect r, std::uint8_t style, int width);
    void ApplyDirection(talk* item) const;
    // Gives a new pole text the pole's font and direction.
    talk* StylePoleText(talk* item);

    // The steps of LayoutPoleText, each on a paragraph's lines: the first
    // paragraph loses the lines past its count, each paragraph is sized and
    // measured, then placed: stacked down the pole, or along and across it.
    struct TextBlock;
    void DropLinesPastCount(TextBlock& first);
    void MeasureBlock(TextBlock& block) const;
    void SizeFirstParagraph(TextBlock& first);
    void SizeSecondParagraph(TextBlock& second);
    void StackDown(const TextBlock& first);
    void PlaceAlong(const TextBlock& first, const TextBlock& second);
    void PlaceAcross(const TextBlock& first, const TextBlock& second);
};

// Renders a pole. Without a target the pole paints its own bitmap and that
// is returned. With one, the target receives the image (a pole without a
// bitmap paints straight into it) and the result is null. The selection's
// handles are drawn unless `marks` leaves them out.
TBitmap* RenderPoleBitmap(KDat* pole, TBitmap* target, SelectionMarks marks = SelectionMarks::Drawn);

} // namespace rk
