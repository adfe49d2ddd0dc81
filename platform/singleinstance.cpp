/*
 * Keeps one instance per user with an exclusive flock on a lock file and a Unix-domain stream
 * socket beside it. The constructor picks the folder and name, and Acquire takes the lock and
 * binds and listens only once it holds the lock. A second start calls Send, and the first calls
 * TakeMessage whenever ListenSocket is readable. The lock descriptor stays open for the object's
 * life.
 */
#include "singleinstance.h"

#include "tempfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace rk {

namespace {

constexpr int kReadWaitMs = 1000;

bool FillAddress(const std::filesystem::path& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const std::string s = path.string();
    // The path must fit together with its terminating NUL, so a path as long as sun_path is
    // refused.
    if (s.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, s.c_str(), s.size() + 1);
    return true;
}

} // namespace

SingleInstance::SingleInstance(std::string_view name) : name_(name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && std::filesystem::is_directory(runtime)) {
        folder_ = runtime;
    } else {
        folder_ = TempFolder();
        name_ += "-" + std::to_string(::getuid());
    }
}

SingleInstance::~SingleInstance() {
    if (listen_ >= 0) {
        ::close(listen_);
        ::unlink(SocketPath().c_str());
    }
    if (lock_ >= 0) ::close(lock_);
}

bool SingleInstance::Acquire() {
    lock_ = ::open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0) return true;
    if (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means another instance holds the lock; any other flock failure lets
        // this start run as the first.
        const bool held = errno == EWOULDBLOCK;
        ::close(lock_);
        lock_ = -1;
        return !held;
    }
    // A socket file left by an instance that died is in the way.
    sockaddr_un addr;
    if (!FillAddress(SocketPath(), addr)) return true;
    ::unlink(addr.sun_path);
    // Non-blocking, so accept4 in TakeMessage returns at once when no second start is waiting.
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listen_ < 0) return true;
    // A failed bind or listen still leaves this the first instance, only without hand-overs.
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 4) != 0) {
        ::close(listen_);
        listen_ = -1;
    }
    return true;
}

std::optional<std::string> SingleInstance::TakeMessage() {
    if (listen_ < 0) return std::nullopt;
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string line;
    bool complete = false;
    // The sender writes its line at once; a peer that stalls is dropped.
    while (!complete) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kReadWaitMs) <= 0) break;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        // Bytes after the first newline are dropped, and the newline itself is not kept.
        for (ssize_t i = 0; i < n && !complete; ++i) {
            if (buf[i] == '\n')
                complete = true;
            else
                line += buf[i];
        }
    }
    ::close(fd);
    if (!complete) return std::nullopt;
    return line;
}

bool SingleInstance::Send(std::string_view line) const {
    sockaddr_un addr;
    if (!FillAddress(SocketPath(), addr)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    std::string data(line);
    data += '\n';
    for (std::size_t done = 0; ok && done < data.size();) {
        // send may take fewer bytes than asked, so this loops until all are out; MSG_NOSIGNAL
        // turns a closed peer into an error instead of SIGPIPE.
        const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            ok = false;
        else
            done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return ok;
}

} // namespace rk
