// The whole print road through the running program: a data file on the
// command line, the main window with its real print monitor on a serial port
// that leads to the printer emulator, the print command, the print-start
// dialog, and the rasters the printer receives, pole by pole.
#include "app/mainwindow.h"
#include "app/printmonitorwiring.h"

#include "components/widgets/floatedit.h"
#include "document/editdocument.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "printer/widgets/printform.h"
#include "printer/widgets/printstartdialog.h"
#include "printroadfile.h"
#include "support/editorwindow.h"
#include "support/mainwindowfixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/pump.h"

namespace rk::test {
namespace {

// A pole as it reaches the printer: drawn on white, its tint left out.
Bitmap1 PrintedPole(KDat* pole) {
    const TColor colour = pole->Color;
    pole->Color = clWhite;
    TBitmap target;
    RenderPoleBitmap(pole, &target);
    pole->Color = colour;
    return DotsOf(target.Image);
}

// The printer is on COM1, where the settings lead. No glyph library and no
// packer beside this program: the program's own glyph sheets, and rasters
// that go uncompressed.
class PrintRoadTest : public MainWindowOnPrinterTest {
protected:
    PrintRoadTest() : MainWindowOnPrinterTest(1) {}

    void SetUp() override {
        MainWindowOnPrinterTest::SetUp();
        std::filesystem::create_directories(dir / "tmp");
        previousTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    }
    void TearDown() override {
        MainWindowOnPrinterTest::TearDown();
        if (previousTmp_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", previousTmp_.c_str(), 1);
    }

    std::filesystem::path SettingsFile() {
        // A port that cannot be opened would show a box.
        return MainWindowOnPrinterTest::SettingsFile([](Settings& s) { s.CommError = true; });
    }

    // Runs `answer` on the print-start dialog the print command shows, as
    // the operator would: shown, answered, closed; its result is what the
    // command learns. Any other dialog fails the test.
    void WhenDialogOpens(std::function<void(TPrintStartDialog&)> answer) {
        prompts.AnswerDialog<TPrintStartDialog>([answer = std::move(answer)](TPrintStartDialog& dialog) {
            dialog.setResult(QDialog::Rejected);
            dialog.show();
            answer(dialog);
            const bool accepted = dialog.result() == QDialog::Accepted;
            dialog.hide();
            return accepted;
        });
    }

    // The program started on a data file that it prints at once, on a
    // printer that holds the print until the test lets it go: the job
    // stays queued and its editor disabled. The job's editor.
    TEditFrm* StartHeldJob() {
        const auto file = dir / "job.RVF";
        EXPECT_EQ(WriteTubeDataFile(file, {"A1", "B22"}), 0);
        window = MakeWindow(SettingsFile());
        window->SetStartFile(file);
        window->show();
        if (!PumpUntil([&] { return window->ActiveEditor() != nullptr; })) return nullptr;
        emu.HoldPrinting(true);
        WhenDialogOpens(
            [](TPrintStartDialog& dialog) { QTest::mouseClick(dialog.StartBtn, Qt::LeftButton); });
        QTest::keyClick(window.get(), Qt::Key_F4);
        TEditFrm* editor = window->ActiveEditor();
        if (window->PrintForm->PrintJobCount() != 1 || editor->isEnabled()) return nullptr;
        return editor;
    }
    bool JobsDone() {
        return PumpUntil([&] {
            return window->PrintForm->PrintJobCount() == 0 &&
                   !window->PrintForm->PrinterThread().JobDocument();
        });
    }

private:
    std::string previousTmp_;
};

TEST_F(PrintRoadTest, TheCommandLineFilePrintsPoleByPoleOnThePrinter) {
    const auto file = dir / "road.RVF";
    ASSERT_EQ(WriteTubeDataFile(file, {"A1", "B22", "C333"}), 0);
    // As the program starts: the window, its start file, the first show.
    window = MakeWindow(SettingsFile());
    window->SetStartFile(file);
    ASSERT_NE(window->PrintForm, nullptr) << "the monitor is made at start";
    // Made before the settings were read, yet opened on the configured port.
    const auto& port = window->PrintForm->PrinterThread().Port;
    EXPECT_EQ(port.PortName, "\\\\.\\COM1");
    EXPECT_EQ(port.BaudRate, 38400u);
    EXPECT_TRUE(boxes.empty()) << "the port opened";
    EXPECT_EQ(window->PrintForm->parent(), window.get()) << "the main window owns the monitor";
    window->show();
    ASSERT_TRUE(PumpUntil([&] { return window->ActiveEditor() != nullptr; }));
    TEditFrm* editor = window->ActiveEditor();
    EditDocument& doc = editor->Document();
    ASSERT_EQ(doc.PoleCount, 3);

    // The print command opens the print-start dialog; its start button
    // hands the whole document over, once.
    int dialogs = 0;
    WhenDialogOpens([&](TPrintStartDialog& dialog) {
        ++dialogs;
        EXPECT_EQ(dialog.parentWidget(), window.get());
        EXPECT_EQ(dialog.PrintScopeEdit1->Value(), 1);
        EXPECT_EQ(dialog.PrintScopeEdit2->Value(), 3);
        QTest::mouseClick(dialog.StartBtn, Qt::LeftButton);
    });
    QTest::keyClick(window.get(), Qt::Key_F4);
    ASSERT_EQ(dialogs, 1);
    EXPECT_EQ(window->PrintForm->PrintJobCount(), 1);
    EXPECT_FALSE(editor->isEnabled()) << "the printer reads the document";
    EXPECT_TRUE(window->PrintForm->DocumentInUse(doc));

    ASSERT_TRUE(PumpUntil([&] {
        return window->PrintForm->PrintJobCount() == 0 && !window->PrintForm->PrinterThread().JobDocument();
    })) << emu.Transcript();
    EXPECT_TRUE(editor->isEnabled()) << "given back when the job ended";

    const auto rasters = emu.RasterImages();
    ASSERT_GE(rasters.size(), 3u) << emu.Transcript();
    const std::size_t first = rasters.size() - 3; // the lead-in columns go before the poles
    int p = 0;
    for (KDat* pole = doc.HeadPole; pole; pole = pole->NextPole, ++p) {
        const Bitmap1 expected = PrintedPole(pole);
        ASSERT_GT(std::count(expected.dots.begin(), expected.dots.end(), 1), 0) << "pole " << p + 1;
        const RasterImage& got = rasters[first + std::size_t(p)];
        EXPECT_TRUE(got.problems.empty()) << got.problems;
        EXPECT_EQ(got.copy, 1);
        EXPECT_EQ(got.image, expected) << "pole " << p + 1 << "\n" << DiffPicture(expected, got.image);
    }
    for (const auto& box : boxes)
        EXPECT_NE(box.flags & 0xF0, unsigned(MB_ICONERROR)) << box.text.toStdString();

    // Rows selected in the data list propose the range to print.
    doc.SelectedRows = {2, 3};
    WhenDialogOpens([&](TPrintStartDialog& dialog) {
        ++dialogs;
        EXPECT_EQ(dialog.PrintScopeEdit1->Value(), 2);
        EXPECT_EQ(dialog.PrintScopeEdit2->Value(), 3);
        dialog.reject();
    });
    QTest::keyClick(window.get(), Qt::Key_F4);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(window->PrintForm->PrintJobCount(), 0) << "cancelled: no job";

    // The end stops the printer before the window and its editors go.
    window.reset();
}

TEST_F(PrintRoadTest, AMissingPortIsReportedAndTheMonitorStillComesAndGoes) {
    const ScopedComPort missing(1, (dir / "no-such-device").string());
    window = MakeWindow(SettingsFile());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("ErrorNO["))) << boxes[0].text.toStdString();
    EXPECT_EQ(boxes[0].caption, QStringLiteral("COMM Error!"));
    ASSERT_NE(window->PrintForm, nullptr);
    EXPECT_FALSE(window->PrintForm->isVisible()) << "the monitor waits until it is asked for";

