#pragma once
// Pieces the two text-file readers share: line reading on a stream, the
// progress dialog and the end of a read.
#include "document/editdocument.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace rk {

class ReadProgress;

// A line of the file, without its line feed.
struct FileLine {
    std::string bytes;
    // The line is there: its line feed (or the requested number of bytes)
    // was reached, or the end of the file ended it behind at least one byte.
    // False only when no byte of it was left.
    bool complete = false;
    // The end of the file ended the line, not a line feed.
    bool atFileEnd = false;
};

// Text-mode files end at a Ctrl-Z byte as well, as the files' home system
// reads them; binary files pass EOF for `end`.
inline constexpr int kTextEnd = 0x1A;

// True when no byte is left (or the next is `end`).
bool AtFileEnd(std::FILE* file, int end = EOF);

// The whole line up to its line feed or the end of the file; only its first
// `keep` bytes are kept, the rest is skipped. A byte `end` ends the file and
// stays unread.
FileLine ReadFileLine(std::FILE* file, std::size_t keep, int end = EOF);

// At most `count` bytes, ending early behind a line feed or at the end of
// the file; the rest of the line is left for the next read.
FileLine ReadLinePrefix(std::FILE* file, std::size_t count);

// Blanks and control characters removed from both ends, or from the front.
std::string_view TrimControls(std::string_view text);
std::string_view TrimLeadingControls(std::string_view text);

// A pole's quantity as text: blanks around a decimal number. A text that is
// not a number the pole can count gives 1.
std::int16_t ParseQuantity(std::string_view text);

// The progress dialog of a read: its caption, the count of poles read, and
// whether the operator closed it. It is hidden again when the read ends.
class ReadingDialog {
public:
    ReadingDialog(ReadProgress* progress, const std::string& caption);
    ~ReadingDialog();
    ReadingDialog(const ReadingDialog&) = delete;
    ReadingDialog& operator=(const ReadingDialog&) = delete;
    // Shows the count and lets the window work; false when cancelled.
    bool Step(int n);

private:
    ReadProgress* progress_;
};

// Margins, layout and selection once every pole is in.
void FinishTextRead(EditDocument& doc);

} // namespace rk
