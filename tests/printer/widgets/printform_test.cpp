// The print monitor against the printer emulator through a real serial
// port: the queue of five, jobs one after another with the work-change
// question, pause and resume, cancel, and the status display.
#include "printer/widgets/printform.h"

#include "components/widgets/blinklabel.h"
#include "components/widgets/dialogprompts.h"
#include "components/widgets/floatedit.h"
#include "document/editdocument.h"
#include "document/glyphsetlist.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "printer/fakesound.h"
#include "support/controlnames.h"
#include "support/fakeprompts.h"
#include "support/polefixture.h"
#include "support/printeremulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/pump.h"

namespace rk::test {
namespace {

using Record = PrinterEmulator::Record;

// The index of the first record at or after `from` whose transcript line
// holds `text`; -1 when there is none.
int FindLine(const std::vector<Record>& records, const std::string& text, int from = 0) {
    for (int i = std::max(0, from); i < int(records.size()); ++i)
        if (records[std::size_t(i)].line.find(text) != std::string::npos) return i;
    return -1;
}

// The monitor, keeping every text its status line showed, in order.
class RecordingPrintForm : public TPrintForm {
public:
    using TPrintForm::TPrintForm;
    void DisplayStatus(int code) override {
        TPrintForm::DisplayStatus(code);
        if (texts.empty() || texts.back() != Status->text()) texts.push_back(Status->text());
    }
    // The texts shown from the first time `code`'s showed; empty when it never did.
    std::vector<QString> ShownFrom(int code) const {
        const auto first = std::find(texts.begin(), texts.end(), PrinterStatusText(code));
        return {first, texts.end()};
    }
    std::vector<QString> texts;
};

class PrintFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emu.ok()) << emu.error();
        SetProgramDirForTesting(dir.path().toStdString()); // no glyph library, no packer
        glyphs.Load();
        settings.Buzzer = false;
        settings.EndBuzzer = false;
        prompts.message = [this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            if (onBox) onBox();
            return IDOK;
        };
        form = std::make_unique<RecordingPrintForm>(settings, nullptr, sound);
        form->OnEnableEditor = [this](EditDocument* d, bool enabled) { editor.push_back({d, enabled}); };
        TPrinterThread& thread = form->PrinterThread();
        thread.IdlePause = std::chrono::milliseconds(10);
        thread.CopyPause = std::chrono::milliseconds(10);
        thread.WatchPause = std::chrono::milliseconds(5);
        if (replyPoll) thread.Link.PollInterval = *replyPoll;
        ASSERT_EQ(form->OpenPrinterPort(1, 1), 0); // COM2, 38400
        EXPECT_EQ(thread.Port.PortName, "\\\\.\\COM2");
        EXPECT_EQ(thread.Port.BaudRate, 38400u);
        form->ResumePrinterThread();
    }
    void TearDown() override {
        form.reset();
        prompts.message = nullptr;
        SetProgramDirForTesting({});
    }
    // The printer thread reads its link's timing while it runs, so a test
    // that shortens the reply waits sets them before it starts.
    std::optional<std::chrono::milliseconds> replyPoll;

    EditDocument* TubeDocument(double width, int poles = 2) {
        docs.push_back(MakeTubeDocument(settings, glyphs.Head(), poles, width));
        EditDocument* doc = docs.back().get();
        doc->Caption = "job" + std::to_string(docs.size());
        return doc;
    }

    EditDocument* PlateDocument(int poles) {
        EditDocument* doc = TubeDocument(12, poles);
        doc->SetWorkType(wtPlate);
        for (KDat* p = doc->HeadPole; p; p = p->NextPole) {
            p->Font.Name = Cp932("端子文字");
            p->FontHeight = 12;
            p->RebuildPole(0);
        }
        return doc;
    }

    bool AllJobsDone() {
        return PumpUntil([&] { return form->PrintJobCount() == 0 && !form->PrinterThread().JobDocument(); });
    }

    test::FakePrompts prompts;
    PrinterEmulator emu;
    ScopedComPort com{2, emu.SlavePath()};
    QTemporaryDir dir;
    GlyphsetList glyphs;
    Settings settings;
    std::vector<MessageBoxRequest> boxes;
    std::function<void()> onBox; // runs while the box is up
    std::vector<std::pair<EditDocument*, bool>> editor;
    std::vector<std::unique_ptr<EditDocument>> docs; // outlive the monitor
    FakeSound sound;
    std::unique_ptr<RecordingPrintForm> form;
};

// Replies that do not come are given up after 41 polls of 10 ms.
class PrintFormShortWaitsTest : public PrintFormTest {
protected:
    PrintFormShortWaitsTest() { replyPoll = std::chrono::milliseconds(10); }
};

TEST_F(PrintFormTest, EveryControlIsFoundByItsName) {
    const TPrintForm& f = *form;
    test::ExpectControlNames(f, {{"Status", f.Status},
                                 {"ProgressBar", f.ProgressBar},
                                 {"Loop", f.Loop},
                                 {"BuzzerBtn", f.BuzzerBtn},
                                 {"StopBtn", f.StopBtn},
                                 {"CancelBtn", f.CancelBtn},
                                 {"ListView", f.ListView},
                                 {"Close1", f.Close1}});
}