    window->show();
    window->SpeedShowPrinterBtn->click();
    EXPECT_TRUE(window->PrintForm->isVisible());
    // Closing the program puts the monitor away with it.
    window->close();
    EXPECT_FALSE(window->PrintForm->isVisible());
    window.reset();
}

TEST_F(PrintRoadTest, SteppingOntoThePrintingDataSetShowsItLikeAnyOther) {
    TEditFrm* printing = StartHeldJob();
    ASSERT_NE(printing, nullptr) << emu.Transcript();
    const QString printingTitle = printing->windowTitle();
    prompts.AnswerDialog<TNewEditForm>(AcceptWizard);
    window->ActionNewExecute();
    ASSERT_NE(window->ActiveEditor(), printing);
    EXPECT_EQ(window->windowTitle().toStdString(), "ソルヴァ - [新規1]");

    // Onto the printing data set and back: each is shown maximized with
    // its name in the title, and the printing one leaves the operator at
    // the monitor. The step commands come alive at the idle step after the
    // second data set, as they do for the operator.
    ASSERT_TRUE(PumpUntil([&] { return window->ActionPrevWin->isEnabled(); }));
    window->ActionPrevWin->trigger();
    auto* sub = qobject_cast<QMdiSubWindow*>(printing->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(window->MdiArea->currentSubWindow(), sub);
    EXPECT_TRUE(sub->isMaximized()) << sub->width() << "x" << sub->height();
    EXPECT_TRUE(PumpUntil([&] { return window->PrintForm->isActiveWindow(); }));
    EXPECT_EQ(window->windowTitle().toStdString(), "ソルヴァ - [" + printingTitle.toStdString() + "]");
    EXPECT_FALSE(printing->isEnabled());

    window->ActionNextWin->trigger();
    TEditFrm* fresh = window->ActiveEditor();
    ASSERT_NE(fresh, printing);
    EXPECT_TRUE(fresh->parentWidget()->isMaximized());
    EXPECT_EQ(window->windowTitle().toStdString(), "ソルヴァ - [新規1]");

    emu.HoldPrinting(false);
    EXPECT_TRUE(JobsDone()) << emu.Transcript();
}

TEST_F(PrintRoadTest, TheProgramEndsOnlyWithoutJobsAndSaysWhyNot) {
    ASSERT_NE(StartHeldJob(), nullptr) << emu.Transcript();
    window->PrintForm->showMinimized();
    boxes.clear();
    window->FileExitItem->trigger();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("印字中は終了できません"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("ソルヴァ"));
    EXPECT_FALSE(window->PrintForm->isMinimized()) << "the monitor, where the job can be cancelled";
    EXPECT_EQ(window->PrintForm->PrintJobCount(), 1) << "the job goes on";
    // The window's own close button is told the same.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(boxes.size(), 2u);

    emu.HoldPrinting(false);
    ASSERT_TRUE(JobsDone()) << emu.Transcript();
    window->FileExitItem->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(boxes.size(), 2u);
}

// The queued job's editor is disabled; closing it is refused all the same
// with the reason, and the operator is taken to the monitor, where the job
// can be cancelled, as when the program is quit.
TEST_F(PrintRoadTest, ClosingAQueuedDataSetSaysWhyNotAndShowsTheMonitor) {
    TEditFrm* printing = StartHeldJob();
    ASSERT_NE(printing, nullptr) << emu.Transcript();
    const struct {
        const char* how;
        std::function<void()> close;
    } ways[] = {
        {"ファイルを閉じる", [&] { window->ActionFileClose->trigger(); }},
        {"閉じる button",
         [&] {
             auto* bar = window->findChild<QToolBar*>();
             ASSERT_NE(bar, nullptr);
             QWidget* button = bar->widgetForAction(window->ActionFileClose);
             ASSERT_NE(button, nullptr);
             QTest::mouseClick(button, Qt::LeftButton);
         }},
    };
    // The close command comes alive at the idle step after the data set.
    ASSERT_TRUE(PumpUntil([&] { return window->ActionFileClose->isEnabled(); }));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        window->PrintForm->showMinimized();
        boxes.clear();
        way.close();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("印字中のデータは閉じることができません"));
        EXPECT_EQ(boxes[0].caption, QStringLiteral("ソルヴァ"));
        EXPECT_FALSE(window->PrintForm->isMinimized()) << "the monitor, where the job can be cancelled";
        EXPECT_EQ(window->ActiveEditor(), printing);
        EXPECT_EQ(window->DataSets().Count(), 1);
        EXPECT_EQ(window->PrintForm->PrintJobCount(), 1) << "the job goes on";
    }

