// The print-start dialog: what it proposes, the bars it loads and stores
// per work type, the last print it recalls, its Enter/Esc walk, and the
// print command that writes the document's parameters and queues the job.
#include "printer/widgets/printstartdialog.h"

#include "components/widgets/floatedit.h"
#include "document/editdocument.h"
#include "platform/messagebox.h"
#include "printer/widgets/printform.h"
#include "support/controlnames.h"
#include "support/fakeprompts.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace rk {
namespace {

// Each test builds its document through Document(), so the fixture owns it. Members are made in
// declaration order and destroyed in reverse. The document therefore goes before the settings it
// was built with, and the fake prompts are installed first and removed last.
class PrintStartDialogTest : public ::testing::Test {
protected:
    // Replaces any earlier document. Every pole gets width 160, height 48 and pitch 20, plus one
    // text "A" tagged '1'. With lastEmpty the last pole stays without text, so Document(wtTube, 4,
    // 5, true) yields four filled poles and one empty fifth.
    EditDocument& Document(std::uint8_t type, double width, int poles, bool lastEmpty = false) {
        doc = std::make_unique<EditDocument>(settings, nullptr);
        doc->SetWorkType(type);
        doc->WorkWidth = width;
        for (int i = 0; i < poles; ++i) {
            KDat* p = doc->AppendLastPole(false);
            p->Width = 160;
            p->Height = 48;
            p->Pitch = 20;
            // Only the last pole is skipped, and only when lastEmpty is set. With poles == 0 the
            // loop never runs.
            if (!(lastEmpty && i == poles - 1)) p->AddPoleText("A")->LineTag = '1';
        }
        return *doc;
    }

    // Shown as the print command shows it, without blocking the test.
    void Open(TPrintStartDialog& dialog) {
        // The dialog must be shown and active before keys can go anywhere. Key() sends to
        // QApplication::focusWidget(), which is null while no window is active.
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Every Enter/Esc walk starts from the first range box, so a dialog that opens with focus
        // elsewhere stops the test here.
        ASSERT_EQ(QApplication::focusWidget(), dialog.PrintScopeEdit1);
    }

