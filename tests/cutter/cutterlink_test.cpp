// The cutter link against the printer emulator: the start sequence on the
// wire, where it stops when the printer does not answer, what PollCut reads
// from the printer's status reports, what it logs, and the alarm sounds.
#include "cutterfixture.h"

#include "support/logcapture.h"
#include "support/printerframes.h"

#include <QTimer>

namespace rk::cutter::test {
namespace {

using CutterLinkTest = CutterTest;

TEST_F(CutterLinkTest, StartCutSendsResetTransferModeAndTheOrderEachAfterItsAcknowledgement) {
    Start();
    emu.HoldPrinting(true);
    ASSERT_EQ(session->Link().StartCut(160, 5), 0);
    const auto records = emu.Records();
    std::vector<std::string> wire;
    for (const auto& r : records)
        if (r.kind == PrinterEmulator::Record::Kind::Command ||
            r.kind == PrinterEmulator::Record::Kind::Reply)
            wire.push_back((r.kind == PrinterEmulator::Record::Kind::Command ? "> " : "< ") +
                           HexBytes(r.bytes, 99));
    const std::vector<std::string> expected = {
        "> 23 47 30 30 04 00 04 00 00 00", // reset
        "< 25 41 30 30 02 00 47 00",
        "> 23 54 30 30 01 00 01", // transfer mode 1
        "< 25 41 30 30 02 00 54 00",
        "> 23 46 30 30 06 00 a0 00 00 00 05 00", // cut 160 steps, 5 pieces
        "< 25 41 30 30 02 00 46 00",
    };
    EXPECT_EQ(wire, expected) << emu.Transcript();
}

TEST_F(CutterLinkTest, WithoutAnAnswerTheSequenceStopsAtTheExchangeThatFailed) {
    const struct {
        char silent;
        std::vector<std::string> sent;
    } cases[] = {
        {'G', {"> G ControlCommand code=ccReset value=0 unanswered"}},
        {'T', {"> G ControlCommand code=ccReset value=0", "> T TransferMode data=1 unanswered"}},
        {'F',
         {"> G ControlCommand code=ccReset value=0", "> T TransferMode data=1",
          "> F CutOrder steps=160 pieces=5 unanswered"}},
    };
    Start();
    ShortClockFor& clock = ShortClockForLetter(0);
    for (const auto& c : cases) {
        emu.ClearRecords();
        emu.SilenceLetter(c.silent);
        clock.letter = c.silent;
        EXPECT_EQ(session->Link().StartCut(160, 5), -4) << c.silent;
        // The link gives up on its clock, the printer takes in what came on
        // its own: on a busy machine it may not have got to the last frame
        // yet, and it has to get to it while that frame's letter is silenced.
        EXPECT_TRUE(emu.WaitForCommands(c.sent.size())) << c.silent << "\n" << emu.Transcript();
        PumpFor(std::chrono::milliseconds(30)); // nothing more follows
        EXPECT_EQ(CommandLines(), c.sent) << c.silent;
        emu.SilenceLetter(c.silent, 0);
    }
}

// A close during the start is no failure of the printer: it says so, and
// only a real failure leaves its reason in the log.
TEST_F(CutterLinkTest, AStartCancelledByTheCloseIsToldFromAFailure) {
    Start();
    emu.SilenceLetter('G');
    ShortClockForLetter('G');
    CutterLink& link = session->Link();
    {
        LogCapture log(QStringLiteral("rk.cutter.warning=true"));
        EXPECT_EQ(link.StartCut(160, 5), CutterLink::kStartFailed);
        const std::vector<std::string> expected = {std::string("rk.cutter: cut not started: ") +
                                                   kTimeoutError};
        EXPECT_EQ(log.Taken(), expected);
    }
    // The window closes while the reset waits for its answer.
    emu.ClearRecords();
    line->letter = 0; // the wait keeps its full length
    LogCapture log(QStringLiteral("rk.cutter.warning=true"));
    QTimer::singleShot(30, [&link] { link.Terminate(); });
    EXPECT_EQ(link.StartCut(160, 5), CutterLink::kStartCancelled);
    EXPECT_TRUE(log.Taken().empty()) << ::testing::PrintToString(log.Taken());
    EXPECT_EQ(CommandLines(), std::vector<std::string>{"> G ControlCommand code=ccReset value=0 unanswered"});
    // Once closed, nothing more goes out.
    EXPECT_EQ(link.StartCut(160, 5), CutterLink::kStartCancelled);
    EXPECT_EQ(emu.CommandCount(), 1u);
}

// Pause and resume and the status request give the window only their
// result; why they failed is logged.
TEST_F(CutterLinkTest, AFailedControlOrStatusRequestIsLoggedWithItsReason) {
    Start();
    ShortClockForLetter(0).always = true;
    emu.SetSilent(true);
    CutterLink& link = session->Link();
    LogCapture log(QStringLiteral("rk.cutter.warning=true"));
    EXPECT_EQ(link.SendControl(rk::ccPause), -1);
    EXPECT_FALSE(link.RequestStatus());
    const std::vector<std::string> expected = {
        "rk.cutter: control command " + std::to_string(unsigned(rk::ccPause)) + " failed: " + kTimeoutError,
        std::string("rk.cutter: status request failed: ") + kTimeoutError,
    };
    EXPECT_EQ(log.Taken(), expected);
}

TEST_F(CutterLinkTest, AnOrderRefusedByThePrinterStillCountsAsTaken) {
    Start();
    emu.HoldPrinting(true);
    emu.Refuse('F', 1, 1);
    EXPECT_EQ(session->Link().StartCut(160, 5), 0);
}

TEST_F(CutterLinkTest, PollCutReadsTheLastStatusReport) {
    struct Case {
        const char* name;
        std::uint8_t state, percent, error, head, machine, other;
        int expected;
    };
    const Case cases[] = {
        {"ready", 0, 0, 0, 0, 0, 0, 0},
        {"cutting", 1, 50, 0, 0, 0, 0, 1},
        {"paused", 2, 50, 0, 0, 0, 0, 2},
        {"done", 0, 100, 0, 0, 0, 0, 100},
        {"done whatever the state", 3, 100, kCutter, 0, 0, 0, 100},
        {"state 3 without an error", 3, 10, 0, 0, 0, 0, 0},
        {"cutter", 3, 10, kCutter, 0, 0, 0, -9},
        {"work out", 3, 10, kWorkOut, 0, 0, 0, -2},
        {"work jam", 3, 10, kWorkJam, 0, 0, 0, -10},
        {"stocker", 3, 10, 0, 0, kStocker, 0, -13},
        {"hardware", 3, 10, 0, 0, kHardware, 0, -14},
        {"head", 3, 10, 0, kHeadNotSet, 0, 0, -5},
        {"other", 3, 10, 0, 0, 0, 1, -15},
        {"error bits while cutting are not looked at", 1, 10, kCutter, 0, 0, 0, 1},
    };
    Start();
    for (const Case& c : cases) {
        std::string block(11, '\0');
        block[0] = char(c.state);
        block[4] = char(c.percent);
        block[6] = char(c.error);
        block[7] = char(c.head);
        block[8] = char(c.machine);
        block[9] = char(c.other);
        emu.SendStray(ReplyFrame('R', block));
        ASSERT_TRUE(PumpUntil([&] {
            const auto s = session->Link().Link.Status();
            return std::string(s.bytes.begin(), s.bytes.end()) == block;
        })) << c.name;
        EXPECT_EQ(session->Link().PollCut(), c.expected) << c.name;
    }
}

TEST_F(CutterLinkTest, AnEndSequenceThePrinterDoesNotTakeIsLoggedOnlyWhenTheCategoryIsOn) {
    Start();
    emu.SilenceLetter('T');
    ShortClockForLetter('T');
    {
        LogCapture quiet;
        session->Link().EndCut();
        EXPECT_TRUE(quiet.Taken().empty());
    }
    LogCapture log(QStringLiteral("rk.cutter.warning=true"));
    session->Link().EndCut();
    const std::vector<std::string> expected = {std::string("rk.cutter: end of the cut sequence not taken: ") +
                                               kTimeoutError};
    EXPECT_EQ(log.Taken(), expected);
}

TEST_F(CutterLinkTest, AlarmsFollowTheStateTheyFirstSee) {
    for (const char* name : {"alarm00.wav", "alarm01.wav", "alarm02.wav", "alarm03.wav", "alarm04.wav"})
        WriteAll(dir / name, "RIFF");
    Start();
    CutterLink& link = session->Link();
    ASSERT_TRUE(link.SoundAvailable());
    ASSERT_TRUE(link.Alarm00Found());
    const struct {
        int code;
        const char* starts; // "" for none
    } steps[] = {
        {1, "alarm03.wav"}, {1, ""}, {0, ""},   {-9, "alarm02.wav"}, {-9, ""}, {-2, "alarm02.wav"},
        {2, "alarm04.wav"}, {6, ""}, {-16, ""}, {1, "alarm03.wav"},
    };
    for (const auto& step : steps) {
        sound.Clear();
        link.ShowStatus(step.code);
        const auto played = sound.Played();
        if (*step.starts) {
            ASSERT_EQ(played.size(), 1u) << step.code;
            EXPECT_EQ(played[0].file, step.starts) << step.code;
            EXPECT_TRUE(played[0].loop) << step.code;
            EXPECT_FALSE(played[0].synchronous) << step.code;
        } else {
            EXPECT_TRUE(played.empty()) << step.code;
        }
    }
    EXPECT_TRUE(sound.Looping()) << "state 0 leaves the loop playing";
}

TEST_F(CutterLinkTest, NoAlarmWithoutTheMarkerFilesOrADevice) {
    WriteAll(dir / "alarm01.wav", "RIFF");
    WriteAll(dir / "alarm03.wav", "RIFF");
    Start();
    EXPECT_TRUE(session->Link().SoundAvailable());
    EXPECT_FALSE(session->Link().Alarm00Found());
    session->Link().ShowStatus(1);
    EXPECT_TRUE(sound.Played().empty());

    WriteAll(dir / "alarm00.wav", "RIFF");
    sound.available = false;
    CutterLink silent(sound);
    EXPECT_FALSE(silent.SoundAvailable());
    EXPECT_FALSE(silent.Alarm00Found());
    silent.ShowStatus(1);
    EXPECT_TRUE(sound.Played().empty());
    EXPECT_TRUE(sound.Tones().empty());
}

} // namespace
} // namespace rk::cutter::test
