// Opening and closing the serial port: result codes, exclusive use, the
// line settings on the device and their restoration.
#include "rscomm_fixture.h"
#include "support/tempdir.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace rk::test {
namespace {

// Open returns 0 when it opens the port and 1 when the port is already open, leaving it open.
// Close on a closed port does nothing, and a closed component opens again with 0.
TEST_F(CommTest, OpenTwiceGivesZeroThenOneAndCloseAllowsReopening) {
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_EQ(comm.Open(), 0);
    EXPECT_TRUE(comm.IsOpen());
    EXPECT_EQ(comm.Open(), 1);
    EXPECT_TRUE(comm.IsOpen());
    comm.Close();
    EXPECT_FALSE(comm.IsOpen());
    comm.Close(); // nothing to do
    EXPECT_EQ(comm.Open(), 0);
}

// 2 is also the answer when another component holds the device. The second opener stays closed,
// takes the port once the holder closes, and then keeps the first one out in turn.
TEST_F(CommTest, ThePortIsExclusiveUntilItsHolderClosesIt) {
    ASSERT_EQ(comm.Open(), 0);
    TRSComm other;
    other.PortName = pty.slavePath(); // the same device under its own name
    EXPECT_EQ(other.Open(), 2);
    EXPECT_FALSE(other.IsOpen());
    comm.Close();
    EXPECT_EQ(other.Open(), 0);
    EXPECT_EQ(comm.Open(), 2);
}

// The C++ literal is COM7 behind the Windows device prefix, and it must reach the same device as
// plain COM7.
TEST_F(CommTest, TheDevicePrefixNameMapsLikeThePlainOne) {
    comm.PortName = "\\\\.\\COM7";
    EXPECT_EQ(comm.Open(), 0);
}

// One name to try, the result code Open must give for it, and what is printed when the check
// fails.
struct OpenCase {
    const char* what;
    std::string name;
    int code;
};

// Code 2 comes back for names that lead to no openable device, and code 3 for a device that opens
// but is not a terminal. After each failure the port stays closed, Write refuses with -1, and the
// same component still opens COM7 with 0, so a failed Open leaves no state behind.
TEST_F(CommTest, DevicesThatCannotServeAsAPortGiveTheirCodeAndLeaveItReusable) {
    TempDir dir;
    WriteAll(dir / "plain", "not a terminal");
    const OpenCase cases[] = {
        {"missing device", (dir / "missing").string(), 2}, {"folder", dir.path().string(), 2},
        {"name that maps to no device", "LPT1", 2},        {"port number 0", "COM0", 2},
        {"plain file", (dir / "plain").string(), 3},       {"null device", "/dev/null", 3},
    };
    for (const auto& c : cases) {
        comm.PortName = c.name;
        EXPECT_EQ(comm.Open(), c.code) << c.what;
        EXPECT_FALSE(comm.IsOpen()) << c.what;
        EXPECT_EQ(comm.Write("x", 1), -1) << c.what;
        comm.PortName = "COM7";
        EXPECT_EQ(comm.Open(), 0) << c.what << ": not reusable";
        comm.Close();
    }
}

// Counts this process's open descriptors by listing /proc/self/fd. The iterator holds one
// descriptor of its own while listing, but it does so at both counts, so a comparison of two
// counts is unaffected.
std::size_t OpenDescriptors() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// Each way out of an open, failed or closed again, gives back the device and
// both wake-up descriptors: a program that retries a missing port for hours
// must not run out of them.
TEST_F(CommTest, NoWayOutOfOpenLeavesADescriptorBehind) {
    TempDir dir;
    WriteAll(dir / "plain", "not a terminal");
    const std::size_t before = OpenDescriptors();
    for (int round = 0; round < 3; ++round) {
        for (const std::string& name : {(dir / "missing").string(), (dir / "plain").string()}) {
            comm.PortName = name;
            // Either failure code passes: 2 for the missing device or 3 for the plain file.
            EXPECT_GT(comm.Open(), 1) << name;
        }
        TRSComm other;
        other.PortName = pty.slavePath();
        comm.PortName = "COM7";
        ASSERT_EQ(comm.Open(), 0);
        // The refusal of a second opener is a way out of Open too, so it happens inside the
        // counted rounds.
        EXPECT_EQ(other.Open(), 2) << "the port is held";
        comm.Close();
    }
    // Three rounds, each with two failed opens, one refused open and one open and close, must end
    // with the count taken before them.
    EXPECT_EQ(OpenDescriptors(), before);
}

// Each case sets speed, stop bits and handshakes before Open and checks what the device got. Every
// case also checks that the line is raw: no canonical input, echo, signals, output processing or
// input translation.
TEST_F(CommTest, TheLineRunsRawWithTheSpeedStopBitsAndHandshakesAsSet) {
    struct Case {
        std::uint32_t baud;
        TCommStopBits stop;
        TCommFlow flow;
    };
    const Case cases[] = {
        {38400, csb2, {cfRtsCts}},
        {19200, csb1, {cfXonXoff}},
        {9600, csb1, {}},
        {115200, csb2, {cfXonXoff, cfRtsCts}},
    };
    for (const auto& c : cases) {
        comm.BaudRate = c.baud;
        comm.SetStopBits(c.stop);
        comm.Flow = c.flow;
        ASSERT_EQ(comm.Open(), 0);
        termios t{};
        ASSERT_EQ(::tcgetattr(pty.master(), &t), 0); // the master reports the slave's settings
        // Maps the case's rate to its termios constant; 115200, the only other rate in the table,
        // falls through to the last branch.
        const speed_t expected = c.baud == 38400   ? B38400
                                 : c.baud == 19200 ? B19200
                                 : c.baud == 9600  ? B9600
                                                   : B115200;
        EXPECT_EQ(::cfgetospeed(&t), expected) << c.baud;
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stop == csb2) << c.baud;
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.flow.Contains(cfRtsCts)) << c.baud;
        // Both software handshake flags are set together under cfXonXoff, and neither is set
        // without it.
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), c.flow.Contains(cfXonXoff) ? tcflag_t(IXON | IXOFF) : 0)
            << c.baud;
        if (c.flow.Contains(cfXonXoff)) {
            // The start and stop characters must be the XON and XOFF bytes.
            EXPECT_EQ(t.c_cc[VSTART], 0x11);
            EXPECT_EQ(t.c_cc[VSTOP], 0x13);
        }
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u) << c.baud;
        EXPECT_EQ(t.c_oflag & OPOST, 0u) << c.baud;
        EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u) << c.baud;
        comm.Close();
    }
}

