#include "filereplace.h"

#include "regularfile.h"
#include "uniquefd.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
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

// Who wrote a temporary file, as far as this host can tell: the running
// system (its boot id, new at every boot) and the process-id space the
// writer's id belongs to. Only a writer with the same mark is one whose
// process this host can look up; another host writing into a shared folder,
// or a container with its own process ids, has another mark.
struct WriterMark {
    std::string text; // 16 hex digits
    bool known = false;
};

// FNV-1a, to fold the boot id and the namespace into a short name part.
std::uint64_t Fold(std::uint64_t hash, std::string_view bytes) {
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

WriterMark MakeWriterMark() {
    WriterMark mark;
    const std::optional<std::string> boot = ReadRegularFile("/proc/sys/kernel/random/boot_id");
    struct stat pidSpace {};
    const bool spaceKnown = ::stat("/proc/self/ns/pid", &pidSpace) == 0;
    mark.known = boot && !boot->empty() && spaceKnown;
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    if (mark.known) {
        hash = Fold(hash, *boot);
        hash = Fold(hash, std::to_string(pidSpace.st_dev) + ":" + std::to_string(pidSpace.st_ino));
    } else {
        // No way to look the writer up later: a mark no one takes for
        // their own, so that the file is never taken for a leftover.
        hash = Fold(hash, std::to_string(::getpid()) + ":" + std::to_string(::time(nullptr)));
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    mark.text = text;
    return mark;
}

const WriterMark& OwnWriterMark() {
    static const WriterMark mark = MakeWriterMark();
    return mark;
}

// The temporary file a replace of `target` writes first. The writer's mark,
// process id and a counter keep two writers apart.
std::string TempFileName(const std::string& target, pid_t pid, unsigned counter) {
    return "." + target + "." + OwnWriterMark().text + "." + std::to_string(pid) + "." +
           std::to_string(counter) + ".tmp";
}

// A decimal number as std::to_string writes it: digits only, no sign and no
// leading zero.
template <class Number> bool ParseCanonical(std::string_view text, Number& value) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The process that made `name` when it is named as TempFileName names them
// and carries this host's mark; nullopt for every other name, those of
// writers elsewhere included.
std::optional<pid_t> OwnTempFileOwner(std::string_view name) {
    constexpr std::string_view kSuffix = ".tmp";
    if (!OwnWriterMark().known) return std::nullopt;
    if (name.size() < 2 || name.front() != '.' || !name.ends_with(kSuffix)) return std::nullopt;
    name.remove_prefix(1);
    name.remove_suffix(kSuffix.size());
    const auto counterDot = name.rfind('.');
    if (counterDot == std::string_view::npos) return std::nullopt;
    unsigned counter = 0;
    if (!ParseCanonical(name.substr(counterDot + 1), counter)) return std::nullopt;
    name = name.substr(0, counterDot);
    const auto pidDot = name.rfind('.');
    pid_t pid = 0;
    if (pidDot == std::string_view::npos || !ParseCanonical(name.substr(pidDot + 1), pid) || pid <= 0)
        return std::nullopt;
    name = name.substr(0, pidDot);
    const auto markDot = name.rfind('.');
    // The target's own name comes first and is never empty.
    if (markDot == std::string_view::npos || markDot == 0 || name.substr(markDot + 1) != OwnWriterMark().text)
        return std::nullopt;
    return pid;
}

// Removes the temporary files a replace in `folder` left when its process
// was killed before it could remove them (a power cut, kill -9): only
// regular files of exactly that naming, written on this host in this
// process-id space (only there can a process be looked up), and only of
// processes that no longer run. A save from another host into a shared
// folder keeps its file, whatever its process id means here. This process's
// own are never touched, another thread may be writing one this moment; a
// process that runs but is not ours to signal (EPERM) keeps its files too.
void RemoveLeftoverTempFiles(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::optional<pid_t> owner = OwnTempFileOwner(name);
        if (!owner || *owner == ::getpid()) continue;
        // The entry itself, never what a link points to.
        std::error_code statError;
        if (it->symlink_status(statError).type() == std::filesystem::file_type::regular &&
            ::kill(*owner, 0) == -1 && errno == ESRCH)
            ::unlink(it->path().c_str());
    }
}

// A rename is a change of the folder, which the system writes out when it
// likes: until the folder is on disk too, a power cut can bring the old file
// back after the program said the new one was saved. The new file is in
// place by now, so a folder that cannot be synced (a file system without
// folder sync says EINVAL) is no failure of the replace.
void SyncFolder(const std::filesystem::path& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.Get());
}

