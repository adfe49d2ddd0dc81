#include "rscomm.h"

#include "commline.h"
#include "commthread.h"
#include "platform/serialports.h"
#include "platform/terminating.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace rk {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The fixed limits of the port: a Read must be complete, and a Write must
// make progress, within these.
constexpr milliseconds kReadTimeout{3000};
constexpr milliseconds kWriteTimeout{3000};
constexpr int kBreakMs = 500;
constexpr int kDrainPollMs = 5;
constexpr int kWriteLockPollMs = 2;

int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

void Signal(int eventFd) {
    const std::uint64_t one = 1;
    [[maybe_unused]] auto ignored = ::write(eventFd, &one, sizeof one);
}

// What a terminal answers once its device is gone (hung up, unplugged).
bool LineGone(int error) {
    return error == EIO || error == ENXIO || error == ENODEV;
}

// Bytes in the driver's input queue; 0 when it cannot tell.
int QueuedInput(int fd) {
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

void ProcessCallerEvents() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

} // namespace

TRSComm::TRSComm() : saved_(std::make_unique<termios>()) {}

TRSComm::~TRSComm() {
    Close();
    caller_.WaitIdle();
}

// ---- Line properties --------------------------------------------------------

void TRSComm::SetByteSize(TCommByteSize value) {
    if (value == byteSize_) return;
    byteSize_ = value;
    SetDcb();
}

void TRSComm::SetParity(TCommParity value) {
    if (value == parity_) return;
    parity_ = value;
    SetDcb();
}

void TRSComm::SetStopBits(TCommStopBits value) {
    if (value == stopBits_) return;
    stopBits_ = value;
    SetDcb();
}

void TRSComm::SetReceiveNotifySize(std::uint16_t value) {
    if (value == receiveNotifySize_ || value < sendNotifySize_ || value > RecvBufSize) return;
    receiveNotifySize_ = value;
    SetDcb();
}

void TRSComm::SetSendNotifySize(std::uint16_t value) {
    if (value == sendNotifySize_ || value < 1 || value > receiveNotifySize_) return;
    sendNotifySize_ = value;
    SetDcb();
}

CommLineSettings TRSComm::Line() const {
    return {BaudRate, byteSize_, parity_, stopBits_, Flow};
}

// ---- Open and Close ---------------------------------------------------------

int TRSComm::Open() {
    std::lock_guard life(lifeMutex_);
    if (IsOpen()) return 1;

    UniqueFd stopFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!stopFd) return -1;
    UniqueFd kickFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!kickFd) return -2;

    // Exclusive: flock keeps out every other opener that locks (root too),
    // TIOCEXCL every other non-root opener.
    const auto device = SerialDevicePath(PortName);
    UniqueFd port(device.empty() ? -1 : ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (port && ::flock(port.Get(), LOCK_EX | LOCK_NB) != 0) port.Reset();
    if (!port) return 2;
    // Whatever opens but is not a terminal (a plain file, /dev/null) cannot be
    // set up as a serial line.
    termios saved{};
    if (::tcgetattr(port.Get(), &saved) != 0) return 3;
    const int fd = port.Get();
    ::ioctl(fd, TIOCEXCL);
    struct stat opened {};
    ::fstat(fd, &opened);

    // The event thread borrows the three descriptors; the port owns them
    // until ThreadDone.
    const int stop = stopFd.Get();
    const int kick = kickFd.Get();
    {
        std::unique_lock gate(gate_);
        fd_ = std::move(port);
        devicePath_ = device.string();
        deviceId_ = opened.st_dev;
        deviceInode_ = opened.st_ino;
        deviceNode_ = opened.st_rdev;
        lost_.store(false);
        stopFd_ = std::move(stopFd);
        kickFd_ = std::move(kickFd);
        *saved_ = saved;
        closing_.store(false);
        txPending_.store(false);
        receiveOnEventThread_.store(ReceiveOnEventThread);
    }
    ::tcflush(fd, TCIOFLUSH);
    {
        std::lock_guard lock(inputMutex_);
        stripped_.clear();
        announced_ = 0;
    }
    SetDcb();
    DriveLines(fd, TIOCM_DTR, true);
    MaskSet();

    caller_.Restart();
    auto thread = std::make_unique<CommThread>(*this, fd, stop, kick, caller_);
    try {
        thread->Start();
    } catch (const std::system_error&) {
        thread.reset();
        ThreadDone();
        return -1;
    }
    thread_ = std::move(thread);
    return 0;
}

