/*
 * Reads the MemAvailable line of /proc/meminfo and turns its kibibytes into bytes.
 */
#include "sysinfo.h"

#include "regularfile.h"

#include <cstdio>
#include <cstring>

namespace rk {

std::uint64_t AvailablePhysicalMemory() {
    const FilePtr f = OpenRegularFileStream("/proc/meminfo", "r");
    if (!f) return 0;
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, f.get()))
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) break;
    // A file without that line leaves kib at 0, so the result is 0.
    return static_cast<std::uint64_t>(kib) * 1024;
}

} // namespace rk