TEST_F(PrintFormTest, Form) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ＲＫモニタ"));
    EXPECT_EQ(form->Status->text(), QStringLiteral("印字可能"));
    EXPECT_EQ(form->StopBtn->text(), QStringLiteral("一時停止"));
    EXPECT_EQ(form->CancelBtn->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(form->Loop->Major(), 4);
    EXPECT_EQ(form->Loop->Miner(), 0);
    EXPECT_EQ(form->Loop->Max(), 9999);
    EXPECT_TRUE(form->Loop->isReadOnly());
    ASSERT_EQ(form->ListView->columnCount(), 5);
    const QStringList headers{QStringLiteral("ファイル名"), QStringLiteral("ワーク種類"),
                              QStringLiteral("ワーク幅"), QStringLiteral("進行状況"), QStringLiteral("状態")};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(form->ListView->headerItem()->text(i), headers[i]);
    EXPECT_FALSE(form->PackerAvailable());
}

TEST_F(PrintFormTest, FiveJobsQueueAndASixthIsRefused) {
    emu.HoldPrinting(true); // the first job stays in the printer
    std::vector<EditDocument*> jobs;
    for (int i = 0; i < 5; ++i) {
        jobs.push_back(TubeDocument(4));
        EXPECT_EQ(form->AddPrintJob(jobs.back()), 0);
    }
    EXPECT_EQ(form->PrintJobCount(), 5);
    EXPECT_EQ(form->Queue().Slot(4), jobs[4]);
    EXPECT_EQ(form->PrinterThread().JobDocument(), jobs[0]) << "only the first job starts";
    EXPECT_TRUE(form->StopBtn->isEnabled());
    EXPECT_EQ(form->ListView->topLevelItem(0)->text(0), QStringLiteral("job1"));
    EXPECT_EQ(form->ListView->topLevelItem(0)->text(1), QStringLiteral("マークチューブ"));
    EXPECT_EQ(form->ListView->topLevelItem(0)->text(2), QStringLiteral("4.0"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(boxes.empty());

    EditDocument* sixth = TubeDocument(4);
    editor.clear();
    EXPECT_EQ(form->AddPrintJob(sixth), -1);
    EXPECT_EQ(form->PrintJobCount(), 5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("これ以上印字登録できません"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("ソルヴァ"));
    EXPECT_EQ(boxes[0].flags & 0xF0, unsigned(MB_ICONERROR));
    ASSERT_EQ(editor.size(), 2u);
    EXPECT_EQ(editor[1], std::make_pair(sixth, true)) << "the refused document stays editable";

    // The program's end with jobs queued resets the printer.
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('E') >= 2; })) << emu.Transcript();
    emu.ClearRecords();
    form->StopPrinter();
    EXPECT_TRUE(emu.WaitFor([](const std::vector<Record>& r) { return FindLine(r, "code=ccReset") >= 0; }))
        << emu.Transcript();
    EXPECT_TRUE(form->DocumentInUse(*jobs[4]));
    EXPECT_FALSE(form->DocumentInUse(*sixth));
    // Stopped once: the end of the monitor sends nothing more.
    const std::size_t sent = emu.CommandCount();
    form.reset();
    EXPECT_EQ(emu.CommandCount(), sent);
}

TEST_F(PrintFormTest, JobsPrintOneAfterAnotherWithTheWorkChangeQuestion) {
    EditDocument* first = TubeDocument(4);
    EditDocument* second = TubeDocument(4);
    // The first job's end stays on the monitor while the operator changes the work.
    QString statusAtBox;
    onBox = [&] { statusAtBox = form->Status->text(); };
    ASSERT_EQ(form->AddPrintJob(first), 0);
    ASSERT_EQ(form->AddPrintJob(second), 0);
    ASSERT_TRUE(AllJobsDone()) << emu.Transcript();
    ASSERT_EQ(boxes.size(), 1u) << "tubes of one diameter still ask";
    EXPECT_EQ(statusAtBox, PrinterStatusText(psComplete));
    EXPECT_EQ(boxes[0].text, QStringLiteral("ワークを交換してください - マークチューブ, 4.0φ "));
    EXPECT_EQ(boxes[0].flags & 0xF0, unsigned(MB_ICONINFORMATION));
    EXPECT_EQ(emu.CommandCount('M'), 2u);
    EXPECT_EQ(form->ListView->topLevelItemCount(), 0);
    EXPECT_TRUE(form->isMinimized());
    EXPECT_FALSE(form->StopBtn->isEnabled());
    EXPECT_EQ(form->StopBtn->text(), QStringLiteral("一時停止"));
    const std::vector<std::pair<EditDocument*, bool>> expected{
        {first, false}, {second, false}, {first, true}, {second, true}};
    EXPECT_EQ(editor, expected);
}

TEST_F(PrintFormTest, PauseAndResumeFollowTheCaption) {
    emu.HoldPrinting(true);
    ASSERT_EQ(form->AddPrintJob(TubeDocument(4)), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('E') >= 2; })) << emu.Transcript();
    // Once the printer reports that it prints, the button offers the pause.
    ASSERT_TRUE(PumpUntil([&] { return form->StopBtn->text() == QStringLiteral("一時停止"); }))
        << emu.Transcript();

    QTest::mouseClick(form->StopBtn, Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return form->StopBtn->text() == QStringLiteral("印字再開"); }));
    auto records = emu.Records();
    const int pause = FindLine(records, "code=ccPause");
    ASSERT_GE(pause, 0) << emu.Transcript();
    EXPECT_GE(FindLine(records, "> R StatusRequest", pause), 0) << "the status follows the pause";

    QTest::mouseClick(form->StopBtn, Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return form->StopBtn->text() == QStringLiteral("一時停止"); }));
    records = emu.Records();
    EXPECT_GE(FindLine(records, "code=ccResume", pause), 0) << emu.Transcript();
    EXPECT_TRUE(boxes.empty()) << "the printer took both";

    emu.HoldPrinting(false);
    EXPECT_TRUE(AllJobsDone()) << emu.Transcript();
}

