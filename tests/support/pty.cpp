/*
 * Implements the pseudo-terminal pair and the raw-descriptor helpers. The constructor opens the
 * master, gets the slave's name, opens the slave raw through OpenRawTerminal and keeps it, then
 * makes the master non-blocking and close-on-exec. It sets master_ last, so ok() stays false after
 * any earlier failure. Each read and write helper loops on a non-blocking descriptor: EAGAIN and
 * EINTR mean wait, and poll waits only for the time left before a steady_clock deadline.
 */
#include "pty.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace rk::test {

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
    // Clamped at zero, so 0 means the deadline has passed and callers stop instead of polling.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

bool MakeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return false;
    cfmakeraw(&tio);
    // For any opener that reads in blocking mode, a read returns once one byte has come, with no
    // inter-byte timer.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

PtyPair::PtyPair() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        error_ = std::string("posix_openpt: ") + std::strerror(errno);
        return;
    }
    char name[128];
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        error_ = std::string("pty set-up: ") + std::strerror(errno);
        ::close(master);
        return;
    }
    // The keeper is opened raw here, so the slave already has raw settings when the program under
    // test opens it.
    slaveKeeper_ = OpenRawTerminal(name);
    if (slaveKeeper_ < 0) {
        error_ = std::string("opening ") + name + ": " + std::strerror(errno);
        ::close(master);
        return;
    }
    const int flags = fcntl(master, F_GETFL);
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    slavePath_ = name;
    // Set only after every step has succeeded, which is what ok() tests.
    master_ = master;
}

PtyPair::~PtyPair() {
    if (slaveKeeper_ >= 0) ::close(slaveKeeper_);
    if (master_ >= 0) ::close(master_);
}

bool PtyPair::HoldSlaveOutput(bool hold) {
    // False when the pair never opened or tcflow fails; TCOOFF suspends the slave's output until
    // TCOON.
    return slaveKeeper_ >= 0 && ::tcflow(slaveKeeper_, hold ? TCOOFF : TCOON) == 0;
}

int OpenRawTerminal(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (!MakeRaw(fd)) {
        // Saved so the caller's strerror reports the terminal-setting failure, not anything close
        // does to errno.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

bool WriteAllTo(int fd, std::string_view bytes, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        // A zero-byte write, EAGAIN or EINTR means wait for room; any other error fails at once.
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        pollfd p{fd, POLLOUT, 0};
        // Checked before polling, so an expired deadline ends the loop rather than spinning on
        // zero timeouts; the poll result is ignored and the next write decides.
        if (RemainingMs(deadline) == 0) return false;
        ::poll(&p, 1, RemainingMs(deadline));
    }
    return true;
}

std::string ReadExactly(int fd, std::size_t count, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::string got;
    char buf[4096];
    while (got.size() < count) {
        // Asks only for what is still missing, so no byte past `count` is consumed: for 10000
        // bytes, reads of 4096, 4096, then 1808.
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, count - got.size()));
        if (n > 0) {
            got.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        const int wait = RemainingMs(deadline);
        if (wait == 0) break;
        pollfd p{fd, POLLIN, 0};
        ::poll(&p, 1, wait);
    }
    return got;
}

std::string ReadUntilQuiet(int fd, std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::string got;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        // The shorter of the quiet span and the time left: with quiet 100 ms and 30 ms left, it
        // waits 30. A poll that times out means nothing came for that span and ends the read.
        const int wait = std::min(RemainingMs(deadline), static_cast<int>(quiet.count()));
        if (wait == 0) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, wait) == 0) break;
    }
    return got;
}

} // namespace rk::test