    // Sends the key to whatever holds the focus at that moment. Each step of a walk therefore
    // lands where the previous key moved the focus.
    static void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    // While this object lives, it answers every message, file choice and dialog. Any dialog that a
    // test has not answered fails that test.
    test::FakePrompts prompts;
    Settings settings;
    std::unique_ptr<EditDocument> doc;
};

// The table is checked entry by entry. Each named control must exist, carry exactly one name, and
// be the one that name finds.
TEST_F(PrintStartDialogTest, EveryControlIsFoundByItsName) {
    TPrintStartDialog d(Document(wtTube, 4, 2), settings);
    test::ExpectControlNames(d, {{"PrintScopeEdit1", d.PrintScopeEdit1},
                                 {"PrintScopeEdit2", d.PrintScopeEdit2},
                                 {"LoopEdit", d.LoopEdit},
                                 {"PrintAngleGrp", d.PrintAngleGrp},
                                 {"PrintAngleBtn1", d.PrintAngleBtn1},
                                 {"PrintAngleBtn2", d.PrintAngleBtn2},
                                 {"PrnIndexWk", d.PrnIndexWk},
                                 {"PrnIndexHaba", d.PrnIndexHaba},
                                 {"ZenkaiBtn", d.ZenkaiBtn},
                                 {"BuffDataBtn", d.BuffDataBtn},
                                 {"PrintPowerBar", d.PrintPowerBar},
                                 {"PrintPosReviseBar", d.PrintPosReviseBar},
                                 {"PrintHeadPosReviseBar", d.PrintHeadPosReviseBar},
                                 {"PrintOkuriReviseBar", d.PrintOkuriReviseBar},
                                 {"StartBtn", d.StartBtn},
                                 {"CancelBtn", d.CancelBtn},
                                 {"OpSetBtn", d.OpSetBtn}});
}

// Both range boxes are bounded by the pole count, 1 to 6 here with six poles. The copies box runs
// from 1 to 9999. The head bar tops out at 8, while the other three bars reach 16.
TEST_F(PrintStartDialogTest, Form) {
    TPrintStartDialog dialog(Document(wtTube, 4, 6), settings);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("印字開始"));
    ASSERT_EQ(dialog.Pages->count(), 2);
    EXPECT_EQ(dialog.Pages->tabText(0), QStringLiteral("印字設定"));
    EXPECT_EQ(dialog.Pages->tabText(1), QStringLiteral("詳細設定"));
    EXPECT_EQ(dialog.StartBtn->text(), QStringLiteral("印字開始"));
    EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(dialog.OpSetBtn->text(), QStringLiteral("適　用"));
    EXPECT_EQ(dialog.ZenkaiBtn->text(), QStringLiteral("前回印字時パラメータのセット"));
    EXPECT_TRUE(dialog.BuffDataBtn->isHidden());
    for (TFloatEdit* e : {dialog.PrintScopeEdit1, dialog.PrintScopeEdit2}) {
        EXPECT_EQ(e->Major(), 4);
        EXPECT_EQ(e->Miner(), 0);
        EXPECT_EQ(e->Min(), 1);
        EXPECT_EQ(e->Max(), 6);
    }
    EXPECT_EQ(dialog.LoopEdit->minimum(), 1);
    EXPECT_EQ(dialog.LoopEdit->maximum(), 9999);
    EXPECT_EQ(dialog.PrintPowerBar->maximum(), 16);
    EXPECT_EQ(dialog.PrintPosReviseBar->maximum(), 16);
    EXPECT_EQ(dialog.PrintHeadPosReviseBar->maximum(), 8);
    EXPECT_EQ(dialog.PrintOkuriReviseBar->maximum(), 16);
    EXPECT_EQ(dialog.PrintAngleBtn1->text(), QStringLiteral("通常"));
    EXPECT_EQ(dialog.PrintAngleBtn2->text(), QStringLiteral("逆さ方向"));
}

// With the fifth pole empty, the proposed range stops at 4. A default PrintJob counts as never
// printed, so the recall button starts disabled.
TEST_F(PrintStartDialogTest, ProposesTheFilledPolesOneCopyNormalDirection) {
    TPrintStartDialog dialog(Document(wtTube, 4, 5, true), settings);
    EXPECT_EQ(dialog.PrintScopeEdit1->Value(), 1);
    EXPECT_EQ(dialog.PrintScopeEdit2->Value(), 4);
    EXPECT_EQ(dialog.LoopEdit->value(), 1);
    EXPECT_TRUE(dialog.PrintAngleBtn1->isChecked());
    EXPECT_FALSE(dialog.ZenkaiBtn->isEnabled()) << "a new document was never printed";
}

// A grid selection given to the constructor replaces the filled-pole range as the proposal.
TEST_F(PrintStartDialogTest, ProposesTheSelectedRows) {
    TPrintStartDialog dialog(Document(wtTube, 4, 8), settings, GridSelection{3, 7});
    EXPECT_EQ(dialog.PrintScopeEdit1->Value(), 3);
    EXPECT_EQ(dialog.PrintScopeEdit2->Value(), 7);
}