void TRSComm::Close() {
    std::lock_guard life(lifeMutex_);
    {
        std::shared_lock gate(gate_);
        if (!fd_) return;
        closing_.store(true);
        Signal(stopFd_.Get()); // ends every wait on the port: the event thread's, Read's, Write's
    }
    mask_.store(0);
    caller_.Stop(); // releases the event thread from a call that the GUI thread has not run
    if (thread_) {
        thread_->Terminate();
        thread_->WaitFor();
        thread_.reset();
    }
    ThreadDone();
}

void TRSComm::ThreadDone() {
    // Waits for any Read or Write still holding the port; they end promptly
    // now that the stop descriptor is readable.
    std::unique_lock gate(gate_);
    if (!fd_) return;
    mask_.store(0);
    // Every Write has drained its bytes before it returned, so what is still
    // queued can only be unsendable (a stalled handshake) and is dropped; a
    // close would otherwise wait for it.
    ::tcflush(fd_.Get(), TCIOFLUSH);
    ::tcsetattr(fd_.Get(), TCSANOW, saved_.get());
    // The exclusive flag outlives the close on a pseudo-terminal.
    ::ioctl(fd_.Get(), TIOCNXCL);
    fd_.Reset();
    stopFd_.Reset();
    kickFd_.Reset();
    {
        std::lock_guard lock(inputMutex_);
        stripped_.clear();
        announced_ = 0;
    }
    txPending_.store(false);
}

bool TRSComm::IsOpen() const {
    std::shared_lock gate(gate_);
    return fd_.Valid() && !closing_.load();
}

bool TRSComm::Lost() const {
    if (lost_.load()) return true;
    std::shared_lock gate(gate_);
    if (!fd_ || closing_.load()) return false;
    // A pulled adapter takes its node along; one plugged in again, or a link
    // pointed elsewhere, leads to another device under the same name.
    struct stat now {};
    if (::stat(devicePath_.c_str(), &now) != 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ENXIO || errno == ENODEV) lost_.store(true);
    } else if (std::uint64_t(now.st_dev) != deviceId_ || std::uint64_t(now.st_ino) != deviceInode_ ||
               std::uint64_t(now.st_rdev) != deviceNode_) {
        lost_.store(true);
    }
    return lost_.load();
}

int TRSComm::Recover() {
    if (!Lost()) return 1;
    Close();
    return Open();
}

// ---- Transfers --------------------------------------------------------------

void TRSComm::NoteRead(std::int64_t n) const {
    announced_ = announced_ > n ? announced_ - n : 0;
}

bool TRSComm::Arrived(int fd) {
    std::lock_guard lock(inputMutex_);
    const int waiting = QueuedInput(fd);
    if (InputCounted) InputCounted(waiting);
    // Fewer than announced: the rest was read outside a handler.
    const std::int64_t announced = std::exchange(announced_, waiting);
    return waiting > announced;
}

bool TRSComm::Announced(int fd) const {
    std::lock_guard lock(inputMutex_);
    const int waiting = QueuedInput(fd);
    return waiting > 0 && waiting <= announced_;
}

