// Whole print jobs through the real serial port to the printer emulator.
#include "document/glyphsetlist.h"
#include "platform/cp932.h"
#include "printer/portline.h"
#include "printjobfixture.h"
#include "support/polefixture.h"

#include <atomic>
#include <thread>

namespace rk::test {
namespace {

// A tube document whose poles carry text in the tube's glyph font.
class TextTubeJobTest : public PrintJobTest {
protected:
    void SetUp() override {
        PrintJobTest::SetUp();
        glyphs.Load();
    }

    std::unique_ptr<EditDocument> TubeDocument(int poles) {
        return MakeTubeDocument(settings, glyphs.Head(), poles);
    }

    // The last command the printer heard had this letter.
    bool PumpUntilLastCommandIs(char letter) {
        return PumpUntil([&] { return LastCommand() == letter; });
    }

    GlyphsetList glyphs;
};

TEST_F(TextTubeJobTest, TubeJobGoesOutPoleByPole) {
    auto doc = TubeDocument(2);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    EXPECT_EQ(thread->StartJob(doc.get()), -1) << "one job at a time";
    ASSERT_TRUE(RunUntilFinished()) << emu.Transcript();
    EXPECT_FALSE(thread->JobActive());
    EXPECT_EQ(thread->JobDocument(), nullptr);
    EXPECT_EQ(sink.enabled, 1);
    EXPECT_NE(std::find(sink.statuses.begin(), sink.statuses.end(), psComplete), sink.statuses.end());
    const auto rasters = emu.RasterImages();
    // 40 blank columns, then each pole (the first is cut, so no black lead-in).
    ASSERT_EQ(rasters.size(), 3u) << emu.Transcript();
    for (const auto& r : rasters)
        EXPECT_TRUE(r.problems.empty()) << r.problems;
    EXPECT_EQ(rasters[1].image.width, 80);
    EXPECT_EQ(rasters[1].image.height, 48);
    EXPECT_TRUE(PumpUntilLastCommandIs('T')) << "the job ends with transfer mode 0";
    EXPECT_FALSE(emu.TransferMode());
}

TEST_F(TextTubeJobTest, CancelTakesTheJobAway) {
    auto doc = TubeDocument(3);
    emu.HoldPrinting(true);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('D') >= 1; })) << emu.Transcript();
    thread->ReleaseJob();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_TRUE(PumpUntilLastCommandIs('T')) << emu.Transcript();
    EXPECT_EQ(thread->JobDocument(), nullptr);
}

TEST_F(PrintJobTest, AJobHandedToAnIdleThreadStartsWithoutWaitingForItsNextLook) {
    // The thread looks for work only once an hour now: a job that waited for
    // that look would never start within the test.
    thread->Stop();
    thread->IdlePause = std::chrono::hours(1);
    ASSERT_EQ(thread->Port.Open(), 0);
    thread->Resume();

    auto first = Document(wtTube, 1);
    ASSERT_EQ(thread->StartJob(first.get()), 0);
    ASSERT_TRUE(RunUntilFinished(1)) << emu.Transcript();
    // The thread is back in its idle pause (or on its way there).
    auto second = Document(wtTube, 2);
    ASSERT_EQ(thread->StartJob(second.get()), 0);
    ASSERT_TRUE(RunUntilFinished(2)) << emu.Transcript();
    EXPECT_EQ(sink.finished, 2);
    EXPECT_FALSE(thread->JobActive());
}

TEST_F(PrintJobTest, AnAnswerEndsItsWaitWhileTheGuiThreadIsBusy) {
    // The GUI thread serves no event at all while a worker asks the printer
    // for its status: the answer is read on the port's own thread and ends
    // the wait at once; what it shows follows when the GUI thread is back.
    emu.RaiseError({kWorkOut});
    ASSERT_TRUE(PumpUntil([&] { return sink.Showed(psWorkOut); })) << "the printer's own report";
    sink.statuses.clear();
    std::atomic<int> outcome{-1}; // 0 answered, 1 failed
    std::thread asker([&] {
        try {
            thread->Link.RequestStatus();
            outcome = 0;
        } catch (const PrinterLinkError&) {
            outcome = 1;
        }
    });
    asker.join(); // the GUI thread is held here
    EXPECT_EQ(outcome.load(), 0);
    EXPECT_EQ(StatusToCode(thread->Link.Status()), psWorkOut);
    EXPECT_TRUE(sink.statuses.empty()) << "shown on the GUI thread only";
    EXPECT_TRUE(PumpUntil([&] { return sink.Showed(psWorkOut); }));
}

