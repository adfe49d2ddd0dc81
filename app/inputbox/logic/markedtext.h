#pragma once
// Text as the operator should see it in the input boxes and the data list:
// blanks made visible, and the frame characters that only the printer font
// draws (Shift-JIS 0x84A0-0x84A5) shown in that font. Both places cut a CP932
// text into the same runs. An input box also keeps its text on one line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

enum class MarkedKind {
    Blank,       // spaces: red and underlined, so they can be counted
    PrinterFont, // the characters 0x84A0-0x84A5: in the printer font
    Other,       // everything else: in the ordinary font
};

struct MarkedRun {
    MarkedKind Kind;
    std::size_t Begin;  // byte offset in the CP932 text
    std::size_t Length; // bytes
};

// True when a printer-font character (0x84A0-0x84A5) starts at byte i.
bool IsPrinterFontChar(std::string_view cp932, std::size_t i);

// The runs of blanks, of printer-font characters and of other characters, in
// order and covering the whole text. The text is walked character by
// character, so a trail byte is never taken for a blank or a lead byte.
std::vector<MarkedRun> SplitMarkedRuns(std::string_view cp932);

// Removes every line feed, then every carriage return, from a CP932 text. The
// caret (a character index) moves back for each one removed before it. True
// when anything was removed.
bool StripLineBreaks(std::string& text, std::size_t& caret);

} // namespace rk
