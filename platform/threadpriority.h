#pragma once
// Thread priorities. Worker threads that talk to a device run one step below
// normal, so that the operator's window stays responsive while they work.

namespace rk {

// Lowers the calling thread's scheduling priority by one step (its nice
// value by one, up to the lowest). Returns false when the system refused.
bool LowerCurrentThreadPriority();

// The calling thread's nice value.
int CurrentThreadNice();

} // namespace rk
