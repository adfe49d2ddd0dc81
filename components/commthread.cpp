#include "commthread.h"

#include "platform/guicall.h"
#include "rscomm.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <linux/serial.h>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace rk {

namespace {

// Bytes that had their event but are still unread keep the port readable,
// and poll() would report that at once, again and again; while they wait the
// thread looks for newly arrived bytes at this pace instead.
constexpr int kRecheckMs = 15;
// Pace of waiting again after a failed wait (a hung-up or vanished device
// reports an error at once, every time).
constexpr int kRetryMs = 50;
// Modem lines and error counters have no wake-up of their own here.
constexpr int kLinePollMs = 50;

constexpr std::uint32_t kLineEvents = EV_CTS | EV_DSR | EV_RLSD | EV_RING | EV_BREAK | EV_ERR;

int QueuedBytes(int fd) {
    int n = 0;
    return ::ioctl(fd, TIOCOUTQ, &n) == 0 ? n : 0;
}

int ShorterWait(int current, int limit) {
    return current < 0 ? limit : std::min(current, limit);
}

} // namespace

CommThread::CommThread(TRSComm& owner, int port, int stopFd, int kickFd, GuiCaller& caller)
    : owner_(owner), port_(port), stopFd_(stopFd), kickFd_(kickFd), caller_(caller) {}

CommThread::~CommThread() {
    WaitFor();
}

void CommThread::Start() {
    lastModem_ = owner_.ModemLinesOf(port_).value_or(0);
    serial_icounter_struct ic{};
    if (::ioctl(port_, TIOCGICOUNT, &ic) == 0) {
        lastBreaks_ = ic.brk;
        lastErrors_ = long(ic.frame) + ic.overrun + ic.parity + ic.buf_overrun;
        lastRings_ = ic.rng;
    }
    thread_ = std::thread([this] { Execute(); });
}

void CommThread::WaitFor() {
    if (thread_.joinable()) thread_.join();
}

void CommThread::Execute() {
    bool pausePort = false;
    while (!terminated_.load()) {
        const std::uint32_t mask = owner_.mask_.load();

        pollfd fds[3] = {{stopFd_, POLLIN, 0}, {kickFd_, POLLIN, 0}, {port_, POLLIN, 0}};
        nfds_t count = 3;
        int timeout = -1;
        if (pausePort) {
            count = 2;
            timeout = kRetryMs;
            pausePort = false;
        } else if (owner_.Announced(port_)) {
            count = 2;
            timeout = kRecheckMs;
        }
        if (mask & kLineEvents) timeout = ShorterWait(timeout, kLinePollMs);
        if (owner_.txPending_.load()) timeout = ShorterWait(timeout, kRecheckMs);

        const int r = ::poll(fds, count, timeout);
        if (r < 0) {
            if (errno != EINTR) pausePort = true;
            continue;
        }
        if (fds[0].revents != 0 || terminated_.load()) break;
        if (fds[1].revents & POLLIN) {
            std::uint64_t kicks = 0;
            [[maybe_unused]] auto ignored = ::read(kickFd_, &kicks, sizeof kicks);
        }
        if (count == 3 && (fds[2].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            // The device hung up or went away: wait again, at a pace, and let
            // the owner know that only opening the port again mends it.
            pausePort = true;
            if (fds[2].revents & (POLLERR | POLLHUP)) owner_.NoteLost();
        }

        // A receive event when more bytes wait than have been announced: bytes
        // left unread do not raise it again, new ones do.
        const bool rx = owner_.Arrived(port_);
        owner_.FollowInputQueue(port_);
        bool tx = false;
        if (owner_.txPending_.load() && QueuedBytes(port_) == 0) tx = owner_.txPending_.exchange(false);
        const bool line = (mask & kLineEvents) && LineEvent(mask);
        if (!rx && !tx && !line) continue;

        if (rx && !RecvEvent()) break;
        if (tx && !CommTransmit()) break;
        if (!CommEvent()) break;
    }
}

bool CommThread::LineEvent(std::uint32_t mask) {
    bool changed = false;
    if (const std::optional<int> lines = owner_.ModemLinesOf(port_)) {
        const int modem = *lines;
        const int diff = modem ^ lastModem_;
        lastModem_ = modem;
        changed |= (mask & EV_CTS) && (diff & TIOCM_CTS);
        changed |= (mask & EV_DSR) && (diff & TIOCM_DSR);
        changed |= (mask & EV_RLSD) && (diff & TIOCM_CD);
    }
    serial_icounter_struct ic{};
    if (::ioctl(port_, TIOCGICOUNT, &ic) == 0) {
        const long errors = long(ic.frame) + ic.overrun + ic.parity + ic.buf_overrun;
        changed |= (mask & EV_BREAK) && ic.brk != lastBreaks_;
        changed |= (mask & EV_ERR) && errors != lastErrors_;
        changed |= (mask & EV_RING) && ic.rng != lastRings_;
        lastBreaks_ = ic.brk;
        lastErrors_ = errors;
        lastRings_ = ic.rng;
    }
    return changed;
}

bool CommThread::RecvEvent() {
    if (owner_.receiveOnEventThread_.load()) {
        owner_.DoRecvEvent();
        return !terminated_.load();
    }
    TRSComm* owner = &owner_;
    return caller_.Call([owner] { owner->DoRecvEvent(); });
}

bool CommThread::CommTransmit() {
    TRSComm* owner = &owner_;
    return Forward([owner] {
        if (owner->OnCommTransmit) owner->OnCommTransmit(owner);
    });
}

bool CommThread::CommEvent() {
    TRSComm* owner = &owner_;
    return Forward([owner] {
        if (owner->OnCommEvent) owner->OnCommEvent(owner);
    });
}

bool CommThread::Forward(std::function<void()> handler) {
    if (!owner_.receiveOnEventThread_.load()) return caller_.Call(std::move(handler));
    // The thread that reads the answers must not wait for a busy GUI
    // thread: the next answer would wait with it.
    caller_.Post(std::move(handler));
    return !terminated_.load();
}

} // namespace rk
