/*
 * One process-wide atomic flag that any thread may set and read without a lock.
 */
#include "terminating.h"

#include <atomic>

namespace rk {

namespace {
std::atomic<bool> g_terminated{false};
}

bool ApplicationTerminated() {
    return g_terminated.load();
}

void SetApplicationTerminated(bool terminated) {
    g_terminated.store(terminated);
}

} // namespace rk