TEST_F(PrintFormTest, CancelReachesThePrinterBeforeTheNextJobStarts) {
    emu.HoldPrinting(true);
    EditDocument* first = TubeDocument(4);
    EditDocument* second = TubeDocument(6);
    ASSERT_EQ(form->AddPrintJob(first), 0);
    ASSERT_EQ(form->AddPrintJob(second), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('E') >= 2; })) << emu.Transcript();
    emu.ClearRecords();
    // The operator is asked to change the work, and the next job starts,
    // only once the whole cancel has reached the printer.
    std::vector<Record> atBox;
    onBox = [&] { atBox = emu.Records(); };

    form->CancelBtnClick();
    const int cancelAtBox = FindLine(atBox, "code=ccCancel");
    EXPECT_GE(cancelAtBox, 0) << "the box came before the cancel was sent";
    EXPECT_GE(FindLine(atBox, "> T TransferMode data=0", cancelAtBox), 0);
    EXPECT_TRUE(form->isMinimized());
    EXPECT_EQ(form->PrinterThread().JobDocument(), second);
    EXPECT_EQ(form->PrintJobCount(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("ワークを交換してください - マークチューブ, 6.0φ "));
    EXPECT_EQ(boxes[0].owner, nullptr) << "over the monitor the cancel has just minimized";
    EXPECT_NE(std::find(editor.begin(), editor.end(), std::make_pair(first, true)), editor.end());

    emu.HoldPrinting(false);
    ASSERT_TRUE(AllJobsDone()) << emu.Transcript();
    const auto records = emu.Records();
    const int cancel = FindLine(records, "code=ccCancel");
    ASSERT_GE(cancel, 0) << emu.Transcript();
    EXPECT_GE(FindLine(records, "> T TransferMode", cancel), 0) << emu.Transcript();
    const int setup = FindLine(records, "> M JobSetup");
    ASSERT_GE(setup, 0) << emu.Transcript();
    EXPECT_GT(setup, cancel) << "the next job is set up after the cancel\n" << emu.Transcript();
    EXPECT_EQ(emu.CommandCount('M'), 1u);
    EXPECT_LT(FindLine(records, "code=ccCancel", cancel + 1), 0) << "one cancel only";
}

// The commands among `records` from `from` on, each as its letter, a
// control command with its code and a transfer mode with its value
// ("G0", "T1").
std::vector<std::string> CommandTokens(const std::vector<Record>& records, std::size_t from = 0) {
    std::vector<std::string> tokens;
    for (std::size_t i = from; i < records.size(); ++i) {
        const Record& r = records[i];
        if (r.kind != Record::Kind::Command) continue;
        std::string token(1, r.letter);
        if (r.letter == 'G') token += std::to_string(ReadLe16(r.bytes, kFrameHeaderSize));
        if (r.letter == 'T' && r.bytes.size() > kFrameHeaderSize)
            token += std::to_string(int(std::uint8_t(r.bytes[kFrameHeaderSize])));
        tokens.push_back(token);
    }
    return tokens;
}

// Over many cancels, whichever thread gets to the line first: the printer
// hears the monitor's cancel, with its end of the transfer and its status
// request, and only then the printer thread's reset and end of the transfer
// for the job it gave up.
TEST_F(PrintFormTest, EveryCancelReachesThePrinterBeforeThePrinterThreadsReset) {
    emu.HoldPrinting(true); // the copy stays with the printer; the thread watches it
    const std::vector<std::string> expected{"G0", "T0", "R", "G4", "T0"};
    for (int round = 1; round <= 24; ++round) {
        SCOPED_TRACE("cancel " + std::to_string(round));
        ASSERT_EQ(form->AddPrintJob(TubeDocument(4)), 0);
        ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('E') >= 2; })) << emu.Transcript();
        const std::size_t cancelAt = emu.Records().size();
        form->CancelBtnClick();
        const auto ended = [&] {
            const auto records = emu.Records();
            const auto tokens = CommandTokens(records, cancelAt);
            return std::count(tokens.begin(), tokens.end(), "T0") >= 2 && !records.empty() &&
                   records.back().kind != Record::Kind::Command && form->PrintJobCount() == 0;
        };
        ASSERT_TRUE(PumpUntil(ended)) << emu.Transcript();
        EXPECT_EQ(CommandTokens(emu.Records(), cancelAt), expected) << emu.Transcript();
        emu.ClearRecords();
    }
}

// The printer fails the monitor's control commands: it refuses the next
// one, or leaves it unanswered. The operator is told once, as the
// printer's communication error.
class PrintFormControlFailureTest : public PrintFormShortWaitsTest {
protected:
    void FailNextControl(bool silent) {
        if (silent)
            emu.SilenceLetter('G', 1);
        else
            emu.Refuse('G');
    }
    void ExpectCommErrorBox(QObject* owner) {
        ASSERT_EQ(boxes.size(), 1u) << emu.Transcript();
        EXPECT_EQ(boxes[0].text, QStringLiteral("通信エラー"));
        EXPECT_EQ(boxes[0].caption, QStringLiteral("ソルヴァ"));
        EXPECT_EQ(boxes[0].flags & 0xF0, unsigned(MB_ICONERROR));
        EXPECT_EQ(boxes[0].owner, owner);
    }
};

struct PauseFailure {
    const char* name;
    bool silent;
    bool resume; // the operator resumes a paused job (else pauses a printing one)
    friend void PrintTo(const PauseFailure& f, std::ostream* os) { *os << f.name; }
};

class PrintFormPauseFailureTest : public PrintFormControlFailureTest,
                                  public ::testing::WithParamInterface<PauseFailure> {};

