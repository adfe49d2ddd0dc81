// The line settings in termios form, for every frame a pseudo-terminal
// cannot show (it forces 8 data bits and no parity).
#include "components/commline.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

termios Cooked() {
    // What a terminal starts with: line editing, echo, translation.
    termios t{};
    t.c_iflag = ICRNL | IXON | IXANY | IMAXBEL | ISTRIP | BRKINT | PARMRK;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS7 | PARENB | CSTOPB | HUPCL;
    t.c_lflag = ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 5;
    cfsetispeed(&t, B300);
    cfsetospeed(&t, B300);
    return t;
}

struct FrameCase {
    TCommByteSize size;
    TCommParity parity;
    TCommStopBits stop;
    tcflag_t csize;
    tcflag_t parityBits; // of PARENB | PARODD | CMSPAR
    bool cstopb;
};

TEST(CommLineTest, ByteSizeParityAndStopBitsMapOntoTheFrameFlags) {
    const FrameCase cases[] = {
        {cbs8, cpNone, csb1, CS8, 0, false},
        {cbs7, cpEven, csb1, CS7, PARENB, false},
        {cbs7, cpOdd, csb2, CS7, PARENB | PARODD, true},
        {cbs6, cpMark, csb1, CS6, PARENB | CMSPAR | PARODD, false},
        {cbs5, cpSpace, csb15, CS5, PARENB | CMSPAR, true},
        {cbs8, cpEven, csb2, CS8, PARENB, true},
    };
    for (const auto& c : cases) {
        termios t = Cooked();
        CommLineSettings s;
        s.ByteSize = c.size;
        s.Parity = c.parity;
        s.StopBits = c.stop;
        ASSERT_TRUE(ApplyLineSettings(t, s)) << c.size << "/" << c.parity << "/" << c.stop;
        EXPECT_EQ(t.c_cflag & CSIZE, c.csize);
        EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.parityBits);
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.cstopb);
        // Received bytes are checked exactly when there is parity, and a bad
        // one is neither marked nor dropped.
        EXPECT_EQ((t.c_iflag & INPCK) != 0, c.parity != cpNone);
        EXPECT_EQ(t.c_iflag & (PARMRK | IGNPAR), 0u);
    }
}

TEST(CommLineTest, FramesTheLineCannotRunAreRefusedAndChangeNothing) {
    struct Bad {
        const char* what;
        CommLineSettings s;
    };
    CommLineSettings fourBits;
    fourBits.ByteSize = cbs4;
    CommLineSettings oneAndAHalf;
    oneAndAHalf.StopBits = csb15; // with 8 data bits
    CommLineSettings oddSpeed;
    oddSpeed.BaudRate = 14400;
    CommLineSettings noSpeed;
    noSpeed.BaudRate = 0;
    for (const Bad& b : {Bad{"4 data bits", fourBits}, Bad{"1.5 stop bits", oneAndAHalf},
                         Bad{"14400 baud", oddSpeed}, Bad{"0 baud", noSpeed}}) {
        termios t = Cooked();
        const termios before = t;
        EXPECT_FALSE(ApplyLineSettings(t, b.s)) << b.what;
        EXPECT_EQ(t.c_cflag, before.c_cflag) << b.what;
        EXPECT_EQ(t.c_lflag, before.c_lflag) << b.what;
        EXPECT_EQ(cfgetospeed(&t), B300) << b.what;
    }
}

TEST(CommLineTest, TheLineIsRawAndReadsDoNotWait) {
    termios t = Cooked();
    ASSERT_TRUE(ApplyLineSettings(t, CommLineSettings{}));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | ISTRIP | IXANY | BRKINT), 0u);
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), tcflag_t(CREAD | CLOCAL));
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    EXPECT_NE(t.c_cflag & HUPCL, 0u); // what the line had and the settings do not name stays
    EXPECT_EQ(cfgetispeed(&t), B9600);
    EXPECT_EQ(cfgetospeed(&t), B9600);
}

