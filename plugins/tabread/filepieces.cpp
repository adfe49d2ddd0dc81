/*
 * Reads a file in 64 KiB pieces through the platform's regular-file opener and hands each piece to
 * the caller.
 */
#include "filepieces.h"

#include "platform/regularfile.h"

#include <unistd.h>

#include <cerrno>

namespace rk {

bool ReadFilePieces(const std::filesystem::path& path, const std::function<bool(std::string_view)>& take) {
    const UniqueFd fd = OpenRegularFile(path);
    if (!fd) return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // The end of the file and a false from the caller both count as success.
        if (n == 0 || !take(std::string_view(buffer, std::size_t(n)))) return true;
    }
}

} // namespace rk
