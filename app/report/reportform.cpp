/*
 * Paints the pole-list report with QPainter onto a QPrinter, for the print preview and for PDF
 * files. SetDocument passes the document to the row feeder and takes the document's caption as the
 * data name. SetUpPrinter fixes the page as A4 portrait with 10 mm margins. Print gathers every
 * row, lets LayoutReport place the bands, and has PaintPage draw each band in report pixels scaled
 * to the printer's resolution. ShowPreview calls Print whenever the dialog asks for pages, so each
 * repaint is a fresh run from row 1.
 */
#include "reportform.h"

#include "platform/cp932.h"
#include "platform/prompts.h"

#include <QApplication>
#include <QDate>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace rk {

namespace {

const QString kJobTitle = QStringLiteral("ソルヴァデータリスト");
const QString kReportTitle = QStringLiteral("ＲＫ-４０Ｗｉｎ　印字データリスト");

// Column places across the 190 mm line, in report pixels.
constexpr int kNumberLeft = 8;
constexpr int kDataLeft = 120;
constexpr int kDataTextLeft = 190;
// The data text runs from 190 to 612, which leaves an 8-pixel gap before the quantity column; that
// column spans 620 to 710 of the 718-pixel line.
constexpr int kQuantityLeft = 620;
constexpr int kQuantityWidth = 90;

// Only the size and style of the application font change, and a pixel size keeps text in report
// pixels because the painter's scale maps them to the device.
QFont ReportFont(int pixels, bool bold = false, bool italic = false) {
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace

TReportForm::TReportForm(QWidget* owner) : QObject(owner), owner_(owner) {
    setObjectName(QStringLiteral("ReportForm"));
}

TReportForm::~TReportForm() = default;

void TReportForm::SetDocument(const EditDocument* document) {
    rows_.SetDocument(document);
    // With no document, the data name keeps whatever it held before, which is empty on a new form.
    if (!document) return;
    dataName_ = FromCp932(document->Caption);
}

void TReportForm::SetUpPrinter(QPrinter& printer) {
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    printer.setDocName(kJobTitle);
    // Without full-page mode the painter's origin is the top-left of the area inside the margins,
    // and band tops are measured from that point.
    printer.setFullPage(false);
}

void TReportForm::Print(QPrinter* printer) {
    // Every run, the preview's and each print's, starts at the first pole.
    const std::vector<ReportRow> rows = rows_.All();
    // The layout uses the default A4 printable height rather than asking the printer for its page
    // rectangle.
    const std::vector<ReportPage> pages = LayoutReport(int(rows.size()));
    QPainter p;
    // If the painter cannot begin on this printer, nothing is drawn and the run ends.
    if (!p.begin(printer)) return;
    // For example, a printer at 600 dpi gives a scale of 6.25, so a 58-pixel detail band covers
    // 362.5 device pixels.
    const double scale = printer->resolution() / 96.0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) printer->newPage();
        // save and restore keep the scale from compounding from one page to the next.
        p.save();
        p.scale(scale, scale);
        PaintPage(p, pages[i], int(i) + 1, rows);
        p.restore();
    }
    p.end();
}

// Each band draws in a rectangle that spans the full printable width at the band's own top; only
// detail bands read a row.
void TReportForm::PaintPage(QPainter& p, const ReportPage& page, int, const std::vector<ReportRow>& rows) {
    const int width = int(ReportPageWidth());
    p.setPen(Qt::black);
    for (const ReportBand& band : page) {
        const QRect r(0, band.top, width, band.height);
        switch (band.kind) {
        case ReportBand::PageHeader:
            p.setFont(ReportFont(21, true));
            p.drawText(r, Qt::AlignCenter, kReportTitle);
            break;
        case ReportBand::Title:
            p.setFont(ReportFont(14));
            p.drawText(r.adjusted(kNumberLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("データ名：") + dataName_);
            p.setFont(ReportFont(16, false, true));
            // The date fills the rightmost 200 pixels of the title band, while the data name
            // starts at the left.
            p.drawText(QRect(width - 200, band.top, 200, band.height), Qt::AlignCenter,
                       QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
            break;
        case ReportBand::ColumnHeader:
            p.setFont(ReportFont(14, true));
            p.drawText(r.adjusted(kNumberLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("データ番号"));
            p.drawText(r.adjusted(kDataLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("データ"));
            if (QuantityEnabled())
                p.drawText(QRect(kQuantityLeft, band.top, kQuantityWidth, band.height), Qt::AlignCenter,
                           QStringLiteral("数量"));
            break;
        case ReportBand::Detail: {
            // band.row indexes the vector that Print built in the same run, so the layout and the
            // rows must come from one pass.
            const ReportRow& row = rows[std::size_t(band.row)];
            p.drawLine(0, band.top, width, band.top);
            // The minus one keeps the bottom rule inside the band, so it and the next band's top
            // rule are two adjacent lines.
            p.drawLine(0, band.top + band.height - 1, width, band.top + band.height - 1);
            p.setFont(ReportFont(14));
            p.drawText(QRect(kNumberLeft, band.top, kDataLeft - kNumberLeft, band.height),
                       Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("No.") + QString::number(row.Number));
            const int lineHeight = 18;
            auto line = [&](int k, const QString& label, const std::string& text) {
                // Lines start 2 pixels below the band top and 18 apart, so the third line spans 38
                // to 56 of the 58-pixel band.
                const int top = band.top + 2 + k * lineHeight;
                p.drawText(QRect(kDataLeft, top, kDataTextLeft - kDataLeft, lineHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, label);
                p.drawText(QRect(kDataTextLeft, top, kQuantityLeft - kDataTextLeft - 8, lineHeight),
                           Qt::AlignLeft | Qt::AlignVCenter, FromCp932(text));
            };
            line(0, QStringLiteral("一行目："), row.Line1);
            if (row.Line2) line(1, QStringLiteral("二行目："), *row.Line2);
            if (row.Line3) line(2, QStringLiteral("三行目："), *row.Line3);
            // A nameplate document has no quantity, so this column stays blank, just as its header
            // is left out.
            if (row.Quantity)
                p.drawText(QRect(kQuantityLeft, band.top, kQuantityWidth, band.height), Qt::AlignCenter,
                           QString::number(*row.Quantity));
            break;
        }
        }
    }
}

bool TReportForm::PrintToPdf(const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    Print(&printer);
    // The only test of success is that the printer has not ended in the Error state after the run.
    return printer.printerState() != QPrinter::Error;
}

bool TReportForm::ShowPreview() {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    QPrintPreviewDialog preview(&printer, owner_);
    preview.setObjectName(QStringLiteral("QuickRep"));
    preview.setWindowTitle(QStringLiteral("データリストの印刷"));
    // The preview may ask for pages more than once, and each request is a complete Print run.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { Print(p); });
    return CurrentPrompts().RunDialog(preview);
}

} // namespace rk