// The bars are read from the settings slot of the document's work type. Here wtLongLabelEdge reads
// wsLLabel, and the tube slot holding 9s must not leak in. Labels show their width in mm; tubes
// show it as a diameter.
TEST_F(PrintStartDialogTest, ShowsTheBarsAndTheWorkOfTheDocumentsType) {
    settings.PrintStart[wsLLabel] = PrintStartBars{3, 5, 2, 10};
    settings.PrintStart[wsTube] = PrintStartBars{9, 9, 9, 9};
    TPrintStartDialog dialog(Document(wtLongLabelEdge, 8, 2), settings);
    Open(dialog);
    EXPECT_EQ(dialog.PrintPowerBar->value(), 3);
    EXPECT_EQ(dialog.PrintPosReviseBar->value(), 5);
    EXPECT_EQ(dialog.PrintHeadPosReviseBar->value(), 2);
    EXPECT_EQ(dialog.PrintOkuriReviseBar->value(), 10);
    EXPECT_EQ(dialog.PrnIndexWk->text(), QStringLiteral("長尺ラベル(端)"));
    EXPECT_EQ(dialog.PrnIndexHaba->text(), QStringLiteral("8.0 mm"));

    // FormShow() loads the bars without showing the window. The stored 9 comes back as 8 on the
    // head bar because that bar's maximum is 8.
    TPrintStartDialog tube(Document(wtTube, 3.2, 1), settings);
    tube.FormShow();
    EXPECT_EQ(tube.PrintPowerBar->value(), 9);
    EXPECT_EQ(tube.PrintHeadPosReviseBar->value(), 8) << "the head bar stops at 8";
    EXPECT_EQ(tube.PrnIndexHaba->text(), QStringLiteral("3.2 φ"));
}

// Apply writes the four bars to the slot of the work type (wtGridLabel maps to wsMLabel). It
// leaves every other slot and the document's PrintJob as they were.
TEST_F(PrintStartDialogTest, ApplyStoresTheBarsOfTheWorkTypeAndStaysOpen) {
    TPrintStartDialog dialog(Document(wtGridLabel, 8, 2), settings);
    Open(dialog);
    dialog.PrintPowerBar->setValue(1);
    dialog.PrintPosReviseBar->setValue(2);
    dialog.PrintHeadPosReviseBar->setValue(3);
    dialog.PrintOkuriReviseBar->setValue(4);
    QTest::mouseClick(dialog.OpSetBtn, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(settings.PrintStart[wsMLabel], (PrintStartBars{1, 2, 3, 4}));
    EXPECT_EQ(settings.PrintStart[wsTube], PrintStartBars{});
    EXPECT_EQ(doc->PrintJob, PrintJobParams{}) << "apply prints nothing";
}

// A bar moved and then cancelled must leave the stored defaults untouched.
TEST_F(PrintStartDialogTest, CancelStoresNothing) {
    TPrintStartDialog dialog(Document(wtPlate, 12, 2), settings);
    Open(dialog);
    dialog.PrintPowerBar->setValue(0);
    QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(settings.PrintStart[wsPlate], PrintStartBars{});
}

// Recall copies the range exactly as stored, even when From (5) is greater than To (2). Answers()
// then reads the controls back, not the document.
TEST_F(PrintStartDialogTest, LastPrintButtonRecallsRangeCopiesAndDirection) {
    EditDocument& d = Document(wtTube, 4, 6);
    d.PrintJob.RangeFrom = 5;
    d.PrintJob.RangeTo = 2;
    d.PrintJob.Reverse = 1;
    d.PrintJob.Loops = 17; // as the printer thread left it
    TPrintStartDialog dialog(d, settings);
    ASSERT_TRUE(dialog.ZenkaiBtn->isEnabled());
    QTest::mouseClick(dialog.ZenkaiBtn, Qt::LeftButton);
    EXPECT_EQ(dialog.PrintScopeEdit1->Value(), 5);
    EXPECT_EQ(dialog.PrintScopeEdit2->Value(), 2);
    EXPECT_EQ(dialog.LoopEdit->value(), 17);
    EXPECT_TRUE(dialog.PrintAngleBtn2->isChecked());
    const PrintStartAnswers a = dialog.Answers();
    EXPECT_EQ(a.rangeFrom, 5);
    EXPECT_EQ(a.rangeTo, 2);
    EXPECT_TRUE(a.reverse);
    EXPECT_EQ(a.loops, 17);
}

// On the first page, Return and Enter both step forward: range 1, range 2, copies, the checked
// direction, then Start. Only on Start does Enter accept the dialog.
TEST_F(PrintStartDialogTest, EnterWalksForwardOnTheFirstPage) {
    TPrintStartDialog dialog(Document(wtTube, 4, 6), settings);
    Open(dialog);
    // keyClicks types into the box. The test then expects the value to be read as Enter moves the
    // focus away.
    QTest::keyClicks(dialog.PrintScopeEdit1, "3");
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.PrintScopeEdit2);
    EXPECT_EQ(dialog.PrintScopeEdit1->Value(), 3) << "leaving the box reads it";
    Key(Qt::Key_Enter);
    EXPECT_EQ(dialog.focusWidget(), dialog.LoopEdit);
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.PrintAngleBtn1) << "the checked direction";
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.StartBtn);
    EXPECT_TRUE(dialog.isVisible()) << "Enter only moves the focus";
    Key(Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible()) << "Enter on the start button starts";
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PrintStartDialogTest, EscWalksBackAndCancelsInTheFirstField) {
    TPrintStartDialog dialog(Document(wtTube, 4, 6), settings);
    Open(dialog);
    // Checking the reverse direction first shows that the walk lands on whichever direction button
    // is checked, not on a fixed one.
    dialog.PrintAngleBtn2->setChecked(true);
    dialog.LoopEdit->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.PrintAngleBtn2) << "the checked direction";
    // Esc walks the same chain backwards. Only an Esc on the first range box rejects the dialog;
    // every earlier Esc just moves the focus.
    Key(Qt::Key_Escape);
    EXPECT_EQ(dialog.focusWidget(), dialog.LoopEdit);
    Key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), dialog.PrintScopeEdit2);
    Key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), dialog.PrintScopeEdit1);
    EXPECT_TRUE(dialog.isVisible());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// On the detail page, Return steps through the four bars in order. Return on the last bar switches