TEST_P(PrintFormPauseFailureTest, APauseOrResumeThePrinterDoesNotTakeIsReported) {
    emu.HoldPrinting(true);
    ASSERT_EQ(form->AddPrintJob(TubeDocument(4)), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('E') >= 2; })) << emu.Transcript();
    ASSERT_TRUE(PumpUntil([&] { return form->StopBtn->text() == QStringLiteral("一時停止"); }));
    if (GetParam().resume) {
        QTest::mouseClick(form->StopBtn, Qt::LeftButton);
        ASSERT_TRUE(PumpUntil([&] { return form->StopBtn->text() == QStringLiteral("印字再開"); }));
    }
    const QString state = PrinterStatusText(GetParam().resume ? psPaused : psPrinting);
    ASSERT_TRUE(PumpUntil([&] { return form->Status->text() == state; })) << emu.Transcript();
    ASSERT_TRUE(boxes.empty());
    const QString offered = form->StopBtn->text();

    FailNextControl(GetParam().silent);
    QTest::mouseClick(form->StopBtn, Qt::LeftButton);
    ExpectCommErrorBox(form.get());
    // The printer stays as it was, and the monitor says so.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(form->StopBtn->text(), offered);
    EXPECT_EQ(form->Status->text(), state);
    EXPECT_EQ(form->PrintJobCount(), 1);

    // The next press goes through, without a box.
    QTest::mouseClick(form->StopBtn, Qt::LeftButton);
    EXPECT_TRUE(PumpUntil([&] { return form->StopBtn->text() != offered; })) << emu.Transcript();
    EXPECT_EQ(boxes.size(), 1u);
    if (form->StopBtn->text() == QStringLiteral("印字再開")) QTest::mouseClick(form->StopBtn, Qt::LeftButton);
    emu.HoldPrinting(false);
    EXPECT_TRUE(AllJobsDone()) << emu.Transcript();
}

INSTANTIATE_TEST_SUITE_P(Printer, PrintFormPauseFailureTest,
                         ::testing::Values(PauseFailure{"PauseRefused", false, false},
                                           PauseFailure{"PauseUnanswered", true, false},
                                           PauseFailure{"ResumeRefused", false, true},
                                           PauseFailure{"ResumeUnanswered", true, true}),
                         [](const ::testing::TestParamInfo<PauseFailure>& info) {
                             return std::string(info.param.name);
                         });

// The parameter: the printer leaves the cancel unanswered (else refuses it).
class PrintFormCancelFailureTest : public PrintFormControlFailureTest,
                                   public ::testing::WithParamInterface<bool> {};

TEST_P(PrintFormCancelFailureTest, ACancelThePrinterDoesNotTakeIsReported) {
    emu.HoldPrinting(true);
    EditDocument* doc = TubeDocument(4);
    ASSERT_EQ(form->AddPrintJob(doc), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('E') >= 2; })) << emu.Transcript();
    const std::size_t cancelAt = emu.Records().size();

    FailNextControl(GetParam());
    QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
    ExpectCommErrorBox(nullptr);
    // The PC has given the job up all the same: the monitor is empty, the
    // document the operator's again.
    EXPECT_EQ(form->PrintJobCount(), 0);
    EXPECT_TRUE(form->isMinimized());
    EXPECT_EQ(editor.back(), std::make_pair(doc, true));

    // The failed cancel is not followed by its end of the transfer: the
    // first one the printer hears is the printer thread's, after its reset.
    ASSERT_TRUE(PumpUntil([&] {
        const auto tokens = CommandTokens(emu.Records(), cancelAt);
        return std::find(tokens.begin(), tokens.end(), "T0") != tokens.end();
    })) << emu.Transcript();
    const auto tokens = CommandTokens(emu.Records(), cancelAt);
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.front(), "G0") << emu.Transcript();
    const auto reset = std::find(tokens.begin(), tokens.end(), "G4");
    EXPECT_LT(reset, std::find(tokens.begin(), tokens.end(), "T0")) << emu.Transcript();
    EXPECT_EQ(boxes.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Printer, PrintFormCancelFailureTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Unanswered" : "Refused");
                         });

TEST_F(PrintFormTest, CancelWithoutAJobOnlySendsTheCancel) {
    form->CancelBtnClick();
    EXPECT_TRUE(emu.WaitFor([](const std::vector<Record>& r) { return FindLine(r, "code=ccCancel") >= 0; }));
    EXPECT_TRUE(editor.empty());
    EXPECT_EQ(form->PrintJobCount(), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PrintFormTest, CancellingTheOnlyJobEmptiesTheMonitor) {
    emu.HoldPrinting(true);
    EditDocument* doc = TubeDocument(4);
    ASSERT_EQ(form->AddPrintJob(doc), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('E') >= 2; })) << emu.Transcript();
    form->CancelBtnClick();
    EXPECT_EQ(form->PrintJobCount(), 0);
    EXPECT_EQ(form->PrinterThread().JobDocument(), nullptr);
    EXPECT_TRUE(form->isMinimized());
    EXPECT_FALSE(form->StopBtn->isEnabled());
    EXPECT_EQ(editor.back(), std::make_pair(doc, true));
    EXPECT_TRUE(boxes.empty());
    // The printer thread lets go of the job: reset and the end of transfer.
    EXPECT_TRUE(PumpUntil([&] { return !emu.TransferMode(); })) << emu.Transcript();
}

