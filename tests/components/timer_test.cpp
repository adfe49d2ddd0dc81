/*
 * Tests TMMTimer, a timer that calls its handler on a thread of its own. It runs only while it is
 * enabled and has a handler, so setting or clearing the handler and toggling Enabled start and
 * stop it, while SetInterval keeps a running timer going. The tests poll with the pump helpers.
 * They also hold the timer's thread against teardown: the destructor must stop further calls and
 * wait for one in progress, and a handler may delete or reconfigure its own timer.
 */
#include "components/mmtimer.h"

#include "tests/support/pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace rk {
namespace {

using namespace std::chrono_literals;
using test::PumpFor;
using test::PumpUntil;
using test::WaitUntil;

// Counts the calls and remembers the thread of the last one.
struct Ticks {
    // Atomic because the handler writes from the timer's thread while the test reads from its own.
    std::atomic<int> count{0};
    std::atomic<std::thread::id> thread{};
    TMMTimerEvent Handler() {
        return [this](TMMTimer*) {
            thread = std::this_thread::get_id();
            ++count;
        };
    }
};

TEST(MMTimer, StartsWithItsDefaultsAndDoesNotRunWithoutAHandler) {
    TMMTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 100u);
    EXPECT_EQ(timer.Resolution(), 10u);
    // Enabled by default but not running, since no handler is set yet.
    EXPECT_FALSE(timer.Running());
}

TEST(MMTimer, IntervalBelowTheResolutionIsRaisedToIt) {
    struct Case {
        unsigned set;
        unsigned expected;
    };
    // Anything below the default resolution of 10 becomes 10, 0 included; 11 and above are kept as
    // set.
    for (const Case c : {Case{5, 10}, Case{0, 10}, Case{9, 10}, Case{10, 10}, Case{11, 11}, Case{250, 250}}) {
        TMMTimer timer;
        timer.SetInterval(c.set);
        EXPECT_EQ(timer.Interval(), c.expected) << "set " << c.set;
    }
}

TEST(MMTimer, AHandlerStartsCallsOnAnotherThreadAndClearingItStopsThem) {
    Ticks ticks;
    TMMTimer timer;
    timer.SetInterval(10);
    timer.SetOnTimer(ticks.Handler());
    EXPECT_TRUE(timer.Running());
    ASSERT_TRUE(PumpUntil([&] { return ticks.count >= 3; }));
    EXPECT_NE(ticks.thread.load(), std::this_thread::get_id());

    timer.SetOnTimer(nullptr);
    EXPECT_FALSE(timer.Running());
    const int stopped = ticks.count;
    // Six intervals of 10 ms with no new call show that the timer has stopped.
    PumpFor(60ms);
    EXPECT_EQ(ticks.count, stopped);
}

TEST(MMTimer, DisablingStopsTheCallsAndEnablingStartsThemAgain) {
    Ticks ticks;
    TMMTimer timer;
    timer.SetInterval(10);
    timer.SetEnabled(false);
    timer.SetOnTimer(ticks.Handler());
    EXPECT_FALSE(timer.Running());

    timer.SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return ticks.count >= 2; }));
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
    const int stopped = ticks.count;
    PumpFor(60ms);
    EXPECT_EQ(ticks.count, stopped);
}

TEST(MMTimer, ChangingTheIntervalKeepsTheCallsGoing) {
    Ticks ticks;
    TMMTimer timer;
    timer.SetInterval(10);
    timer.SetOnTimer(ticks.Handler());
    ASSERT_TRUE(PumpUntil([&] { return ticks.count >= 1; }));
    // Changing the interval of a running timer keeps it running, and calls keep coming at the new
    // period.
    timer.SetInterval(20);
    EXPECT_TRUE(timer.Running());
    const int before = ticks.count;
    EXPECT_TRUE(PumpUntil([&] { return ticks.count >= before + 2; }));
}

TEST(MMTimer, NoCallRunsAfterTheDestructorReturns) {
    Ticks ticks;
    auto timer = std::make_unique<TMMTimer>();
    timer->SetInterval(10);
    timer->SetOnTimer(ticks.Handler());
    ASSERT_TRUE(PumpUntil([&] { return ticks.count >= 2; }));
    timer.reset();
    const int stopped = ticks.count;
    PumpFor(60ms);
    EXPECT_EQ(ticks.count, stopped);
}

TEST(MMTimer, TheDestructorWaitsForARunningHandler) {
    std::atomic<bool> entered{false}, release{false}, finished{false};
    auto timer = std::make_unique<TMMTimer>();
    timer->SetInterval(10);
    timer->SetOnTimer([&](TMMTimer*) {
        // Only the first call blocks; later calls return at once, so the destructor has exactly
        // one handler to wait for.
        if (entered.exchange(true)) return;
        WaitUntil([&] { return release.load(); });
        finished = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return entered.load(); }));
    std::thread releaser([&] {
        // Nothing tells from outside that the destructor has begun to wait:
        // the pause gives it the time to, so that a destructor that does not
        // wait returns before the handler is released.
        std::this_thread::sleep_for(50ms);
        release = true;
    });
    timer.reset();
    // finished can be true here only if reset did not return before the handler was released.
    EXPECT_TRUE(finished);
    releaser.join();
}

TEST(MMTimer, AHandlerMayDestroyItsTimer) {
    std::atomic<int> calls{0};
    std::atomic<TMMTimer*> timer{new TMMTimer};
    timer.load()->SetInterval(10);
    timer.load()->SetOnTimer([&](TMMTimer* sender) {
        ++calls;
        // The handler deletes its own timer from the timer's thread; a total of one call shows
        // that no call followed.
        delete sender;
        timer = nullptr;
    });
    ASSERT_TRUE(PumpUntil([&] { return timer.load() == nullptr; }));
    PumpFor(60ms);
    EXPECT_EQ(calls, 1);
}

TEST(MMTimer, AHandlerMayChangeItsTimer) {
    std::atomic<int> calls{0};
    TMMTimer timer;
    timer.SetInterval(10);
    timer.SetOnTimer([&](TMMTimer* sender) {
        // Restarts the timer from its own thread on every call.
        sender->SetInterval(sender->Interval() == 10 ? 11 : 10);
        ++calls;
    });
    ASSERT_TRUE(PumpUntil([&] { return calls >= 3; }));
    timer.SetOnTimer(nullptr);
    const int stopped = calls;
    PumpFor(60ms);
    EXPECT_EQ(calls, stopped);
}

} // namespace
} // namespace rk
