// The printer emulator driven over its pseudo-terminal with hand-built bytes,
// as the PC would send them; its answers checked byte for byte against the
// protocol's tables. Waits are bounded; no assertion needs a fast machine.
#include "support/framesgolden.h"
#include "support/printeremulator.h"
#include "support/pty.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace rk::test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;

// Commands as the PC builds them.
const std::string kStatusRequest = "#R00\x00\x00"s;
// Every command starts with '#', its letter and "00", then a two-byte little-endian payload
// length, which is zero here.
const std::string kSensorRequest = "#S00\x00\x00"s;
const std::string kCut = "#C00\x00\x00"s;
// A control command's four-byte payload is the code byte followed by three zero bytes.
std::string Control(std::uint8_t code) {
    return "#G00\x04\x00"s + char(code) + "\x00\x00\x00"s;
}
std::string Transfer(std::uint8_t on) {
    return "#T00\x01\x00"s + char(on);
}
// End and repeat are each followed by a zero byte, giving a four-byte payload.
std::string Boundary(std::uint8_t end, std::uint8_t repeat) {
    return "#E00\x04\x00"s + char(end) + '\0' + char(repeat) + '\0';
}
// The twelve payload bytes are six little-endian 16-bit fields, so a head of -2 is sent as 0xfe
// 0xff and height has a zero high byte.
std::string JobSetupFrame(std::uint8_t height) {
    // work 0, density 8, head -2, height, start 0, feed 0
    return "#M00\x0c\x00\x00\x00\x08\x00\xfe\xff"s + char(height) + "\x00\x00\x00\x00\x00"s;
}
// The frame comes from RasterBlock, so its header fields and data are laid out as the emulator
// expects to parse them.
std::string Block(std::uint8_t n, std::uint8_t count, std::uint8_t cut, std::uint32_t raw,
                  const std::string& data) {
    RasterBlockHeader h;
    h.block = n;
    h.count = count;
    h.cut = cut;
    h.rawLength = raw;
    return RasterBlock(h, data);
}

// Answers as the printer must send them.
std::string Ack(char letter, std::uint8_t result) {
    return "%A00\x02\x00"s + letter + char(result);
}
// The payload is eleven bytes: state, a zero, copies and percent as little-endian 16-bit values at
// frame offsets 8 and 10, four error bytes and a trailing zero. The whole frame is 17 bytes.
std::string Status(std::uint8_t state, std::uint16_t copies, std::uint16_t percent, std::uint8_t error = 0,
                   std::uint8_t head = 0, std::uint8_t machine = 0, std::uint8_t other = 0) {
    return "%R00\x0b\x00"s + char(state) + '\0' + char(copies & 0xFF) + char(copies >> 8) +
           char(percent & 0xFF) + char(percent >> 8) + char(error) + char(head) + char(machine) +
           char(other) + '\0';
}
const std::string kIdleStatus = Status(0, 0, 0);

class PrinterEmulatorLine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emu.ok()) << emu.error();
        // The test plays the PC on the terminal's slave side, opened raw so bytes pass unaltered.
        pc = OpenRawTerminal(emu.SlavePath());
        ASSERT_GE(pc, 0) << emu.SlavePath();
        // Printing moves fast here; the tests wait for its frames, not for time.
        emu.SetPrintPace({1ms, 50});
    }
    void TearDown() override {
        if (pc >= 0) ::close(pc);
    }

    void Send(const std::string& bytes) { ASSERT_TRUE(WriteAllTo(pc, bytes)); }
    // One reply frame: its header, then as many bytes as its length says.
    std::string ReadFrame() {
        // Each read is bounded at five seconds. A short header is returned as it came, so the
        // comparison fails instead of the test hanging.
        std::string frame = ReadExactly(pc, 6, 5s);
        if (frame.size() == 6) frame += ReadExactly(pc, ReadLe16(frame, 4), 5s);
        return frame;
    }
    std::string Exchange(const std::string& command) {
        Send(command);
        return ReadFrame();
    }
    // Status frames until one reports the job over (copies 0, percent 100).
    std::vector<std::string> StatusUntilDone() {
        std::vector<std::string> frames;
        for (int i = 0; i < 1000; ++i) {
            frames.push_back(ReadFrame());
            const std::string& f = frames.back();
            // A frame that is short or not a status reply ends the loop, and the cap of 1000
            // frames bounds it too, so a job that never finishes cannot hang the test.
            if (f.size() != 17 || f[1] != 'R') break;
            if (ReadLe16(f, 8) == 0 && ReadLe16(f, 10) == 100) break;
        }
        return frames;
    }

    PrinterEmulator emu;
    // -1 until SetUp opens the terminal, so TearDown closes only a descriptor that was opened.
    int pc = -1;
};

