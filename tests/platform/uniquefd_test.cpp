// The descriptor holder: closes what it holds once, on every way out, and
// never what it handed over.
#include "platform/uniquefd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

namespace rk {
namespace {

bool IsOpen(int fd) {
    // Only EBADF from F_GETFD means the number is closed; success or any other error counts as
    // open.
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

struct Pipe {
    // A constructor cannot use ASSERT, so a failed pipe is recorded with EXPECT and leaves both
    // ends at -1.
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    int fds[2] = {-1, -1};
};

TEST(UniqueFdTest, ClosesOnDestructionAndOnReset) {
    Pipe p;
    {
        UniqueFd held(p.fds[0]);
        EXPECT_TRUE(held.Valid());
        EXPECT_EQ(held.Get(), p.fds[0]);
    }
    EXPECT_FALSE(IsOpen(p.fds[0]));

    UniqueFd held(p.fds[1]);
    held.Reset();
    EXPECT_FALSE(IsOpen(p.fds[1]));
    EXPECT_FALSE(held);
    // A second Reset on an empty holder must not close anything.
    held.Reset(); // nothing held: nothing to close
}

TEST(UniqueFdTest, AMoveHandsTheDescriptorOverAndAnAssignmentClosesTheOldOne) {
    Pipe p;
    UniqueFd first(p.fds[0]);
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first.Valid());
    EXPECT_EQ(second.Get(), p.fds[0]);

    UniqueFd third(p.fds[1]);
    third = std::move(second);
    // Move assignment closes the descriptor the target held before taking the moved-in one.
    EXPECT_FALSE(IsOpen(p.fds[1])) << "the descriptor replaced is closed";
    EXPECT_TRUE(IsOpen(p.fds[0])) << "the one moved in stays open";
}

TEST(UniqueFdTest, ReleaseAndResettingToTheSameDescriptorKeepItOpen) {
    Pipe p;
    UniqueFd held(p.fds[0]);
    // Resetting to the descriptor already held must not close it, or the holder would keep a dead
    // number.
    held.Reset(p.fds[0]);
    EXPECT_TRUE(IsOpen(p.fds[0]));
    // After Release the holder no longer owns the descriptor, so the test closes both pipe ends
    // itself.
    const int fd = held.Release();
    EXPECT_FALSE(held.Valid());
    EXPECT_TRUE(IsOpen(fd));
    ::close(fd);
    ::close(p.fds[1]);
}

} // namespace
} // namespace rk
