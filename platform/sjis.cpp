/*
 * Walks Shift-JIS text one character at a time through SjisCharLen, on which counting, reversing
 * and cutting all rest.
 */
#include "sjis.h"

namespace rk {

std::size_t SjisCharLen(std::string_view s, std::size_t i) {
    if (i + 1 < s.size() && SjisIsLeadByte(static_cast<unsigned char>(s[i]))) return 2;
    return 1;
}

std::size_t SjisCharCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += SjisCharLen(s, i))
        ++n;
    return n;
}

std::string SjisReverse(std::string_view s) {
    std::string out(s.size(), '\0');
    std::size_t end = s.size();
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t len = SjisCharLen(s, i);
        // Each character is written back from the end: bytes 'A', lead, trail come out as lead,
        // trail, 'A'.
        end -= len;
        out.replace(end, len, s.substr(i, len));
        i += len;
    }
    return out;
}

std::string_view SjisCut(std::string_view s, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t len = SjisCharLen(s, i);
        // A double-byte character that would cross maxBytes is left out whole: a limit of 1 on a
        // lead-trail pair gives an empty prefix.
        if (i + len > maxBytes) break;
        i += len;
    }
    return s.substr(0, i);
}

} // namespace rk