TEST_F(PrinterEmulatorLine, AnswersEveryCommandAsTheTablesSay) {
    // These two bytes must come back verbatim in the sensor reply.
    emu.SetSensors(0x45, 0x0a);
    struct Case {
        std::string command;
        std::string answer;
    } cases[] = {
        {kStatusRequest, kIdleStatus},
        {kSensorRequest, "%S00\x02\x00\x45\x0a"s},
        {Control(4), Ack('G', 0)},
        {Transfer(1), Ack('T', 0)},
        {JobSetupFrame(48), Ack('M', 0)},
        {Boundary(0, 0), Ack('E', 0)},
        {Block(1, 1, 0, 6, "\x01\x02\x03\x04\x05\x06"s), Ack('D', 0)},
        {kCut, Ack('C', 0)},
        {Control(2), Ack('G', 0)}, // pause
        {Control(3), Ack('G', 0)}, // resume
        {Control(1), Ack('G', 0)}, // print held
        {Control(0), Ack('G', 0)}, // cancel
        {Transfer(0), Ack('T', 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Exchange(c.command), c.answer) << HexBytes(c.command);
    // Each of the thirteen cases was counted as one command.
    EXPECT_EQ(emu.CommandCount(), std::size(cases));
}

TEST_F(PrinterEmulatorLine, RefusesWhatItCannotDo) {
    EXPECT_EQ(Exchange(Control(9)), Ack('G', 1));     // no such control code
    EXPECT_EQ(Exchange(Transfer(2)), Ack('T', 1));    // neither on nor off
    EXPECT_EQ(Exchange(Boundary(2, 0)), Ack('E', 1)); // neither open nor close
}

TEST_F(PrinterEmulatorLine, WritesTheTranscriptOneLinePerFrame) {
    Exchange(Control(4));
    Exchange(JobSetupFrame(96));
    Exchange(kStatusRequest);
    // '>' lines are frames from the PC and '<' lines the emulator's replies. Fields are decoded,
    // so the head's 0xfe 0xff shows as -2.
    EXPECT_EQ(emu.Transcript(),
              "> G ControlCommand code=ccReset value=0\n"
              "< A AckReply letter=G result=0\n"
              "> M JobSetup work=0 density=8 head=-2 height=96 start=0 feed=0\n"
              "< A AckReply letter=M result=0\n"
              "> R StatusRequest\n"
              "< R StatusReply state=0 copies=0 percent=0 error=0x00 head=0x00 machine=0x00 "
              "other=0x00\n");
    // JobSetup keeps the fields of the last setup frame taken in.
    const JobSetupFields setup = emu.JobSetup();
    EXPECT_EQ(setup.density, 8);
    EXPECT_EQ(setup.head, -2);
    EXPECT_EQ(setup.height, 96);
}

TEST_F(PrinterEmulatorLine, FindsItsFeetAgainAfterGarbage) {
    // Junk, a frame with an unknown letter, a header with a length no frame has.
    Send("\x01\x02#Q00\x00\x00#D00\xff\xff"s + kStatusRequest);
    EXPECT_EQ(ReadFrame(), kIdleStatus);
    // A known letter with the wrong length is not answered; the next frame is.
    Send("#E00\x03\x00\x01\x00\x05"s + kSensorRequest);
    EXPECT_EQ(ReadFrame(), "%S00\x02\x00\x00\x00"s);
    EXPECT_EQ(emu.Transcript(),
              "> garbage length=14 bytes=01 02 23 51 30 30 00 00 23 44 30 30 ff ff\n"
              "> R StatusRequest\n"
              "< R StatusReply state=0 copies=0 percent=0 error=0x00 head=0x00 machine=0x00 "
              "other=0x00\n"
              "> E CopyBoundary MALFORMED length=3 bytes=01 00 05\n"
              "> S SensorRequest\n"
              "< S SensorReply byte0=0x00 byte1=0x00\n");
}

TEST_F(PrinterEmulatorLine, AssemblesAFrameThatComesInPiecesAndDropsOneLeftUnfinished) {
    // The request arrives in two writes and is still answered once, as a whole frame.
    Send(kStatusRequest.substr(0, 3));
    Send(kStatusRequest.substr(3));
    EXPECT_EQ(ReadFrame(), kIdleStatus);
    // A frame cut short: after a quiet spell it is dropped, so it cannot
    // swallow the next one.
    Send("#M00\x0c\x00\x01"s);
    ASSERT_TRUE(emu.WaitFor([](const auto& records) {
        return !records.empty() && records.back().kind == PrinterEmulator::Record::Kind::Incomplete;
    }));
    EXPECT_EQ(Exchange(kSensorRequest), "%S00\x02\x00\x00\x00"s);
    EXPECT_NE(emu.Transcript().find("> incomplete length=7 bytes=23 4d 30 30 0c 00 01\n> S SensorRequest\n"),
              std::string::npos)
        << emu.Transcript();
}

TEST_F(PrinterEmulatorLine, IgnoresTheCommandsItIsToldToIgnore) {
    // Only the next R frame goes unanswered; the count of one is then used up.
    emu.SilenceLetter('R', 1);
    Send(kStatusRequest + kSensorRequest);
    // Answers leave in order, so an answer to R would have come first.
    EXPECT_EQ(ReadFrame(), "%S00\x02\x00\x00\x00"s);
    EXPECT_EQ(Exchange(kStatusRequest), kIdleStatus); // the one time is used up

    // The next two commands of any letter go unanswered, so only the third, the cut, is
    // acknowledged.
    emu.SilenceNext(2);
    Send(Control(4) + Transfer(1) + kCut);
    EXPECT_EQ(ReadFrame(), Ack('C', 0));
    EXPECT_FALSE(emu.TransferMode()); // an ignored command is not carried out

    emu.SetSilent(true);
    Send(kStatusRequest + Transfer(1));
    // The wait keeps SetSilent(false) from coming before both frames are taken in, so neither is
    // answered late.
    ASSERT_TRUE(emu.WaitForCommands(2, 'T'));
    emu.SetSilent(false);
    EXPECT_EQ(Exchange(kSensorRequest), "%S00\x02\x00\x00\x00"s);

    const std::string t = emu.Transcript();
    EXPECT_NE(t.find("> R StatusRequest unanswered\n> S SensorRequest\n"), std::string::npos) << t;
    EXPECT_NE(t.find("> G ControlCommand code=ccReset value=0 unanswered\n"
                     "> T TransferMode data=1 unanswered\n> C CutCommand\n"),
              std::string::npos)
        << t;
}

TEST_F(PrinterEmulatorLine, AnswersLateWhenToldAndKeepsTheAnswersInOrder) {
    // Only R replies are delayed, by 150 ms. The sensor reply, though ready sooner, must still
    // follow it.
    emu.SetReplyDelay(150ms, 'R');
    const auto sent = Clock::now();
    Send(kStatusRequest + kSensorRequest);
    EXPECT_EQ(ReadFrame(), kIdleStatus);
    EXPECT_GE(Clock::now() - sent, 150ms);
    EXPECT_EQ(ReadFrame(), "%S00\x02\x00\x00\x00"s);
}

TEST_F(PrinterEmulatorLine, SendsStrayBytesBeforeAnAnswerAndSplitsAnAnswerWhenTold) {
    emu.InjectBeforeReply("\x00\x25\x41"s);
    Send(kCut);
    // The three injected bytes arrive first, then the eight-byte acknowledgement.
    EXPECT_EQ(ReadExactly(pc, 3 + 8, 5s), "\x00\x25\x41"s + Ack('C', 0));

    // The status reply is sent in pieces, and ReadFrame's exact-length reads still join it into
    // one frame.
    emu.SplitNextReply(7, 30ms);
    EXPECT_EQ(Exchange(kStatusRequest), kIdleStatus);

    // Stray bytes go out unasked. WaitFor makes sure they are logged before the transcript is
    // compared.
    emu.SendStray("zz");
    EXPECT_EQ(ReadExactly(pc, 2, 5s), "zz");
    ASSERT_TRUE(
        emu.WaitFor([](const auto& r) { return r.back().kind == PrinterEmulator::Record::Kind::Stray; }));
    EXPECT_EQ(emu.Transcript(),
              "> C CutCommand\n"
              "< stray length=3 bytes=00 25 41\n"
              "< A AckReply letter=C result=0\n"
              "> R StatusRequest\n"
              "< R StatusReply state=0 copies=0 percent=0 error=0x00 head=0x00 machine=0x00 "
              "other=0x00\n"
              "< stray length=2 bytes=7a 7a\n");
}

// Each error is pushed unasked as a status frame, then given for a request, until ClearError
// pushes an idle status. The flags land in their own bytes, for example kWorkJam as 0x10 in the
// error byte and kHeadNotSet as 0x01 in the head byte.
TEST_F(PrinterEmulatorLine, ReportsAnErrorStateUntilItIsCleared) {
    struct Case {
        PrinterErrors errors;
        std::string status;
    } cases[] = {
        {{kRibbonOut | kWorkOut, 0, 0, 0}, Status(3, 0, 0, 0x03)},
        {{kWorkJam, kHeadNotSet, 0, 0}, Status(3, 0, 0, 0x10, 0x01)},
        {{0, 0, kStocker | kHeadUsePosition, 0}, Status(3, 0, 0, 0, 0, 0x11)},
        {{0, 0, 0, 0x40}, Status(3, 0, 0, 0, 0, 0, 0x40)},
        {{kCutter, 0, 0, 0, 1}, Status(1, 0, 0, 0x08)}, // the state byte it is told to keep
    };
    for (const auto& c : cases) {
        emu.RaiseError(c.errors);
        EXPECT_EQ(ReadFrame(), c.status); // sent unasked
        EXPECT_EQ(Exchange(kStatusRequest), c.status);
        emu.ClearError();
        EXPECT_EQ(ReadFrame(), kIdleStatus);
    }
    EXPECT_EQ(Exchange(kStatusRequest), kIdleStatus);
}

// Closing with a repeat of 3 makes the emulator print the copies itself. Its first status shows
// state 1 with two copies still to go, and its last shows state 0 at 100 percent.
TEST_F(PrinterEmulatorLine, MakesTheCopiesItselfWhenItAcceptsTheClosingBoundary) {
    Exchange(Control(4));
    Exchange(Transfer(1));
    Exchange(JobSetupFrame(8));
    Exchange(Boundary(0, 0));
    Exchange(Block(1, 1, 0, 2, "\xff\x00"s));
    EXPECT_EQ(Exchange(Boundary(1, 3)), Ack('E', 0));
    const auto frames = StatusUntilDone();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.front(), Status(1, 2, 0)); // printing, two copies not yet begun
    EXPECT_EQ(frames.back(), Status(0, 0, 100));
    // Across the frames the copy count starts at 2 and never rises, and percent never exceeds 100.
    int copies = 2;
    for (const auto& f : frames) {
        ASSERT_EQ(f.size(), 17u);
        EXPECT_LE(ReadLe16(f, 8), copies); // the count only goes down
        copies = ReadLe16(f, 8);
        EXPECT_LE(ReadLe16(f, 10), 100);
    }
    // A reset zeroes the finished job's percent, so it cannot end the next job.
    EXPECT_EQ(Exchange(kStatusRequest), Status(0, 0, 100));
    Exchange(Control(4));
    EXPECT_EQ(Exchange(kStatusRequest), kIdleStatus);
}

TEST_F(PrinterEmulatorLine, PrintsOnceAndLeavesTheCopiesToThePcWhenItRefusesTheClosingBoundary) {
    // With repeats off, the closing boundary is refused with result 1, and the job prints once
    // with no copies counted.
    emu.SetRepeatCopies(false);
    Exchange(Boundary(0, 0));
    EXPECT_EQ(Exchange(Boundary(1, 5)), Ack('E', 1));
    const auto frames = StatusUntilDone();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), Status(1, 0, 0));
    EXPECT_EQ(frames.back(), Status(0, 0, 100));
}

