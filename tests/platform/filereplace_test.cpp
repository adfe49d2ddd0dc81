// The one way the suite replaces a file: the target holds the old bytes or
// the new ones, never a part, and no temporary file is left behind.
#include "platform/filereplace.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rk {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteAll;

class FileReplaceTest : public ::testing::Test {
protected:
    test::TempDir tmp;
    const fs::path& dir = tmp.path();

    std::size_t EntriesInDir() const {
        return std::size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
};

TEST_F(FileReplaceTest, ReplacesTheBytesAndKeepsTheOldPermissions) {
    const auto file = dir / "data.txt";
    WriteAll(file, "old contents that are longer");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    for (const bool flush : {true, false}) {
        EXPECT_EQ(ReplaceFileContents(file, "new\r\n", {.FlushToDisk = flush}), ReplaceResult::Ok);
        EXPECT_EQ(ReadAll(file), "new\r\n");
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(EntriesInDir(), 1u);
    }
}

TEST_F(FileReplaceTest, ANewFileGetsTheUsualPermissions) {
    const mode_t mask = ::umask(0022);
    const auto file = dir / "new.txt";
    EXPECT_EQ(ReplaceFileContents(file, "x"), ReplaceResult::Ok);
    ::umask(mask);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

TEST_F(FileReplaceTest, ALinkIsFollowedOnlyWhenAsked) {
    struct Case {
        bool follow;
        bool linkKept;
        const char* realAfter;
    };
    for (const Case c : {Case{true, true, "new"}, Case{false, false, "old"}}) {
        SCOPED_TRACE(c.follow);
        const auto real = dir / "real.txt";
        const auto link = dir / "link.txt";
        fs::remove(link);
        WriteAll(real, "old");
        fs::create_symlink("real.txt", link);
        EXPECT_EQ(ReplaceFileContents(link, "new", {.FollowLink = c.follow}), ReplaceResult::Ok);
        EXPECT_EQ(fs::is_symlink(link), c.linkKept);
        EXPECT_EQ(ReadAll(real), c.realAfter);
        EXPECT_EQ(ReadAll(link), "new");
    }
}

TEST_F(FileReplaceTest, AFailureSaysWhyAndLeavesNothingBehind) {
    int error = 0;
    EXPECT_EQ(ReplaceFileContents(dir / "missing" / "data.txt", "x", {}, &error),
              ReplaceResult::CannotCreate);
    EXPECT_EQ(error, ENOENT);

    // A folder in the target's place: the rename is refused after the bytes
    // were written, and the temporary file must go again.
    fs::create_directory(dir / "taken");
    error = 0;
    EXPECT_EQ(ReplaceFileContents(dir / "taken", "x", {}, &error), ReplaceResult::WriteFailed);
    EXPECT_EQ(error, EISDIR);
    EXPECT_TRUE(fs::is_directory(dir / "taken"));
    EXPECT_EQ(EntriesInDir(), 1u);
}

// The id of a process that has ended.
pid_t EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A program killed mid-save (kill -9, a power cut) leaves its temporary file;
// the next replace in that folder removes it, and nothing that is not
// exactly such a leftover.
TEST_F(FileReplaceTest, TheNextReplaceRemovesLeftoversOfEndedProcessesOnly) {
    const std::string ended = std::to_string(EndedProcessId());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const std::vector<std::string> removed = {
        ".data.rvf." + ended + ".0.tmp",
        ".RK40Win.INI." + ended + ".17.tmp",
        "..hidden." + ended + ".3.tmp",
        ".a.b." + ended + ".0.tmp",
    };
    const std::vector<std::string> kept = {
        ".data.rvf." + self + ".0.tmp",   // this process's own: another thread may be writing it
        ".data.rvf." + parent + ".0.tmp", // a process that runs
        ".data.rvf.1.0.tmp",              // one that runs, whoever's it is
        "data.rvf." + ended + ".0.tmp",   // names that are not the replace's own
        "." + ended + ".0.tmp",
        ".data.rvf." + ended + ".tmp",
        ".data.rvf." + ended + ".0.tmp.bak",
        ".data.rvf." + ended + ".0.TMP",
        ".data.rvf.0" + ended + ".0.tmp",
        ".data.rvf." + ended + ".00.tmp",
        ".data.rvf.-" + ended + ".0.tmp",
        ".data.rvf." + ended + ".x.tmp",
        ".data.rvf.0.0.tmp",
    };
    for (const auto& name : removed)
        WriteAll(dir / name, "left");
    for (const auto& name : kept)
        WriteAll(dir / name, "kept");
    // Of the naming but no regular file: a link (and the file it names), a
    // folder; and a leftover in another folder.
    WriteAll(dir / "linked.txt", "kept");
    fs::create_symlink("linked.txt", dir / (".link." + ended + ".0.tmp"));
    fs::create_directory(dir / (".folder." + ended + ".0.tmp"));
    fs::create_directory(dir / "sub");
    WriteAll(dir / "sub" / (".data.rvf." + ended + ".0.tmp"), "kept");

    ASSERT_EQ(ReplaceFileContents(dir / "other.txt", "new"), ReplaceResult::Ok);
    for (const auto& name : removed)
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / name))) << name;
    for (const auto& name : kept)
        EXPECT_EQ(ReadAll(dir / name), "kept") << name;
    EXPECT_TRUE(fs::is_symlink(dir / (".link." + ended + ".0.tmp")));
    EXPECT_EQ(ReadAll(dir / "linked.txt"), "kept");
    EXPECT_TRUE(fs::is_directory(dir / (".folder." + ended + ".0.tmp")));
    EXPECT_TRUE(fs::exists(dir / "sub" / (".data.rvf." + ended + ".0.tmp")));
    EXPECT_EQ(ReadAll(dir / "other.txt"), "new");
}

} // namespace
} // namespace rk
