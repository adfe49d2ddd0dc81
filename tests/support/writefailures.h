#pragma once
// Writes that fail whoever runs the test. A read-only folder stops an
// ordinary user but not the superuser, and CI runs as root; these limits
// hold for root too, for as long as the object lives.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace rk::test {

// Either of the two below, for tests that try each in turn.
class WriteFailure {
public:
    WriteFailure() = default;
    virtual ~WriteFailure() = default;
    WriteFailure(const WriteFailure&) = delete;
    WriteFailure& operator=(const WriteFailure&) = delete;
};

// No new file can be opened or made (open fails with EMFILE): the limit on
// descriptors is set to the lowest free one, so every one below it is taken.
class NoNewFiles : public WriteFailure {
public:
    NoNewFiles() {
        EXPECT_EQ(::getrlimit(RLIMIT_NOFILE, &saved_), 0);
        const int lowestFree = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
        EXPECT_GE(lowestFree, 0);
        ::close(lowestFree);
        rlimit none = saved_;
        none.rlim_cur = rlim_t(lowestFree);
        EXPECT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
    }
    ~NoNewFiles() override { ::setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

// No file may grow past `bytes`: a longer write fails with EFBIG (the
// signal that would end the test is ignored meanwhile), as on a full disk.
class FileSizeLimit : public WriteFailure {
public:
    explicit FileSizeLimit(rlim_t bytes) : previous_(std::signal(SIGXFSZ, SIG_IGN)) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FileSizeLimit() override {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    void (*previous_)(int);
    rlimit saved_{};
};

} // namespace rk::test
