/*
 * Cuts CP932 bytes into runs by kind, and strips line breaks while keeping a character-index caret
 * in step. Both walks step by SjisCharLen, so they never look at a byte in the middle of a
 * character.
 */
#include "app/inputbox/logic/markedtext.h"

#include "platform/sjis.h"

#include <utility>

namespace rk {

bool IsPrinterFontChar(std::string_view cp932, std::size_t i) {
    // A printer-font character needs two bytes, so a byte in the last position gives false.
    if (i + 1 >= cp932.size()) return false;
    const auto lead = static_cast<unsigned char>(cp932[i]);
    const auto trail = static_cast<unsigned char>(cp932[i + 1]);
    return lead == 0x84 && trail >= 0xA0 && trail <= 0xA5;
}

std::vector<MarkedRun> SplitMarkedRuns(std::string_view cp932) {
    std::vector<MarkedRun> runs;
    std::size_t i = 0;
    while (i < cp932.size()) {
        const auto kindAt = [&](std::size_t at) {
            if (cp932[at] == ' ') return MarkedKind::Blank;
            return IsPrinterFontChar(cp932, at) ? MarkedKind::PrinterFont : MarkedKind::Other;
        };
        const MarkedKind kind = kindAt(i);
        const std::size_t begin = i;
        // The do-while always advances by at least one character, so no run is empty and the outer
        // loop ends; for example "  ab" gives {Blank,0,2} and {Other,2,2}.
        do
            i += SjisCharLen(cp932, i);
        while (i < cp932.size() && kindAt(i) == kind);
        runs.push_back({kind, begin, i - begin});
    }
    return runs;
}

bool StripLineBreaks(std::string& text, std::size_t& caret) {
    // Neither byte can be a trail byte, so the bytes can be taken as they come;
    // the caret counts characters.
    bool removed = false;
    for (const char brk : {'\n', '\r'}) {
        std::string kept;
        std::size_t chars = 0;
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = SjisCharLen(text, i);
            if (n == 1 && text[i] == brk) {
                // For example "a\nb" with the caret at 3: the break is the second character, and
                // chars is 1 there, which is below 3, so the caret becomes 2. A break at or after
                // the caret leaves it as it was.
                if (chars < caret) --caret;
                removed = true;
            } else {
                kept.append(text, i, n);
                ++chars;
            }
            i += n;
        }
        text = std::move(kept);
    }
    return removed;
}

} // namespace rk
