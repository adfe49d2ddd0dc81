#pragma once
// Shift-JIS walking. Every walker checks the end of the text before it takes
// a trail byte, so a lone lead byte at the end counts as one character.
#include <cstddef>
#include <string>
#include <string_view>

namespace rk {

constexpr bool SjisIsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool SjisIsTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFC && c != 0x7F;
}

// Bytes of the character that starts at index i: 2 for a lead byte with a
// byte after it, else 1.
std::size_t SjisCharLen(std::string_view s, std::size_t i);

// Number of characters; a double-byte character counts once.
std::size_t SjisCharCount(std::string_view s);

// The text with its characters in reverse order; a double-byte character
// stays one unit.
std::string SjisReverse(std::string_view s);

// The longest prefix of at most maxBytes bytes that ends on a character boundary.
std::string_view SjisCut(std::string_view s, std::size_t maxBytes);

} // namespace rk
