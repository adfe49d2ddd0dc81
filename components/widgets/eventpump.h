#pragma once
// Letting window events through from inside a long run on the GUI thread,
// at most every few milliseconds. A progress window's worker calls Pump once
// per pole or row; handling the events each time would cost more than the
// work itself, and fifty times a second keeps a Cancel button, a blinking
// message and a gauge as lively as the operator can tell.
#include <QElapsedTimer>
#include <QEventLoop>

#include <chrono>

namespace rk {

class EventPump {
public:
    static constexpr std::chrono::milliseconds kInterval{20};

    // `flags` says which events pass: all of them where the operator may
    // stop the run, or all but the operator's input where nothing but the
    // window's own drawing is wanted.
    explicit EventPump(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents,
                       std::chrono::milliseconds interval = kInterval)
        : flags_(flags), interval_(interval) {}

    // The next Pump lets the events through whatever the time: a window just
    // shown is drawn at once.
    void Restart() { since_.invalidate(); }
    // Whether the next Pump lets the events through.
    bool Due() const { return !since_.isValid() || since_.elapsed() >= interval_.count(); }
    // Lets the waiting events through unless that was done less than the
    // interval ago.
    void Pump();

private:
    QEventLoop::ProcessEventsFlags flags_;
    std::chrono::milliseconds interval_;
    QElapsedTimer since_;
};

} // namespace rk
