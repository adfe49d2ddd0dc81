// Line reading and the progress dialog of the text-file readers.
#include "document/textfilereading.h"

#include "components/readprogress.h"
#include "platform/cp932.h"
#include "platform/numbers.h"

#include <limits>

namespace rk {

namespace {
// Covers 0x00 through 0x20, blank included. The unsigned cast keeps bytes from 0x80 up, such as
// CP932 lead bytes, from counting as controls.
bool IsControl(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}
} // namespace

// Peeks one byte and pushes it back, so the position is unchanged.
bool AtFileEnd(std::FILE* file, int end) {
    const int c = std::fgetc(file);
    if (c == EOF) return true;
    std::ungetc(c, file);
    return c == end;
}

FileLine ReadFileLine(std::FILE* file, std::size_t keep, int end) {
    FileLine line;
    bool any = false;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        if (c == end) {
            // Pushed back so that a later AtFileEnd(file, end) still sees the end byte.
            std::ungetc(c, file);
            break;
        }
        if (c == '\n') {
            line.complete = true;
            return line;
        }
        any = true;
        // Bytes past `keep` are consumed but dropped. `any` is still set, so an overlong line
        // counts as complete.
        if (line.bytes.size() < keep) line.bytes += char(c);
    }
    // The last line of a file need not have its line feed.
    line.complete = any;
    line.atFileEnd = true;
    return line;
}

FileLine ReadLinePrefix(std::FILE* file, std::size_t count) {
    FileLine line;
    while (line.bytes.size() < count) {
        const int c = std::fgetc(file);
        if (c == EOF) {
            // A last line without a line feed is complete when it holds at least one byte.
            line.complete = !line.bytes.empty();
            line.atFileEnd = true;
            return line;
        }
        // The line feed is consumed and not kept. When `count` is reached first, the rest of the
        // line stays unread.
        if (c == '\n') break;
        line.bytes += char(c);
    }
    line.complete = true;
    return line;
}

std::string_view TrimLeadingControls(std::string_view text) {
    while (!text.empty() && IsControl(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view TrimControls(std::string_view text) {
    text = TrimLeadingControls(text);
    while (!text.empty() && IsControl(text.back()))
        text.remove_suffix(1);
    return text;
}

std::int16_t ParseQuantity(std::string_view text) {
    const std::optional<long long> n = ParseInteger(TrimControls(text));
    // " 12\r" gives 12, and 0 is accepted; "-3", "40000" or text that is not a number gives 1.
    if (!n || *n < 0 || *n > std::numeric_limits<std::int16_t>::max()) return 1;
    return std::int16_t(*n);
}

ReadingDialog::ReadingDialog(ReadProgress* progress, const std::string& caption) : progress_(progress) {
    if (!progress_) return;
    progress_->SetCaption(FromCp932(caption) + QStringLiteral(" を読込中．．．"));
    progress_->SetBlinkRate(0);
    progress_->Show();
}

ReadingDialog::~ReadingDialog() {
    if (progress_) progress_->Hide();
}

bool ReadingDialog::Step(int n) {
    if (!progress_) return true;
    progress_->SetMessage(QString::number(n) + QStringLiteral(" 個読込完了"));
    progress_->ProcessEvents();
    // False once the operator has closed the dialog; with no dialog the read always goes on.
    return progress_->Visible();
}

void FinishTextRead(EditDocument& doc) {
    // Margin poles are set up first, so the panel is resized and the current pole selected over
    // the complete list.
    doc.SetupMarginPoles();
    doc.EditPnlResize();
    doc.SelectPole(doc.CurrentPole);
}

} // namespace rk