TEST_F(PrintFormTest, ASequentialTubeStaysEditableWhileItPrints) {
    settings.Work[wsTube].SequentinalPrint = true;
    EditDocument* doc = TubeDocument(4, 3);
    ASSERT_EQ(form->AddPrintJob(doc), 0);
    // The first two poles go; the last waits for a successor.
    ASSERT_TRUE(PumpUntil([&] { return emu.RasterImages().size() >= 2; })) << emu.Transcript();
    EXPECT_TRUE(editor.empty()) << "the operator keeps appending poles";
    form->CancelBtnClick();
    EXPECT_EQ(form->PrintJobCount(), 0);
    EXPECT_EQ(editor, (std::vector<std::pair<EditDocument*, bool>>{{doc, true}}));
}

TEST_F(PrintFormTest, AnErrorDuringAJobBringsTheMonitorBack) {
    emu.HoldPrinting(true);
    ASSERT_EQ(form->AddPrintJob(TubeDocument(4)), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('E') >= 2; })) << emu.Transcript();
    form->showMinimized();
    PrinterErrors workOut;
    workOut.error = 0x02;
    emu.RaiseError(workOut);
    ASSERT_TRUE(PumpUntil([&] { return form->Status->text() == PrinterStatusText(psWorkOut); }))
        << emu.Transcript();
    EXPECT_FALSE(form->isMinimized());
    EXPECT_EQ(form->Status->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(form->Status->BlinkRate(), 1000u);

    emu.ClearError();
    emu.HoldPrinting(false);
    EXPECT_TRUE(AllJobsDone()) << emu.Transcript();
    // The end of the job may show 印字完了 until the printer next reports.
    EXPECT_TRUE(PumpUntil([&] { return form->Status->text() == PrinterStatusText(psReady); }))
        << form->Status->text().toStdString();
    EXPECT_EQ(form->Status->BlinkRate(), 0u);
}

TEST_F(PrintFormTest, WhileThePcSendsTheMonitorShowsSendingWithThePause) {
    // The printer reports itself ready (state 0) while it takes the job in.
    emu.SetReplyDelay(std::chrono::milliseconds(20), 'D');
    ASSERT_EQ(form->AddPrintJob(TubeDocument(4, 6)), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('D') >= 4; })) << emu.Transcript();
    ASSERT_GE(FindLine(emu.Records(), "< R StatusReply"), 0) << "a status reply came during the sending";
    EXPECT_EQ(form->Status->text(), PrinterStatusText(psSending));
    EXPECT_EQ(form->Status->BlinkRate(), 1000u);
    EXPECT_EQ(form->StopBtn->text(), QStringLiteral("一時停止"));
    EXPECT_TRUE(form->StopBtn->isEnabled());
    ASSERT_TRUE(AllJobsDone()) << emu.Transcript();
    EXPECT_TRUE(PumpUntil([&] { return form->Status->text() == PrinterStatusText(psReady); }));
}

TEST_F(PrintFormTest, OnceThePcHasSentItAllTheTextIsWhatThePrinterDoes) {
    // The plate goes as one raster and the printer makes it while the PC
    // pauses after the copy; it is done well before the pause ends.
    form->PrinterThread().CopyPause = std::chrono::milliseconds(400);
    emu.SetPrintPace({std::chrono::milliseconds(10), 50});
    EditDocument* plate = PlateDocument(2);
    plate->PrintJob.Loops = 3;
    ASSERT_EQ(form->AddPrintJob(plate), 0);
    ASSERT_TRUE(AllJobsDone()) << emu.Transcript();
    EXPECT_TRUE(PumpUntil([&] { return form->Status->text() == PrinterStatusText(psReady); }));
    const std::vector<QString> shown = form->ShownFrom(psPrinting);
    ASSERT_FALSE(shown.empty()) << "the printer reported its printing";
    EXPECT_EQ(std::count(shown.begin(), shown.end(), PrinterStatusText(psSending)), 0)
        << "shown after 印字中: " << QStringList(shown.begin(), shown.end()).join(u' ').toStdString();
    EXPECT_NE(std::find(shown.begin(), shown.end(), PrinterStatusText(psComplete)), shown.end());
}

TEST_F(PrintFormShortWaitsTest, ThePrintersCallsBringTheMonitorInFrontOfTheMainWindow) {
    QWidget mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("RK40Win"));
    mainWindow.resize(320, 240);
    emu.HoldPrinting(true);
    ASSERT_EQ(form->AddPrintJob(TubeDocument(4)), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('E') >= 2; })) << emu.Transcript();
    // The operator clicks the main window.
    mainWindow.show();
    mainWindow.raise();
    // Asked again each round: an activation of the monitor still queued from
    // the job's start may arrive after the first ask.
    ASSERT_TRUE(PumpUntil([&] {
        mainWindow.activateWindow();
        return mainWindow.isActiveWindow();
    }));
    ASSERT_FALSE(form->isActiveWindow());

    PrinterErrors workOut;
    workOut.error = 0x02;
    emu.RaiseError(workOut);
    EXPECT_TRUE(PumpUntil([&] { return form->isActiveWindow(); }, std::chrono::seconds(3)))
        << "the error is shown behind the main window";
    EXPECT_FALSE(form->isMinimized());
    emu.ClearError();

    // The next job asks for a change of work: at the monitor, in front, the
    // box over the monitor even while the desktop still has the main window
    // active (over that one it would lift the main window above the monitor).
    bool frontAtBox = false;
    QWidget* boxParent = nullptr;
    onBox = [&] {
        boxParent = MessageBoxParent(boxes.back());
        frontAtBox = PumpUntil([&] { return form->isActiveWindow(); }, std::chrono::seconds(3));
    };
    ASSERT_EQ(form->AddPrintJob(TubeDocument(6)), 0);
    // The error wait ends at the thread's next look; until then it may bring
    // the monitor forward again, so the operator's click is repeated.
    ASSERT_TRUE(PumpUntil([&] { return form->Status->text() != PrinterStatusText(psWorkOut); }));
    ASSERT_TRUE(PumpUntil([&] {
        mainWindow.activateWindow();
        return mainWindow.isActiveWindow();
    }));
    emu.HoldPrinting(false);
    ASSERT_TRUE(AllJobsDone()) << emu.Transcript();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(frontAtBox);
    EXPECT_EQ(boxParent, form.get()) << (boxParent ? boxParent->windowTitle().toStdString() : "no window");
}

