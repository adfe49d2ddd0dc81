#include "csvsplit.h"

#include "filepieces.h"

#include "platform/sjis.h"

#include <algorithm>
#include <utility>

namespace rk {

namespace {

// Blanks and control characters, as trimming takes them. A trail byte is
// never one of them, so trimming cannot split a double-byte character.
bool IsTrimmed(unsigned char c) {
    return c <= 0x20;
}

std::string TrimmedField(const std::string& field) {
    std::size_t begin = 0;
    std::size_t end = field.size();
    while (begin < end && IsTrimmed(static_cast<unsigned char>(field[begin])))
        ++begin;
    while (end > begin && IsTrimmed(static_cast<unsigned char>(field[end - 1])))
        --end;
    return field.substr(begin, end - begin);
}

} // namespace

bool CsvLineCutter::Next(std::string_view& bytes) {
    while (!bytes.empty() && !ended_) {
        if (afterCr_ && bytes.front() == '\n') {
            bytes.remove_prefix(1); // the LF of a CR LF
            afterCr_ = false;
            continue;
        }
        afterCr_ = false;
        const std::size_t stop = bytes.find_first_of(std::string_view("\r\n\0", 3));
        line_.append(bytes.substr(0, stop));
        if (stop == std::string_view::npos) {
            bytes = {};
            return false;
        }
        const char end = bytes[stop];
        bytes.remove_prefix(stop + 1);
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
            fields.push_back(std::move(field));
            field.clear();
        } else {
            field += line[i];
        }
    }
    fields.push_back(TrimmedField(field));
}

int CsvTable::MaxFields() const {
    std::size_t most = 1;
    for (const auto& line : Lines)
        most = std::max(most, line.size());
    return int(most);
}

CsvTableBuilder::CsvTableBuilder(std::size_t maxLines) : maxLines_(maxLines) {
    separators_.ClearSeparators();
    separators_.SetSeparator(',', true);
}

bool CsvTableBuilder::Feed(std::string_view bytes) {
    if (table_.Cut || cutter_.Ended()) return false;
    while (cutter_.Next(bytes))
        if (!AddLine()) return false;
    // A line past the limit has begun: the rest need not be read.
    if (cutter_.Pending() && table_.Lines.size() >= maxLines_) {
        table_.Cut = true;
        return false;
    }
    return !cutter_.Ended();
}

CsvTable CsvTableBuilder::Finish() {
    if (!table_.Cut && cutter_.Pending()) AddLine();
    return std::move(table_);
}

bool CsvTableBuilder::AddLine() {
    if (table_.Lines.size() >= maxLines_) {
        table_.Cut = true;
        return false;
    }
    std::vector<std::string> fields;
    SplitCsvLine(cutter_.TakeLine(), fields, separators_);
    table_.Lines.push_back(std::move(fields));
    return true;
}

CsvTable ParseCsv(std::string_view text) {
    CsvTableBuilder builder;
    builder.Feed(text);
    return builder.Finish();
}

std::optional<CsvTable> ReadCsvFile(const std::filesystem::path& path, std::size_t maxLines) {
    CsvTableBuilder builder(maxLines);
    if (!ReadFilePieces(path, [&builder](std::string_view bytes) { return builder.Feed(bytes); }))
        return std::nullopt;
    return builder.Finish();
}

} // namespace rk
