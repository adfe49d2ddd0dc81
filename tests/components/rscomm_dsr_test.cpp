// DTR/DSR flow. A pseudo-terminal has no modem lines, so the tests play the
// device's lines through the port's modem-line reader and watch the port's
// own through its line driver: with the handshake on, output waits while
// DSR is low, within the write's time limit, and DTR drops while the input
// queue is nearly full; DSR changes raise the DSR event.
#include "rscomm_fixture.h"

#include <sys/ioctl.h>

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

namespace rk::test {
namespace {

class DsrFlowTest : public CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        comm.ReadModemLines = [this]() -> std::optional<int> {
            const int v = lines.load();
            if (v < 0) return std::nullopt;
            return v;
        };
    }
    // TIOCM_ bits the device shows; -1: the line has no modem lines.
    std::atomic<int> lines{TIOCM_DSR | TIOCM_CTS};
};

TEST_F(DsrFlowTest, UnderTheHandshakeDtrDropsWhileTheInputQueueIsNearlyFull) {
    std::mutex mutex;
    std::vector<bool> dtr; // each change of DTR the port drives, after its open
    bool opened = false;
    comm.DriveModemLines = [&](int driven, bool raised) {
        std::lock_guard lock(mutex);
        if (opened && (driven & TIOCM_DTR)) dtr.push_back(raised);
    };
    const auto changes = [&] {
        std::lock_guard lock(mutex);
        return dtr;
    };
    for (const bool handshake : {true, false}) {
        SCOPED_TRACE(handshake ? "handshake" : "no handshake");
        comm.Flow = handshake ? TCommFlow{cfDtrDsr} : TCommFlow{cfRtsCts};
        ASSERT_EQ(comm.Open(), 0);
        {
            std::lock_guard lock(mutex);
            opened = true;
            dtr.clear();
        }
        // 4096 bytes of queue with 3072 to be kept free: up to 1024 may wait.
        MasterWrite(std::string(1024, 'a'));
        ASSERT_TRUE(PumpUntil([&] { return comm.GetRecvBytes() == 1024; }));
        PumpFor(60ms);
        EXPECT_TRUE(changes().empty());
        MasterWrite("b");
        if (handshake)
            EXPECT_TRUE(PumpUntil([&] { return changes() == std::vector<bool>{false}; }));
        else
            PumpFor(60ms);
        // Read down to one byte: DTR stays dropped until the queue is empty.
        EXPECT_EQ(ReadFromPort(comm, 1024), std::string(1024, 'a'));
        PumpFor(60ms);
        EXPECT_EQ(changes(), handshake ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(ReadFromPort(comm, 1), "b");
        EXPECT_TRUE(PumpUntil([&] {
            return changes() == (handshake ? std::vector<bool>{false, true} : std::vector<bool>{});
        }));
        {
            std::lock_guard lock(mutex);
            opened = false;
        }
        comm.Close();
    }
}

TEST_F(DsrFlowTest, OutputGoesAtOnceUnlessTheHandshakeIsOnAndDsrIsLow) {
    const struct {
        const char* name;
        bool handshake;
        int lines;
        bool held;
    } cases[] = {
        {"handshake, DSR high", true, TIOCM_DSR, false},
        {"handshake, no modem lines", true, -1, false},
        {"no handshake, DSR low", false, 0, false},
        {"handshake, DSR low", true, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        comm.Flow = c.handshake ? TCommFlow{cfDtrDsr} : TCommFlow{cfRtsCts};
        lines = c.lines;
        ASSERT_EQ(comm.Open(), 0);
        auto write = std::async(std::launch::async, [this] { return comm.Write("frame", 5); });
        if (c.held) {
            EXPECT_EQ(write.wait_for(200ms), std::future_status::timeout) << "the write waits for DSR";
            EXPECT_EQ(MasterRead(1, 100ms), "") << "nothing reaches the line while DSR is low";
            lines = TIOCM_DSR;
        }
        EXPECT_EQ(MasterRead(5), "frame");
        EXPECT_EQ(write.get(), 0);
        comm.Close();
    }
}

TEST_F(DsrFlowTest, AWriteHeldByDsrFailsAfterTheWriteTimeLimit) {
    comm.Flow = TCommFlow{cfDtrDsr};
    lines = TIOCM_CTS;
    ASSERT_EQ(comm.Open(), 0);
    Watchdog watchdog("held write");
    EXPECT_EQ(comm.Write("frame", 5), -3);
    EXPECT_EQ(MasterRead(1, 100ms), "");
    EXPECT_TRUE(comm.IsOpen()) << "a timed-out write fails like any other, the port stays open";
}

TEST_F(DsrFlowTest, CloseEndsAWriteHeldByDsr) {
    comm.Flow = TCommFlow{cfDtrDsr};
    lines = 0;
    ASSERT_EQ(comm.Open(), 0);
    Watchdog watchdog("close of a held write");
    auto write = std::async(std::launch::async, [this] { return comm.Write("frame", 5); });
    ASSERT_EQ(write.wait_for(100ms), std::future_status::timeout);
    comm.Close();
    EXPECT_EQ(write.get(), -1);
}

TEST_F(DsrFlowTest, DsrChangesRaiseTheDsrEvent) {
    comm.Events = TCommEvents{evDsr};
    int events = 0;
    comm.OnCommEvent = [&](TRSComm*) { ++events; };
    lines = TIOCM_DSR;
    ASSERT_EQ(comm.Open(), 0);
    PumpFor(100ms);
    EXPECT_EQ(events, 0) << "steady lines raise nothing";
    lines = 0;
    EXPECT_TRUE(PumpUntil([&] { return events == 1; }));
    lines = TIOCM_DSR;
    EXPECT_TRUE(PumpUntil([&] { return events == 2; }));
    lines = TIOCM_DSR | TIOCM_CTS; // CTS is not asked for
    PumpFor(100ms);
    EXPECT_EQ(events, 2);
    comm.Close();
}

} // namespace
} // namespace rk::test
