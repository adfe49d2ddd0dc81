#pragma once
// Group printing without windows. A run of neighbouring poles becomes one
// group pole: the members keep one line each, printed over their own length,
// while their other lines are joined into one common text printed across the
// whole run, with a centre line, separators between the members, optional
// bracket characters at the ends, and an overflow chain (cut, shrink, split
// into two lines) for texts that are too long. GroupBuilder fills a group
// pole from a GroupSettings record and a text measurer; OldGroupBuilder is
// the earlier form of the same builder that the QN2 import still follows
// (fixed kinds, one overflow choice, no cut), kept beside it so that the
// import plug-ins link this library and nothing of the editor. MakeGroup and
// DissolveGroup are the editor's group and ungroup commands on a document.
#include "document/editdocument.h"

#include <functional>
#include <string>

namespace rk {

// Group kinds, the index of the kind list.
enum GroupKind : int {
    gkUpper = 0,       // 上段グループ: members keep line 2, line 1 is common
    gkLower = 1,       // 下段グループ: members keep line 1, line 2 is common
    gkUpperCustom = 2, // 上段カスタムグループ
    gkLowerCustom = 3, // 下段カスタムグループ
};

// Separator extents (しきり線種).
enum GroupSplitLine : int { glNone = 0, glFull = 1, glUpper = 2, glLower = 3, glCentre = 4 };

// Where the bracket characters go (しきり文字位置).
enum GroupSplitChar : int { gcNone = 0, gcUpper = 1, gcLower = 2, gcBoth = 3 };

// The dialog's choices as the builder reads them; the defaults are the
// settings file's.
struct GroupSettings {
    int Kind = gkUpper;
    int CenterLine = 1;      // 0 なし, 1 あり (custom kinds only)
    int SplitLine = glLower; // custom kinds only; the plain kinds fix it
    int CharCodeL = 0;       // 0 none, 1 "*", 2 "("
    int CharCodeR = 0;       // 0 none, 1 "*", 2 ")"
    int SplitChar = gcNone;
    bool OverCut = false;  // カットする
    bool OverSmall = true; // 文字を小さくする
    bool OverSplit = true; // ２行に分ける
    int CharRet = 0;       // bytes of the first line of a split; 0 = as many as fit

    // The stored group settings, with the split length the window keeps.
    static GroupSettings FromSettings(const Settings& settings, int charRet = 0);
    // Stores the choices the settings file keeps. Only the kind is stored
    // for the plain kinds: their details are fixed and the stored ones stay.
    void StoreInto(Settings& settings) const;
};

// Width in dots of a text in a font that is not a glyph family; the editor
// measures on its canvas, tests with exact figures.
using TextMeasurer = std::function<int(const TFont& font, const std::string& text)>;

// The measurer of the program: the font as it renders.
TextMeasurer CanvasTextMeasurer();

// Heights the non-glyph fonts step down through when a text is shrunk.
inline constexpr int GroupFontSteps[] = {16, 20, 26, 31, 42, 52, 68};

// The current builder.
class GroupBuilder {
public:
    explicit GroupBuilder(GroupSettings settings, TextMeasurer measure = CanvasTextMeasurer());
    virtual ~GroupBuilder() = default;

    const GroupSettings& Settings() const { return settings_; }

    // Fills `group` (a new pole outside any chain) from the `count` poles
    // from `first` to `last` and splices it into the chain in their place.
    // The members must be consecutive and none of them a group. Returns 0;
    // -1 when the run is not what the arguments say (nothing changes then).
    int BuildGroupPole(KDat* group, KDat* first, int count, KDat* last);

    // Places `item` over `span` (a member, or the group itself for the
    // common text) in the half of `lineTag`; returns its width in dots.
    int PlaceGroupText(KDat* group, const KDat* span, int lineTag, int reserve, talk* item) const;
    int GroupTextWidth(const std::string& text, const TFont& font, const Glyphset* list, int gap) const;
    // Bytes of the longest leading run that stays below `avail`; at least
    // the first character, never the whole text.
    std::size_t FitGroupText(const std::string& text, const TFont& font, const Glyphset* list, int avail,
                             int gap) const;
    void CutGroupText(KDat* group, const KDat* span, int lineTag, int reserve, talk* item) const;
    int ShrinkGroupText(KDat* group, const KDat* span, int lineTag, int reserve, talk* item) const;
    void SplitGroupText(KDat* group, const KDat* span, int lineTag, int reserve, talk* item) const;
    static int NextSmallerFont(const TFont& font, const Glyphset* list);
    void AddGroupSeparator(KDat* group) const;