    // Once the job is done the data set closes, and nothing is said.
    emu.HoldPrinting(false);
    ASSERT_TRUE(JobsDone()) << emu.Transcript();
    ASSERT_TRUE(PumpUntil([&] { return printing->isEnabled(); }));
    boxes.clear();
    window->ActionFileClose->trigger();
    EXPECT_EQ(window->DataSets().Count(), 0);
    EXPECT_TRUE(boxes.empty());
}

// ファイルを閉じる pressed right after キャンセル, while the printer's answer
// to the cancel is still awaited: the data set is on its way back to the
// operator, so the close is carried out once it is back, and nothing is
// refused.
TEST_F(PrintRoadTest, ClosingADataSetJustCancelledClosesItOnceItIsBack) {
    TEditFrm* printing = StartHeldJob();
    ASSERT_NE(printing, nullptr) << emu.Transcript();
    ASSERT_TRUE(PumpUntil([&] { return window->ActionFileClose->isEnabled(); }));
    const QPointer<TEditFrm> editor(printing);
    // A late answer, within the limit of its wait.
    emu.SetReplyDelay(std::chrono::milliseconds(500), 'G');
    const std::size_t controlsBefore = emu.CommandCount('G');
    bool closeAsked = false;
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        if (closeAsked || emu.CommandCount('G') == controlsBefore) return;
        closeAsked = true;
        window->ActionFileClose->trigger();
        EXPECT_FALSE(editor.isNull()) << "closed before the job let go of it";
    });
    operatorHand.start(1);
    boxes.clear();
    QTest::mouseClick(window->PrintForm->CancelBtn, Qt::LeftButton);
    operatorHand.stop();
    ASSERT_TRUE(closeAsked) << emu.Transcript();
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    EXPECT_TRUE(PumpUntil([&] { return editor.isNull(); })) << "the data set closes once it is back";
    EXPECT_EQ(window->DataSets().Count(), 0);
    EXPECT_EQ(window->PrintForm->PrintJobCount(), 0);
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace rk::test
