#pragma once
// A component that calls its handler periodically at a finer resolution than
// the window timer's.
//
// OnTimer runs on the timer's own thread, not on the GUI thread, and the
// component does no synchronisation: a handler that touches windows or shared
// data hands the work on itself (platform/guicall.h). Every setter and the
// destructor stop a running timer and wait for a running OnTimer to return,
// except when called from inside OnTimer itself: then the timer thread ends
// as soon as the handler returns, so a handler may change the timer or even
// destroy it.
#include "platform/failuretext.h"
#include "platform/timerthread.h"

#include <functional>
#include <stdexcept>

namespace rk {

// The class library's out-of-resources error; the text is CP932.
class EOutOfResources : public OperatorError {
public:
    using OperatorError::OperatorError;
};

class TMMTimer;
using TMMTimerEvent = std::function<void(TMMTimer* Sender)>;

class TMMTimer {
public:
    TMMTimer();
    virtual ~TMMTimer();
    TMMTimer(const TMMTimer&) = delete;
    TMMTimer& operator=(const TMMTimer&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Period in milliseconds; a value below the resolution is raised to it.
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned value);
    const TMMTimerEvent& OnTimer() const { return onTimer_; }
    void SetOnTimer(TMMTimerEvent handler);

    // The timer's resolution in milliseconds: the system's minimum, at least 10.
    unsigned Resolution() const { return resolution_; }
    // True while the periodic calls are running.
    bool Running() const { return timer_.Running(); }

protected:
    void UpdateTimer();
    virtual void Timer();

private:
    void StopTimer();

    bool enabled_ = true;
    unsigned interval_ = 100;
    TMMTimerEvent onTimer_;
    unsigned resolution_ = 10;
    TimerThread timer_;
};

} // namespace rk
