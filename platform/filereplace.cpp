#include "filereplace.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace rk {

namespace {

// 0 when every byte went out, else the errno of the failed write.
int WriteAllBytes(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        p += n;
        left -= std::size_t(n);
    }
    return 0;
}

} // namespace

ReplaceResult ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes,
                                  const ReplaceOptions& options, int* error) {
    int ignored = 0;
    int& failure = error ? *error : ignored;
    failure = 0;

    std::filesystem::path file = target;
    if (options.FollowLink) {
        std::error_code ec;
        if (std::filesystem::is_symlink(target, ec)) {
            const auto resolved = std::filesystem::weakly_canonical(target, ec);
            if (!ec) file = resolved;
        }
    }
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";

    // Created with 0666 so that the kernel applies the umask itself: reading
    // the umask would mean setting it, which races with other threads
    // creating files. The process id and a counter keep two writers apart.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = folder / ("." + file.filename().string() + "." + std::to_string(::getpid()) + "." +
                         std::to_string(counter++) + ".tmp");
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) {
            failure = errno;
            return ReplaceResult::CannotCreate;
        }
    }

    // The replacement keeps the permissions of the file it replaces; a
    // folder that does not keep permissions (EPERM) is no reason to fail.
    struct stat old {};
    if (::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0 &&
        errno != EPERM)
        failure = errno;
    if (!failure) failure = WriteAllBytes(fd, bytes);
    if (!failure && options.FlushToDisk && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure && ::rename(temp.c_str(), file.c_str()) != 0) failure = errno;
    if (failure) {
        ::unlink(temp.c_str());
        return ReplaceResult::WriteFailed;
    }
    return ReplaceResult::Ok;
}

} // namespace rk
