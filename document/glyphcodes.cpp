/*
 * Turns one character, given as its CP932 bytes, into its glyph code: a double-byte character
 * through DoubleByteGlyphMap, a single byte as itself, anything else blank.
 */
#include "glyphcodes.h"

#include "platform/sjis.h"

namespace rk {

std::uint8_t GlyphCode(std::string_view character) {
    if (character.empty()) return kBlankGlyph;
    const auto lead = static_cast<unsigned char>(character[0]);
    // A lead byte with no second byte is judged as a single byte.
    if (character.size() >= 2 && SjisIsLeadByte(lead)) {
        const auto sjis = std::uint16_t((lead << 8) | static_cast<unsigned char>(character[1]));
        for (const auto& entry : DoubleByteGlyphMap)
            if (entry.sjis == sjis) return entry.code;
        return kBlankGlyph;
    }
    return (lead < 0x20 || lead > 0xDF) ? kBlankGlyph : lead;
}

} // namespace rk
