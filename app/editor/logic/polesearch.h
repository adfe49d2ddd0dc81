#pragma once
// The search of the editor's 移動 menu: the poles whose text lines hold a
// text, one at a time from a starting pole, and the numbers the jump
// command offers.
#include "document/editdocument.h"

#include <string>
#include <string_view>
#include <utility>

namespace rk {

// Whether text holds pattern as whole characters: a match never starts on
// the second byte of a double-byte character (a "\" must not be found in
// "ソ", whose second byte is 0x5C) and never ends inside one. Both are
// Shift-JIS. An empty pattern is found nowhere.
bool SjisContains(std::string_view text, std::string_view pattern);

class PoleSearch {
public:
    // text: what to look for, Shift-JIS; empty matches nothing.
    explicit PoleSearch(std::string text = {}) : text_(std::move(text)) {}

    void SetText(std::string text) { text_ = std::move(text); }
    const std::string& Text() const { return text_; }

    // The pole the next FindNext looks at first.
    void SetSearchStart(KDat* pole) { searchPos_ = pole; }
    KDat* SearchPos() const { return searchPos_; }

    // The first pole from the search position on whose lines '1', '2', '3',
    // 'a', 'b' or 'c' hold the text; the search goes on after it next time.
    // Null when there is none. Only the chain is searched: group members
    // are not in it.
    KDat* FindNext();

private:
    std::string text_;
    KDat* searchPos_ = nullptr;
};

// The jump command's numbers: the highest pole number and the current one
// (1 when no pole is current; both 0 in an empty document).
struct PoleJumpRange {
    int Count = 0;
    int Current = 0;
};
PoleJumpRange JumpRange(const EditDocument& doc);

// Texts of the search command's boxes (UTF-8), all captioned kSearchCaption.
inline constexpr const char* kSearchCaption = "データ検索";
inline constexpr const char* kSearchAgainQuestion = "次を探しますか？";
inline constexpr const char* kSearchNotFound = "見つかりませんでした";

} // namespace rk