TEST_F(PrintFormShortWaitsTest, AJobTheLineBreaksOffStaysOnTheMonitorUntilTheOperatorActs) {
    emu.SetReplyDelay(std::chrono::milliseconds(50), 'D');
    EditDocument* doc = TubeDocument(4, 5);
    ASSERT_EQ(form->AddPrintJob(doc), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('D') >= 4; })) << emu.Transcript();
    emu.SilenceLetter('D', 1); // pole 3's block gets no answer
    QTreeWidgetItem* row = form->ListView->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !row->text(4).isEmpty(); })) << emu.Transcript();
    // The poles the printer took: its answered blocks but the blank columns
    // before them (the poles carry a cut, so no black columns are sent).
    int taken = -1;
    for (const Record& r : emu.Records())
        taken += r.kind == Record::Kind::Command && r.letter == 'D' && r.answered;
    EXPECT_GE(taken, 2);
    EXPECT_EQ(row->text(3), QStringLiteral("%1/5").arg(taken)) << emu.Transcript();
    EXPECT_EQ(row->text(4), PrinterStatusText(psCommError));
    EXPECT_TRUE(PumpUntil([&] { return form->Status->text() == PrinterStatusText(psCommError); }));
    // Once the printer answers, it is reset and leaves transfer mode; the
    // failure stays.
    ASSERT_TRUE(PumpUntil([&] { return !emu.TransferMode() && emu.CommandCount('T') >= 2; }))
        << emu.Transcript();
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(form->PrintJobCount(), 1);
    EXPECT_FALSE(form->isMinimized());
    EXPECT_EQ(form->Status->text(), PrinterStatusText(psCommError));
    const std::vector<QString> shown = form->ShownFrom(psCommError);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), PrinterStatusText(psSending)), 0)
        << "shown since the failure: " << QStringList(shown.begin(), shown.end()).join(u' ').toStdString();
    EXPECT_EQ(form->StopBtn->text(), QStringLiteral("印字再開"));
    EXPECT_TRUE(form->StopBtn->isEnabled());
    EXPECT_TRUE(editor.size() == 1 && !editor[0].second) << "the document stays with its job";
    if (const char* shots = std::getenv("RK_MONITOR_SCREENSHOTS")) {
        // For a look at the monitor as the operator sees it (under Xvfb):
        // both phases of the blinking status.
        for (int i = 1; i <= 2; ++i) {
            PumpFor(std::chrono::milliseconds(600));
            form->screen()->grabWindow(0).save(QStringLiteral("%1/monitor-held-%2.png").arg(shots).arg(i));
        }
    }

    // "印字再開" starts the job again from its set-up.
    QTest::mouseClick(form->StopBtn, Qt::LeftButton);
    EXPECT_EQ(form->StopBtn->text(), QStringLiteral("一時停止"));
    EXPECT_TRUE(row->text(3).isEmpty() && row->text(4).isEmpty());
    ASSERT_TRUE(AllJobsDone()) << emu.Transcript();
    EXPECT_EQ(emu.CommandCount('M'), 2u);
    EXPECT_EQ(editor.back(), std::make_pair(doc, true));
}

TEST_F(PrintFormShortWaitsTest, CancellingAJobTheLineBrokeOffClearsTheFailure) {
    emu.SetReplyDelay(std::chrono::milliseconds(20), 'D');
    EditDocument* doc = TubeDocument(4, 4);
    ASSERT_EQ(form->AddPrintJob(doc), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('D') >= 3; })) << emu.Transcript();
    emu.SilenceLetter('D', 1);
    ASSERT_TRUE(PumpUntil([&] { return form->PrinterThread().JobHeld(); })) << emu.Transcript();
    ASSERT_TRUE(PumpUntil([&] { return form->Status->text() == PrinterStatusText(psCommError); }));
    QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
    EXPECT_EQ(form->PrintJobCount(), 0);
    EXPECT_TRUE(form->isMinimized());
    EXPECT_EQ(editor.back(), std::make_pair(doc, true));
    EXPECT_TRUE(PumpUntil([&] { return form->Status->text() == PrinterStatusText(psReady); }))
        << form->Status->text().toStdString();
    EXPECT_FALSE(form->PrinterThread().JobHeld());
}

// The operator cancels a job while its blocks are on the line. Each block
// waits a little for its answer, so the cancel comes while the printer
// thread has a block out and, from the first pole on, draws the next one
// ahead. The data set is the operator's again once its editor is enabled;
// it is closed at the next event, as any close or edit of the operator's
// may come then.
class PrintFormCancelThenCloseTest : public PrintFormTest, public ::testing::WithParamInterface<int> {};

