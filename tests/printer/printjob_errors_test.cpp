// A print job when things go wrong: the printer reports an error, stops
// answering, the line refuses a write, the operator cancels. Each is played
// through the emulator on the real port.
#include "printjobfixture.h"
#include "support/logcapture.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace rk::test {
namespace {

using Kind = PrinterEmulator::Record::Kind;

// The PC's end of the line: the real port, refusing every write while
// `failing` is set, as a port whose device went away does.
class FailingLine : public SerialLine {
public:
    explicit FailingLine(TRSComm& port) : port_(port) {}

    std::atomic<bool> failing{false};
    // Writes start failing with the frame that makes this many raster blocks.
    std::atomic<int> failAtRasterBlock{0};
    std::atomic<int> refused{0};

    int Write(const std::uint8_t* data, std::size_t size) override {
        if (size > 1 && data[1] == 'D' && ++blocks_ == failAtRasterBlock.load()) failing = true;
        if (failing.load()) {
            ++refused;
            return -1;
        }
        return port_.Write(data, size);
    }
    int Read(std::uint8_t* data, std::size_t size) override { return port_.Read(data, size); }

private:
    TRSComm& port_;
    int blocks_ = 0; // printer thread only
};

std::size_t CommandsSince(const std::vector<PrinterEmulator::Record>& records, std::size_t from,
                          char letter) {
    std::size_t n = 0;
    for (std::size_t i = from; i < records.size(); ++i)
        if (records[i].kind == Kind::Command && records[i].letter == letter) ++n;
    return n;
}

class PrintJobErrorTest : public PrintJobTest {
protected:
    void SetUp() override {
        PrintJobTest::SetUp();
        settings.Buzzer = true;
        for (int kind = 0; kind <= 8; ++kind)
            soundFiles.push_back("alarm0" + std::to_string(kind) + ".wav");
    }
};

TEST_F(PrintJobErrorTest, PrinterErrorHoldsTheCopyWithTheAlarmUntilItClears) {
    auto doc = Document(wtTube, 3);
    // The printer runs out of work while it takes the job set-up, so the
    // copy's status request finds the error.
    emu.SetReplyDelay(std::chrono::milliseconds(30), 'M');
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntilCommands(1, 'M'));
    emu.RaiseError({kWorkOut});
    ASSERT_TRUE(PumpUntilCommands(5, 'R')) << emu.Transcript();
    EXPECT_EQ(emu.CommandCount('D'), 0u) << "nothing is sent while the printer reports an error";
    EXPECT_EQ(sink.statuses.back(), psWorkOut);
    EXPECT_GT(sink.monitorShown, 0) << "the monitor comes to the front";
    const auto files = sound.Files();
    ASSERT_FALSE(files.empty());
    EXPECT_NE(std::find(files.begin(), files.end(), "alarm07.wav"), files.end()) << "the work-out alarm";
    EXPECT_EQ(files.back(), "alarm02.wav") << "the wait sounds the error alarm";
    EXPECT_EQ(std::count(files.begin(), files.end(), "alarm02.wav"), 1)
        << "once per wait: it loops by itself";
    EXPECT_TRUE(sound.Looping());

    const int stopsBefore = sound.Stops();
    emu.ClearError();
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    EXPECT_GT(sound.Stops(), stopsBefore) << "the alarm stops when the error is gone";
    EXPECT_EQ(emu.RasterImages().size(), 5u);
    EXPECT_TRUE(sink.Showed(psComplete));
    EXPECT_TRUE(MatchesTranscriptGolden("printjob/error_wait", CollapseRepeats(emu.Transcript(false))));
}

