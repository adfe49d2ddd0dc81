// Whole cut runs through the session against the printer emulator: the
// frames of a run, pause and resume, a printer error, a printer that does
// not answer, closing during a run and during a wait, presses nested in a
// wait, and the piece counter across runs and program starts.
#include "cutterfixture.h"
#include "platform/messagebox.h"
#include "support/fakeprompts.h"

namespace rk::cutter::test {
namespace {

using Clock = std::chrono::steady_clock;

// StartBtnClick runs a whole cut before it returns, so these helpers are read from Script steps
// while the run's loop processes events, or after the run has ended.
class CutterRunTest : public CutterTest {
protected:
    bool Cutting() const { return session->CutRunState() == crsRunning; }
    bool ShowsCaption(StartCaption c) const { return view.Caption() == c; }
    // The click is queued with zero delay, so it runs from the event loop after the current script
    // step has returned, not nested inside it. Steps that call StartBtnClick directly test the
    // nested case instead.
    void Press() {
        QTimer::singleShot(0, [this] { session->StartBtnClick(); });
    }
    // The run's end as the window shows it.
    void ExpectIdleWith(RunText text) {
        EXPECT_EQ(view.Text(), text);
        EXPECT_EQ(view.Caption(), StartCaption::Start);
        EXPECT_TRUE(view.inputsEnabled);
        // Two checks are needed because crsIdle alone does not show that the run has unwound:
        // InRun must be false as well.
        EXPECT_EQ(session->CutRunState(), crsIdle);
        EXPECT_FALSE(session->InRun());
    }
};

// One click carries the whole run: reset, transfer mode, order, status until done, then the end of
// the sequence. The inputs are locked once and focus returns to the diameter once. The counter
// grows by the view's default quantity of 5.
TEST_F(CutterRunTest, ARunOrdersTheCutFollowsThePrinterToTheEndAndEndsTheSequence) {
    Start();
    session->StartBtnClick();
    EXPECT_TRUE(MatchesFramesGolden("cutter/cut_run", emu));
    ExpectIdleWith(RunText::Finished);
    EXPECT_EQ(view.texts.front(), RunText::Running);
    EXPECT_EQ(view.disabledCount, 1) << "the inputs are locked during the run";
    EXPECT_EQ(view.focused, 1);
    EXPECT_EQ(session->PieceCounter(), 5);
}

// Each order carries CutStepsFor of the view's length and diameter, with the quantity passed
// whole. Worked: 2.5 mm × 20 mm gives 163, and 2.0 mm × 1000 mm gives 8184. The counter adds every
// quantity: 1, 10 000, 10 012, then 10 015.
TEST_F(CutterRunTest, TheOrderCarriesTheCorrectedStepsAndTheWholeQuantity) {
    const struct {
        double diameter, length, quantity;
        const char* order;
    } cases[] = {
        {2.5, 20, 1, "> F CutOrder steps=163 pieces=1"},
        {2.0, 1000, 9999, "> F CutOrder steps=8184 pieces=9999"},
        {7.9, 4, 12, "> F CutOrder steps=30 pieces=12"},
        {8.0, 250, 3, "> F CutOrder steps=2000 pieces=3"},
    };
    Start();
    int total = 0;
    for (const auto& c : cases) {
        emu.ClearRecords();
        view.diameter = c.diameter;
        view.length = c.length;
        view.quantity = c.quantity;
        session->StartBtnClick();
        const auto lines = CommandLines();
        // A completed run sends five commands: reset, transfer mode 1, the order, transfer mode 0
        // and reset. The order is third.
        ASSERT_EQ(lines.size(), 5u) << emu.Transcript();
        EXPECT_EQ(lines[2], c.order);
        total += int(c.quantity);
        EXPECT_EQ(session->PieceCounter(), total);
    }
}

// Printing is held at 0 %. The script presses on the Pause caption, which means running, presses
// again on the Resume caption, which means paused, and releases printing once Pause shows again.
TEST_F(CutterRunTest, PauseAndResumeFromTheButton) {
    Start();
    emu.HoldPrinting(true); // the printer stands at 0 % until the script lets it go
    Script script;
    script.On([&] { return ShowsCaption(StartCaption::Pause); }, [&] { Press(); })
        .On([&] { return ShowsCaption(StartCaption::Resume); }, [&] { Press(); })
        .On([&] { return ShowsCaption(StartCaption::Pause); }, [&] { emu.HoldPrinting(false); });
    session->StartBtnClick();
    // Done() shows every step ran before the run ended, so no press came too late to matter.
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(MatchesFramesGolden("cutter/pause_resume", emu));
    const std::vector<StartCaption> captions = {StartCaption::Pause, StartCaption::Resume,
                                                StartCaption::Pause, StartCaption::Start};
    EXPECT_EQ(view.captions, captions);
    const std::vector<RunText> texts = {RunText::Running, RunText::Paused, RunText::Running,
                                        RunText::Finished};
    EXPECT_EQ(view.texts, texts);
    ExpectIdleWith(RunText::Finished);
}

// With alarm00.wav present, the alarms follow the state. The error is raised once cutting begins
// and is cleared only after the window shows it with the run still counted as running. Printing is
// released when Running shows again.
TEST_F(CutterRunTest, APrinterErrorShowsInRedAndTheRunGoesOnWhenItClears) {
    for (const char* name : {"alarm00.wav", "alarm01.wav", "alarm02.wav", "alarm03.wav"})
        WriteAll(dir / name, "RIFF");
    Start();
    emu.HoldPrinting(true);
    Script script;
    script.On([&] { return Cutting(); }, [&] { emu.RaiseError({kCutter}); })
        .On([&] { return view.Text() == RunText::CutterError; },
            [&] {
                EXPECT_EQ(view.Caption(), StartCaption::Pause) << "an error counts as running";
                EXPECT_FALSE(view.inputsEnabled);
                emu.ClearError();
            })
        .On([&] { return view.Text() == RunText::Running; }, [&] { emu.HoldPrinting(false); });
    session->StartBtnClick();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(MatchesFramesGolden("cutter/printer_error", emu));
    const std::vector<RunText> texts = {RunText::Running, RunText::CutterError, RunText::Running,
                                        RunText::Finished};
    EXPECT_EQ(view.texts, texts);
    EXPECT_TRUE(IsRed(RunText::CutterError));
    // The sounds are alarm03 while cutting, alarm02 on the error, then alarm03 again.
    EXPECT_EQ(sound.Files(), (std::vector<std::string>{"alarm03.wav", "alarm02.wav", "alarm03.wav"}));
    ExpectIdleWith(RunText::Finished);
}

// Both stocker codes share one text. Codes with no text of their own, such as −1, −5 and −15, show
// the plain Error text. Every error text is red, and so is the communication error.
TEST_F(CutterRunTest, ErrorTextsOfThePrinterCodes) {
    const struct {
        int code;
        RunText text;
    } cases[] = {
        {-13, RunText::StockerError}, {-14, RunText::StockerError}, {-10, RunText::WorkJam},
        {-9, RunText::CutterError},   {-2, RunText::WorkOut},       {-1, RunText::Error},
        {-5, RunText::Error},         {-15, RunText::Error},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorTextFor(c.code), c.text) << c.code;
        EXPECT_TRUE(IsRed(ErrorTextFor(c.code)));
    }
    for (RunText white : {RunText::Waiting, RunText::Running, RunText::Paused, RunText::Finished})
        EXPECT_FALSE(IsRed(white));
    EXPECT_TRUE(IsRed(RunText::CommError));
}

// Only the reset's wait is short here, so the run ends at the first exchange. The inputs are never
// locked, the caption never changes, and the counter stays 0 because no order was taken.
TEST_F(CutterRunTest, APrinterThatDoesNotTakeTheOrderEndsTheRunAndTheWindowStaysUsable) {
    Start();
    ShortClockForLetter('G');
    emu.SilenceLetter('G', 1);
    session->StartBtnClick();
    EXPECT_TRUE(MatchesFramesGolden("cutter/no_reply", emu));
    EXPECT_EQ(view.texts, (std::vector<RunText>{RunText::Running, RunText::CommError}));
    EXPECT_EQ(view.disabledCount, 0);
    EXPECT_TRUE(view.captions.empty());
    EXPECT_EQ(session->CutRunState(), crsIdle);
    EXPECT_EQ(session->PieceCounter(), 0) << "an order the printer did not take is not counted";

    // The operator presses again once the printer is back.
    line->letter = 0;
    // Clearing the records keeps the earlier failed attempt out of what the next run is checked
    // against.
    emu.ClearRecords();
    session->StartBtnClick();
    // The same session runs normally afterwards, so the failure left no state behind.
    ExpectIdleWith(RunText::Finished);
    EXPECT_EQ(session->PieceCounter(), 5);
}

// Once at least two status requests have been made while cutting, every wait becomes short and the
// printer stops answering. The run must then end within seconds as a communication error, yet
// count the 5 pieces already ordered.
TEST_F(CutterRunTest, APrinterThatFallsSilentDuringTheRunEndsItAsACommunicationError) {
    Start();
    ShortClockFor& clock = ShortClockForLetter(0);
    // The fixture's 60 s limit means a quiet printer is normally never asked. The short limit here
    // makes the run ask for status after 60 ms of quiet.
    session->QuietLimit = std::chrono::milliseconds(60);
    emu.HoldPrinting(true);
    Script script;
    // Quiet but there: the run asks for the status and goes on.
    script.On([&] { return Cutting() && emu.CommandCount('R') >= 2; },
              [&] {
                  clock.always = true;
                  emu.SetSilent(true);
              });
    const auto start = Clock::now();
    session->StartBtnClick();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(script.Done());
    ExpectIdleWith(RunText::CommError);
    EXPECT_EQ(view.Caption(), StartCaption::Start);
    EXPECT_EQ(session->PieceCounter(), 5) << "the order had been taken";
    const auto lines = CommandLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 2], "> R StatusRequest unanswered");
    // The end of the sequence is still sent after the status request fails, and it goes unanswered
    // too.
    EXPECT_EQ(lines.back(), "> T TransferMode data=0 unanswered") << "the end of the sequence is tried";

    clock.always = false;
    emu.SetSilent(false);
    emu.HoldPrinting(false);
    // With clocks, printer and limit restored, a second run completes normally, and the counter
    // reaches 10.
    session->QuietLimit = std::chrono::seconds(60);
    session->StartBtnClick();
    ExpectIdleWith(RunText::Finished);
    EXPECT_EQ(session->PieceCounter(), 10);
}

