#pragma once
// Reading a CSV file into lines and fields as the import dialog shows them.
//
// Lines end at CR LF, CR or LF; a final line break adds no empty line; a NUL
// byte ends the text; empty lines are kept. A field ends at the separator
// outside quotes. Either quote character (" or ') turns quoting on and off
// and is dropped, so "x""y" is the one field xy. A Shift-JIS character is
// taken whole, even when its second byte is the separator or a quote. Only
// the last field of a line is trimmed.
#include "components/cellrows.h"
#include "document/textfilereading.h"
#include "platform/sjis.h"

#include <cstdint>
#include <filesystem>
#include <functional>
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

// Hands each field of one line to `take` (at least one field), in order;
// the view lasts until `take` returns.
template <class Take>
void ForEachCsvField(std::string_view line, const CsvSeparators& separators, Take&& take);

// Splits one line into its fields (at least one); `fields` is cleared first.
void SplitCsvLine(std::string_view line, std::vector<std::string>& fields, const CsvSeparators& separators);

// A whole text as fields per line, split at ','. The grid's rows
// (CsvRowsBuilder, ReadCsvRows) hold the same lines and fields however the
// text arrives.
struct CsvTable {
    std::vector<std::vector<std::string>> Lines;
};

CsvTable ParseCsv(std::string_view text);

// Builds the rows of a grid from a text that arrives in pieces: every line,
// each field a cell, kept as compactly as CellRows keeps them.
class CsvRowsBuilder {
public:
    explicit CsvRowsBuilder(CellRows& rows);
    // False once nothing more is wanted: a NUL ended the text, or the store
    // is full (Full).
    bool Feed(std::string_view bytes);
    // Adds the last line when the text ended without a break.
    void Finish();
    bool Full() const { return full_; }

private:
    void AddLine(std::string_view line);

    CellRows& rows_;
    CsvSeparators separators_;
    CsvLineCutter cutter_;
    bool full_ = false;
};

enum class CsvReadResult { Read, Unreadable, Stopped };

// Called as a file is read with the bytes read and the file's size (0 when
// unknown); false stops the reading.
using CsvReadProgress = std::function<bool(std::uint64_t done, std::uint64_t size)>;

// Reads the whole file into `rows`, one row per line. Unreadable when it
// cannot be opened or read, or holds more than the store can (4 GiB of
// text); Stopped when `progress` said so. `rows` then holds part of it.
CsvReadResult ReadCsvRows(const std::filesystem::path& path, CellRows& rows,
                          const CsvReadProgress& progress = {});

template <class Take>
void ForEachCsvField(std::string_view line, const CsvSeparators& separators, Take&& take) {
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (SjisIsLeadByte(c)) {
            field += line[i];
            if (i + 1 < line.size()) field += line[++i];
        } else if (c == '"' || c == '\'') {
            quoted = !quoted;
        } else if (!quoted && separators.IsSeparator(c)) {
            take(std::string_view(field));
            field.clear();
        } else {
            field += line[i];
        }
    }
    // Only the last field is trimmed: blanks and control characters. A trail
    // byte is never one of them, so trimming cannot split a character.
    take(TrimControls(field));
}

} // namespace rk