// back to the first page and lands on Start. Esc on the first bar does the same, and the dialog
// stays open.
TEST_F(PrintStartDialogTest, EnterAndEscWalkTheBarsOfTheSecondPage) {
    TPrintStartDialog dialog(Document(wtTube, 4, 6), settings);
    Open(dialog);
    dialog.Pages->setCurrentWidget(dialog.DetailPage);
    dialog.PrintPowerBar->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), dialog.PrintPowerBar);
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.PrintPosReviseBar);
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.PrintHeadPosReviseBar);
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.PrintOkuriReviseBar);
    Key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), dialog.PrintHeadPosReviseBar);
    // The first Return goes from the head bar to the feed bar. The second leaves the page.
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    EXPECT_EQ(dialog.Pages->currentWidget(), dialog.PrintPage);
    EXPECT_EQ(QApplication::focusWidget(), dialog.StartBtn);

    dialog.Pages->setCurrentWidget(dialog.DetailPage);
    dialog.PrintPosReviseBar->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), dialog.PrintPowerBar);
    Key(Qt::Key_Escape);
    EXPECT_EQ(dialog.Pages->currentWidget(), dialog.PrintPage);
    EXPECT_EQ(QApplication::focusWidget(), dialog.StartBtn);
    EXPECT_TRUE(dialog.isVisible());
}

// Adds a print monitor whose editor-enable callbacks are recorded. This lets a test see whether
// the command locked or released the editor.
class PrintCommandTest : public PrintStartDialogTest {
protected:
    void SetUp() override {
        monitor = std::make_unique<TPrintForm>(settings);
        monitor->OnEnableEditor = [this](EditDocument* d, bool enabled) { editor.push_back({d, enabled}); };
    }
    // Destroys the monitor in TearDown, before the base fixture's document, settings and prompts
    // are destroyed.
    void TearDown() override { monitor.reset(); }

