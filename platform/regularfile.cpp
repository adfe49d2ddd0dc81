#include "platform/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace rk {

UniqueFd OpenRegularFile(const std::filesystem::path& path, std::uint64_t* size) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; on a
    // regular file the flag changes nothing.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return fd;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return UniqueFd();
    if (size) *size = std::uint64_t(st.st_size);
    return fd;
}

} // namespace rk
