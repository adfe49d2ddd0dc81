// Closing the serial port from every place a program closes it: the GUI
// thread, a handler, another thread, while writes are under way, and after
// the other end has gone. None of it may deadlock; a Watchdog turns a hang
// into a failure.
#include "rscomm_fixture.h"
#include "support/pump.h"

#include <atomic>
#include <fcntl.h>
#include <future>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace rk::test {
namespace {

TEST_F(CommTest, CloseOnTheGuiThreadWhileAnEventWaitsForIt) {
    int calls = 0;
    comm.OnCommReceive = [&](TRSComm*, std::uint32_t) { ++calls; };
    ASSERT_EQ(comm.Open(), 0);
    MasterWrite("pending");
    // The bytes are there, so the event thread is on its way to the GUI
    // thread, which does not serve it.
    ASSERT_TRUE(test::WaitUntil([&] { return comm.GetRecvBytes() >= 7; }));
    {
        Watchdog watchdog("Close on the GUI thread");
        comm.Close();
    }
    EXPECT_FALSE(comm.IsOpen());
    PumpFor(100ms);
    EXPECT_EQ(calls, 0); // a call dropped at Close never runs afterwards

    TRSComm other;
    other.PortName = "COM7";
    EXPECT_EQ(other.Open(), 0);
}

TEST_F(CommTest, CloseFromInsideTheReceiveHandler) {
    int calls = 0;
    int readAfterClose = 0;
    comm.OnCommReceive = [&](TRSComm* s, std::uint32_t) {
        ++calls;
        Watchdog watchdog("Close inside the receive handler");
        s->Close();
        char c;
        readAfterClose = s->Read(&c, 1);
    };
    ASSERT_EQ(comm.Open(), 0);
    MasterWrite("bye");
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_EQ(readAfterClose, -1);
    MasterWrite("more");
    PumpFor(100ms);
    EXPECT_EQ(calls, 1);

    // The handler stays attached; the port opens again at once.
    EXPECT_TRUE(bool(comm.OnCommReceive));
    comm.OnCommReceive = nullptr;
    EXPECT_EQ(comm.Open(), 0);
}

TEST_F(CommTest, CloseAndOpenAgainInsideTheHandlerKeepsTheEventsComing) {
    std::string got;
    bool reopened = false;
    comm.OnCommReceive = [&](TRSComm* s, std::uint32_t size) {
        got += ReadFromPort(*s, int(size));
        if (!reopened) {
            reopened = true;
            s->Close();
            EXPECT_EQ(s->Open(), 0);
        }
    };
    ASSERT_EQ(comm.Open(), 0);
    MasterWrite("one");
    ASSERT_TRUE(PumpUntil([&] { return reopened; }));
    MasterWrite("two");
    ASSERT_TRUE(PumpUntil([&] { return got == "onetwo"; })) << got;
}

TEST_F(CommTest, CloseFromAnotherThreadWhileTheGuiThreadWaitsForIt) {
    // The GUI thread blocks (as a program does when it joins its printer
    // thread) while that thread closes the port whose event thread waits
    // for the GUI thread.
    int calls = 0;
    comm.OnCommReceive = [&](TRSComm*, std::uint32_t) { ++calls; };
    ASSERT_EQ(comm.Open(), 0);
    MasterWrite("pending");
    ASSERT_TRUE(test::WaitUntil([&] { return comm.GetRecvBytes() >= 7; }));
    {
        Watchdog watchdog("Close on another thread");
        std::thread closer([&] { comm.Close(); });
        closer.join();
    }
    EXPECT_FALSE(comm.IsOpen());
    PumpFor(100ms);
    EXPECT_EQ(calls, 0);
}

TEST_F(CommTest, CloseFromAnotherThreadWhileTheHandlerRunsAndClosesToo) {
    std::atomic<bool> closed{false};
    std::thread closer;
    int readResult = 0;
    comm.OnCommReceive = [&](TRSComm* s, std::uint32_t size) {
        closer = std::thread([&] {
            s->Close();
            closed = true;
        });
        // The handler goes on reading while the port closes under it.
        std::string bytes(size, '\0');
        PumpUntil([&] { return closed.load(); });
        readResult = s->Read(bytes.data(), bytes.size());
        s->Close(); // and closes it once more itself
    };
    ASSERT_EQ(comm.Open(), 0);
    {
        Watchdog watchdog("two closes");
        MasterWrite("x");
        ASSERT_TRUE(PumpUntil([&] { return closed.load(); }));
        closer.join();
        PumpFor(50ms);
    }
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_EQ(readResult, -1);
}

TEST_F(CommTest, CloseEndsAWriteThatWaitsForTheLine) {
    // Nobody reads the master: the terminal's buffers fill up long before a
    // megabyte is through, and the writer waits for room until the port
    // closes; it does not sit out its time limit.
    comm.SendBufSize = 1 << 20;
    ASSERT_EQ(comm.Open(), 0);
    std::atomic<int> result{1};
    std::thread writer([&] {
        const std::string block(comm.SendBufSize, 'w');
        result = comm.Write(block.data(), block.size());
    });
    int arrived = 0;
    EXPECT_TRUE(test::WaitUntil([&] {
        ::ioctl(pty.master(), FIONREAD, &arrived);
        return arrived != 0 || result.load() != 1;
    }));
    {
        Watchdog watchdog("Close during a write");
        comm.Close();
        writer.join();
    }
    EXPECT_EQ(result.load(), -1);
    EXPECT_FALSE(comm.IsOpen());
}

TEST_F(CommTest, CloseEndsAReadThatWaitsForBytes) {
    ASSERT_EQ(comm.Open(), 0);
    MasterWrite("ab");
    ASSERT_TRUE(test::WaitUntil([&] { return comm.GetRecvBytes() >= 2; }));
    std::atomic<bool> reading{false};
    std::atomic<int> result{1};
    std::thread reader([&] {
        char buffer[3];
        reading = true;
        result = comm.Read(buffer, 3); // one byte short
    });
    EXPECT_TRUE(test::WaitUntil([&] { return reading.load(); }));
    // The reader has taken what there is and waits.
    EXPECT_TRUE(test::WaitUntil([&] { return comm.GetRecvBytes() == 0; }));
    {
        Watchdog watchdog("Close during a read");
        comm.Close();
        reader.join();
    }
    EXPECT_EQ(result.load(), -1);
}

TEST_F(CommTest, DestroyingTheComponentOnAnotherThreadWhileEventsFlow) {
    auto port = std::make_unique<TRSComm>();
    port->PortName = "COM7";
    int calls = 0;
    port->OnCommReceive = [&](TRSComm* s, std::uint32_t size) {
        ++calls;
        ReadFromPort(*s, int(size));
    };
    ASSERT_EQ(port->Open(), 0);
    MasterWrite("a");
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    MasterWrite("b");
    Watchdog watchdog("destroying on another thread");
    auto done = std::async(std::launch::async, [&] { port.reset(); });
    ASSERT_TRUE(PumpUntil([&] { return done.wait_for(0s) == std::future_status::ready; }, 30s));
    EXPECT_EQ(comm.Open(), 0);
}

TEST(CommHangUpTest, TheOtherEndGoingAwayFailsTransfersAndLeavesClosePossible) {
    // A pair of our own without a second slave holder, so that closing the
    // master hangs the line up.
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    char name[128];
    ASSERT_EQ(::ptsname_r(master, name, sizeof name), 0);

    TRSComm comm;
    comm.PortName = name;
    int events = 0;
    comm.OnCommEvent = [&](TRSComm*) { ++events; };
    ASSERT_EQ(comm.Open(), 0);
    ::close(master);

    PumpFor(300ms); // a hung-up line raises no events, and the thread does not spin on it
    EXPECT_EQ(events, 0);
    char c;
    EXPECT_EQ(comm.Read(&c, 1), -3);
    EXPECT_EQ(comm.Write("x", 1), -3);
    EXPECT_TRUE(comm.IsOpen());
    Watchdog watchdog("Close after hang-up");
    comm.Close();
    EXPECT_FALSE(comm.IsOpen());
}

} // namespace
} // namespace rk::test