// Closing mid-run ends the run in crsClosing. The window is hidden once, the counter is saved with
// the order counted, and the port is closed.
TEST_F(CutterRunTest, ClosingDuringARunCountsTheOrderEndsTheSequenceAndSavesTheCounter) {
    Start();
    emu.HoldPrinting(true);
    Script script;
    script.On([&] { return Cutting(); }, [&] { session->FormCloseQuery(); });
    session->StartBtnClick();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(session->CutRunState(), crsClosing);
    EXPECT_FALSE(session->InRun());
    EXPECT_EQ(view.hidden, 1);
    EXPECT_EQ(CounterText(), "5");
    EXPECT_FALSE(session->Link().Port.IsOpen());
    EXPECT_TRUE(MatchesFramesGolden("cutter/close_mid_run", emu));
}

// The reset's answer is delayed 150 ms, and the window is closed while that first reset waits. The
// close path then sends transfer mode 0 and its own reset, but never transfer mode 1 or the order.
TEST_F(CutterRunTest, ClosingWhileTheResetWaitsSendsNoCutOrderAfterIt) {
    Start();
    emu.SetReplyDelay(std::chrono::milliseconds(150), 'G');
    Script script;
    script.On([&] { return emu.CommandCount('G') == 1; }, [&] { session->FormCloseQuery(); });
    session->StartBtnClick();
    EXPECT_TRUE(script.Done());
    // This waits until both resets are acknowledged, so the command list is complete before it is
    // compared.
    ASSERT_TRUE(emu.WaitFor([](const auto& records) {
        return std::count_if(records.begin(), records.end(), [](const auto& r) {
                   return r.kind == PrinterEmulator::Record::Kind::Reply && r.letter == 'A' &&
                          r.line.find("letter=G") != std::string::npos;
               }) == 2;
    }));
    const std::vector<std::string> sent = {"> G ControlCommand code=ccReset value=0",
                                           "> T TransferMode data=0",
                                           "> G ControlCommand code=ccReset value=0"};
    EXPECT_EQ(CommandLines(), sent) << emu.Transcript();
    EXPECT_EQ(session->PieceCounter(), 0);
    // The counter is still written at close even though it stayed 0.
    EXPECT_EQ(CounterText(), "0");
}

