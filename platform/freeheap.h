#pragma once
// Giving the heap's free memory back to the system.

namespace rk {

// Returns the free pages of the heap to the system. A large file read
// leaves the heap with the room its temporaries took; the allocator would
// otherwise keep it for the rest of the run.
void ReturnFreeHeap();

} // namespace rk