    // The room the brackets take at a text's end.
    int BracketReserve(const KDat* group) const;

protected:
    // What differs in the earlier builder.
    virtual int PlaceMemberText(KDat* group, const KDat* member, int lineTag, int reserve, talk* item) const;
    virtual int PlaceCommonText(KDat* group, int lineTag, int reserve, talk* item) const;
    virtual void Overflow(KDat* group, const KDat* span, int lineTag, int reserve, talk* item, int width,
                          bool common) const;
    virtual int SeparatorLine() const;
    virtual void AddBrackets(KDat* group) const;
    // Which bracket the reserve measures when both kinds are chosen: the
    // asterisk, or in the earlier builder the parentheses.
    virtual bool ParenthesisFirst() const;

    // The steps of BuildGroupPole: the members' own texts and the common
    // text with their separators and brackets; the centre line, the
    // dividing line and the kind's marker.
    void PlaceGroupTexts(KDat* group, const KDat* first, int count, int reserve) const;
    void FinishGroupLines(KDat* group, const KDat* last) const;
    // Where a split's two lines start across the pole.
    int SplitTop(const KDat* group, int lineTag, int fh) const;
    talk* AddGroupItem(KDat* group, const std::string& text) const;
    static void BracketTexts(int left, int right, std::string& l, std::string& r);
    void BracketCell(const KDat* group, std::string& name, int& cw, int& ch) const;
    void AddBracketPair(KDat* group, int top) const;

    GroupSettings settings_;
    TextMeasurer measure_;
};

// The earlier form's choices: one overflow list in place of the three boxes.
enum OldGroupOverflow : int {
    goAsIs = 0,         // そのまま表示
    goSmaller = 1,      // 文字を小さくする
    goSplit = 2,        // ２行に分ける
    goSmallerSplit = 3, // 小さくして２行に分ける
};

struct OldGroupSettings {
    int Kind = gkUpper;
    int CenterLine = 1;
    int SplitLine = glLower;
    int CharCodeL = 0;
    int CharCodeR = 0;
    int SplitChar = gcNone;
    int CharOver = goAsIs;
    int CharRet = 0;

    // The earlier kind worker: the plain kinds get their fixed values; a
    // custom kind keeps its choices but turns a separator on the common
    // line's side to the members' side.
    void SetGroupKind(int kind);
};

// The earlier builder: separators always follow SplitLine, a member text is
// measured once with the full gap, the common text in the group's own font
// and centred one dot to the left, overflow by the one list (no cut), the
// parenthesis before the asterisk in the reserve, and brackets placed
// without the 16-dot rule.
class OldGroupBuilder : public GroupBuilder {
public:
    explicit OldGroupBuilder(const OldGroupSettings& settings, TextMeasurer measure = CanvasTextMeasurer());

protected:
    int PlaceMemberText(KDat* group, const KDat* member, int lineTag, int reserve, talk* item) const override;
    int PlaceCommonText(KDat* group, int lineTag, int reserve, talk* item) const override;
    void Overflow(KDat* group, const KDat* span, int lineTag, int reserve, talk* item, int width,
                  bool common) const override;
    int SeparatorLine() const override;
    void AddBrackets(KDat* group) const override;
    bool ParenthesisFirst() const override;

private:
    int charOver_;
};

// The outcome of the group command.
enum class GroupResult {
    Done,
    TooFew,  // "グループを作成する範囲を決定して下さい": a plain kind needs two poles, any kind one
    Regroup, // "グループを再グループ化することはできません": a group inside the range
    NoPole,  // no new pole could be made; nothing is said
    NoRoom,  // the pole after a group at the end would pass the capacity
};

// The operator's message for a refusal in UTF-8, empty when none is shown.
const char* GroupResultMessage(GroupResult result);

// Groups `count` poles from pole number `first` (1-based) with `builder`.
// A range that runs past the last pole is cut to the chain. On success the
// group is the current pole, the grid has count - 1 rows fewer and the
// document is modified; a refusal changes nothing.
GroupResult MakeGroup(EditDocument& doc, int first, int count, GroupBuilder& builder);

// Puts the members of `group` back in its place and destroys it; the first
// member becomes current. False when the pole is not a group of the chain.
bool DissolveGroup(EditDocument& doc, KDat* group);

} // namespace rk
