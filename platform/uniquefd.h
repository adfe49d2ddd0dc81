#pragma once
// One open file descriptor, closed when its owner lets go of it, so that no
// early return of a setup leaves a descriptor behind.
#include <unistd.h>

#include <utility>

namespace rk {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    explicit operator bool() const { return Valid(); }

    // Closes the descriptor held and holds `fd` instead.
    void Reset(int fd = -1) {
        if (fd_ >= 0 && fd_ != fd) ::close(fd_);
        fd_ = fd;
    }
    // Hands the descriptor over unclosed.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

} // namespace rk