TEST_F(PrintJobErrorTest, ErrorInTheMiddleOfACopyStopsBeforeTheNextPole) {
    auto doc = Document(wtTube, 4);
    emu.SetReplyDelay(std::chrono::milliseconds(30), 'D');
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    // Blank columns, black columns, pole 1.
    ASSERT_TRUE(PumpUntilCommands(3, 'D'));
    const std::size_t raisedAt = emu.Records().size();
    emu.RaiseError({kRibbonOut});
    ASSERT_TRUE(PumpUntil([&] { return CommandsSince(emu.Records(), raisedAt, 'R') >= 4; }))
        << emu.Transcript();
    // The pole on the line when the error came may still be answered, and
    // the next may already be on its way; after the first status poll no
    // pole goes out until the error is gone.
    const auto records = emu.Records();
    std::size_t firstPoll = raisedAt;
    while (!(records[firstPoll].kind == Kind::Command && records[firstPoll].letter == 'R'))
        ++firstPoll;
    EXPECT_LE(CommandsSince(records, raisedAt, 'D'), 1u);
    EXPECT_EQ(CommandsSince(records, firstPoll, 'D'), 0u);
    const std::size_t clearedAt = emu.Records().size();
    const int stopsBefore = sound.Stops();
    emu.ClearError();
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    EXPECT_EQ(emu.RasterImages().size(), 6u) << "every pole printed once";
    EXPECT_GE(CommandsSince(emu.Records(), clearedAt, 'D'), 1u);
    const auto files = sound.Files();
    EXPECT_NE(std::find(files.begin(), files.end(), "alarm06.wav"), files.end()) << "the ribbon alarm";
    EXPECT_NE(std::find(files.begin(), files.end(), "alarm02.wav"), files.end());
    EXPECT_GT(sound.Stops(), stopsBefore);
}

// The printing alarm loops by itself; the end of the job must not leave it
// sounding, whether or not the end buzzer replaces it.
class JobEndAlarmTest : public PrintJobErrorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(JobEndAlarmTest, NoLoopingAlarmOutlivesItsJob) {
    settings.EndBuzzer = GetParam();
    auto doc = Document(wtTube, 3);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    const auto played = sound.Played();
    ASSERT_TRUE(std::any_of(played.begin(), played.end(), [](const auto& s) { return s.loop; }))
        << "a looping alarm sounded during the job";
    EXPECT_TRUE(PumpUntil([&] { return !sound.Looping(); })) << "the looping alarm still sounds";
    if (GetParam()) {
        EXPECT_EQ(sound.Files().back(), "alarm01.wav") << "the end buzzer";
    }
}

INSTANTIATE_TEST_SUITE_P(EndBuzzer, JobEndAlarmTest, ::testing::Bool());