TEST_P(PrintFormCancelThenCloseTest, TheDocumentHandedBackIsNoLongerRead) {
    const std::size_t cancelAfter = std::size_t(GetParam());
    emu.SetReplyDelay(std::chrono::milliseconds(30), 'D');
    EditDocument* doc = TubeDocument(4, 8);
    bool closed = false;
    form->OnEnableEditor = [&](EditDocument* d, bool enabled) {
        editor.push_back({d, enabled});
        if (closed || d != doc || !enabled) return;
        QTimer::singleShot(0, form.get(), [&] {
            EXPECT_FALSE(form->DocumentInUse(*doc)) << "the editor would refuse the close";
            const auto it =
                std::find_if(docs.begin(), docs.end(), [&](const auto& p) { return p.get() == doc; });
            ASSERT_NE(it, docs.end());
            it->reset();
            doc = nullptr; // a next document may come at the same address
            closed = true;
        });
    };
    ASSERT_EQ(form->AddPrintJob(doc), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('D') >= cancelAfter; })) << emu.Transcript();
    form->CancelBtnClick();
    ASSERT_TRUE(PumpUntil([&] { return closed; })) << emu.Transcript();

    // The printer thread and its look-ahead go on to the end of the cancel
    // and to the next job without the closed document.
    ASSERT_TRUE(PumpUntil([&] { return !emu.TransferMode(); })) << emu.Transcript();
    emu.SetReplyDelay(std::chrono::milliseconds(0), 'D');
    const std::size_t rastersBefore = emu.RasterImages().size();
    ASSERT_EQ(form->AddPrintJob(TubeDocument(4, 2)), 0);
    ASSERT_TRUE(AllJobsDone()) << emu.Transcript();
    EXPECT_GE(emu.RasterImages().size(), rastersBefore + 2) << emu.Transcript();
}

INSTANTIATE_TEST_SUITE_P(AfterBlock, PrintFormCancelThenCloseTest, ::testing::Values(1, 2, 3, 5));

// The operator cancels while the printer is slow to answer one of the job's
// frames, or does not answer it at all. The cancel goes out at once; once
// the late answer is in, or the wait for it is over, nothing more of the
// job follows the cancel, only the printer thread's reset and end of the
// transfer. With no other job queued, the monitor then shows the printer
// ready, not the sending it was showing.
struct LateAnswer {
    const char* step;
    char letter;        // the frame whose answer comes late
    std::size_t nth;    // the cancel comes while the nth frame of that letter waits
    bool sequential;    // a tube printed sequentially
    bool never = false; // no answer comes
};

void PrintTo(const LateAnswer& late, std::ostream* os) {
    *os << late.step;
}

// Replies that do not come are given up after 41 polls of 20 ms; a late
// one comes well within that.
class PrintFormCancelWhileLateTest : public PrintFormTest, public ::testing::WithParamInterface<LateAnswer> {
protected:
    PrintFormCancelWhileLateTest() { replyPoll = std::chrono::milliseconds(20); }
};

TEST_P(PrintFormCancelWhileLateTest, NothingOfTheJobFollowsTheCancel) {
    const LateAnswer& late = GetParam();
    settings.Work[wsTube].SequentinalPrint = late.sequential;
    emu.SetReplyDelay(std::chrono::milliseconds(300), late.letter);
    if (late.never) emu.SilenceLetter(late.letter, 1);
    ASSERT_EQ(form->AddPrintJob(TubeDocument(4, 3)), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount(late.letter) >= late.nth; })) << emu.Transcript();
    const std::vector<Record> before = emu.Records();
    const auto lastExchange = std::find_if(before.rbegin(), before.rend(), [](const Record& r) {
        return r.kind == Record::Kind::Command || r.kind == Record::Kind::Reply;
    });
    ASSERT_NE(lastExchange, before.rend());
    ASSERT_EQ(lastExchange->kind, Record::Kind::Command) << "the answer came already\n" << emu.Transcript();
    ASSERT_EQ(lastExchange->answered, !late.never);
    ASSERT_EQ(lastExchange->letter, late.letter) << emu.Transcript();
    ASSERT_TRUE(form->Status->text() == PrinterStatusText(psSending) ||
                form->Status->text() == PrinterStatusText(psReady))
        << form->Status->text().toStdString();

    QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
    const auto ended = [&] {
        const auto records = emu.Records();
        const auto tokens = CommandTokens(records, before.size());
        return std::count(tokens.begin(), tokens.end(), "T0") >= 2 &&
               records.back().kind != Record::Kind::Command;
    };
    ASSERT_TRUE(PumpUntil(ended)) << emu.Transcript();
    // Anything more would come at once, with the late answer.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(CommandTokens(emu.Records(), before.size()),
              (std::vector<std::string>{"G0", "T0", "R", "G4", "T0"}))
        << emu.Transcript();

    EXPECT_EQ(form->PrintJobCount(), 0);
    EXPECT_FALSE(form->StopBtn->isEnabled());
    EXPECT_TRUE(PumpUntil([&] { return form->Status->text() == PrinterStatusText(psReady); }))
        << form->Status->text().toStdString();
    EXPECT_EQ(form->Status->BlinkRate(), 0u);
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(form->Status->text(), PrinterStatusText(psReady)) << "nothing shows the job again";
}

INSTANTIATE_TEST_SUITE_P(
    LateAnswers, PrintFormCancelWhileLateTest,
    ::testing::Values(LateAnswer{"JobSetup", 'M', 1, false}, LateAnswer{"LeadInColumns", 'D', 1, false},
                      LateAnswer{"OpeningBoundary", 'E', 1, false}, LateAnswer{"Cut", 'C', 1, false},
                      LateAnswer{"PoleBlock", 'D', 3, false}, LateAnswer{"ClosingBoundary", 'E', 2, false},
                      LateAnswer{"SequentialBoundary", 'E', 1, true},
                      LateAnswer{"SequentialPoleBlock", 'D', 1, true},
                      LateAnswer{"JobSetupUnanswered", 'M', 1, false, true},
                      LateAnswer{"LeadInColumnsUnanswered", 'D', 1, false, true},
                      LateAnswer{"SequentialPoleBlockUnanswered", 'D', 1, true, true}),
    [](const ::testing::TestParamInfo<LateAnswer>& info) { return std::string(info.param.step); });