TEST_F(PrinterEmulatorLine, StandsStillWhileHeldOrPausedAndGoesOnAfterwards) {
    // Held, the job sits at state 1 and 0 percent. Pause shows state 2, resume goes back to 1, and
    // only releasing the hold lets it finish.
    emu.HoldPrinting(true);
    Exchange(Boundary(0, 0));
    Exchange(Boundary(1, 1));
    EXPECT_EQ(ReadFrame(), Status(1, 0, 0));
    EXPECT_EQ(Exchange(Control(2)), Ack('G', 0));
    EXPECT_EQ(Exchange(kStatusRequest), Status(2, 0, 0));
    EXPECT_EQ(Exchange(Control(3)), Ack('G', 0));
    EXPECT_EQ(Exchange(kStatusRequest), Status(1, 0, 0));
    emu.HoldPrinting(false);
    const auto frames = StatusUntilDone();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back(), Status(0, 0, 100));
}

TEST_F(PrinterEmulatorLine, PlaysTheCutterForACutOrder) {
    // An F frame with a six-byte payload is acknowledged and runs as a short job from printing to
    // done.
    EXPECT_EQ(Exchange("#F00\x06\x00\xa0\x00\x00\x00\x05\x00"s), Ack('F', 0));
    const auto frames = StatusUntilDone();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), Status(1, 0, 0));
    EXPECT_EQ(frames.back(), Status(0, 0, 100));
}