// As many links in a row as the system itself follows before ELOOP.
constexpr int kMaxLinks = 40;

// The file a link names, to the end of a chain of links, a relative one
// taken from the folder of the link that holds it; the target itself when
// it is no link. A link that dangles names the file to be made. 0, or the
// errno of a link that cannot be read or of a chain that does not end.
int FollowLinks(std::filesystem::path& file) {
    for (int links = 0;; ++links) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(file, ec)) return 0;
        if (links == kMaxLinks) return ELOOP;
        const std::filesystem::path next = std::filesystem::read_symlink(file, ec);
        if (ec) return ec.value();
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
}

// Whether the file may be written as it stands, as an open for writing
// would tell, but stricter for root: a file without any write bit is
// read-only for everyone, as the operator marked it. The replace must not
// be a way round either. 0, or EACCES (EROFS and the like from the system).
int MayWrite(const std::filesystem::path& file, const struct stat& st) {
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The replacement goes back to the owner and group of the file it replaces
// where this process may give them: root may; anyone else keeps at least a
// group of their own, and a file that is not theirs becomes theirs, as it
// would by any other save (EPERM is no failure).
int KeepOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) return 0;
    if (errno != EPERM) return errno;
    if (::fchown(fd, uid_t(-1), old.st_gid) == 0 || errno == EPERM) return 0;
    return errno;
}

// The permission bits, set after the owner, whose change clears the set-id
// bits; a folder that does not keep permissions (EPERM) is no failure.
int KeepMode(int fd, const struct stat& old) {
    return ::fchmod(fd, old.st_mode & 07777) == 0 || errno == EPERM ? 0 : errno;
}

} // namespace

ReplaceResult ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes,
                                  const ReplaceOptions& options, int* error) {
    int ignored = 0;
    int& failure = error ? *error : ignored;
    failure = 0;

    std::filesystem::path file = target;
    if (options.FollowLink && (failure = FollowLinks(file)) != 0) return ReplaceResult::CannotCreate;
    struct stat old {};
    const bool replacing = ::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing && (failure = MayWrite(file, old)) != 0) return ReplaceResult::CannotCreate;

    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    RemoveLeftoverTempFiles(folder);

    // Created with 0666 so that the kernel applies the umask itself: reading
    // the umask would mean setting it, which races with other threads
    // creating files.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = folder / TempFileName(file.filename().string(), ::getpid(), counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100)) {
            failure = errno;
            return ReplaceResult::CannotCreate;
        }
    }

    // The replacement keeps the owner and the permissions of the file it
    // replaces before a byte goes in, so that a private file's bytes never
    // stand in a file others may read.
    if (replacing) {
        failure = KeepOwner(fd, old);
        if (!failure) failure = KeepMode(fd, old);
    }
    if (!failure) failure = WriteAllBytes(fd, bytes);
    // A write by anyone but root clears the set-id bits: set them again.
    if (!failure && replacing && (old.st_mode & (S_ISUID | S_ISGID))) failure = KeepMode(fd, old);
    if (!failure && options.FlushToDisk && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && !failure) failure = errno;
    if (!failure && ::rename(temp.c_str(), file.c_str()) != 0) failure = errno;
    if (failure) {
        ::unlink(temp.c_str());
        return ReplaceResult::WriteFailed;
    }
    if (options.FlushToDisk) SyncFolder(folder);
    return ReplaceResult::Ok;
}

} // namespace rk
