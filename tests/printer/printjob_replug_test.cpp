// The printer's serial adapter pulled and plugged in again while RK40Win
// runs: the port is named by a link (as /dev/serial/by-id names are), which
// points at one emulated printer, then at nothing, then at a new one on a
// new pseudo-terminal. Printing works again without a restart.
#include "printjobfixture.h"

#include <filesystem>

namespace rk::test {
namespace {

using namespace std::chrono_literals;

class ReplugTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        PlugIn();
        SetProgramDirForTesting(dir.path().toStdString());
        settings.Buzzer = false;
        settings.EndBuzzer = false;
        thread = std::make_unique<TPrinterThread>(settings, &sink, sound);
        thread->IdlePause = 10ms;
        thread->CopyPause = 10ms;
        thread->WatchPause = 5ms;
        thread->Link.PollInterval = 10ms;
        ASSERT_EQ(thread->OpenPort("\\\\.\\COM7", 38400), 0);
        thread->Resume();
    }
    void TearDown() override {
        thread.reset();
        SetProgramDirForTesting({});
    }

    void PlugIn() {
        emu = std::make_unique<PrinterEmulator>();
        ASSERT_TRUE(emu->ok()) << emu->error();
        std::filesystem::remove(link);
        std::filesystem::create_symlink(emu->SlavePath(), link);
    }
    // The adapter goes, and its name with it.
    void Pull() {
        emu.reset();
        std::filesystem::remove(link);
    }

    std::unique_ptr<EditDocument> Document(int poles) {
        auto doc = std::make_unique<EditDocument>(settings, nullptr);
        doc->SetWorkType(wtTube);
        for (int i = 0; i < poles; ++i)
            DrawPole(*doc->AppendLastPole(false), 12, 16, i + 1);
        for (KDat* p = doc->HeadPole; p; p = p->NextPole)
            p->Cut = 0;
        doc->PrintJob.RangeFrom = 1;
        doc->PrintJob.RangeTo = poles;
        doc->PrintJob.Loops = 1;
        return doc;
    }
    std::string Letters() const {
        std::string letters;
        for (const auto& r : emu->Records())
            if (r.kind == PrinterEmulator::Record::Kind::Command) letters += r.letter;
        return letters;
    }
    bool JobEnded(int jobs) {
        return PumpUntil(
            [&] { return sink.finished >= jobs && !emu->TransferMode() && emu->CommandCount('T') >= 2; });
    }
    // Shows since `from`.
    std::vector<int> ShownSince(std::size_t from) const {
        return {sink.statuses.begin() + std::ptrdiff_t(std::min(from, sink.statuses.size())),
                sink.statuses.end()};
    }
    static bool Has(const std::vector<int>& codes, int code) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    }

    QTemporaryDir dir;
    std::filesystem::path link = std::filesystem::path(dir.path().toStdString()) / "ttyUSB-RK40";
    std::unique_ptr<PrinterEmulator> emu;
    ScopedComPort com{7, link.string()};
    Settings settings;
    FakeSound sound;
    RecordingSink sink;
    std::unique_ptr<TPrinterThread> thread;
};

TEST_F(ReplugTest, AnAdapterPulledBetweenJobsServesTheNextJobOnceItIsBack) {
    auto first = Document(2);
    ASSERT_EQ(thread->StartJob(first.get()), 0);
    ASSERT_TRUE(JobEnded(1)) << emu->Transcript();

    Pull();
    ASSERT_TRUE(PumpUntil([&] { return thread->Port.Lost(); }));
    const std::size_t pulledAt = sink.statuses.size();
    const int shownBefore = sink.monitorShown;
    auto second = Document(3);
    ASSERT_EQ(thread->StartJob(second.get()), 0);
    const auto waitStart = std::chrono::steady_clock::now();
    ASSERT_TRUE(PumpUntil([&] { return sink.monitorShown >= shownBefore + 5; }));
    const auto waited = std::chrono::steady_clock::now() - waitStart;
    const auto shown = ShownSince(pulledAt);
    EXPECT_TRUE(Has(shown, psCommError)) << "the line failure";
    EXPECT_FALSE(Has(shown, psPowerOff)) << "not the power-off text: the printer is not the fault";
    EXPECT_EQ(sink.statuses.back(), psCommError);
    // No faster than a wait for a silent printer: one round per poll.
    EXPECT_LE(sink.monitorShown - shownBefore, int(waited / thread->Link.PollInterval) + 2);

    PlugIn();
    ASSERT_TRUE(JobEnded(2)) << emu->Transcript();
    EXPECT_FALSE(thread->Port.Lost());
    EXPECT_EQ(Letters(), "RGTMRDEDDDDET") << "the new printer takes the whole job";
    EXPECT_EQ(emu->RasterImages().size(), 5u);
    EXPECT_TRUE(sink.Showed(psComplete));
}

