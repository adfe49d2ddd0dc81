#pragma once
// Waiting on a condition, never for a fixed time: on the GUI thread while it
// keeps serving what other threads hand it (port events, the printer
// thread's calls), or without serving anything. Every wait a test makes on
// another thread goes through here.
#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <thread>

namespace rk::test {

// Processes events until `done` holds or `limit` has passed; done() at the end.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Waits without processing events until `done` holds or `limit` has passed;
// done() at the end. For waits on other threads while the GUI thread must
// stay busy.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

// Processes events for a while, for checks that something does not happen.
inline void PumpFor(std::chrono::milliseconds span) {
    PumpUntil([] { return false; }, span);
}

} // namespace rk::test