TEST_F(PrinterEmulatorLine, RefusesABlockUntilItIsSentAgain) {
    // Height 16 gives two bytes a column, so the four data bytes make two columns.
    Exchange(JobSetupFrame(16));
    emu.Refuse('D');
    const std::string block = Block(1, 1, 1, 4, "\x80\x00\x00\x01"s);
    EXPECT_EQ(Exchange(block), Ack('D', 1));
    EXPECT_TRUE(emu.RasterImages().empty()); // a refused block is not taken
    EXPECT_EQ(Exchange(block), Ack('D', 0));
    const auto rasters = emu.RasterImages();
    ASSERT_EQ(rasters.size(), 1u);
    EXPECT_EQ(rasters[0].problems, "");
    EXPECT_EQ(rasters[0].data, "\x80\x00\x00\x01"s);
    EXPECT_EQ(rasters[0].header.cut, 1);
    // A column's first bit lands on the bottom row: 0x80 in column 0 is row 15, and 0x01 in column
    // 1's second byte is row 0.
    EXPECT_TRUE(rasters[0].image.Dot(0, 15));
    EXPECT_TRUE(rasters[0].image.Dot(1, 0));
}

TEST_F(PrinterEmulatorLine, AssemblesARasterFromItsBlocksAndTellsTheCopyItCameIn) {
    // Twenty rows round up to three bytes, so 700 columns take 2100 bytes.
    Exchange(JobSetupFrame(20)); // three bytes a column
    // 700 columns: column c has a dot in row c % 20.
    std::string raster(700 * 3, '\0');
    for (int c = 0; c < 700; ++c) {
        const int r = c % 20;
        // Row r sets bit r % 8, counted from the top, of byte r / 8 in its column.
        raster[std::size_t(c * 3 + r / 8)] = static_cast<char>(0x80 >> (r % 8));
    }
    // Lead-in columns outside the copy, then the pole inside it.
    Exchange(Block(1, 1, 0, 6, std::string(6, '\0')));
    Exchange(Boundary(0, 0));
    // The split at byte 2030 falls inside a column, since 2030 is not a multiple of three. Both
    // blocks carry the full raw length, and the emulator must join them into one 700-column image.
    EXPECT_EQ(Exchange(Block(1, 2, 0, 2100, raster.substr(0, 2030))), Ack('D', 0));
    EXPECT_EQ(Exchange(Block(2, 2, 0, 2100, raster.substr(2030))), Ack('D', 0));
    const auto rasters = emu.RasterImages();
    ASSERT_EQ(rasters.size(), 2u);
    EXPECT_EQ(rasters[0].copy, 0);
    EXPECT_EQ(rasters[0].image.width, 2);
    const RasterImage& pole = rasters[1];
    EXPECT_EQ(pole.copy, 1);
    EXPECT_EQ(pole.problems, "");
    EXPECT_EQ(pole.paddingDots, 0);
    ASSERT_EQ(pole.image.width, 700);
    ASSERT_EQ(pole.image.height, 20);
    for (int c = 0; c < 700; ++c)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(pole.image.Dot(c, y), y == 19 - c % 20) << c << "," << y;
}