TEST_F(PrintJobTest, TheJobGoesOnTheLineWhileTheMonitorIsStillShowingIt) {
    // The GUI thread is held inside the monitor's display of "sending" until
    // the printer has the opening copy boundary: the printer thread must not
    // wait for the display, nor for the progress and copies shown with it.
    bool held = false, opened = false;
    sink.onStatus = [&](int code) {
        if (code != psSending || held) return;
        held = true;
        opened = emu.WaitForCommands(1, 'E');
    };
    auto doc = Document(wtTube, 2);
    doc->PrintJob.Loops = 2;
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(RunUntilFinished()) << emu.Transcript();
    EXPECT_TRUE(held);
    EXPECT_TRUE(opened) << emu.Transcript();
    // Shown all the same, in the order the thread asked for them.
    EXPECT_LT(sink.FirstShown(psSending), sink.FirstShown(psComplete));
    ASSERT_FALSE(sink.progress.empty());
    EXPECT_EQ(sink.progress.back(), 0) << "the bar is cleared at the end";
    EXPECT_EQ(sink.loops.front(), 1) << "one copy after this one";
}

TEST_F(PrintJobTest, ShowStatusSoundsTheAlarmOfEachNewCode) {
    settings.Buzzer = true;
    thread->TakeSettings();
    for (int kind = 0; kind <= 8; ++kind)
        soundFiles.push_back("alarm0" + std::to_string(kind) + ".wav");
    const struct {
        int code;
        const char* file; // nullptr: no alarm
    } table[] = {
        {psWorkJam, "alarm08.wav"},   {psSetHead, "alarm05.wav"},  {psWorkOut, "alarm07.wav"},
        {psRibbonOut, "alarm06.wav"}, {psCutter, "alarm02.wav"},   {psPrinting, "alarm03.wav"},
        {psPaused, "alarm04.wav"},    {psSending, "alarm00.wav"},  {psReady, nullptr},
        {psCreatingData, nullptr},    {psComplete, nullptr},       {psOtherError, "alarm02.wav"},
        {psCommError, "alarm02.wav"}, {psPowerOff, "alarm02.wav"},
    };
    for (const auto& row : table) {
        sound.Clear();
        thread->ShowStatus(row.code);
        EXPECT_EQ(sink.statuses.back(), row.code);
        EXPECT_EQ(thread->LastShownStatus(), row.code);
        EXPECT_EQ(sound.Files(), row.file ? std::vector<std::string>{row.file} : std::vector<std::string>{})
            << "code " << row.code;
    }
    // Shown again, a code sounds nothing new; nor does any with the buzzer off.
    sound.Clear();
    thread->ShowStatus(psPowerOff);
    EXPECT_TRUE(sound.Played().empty());
    settings.Buzzer = false;
    thread->TakeSettings();
    thread->ShowStatus(psWorkJam);
    EXPECT_TRUE(sound.Played().empty());
    EXPECT_EQ(sink.statuses.back(), psWorkJam);
}

// A printer link on a real port to the emulator, without a printer thread.
class LinkOnPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emu.ok()) << emu.error();
        port.PortName = "COM8";
        port.BaudRate = 38400;
        port.ReceiveOnEventThread = true;
    }
    // The handlers use the link: the port's thread ends first.
    void TearDown() override { port.Close(); }
    // Asks for the status from a worker thread, `times` times; the requests
    // that failed.
    int RequestFromWorker(int times) {
        std::atomic<int> failed{0};
        std::thread worker([&] {
            for (int i = 0; i < times; ++i) {
                try {
                    link.RequestStatus();
                } catch (const PrinterLinkError&) {
                    ++failed;
                }
            }
        });
        worker.join(); // the GUI thread serves nothing meanwhile
        return failed.load();
    }

    PrinterEmulator emu;
    ScopedComPort com{8, emu.SlavePath()};
    TRSComm port;
    PortLine line{port};
    PrinterLink link{&line};
};

TEST_F(LinkOnPortTest, AWaitingWorkerReadsItsAnswerItselfWithoutTheReceiveHandler) {
    // The receive handler only looks: the answer reaches the worker because
    // it reads the line itself, not by way of the port's thread.
    std::atomic<int> events{0};
    port.OnCommReceive = [&](TRSComm*, std::uint32_t) { ++events; };
    ASSERT_EQ(port.Open(), 0);
    emu.RaiseError({kWorkOut});
    EXPECT_EQ(RequestFromWorker(1), 0) << emu.Transcript();
    EXPECT_EQ(StatusToCode(link.Status()), psWorkOut);
}

TEST_F(LinkOnPortTest, TheWorkerAndTheReceiveHandlerShareTheAnswersWithoutLosingOne) {
    // Both read what comes, whichever is first: every request is answered
    // within its wait, none waits for bytes the other took.
    port.OnCommReceive = [&](TRSComm*, std::uint32_t size) { link.ParseReply(int(size)); };
    ASSERT_EQ(port.Open(), 0);
    emu.RaiseError({kWorkOut});
    EXPECT_EQ(RequestFromWorker(200), 0) << emu.Transcript();
    EXPECT_EQ(emu.CommandCount('R'), 200u);
    EXPECT_EQ(StatusToCode(link.Status()), psWorkOut);
}

} // namespace
} // namespace rk::test