// The second T is transfer mode 0, so the order is done and the end of the sequence is waiting for
// its answer when the window closes.
TEST_F(CutterRunTest, ClosingWhileTheRunEndsStillResetsThePrinter) {
    Start();
    emu.SetReplyDelay(std::chrono::milliseconds(80), 'T');
    Script script;
    // The order is done and the end of the sequence waits for the printer.
    script.On([&] { return emu.CommandCount('T') == 2; }, [&] { session->FormCloseQuery(); });
    session->StartBtnClick();
    EXPECT_TRUE(script.Done());
    const auto lines = CommandLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "> G ControlCommand code=ccReset value=0") << emu.Transcript();
    EXPECT_EQ(session->CutRunState(), crsClosing);
    // Finished is never shown, because the window was closed before the run reached its end.
    EXPECT_EQ(view.Text(), RunText::Running) << "a closed window is told nothing more";
    EXPECT_EQ(CounterText(), "5");
}

// The reset's and the order's answers are delayed 80 ms, and a click arrives during each wait.
// Neither nested click starts a second run, so exactly one sequence goes out.
TEST_F(CutterRunTest, PressesWhileTheOrderWaitsStartNoSecondRun) {
    Start();
    emu.SetReplyDelay(std::chrono::milliseconds(80), 'G');
    emu.SetReplyDelay(std::chrono::milliseconds(80), 'F');
    Script script;
    script.On([&] { return emu.CommandCount('G') == 1; }, [&] { session->StartBtnClick(); })
        .On([&] { return emu.CommandCount('F') == 1; }, [&] { session->StartBtnClick(); });
    session->StartBtnClick();
    EXPECT_TRUE(script.Done());
    const std::vector<std::string> sent = {"> G ControlCommand code=ccReset value=0",
                                           "> T TransferMode data=1", "> F CutOrder steps=160 pieces=5",
                                           "> T TransferMode data=0",
                                           "> G ControlCommand code=ccReset value=0"};
    EXPECT_EQ(CommandLines(), sent);
    EXPECT_EQ(session->PieceCounter(), 5);
    ExpectIdleWith(RunText::Finished);
}

