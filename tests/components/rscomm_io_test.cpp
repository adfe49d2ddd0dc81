// Reading and writing through the serial port, and the handlers the event
// thread calls on the GUI thread.
#include "platform/terminating.h"
#include "rscomm_fixture.h"

#include <QThread>

#include <atomic>
#include <map>
#include <regex>
#include <vector>

namespace rk::test {
namespace {

bool OnGuiThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

TEST_F(CommTest, BytesFromTheLineReachTheReceiveHandlerOnTheGuiThreadWithTheirCount) {
    std::vector<std::uint32_t> sizes;
    std::string got;
    bool onGui = true;
    TRSComm* sender = nullptr;
    comm.OnCommReceive = [&](TRSComm* s, std::uint32_t size) {
        onGui = onGui && OnGuiThread();
        sender = s;
        sizes.push_back(size);
        got += ReadFromPort(*s, int(size));
    };
    ASSERT_EQ(comm.Open(), 0);
    // Every byte value passes unchanged: no line editing, no translation.
    const std::string bytes("\x00\r\n\x11\x13\x7f\xff%A", 9);
    MasterWrite(bytes);
    ASSERT_TRUE(PumpUntil([&] { return got.size() >= bytes.size(); })) << got.size();
    EXPECT_EQ(got, bytes);
    EXPECT_TRUE(onGui);
    EXPECT_EQ(sender, &comm);
    ASSERT_FALSE(sizes.empty());
    for (auto size : sizes)
        EXPECT_GT(size, 0u);
    EXPECT_EQ(comm.GetRecvBytes(), 0);
}

TEST_F(CommTest, OnRequestTheReceiveHandlerRunsOnTheEventThreadWithoutTheGuiThread) {
    // The GUI thread waits here without processing a single event: the
    // bytes still reach the handler, on the port's own thread, and the next
    // ones get their own event.
    std::mutex mutex;
    std::condition_variable arrived;
    std::string got;
    int calls = 0;
    bool onGui = false;
    comm.ReceiveOnEventThread = true;
    comm.OnCommReceive = [&](TRSComm* s, std::uint32_t size) {
        const std::string bytes = ReadFromPort(*s, int(size));
        std::lock_guard lock(mutex);
        onGui = onGui || OnGuiThread();
        ++calls;
        got += bytes;
        arrived.notify_all();
    };
    ASSERT_EQ(comm.Open(), 0);
    const auto waitFor = [&](std::size_t n) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, 10s, [&] { return got.size() >= n; });
    };
    MasterWrite("%A");
    ASSERT_TRUE(waitFor(2)) << got;
    MasterWrite(std::string("\x02\x00", 2));
    ASSERT_TRUE(waitFor(4)) << got;
    std::lock_guard lock(mutex);
    EXPECT_EQ(got, std::string("%A\x02\x00", 4));
    EXPECT_GE(calls, 2);
    EXPECT_FALSE(onGui);
}

TEST_F(CommTest, BytesLeftUnreadRaiseNoFurtherEventUntilMoreArrive) {
    std::vector<std::uint32_t> sizes;
    comm.OnCommReceive = [&](TRSComm*, std::uint32_t size) { sizes.push_back(size); };
    ASSERT_EQ(comm.Open(), 0);

    MasterWrite("abc");
    ASSERT_TRUE(PumpUntil([&] { return !sizes.empty(); }));
    PumpFor(300ms); // the unread bytes must not call the handler again
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0], 3u);

    MasterWrite("de");
    ASSERT_TRUE(PumpUntil([&] { return sizes.size() >= 2; }));
    EXPECT_EQ(sizes[1], 5u); // all bytes waiting, old and new
    EXPECT_EQ(ReadFromPort(comm, 5), "abcde");
}

