/*
 * Keeps one process-wide beep handler behind a mutex; Beep copies it under the lock and calls the
 * copy after releasing it, so a handler may beep or replace the handler without deadlock.
 */
#include "beep.h"

#include <mutex>

namespace rk {

namespace {
std::mutex& Lock() {
    static std::mutex mutex;
    return mutex;
}
BeepHandler& Handler() {
    static BeepHandler handler;
    return handler;
}
} // namespace

BeepHandler SetBeepHandler(BeepHandler handler) {
    std::lock_guard lock(Lock());
    std::swap(Handler(), handler);
    return handler;
}

bool HasBeepHandler() {
    std::lock_guard lock(Lock());
    return bool(Handler());
}

void RemoveBeepHandler(void (*handler)()) {
    std::lock_guard lock(Lock());
    // target gives null unless the stored callable is a plain function pointer, so lambdas are
    // never removed here.
    auto* installed = Handler().target<void (*)()>();
    if (installed && *installed == handler) Handler() = nullptr;
}

void Beep() {
    BeepHandler handler;
    {
        std::lock_guard lock(Lock());
        handler = Handler();
    }
    if (handler) handler();
}

} // namespace rk