// The queued press sends the pause, whose answer is delayed. A direct click while that answer
// waits must send nothing. The close on the Resume caption then ends the run, so StartBtnClick
// returns.
TEST_F(CutterRunTest, APressWhileAPauseIsAskedSendsNoSecondControl) {
    Start();
    emu.HoldPrinting(true);
    emu.SetReplyDelay(std::chrono::milliseconds(80), 'G');
    Script script;
    script.On([&] { return Cutting(); }, [&] { Press(); })
        .On([&] { return emu.CommandCount('G') == 2; }, [&] { session->StartBtnClick(); })
        .On([&] { return ShowsCaption(StartCaption::Resume); }, [&] { session->FormCloseQuery(); });
    session->StartBtnClick();
    EXPECT_TRUE(script.Done());
    const auto lines = CommandLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "> G ControlCommand code=ccPause value=0"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "> G ControlCommand code=ccResume value=0"), 0);
}

// Worked: 5 + 3 = 8 is saved at close and read back at the next start. Then 8 + 12 = 20. A start
// closed at once writes the same 20 again, and none of this logs anything.
TEST_F(CutterRunTest, TheCounterAddsUpOverRunsAndProgramStarts) {
    Start();
    EXPECT_EQ(session->PieceCounter(), 0);
    session->StartBtnClick();
    view.quantity = 3;
    session->StartBtnClick();
    EXPECT_EQ(session->PieceCounter(), 8);
    session->FormCloseQuery();
    EXPECT_EQ(CounterText(), "8");

    // Assigning a new session destroys the old one first, which is the program starting again.
    Start(); // the program again
    EXPECT_EQ(session->PieceCounter(), 8);
    view.quantity = 12;
    session->StartBtnClick();
    session->FormCloseQuery();
    EXPECT_EQ(CounterText(), "20");

    Start(); // closed at once: the counter stays
    session->FormCloseQuery();
    EXPECT_EQ(CounterText(), "20");
    EXPECT_EQ(log.str(), "");
}