TEST_F(CommTest, BytesThatArriveWhileTheHandlerRunsGetAnEventOfTheirOwn) {
    // A reply split over two receive events, the second part arriving while
    // the handler is busy with the first: the handler is not re-entered, and
    // the second part is announced once it is done.
    int depth = 0;
    int deepest = 0;
    std::vector<std::string> parts;
    comm.OnCommReceive = [&](TRSComm* s, std::uint32_t size) {
        deepest = std::max(deepest, ++depth);
        if (parts.empty()) {
            MasterWrite("-second");
            // Keep the GUI thread busy with events until the bytes are there.
            PumpUntil([&] { return s->GetRecvBytes() > int(size); });
        }
        parts.push_back(ReadFromPort(*s, int(size)));
        --depth;
    };
    ASSERT_EQ(comm.Open(), 0);
    MasterWrite("first");
    ASSERT_TRUE(PumpUntil([&] { return parts.size() >= 2; }));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(parts[0], "first");
    EXPECT_EQ(parts[1], "-second");
}

TEST_F(CommTest, BytesThatCameWithoutAHandlerAreAnnouncedWithTheNextOnes) {
    ASSERT_EQ(comm.Open(), 0);
    MasterWrite("early");
    ASSERT_TRUE(PumpUntil([&] { return comm.GetRecvBytes() == 5; }));
    PumpFor(100ms);
    std::vector<std::uint32_t> sizes;
    comm.OnCommReceive = [&](TRSComm*, std::uint32_t size) { sizes.push_back(size); };
    MasterWrite("+late");
    ASSERT_TRUE(PumpUntil([&] { return !sizes.empty() && sizes.back() == 10; }));
    EXPECT_EQ(ReadFromPort(comm, 10), "early+late");
}

TEST_F(CommTest, WrittenBytesReachTheLineWhole) {
    ASSERT_EQ(comm.Open(), 0);
    const std::string frame("#G00\x02\x00\x0a\x0d", 8);
    EXPECT_EQ(comm.Write(frame.data(), frame.size()), 0);
    EXPECT_EQ(MasterRead(frame.size()), frame);
    EXPECT_EQ(comm.SendString("%ABC"), 0);
    EXPECT_EQ(MasterRead(4), "%ABC");
    EXPECT_EQ(comm.Write("", 0), 0);
}

TEST_F(CommTest, TransfersAboveTheBufferSizesAreRefusedWithoutTouchingTheLine) {
    comm.RecvBufSize = 16;
    comm.SendBufSize = 32;
    ASSERT_EQ(comm.Open(), 0);
    const std::string big(33, 'x');
    EXPECT_EQ(comm.Write(big.data(), 33), -2);
    char buffer[17];
    EXPECT_EQ(comm.Read(buffer, 17), -2);
    EXPECT_EQ(comm.Read(buffer, 0), 0);

    EXPECT_EQ(comm.Write(big.data(), 32), 0);
    EXPECT_EQ(MasterRead(32), std::string(32, 'x')); // nothing of the refused write came first

    MasterWrite(std::string(16, 'y'));
    ASSERT_TRUE(PumpUntil([&] { return comm.GetRecvBytes() == 16; }));
    EXPECT_EQ(ReadFromPort(comm, 16), std::string(16, 'y'));
}

TEST_F(CommTest, AReadOfMoreBytesThanComeFailsAndKeepsThePortOpen) {
    ASSERT_EQ(comm.Open(), 0);
    MasterWrite("ab");
    ASSERT_TRUE(PumpUntil([&] { return comm.GetRecvBytes() == 2; }));
    char buffer[3];
    EXPECT_EQ(comm.Read(buffer, 3), -3); // after the 3 s limit
    EXPECT_TRUE(comm.IsOpen());
    MasterWrite("c");
    ASSERT_TRUE(PumpUntil([&] { return comm.GetRecvBytes() == 1; }));
    EXPECT_EQ(ReadFromPort(comm, 1), "c");
}

TEST_F(CommTest, AWriteGivesUpWhileTheApplicationIsTerminating) {
    ASSERT_EQ(comm.Open(), 0);
    SetApplicationTerminated(true);
    EXPECT_EQ(comm.Write("abc", 3), -1);
    SetApplicationTerminated(false);
    EXPECT_EQ(comm.Write("def", 3), 0);
    EXPECT_EQ(MasterRead(3), "def");
}