// The buzzers sound as they were set when the job started, whatever the
// settings say by the time the printer reports an error or the job ends.
class JobBuzzerSettingsTest : public PrintJobErrorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(JobBuzzerSettingsTest, TheJobKeepsTheBuzzersItStartedWith) {
    const bool onAtStart = GetParam();
    settings.Buzzer = onAtStart;
    settings.EndBuzzer = onAtStart;
    emu.HoldPrinting(true);
    auto doc = Document(wtTube, 2);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntilCommands(2, 'E')) << emu.Transcript();
    settings.Buzzer = !onAtStart;
    settings.EndBuzzer = !onAtStart;
    const std::size_t raisedAt = emu.Records().size();
    emu.RaiseError({kWorkOut});
    ASSERT_TRUE(PumpUntil([&] { return CommandsSince(emu.Records(), raisedAt, 'R') >= 2; }))
        << emu.Transcript();
    emu.ClearError();
    emu.HoldPrinting(false);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    ASSERT_TRUE(sink.Showed(psWorkOut));

    const auto files = sound.Files();
    const bool workOutAlarm = std::find(files.begin(), files.end(), "alarm07.wav") != files.end();
    EXPECT_EQ(workOutAlarm, onAtStart);
    EXPECT_EQ(!files.empty() && files.back() == "alarm01.wav", onAtStart) << "the end buzzer";
    if (!onAtStart) {
        EXPECT_TRUE(files.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(OnOrOffAtStart, JobBuzzerSettingsTest, ::testing::Bool());

TEST_F(PrintJobErrorTest, WithoutSoundTheWaitBeepsEveryRound) {
    sound.available = false;
    auto doc = Document(wtTube, 1);
    emu.SetReplyDelay(std::chrono::milliseconds(30), 'M');
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntilCommands(1, 'M'));
    emu.RaiseError({kCutter});
    ASSERT_TRUE(PumpUntilCommands(5, 'R'));
    const auto tones = sound.Tones();
    EXPECT_GE(tones.size(), 3u);
    for (const auto& [frequency, ms] : tones)
        EXPECT_TRUE(frequency == 1888 && ms == 1000) << frequency << " Hz " << ms << " ms";
    EXPECT_TRUE(sound.Played().empty());
    emu.ClearError();
    ASSERT_TRUE(RunUntilJobEnded());
}

// A job the line breaks off in mid-job: the block on its way gets no
// answer (one only: the printer answers again at once).
class HeldJobTest : public PrintJobTest {
protected:
    // A held job keeps its document and the printer thread may read it to
    // the end, so the documents live until the fixture has stopped the
    // thread, past the test's own locals.
    EditDocument* HeldDocument(int poles) {
        documents.push_back(Document(wtTube, poles));
        return documents.back().get();
    }
    // Runs a job of `poles` poles until the block of pole `lostPole` has gone
    // unanswered and the job is held.
    EditDocument* FailAtPole(int poles, int lostPole) {
        ShortenReplyWaits();
        EditDocument* doc = HeldDocument(poles);
        emu.SetReplyDelay(std::chrono::milliseconds(50), 'D');
        EXPECT_EQ(thread->StartJob(doc), 0);
        // Blank columns, black columns, then the poles: the one before the
        // lost one is on the line (its answer delayed) when the next is
        // silenced.
        EXPECT_TRUE(PumpUntilCommands(std::size_t(2 + lostPole - 1), 'D')) << emu.Transcript();
        emu.SilenceLetter('D', 1);
        EXPECT_TRUE(PumpUntil([&] { return !sink.held.empty(); })) << emu.Transcript();
        return doc;
    }
    bool PrinterBroughtBack() {
        return PumpUntil(
            [&] { return !emu.TransferMode() && LastCommand() == 'T' && LastCommandAnswered(); });
    }
    int HeldAt() const { return sink.FirstShown(sink.held.front().code); }
    // The poles the printer took: its answered blocks but the blank and
    // black columns before them.
    int PolesTaken() const {
        int blocks = 0;
        for (const auto& r : emu.Records())
            blocks += r.kind == Kind::Command && r.letter == 'D' && r.answered;
        return blocks - 2;
    }
    std::vector<std::unique_ptr<EditDocument>> documents;
};

TEST_F(HeldJobTest, ABlockWithoutAnswerKeepsTheJobAndResetsThePrinterOnceItAnswers) {
    auto doc = FailAtPole(6, 2);
    ASSERT_EQ(sink.held.size(), 1u);
    EXPECT_EQ(sink.held[0], (RecordingSink::Held{doc, PolesTaken(), 6, psCommError}))
        << emu.Transcript();
    EXPECT_GE(PolesTaken(), 1);
    EXPECT_TRUE(thread->JobHeld());
    EXPECT_EQ(thread->JobDocument(), doc) << "the job is not dropped";
    EXPECT_TRUE(thread->JobActive());
    EXPECT_EQ(sink.finished, 0);
    EXPECT_EQ(sink.enabled, 0) << "the document stays with the job";
    EXPECT_TRUE(PumpUntil([&] { return sink.monitorShown > 0; })) << "the monitor comes to the front";

    // The printer answers again: it is reset and leaves transfer mode.
    ASSERT_TRUE(PrinterBroughtBack()) << emu.Transcript();
    const std::size_t after = emu.Records().size();
    PumpFor(std::chrono::milliseconds(150));
    EXPECT_EQ(emu.Records().size(), after) << "nothing more until the operator acts\n" << emu.Transcript();
    EXPECT_EQ(sink.FirstShown(psReady, std::size_t(HeldAt())), -1)
        << "the failure stays on the monitor, not \"印字可能\"";
    EXPECT_EQ(sink.statuses.back(), psCommError);
    EXPECT_FALSE(sink.pausePrinting.empty());
    EXPECT_FALSE(sink.pausePrinting.back()) << "the button offers to start the job again";
    EXPECT_TRUE(thread->JobHeld());
    EXPECT_TRUE(MatchesTranscriptGolden("printjob/held_failure", CollapseRepeats(emu.Transcript(false))));

    // Started again, the whole job prints from its set-up.
    emu.ClearRecords();
    thread->RestartHeldJob();
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    EXPECT_FALSE(thread->JobHeld());
    EXPECT_EQ(CommandLetters(), "GTMRDEDDDDDDDET");
    EXPECT_EQ(emu.RasterImages().size(), 8u);
    EXPECT_TRUE(sink.Showed(psComplete));
    EXPECT_EQ(sink.finished, 1);
    EXPECT_EQ(sink.enabled, 1);
}

TEST_F(HeldJobTest, ACopyThePcSendsItselfCountsItsOwnPolesAndCopiesLeft) {
    ShortenReplyWaits();
    emu.SetRepeatCopies(false); // the PC sends each copy
    emu.SetReplyDelay(std::chrono::milliseconds(50), 'D');
    EditDocument* doc = HeldDocument(3);
    doc->PrintJob.Loops = 3;
    ASSERT_EQ(thread->StartJob(doc), 0);
    // The first copy (blank and black columns, three poles) has gone; the
    // second copy's black columns and first pole are on the line.
    ASSERT_TRUE(PumpUntilCommands(7, 'D')) << emu.Transcript();
    emu.SilenceLetter('D', 1);
    ASSERT_TRUE(PumpUntil([&] { return !sink.held.empty(); })) << emu.Transcript();
    EXPECT_EQ(Commands('E').size(), 3u) << "the failure came in the second copy";
    EXPECT_EQ(sink.held[0].sent, PolesTaken() - 4) << "poles of the second copy only\n" << emu.Transcript();
    EXPECT_EQ(sink.held[0].total, 3);
    EXPECT_TRUE(PumpUntil([&] { return doc->PrintJob.Loops == 2; }))
        << "two copies are left to print: " << doc->PrintJob.Loops;
}

TEST_F(HeldJobTest, CancellingAHeldJobReleasesItAndClearsTheFailure) {
    FailAtPole(4, 3);
    ASSERT_EQ(sink.held.size(), 1u);
    EXPECT_EQ(sink.held[0].sent, PolesTaken());
    EXPECT_GE(PolesTaken(), 2);
    ASSERT_TRUE(PrinterBroughtBack()) << emu.Transcript();
    const std::size_t cancelAt = emu.Records().size();
    thread->ReleaseJob(); // the monitor's cancel
    EXPECT_EQ(sink.finished, 1);
    EXPECT_EQ(sink.enabled, 1);
    ASSERT_TRUE(PumpUntil([&] { return sink.statuses.back() == psReady; })) << "the failure is cleared";
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(thread->JobHeld());
    EXPECT_EQ(thread->JobDocument(), nullptr);
    EXPECT_EQ(emu.Records().size(), cancelAt) << "a printer already reset is left alone\n"
                                              << emu.Transcript();
    thread->RestartHeldJob(); // nothing held any more
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(emu.CommandCount('M'), 1u);
}

TEST_F(HeldJobTest, ACancelWhileTheHeldJobsResetIsOnTheLineResetsOnce) {
    // The printer answers again and is reset; the cancel comes while the
    // reset's last frame waits for its answer.
    emu.SetReplyDelay(std::chrono::milliseconds(200), 'T');
    FailAtPole(4, 3);
    ASSERT_EQ(sink.held.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return LastCommand() == 'T' && !LastCommandAnswered(); }))
        << emu.Transcript();
    thread->ReleaseJob();
    ASSERT_TRUE(PumpUntil([&] { return sink.statuses.back() == psReady; })) << emu.Transcript();
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(thread->JobHeld());
    EXPECT_EQ(emu.CommandCount('G'), 2u) << "the job's reset and the one after the failure\n"
                                        << emu.Transcript();
    EXPECT_FALSE(emu.TransferMode());
}

