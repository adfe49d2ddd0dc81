#include "platform/regularfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace rk {

UniqueFd OpenRegularFile(const std::filesystem::path& path, std::uint64_t* size) {
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return fd;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) return UniqueFd();
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return UniqueFd();
    }
    // Reads block as usual again: a file system that honours the flag (a
    // network or FUSE one) would otherwise answer a slow read with EAGAIN.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return UniqueFd();
    if (size) *size = std::uint64_t(st.st_size);
    return fd;
}

const char* OpenFailureLogText(int error) {
    return error == EINVAL ? "not a regular file" : std::strerror(error);
}

FilePtr OpenRegularFileStream(const std::filesystem::path& path, const char* mode) {
    UniqueFd fd = OpenRegularFile(path);
    FilePtr file(fd ? ::fdopen(fd.Get(), mode) : nullptr, &std::fclose);
    if (file) fd.Release();
    return file;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, int* error) {
    int ignored = 0;
    int& failure = error ? *error : ignored;
    failure = 0;
    const UniqueFd fd = OpenRegularFile(path);
    if (!fd) {
        failure = errno;
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, std::size_t(n));
        } else if (n == 0) {
            return bytes;
        } else if (errno != EINTR) {
            failure = errno;
            return std::nullopt;
        }
    }
}

} // namespace rk
