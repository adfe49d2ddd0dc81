// A thread that reads the answers itself beside the port's receive events:
// whatever the two threads' timing, every byte that arrives is either read
// by that thread or announced.
#include "rscomm_fixture.h"

#include <vector>

namespace rk::test {
namespace {

TEST_F(CommTest, BytesReadWhileTheEventThreadCountsThemLeaveTheNextOnesAnnounced) {
    // The event thread is held between its count of the waiting bytes and
    // its look at what it has announced, while this thread reads. An answer
    // and a status block the device sent unasked, then the answer to
    // another thread's command, shorter than the count.
    const std::string first = std::string(8, 'a') + std::string(17, 's');
    const std::string next(8, 'c');
    const struct {
        const char* name;
        TCommFlow flow;
        std::size_t taken; // of `first`, by the reading thread
        bool onEventThread;
    } cases[] = {
        {"all read", {}, first.size(), false},
        {"all read, handler on the event thread", {}, first.size(), true},
        {"some read, handler on the event thread", {}, 10, true},
        {"all read, NUL bytes stripped", {cfXonXoff}, first.size(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool counted = false;
        bool read = false;
        std::vector<std::uint32_t> sizes;
        int events = 0; // GUI thread only
        comm.Flow = c.flow;
        comm.ReceiveOnEventThread = c.onEventThread;
        // The handler leaves the bytes to the reading thread.
        comm.OnCommReceive = [&](TRSComm*, std::uint32_t size) {
            std::lock_guard lock(mutex);
            sizes.push_back(size);
        };
        comm.OnCommEvent = [&](TRSComm*) { ++events; };
        comm.InputCounted = [&](int waiting) {
            std::unique_lock lock(mutex);
            if (held || waiting < int(first.size())) return;
            held = counted = true;
            changed.notify_all();
            // A port that keeps its count and the read apart lets the read
            // through at once; one that does not keeps it waiting meanwhile.
            changed.wait_for(lock, 200ms, [&] { return read; });
        };
        ASSERT_EQ(comm.Open(), 0);

        MasterWrite(first);
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, 10s, [&] { return counted; }));
        }
        // What the event thread handed over before its count is done with.
        QCoreApplication::processEvents();
        const int before = events;
        EXPECT_EQ(ReadFromPort(comm, int(c.taken)), first.substr(0, c.taken));
        {
            std::lock_guard lock(mutex);
            read = true;
            changed.notify_all();
        }
        // The held look has ended in an event; the thread waits again.
        ASSERT_TRUE(PumpUntil([&] { return events > before; }));

        const std::string left = first.substr(c.taken) + next;
        MasterWrite(next);
        EXPECT_TRUE(PumpUntil(
            [&] {
                std::lock_guard lock(mutex);
                return !sizes.empty() && sizes.back() == left.size();
            },
            5s))
            << "the bytes stay on the line unannounced";
        EXPECT_EQ(ReadFromPort(comm, int(left.size())), left);
        comm.Close();
        comm.InputCounted = nullptr;
        comm.OnCommReceive = nullptr;
        comm.OnCommEvent = nullptr;
    }
}

} // namespace
} // namespace rk::test
