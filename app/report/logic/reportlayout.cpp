/*
 * Turns a document's pole chain into report rows and lays those rows out on pages of bands.
 * ReportRows walks from HeadPole through NextPole and yields one row per NeedData call, after
 * BeforePrint resets the position and the row number; All runs one whole pass. LayoutReport uses
 * only the row count, stacking headers and detail bands down each page.
 */
#include "reportlayout.h"

namespace rk {

namespace {

// 96 report pixels per inch over 25.4 mm per inch gives about 3.78 pixels per millimetre.
constexpr double kPixelsPerMm = 96.0 / 25.4;
constexpr double kA4Width = 210, kA4Height = 297, kMargin = 10;

std::string LineText(const KDat& pole, int tag) {
    const talk* item = pole.FindItemByTag(tag);
    return item ? item->Text : std::string();
}

} // namespace

void ReportRows::BeforePrint() {
    rowNumber_ = 1;
    rowPole_ = document_ ? document_->HeadPole : nullptr;
}

bool ReportRows::NeedData(ReportRow& row) {
    // The row is reset first so that optional lines from the previous pole never linger, and the
    // number advances even on the final call that returns false.
    row = ReportRow{};
    row.Number = rowNumber_++;
    if (!rowPole_) return false;
    const KDat& p = *rowPole_;
    row.Line1 = LineText(p, '1');
    if (p.Lines >= 2) row.Line2 = LineText(p, '2');
    if (p.Lines >= 3) row.Line3 = LineText(p, '3');
    if (ShowsQuantity()) row.Quantity = p.Quantity;
    rowPole_ = p.NextPole;
    return true;
}

std::vector<ReportRow> ReportRows::All() {
    std::vector<ReportRow> rows;
    BeforePrint();
    ReportRow row;
    while (NeedData(row))
        rows.push_back(row);
    return rows;
}

double ReportPageWidth() {
    // (210 − 2 × 10) × 96 / 25.4 ≈ 718.1 pixels; the height works out the same way to (297 − 20) ×
    // 96 / 25.4 ≈ 1046.9.
    return (kA4Width - 2 * kMargin) * kPixelsPerMm;
}

double ReportPageHeight() {
    return (kA4Height - 2 * kMargin) * kPixelsPerMm;
}

std::vector<ReportPage> LayoutReport(int rows, double pageHeight) {
    std::vector<ReportPage> pages;
    int next = 0;
    do {
        ReportPage page;
        int top = 0;
        page.push_back({ReportBand::PageHeader, top, kPageHeaderHeight});
        top += kPageHeaderHeight;
        if (pages.empty()) {
            page.push_back({ReportBand::Title, top, kTitleHeight});
            top += kTitleHeight;
        }
        page.push_back({ReportBand::ColumnHeader, top, kColumnHeaderHeight});
        top += kColumnHeaderHeight;
        // At least one row per page, so that a page too short for one never
        // loops for ever.
        bool first = true;
        // At the default height the first page's headers end at 35 + 24 + 24 = 83, so it takes 16
        // rows (83 + 16 × 58 = 1011). Later pages start rows at 59 and take 17 (59 + 17 × 58 =
        // 1045).
        while (next < rows && (first || top + kDetailHeight <= pageHeight)) {
            page.push_back({ReportBand::Detail, top, kDetailHeight, next});
            top += kDetailHeight;
            ++next;
            first = false;
        }
        pages.push_back(std::move(page));
    } while (next < rows);
    return pages;
}

} // namespace rk