    // Runs `answer` on the dialog the print command shows, as the operator
    // would: shown, answered, closed; its result is what the command learns.
    // `shown` counts the dialogs.
    void WhenDialogOpens(std::function<void(TPrintStartDialog&)> answer) {
        // Replaces any earlier dialog hook. Only a TPrintStartDialog is accepted; any other dialog
        // fails the test.
        prompts.AnswerDialog<TPrintStartDialog>(
            [this, answer = std::move(answer)](TPrintStartDialog& dialog) {
                ++shown;
                // Preset to Rejected, so an answer that closes nothing reads as a cancel rather
                // than as a stale result.
                dialog.setResult(QDialog::Rejected);
                dialog.show();
                answer(dialog);
                // The result is read before hide(), and that boolean is what the command learns
                // from the prompt.
                const bool accepted = dialog.result() == QDialog::Accepted;
                dialog.hide();
                return accepted;
            });
    }

    // Counts how many print dialogs the command opened during one test.
    int shown = 0;

    std::unique_ptr<TPrintForm> monitor; // its printer thread is never started
    // One entry per OnEnableEditor call, in order, holding the document and whether it was
    // enabled.
    std::vector<std::pair<EditDocument*, bool>> editor;
};

// The head pole's Cut flag, the stored tube bars and the dialog's answers all end up in the
// document's PrintJob. Fields not set below are expected to keep their default values.
TEST_F(PrintCommandTest, StartWritesTheParametersAndQueuesTheJob) {
    EditDocument& d = Document(wtTube, 2.5, 3);
    d.HeadPole->Cut = 1;
    settings.PrintStart[wsTube] = PrintStartBars{10, 6, 5, 7};
    WhenDialogOpens([](TPrintStartDialog& dialog) {
        dialog.PrintScopeEdit1->SetValue(3);
        dialog.PrintScopeEdit2->SetValue(2);
        dialog.LoopEdit->setValue(4);
        dialog.PrintAngleBtn2->setChecked(true);
        QTest::mouseClick(dialog.StartBtn, Qt::LeftButton);
    });
    // The command returns the dialog's result as it is.
    EXPECT_EQ(ToolPrintBtnClick(d, settings, *monitor), QDialog::Accepted);
    EXPECT_EQ(shown, 1);

    PrintJobParams expected;
    expected.RangeFrom = 3;
    expected.RangeTo = 2;
    expected.Reverse = 1;
    expected.Loops = 4;
    // The density is taken directly from the power bar, 10.
    expected.Density = 10;
    expected.HeadPosition = 24 + 2 + 8;      // 48 dots high, head bar 5, HeadPos 2
    expected.StartPosition = 88;             // (16 - 6) * 4 + 48
    expected.FeedCorrection = 35 + 160 + 23; // okuri 7, pitch = width, 2.5 mm tube
    // The head pole's Cut flag becomes CutBefore.
    expected.CutBefore = 1;
    EXPECT_EQ(d.PrintJob, expected);
    EXPECT_EQ(monitor->PrintJobCount(), 1);
    EXPECT_EQ(monitor->Queue().Slot(0), &d);
    // Four copies were asked for, so the monitor's loop counter holds 4 − 1 = 3.
    EXPECT_EQ(monitor->Loop->Value(), 3) << "copies after the first";
    ASSERT_EQ(editor.size(), 1u);
    EXPECT_EQ(editor[0], std::make_pair(&d, false)) << "the editor waits while the job prints";
    // Start also stores the bars of the work type. They were loaded unchanged, so the same four
    // values come back.
    EXPECT_EQ(settings.PrintStart[wsTube], (PrintStartBars{10, 6, 5, 7}));
}

