#pragma once
// The application's "terminating" state: set once the program has decided to
// quit, so that long operations on any thread (a serial write waiting for
// room, for instance) give up instead of holding the shutdown.

namespace rk {

bool ApplicationTerminated();
void SetApplicationTerminated(bool terminated);

} // namespace rk
