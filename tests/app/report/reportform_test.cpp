// The pole-list report printed to PDF for a document of each work type,
// then read back with Ghostscript: its pages as pictures and its text.
#include "app/report/reportform.h"

#include "platform/cp932.h"
#include "support/fakeprompts.h"
#include "support/glyphfixture.h"
#include "support/pump.h"
#include "support/tempdir.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

namespace rk::test {
namespace {

// Prints reports to PDF files in a temporary folder and runs the Ghostscript named by
// RK_GHOSTSCRIPT over them.
class ReportFormTest : public ::testing::Test {
protected:
    // Pole i gets Lines i % 3 + 1, which runs 1, 2, 3, 1 and so on, and quantity 7000 + i. It is
    // always given all three texts "Lk-n", so only Lines limits which of them print. The caption
    // ends in the work type's number.
    std::unique_ptr<EditDocument> Document(std::uint8_t workType, int poles) {
        auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->SetWorkType(workType);
        doc->Caption = Cp932("試験データ") + std::to_string(workType);
        for (int i = 0; i < poles; ++i) {
            KDat* p = doc->AppendLastPole(false);
            p->Lines = i % 3 + 1;
            p->Quantity = std::int16_t(7000 + i);
            for (int k = 0; k < 3; ++k)
                p->AddPoleText(("L" + std::to_string(k + 1) + "-" + std::to_string(i + 1)).c_str())->LineTag =
                    std::uint8_t('1' + k);
        }
        return doc;
    }

    // Ghostscript's run over the file: its text, and the pages as PNG files.
    QString PdfText(const QString& pdf) {
        // The txtwrite device with "-o -" sends the extracted text to standard output. -dSAFER
        // limits the interpreter's file access.
        QProcess gs;
        gs.start(QStringLiteral(RK_GHOSTSCRIPT),
                 {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                  QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=txtwrite"), QStringLiteral("-o"),
                  QStringLiteral("-"), pdf});
        // A timeout only fails the expectation; the output read so far is still returned.
        EXPECT_TRUE(gs.waitForFinished(60000));
        return QString::fromUtf8(gs.readAllStandardOutput());
    }
    int PngPages(const QString& pdf, const QString& prefix) {
        QProcess gs;
        gs.start(QStringLiteral(RK_GHOSTSCRIPT),
                 {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                  QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pnggray"), QStringLiteral("-r72"),
                  QStringLiteral("-o"), prefix + QStringLiteral("-%d.png"), pdf});
        EXPECT_TRUE(gs.waitForFinished(60000));
        int pages = 0;
        // The pages are counted by probing consecutive numbers until one file is missing.
        while (QFile::exists(prefix + QStringLiteral("-%1.png").arg(pages + 1)))
            ++pages;
        return pages;
    }

