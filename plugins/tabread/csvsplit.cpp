/*
 * Cuts CSV bytes into lines and fields, from a whole text or from a file read in pieces.
 * CsvLineCutter keeps a part-read line and a trailing CR between pieces, so the lines come out the
 * same however the bytes are split. CsvRowsBuilder turns each line's fields into CellRows cells
 * until the store refuses one.
 */
#include "csvsplit.h"

#include "filepieces.h"

#include "platform/sjis.h"

#include <algorithm>
#include <utility>

namespace rk {

bool CsvLineCutter::Next(std::string_view& bytes) {
    while (!bytes.empty() && !ended_) {
        // A CR LF can be split across pieces. For "a\r" then "\nb", the first call returns "a",
        // and the next call drops the "\n" before reading "b".
        if (afterCr_ && bytes.front() == '\n') {
            bytes.remove_prefix(1); // the LF of a CR LF
            afterCr_ = false;
            continue;
        }
        afterCr_ = false;
        // The length 3 puts the NUL in the set; a plain "\r\n\0" literal would end at that NUL.
        const std::size_t stop = bytes.find_first_of(std::string_view("\r\n\0", 3));
        line_.append(bytes.substr(0, stop));
        // This piece holds no line end, so its bytes wait in line_ for the next piece.
        if (stop == std::string_view::npos) {
            bytes = {};
            return false;
        }
        const char end = bytes[stop];
        bytes.remove_prefix(stop + 1);
        // The bytes before the NUL stay in line_, so Pending sees them as the last line.
        if (end == '\0') {
            ended_ = true;
            return false;
        }
        afterCr_ = end == '\r';
        return true;
    }
    return false;
}

std::string CsvLineCutter::TakeLine() {
    return std::exchange(line_, std::string());
}

std::vector<std::string> SplitCsvText(std::string_view text) {
    std::vector<std::string> lines;
    CsvLineCutter cutter;
    while (cutter.Next(text))
        lines.push_back(cutter.TakeLine());
    if (cutter.Pending()) lines.push_back(cutter.TakeLine());
    return lines;
}

void SplitCsvLine(std::string_view line, std::vector<std::string>& fields, const CsvSeparators& separators) {
    fields.clear();
    ForEachCsvField(line, separators, [&fields](std::string_view field) { fields.emplace_back(field); });
}

CsvRowsBuilder::CsvRowsBuilder(CellRows& rows) : rows_(rows) {
    separators_.ClearSeparators();
    separators_.SetSeparator(',', true);
}

bool CsvRowsBuilder::Feed(std::string_view bytes) {
    if (full_ || cutter_.Ended()) return false;
    while (!full_ && cutter_.Next(bytes))
        AddLine(cutter_.TakeLine());
    return !full_ && !cutter_.Ended();
}

void CsvRowsBuilder::Finish() {
    if (!full_ && cutter_.Pending()) AddLine(cutter_.TakeLine());
}

void CsvRowsBuilder::AddLine(std::string_view line) {
    ForEachCsvField(line, separators_, [this](std::string_view field) {
        // After the first refused cell, the rest of the line is skipped and its row is never
        // ended.
        if (!full_ && !rows_.AddCell(field)) full_ = true;
    });
    if (!full_) rows_.EndRow();
}

CsvTable ParseCsv(std::string_view text) {
    CsvSeparators separators;
    separators.SetSeparator(',', true);
    CsvTable table;
    for (const std::string& line : SplitCsvText(text))
        SplitCsvLine(line, table.Lines.emplace_back(), separators);
    return table;
}

CsvReadResult ReadCsvRows(const std::filesystem::path& path, CellRows& rows, const CsvReadProgress& progress) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    const std::uint64_t known = error ? 0 : std::uint64_t(size);
    // The cells never hold more bytes than the file.
    if (known) rows.ReserveText(std::size_t(known));
    CsvRowsBuilder builder(rows);
    std::uint64_t done = 0;
    bool stopped = false;
    const bool read = ReadFilePieces(path, [&](std::string_view bytes) {
        done += bytes.size();
        // False here ends the reading without an error, so ReadFilePieces still returns true.
        if (!builder.Feed(bytes)) return false;
        if (progress && !progress(done, known)) {
            stopped = true;
            return false;
        }
        return true;
    });
    // A full store counts before a stop. Finish runs only once the whole file, or the text up to a
    // NUL, has been taken.
    if (!read || builder.Full()) return CsvReadResult::Unreadable;
    if (stopped) return CsvReadResult::Stopped;
    builder.Finish();
    return builder.Full() ? CsvReadResult::Unreadable : CsvReadResult::Read;
}

} // namespace rk
