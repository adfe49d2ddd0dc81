#include "components/mmtimer.h"

#include "platform/cp932.h"

#include <algorithm>

namespace rk {

TMMTimer::TMMTimer() {
    unsigned minPeriod = 0;
    if (!TimerMinPeriod(minPeriod)) throw EOutOfResources(Cp932("タイマーの能力が取得できません。"));
    resolution_ = std::max(minPeriod, 10u);
    // Linux timers are finer than any resolution asked for here, so there is
    // no system resolution to request or release.
}

TMMTimer::~TMMTimer() {
    enabled_ = false;
    // A destructor must not throw; a thread that cannot be waited for has
    // still been told to end.
    timer_.Stop();
}

void TMMTimer::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    UpdateTimer();
}

void TMMTimer::SetInterval(unsigned value) {
    value = std::max(value, resolution_);
    if (value == interval_) return;
    interval_ = value;
    UpdateTimer();
}

void TMMTimer::SetOnTimer(TMMTimerEvent handler) {
    // The timer thread reads the handler: stop it before the swap.
    StopTimer();
    onTimer_ = std::move(handler);
    UpdateTimer();
}

void TMMTimer::StopTimer() {
    if (!timer_.Stop()) throw EOutOfResources(Cp932("タイマーが停止できません。"));
}

void TMMTimer::UpdateTimer() {
    StopTimer();
    if (interval_ != 0 && enabled_ && onTimer_) {
        if (!timer_.Start(std::chrono::milliseconds(interval_), [this] { Timer(); }))
            throw EOutOfResources(Cp932("タイマーを取得できません"));
    }
}

void TMMTimer::Timer() {
    // A copy, so that a handler that replaces itself or destroys the timer
    // does not pull the running function out from under itself.
    const TMMTimerEvent handler = onTimer_;
    if (handler) handler(this);
}

} // namespace rk