// SetStopBits on an open port reaches the device at once, with no reopen or SetDcb call, as each
// tcgetattr here reads the change.
TEST_F(CommTest, LineSettersApplyAtOnceToAnOpenPort) {
    ASSERT_EQ(comm.Open(), 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.master(), &t), 0);
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
    comm.SetStopBits(csb2);
    ASSERT_EQ(::tcgetattr(pty.master(), &t), 0);
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    comm.SetStopBits(csb1);
    ASSERT_EQ(::tcgetattr(pty.master(), &t), 0);
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
}

TEST_F(CommTest, ASpeedTheLineCannotRunIsRefusedBySetDcbButOpenStillSucceeds) {
    comm.BaudRate = 14400; // a Windows rate with no termios counterpart
    ASSERT_EQ(comm.Open(), 0);
    // SetDcb applies the current properties to the open port and returns false when the rate has
    // no line speed. Once the rate is changed to 19200, it succeeds on the same open port.
    EXPECT_FALSE(comm.SetDcb());
    comm.BaudRate = 19200;
    EXPECT_TRUE(comm.SetDcb());
}

TEST_F(CommTest, CloseRestoresTheSettingsFoundAndReleasesTheExclusiveFlag) {
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.master(), &before), 0);
    // These settings are cooked, echoing and at 1200 baud, unlike the raw ones Open writes, so a
    // restore on Close can be told apart from settings left behind.
    before.c_lflag |= ICANON | ECHO;
    before.c_oflag |= OPOST;
    ::cfsetospeed(&before, B1200);
    ::cfsetispeed(&before, B1200);
    ASSERT_EQ(::tcsetattr(pty.master(), TCSANOW, &before), 0);
    // Reads back what the device actually stored, so the check after Close compares against that
    // and not against the requested flags.
    ASSERT_EQ(::tcgetattr(pty.master(), &before), 0);

    auto exclusive = [&] {
        // A root opener passes the flag, so ask the terminal itself.
        const int fd = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // Returns 1 when the open is refused as busy, -1 when it fails for another reason, and
        // otherwise the flag read from the device; the flag stays -1 if the ioctl fails.
        if (fd < 0) return errno == EBUSY ? 1 : -1;
        int flag = -1;
        ::ioctl(fd, TIOCGEXCL, &flag);
        ::close(fd);
        return flag;
    };
    ASSERT_EQ(exclusive(), 0);

    ASSERT_EQ(comm.Open(), 0);
    // While the port is open, the device is marked exclusive and is raw.
    EXPECT_EQ(exclusive(), 1);
    termios during{};
    ASSERT_EQ(::tcgetattr(pty.master(), &during), 0);
    EXPECT_EQ(during.c_lflag & ICANON, 0u);

    comm.Close();
    EXPECT_EQ(exclusive(), 0);
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.master(), &after), 0);
    // Each flag word and the output speed must be back as they were before Open.
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(::cfgetospeed(&after), B1200);
}

