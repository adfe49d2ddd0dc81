#include "platform/timerthread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <system_error>

namespace rk {

bool TimerMinPeriod(unsigned& ms) {
    timespec res{};
    if (clock_getres(CLOCK_MONOTONIC, &res) != 0) return false;
    const long long ns = static_cast<long long>(res.tv_sec) * 1'000'000'000LL + res.tv_nsec;
    ms = static_cast<unsigned>(std::max(1LL, (ns + 999'999) / 1'000'000));
    return true;
}

// Shared by the object and its thread, so that a thread left to end on its
// own (stopped from inside a tick) outlives the object safely.
struct TimerThread::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stop{false};
    // Set once Start has stored the thread, so that a tick that stops its
    // own timer sees the object complete. Guarded by the mutex.
    bool ready = false;
    std::function<void()> tick;
};

namespace {

void Run(std::shared_ptr<TimerThread::State> state, std::chrono::milliseconds period) {
    using Clock = std::chrono::steady_clock;
    {
        std::unique_lock lock(state->mutex);
        state->wake.wait(lock, [&] { return state->ready || state->stop; });
    }
    auto due = Clock::now() + period;
    for (;;) {
        {
            std::unique_lock lock(state->mutex);
            if (state->wake.wait_until(lock, due, [&] { return state->stop.load(); })) return;
        }
        state->tick();
        if (state->stop) return;
        const auto now = Clock::now();
        due += period;
        if (due <= now) due += ((now - due) / period + 1) * period;
    }
}

} // namespace

bool TimerThread::Start(std::chrono::milliseconds period, std::function<void()> tick) {
    if (thread_.joinable() || period.count() <= 0 || !tick) return false;
    auto state = std::make_shared<State>();
    state->tick = std::move(tick);
    try {
        thread_ = std::thread(Run, state, period);
    } catch (const std::system_error&) {
        return false;
    }
    state_ = state;
    // From the moment the lock is released a tick may stop the timer and
    // reset state_: only the local reference is used then.
    std::lock_guard lock(state->mutex);
    state->ready = true;
    state->wake.notify_all();
    return true;
}

bool TimerThread::Stop() {
    if (!thread_.joinable()) return true;
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
    }
    state_->wake.notify_all();
    bool ok = true;
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        try {
            thread_.join();
        } catch (const std::system_error&) {
            ok = false;
            thread_.detach();
        }
    }
    state_.reset();
    return ok;
}

} // namespace rk