// Cancel is clicked after the copies box has been changed. Neither the document's PrintJob nor the
// queue may change, and the editor is never locked.
TEST_F(PrintCommandTest, CancelLeavesTheParametersAndQueuesNothing) {
    EditDocument& d = Document(wtTube, 4, 3);
    d.PrintJob.RangeFrom = 2;
    d.PrintJob.RangeTo = 3;
    d.PrintJob.Loops = 9;
    const PrintJobParams before = d.PrintJob;
    WhenDialogOpens([](TPrintStartDialog& dialog) {
        dialog.LoopEdit->setValue(5);
        QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(ToolPrintBtnClick(d, settings, *monitor), QDialog::Rejected);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(d.PrintJob, before);
    EXPECT_EQ(monitor->PrintJobCount(), 0);
    EXPECT_TRUE(editor.empty());
}

// The printer's own held data printed instead: the command says so and
// leaves the document's parameters and the queue alone.
TEST_F(PrintCommandTest, PrintingTheHeldDataQueuesNothing) {
    EditDocument& d = Document(wtTube, 4, 3);
    const PrintJobParams before = d.PrintJob;
    // done() with the held-data code stands in for the button. The command passes that code
    // through and does nothing more.
    WhenDialogOpens([](TPrintStartDialog& dialog) { dialog.done(TPrintStartDialog::kHeldDataResult); });
    EXPECT_EQ(ToolPrintBtnClick(d, settings, *monitor), TPrintStartDialog::kHeldDataResult);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(d.PrintJob, before);
    EXPECT_EQ(monitor->PrintJobCount(), 0);
    EXPECT_TRUE(editor.empty());
}

// Five AddPrintJob calls return 0 and fill the queue. The sixth job is refused with one message,
// yet the parameters are still written. The last editor call releases the editor again.
TEST_F(PrintCommandTest, AFullQueueRefusesTheJobButKeepsTheParameters) {
    std::vector<std::unique_ptr<EditDocument>> queued;
    for (int i = 0; i < 5; ++i) {
        queued.push_back(std::make_unique<EditDocument>(settings, nullptr));
        ASSERT_EQ(monitor->AddPrintJob(queued.back().get()), 0);
    }
    std::vector<QString> boxes;
    // Collects every message text and answers each with OK.
    prompts.message = [&](const MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    };
    EditDocument& d = Document(wtTube, 4, 2);
    WhenDialogOpens([](TPrintStartDialog& dialog) { QTest::mouseClick(dialog.StartBtn, Qt::LeftButton); });
    EXPECT_EQ(ToolPrintBtnClick(d, settings, *monitor), QDialog::Accepted);
    EXPECT_EQ(shown, 1);
    // The hook captures the local boxes by reference, and the prompts outlive this test body. So
    // the hook is cleared before boxes goes.
    prompts.message = nullptr;
    EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("これ以上印字登録できません")});
    EXPECT_EQ(monitor->PrintJobCount(), 5);
    EXPECT_EQ(d.PrintJob.RangeFrom, 1) << "the last print is remembered all the same";
    EXPECT_EQ(d.PrintJob.RangeTo, 2);
    EXPECT_EQ(editor.back(), std::make_pair(&d, true));
    // The monitor holds pointers to the queued documents. It must go before the vector that owns
    // them is destroyed at the end of the test.
    monitor.reset(); // before the queued documents go
}

TEST_F(PrintCommandTest, HeldDataButtonSaysSoWhenThePrinterHasNone) {
    // The monitor's port is not open: the request fails.
    EditDocument& d = Document(wtTube, 4, 2);
    // Passes no grid selection and gives the dialog the monitor, whose held data the button asks
    // for.
    TPrintStartDialog dialog(d, settings, {}, monitor.get());
    std::vector<QString> boxes;
    prompts.message = [&](const MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    };
    dialog.show();
    // Called directly; the failed request becomes one message, and the dialog stays open.
    dialog.BuffDataBtnClick();
    prompts.message = nullptr;
    EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("プリンターに印字データは残っていません")});
    EXPECT_TRUE(dialog.isVisible());
}

// A document without poles has nothing to print. The command returns Rejected without showing a
// dialog, which the hook here would report as a failure.
TEST_F(PrintCommandTest, ADocumentWithoutPolesOpensNoDialog) {
    EditDocument& d = Document(wtTube, 4, 0);
    prompts.dialog = [](QDialog&) {
        ADD_FAILURE() << "a dialog opened";
        return false;
    };
    EXPECT_EQ(ToolPrintBtnClick(d, settings, *monitor), QDialog::Rejected);
    EXPECT_EQ(monitor->PrintJobCount(), 0);
}

} // namespace
} // namespace rk