TEST_F(HeldJobTest, APrinterSilentInMidJobShowsTheLineFailureUntilItAnswers) {
    ShortenReplyWaits();
    EditDocument* doc = HeldDocument(3);
    emu.SetReplyDelay(std::chrono::milliseconds(20), 'D');
    ASSERT_EQ(thread->StartJob(doc), 0);
    ASSERT_TRUE(PumpUntilCommands(2, 'D'));
    emu.SetSilent(true); // switched off
    ASSERT_TRUE(PumpUntil([&] { return !sink.held.empty(); })) << emu.Transcript();
    EXPECT_EQ(sink.held[0].code, psCommError);
    // Asked for its status round after round, it stays silent.
    const std::size_t heldRecords = emu.Records().size();
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('R') >= 4; })) << emu.Transcript();
    EXPECT_EQ(sink.FirstShown(psReady, std::size_t(HeldAt())), -1);
    EXPECT_EQ(sink.statuses.back(), psCommError);
    EXPECT_EQ(sink.finished, 0);
    EXPECT_GT(emu.Records().size(), heldRecords);

    emu.SetSilent(false);
    ASSERT_TRUE(PrinterBroughtBack()) << emu.Transcript();
    EXPECT_EQ(emu.CommandCount('M'), 1u) << "the job waits for the operator";
    EXPECT_EQ(sink.statuses.back(), psCommError);
    thread->RestartHeldJob();
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    EXPECT_EQ(emu.CommandCount('M'), 2u);
}

