/*
 * Shares one state for the whole process in a function-local static guarded by a mutex. A SyncSpy
 * switches recording on and clears the state; its destructor switches recording off. The fsync
 * defined last calls Seen for every call: a nonzero result fails the call with that errno,
 * otherwise it calls the next fsync found through dlsym.
 */
#include "syncspy.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <mutex>

namespace rk::test {

namespace {

struct State {
    std::mutex lock;
    bool active = false;
    int failFiles = 0;
    std::function<void(const SyncCall&)> seen;
    std::vector<SyncCall> calls;
};

State& Spied() {
    static State state;
    return state;
}

} // namespace

SyncSpy::SyncSpy() {
    State& s = Spied();
    const std::lock_guard guard(s.lock);
    s.active = true;
    s.failFiles = 0;
    s.seen = nullptr;
    s.calls.clear();
}

SyncSpy::~SyncSpy() {
    State& s = Spied();
    const std::lock_guard guard(s.lock);
    s.active = false;
    s.seen = nullptr;
}

void SyncSpy::FailFiles(int error) {
    State& s = Spied();
    const std::lock_guard guard(s.lock);
    s.failFiles = error;
}

void SyncSpy::OnSync(std::function<void(const SyncCall&)> seen) {
    State& s = Spied();
    const std::lock_guard guard(s.lock);
    s.seen = std::move(seen);
}

std::vector<SyncCall> SyncSpy::Calls() const {
    State& s = Spied();
    const std::lock_guard guard(s.lock);
    return s.calls;
}

int SyncSpy::Seen(int fd) {
    State& s = Spied();
    const std::lock_guard guard(s.lock);
    // With no spy alive, nothing is recorded and every flush goes through.
    if (!s.active) return 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return 0;
    const SyncCall call{S_ISDIR(st.st_mode), st.st_dev, st.st_ino};
    s.calls.push_back(call);
    // Runs with the mutex held, so the callback must not call SyncSpy members that lock it again.
    if (s.seen) s.seen(call);
    // Only regular files can be failed; folders always go on to the real fsync.
    return S_ISREG(st.st_mode) ? s.failFiles : 0;
}

} // namespace rk::test

extern "C" int fsync(int fd) {
    using Real = int (*)(int);
    static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
    if (const int error = rk::test::SyncSpy::Seen(fd)) {
        errno = error;
        return -1;
    }
    return real(fd);
}