TEST(CommLineTest, FlowControlSwitchesTheHandshakesOnAndOff) {
    struct Case {
        TCommFlow flow;
        bool xonxoff;
        bool rtscts;
    };
    const Case cases[] = {
        {{}, false, false},
        {{cfXonXoff}, true, false},
        {{cfRtsCts}, false, true},
        {{cfDtrDsr}, false, false}, // no termios counterpart: DTR stays a plain line
        {{cfXonXoff, cfRtsCts, cfDtrDsr}, true, true},
    };
    for (const auto& c : cases) {
        termios t = Cooked();
        t.c_iflag |= IXOFF;
        t.c_cflag |= CRTSCTS;
        CommLineSettings s;
        s.Flow = c.flow;
        ASSERT_TRUE(ApplyLineSettings(t, s));
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), c.xonxoff ? tcflag_t(IXON | IXOFF) : 0u);
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.rtscts);
        if (c.xonxoff) {
            EXPECT_EQ(t.c_cc[VSTART], 0x11);
            EXPECT_EQ(t.c_cc[VSTOP], 0x13);
        }
    }
}

TEST(CommLineTest, TheEventMaskAlwaysHoldsReceiveAndTransmitAndAddsWhatIsAsked) {
    struct Case {
        TCommEvents events;
        std::uint32_t mask;
    };
    const Case cases[] = {
        {{}, EV_RXCHAR | EV_TXEMPTY},
        {{evRxChar, evTxEmpty, evPerr, evRx80full, evEvent1, evEvent2}, EV_RXCHAR | EV_TXEMPTY},
        {{evBreak, evCts, evDsr}, EV_RXCHAR | EV_TXEMPTY | EV_BREAK | EV_CTS | EV_DSR},
        {{evErr, evRing, evRlsd, evRxFlag}, EV_RXCHAR | EV_TXEMPTY | EV_ERR | EV_RING | EV_RLSD | EV_RXFLAG},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommEventMaskFor(c.events), c.mask);
}

TEST(CommLineTest, ACharacterTakesItsStartDataParityAndStopBitsAtTheLineSpeed) {
    using std::chrono::nanoseconds;
    struct Case {
        std::uint32_t baud;
        TCommByteSize size;
        TCommParity parity;
        TCommStopBits stop;
        nanoseconds time;
    };
    const Case cases[] = {
        {38400, cbs8, cpNone, csb1, nanoseconds(260'416)},   // 10 bits
        {115200, cbs8, cpNone, csb1, nanoseconds(86'805)},   // 10 bits
        {9600, cbs7, cpEven, csb2, nanoseconds(1'145'833)},  // 11 bits
        {1200, cbs5, cpNone, csb15, nanoseconds(6'250'000)}, // 7.5 bits
        {300, cbs6, cpMark, csb1, nanoseconds(30'000'000)},  // 9 bits
        {0, cbs8, cpNone, csb1, nanoseconds(0)},             // no speed: unknown
    };
    for (const auto& c : cases) {
        CommLineSettings s;
        s.BaudRate = c.baud;
        s.ByteSize = c.size;
        s.Parity = c.parity;
        s.StopBits = c.stop;
        EXPECT_EQ(CharacterTime(s).count(), c.time.count()) << c.baud << " baud";
    }
}

TEST(CommLineTest, AWriterLooksAtItsQueueAgainWhenTheQueuedCharactersShouldBeOut) {
    using namespace std::chrono;
    const nanoseconds pace = milliseconds(5);
    const nanoseconds at38400(260'416);
    // The last few characters: looked at again once they are through, not a
    // whole pace later.
    EXPECT_EQ(DrainWait(1, at38400, pace), at38400);
    EXPECT_EQ(DrainWait(3, at38400, pace), 3 * at38400);
    EXPECT_EQ(DrainWait(0, at38400, pace), at38400) << "at least one character";
    // A long queue: still looked at every pace, for progress and a close.
    EXPECT_EQ(DrainWait(1000, at38400, pace), pace);
    // A line of unknown speed keeps the pace.
    EXPECT_EQ(DrainWait(1, nanoseconds(0), pace), pace);
}

} // namespace
} // namespace rk