// The thread's link writes through a FailingLine; the line outlives the
// thread (the fixture's TearDown stops it first).
class LineFailureTest : public PrintJobTest {
protected:
    void SetUp() override {
        PrintJobTest::SetUp();
        line = std::make_unique<FailingLine>(thread->Port);
        thread->Link.SetLine(line.get()); // while the thread has no job and leaves the link alone
    }
    std::unique_ptr<FailingLine> line;
};

TEST_F(LineFailureTest, RefusedWriteInMidJobShowsPowerOffUntilTheLineWorks) {
    line->failAtRasterBlock = 3; // blank columns, black columns, then pole 1 fails
    auto doc = Document(wtTube, 3);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntil([&] { return line->refused.load() >= 4 && sink.Showed(psPowerOff); }));
    const int failedAt = sink.FirstShown(psPowerOff);
    EXPECT_EQ(sink.FirstShown(psReady, std::size_t(failedAt)), -1);
    EXPECT_EQ(sink.statuses.back(), psPowerOff);
    EXPECT_EQ(emu.CommandCount('D'), 2u) << "the refused frame never reached the printer";
    ASSERT_EQ(sink.held.size(), 1u);
    EXPECT_EQ(sink.held[0], (RecordingSink::Held{doc.get(), 0, 3, psPowerOff}));
    EXPECT_EQ(sink.enabled, 0);

    line->failing = false;
    ASSERT_TRUE(PumpUntil([&] { return LastCommand() == 'T' && !emu.TransferMode(); })) << emu.Transcript();
    EXPECT_EQ(sink.FirstShown(psReady, std::size_t(failedAt)), -1);
    EXPECT_TRUE(thread->JobHeld());
}

// The reset that ends a cancelled job does not get through: the monitor
// shows why, as a status request that failed the same way does, not that
// the printer is ready.
struct LostReset {
    const char* name;
    bool writeRefused; // else the printer never answers it
    int shown;
    friend void PrintTo(const LostReset& c, std::ostream* os) { *os << c.name; }
};

class LostResetTest : public LineFailureTest, public ::testing::WithParamInterface<LostReset> {};

TEST_P(LostResetTest, ACancelWhoseResetIsLostShowsWhy) {
    ShortenReplyWaits();
    emu.SetReplyDelay(std::chrono::milliseconds(30), 'D');
    auto doc = Document(wtTube, 4);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntilCommands(3, 'D')) << emu.Transcript();
    const std::size_t cancelledAt = sink.statuses.size();
    // The printer heard the cancel; only the reset after it is lost.
    EditDocument* cancelled = thread->CancelJob([&] {
        if (GetParam().writeRefused)
            line->failing = true;
        else
            emu.SilenceLetter('G');
    });
    ASSERT_EQ(cancelled, doc.get());
    thread->HandBack(cancelled);
    ASSERT_TRUE(PumpUntil([&] {
        return sink.statuses.size() > cancelledAt && sink.statuses.back() == GetParam().shown;
    })) << ::testing::PrintToString(sink.statuses)
        << emu.Transcript();
    EXPECT_EQ(sink.FirstShown(psReady, cancelledAt), -1) << ::testing::PrintToString(sink.statuses);
    EXPECT_EQ(emu.CommandCount('G'), GetParam().writeRefused ? 1u : 2u) << "one reset tried\n"
                                                                        << emu.Transcript();
    EXPECT_FALSE(thread->JobHeld()) << "the job was cancelled, not held";
    EXPECT_EQ(sink.finished, 1);
}