TEST_F(ReplugTest, AnAdapterPulledInMidJobHoldsTheJobUntilItIsBackAndStartedAgain) {
    emu->SetReplyDelay(20ms, 'D');
    auto doc = Document(5);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu->CommandCount('D') >= 3; })) << emu->Transcript();
    Pull();
    ASSERT_TRUE(PumpUntil([&] { return !sink.held.empty(); }));
    EXPECT_EQ(sink.held[0].code, psCommError);
    EXPECT_EQ(sink.held[0].total, 5);
    EXPECT_LE(sink.held[0].sent, 1);
    const std::size_t heldAt = sink.statuses.size();
    PumpFor(100ms);
    EXPECT_FALSE(Has(ShownSince(heldAt), psPowerOff));
    EXPECT_EQ(sink.statuses.back(), psCommError);

    // Back: the new printer answers, is reset, and the job waits for the
    // operator.
    PlugIn();
    ASSERT_TRUE(PumpUntil([&] { return Letters() == "RGT"; })) << emu->Transcript();
    EXPECT_TRUE(thread->JobHeld());
    thread->RestartHeldJob();
    ASSERT_TRUE(JobEnded(1)) << emu->Transcript();
    EXPECT_EQ(Letters(), "RGTGTMRDEDDDDDDET");
    EXPECT_EQ(emu->RasterImages().size(), 7u);
}

// The adapter goes once the whole copy is with the printer: nothing is on
// the line while the printer prints it, so only the port can tell. The job
// is held with the line failure, as one broken off while it was sent, and
// goes again once the adapter is back and the operator starts it again.
TEST_F(ReplugTest, AnAdapterPulledWhileThePrinterPrintsHoldsTheJobUntilItIsBackAndStartedAgain) {
    emu->HoldPrinting(true); // it prints on, its progress unchanged
    auto doc = Document(3);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu->CommandCount('E') >= 2 && sink.Showed(psPrinting); }))
        << emu->Transcript();
    const int shownBefore = sink.monitorShown;
    Pull();
    ASSERT_TRUE(PumpUntil([&] { return !sink.held.empty(); })) << "the monitor would stay at printing";
    EXPECT_EQ(sink.held[0], (RecordingSink::Held{doc.get(), 3, 3, psCommError}));
    EXPECT_TRUE(thread->JobHeld());
    ASSERT_TRUE(PumpUntil([&] { return sink.statuses.back() == psCommError; }));
    EXPECT_GT(sink.monitorShown, shownBefore) << "the operator is called";
    PumpFor(100ms);
    EXPECT_EQ(sink.statuses.back(), psCommError);
    EXPECT_EQ(sink.finished, 0) << "held, not dropped";

    PlugIn();
    ASSERT_TRUE(PumpUntil([&] { return Letters() == "RGT"; })) << emu->Transcript();
    EXPECT_TRUE(thread->JobHeld());
    thread->RestartHeldJob();
    ASSERT_TRUE(JobEnded(1)) << emu->Transcript();
    EXPECT_EQ(Letters(), "RGTGTMRDEDDDDET") << "the whole job again";
    EXPECT_EQ(emu->RasterImages().size(), 5u);
    EXPECT_TRUE(sink.Showed(psComplete));
}

