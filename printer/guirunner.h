#pragma once
// Work the printer thread hands to the GUI thread: drawing poles, hiding
// and showing them, calling the packer. The printer thread passes its
// stop-aware GuiCaller (platform/guicall.h) here.
#include <functional>

namespace rk {

// Runs `work` on the GUI thread and waits for it. False when the calling
// thread was told to stop first; the work may then still be running, so it
// must hold nothing from the caller's stack.
using GuiRunner = std::function<bool(const std::function<void()>& work)>;

// Without a runner the work runs on the calling thread (headless use).
inline bool RunOnGui(const GuiRunner& runner, const std::function<void()>& work) {
    if (!runner) {
        work();
        return true;
    }
    return runner(work);
}

} // namespace rk
