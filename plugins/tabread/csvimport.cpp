/*
 * Turns the chosen rows of the CSV grid into a chain of poles, linked both ways and added after
 * any poles the host's record already holds. RunCsvImport reads the record's Width and Pitch, so
 * FillCsvRecord must run first. For each row it makes a pole sized from those values and has one
 * Importer style it and fill its three lines and quantity. The pole is linked only if it has text
 * or empty rows are kept. The Importer holds references to the caller's choice and cell reader, so
 * both must outlive the run.
 */
#include "csvimport.h"

#include "document/kdat.h"
#include "platform/font.h"
#include "platform/numbers.h"
#include "platform/sjis.h"
#include "plugins/common/importframe.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace rk {

namespace {

constexpr int kNameplate = 1;
constexpr int kTube = 0;

// Quantity cells: a decimal integer the pole's 16-bit count can hold,
// blanks around it allowed (fields keep theirs). A negative count or one
// past the field would print a wrapped number of markers, so it counts as no
// number at all.
std::int16_t QuantityOf(std::string_view text) {
    // A leading '+' is skipped by hand because from_chars rejects it, and from_chars must then use
    // every remaining byte. So " 7 " gives 7, while "12a", "+" alone or "40000" (past 32767) give
    // 0.
    text = TrimBlanks(text);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    int value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last) return 0;
    if (value < 0 || value > std::numeric_limits<std::int16_t>::max()) return 0;
    return std::int16_t(value);
}

// The fraction is dropped toward zero, so 2.9 gives 2. The negated test also sends NaN to 0, since
// every comparison with NaN is false.
std::int16_t FixedQuantity(double value) {
    const double v = std::trunc(value);
    if (!(v >= 0) || v > std::numeric_limits<std::int16_t>::max()) return 0;
    return std::int16_t(v);
}

class Importer {
public:
    // Keeps references, not copies, of the choice and the cell reader.
    Importer(const CsvImportChoice& choice, int columns, const CsvCellReader& cell)
        : choice_(choice), columns_(columns), cell_(cell) {}

    // Column 0 is the grid's row header and 0 in the choice means no column, so neither reads
    // header text. Columns at or past columns_ do not exist.
    std::string Cell(int col, int row) const {
        if (col <= 0 || col >= columns_) return {};
        return cell_(col, row);
    }

    // Size code -1 keeps the pole's own FontHeight, and code 8 gives 0, which FillPoleTexts takes
    // as automatic. The result is then snapped to the bitmap fonts, so with the tube font a 0
    // becomes 16.
    void SetupPoleStyle(KDat& pole) const {
        pole.Font.Name = choice_.Style.FontName;
        if (const int h = CsvSizeCodeHeight(choice_.Style.FontSizeCode); h >= 0)
            pole.FontHeight = std::uint8_t(h);
        pole.FontHeight = std::uint8_t(SnapGlyphFontHeight(pole.Font.Name, pole.FontHeight));
        // A print position the pole does not know is taken as the centre.
        const int pos = choice_.Style.PrintPos;
        pole.Position = std::uint8_t(pos >= 0 && pos <= 2 ? pos : 1);
        // Tubes never take a dividing line and get Cut 1. The other types take the line from the
        // options, which ImportChoice has clamped to 0..5.
        if (choice_.WorkType == kTube) {
            pole.SetDividingLine(dlNone);
            pole.Cut = 1;
        } else {
            pole.SetDividingLine(std::uint8_t(choice_.DividingLine));
        }
    }

    void FillPoleTexts(KDat& pole, int row) const {
        const auto& cols = choice_.LineColumns;
        // The line count is set by the highest line that has a column, even if lower ones have
        // none: columns {0, 0, 5} give 3 lines.
        pole.Lines = cols[2] ? 3 : cols[1] ? 2 : 1;
        // For a pole 64 dots high with 3 lines, AutoLineSize works out (64 - 4) / 3 - 2 = 18 and
        // picks the largest size class not above 18.
        const int size = pole.FontHeight != 0 ? pole.FontHeight : AutoLineSize(pole.Height, pole.Lines);
        for (int k = 0; k < 3; ++k) {
            if (!cols[std::size_t(k)]) continue;
            const std::string text(SjisCut(Cell(cols[std::size_t(k)], row), kCsvLineMax));
            // An empty cell adds no item, which is how RunCsvImport later tells that a row has no
            // text.
            if (text.empty()) continue;
            // Placed when the host lays the pole out; Widen measures it.
            talk* item = pole.AddPoleText(text, TRect{});
            item->LineTag = tagLine1 + k;
            item->Font.SetHeight(size);
            if (choice_.WorkType != kNameplate) Widen(pole, text, size);
        }
        // A quantity column of 0 falls back to the fixed quantity, even when quantity from data is
        // chosen.
        if (choice_.QuantityFromData && choice_.QuantityColumn)
            pole.Quantity = QuantityOf(Cell(choice_.QuantityColumn, row));
        else
            pole.Quantity = FixedQuantity(choice_.FixedQuantity);
    }

private:
    // Lengthens the pole so that the text fits with a margin, up to 100 mm.
    static void Widen(KDat& pole, const std::string& text, int size) {
        TFont font;
        font.Name = pole.Font.Name;
        font.Height = size;
        // The width is the measured text plus 8 dots plus 2 per byte, capped at 800. Text
        // measuring 100 dots in 5 bytes gives 118 dots, and a pitch of 118 / 8 = 14.75 mm.
        const int w = std::min(TextWidth(font, text) + 8 + 2 * int(text.size()), kCsvMaxPoleWidth);
        // A pole is only lengthened, never shortened.
        if (pole.Width < w) {
            pole.Width = w;
            pole.Pitch = w / 8.0;
        }
    }