// A sequential tube job waits for the operator's next pole with nothing on
// the line: an adapter pulled meanwhile holds it all the same.
TEST_F(ReplugTest, AnAdapterPulledWhileASequentialJobWaitsForItsNextPoleHoldsTheJob) {
    settings.Work[wsTube].SequentinalPrint = true;
    auto doc = Document(3);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    // The first two poles go; the third waits for a successor.
    ASSERT_TRUE(PumpUntil([&] { return emu->CommandCount('D') >= 2; })) << emu->Transcript();
    PumpFor(50ms);
    Pull();
    ASSERT_TRUE(PumpUntil([&] { return !sink.held.empty(); })) << "the job would wait for ever";
    EXPECT_EQ(sink.held[0], (RecordingSink::Held{doc.get(), 2, 3, psCommError}));
    ASSERT_TRUE(PumpUntil([&] { return sink.statuses.back() == psCommError; }));

    PlugIn();
    ASSERT_TRUE(PumpUntil([&] { return Letters() == "RGT"; })) << emu->Transcript();
    thread->RestartHeldJob();
    ASSERT_TRUE(PumpUntil([&] { return emu->CommandCount('D') >= 2; })) << emu->Transcript();
    PumpFor(50ms);
    EXPECT_EQ(Letters(), "RGTGTMECDCD") << "sent again from its first pole";
    thread->ReleaseJob();
    ASSERT_TRUE(JobEnded(1)) << emu->Transcript();
}

// A printer that is merely silent while it prints is no failure: with no
// frame of the PC's on the line there is nothing to time out.
TEST_F(ReplugTest, APrinterSilentWhileItPrintsIsNoFailure) {
    emu->HoldPrinting(true);
    auto doc = Document(2);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu->CommandCount('E') >= 2 && sink.Showed(psPrinting); }))
        << emu->Transcript();
    const std::size_t silentAt = sink.statuses.size();
    emu->SetSilent(true);
    // Ten times as long as a reply may take.
    PumpFor(thread->Link.PollInterval * PrinterLink::kReplyPolls * 10);
    EXPECT_TRUE(sink.held.empty());
    EXPECT_FALSE(thread->JobHeld());
    const auto shown = ShownSince(silentAt);
    EXPECT_FALSE(Has(shown, psCommError));
    EXPECT_FALSE(Has(shown, psPowerOff));
    EXPECT_EQ(thread->JobDocument(), doc.get());

    emu->SetSilent(false);
    emu->HoldPrinting(false);
    ASSERT_TRUE(JobEnded(1)) << emu->Transcript();
    EXPECT_TRUE(sink.Showed(psComplete));
}

TEST_F(ReplugTest, CancelWhileTheAdapterIsAwayClearsTheFailure) {
    emu->SetReplyDelay(20ms, 'D');
    auto doc = Document(4);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu->CommandCount('D') >= 3; })) << emu->Transcript();
    Pull();
    ASSERT_TRUE(PumpUntil([&] { return thread->JobHeld() && sink.statuses.back() == psCommError; }));
    thread->ReleaseJob(); // the monitor's cancel
    ASSERT_TRUE(PumpUntil([&] { return sink.statuses.back() == psReady && !thread->JobHeld(); }));
    const std::size_t cancelledAt = sink.statuses.size();
    PumpFor(150ms);
    EXPECT_EQ(sink.statuses.size(), cancelledAt) << "nothing polls the lost port without a job";

    PlugIn();
    auto next = Document(2);
    ASSERT_EQ(thread->StartJob(next.get()), 0);
    ASSERT_TRUE(JobEnded(2)) << emu->Transcript();
    EXPECT_EQ(emu->RasterImages().size(), 4u);
}

// The adapter pulled as the operator cancels a job: the reset after the
// cancel cannot go out, and the monitor says so.
TEST_F(ReplugTest, AnAdapterPulledAsAJobIsCancelledShowsTheLineFailure) {
    emu->SetReplyDelay(20ms, 'D');
    auto doc = Document(4);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu->CommandCount('D') >= 3; })) << emu->Transcript();
    const std::size_t cancelledAt = sink.statuses.size();
    EditDocument* cancelled = thread->CancelJob([&] { Pull(); });
    ASSERT_EQ(cancelled, doc.get());
    thread->HandBack(cancelled);
    ASSERT_TRUE(PumpUntil([&] {
        return sink.statuses.size() > cancelledAt && sink.statuses.back() == psCommError;
    })) << ::testing::PrintToString(ShownSince(cancelledAt));
    EXPECT_FALSE(Has(ShownSince(cancelledAt), psReady)) << ::testing::PrintToString(ShownSince(cancelledAt));
    EXPECT_FALSE(thread->JobHeld());
    EXPECT_EQ(sink.finished, 1);
}

} // namespace
} // namespace rk::test