// The pieces of a run are lost when the counter cannot be written at close,
// but not silently: the operator learns which file and why, once the
// printer is reset. A read-only counter stays as it was, for root too.
TEST_F(CutterRunTest, ACounterThatCannotBeWrittenAtCloseIsReported) {
    // Leaving only owner read permission makes the write at close fail, as the comment above says,
    // for root too.
    WriteAll(dir / "cutter.txt", "3");
    std::filesystem::permissions(dir / "cutter.txt", std::filesystem::perms::owner_read);
    Start();
    FakePrompts prompts;
    session->StartBtnClick();
    session->FormCloseQuery();
    EXPECT_EQ(CounterText(), "3");
    EXPECT_FALSE(session->Link().Port.IsOpen());
    // Exactly one message box is shown: an error naming the file and the reason access was
    // refused, under the program's caption.
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text.toStdString(),
              "ファイル \"" + (dir / "cutter.txt").string() +
                  "\" に書き込めませんでした。\n理由：アクセスが許可されていません");
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("チューブ定寸カット"));
    EXPECT_NE(prompts.messages[0].flags & MB_ICONERROR, 0u);
}

// An unreadable counter is set aside once and counting starts from 0. Five pieces are saved. The
// next start reads 5 and logs nothing further.
TEST_F(CutterRunTest, AnUnreadableCounterStartsFromZeroOnceAndKeepsTheFile) {
    WriteAll(dir / "cutter.txt", "twelve");
    Start();
    EXPECT_EQ(session->PieceCounter(), 0);
    session->StartBtnClick();
    session->FormCloseQuery();
    EXPECT_EQ(CounterText(), "5");
    EXPECT_EQ(ReadAll(dir / "cutter.bak"), "twelve");
    const std::string said = log.str();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    Start();
    EXPECT_EQ(session->PieceCounter(), 5);
    EXPECT_EQ(log.str(), said) << "nothing more to say";
}

// Port indexes 0 to 3 map to COM1 to COM4, and 7 falls back to COM1. Baudrate indexes 0 to 3 map
// to 19200 to 115200, while 9600 and 57600 are taken literally.
TEST_F(CutterRunTest, ThePortAndSpeedComeFromTheSettings) {
    const struct {
        int port, baud;
        const char* name;
        std::uint32_t rate;
    } cases[] = {{0, 0, "COM1", 19200},  {1, 1, "COM2", 38400},   {2, 2, "COM3", 57600},
                 {3, 3, "COM4", 115200}, {7, 9600, "COM1", 9600}, {0, 57600, "COM1", 57600}};
    // No real serial device is opened on a machine that has one.
    ScopedComPort com2{2, (dir / "COM2").string()}, com3{3, (dir / "COM3").string()},
        com4{4, (dir / "COM4").string()};
    for (const auto& c : cases) {
        WriteAll(dir / "RK40Win.INI", "[Sirial]\r\nPort=" + std::to_string(c.port) +
                                          "\r\nBaudrate=" + std::to_string(c.baud) + "\r\n");
        // The session is only created, never shown, because the port's name and speed are all this
        // test checks.
        session = std::make_unique<CutterSession>(view, dir.path(), sound, log);
        session->Create();
        EXPECT_EQ(session->Link().Port.PortName, c.name) << c.port;
        EXPECT_EQ(session->Link().Port.BaudRate, c.rate) << c.baud;
    }
}

} // namespace
} // namespace rk::cutter::test