TEST_F(PrintFormTest, SensorsAreReadOnlyBetweenJobs) {
    emu.SetSensors(0x41, 0x05);
    SensorBytes sensors;
    EXPECT_EQ(form->GetSensorBytes(sensors), 0);
    EXPECT_EQ(sensors.bytes[0], 0x41);
    EXPECT_EQ(sensors.bytes[1], 0x05);

    emu.HoldPrinting(true);
    ASSERT_EQ(form->AddPrintJob(TubeDocument(4)), 0);
    const std::size_t asked = emu.CommandCount('S');
    try {
        form->GetSensorBytes(sensors);
        ADD_FAILURE() << "the sensors were read during a job";
    } catch (const PrinterLinkError& e) {
        EXPECT_STREQ(e.what(), "PRINTER_ERROR");
    }
    EXPECT_EQ(emu.CommandCount('S'), asked);
}

TEST_F(PrintFormTest, AnEndOfJobThatIsNotThePrintingJobsLeavesTheQueue) {
    emu.HoldPrinting(true);
    EditDocument* first = TubeDocument(4);
    EditDocument* second = TubeDocument(4);
    ASSERT_EQ(form->AddPrintJob(first), 0);
    ASSERT_EQ(form->AddPrintJob(second), 0);
    // A release that found no job, and one of a document that is not printing.
    form->EnableDocument(nullptr);
    form->PrintJobFinished();
    form->EnableDocument(second);
    form->PrintJobFinished();
    EXPECT_EQ(form->PrintJobCount(), 2);
    EXPECT_EQ(form->Queue().Slot(0), first);
    EXPECT_EQ(form->PrinterThread().JobDocument(), first);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PrintFormTest, StatusColoursAndBlinking) {
    form->DisplayStatus(psWorkOut);
    EXPECT_EQ(form->Status->text(), PrinterStatusText(psWorkOut));
    EXPECT_EQ(form->Status->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(form->Status->Shadow().Color(), RGBColor(255, 0, 255));
    EXPECT_EQ(form->Status->BlinkRate(), 1000u);

    form->DisplayStatus(psSending);
    EXPECT_EQ(form->Status->text(), PrinterStatusText(psSending));
    EXPECT_EQ(form->Status->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(form->Status->Shadow().Color(), RGBColor(192, 192, 192));
    EXPECT_EQ(form->Status->BlinkRate(), 1000u);

    form->DisplayStatus(psReady);
    EXPECT_EQ(form->Status->BlinkRate(), 0u);
    form->DisplayStatus(psPaused);
    EXPECT_EQ(form->StopBtn->text(), QStringLiteral("印字再開"));
    EXPECT_EQ(form->Status->BlinkRate(), 0u);

    form->DisplayStatus(6); // not a display code
    EXPECT_EQ(form->Status->text(), PrinterStatusText(psPaused));
    form->DisplayStatus(-16);
    EXPECT_EQ(form->Status->text(), PrinterStatusText(psPaused));
}

TEST_F(PrintFormTest, AnErrorWithoutAJobLeavesTheMonitorMinimized) {
    form->showMinimized();
    form->DisplayStatus(psRibbonOut);
    EXPECT_TRUE(form->isMinimized());
}

TEST_F(PrintFormTest, ClosingOnlyMinimizes) {
    form->show();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isMinimized());
    form->showNormal();
    form->Close1->trigger();
    EXPECT_TRUE(form->isMinimized());
}

TEST_F(PrintFormTest, BuzzerButtonShowsWithTheBuzzerSetting) {
    form->show();
    EXPECT_TRUE(form->BuzzerBtn->isHidden());
    form.reset();
    settings.Buzzer = true;
    form = std::make_unique<RecordingPrintForm>(settings, nullptr, sound);
    form->show();
    EXPECT_FALSE(form->BuzzerBtn->isHidden());
    EXPECT_FALSE(form->BuzzerBtn->isChecked());
}

TEST_F(PrintFormTest, BuzzerButtonMutesAndReleasingItPlaysTheAlarmAgain) {
    form.reset();
    settings.Buzzer = true;
    form = std::make_unique<RecordingPrintForm>(settings, nullptr, sound);
    sound.Clear(); // the first monitor's end stopped the alarm
    AlarmPlayer& alarm = form->PrinterThread().Alarm;
    alarm.Find = [](const std::string& name) { return std::filesystem::path("/sounds") / name; };
    form->show();

    alarm.Play(7);
    ASSERT_EQ(sound.Files(), std::vector<std::string>{"alarm07.wav"});
    QTest::mouseClick(form->BuzzerBtn, Qt::LeftButton);
    EXPECT_TRUE(form->BuzzerBtn->isChecked());
    EXPECT_EQ(sound.Stops(), 1) << "pressing the button stops the alarm";
    EXPECT_FALSE(sound.Looping());

    alarm.Play(3); // the printer starts printing: muted
    EXPECT_EQ(sound.Played().size(), 1u);

    QTest::mouseClick(form->BuzzerBtn, Qt::LeftButton);
    EXPECT_FALSE(form->BuzzerBtn->isChecked());
    const auto played = sound.Played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[1].file, "alarm03.wav") << "the alarm asked for while muted";
    EXPECT_TRUE(played[1].loop);
}

} // namespace
} // namespace rk::test
