/*
 * Finds the running executable through the /proc/self/exe link and lets tests override its folder
 * under a mutex. Folders are searched for file names by exact spelling first and by an ASCII
 * case-blind scan second.
 */
#include "programdir.h"

#include <mutex>
#include <system_error>

namespace rk {

namespace {

std::mutex g_mutex;
std::filesystem::path g_override;

// Only ASCII letters change. Bytes from 0x80 up, such as Shift-JIS or UTF-8 parts, must match
// exactly.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

} // namespace

std::filesystem::path ProgramPath() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // On failure the path is empty, and ProgramDir then returns an empty folder too.
    return ec ? std::filesystem::path() : exe;
}

std::filesystem::path ProgramDir() {
    {
        std::lock_guard lock(g_mutex);
        // Only the override needs the lock; the /proc lookup below takes none.
        if (!g_override.empty()) return g_override;
    }
    return ProgramPath().parent_path();
}

void SetProgramDirForTesting(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    g_override = dir;
}

bool SameNameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::filesystem::path FindInFolder(const std::filesystem::path& dir, std::string_view name) {
    std::error_code ec;
    const auto exact = dir / std::filesystem::path(name);
    if (std::filesystem::exists(exact, ec)) return exact;
    // An error opening or reading the folder ends the scan, and the exact spelling is returned.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (SameNameNoCase(it->path().filename().native(), name)) return it->path();
    }
    return exact;
}

} // namespace rk
