#pragma once
// The pole-list report "データリストの印刷": a list of the document's
// poles for an office printer, shown in a print preview from which the
// operator prints to one of the system's printers or to a PDF file.
#include "app/report/logic/reportlayout.h"

#include <QObject>
#include <QString>

class QPainter;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace rk {

class TReportForm : public QObject {
    Q_OBJECT
public:
    explicit TReportForm(QWidget* owner = nullptr);
    ~TReportForm() override;

    // Prepares the report for a document; none leaves it empty.
    void SetDocument(const EditDocument* document);
    QString DataName() const { return dataName_; }
    bool QuantityEnabled() const { return rows_.ShowsQuantity(); }

    // Sets the printer up for the report: A4 portrait, 10 mm margins, the
    // job's title.
    static void SetUpPrinter(QPrinter& printer);
    // One run of the report onto a printer, from row 1.
    void Print(QPrinter* printer);
    // The report as a PDF file; false when the file cannot be written.
    bool PrintToPdf(const QString& path);
    // The print preview, modal, through the prompts; true when the
    // operator printed from it.
    bool ShowPreview();

private:
    void PaintPage(QPainter& p, const ReportPage& page, int pageNumber, const std::vector<ReportRow>& rows);

    QWidget* owner_;
    ReportRows rows_;
    QString dataName_;
};

} // namespace rk
