/*
 * Backs the 移動 menu's search and jump command: SjisContains matches only on Shift-JIS character
 * bounds, FindNext walks the chain from a kept position testing each tagged line with it, and
 * JumpRange reads the pole count and current number.
 */
#include "app/editor/logic/polesearch.h"

#include "platform/sjis.h"

#include <algorithm>

namespace rk {

bool SjisContains(std::string_view text, std::string_view pattern) {
    if (pattern.empty() || pattern.size() > text.size()) return false;
    // Stepping by SjisCharLen lands i only on character starts, so a match never begins on a
    // second byte.
    for (std::size_t i = 0; i + pattern.size() <= text.size(); i += SjisCharLen(text, i)) {
        if (text.compare(i, pattern.size(), pattern) != 0) continue;
        std::size_t end = i;
        // The end check walks whole characters; end passes i + size when the match's last byte is
        // the first byte of a double-byte character, and the match is refused.
        while (end < i + pattern.size())
            end += SjisCharLen(text, end);
        if (end == i + pattern.size()) return true;
    }
    return false;
}

KDat* PoleSearch::FindNext() {
    if (text_.empty()) {
        searchPos_ = nullptr;
        return nullptr;
    }
    while (KDat* pole = searchPos_) {
        // The position moves on before the pole is tested, so a later call resumes after a pole it
        // found.
        searchPos_ = pole->NextPole;
        for (const int tag : PoleTags)
            if (const talk* item = pole->FindItemByTag(tag); item && SjisContains(item->Text, text_))
                return pole;
    }
    return nullptr;
}

PoleJumpRange JumpRange(const EditDocument& doc) {
    PoleJumpRange range;
    range.Count = doc.PoleCount;
    if (range.Count > 0) range.Current = std::max(doc.PoleNumber(doc.CurrentPole), 1);
    return range;
}

} // namespace rk