TEST_F(CommTest, HandlersFollowEachEventInTheOrderReceiveTransmitEvent) {
    std::string order;
    bool onGui = true;
    comm.OnCommReceive = [&](TRSComm* s, std::uint32_t size) {
        onGui = onGui && OnGuiThread();
        order += 'R';
        ReadFromPort(*s, int(size));
    };
    comm.OnCommTransmit = [&](TRSComm*) {
        onGui = onGui && OnGuiThread();
        order += 'T';
    };
    comm.OnCommEvent = [&](TRSComm*) {
        onGui = onGui && OnGuiThread();
        order += 'E';
    };
    ASSERT_EQ(comm.Open(), 0);
    for (int i = 0; i < 5; ++i) {
        MasterWrite("in");
        ASSERT_EQ(comm.Write("out", 3), 0);
    }
    ASSERT_TRUE(PumpUntil([&] {
        return std::count(order.begin(), order.end(), 'T') >= 1 &&
               std::count(order.begin(), order.end(), 'R') >= 1 && order.back() == 'E';
    })) << order;
    EXPECT_EQ(MasterRead(15), std::string("outoutoutoutout"));
    // Every event ends with the general handler, receive before transmit.
    EXPECT_TRUE(std::regex_match(order, std::regex("(R?T?E)+"))) << order;
    EXPECT_TRUE(onGui);
}

TEST_F(CommTest, WritesFromTheGuiThreadAndAWorkerGoOutAsWholeFrames) {
    // Frames of the size of the send buffer need several writes to the
    // terminal; without one writer at a time their pieces would mix.
    constexpr int kFrames = 150;
    auto frame = [](char writer, int seq) {
        const std::size_t size = 1000 + std::size_t(seq * 37 % 3000);
        std::string f;
        f += '#';
        f += writer;
        f += std::to_string(10000 + seq).substr(1);
        f += std::string(size - f.size() - 1, char('a' + seq % 26));
        f += '$';
        return f;
    };
    std::size_t total = 0;
    for (int i = 0; i < kFrames; ++i)
        total += 2 * frame('A', i).size();

    ASSERT_EQ(comm.Open(), 0);
    std::string line;
    std::thread reader([&] { line = ReadExactly(pty.master(), total, 120s); });
    std::atomic<int> failures{0};
    auto writer = [&](char who) {
        for (int i = 0; i < kFrames; ++i) {
            const std::string f = frame(who, i);
            if (comm.Write(f.data(), f.size()) != 0) ++failures;
        }
    };
    {
        // One writer is the GUI thread, which keeps its events going while it
        // waits for the other's frame to be out; the other a worker.
        Watchdog watchdog("two writers");
        std::thread b(writer, 'B');
        writer('A');
        b.join();
        reader.join();
    }
    EXPECT_EQ(failures.load(), 0);
    ASSERT_EQ(line.size(), total);
    std::map<char, int> next{{'A', 0}, {'B', 0}};
    std::size_t at = 0;
    while (at < line.size()) {
        ASSERT_EQ(line[at], '#') << "at " << at;
        const char who = line[at + 1];
        ASSERT_TRUE(who == 'A' || who == 'B') << "at " << at;
        const std::string expected = frame(who, next[who]++);
        ASSERT_EQ(line.compare(at, expected.size(), expected), 0) << "frame " << who << next[who] - 1;
        at += expected.size();
    }
    EXPECT_EQ(next['A'], kFrames);
    EXPECT_EQ(next['B'], kFrames);
}

TEST_F(CommTest, BreakAndModemLinesOnALineWithoutModemControl) {
    ASSERT_EQ(comm.Open(), 0);
    EXPECT_EQ(comm.SendBreak(), 0);
    // A pseudo-terminal has no DSR or CTS line to report.
    EXPECT_EQ(comm.GetDsrState(), 0);
    EXPECT_EQ(comm.GetCtsState(), 0);
    EXPECT_EQ(comm.Write("x", 1), 0);
    EXPECT_EQ(MasterRead(1), "x");
}

} // namespace
} // namespace rk::test
