#pragma once
// Synchronous calls from a worker thread onto the GUI thread that the worker
// can be released from.
//
// A plain blocking queued call deadlocks as soon as the GUI thread waits for
// the worker: closing a serial port joins its event thread, which may sit in
// exactly such a call, perhaps for the very handler that is closing the port.
// Here the worker's wait also ends when it is told to stop; a call that has
// not started by then is dropped.
#include <functional>
#include <memory>

namespace rk {

// True on the thread of the application object, the one that runs the event
// loop. False everywhere when there is no application object.
bool IsGuiThread();

class GuiCaller {
public:
    GuiCaller();
    ~GuiCaller();
    GuiCaller(const GuiCaller&) = delete;
    GuiCaller& operator=(const GuiCaller&) = delete;

    // Runs `fn` on the GUI thread, in its event loop, and returns true once it
    // has run. Returns false as soon as Stop is called before `fn` has
    // finished (`fn` is then skipped if it had not started), and at once when
    // stopped already or when there is no GUI thread. Called on the GUI thread
    // itself, it runs `fn` directly.
    bool Call(std::function<void()> fn);

    // Queues `fn` for the GUI thread and returns at once, for work the caller
    // need not wait for (an alarm sound). Queued calls run in order with this
    // caller's Calls; those not started when Stop is called never run.
    // Called on the GUI thread itself, it runs `fn` directly.
    void Post(std::function<void()> fn);

    // Releases a waiting Call; every Call returns false until Restart. Any thread.
    void Stop();
    void Restart();
    bool StopRequested() const;

    // Waits until none of this caller's functions is running on the GUI
    // thread. On the GUI thread it returns at once: a function running there
    // is further down the same stack.
    void WaitIdle();

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace rk
