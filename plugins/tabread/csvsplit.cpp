#include "csvsplit.h"

#include "platform/regularfile.h"
#include "platform/sjis.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

std::vector<std::string> SplitCsvText(std::string_view text) {
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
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

CsvTable ParseCsv(std::string_view text) {
    CsvSeparators separators;
    separators.ClearSeparators();
    separators.SetSeparator(',', true);
    CsvTable table;
    for (const std::string& line : SplitCsvText(text)) {
        std::vector<std::string> fields;
        SplitCsvLine(line, fields, separators);
        table.Lines.push_back(std::move(fields));
    }
    return table;
}

std::optional<CsvTable> ReadCsvFile(const std::filesystem::path& path) {
    UniqueFd fd = OpenRegularFile(path);
    if (!fd) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        bytes.append(buffer, std::size_t(n));
    }
    return ParseCsv(bytes);
}

} // namespace rk