    const CsvImportChoice& choice_;
    int columns_;
    const CsvCellReader& cell_;
};

} // namespace

// Codes from 0 below SizeClasses.size() index the classes, 8 returns 0 and any other code returns
// -1. SetupPoleStyle takes -1 as "keep the current height".
int CsvSizeCodeHeight(int code) {
    if (code >= 0 && code < int(SizeClasses.size())) return SizeClasses[std::size_t(code)];
    if (code == 8) return 0;
    return -1;
}

// Heights not listed fall to the font's smallest: with the terminal font, 0 or 20 gives 12.
int SnapGlyphFontHeight(const std::string& fontName, int height) {
    if (fontName == import::TerminalFontName()) {
        if (height == 24 || height == 26) return 24;
        if (height == 31 || height == 40) return 40;
        return 12;
    }
    if (fontName == import::TubeFontName()) {
        if (height == 26) return 20;
        if (height == 31) return 26;
        return 16;
    }
    return height;
}

int AutoLineSize(int poleHeight, int lines) {
    // This allows 4 dots of margin per pole and 2 per line: 64 dots with 2 lines gives 60 / 2 - 2
    // = 28. std::max keeps a zero line count from dividing by zero.
    const int s = (poleHeight - 4) / std::max(lines, 1) - 2;
    for (auto it = SizeClasses.rbegin(); it != SizeClasses.rend(); ++it)
        if (*it <= s) return *it;
    return SizeClasses.front();
}

void FillCsvRecord(const CsvImportChoice& choice, PluginData& record) {
    record.WorkType = std::uint8_t(choice.WorkType);
    record.Width = choice.Width;
    record.Pitch = choice.Pitch;
    // Elastic pitch is off only for nameplates.
    record.ElasticPitch = choice.WorkType == kNameplate ? 0 : 1;
    record.CharGap = 2;
    record.LineGap = 2;
}

void RunCsvImport(const CsvImportChoice& choice, int columns, const CsvCellReader& cell, PluginData& record,
                  const CsvProgress& progress) {
    const Importer importer(choice, columns, cell);
    // Rows may come in either order: 5 to 2 runs rows 2 to 5.
    const int first = std::min(choice.FirstRow, choice.LastRow);
    const int last = std::max(choice.FirstRow, choice.LastRow);
    // The tail is the last pole kept: a dropped pole is never linked, so
    // nothing ever points at it once it is gone.
    KDat* tail = nullptr;
    // Walking the existing chain finds its end, so new poles follow what the record already holds.
    for (KDat* p = record.FirstPole; p; p = p->NextPole)
        tail = p;
    int count = 0;
    for (int row = first; row <= last; ++row) {
        auto pole = std::make_unique<KDat>();
        importer.SetupPoleStyle(*pole);
        // Width in mm at 8 dots per mm, with tubes half as high again: 4 mm gives 32 dots, or 48
        // for a tube.
        int height = int(std::trunc(record.Width * 8));
        if (choice.WorkType == kTube) height = height * 3 / 2;
        pole->Height = height;
        // A 20 mm pitch gives 160 dots; Widen may already have been kept from shrinking this,
        // since it runs after.
        pole->Width = int(std::trunc(record.Pitch * 8));
        pole->Pitch = record.Pitch;
        importer.FillPoleTexts(*pole, row);
        pole->NotActive();
        const bool hasText =
            pole->FindItemByTag(tagLine1) || pole->FindItemByTag(tagLine2) || pole->FindItemByTag(tagLine3);
        // A pole not kept is freed when the unique_ptr leaves scope. release hands a kept pole
        // over to the record's chain.
        if (hasText || !choice.SpaceDel) {
            KDat* kept = pole.release();
            kept->PrevPole = tail;
            if (tail)
                tail->NextPole = kept;
            else
                record.FirstPole = kept;
            tail = kept;
            ++count;
        }
        // Progress is reported for every row, kept or not, with its grid row number.
        if (progress) progress(row);
    }
    // The count covers only the poles this run added.
    record.PoleCount = count;
}

} // namespace rk