INSTANTIATE_TEST_SUITE_P(HowTheResetIsLost, LostResetTest,
                         ::testing::Values(LostReset{"PrinterSilent", false, psCommError},
                                           LostReset{"WriteRefused", true, psPowerOff}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the monitor shows as a code keeps its reason in the printer's log.
TEST_F(LineFailureTest, ALineFaultInMidJobIsLoggedWithItsReason) {
    const LogCapture log(QStringLiteral("rk.printer=true"));
    line->failAtRasterBlock = 3;
    auto doc = Document(wtTube, 3);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntil([&] { return !sink.held.empty(); }));
    const std::vector<std::string> lines = log.Taken();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        std::string("rk.printer: print job broken off: ") + kRs232cError),
              lines.end())
        << ::testing::PrintToString(lines);
}

TEST_F(PrintJobTest, ASetUpWithoutReplyIsLoggedWithItsReason) {
    ShortenReplyWaits();
    const LogCapture log(QStringLiteral("rk.printer=true"));
    emu.SilenceLetter('G', 1);
    auto doc = Document(wtTube, 3);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    const std::vector<std::string> lines = log.Taken();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        std::string("rk.printer: print job not set up: ") + kTimeoutError),
              lines.end())
        << ::testing::PrintToString(lines);
}

TEST_F(PrintJobTest, PortClosedBeforeTheJobRetriesTheSetUpOnceItIsBack) {
    thread->Port.Close();
    auto doc = Document(wtTube, 3);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    // Every round of the wait fails to write its status request.
    ASSERT_TRUE(PumpUntil([&] { return sink.monitorShown >= 3; }));
    EXPECT_EQ(emu.CommandCount(), 0u);
    EXPECT_TRUE(sink.Showed(psPowerOff));
    EXPECT_EQ(sink.statuses.back(), psPowerOff);
    EXPECT_FALSE(sink.Showed(psSending));
    EXPECT_EQ(thread->JobDocument(), doc.get()) << "the job stays queued";

    ASSERT_EQ(thread->Port.Open(), 0);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    EXPECT_EQ(CommandLetters(), "RGTMRDEDDDDET");
    EXPECT_TRUE(sink.Showed(psComplete));
}

TEST_F(PrintJobTest, SetUpWithoutReplyIsRetriedOnceThePrinterReportsNoError) {
    ShortenReplyWaits();
    emu.SilenceLetter('G', 1);
    auto doc = Document(wtTube, 3);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    // The reset goes unanswered; the printer is asked for its status, and
    // the job starts again from the reset.
    EXPECT_EQ(CommandLetters(), "GRGTMRDEDDDDET");
    const int failedAt = sink.FirstShown(psPowerOff);
    ASSERT_GE(failedAt, 0);
    EXPECT_GT(sink.FirstShown(psReady, std::size_t(failedAt)), failedAt);
    EXPECT_EQ(sink.finished, 1);
    EXPECT_TRUE(MatchesFramesGolden("printjob/setup_retry", emu, false));
}

