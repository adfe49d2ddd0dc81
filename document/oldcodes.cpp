// Conversion of the older printers' one-byte codes to Shift-JIS.
#include "document/oldcodes.h"

namespace rk {

std::string ConvertOldCodes(std::string_view bytes) {
    std::string out;
    // Each input byte yields at most two output bytes, so twice the input size always suffices.
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes after the first NUL are dropped.
        if (c == 0) break;
        switch (c) {
        case 0x40:
        case 0x7E:
            out += "\x84\xA0";
            break;
        case 0x85:
            out += "\x83\xCA";
            break;
        case 0x87:
            out += "\x83\xD3";
            break;
        case 0x8C:
        case 0x8D:
        case 0x8E:
        case 0x8F:
            out += '\x81';
            // The four arrow codes map in order onto consecutive trail bytes: 0x8C gives 0x81
            // 0xA8, 0x8F gives 0x81 0xAB.
            out += char(0xA8 + (c - 0x8C));
            break;
        default:
            // A replaced byte becomes exactly one space, so it adds no length.
            out += (c < 0x20 || c >= 0xE0) ? ' ' : ch;
        }
    }
    return out;
}

} // namespace rk