    Settings settings;
    GlyphList glyphs;
    TempDir dir;
};

TEST_F(ReportFormTest, EachWorkTypePrintsToPdf) {
    for (std::uint8_t type : {wtTube, wtPlate, wtGridLabel, wtLongLabelEdge, wtLongLabelCentre}) {
        SCOPED_TRACE(int(type));
        auto doc = Document(type, 20);
        TReportForm report;
        report.SetDocument(doc.get());
        // DataName gives the caption back as a QString, so the Cp932 text must decode to the same
        // Japanese words.
        EXPECT_EQ(report.DataName(), QStringLiteral("試験データ%1").arg(type));
        EXPECT_EQ(report.QuantityEnabled(), type != wtPlate);
        const QString pdf =
            QString::fromStdString((dir.path() / ("report" + std::to_string(type) + ".pdf")).string());
        ASSERT_TRUE(report.PrintToPdf(pdf));

        // Ghostscript reads back the Latin text only: the lines, the
        // numbers and the date. The Japanese captions are looked at in the
        // pictures.
        const QString text = PdfText(pdf);
        EXPECT_EQ(text.count(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))), 1)
            << "the title band on page 1 only";
        // With 20 poles, i from 0 to 19: 7 of them have i % 3 == 0 and one line, so 13 print L2.
        // Only i = 2, 5, 8, 11, 14 and 17 have three lines, so 6 print L3.
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("L1-\\d+\\b"))), 20);
        // Lines 1, 2, 3, 1, 2, 3 ...: a pole prints only the lines it has.
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("L2-\\d+\\b"))), 13);
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("L3-\\d+\\b"))), 6);
        // The trailing space keeps this from matching L2-11 and the like, which do print.
        EXPECT_FALSE(text.contains(QStringLiteral("L2-1 "))) << "pole 1 has one line";
        // Pole 3 is i = 2, whose Lines is 3.
        EXPECT_TRUE(text.contains(QStringLiteral("L3-3")));
        for (int n = 1; n <= 20; ++n)
            EXPECT_TRUE(text.contains(QStringLiteral("No.%1").arg(n))) << n;
        // Quantities 7000 to 7019 all match 70[01]\d; the word boundaries stop it from matching
        // inside longer numbers.
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\b70[01]\\d\\b"))), type == wtPlate ? 0 : 20)
            << "the quantities, except on nameplates";

        const QString prefix =
            QString::fromStdString((dir.path() / ("page" + std::to_string(type))).string());
        // At this row height, 20 poles take two pages.
        ASSERT_EQ(PngPages(pdf, prefix), 2);
        // RK_REPORT_PAGES=<folder> keeps the pictures for a look.
        if (const QString keep = qEnvironmentVariable("RK_REPORT_PAGES"); !keep.isEmpty())
            for (int n : {1, 2})
                QFile::copy(prefix + QStringLiteral("-%1.png").arg(n),
                            keep + QStringLiteral("/report%1-%2.png").arg(type).arg(n));
        QImage page(prefix + QStringLiteral("-1.png"));
        ASSERT_FALSE(page.isNull());
        // The picture's proportions, about 1.414, show portrait A4 whatever the resolution.
        EXPECT_NEAR(double(page.height()) / page.width(), 297.0 / 210.0, 0.01) << "A4 portrait";
    }
}

TEST_F(ReportFormTest, EmptyReportIsOnePageWithItsHeaders) {
    // No document is set, yet the headers and the date still print, with no "No." rows.
    TReportForm report;
    const QString pdf = QString::fromStdString((dir.path() / "empty.pdf").string());
    ASSERT_TRUE(report.PrintToPdf(pdf));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"))));
    EXPECT_FALSE(text.contains(QStringLiteral("No.")));
    EXPECT_EQ(PngPages(pdf, QString::fromStdString((dir.path() / "empty").string())), 1);
}

TEST_F(ReportFormTest, UnwritableFileIsReported) {
    auto doc = Document(wtTube, 2);
    TReportForm report;
    report.SetDocument(doc.get());
    // The folder does not exist, so PrintToPdf must return false instead of claiming success.
    EXPECT_FALSE(report.PrintToPdf(QStringLiteral("/nonexistent/folder/report.pdf")));
}

TEST_F(ReportFormTest, PreviewRunsTheReportAndCloses) {
    auto doc = Document(wtTube, 3);
    TReportForm report;
    report.SetDocument(doc.get());
    QString title;
    QPageLayout layout;
    FakePrompts prompts;
    // FakePrompts takes over the modal preview. The callback records its title and printer layout,
    // then shows it so that the widget asks the report for pages.
    prompts.AnswerDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        title = preview.windowTitle();
        layout = preview.printer()->pageLayout();
        // Shown, the preview asks the report for its pages.
        preview.show();
        auto* pages = preview.findChild<QPrintPreviewWidget*>();
        // PumpUntil runs the event loop until at least one page is rendered.
        EXPECT_TRUE(pages && PumpUntil([&] { return pages->pageCount() > 0; }));
        preview.reject();
        return false;
    });
    // The preview was rejected, so ShowPreview reports false.
    EXPECT_FALSE(report.ShowPreview());
    EXPECT_EQ(title, QStringLiteral("データリストの印刷"));
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
    // Margins are 10 mm on each side; 210 - 20 and 297 - 20 give the 190 by 277 mm area that the
    // layout test expects.
    EXPECT_EQ(layout.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
}

} // namespace
} // namespace rk::test
