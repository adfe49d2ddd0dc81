#include "filereplace.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace rk {

namespace {

mode_t NewFileMode() {
    // umask can only be read by setting it; this runs on the GUI thread only.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteAllBytes(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        p += n;
        left -= std::size_t(n);
    }
    return true;
}

} // namespace

ReplaceResult ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string name = ".";
    name.append(target.filename().string()).append(".XXXXXX");
    std::string pattern = (folder / name).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return ReplaceResult::CannotCreate;

    struct stat st {};
    const mode_t mode =
        ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : NewFileMode();
    bool ok = ::fchmod(fd, mode) == 0 || errno == EPERM;
    ok = ok && WriteAllBytes(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(pattern.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(pattern.c_str());
        return ReplaceResult::WriteFailed;
    }
    return ReplaceResult::Ok;
}

} // namespace rk