int TRSComm::Read(void* buffer, std::size_t n) {
    std::shared_lock gate(gate_);
    if (!fd_ || closing_.load()) return -1;
    if (n > RecvBufSize) return -2;
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t got = 0;
    bool hungUp = false;
    const auto deadline = Clock::now() + kReadTimeout;
    while (got < n) {
        // With VMIN = VTIME = 0 a terminal answers 0 both for "nothing yet"
        // and after a hang-up; poll tells the two apart.
        const ssize_t r = ReadSome(bytes + got, n - got);
        if (r > 0) {
            got += std::size_t(r);
            FollowInputQueue(fd_.Get());
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if ((r < 0 && errno != EAGAIN) || hungUp) {
            if (hungUp || LineGone(errno)) NoteLost();
            return -3;
        }
        const int left = MillisecondsLeft(deadline);
        if (left == 0) return -3;
        pollfd fds[2] = {{fd_.Get(), POLLIN, 0}, {stopFd_.Get(), POLLIN, 0}};
        if (::poll(fds, 2, left) < 0 && errno != EINTR) return -3;
        if (fds[1].revents != 0) return -1;                              // closed meanwhile
        hungUp = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0; // take what is left, then fail
    }
    return 0;
}

std::size_t TRSComm::PullStripped() const {
    unsigned char chunk[1024];
    for (;;) {
        const ssize_t r = ::read(fd_.Get(), chunk, sizeof chunk);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break; // nothing more now, or a failure the next read reports
        NoteRead(r);
        for (ssize_t i = 0; i < r; ++i)
            if (chunk[i] != 0) stripped_.push_back(char(chunk[i]));
    }
    return stripped_.size();
}

ssize_t TRSComm::ReadSome(unsigned char* buffer, std::size_t n) const {
    std::lock_guard lock(inputMutex_);
    if (stripNulls_.load()) return ReadStripped(buffer, n);
    const ssize_t r = ::read(fd_.Get(), buffer, n);
    if (r > 0) NoteRead(r);
    return r;
}

ssize_t TRSComm::ReadStripped(unsigned char* buffer, std::size_t n) const {
    PullStripped();
    if (stripped_.empty()) {
        // The line's own answer: 0 or EAGAIN while nothing waits, its error
        // once it failed.
        unsigned char probe = 0;
        const ssize_t r = ::read(fd_.Get(), &probe, 1);
        if (r <= 0) return r;
        NoteRead(r);
        if (probe == 0) return 0;
        stripped_.push_back(char(probe));
    }
    const std::size_t taken = std::min(n, stripped_.size());
    std::copy_n(stripped_.begin(), taken, buffer);
    stripped_.erase(0, taken);
    return ssize_t(taken);
}

int TRSComm::InputWaiting(int fd) const {
    int n = QueuedInput(fd);
    if (stripNulls_.load()) {
        std::lock_guard lock(inputMutex_);
        n += int(stripped_.size());
    }
    return n;
}

// The driver has no DTR flow of its own: the port drops DTR itself when
// the bytes waiting near the input queue's size, and raises it when they
// have been read. On a line without modem lines it changes nothing.
void TRSComm::FollowInputQueue(int fd) {
    const int holdAbove = dtrHoldAbove_.load();
    if (holdAbove < 0) return;
    const int waiting = InputWaiting(fd);
    std::lock_guard lock(dtrMutex_);
    if (!dtrHeld_ && waiting > holdAbove) {
        dtrHeld_ = true;
        DriveLines(fd, TIOCM_DTR, false);
    } else if (dtrHeld_ && waiting < dtrReleaseBelow_.load()) {
        dtrHeld_ = false;
        DriveLines(fd, TIOCM_DTR, true);
    }
}

void TRSComm::DriveLines(int fd, int lines, bool raised) {
    if (DriveModemLines) {
        DriveModemLines(lines, raised);
        return;
    }
    // Refused by pseudo-terminals, which have no modem lines.
    ::ioctl(fd, raised ? TIOCMBIS : TIOCMBIC, &lines);
}

bool TRSComm::LockForWrite() {
    if (!IsGuiThread()) {
        writeMutex_.lock();
        return true;
    }
    // Another thread's frame is on its way; the window stays alive meanwhile.
    while (!writeMutex_.try_lock()) {
        ProcessCallerEvents();
        if (WaitStop(kWriteLockPollMs)) return false;
    }
    return true;
}

int TRSComm::Write(const void* buffer, std::size_t n) {
    if (!IsOpen()) return -1;
    if (n > SendBufSize) return -2;

    // Wait for room for all n bytes in the output queue, looking at least once.
    int lastQueued = -1;
    auto lastProgress = Clock::now();
    for (;;) {
        if (ApplicationTerminated()) return -1;
        ProcessCallerEvents();
        const int queued = OutQueue();
        if (queued < 0) return -1;
        if (std::int64_t(SendBufSize) - queued >= std::int64_t(n)) break;
        if (queued != lastQueued) {
            lastQueued = queued;
            lastProgress = Clock::now();
        } else if (Clock::now() - lastProgress > kWriteTimeout) {
            return -3;
        }
        if (WaitStop(kDrainPollMs)) return -1;
    }
    if (n == 0) return 0;

    if (!LockForWrite()) return -1;
    std::unique_lock writing(writeMutex_, std::adopt_lock);
    std::shared_lock gate(gate_);
    if (!fd_ || closing_.load()) return -1;

    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    lastProgress = Clock::now();
    while (done < n) {
        if (DsrHoldsOutput()) {
            if (Clock::now() - lastProgress > kWriteTimeout) return -3;
            pollfd stop{stopFd_.Get(), POLLIN, 0};
            if (::poll(&stop, 1, kDrainPollMs) > 0) return -1; // closed meanwhile
            continue;
        }
        const ssize_t r = ::write(fd_.Get(), bytes + done, n - done);
        if (r > 0) {
            done += std::size_t(r);
            lastProgress = Clock::now();
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && errno != EAGAIN) {
            if (LineGone(errno)) NoteLost();
            return -3;
        }
        const int left = MillisecondsLeft(lastProgress + kWriteTimeout);
        if (left == 0) return -3;
        pollfd fds[2] = {{fd_.Get(), POLLOUT, 0}, {stopFd_.Get(), POLLIN, 0}};
        if (::poll(fds, 2, left) < 0 && errno != EINTR) return -3;
        if (fds[1].revents != 0) return -1; // closed meanwhile
    }

    // The bytes are in the driver's queue; the write is complete once they
    // have left it, so that a reply's time limit starts when the frame is out
    // and a close cannot cut off its tail. The queue is looked at again when
    // what it holds should be out: the printer answers as soon as the last
    // byte is through, and the next frame is not to wait for a poll period.
    lastQueued = -1;
    lastProgress = Clock::now();
    const std::chrono::nanoseconds characterTime(characterTimeNs_.load());
    for (;;) {
        int queued = 0;
        if (::ioctl(fd_.Get(), TIOCOUTQ, &queued) != 0 || queued == 0) break;
        if (queued != lastQueued) {
            lastQueued = queued;
            lastProgress = Clock::now();
        } else if (Clock::now() - lastProgress > kWriteTimeout) {
            return -3;
        }
        const auto wait = DrainWait(queued, characterTime, milliseconds(kDrainPollMs));
        const timespec timeout{time_t(wait.count() / 1'000'000'000), long(wait.count() % 1'000'000'000)};
        pollfd stop{stopFd_.Get(), POLLIN, 0};
        if (::ppoll(&stop, 1, &timeout, nullptr) > 0) return -1;
    }
    ::tcdrain(fd_.Get()); // the UART's own buffer; bounded by the driver

    txPending_.store(true);
    Signal(kickFd_.Get());
    return 0;
}

bool TRSComm::WaitStop(int milliseconds) const {
    std::shared_lock gate(gate_);
    if (!fd_) return true;
    pollfd stop{stopFd_.Get(), POLLIN, 0};
    return ::poll(&stop, 1, milliseconds) > 0;
}

int TRSComm::SendBreak() {
    std::shared_lock gate(gate_);
    if (!fd_ || closing_.load()) return -1;
    if (::ioctl(fd_.Get(), TIOCSBRK) != 0) return -2;
    pollfd stop{stopFd_.Get(), POLLIN, 0};
    ::poll(&stop, 1, kBreakMs); // a closing port ends the break early
    if (::ioctl(fd_.Get(), TIOCCBRK) != 0) return -2;
    return 0;
}

// ---- Queries ----------------------------------------------------------------

int TRSComm::ModemBits() const {
    std::shared_lock gate(gate_);
    if (!fd_) return 0;
    return ModemLinesLocked().value_or(0);
}

std::optional<int> TRSComm::ModemLinesOf(int fd) const {
    if (ReadModemLines) return ReadModemLines();
    int bits = 0;
    if (::ioctl(fd, TIOCMGET, &bits) != 0) return std::nullopt;
    return bits;
}

// The driver has no DSR flow of its own, so the write looks at the line
// before each piece it hands over. A line without modem lines (a
// pseudo-terminal, a USB adapter that reports none) holds nothing.
bool TRSComm::DsrHoldsOutput() const {
    if (!Flow.Contains(cfDtrDsr)) return false;
    const std::optional<int> lines = ModemLinesLocked();
    return lines && !(*lines & TIOCM_DSR);
}

int TRSComm::GetDsrState() const {
    return (ModemBits() & TIOCM_DSR) ? 1 : 0;
}

int TRSComm::GetCtsState() const {
    return (ModemBits() & TIOCM_CTS) ? 1 : 0;
}

int TRSComm::GetRecvBytes() const {
    std::shared_lock gate(gate_);
    if (!fd_) return 0;
    if (stripNulls_.load()) {
        // Only what is left once the NULs are gone counts.
        std::lock_guard lock(inputMutex_);
        return int(PullStripped());
    }
    return QueuedInput(fd_.Get());
}

int TRSComm::WaitReceive(int wakeFd, Clock::time_point until) const {
    std::shared_lock gate(gate_);
    if (!fd_ || closing_.load()) return -1;
    if (stripNulls_.load()) {
        std::lock_guard lock(inputMutex_);
        if (!stripped_.empty()) return 1;
    }
    pollfd fds[3] = {{fd_.Get(), POLLIN, 0}, {stopFd_.Get(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        const auto left = std::max(Clock::duration::zero(), until - Clock::now());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        const timespec timeout{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
        const int r = ::ppoll(fds, wakeFd >= 0 ? 3 : 2, &timeout, nullptr);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 || fds[1].revents != 0) return -1;
        if (fds[0].revents & POLLIN) return 1;
        // A line that hung up stays "ready" without bytes: no waiting here.
        if (fds[0].revents != 0) return -1;
        return 0;
    }
}

int TRSComm::OutQueue() const {
    std::shared_lock gate(gate_);
    if (!fd_ || closing_.load()) return -1;
    int n = 0;
    return ::ioctl(fd_.Get(), TIOCOUTQ, &n) == 0 ? n : 0;
}

// ---- Settings and events ----------------------------------------------------

bool TRSComm::SetDcb() {
    std::shared_lock gate(gate_);
    if (!fd_ || closing_.load()) return false;
    termios t{};
    if (::tcgetattr(fd_.Get(), &t) != 0 || !ApplyLineSettings(t, Line())) return false;
    if (::tcsetattr(fd_.Get(), TCSANOW, &t) != 0) return false;
    characterTimeNs_.store(CharacterTime(Line()).count());
    stripNulls_.store(Flow.Contains(cfXonXoff));
    // DTR and RTS are raised; a handshake drives them from there.
    dtrHoldAbove_.store(Flow.Contains(cfDtrDsr) ? int(RecvBufSize) - int(receiveNotifySize_) : -1);
    dtrReleaseBelow_.store(sendNotifySize_);
    {
        std::lock_guard lock(dtrMutex_);
        dtrHeld_ = false;
    }
    int lines = TIOCM_DTR;
    if (!Flow.Contains(cfRtsCts)) lines |= TIOCM_RTS;
    DriveLines(fd_.Get(), lines, true);
    FollowInputQueue(fd_.Get());
    return true;
}

void TRSComm::MaskSet() {
    mask_.store(CommEventMaskFor(Events));
}

void TRSComm::DoRecvEvent() {
    if (!OnCommReceive || !IsOpen()) return;
    const int size = GetRecvBytes();
    if (size <= 0) return;
    // Detached while it runs, so that it is never re-entered.
    TCommRecvEvent handler = std::move(OnCommReceive);
    OnCommReceive = nullptr;
    struct Reattach {
        TRSComm* self;
        TCommRecvEvent& handler;
        ~Reattach() {
            if (!self->OnCommReceive) self->OnCommReceive = std::move(handler);
        }
    } reattach{this, handler};
    handler(this, std::uint32_t(size));
}

} // namespace rk
