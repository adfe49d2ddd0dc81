#include "threadpriority.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rk {

namespace {

// On Linux a nice value belongs to a thread when it is set for the thread's
// own id.
id_t ThreadId() {
    return static_cast<id_t>(::syscall(SYS_gettid));
}

constexpr int kLowestNice = 19;

} // namespace

int CurrentThreadNice() {
    errno = 0;
    return ::getpriority(PRIO_PROCESS, ThreadId());
}

bool LowerCurrentThreadPriority() {
    const int nice = CurrentThreadNice();
    if (errno != 0) return false;
    if (nice >= kLowestNice) return true;
    return ::setpriority(PRIO_PROCESS, ThreadId(), nice + 1) == 0;
}

} // namespace rk
