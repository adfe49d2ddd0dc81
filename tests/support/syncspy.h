#pragma once
// Sees every fsync of a test program and can fail it: the program's own
// fsync (syncspy.cpp, compiled into the test program) stands in front of the
// C library's. A flush that fails is how a full disk often shows itself to a
// writer (the blocks are only taken when the bytes go out), and a sync of a
// folder is otherwise invisible to a test.
#include <sys/types.h>

#include <functional>
#include <vector>

namespace rk::test {

struct SyncCall {
    bool folder = false;
    dev_t device = 0;
    ino_t inode = 0;
};

// Watches while it lives; one at a time.
class SyncSpy {
public:
    SyncSpy();
    ~SyncSpy();
    SyncSpy(const SyncSpy&) = delete;
    SyncSpy& operator=(const SyncSpy&) = delete;

    // Every later flush of a regular file fails with `error` (0: none), and
    // nothing is flushed.
    void FailFiles(int error);
    // Called at every flush, before it goes on, with what is flushed.
    void OnSync(std::function<void(const SyncCall&)> seen);
    std::vector<SyncCall> Calls() const;

    // For the fsync in front: records the call; the errno to fail it with, or 0.
    static int Seen(int fd);
};

} // namespace rk::test
