// libFuzzer target: any bytes as a CSV file split into lines and fields that
// account for every byte, never split a double-byte character between two
// fields, and trim the last field; the rows imported into poles that form a
// whole chain. The same bytes as tabread.ini give options inside their lists
// that are written and read back the same.
#include "document/kdat.h"
#include "platform/sjis.h"
#include "plugins/common/importframe.h"
#include "plugins/tabread/csvimport.h"
#include "plugins/tabread/csvoptions.h"
#include "plugins/tabread/csvsplit.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "csvsplit_fuzz: %s\n", what);
    std::abort();
}

// True when the text ends inside a double-byte character.
bool EndsWithLoneLead(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = rk::SjisCharLen(s, i);
        if (n == 1 && rk::SjisIsLeadByte(static_cast<unsigned char>(s[i]))) return true;
        i += n;
    }
    return false;
}

void CheckLine(std::string_view line) {
    rk::CsvSeparators separators;
    separators.SetSeparator(',', true);
    std::vector<std::string> fields;
    rk::SplitCsvLine(line, fields, separators);
    if (fields.empty()) Fail("a line without a field");
    std::size_t bytes = fields.size() - 1; // the separators
    for (std::size_t i = 0; i < fields.size(); ++i) {
        bytes += fields[i].size();
        if (i + 1 < fields.size() && EndsWithLoneLead(fields[i])) Fail("a character split between fields");
    }
    if (bytes > line.size()) Fail("fields hold more than the line");
    const std::string& last = fields.back();
    if (!last.empty() &&
        (static_cast<unsigned char>(last.front()) <= 0x20 || static_cast<unsigned char>(last.back()) <= 0x20))
        Fail("the last field is not trimmed");
}

void CheckImport(const rk::CsvTable& table, const std::uint8_t* data, std::size_t size) {
    std::size_t most = 1; // the most fields of a line
    for (const auto& line : table.Lines)
        most = std::max(most, line.size());
    const int columns = int(most) + 1;
    const int rows = int(std::min<std::size_t>(table.Lines.size(), 40)) + 1;
    rk::CsvImportChoice c;
    const auto byte = [&](std::size_t i) { return i < size ? int(data[i]) : 0; };
    c.WorkType = byte(0) % 4;
    c.Style = rk::DefaultCsvWorkDefaults()[std::size_t(c.WorkType)];
    c.Style.FontSizeCode = byte(1) % 10;
    c.Width = 2 + byte(2) % 11;
    c.Pitch = 3 + byte(3) % 98;
    c.LineColumns = {byte(4) % (columns + 1) - 1, byte(5) % (columns + 1), byte(6) % (columns + 1)};
    c.QuantityFromData = byte(7) & 1;
    c.QuantityColumn = byte(8) % (columns + 1);
    c.SpaceDel = byte(9) & 1;
    c.DividingLine = byte(10) % 6;
    c.FirstRow = rows;
    c.LastRow = 1;
    const rk::CsvCellReader cell = [&](int col, int row) -> std::string {
        if (row < 1 || row > int(table.Lines.size())) return {};
        const auto& fields = table.Lines[std::size_t(row - 1)];
        return col >= 1 && col <= int(fields.size()) ? fields[std::size_t(col - 1)] : std::string();
    };
    // A line may end in a lone lead byte only where its cell did.
    std::set<std::string> cells;
    for (const auto& fields : table.Lines)
        cells.insert(fields.begin(), fields.end());
    rk::PluginData record;
    rk::FillCsvRecord(c, record);
    rk::RunCsvImport(c, columns, cell, record);
    int count = 0;
    const rk::KDat* prev = nullptr;
    for (const rk::KDat* p = record.FirstPole; p; p = p->NextPole) {
        if (p->PrevPole != prev) Fail("chain links broken");
        prev = p;
        ++count;
        if (p->Width > rk::kCsvMaxPoleWidth && p->Width != int(c.Pitch * 8)) Fail("pole widened past 100 mm");
        bool text = false;
        for (int tag : {rk::tagLine1, rk::tagLine2, rk::tagLine3})
            if (const rk::talk* t = p->FindItemByTag(tag)) {
                text = true;
                if (t->Text.size() > rk::kCsvLineMax) Fail("line text too long");
                if (EndsWithLoneLead(t->Text) && !cells.count(t->Text))
                    Fail("line text cut inside a character");
            }
        if (c.SpaceDel && !text) Fail("an empty row kept with SpaceDel");
        if (p->Quantity < 0) Fail("negative quantity");
    }
    if (count != record.PoleCount) Fail("pole count wrong");
    if (!c.SpaceDel && count != rows) Fail("a row without its pole");
    rk::import::FreeImportedPoles(&record);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char* argv[] = {const_cast<char*>("csvsplit_fuzz"), nullptr};
    new QGuiApplication(argc, argv); // fonts for the text widths; lives to the end
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = rk::SplitCsvText(text);
    std::size_t bytes = 0;
    for (const std::string& line : lines) {
        if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            Fail("a line end inside a line");
        bytes += line.size();
        CheckLine(line);
    }
    if (bytes > size) Fail("lines hold more than the text");

    const rk::CsvTable table = rk::ParseCsv(text);
    if (table.Lines.size() != lines.size()) Fail("table and lines differ");
    // A file arrives in pieces: the dialog's grid takes the whole text as
    // compact rows, wherever the pieces were cut.
    if (size > 0) {
        const std::size_t cut = data[size - 1] % (size + 1);
        rk::CellRows rows;
        rk::CsvRowsBuilder into(rows);
        if (into.Feed(text.substr(0, cut))) into.Feed(text.substr(cut));
        into.Finish();
        if (into.Full() || rows.Rows() != int(table.Lines.size())) Fail("rows and table differ");
        for (int r = 0; r < rows.Rows(); ++r) {
            const auto& fields = table.Lines[std::size_t(r)];
            if (rows.CellCount(r) != int(fields.size())) Fail("a row's cells differ");
            for (int j = 0; j < rows.CellCount(r); ++j)
                if (rows.Cell(r, j) != fields[std::size_t(j)]) Fail("a cell differs");
        }
    }
    CheckImport(table, data, size);

    const rk::CsvOptions options = rk::ParseCsvOptions(text);
    if (options.Work < 0 || options.Work >= rk::kCsvWorkTypes || options.Line < 0 ||
        options.Line >= rk::kCsvDividingLines)
        Fail("an option outside its list");
    if (rk::ParseCsvOptions(rk::FormatCsvOptions(options)) != options) Fail("options do not read back");
    return 0;
}
