// Letting window events through from a long run: at once after a restart,
// then no more than once an interval however often the run asks.
#include "components/widgets/eventpump.h"

#include "support/eventpasses.h"

#include <gtest/gtest.h>

#include <chrono>

namespace rk {
namespace {

TEST(EventPumpTest, TheFirstCallLetsTheEventsThroughThenNoneWithinTheInterval) {
    EventPump pump(QEventLoop::AllEvents, std::chrono::hours(1));
    const auto first = test::CountEventPasses([&pump] { pump.Pump(); }, 50);
    EXPECT_EQ(first.passes, 1);
    pump.Restart();
    const auto again = test::CountEventPasses([&pump] { pump.Pump(); }, 50);
    EXPECT_EQ(again.passes, 1);
}

// Passes are at least the interval apart, so a run of any speed cannot
// spend its time on window events; and they keep coming while it runs.
TEST(EventPumpTest, ARunLetsTheEventsThroughAtMostOnceAnInterval) {
    EventPump pump;
    const auto interval = EventPump::kInterval.count();
    int calls = 0;
    test::EventPasses run;
    // At least three intervals long, however fast the calls are.
    for (calls = 1000; run.elapsedMs < 3 * interval; calls *= 2) {
        pump.Restart();
        run = test::CountEventPasses([&pump] { pump.Pump(); }, calls);
    }
    EXPECT_LE(run.passes, run.elapsedMs / interval + 1);
    EXPECT_GE(run.passes, 2);
}

} // namespace
} // namespace rk
