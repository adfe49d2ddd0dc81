#pragma once
// The pole-list report without a printer: the rows it lists and where its
// bands stand on each page. Measures are report pixels of 1/96 inch, as
// the band heights are given; the page is A4 with 10 mm margins.
#include "document/editdocument.h"

#include <optional>
#include <string>
#include <vector>

namespace rk {

// One detail row: the pole's number and its first three lines (the second
// and third only when the pole has that many), and its quantity except on
// nameplates, which print no quantity column.
struct ReportRow {
    int Number = 0;
    std::string Line1; // CP932
    std::optional<std::string> Line2;
    std::optional<std::string> Line3;
    std::optional<int> Quantity;
    friend bool operator==(const ReportRow&, const ReportRow&) = default;
};

// Feeds the rows of a document in chain order: a group pole is one row
// with its own lines, its members are not listed, nor are the
// second-paragraph lines. Every run starts again at the first pole and
// row number 1.
class ReportRows {
public:
    explicit ReportRows(const EditDocument* document = nullptr) : document_(document) {}
    void SetDocument(const EditDocument* document) { document_ = document; }
    bool ShowsQuantity() const { return !document_ || document_->WorkType != wtPlate; }

    // Restarts the run (before the preview and before every print).
    void BeforePrint();
    // The next row; false when the chain has ended.
    bool NeedData(ReportRow& row);
    // Every row of one run.
    std::vector<ReportRow> All();

private:
    const EditDocument* document_;
    const KDat* rowPole_ = nullptr;
    int rowNumber_ = 1;
};

// Band heights.
inline constexpr int kPageHeaderHeight = 35;
inline constexpr int kTitleHeight = 24;
inline constexpr int kColumnHeaderHeight = 24;
inline constexpr int kDetailHeight = 58;

// The printable area of an A4 page inside 10 mm margins, in report pixels.
double ReportPageWidth();
double ReportPageHeight();

struct ReportBand {
    enum Kind { PageHeader, Title, ColumnHeader, Detail } kind;
    int top = 0; // from the top of the printable area
    int height = 0;
    int row = -1; // Detail: index into the rows
    friend bool operator==(const ReportBand&, const ReportBand&) = default;
};
using ReportPage = std::vector<ReportBand>;

// The pages for `rows` detail rows: the page header on every page, the
// first page included; the title on the first page only; the column
// header on every page; as many details as fit below. An empty report is
// one page with its headers.
std::vector<ReportPage> LayoutReport(int rows, double pageHeight = ReportPageHeight());

} // namespace rk
