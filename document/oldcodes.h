#pragma once
// The older printers' one-byte character codes. Their text files and the
// files of the import plug-ins hold a few symbols as single bytes that
// Shift-JIS has as double-byte characters; the glyph map takes the
// double-byte forms back to the printer's cells.
#include <string>
#include <string_view>

namespace rk {

// The bytes up to the first NUL, each old code replaced:
//   0x40 '@' and 0x7E '~'  -> 0x84 0xA0 (vertical line)
//   0x85 -> 0x83 0xCA (mu), 0x87 -> 0x83 0xD3 (phi)
//   0x8C 0x8D 0x8E 0x8F    -> 0x81 0xA8..0xAB (right, left, up, down arrows)
//   below 0x20, and 0xE0 and above -> a space
// Every other byte is kept. The result can be twice as long as the input.
std::string ConvertOldCodes(std::string_view bytes);

} // namespace rk