TEST_F(PrinterEmulatorLine, AResetDropsARasterCaughtHalfWay) {
    Exchange(JobSetupFrame(8));
    Exchange(Block(1, 2, 0, 4, "ab"));
    Exchange(Control(4));
    const auto rasters = emu.RasterImages();
    ASSERT_EQ(rasters.size(), 1u);
    // The reset comes after block 1 of 2, with 2 of 4 raw bytes in. The part taken is still
    // recorded, with the problem text saying why it is short.
    EXPECT_EQ(rasters[0].problems, "reset after block 1 of 2; length 2 but raw length 4");
}

TEST_F(PrinterEmulatorLine, TakesTheBytesInAtTheLineSpeed) {
    emu.SetLineSpeed(2400); // 240 bytes a second
    const std::string block = Block(1, 1, 0, 48, std::string(48, '\x11'));
    // The 48 data bytes plus 18 bytes of framing make 66.
    ASSERT_EQ(block.size(), 66u);
    const auto sent = Clock::now();
    EXPECT_EQ(Exchange(block), Ack('D', 0));
    // 66 bytes in and 8 out take 74 / 240 s on such a line, at the least.
    EXPECT_GE(Clock::now() - sent, 74 * 1000ms / 240);
}

TEST_F(PrinterEmulatorLine, MatchesAHandWrittenGoldenTranscriptAndPicture) {
    Exchange(Control(4));
    Exchange(Transfer(1));
    Exchange(JobSetupFrame(8));
    Exchange(Boundary(0, 0));
    Exchange(Block(1, 1, 1, 3, "\x81\x3c\xff"s));
    Exchange(Boundary(1, 1));
    // Draining the status frames puts the whole job in the transcript before transfer mode is
    // turned off.
    StatusUntilDone();
    Exchange(Transfer(0));
    EXPECT_TRUE(MatchesFramesGolden("printer/emulator_one_copy", emu));
}

TEST(PrinterEmulatorComPort, PointsThePortAtTheDeviceAndPutsItBack) {
    // One port already has a value and the other has none, so both kinds of restoring are checked.
    setenv("RK40_COM3", "/dev/before", 1);
    unsetenv("RK40_COM4");
    {
        ScopedComPort three(3, "/dev/pts/77");
        ScopedComPort four(4, "/dev/pts/78");
        EXPECT_STREQ(std::getenv("RK40_COM3"), "/dev/pts/77");
        EXPECT_STREQ(std::getenv("RK40_COM4"), "/dev/pts/78");
    }
    // Leaving the scope puts the old value back and removes the variable that had none.
    EXPECT_STREQ(std::getenv("RK40_COM3"), "/dev/before");
    EXPECT_EQ(std::getenv("RK40_COM4"), nullptr);
    unsetenv("RK40_COM3");
}

} // namespace
} // namespace rk::test
