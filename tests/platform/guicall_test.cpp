// Calls from a worker onto the GUI thread, and releasing the worker from them.
#include "platform/guicall.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "support/pump.h"

namespace rk {
namespace {

using namespace std::chrono_literals;

using test::PumpUntil;
using test::WaitUntil;

TEST(GuiCallTest, TheGuiThreadIsTheApplicationsThread) {
    EXPECT_TRUE(IsGuiThread());
    EXPECT_FALSE(std::async(std::launch::async, [] { return IsGuiThread(); }).get());
}

TEST(GuiCallTest, AWorkersCallRunsOnTheGuiThreadAndTheWorkerWaitsForIt) {
    GuiCaller caller;
    bool ranOnGui = false;
    int value = 0;
    auto worker = std::async(std::launch::async, [&] {
        const bool done = caller.Call([&] {
            ranOnGui = IsGuiThread();
            value = 42;
        });
        // What the call did is visible to the worker once it returns.
        return done && value == 42;
    });
    ASSERT_TRUE(PumpUntil([&] { return worker.wait_for(0s) == std::future_status::ready; }));
    EXPECT_TRUE(worker.get());
    EXPECT_TRUE(ranOnGui);
}

TEST(GuiCallTest, OnTheGuiThreadTheCallRunsAtOnce) {
    GuiCaller caller;
    int calls = 0;
    EXPECT_TRUE(caller.Call([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    caller.Stop();
    EXPECT_FALSE(caller.Call([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
    caller.Restart();
    EXPECT_TRUE(caller.Call([&] { ++calls; }));
    EXPECT_EQ(calls, 2);
}

TEST(GuiCallTest, APostReturnsWithoutTheGuiThreadAndRunsThereInOrderWithCalls) {
    GuiCaller caller;
    std::vector<int> order;
    bool ranOnGui = false;
    // The GUI thread processes no events until the worker is back: a post
    // that waited for it would never return.
    auto worker = std::async(std::launch::async, [&] {
        caller.Post([&] {
            ranOnGui = IsGuiThread();
            order.push_back(1);
        });
        caller.Post([&] { order.push_back(2); });
    });
    ASSERT_EQ(worker.wait_for(60s), std::future_status::ready) << "the post waited for the GUI thread";
    EXPECT_TRUE(order.empty());
    auto caller2 = std::async(std::launch::async, [&] { return caller.Call([&] { order.push_back(3); }); });
    ASSERT_TRUE(PumpUntil([&] { return caller2.wait_for(0s) == std::future_status::ready; }));
    EXPECT_TRUE(caller2.get());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ranOnGui);
}

TEST(GuiCallTest, APostNotStartedWhenStopIsCalledNeverRuns) {
    GuiCaller caller;
    std::atomic<int> ran{0};
    std::async(std::launch::async, [&] { caller.Post([&] { ran += 1; }); }).get();
    caller.Stop();
    caller.Restart();
    std::async(std::launch::async, [&] { caller.Post([&] { ran += 10; }); }).get();
    ASSERT_TRUE(PumpUntil([&] { return ran.load() >= 10; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.load(), 10) << "the post withdrawn by Stop ran after the restart";
    caller.Post([&] { ran += 100; }); // on the GUI thread: at once
    EXPECT_EQ(ran.load(), 110);
}

TEST(GuiCallTest, StopReleasesAWaitingWorkerAndTheCallNeverRuns) {
    // The GUI thread is busy (it does not process events) while the worker
    // waits; Stop alone must let the worker go.
    GuiCaller caller;
    std::atomic<bool> ran{false};
    std::atomic<bool> calling{false};
    auto worker = std::async(std::launch::async, [&] {
        calling = true;
        return caller.Call([&] { ran = true; });
    });
    ASSERT_TRUE(WaitUntil([&] { return calling.load(); }));
    // Nothing tells from outside that the worker has reached its wait: the
    // pause makes that the likely case, the one this test is about. Stop
    // must end the call either way.
    std::this_thread::sleep_for(20ms);
    caller.Stop();
    ASSERT_EQ(worker.wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(worker.get());
    PumpUntil([] { return false; }, 100ms);
    EXPECT_FALSE(ran.load());
}

TEST(GuiCallTest, StopFromInsideTheCallReleasesTheWorkerWhileTheCallGoesOn) {
    // As when a handler closes its own port: the closing side joins the
    // worker while the call is still running below it.
    GuiCaller caller;
    std::atomic<bool> returned{false};
    std::atomic<bool> result{true};
    bool releasedDuringCall = false;
    bool ran = false;
    std::thread worker([&] {
        result = caller.Call([&] {
            ran = true;
            caller.Stop();
            releasedDuringCall = WaitUntil([&] { return returned.load(); }, 30s);
        });
        returned = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return ran; }));
    worker.join();
    EXPECT_FALSE(result.load());
    EXPECT_TRUE(releasedDuringCall);
}

TEST(GuiCallTest, StopFromAnotherThreadDuringTheCallReleasesTheWorkerBeforeTheCallEnds) {
    GuiCaller caller;
    std::atomic<bool> returned{false};
    std::atomic<bool> result{true};
    bool releasedDuringCall = false;
    bool ran = false;
    std::thread worker([&] {
        result = caller.Call([&] {
            ran = true;
            std::thread stopper([&] { caller.Stop(); });
            stopper.join();
            releasedDuringCall = WaitUntil([&] { return returned.load(); }, 30s);
        });
        returned = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return ran; }));
    worker.join();
    EXPECT_FALSE(result.load());
    EXPECT_TRUE(releasedDuringCall);
}

TEST(GuiCallTest, WaitIdleWaitsUntilARunningCallHasEnded) {
    // While the call runs on the GUI thread, another thread stops the worker
    // and waits for the call to be over, as a component's destructor does.
    GuiCaller caller;
    std::atomic<bool> ended{false};
    std::atomic<bool> endedWhenIdle{false};
    std::thread waiter;
    std::thread worker([&] {
        caller.Call([&] {
            waiter = std::thread([&] {
                caller.Stop();
                caller.WaitIdle();
                endedWhenIdle = ended.load();
            });
            // Nothing tells from outside that the waiter has reached
            // WaitIdle: the pause gives it the time to, so that a WaitIdle
            // that does not wait sees the call still running.
            std::this_thread::sleep_for(50ms);
            ended = true;
        });
    });
    ASSERT_TRUE(PumpUntil([&] { return ended.load(); }));
    worker.join();
    waiter.join();
    EXPECT_TRUE(endedWhenIdle.load());
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                    caller.WaitIdle(); // nothing runs: returns at once
                    return true;
                }).get());
}

TEST(GuiCallTest, ACallThatProcessesEventsLetsOtherWorkersCallsRunInside) {
    // As when one port's handler waits with the window alive while another
    // port's event comes in.
    GuiCaller first;
    GuiCaller second;
    std::atomic<bool> firstInside{false};
    std::atomic<bool> secondRan{false};
    bool sawSecondInside = false;
    std::thread one([&] {
        first.Call([&] {
            firstInside = true;
            sawSecondInside = PumpUntil([&] { return secondRan.load(); });
        });
    });
    std::thread two([&] {
        WaitUntil([&] { return firstInside.load(); });
        second.Call([&] { secondRan = true; });
    });
    ASSERT_TRUE(PumpUntil([&] { return secondRan.load(); }));
    one.join();
    two.join();
    EXPECT_TRUE(sawSecondInside);
}

} // namespace
} // namespace rk
