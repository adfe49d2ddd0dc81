#pragma once
// Reading a CSV file into lines and fields as the import dialog shows them.
//
// Lines end at CR LF, CR or LF; a final line break adds no empty line; a NUL
// byte ends the text; empty lines are kept. A field ends at the separator
// outside quotes. Either quote character (" or ') turns quoting on and off
// and is dropped, so "x""y" is the one field xy. A Shift-JIS character is
// taken whole, even when its second byte is the separator or a quote. Only
// the last field of a line is trimmed.
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

// The store of the field separator: one byte from 1 to 0x7F, or none.
class CsvSeparators {
public:
    void ClearSeparators() { separator_ = 0; }
    // Stores the byte when the flag is set and the byte lies in 1..0x7F;
    // anything else clears the store.
    void SetSeparator(std::uint8_t byte, bool flag) {
        separator_ = (flag && byte >= 1 && byte <= 0x7F) ? byte : 0;
    }
    bool IsSeparator(std::uint8_t byte) const { return byte >= 1 && byte <= 0x7F && byte == separator_; }

private:
    std::uint8_t separator_ = 0;
};

// Cuts a text that arrives in pieces into lines.
class CsvLineCutter {
public:
    // Takes bytes from the front of `bytes` up to the end of a line: true
    // when a line is complete (TakeLine gives it), false when the bytes are
    // used up or a NUL has ended the text.
    bool Next(std::string_view& bytes);
    // A line has begun and not yet ended; at the end of the text it is the
    // last line.
    bool Pending() const { return !line_.empty(); }
    bool Ended() const { return ended_; }
    std::string TakeLine();

private:
    std::string line_;
    bool afterCr_ = false; // an LF next belongs to that CR
    bool ended_ = false;
};

// The lines of the text, without their line ends.
std::vector<std::string> SplitCsvText(std::string_view text);

// Splits one line into its fields (at least one); `fields` is cleared first.
void SplitCsvLine(std::string_view line, std::vector<std::string>& fields, const CsvSeparators& separators);

// A file as fields per line, split at ','.
struct CsvTable {
    std::vector<std::vector<std::string>> Lines;
    // The file goes on past the lines taken: it held more than the limit.
    bool Cut = false;
    // The most fields any line has (at least 1).
    int MaxFields() const;
};

// Builds a table from a text that arrives in pieces, taking at most
// `maxLines` lines.
class CsvTableBuilder {
public:
    explicit CsvTableBuilder(std::size_t maxLines = std::numeric_limits<std::size_t>::max());
    // False once the table is complete: a NUL ended the text or a line past
    // the limit began; nothing after that is wanted.
    bool Feed(std::string_view bytes);
    // The table, with the last line when the text ended without a break.
    CsvTable Finish();

private:
    bool AddLine();

    std::size_t maxLines_;
    CsvSeparators separators_;
    CsvLineCutter cutter_;
    CsvTable table_;
};

CsvTable ParseCsv(std::string_view text);

// The file's first `maxLines` lines; the reading stops at the first line past
// them, so a file of any length costs no more than the lines taken. nullopt
// when the file cannot be opened or read.
std::optional<CsvTable> ReadCsvFile(const std::filesystem::path& path,
                                    std::size_t maxLines = std::numeric_limits<std::size_t>::max());

} // namespace rk