// Leaving the scope destroys the open component, which must give the device back: comm is refused
// with 2 inside the scope and opens with 0 after it.
TEST_F(CommTest, DestroyingAnOpenComponentClosesThePort) {
    {
        TRSComm first;
        first.PortName = "COM7";
        ASSERT_EQ(first.Open(), 0);
        EXPECT_EQ(comm.Open(), 2);
    }
    EXPECT_EQ(comm.Open(), 0);
}

// A component that was never opened answers every call without a device: -1 for transfers and
// breaks, 0 for the byte count and modem lines, and false for SetDcb. Close does nothing.
TEST(CommClosedTest, EveryOperationOnAClosedPortGivesItsClosedResult) {
    TRSComm comm;
    char buffer[4] = {};
    EXPECT_EQ(comm.Read(buffer, 1), -1);
    EXPECT_EQ(comm.Read(buffer, 100000), -1); // closed comes before too large
    EXPECT_EQ(comm.Write("ab", 2), -1);
    EXPECT_EQ(comm.Write(buffer, 100000), -1);
    EXPECT_EQ(comm.SendString("ab"), -1);
    EXPECT_EQ(comm.SendBreak(), -1);
    EXPECT_EQ(comm.GetRecvBytes(), 0);
    EXPECT_EQ(comm.GetDsrState(), 0);
    EXPECT_EQ(comm.GetCtsState(), 0);
    EXPECT_FALSE(comm.SetDcb());
    comm.Close();
    EXPECT_FALSE(comm.IsOpen());
}

TEST(CommPropertiesTest, DefaultsAreThoseOfTheComponent) {
    TRSComm comm;
    EXPECT_EQ(comm.PortName, "\\\\.\\COM1");
    EXPECT_EQ(comm.BaudRate, 9600u);
    EXPECT_EQ(comm.ByteSize(), cbs8);
    EXPECT_EQ(comm.Parity(), cpNone);
    EXPECT_EQ(comm.StopBits(), csb1);
    EXPECT_EQ(comm.Flow, TCommFlow{cfRtsCts});
    EXPECT_EQ(comm.RecvBufSize, 4096u);
    EXPECT_EQ(comm.SendBufSize, 4096u);
    // 3072 is three quarters of the 4096-byte receive buffer.
    EXPECT_EQ(comm.ReceiveNotifySize(), 3072);
    EXPECT_EQ(comm.SendNotifySize(), 1);
    EXPECT_TRUE(comm.Events.Empty());
}

// Each step calls one setter and checks both values after it. A value that breaks a rule is
// refused and the old one kept, not clamped: receive 4097 leaves 3072, send 0 leaves 1, receive
// 4095 while send is 4096 leaves 4096, and send 2 while receive is 1 leaves 1. Values within the
// rules are taken, equal ones included, such as send 4096 beside receive 4096.
TEST(CommPropertiesTest, NotifySizesKeepSendAtLeastOneAndNotAboveReceiveNotAboveTheBuffer) {
    struct Step {
        bool receive; // which setter
        std::uint16_t value;
        std::uint16_t receiveAfter;
        std::uint16_t sendAfter;
    };
    const Step steps[] = {
        {true, 4097, 3072, 1},                                                      // above RecvBufSize
        {false, 0, 3072, 1},                                                        // below 1
        {true, 4096, 4096, 1}, {false, 4096, 4096, 4096}, {true, 4095, 4096, 4096}, // below SendNotifySize
        {false, 1, 4096, 1},   {true, 1, 1, 1},           {false, 2, 1, 1},         // above ReceiveNotifySize
    };
    TRSComm comm;
    for (const auto& s : steps) {
        if (s.receive)
            comm.SetReceiveNotifySize(s.value);
        else
            comm.SetSendNotifySize(s.value);
        EXPECT_EQ(comm.ReceiveNotifySize(), s.receiveAfter) << (s.receive ? "receive " : "send ") << s.value;
        EXPECT_EQ(comm.SendNotifySize(), s.sendAfter) << (s.receive ? "receive " : "send ") << s.value;
    }
}

} // namespace
} // namespace rk::test
