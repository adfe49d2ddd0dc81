// Worker threads lower their own priority and only their own.
#include "platform/threadpriority.h"

#include <gtest/gtest.h>

#include <thread>

namespace rk {
namespace {

// Nice values rise as priority falls; the expected value stops at 19, the highest nice value on
// Linux, so a thread already there stays put.
TEST(ThreadPriorityTest, AWorkerLowersItselfOneStepAndLeavesOthersAlone) {
    const int main = CurrentThreadNice();
    int before = 0;
    int after = 0;
    bool lowered = false;
    std::thread worker([&] {
        before = CurrentThreadNice();
        lowered = LowerCurrentThreadPriority();
        after = CurrentThreadNice();
    });
    worker.join();
    EXPECT_TRUE(lowered);
    EXPECT_EQ(before, main) << "a new thread starts at its creator's priority";
    EXPECT_EQ(after, std::min(before + 1, 19));
    // The main thread's nice value is unchanged after the worker lowers its own.
    EXPECT_EQ(CurrentThreadNice(), main) << "the calling thread only";
}

TEST(ThreadPriorityTest, TheLowestPriorityStaysTheLowest) {
    std::thread worker([] {
        // 45 steps exceed the 39 from -20 to 19, so the cap is reached whatever the start; every
        // call still reports success at the cap.
        for (int i = 0; i < 45; ++i)
            ASSERT_TRUE(LowerCurrentThreadPriority());
        EXPECT_EQ(CurrentThreadNice(), 19);
    });
    worker.join();
}

} // namespace
} // namespace rk
