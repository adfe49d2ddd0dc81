#pragma once
// Memory figures of the machine, from /proc.
#include <cstdint>

namespace rk {

// The physical memory available to programs in bytes (MemAvailable), 0
// when it cannot be read.
std::uint64_t AvailablePhysicalMemory();

} // namespace rk
