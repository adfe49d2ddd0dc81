#pragma once
// A periodic timer on a thread of its own, in place of the system's
// multimedia timer: the callback runs on that thread, never on the caller's.
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace rk {

// The finest period the system's clock offers, in whole milliseconds (at
// least 1). False when the clock cannot tell.
bool TimerMinPeriod(unsigned& ms);

class TimerThread {
public:
    TimerThread() = default;
    ~TimerThread() { Stop(); }
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;

    // Calls `tick` every `period` on a new thread, the first time one period
    // from now. Ticks that fall behind are dropped, not made up in a burst.
    // False when already running or when no thread could be made.
    bool Start(std::chrono::milliseconds period, std::function<void()> tick);

    // Ends the ticks: once it returns, no tick is running and none follows.
    // Called from inside a tick, it cannot wait for itself; the thread is then
    // told to end as soon as that tick returns and never touches this object
    // again, so the tick may destroy it. False when the thread could not be
    // waited for.
    bool Stop();

    bool Running() const { return thread_.joinable(); }

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace rk
