#pragma once
// The serial port's event thread. It waits for the port's events and hands
// each one to its owner's handlers on the GUI thread, in the order receive,
// transmit, event, each call finishing before it waits again. It only waits
// and forwards: it neither reads nor writes the port. When its owner has the
// receive handler run on this thread instead, the other handlers are queued
// for the GUI thread without waiting for them.
#include <atomic>
#include <functional>
#include <thread>

namespace rk {

class GuiCaller;
class TRSComm;

class CommThread {
public:
    // `port` is the open device; `stopFd` becomes readable when the thread is
    // to end, `kickFd` after a write. All three stay open while it runs.
    CommThread(TRSComm& owner, int port, int stopFd, int kickFd, GuiCaller& caller);
    ~CommThread(); // joins
    CommThread(const CommThread&) = delete;
    CommThread& operator=(const CommThread&) = delete;

    // Throws std::system_error when no thread can be made.
    void Start();
    // Tells the thread to end (its owner also wakes it through `stopFd` and
    // releases its pending GUI call).
    void Terminate() { terminated_.store(true); }
    void WaitFor();

private:
    void Execute();
    bool RecvEvent();
    bool CommTransmit();
    bool CommEvent();
    // Hands a handler to the GUI thread: waits for it, or with the receive
    // handler on this thread only queues it.
    bool Forward(std::function<void()> handler);
    // Modem-line and line-error changes the event mask asks for.
    bool LineEvent(std::uint32_t mask);

    TRSComm& owner_;
    const int port_;
    const int stopFd_;
    const int kickFd_;
    GuiCaller& caller_;
    std::atomic<bool> terminated_{false};
    std::thread thread_;

    int lastModem_ = 0;
    long lastBreaks_ = 0;
    long lastErrors_ = 0;
    long lastRings_ = 0;
};

} // namespace rk
