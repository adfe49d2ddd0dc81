/*
 * Finds the temporary folder and makes uniquely named empty files in it.
 */
#include "tempfile.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace rk {

std::filesystem::path TempFolder() {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : dir;
}

std::filesystem::path CreateTempFile(std::string_view prefix, const std::filesystem::path& folder) {
    const auto dir = folder.empty() ? TempFolder() : folder;
    std::string name = (dir / (std::string(prefix) + "XXXXXX.tmp")).string();
    // mkstemps creates the file with O_EXCL and mode 0600.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) return {};
    ::close(fd);
    // The descriptor is closed, so the caller reopens the file by this name.
    return name;
}

} // namespace rk