TEST_F(PrintJobTest, CancelWhileTheSetUpWaitsForThePrinterEndsTheJob) {
    ShortenReplyWaits();
    emu.SetSilent(true);
    auto doc = Document(wtTube, 3);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntil([&] { return sink.Showed(psCommError); })) << "the status request went unanswered";
    thread->ReleaseJob();
    ASSERT_TRUE(RunUntilFinished());
    ASSERT_TRUE(PumpUntil([&] { return sink.statuses.back() == psReady; }));
    emu.SetSilent(false);
    PumpFor(std::chrono::milliseconds(150));
    const std::string letters = CommandLetters();
    EXPECT_EQ(std::count(letters.begin(), letters.end(), 'G'), 1) << letters << ": no second set-up";
    EXPECT_EQ(letters.find_first_of("TMDE"), std::string::npos) << letters;
    EXPECT_EQ(thread->JobDocument(), nullptr);
    EXPECT_EQ(sink.enabled, 1);
}

TEST_F(PrintJobTest, CancelInMidJobResetsThePrinterAndTheNextJobRuns) {
    auto doc = Document(wtTube, 4);
    auto next = Document(wtGridLabel, 2);
    sink.onFinished = [&] {
        if (sink.finished == 1) { // the queue's next job
            EXPECT_EQ(thread->StartJob(next.get()), 0);
        }
    };
    emu.SetReplyDelay(std::chrono::milliseconds(30), 'D');
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntilCommands(3, 'D'));
    const std::size_t cancelAt = CommandLetters().size();
    thread->ReleaseJob();
    EXPECT_EQ(sink.enabled, 1) << "the document can be edited again at once";
    ASSERT_TRUE(RunUntilJobEnded(2)) << emu.Transcript();

    // The block on the line may still be answered; then the printer thread
    // resets the printer and ends the transfer, and the next job follows.
    std::string after = CommandLetters().substr(cancelAt);
    if (!after.empty() && after[0] == 'D') after.erase(0, 1);
    EXPECT_EQ(after, "GT"
                     "GTMREDDET")
        << emu.Transcript();
    const auto controls = Commands('G');
    EXPECT_EQ(ReadLe16(controls[1].bytes, kFrameHeaderSize), ccReset);
    EXPECT_EQ(sink.enabled, 2);
    EXPECT_EQ(emu.JobSetup().work, 2) << "the grid label's set-up";
}

// A nameplate cancelled while its raster is being drawn: the printer is
// reset once, and left out of transfer mode.
TEST_F(PrintJobTest, ANameplateCancelledWhileItIsDrawnIsResetOnce) {
    auto doc = Document(wtPlate, 3);
    bool cancelled = false;
    // The plate's drawing announces itself before its first pole is drawn.
    sink.onStatus = [&](int code) {
        if (code == psCreatingData && !std::exchange(cancelled, true)) thread->ReleaseJob();
    };
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    PumpFor(std::chrono::milliseconds(100));
    ASSERT_TRUE(cancelled);
    const std::string letters = CommandLetters();
    EXPECT_EQ(emu.CommandCount('D'), 0u) << letters;
    EXPECT_EQ(emu.CommandCount('G'), 2u) << "the set-up's reset and the cancel's\n" << emu.Transcript();
    EXPECT_EQ(letters.substr(letters.size() - 2), "GT") << letters;
    EXPECT_FALSE(emu.TransferMode());
    EXPECT_EQ(sink.enabled, 1);
}

TEST_F(PrintJobTest, CancelAsTheJobCompletesLeavesTheNextJobAlone) {
    auto doc = Document(wtTube, 2);
    auto next = Document(wtTube, 3);
    bool cancelled = false;
    // The operator cancels just as the job reaches 100 %: the monitor
    // releases the job and starts the next one from the queue.
    sink.onProgress = [&](int percent) {
        if (percent == 100 && !cancelled) {
            cancelled = true;
            thread->ReleaseJob();
        }
    };
    sink.onFinished = [&] {
        if (sink.finished == 1) {
            EXPECT_EQ(thread->StartJob(next.get()), 0);
        }
    };
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(RunUntilFinished(2)) << emu.Transcript();
    ASSERT_TRUE(PumpUntil([&] { return Commands('E').size() >= 4 && LastCommand() == 'T'; }))
        << "the next job is printed, not released with the first\n"
        << emu.Transcript();
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(sink.finished, 2) << "each job ends once";
    EXPECT_EQ(sink.enabled, 2);
    EXPECT_EQ(thread->JobDocument(), nullptr);
}

} // namespace
} // namespace rk::test
