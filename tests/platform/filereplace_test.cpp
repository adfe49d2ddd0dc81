// The one way the suite replaces a file: the target holds the old bytes or
// the new ones, never a part, and no temporary file is left behind.
#include "platform/filereplace.h"

#include "support/syncspy.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rk {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::SyncCall;
using test::SyncSpy;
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

// A link is followed to the end of its chain, a relative one from its own
// folder; a link that names no file yet makes it; a chain that never ends
// is refused, and every link stays a link.
TEST_F(FileReplaceTest, ALinkChainIsFollowedToTheFileItNames) {
    fs::create_directories(dir / "a" / "b");
    WriteAll(dir / "a" / "b" / "real.txt", "old");
    fs::create_symlink("b/real.txt", dir / "a" / "second");
    fs::create_symlink("a/second", dir / "first");
    EXPECT_EQ(ReplaceFileContents(dir / "first", "new"), ReplaceResult::Ok);
    EXPECT_TRUE(fs::is_symlink(dir / "first"));
    EXPECT_TRUE(fs::is_symlink(dir / "a" / "second"));
    EXPECT_EQ(ReadAll(dir / "a" / "b" / "real.txt"), "new");

    fs::create_symlink("a/made.txt", dir / "dangling");
    EXPECT_EQ(ReplaceFileContents(dir / "dangling", "made"), ReplaceResult::Ok);
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_EQ(ReadAll(dir / "a" / "made.txt"), "made");

    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    int error = 0;
    EXPECT_EQ(ReplaceFileContents(dir / "loop1", "x", {}, &error), ReplaceResult::CannotCreate);
    EXPECT_EQ(error, ELOOP);
    EXPECT_TRUE(fs::is_symlink(dir / "loop1"));
    EXPECT_EQ(EntriesInDir(), 5u); // a, first, dangling and the loop: nothing left behind
}

// A file that may not be written as it stands is refused before anything is
// made, as an open for writing would be, and one without any write bit is
// read-only for root too. Any other keeps its bits, set-id ones included,
// and root gives it back to its owner.
TEST_F(FileReplaceTest, AFileThatMayNotBeWrittenIsRefusedAndAnyOtherKeepsModeAndOwner) {
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        mode_t mode;
        bool othersFile;
        bool refused;
    } cases[] = {
        {"no write bit", 0444, false, true},
        {"read by the owner alone", 0400, false, true},
        {"another user's without a write bit", 0444, true, true},
        {"written by the group alone", 0464, false, !root},
        {"set-id bits", 06750, false, false},
        {"another user's with set-id bits", 06770, true, false},
    };
    for (const auto& c : cases) {
        if (c.othersFile && !root) continue; // only root can give a file away
        SCOPED_TRACE(c.what);
        const auto file = dir / "data.txt";
        fs::remove(file);
        WriteAll(file, "old");
        if (c.othersFile) ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        struct stat before {};
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        int error = 0;
        EXPECT_EQ(ReplaceFileContents(file, "new", {}, &error),
                  c.refused ? ReplaceResult::CannotCreate : ReplaceResult::Ok);
        EXPECT_EQ(error, c.refused ? EACCES : 0);
        EXPECT_EQ(ReadAll(file), c.refused ? "old" : "new");
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(EntriesInDir(), 1u);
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

// The new name is on disk once the replace returns: the file's bytes are
// flushed before the rename and its folder after it. A writer that asks for
// no flush gets none.
TEST_F(FileReplaceTest, TheFolderIsFlushedAfterTheRename) {
    const auto file = dir / "data.rvf";
    WriteAll(file, "old");
    struct stat folder {};
    ASSERT_EQ(::stat(dir.c_str(), &folder), 0);
    for (const bool flush : {true, false}) {
        SCOPED_TRACE(flush);
        SyncSpy spy;
        std::vector<std::string> seenAtFolderSync;
        spy.OnSync([&](const SyncCall& call) {
            if (call.folder) seenAtFolderSync.push_back(ReadAll(file));
        });
        const std::string bytes = flush ? "flushed" : "unflushed";
        EXPECT_EQ(ReplaceFileContents(file, bytes, {.FlushToDisk = flush}), ReplaceResult::Ok);
        const std::vector<SyncCall> calls = spy.Calls();
        if (!flush) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_FALSE(calls[0].folder); // the temporary file
        EXPECT_TRUE(calls[1].folder);
        EXPECT_EQ(calls[1].device, folder.st_dev);
        EXPECT_EQ(calls[1].inode, folder.st_ino);
        EXPECT_EQ(seenAtFolderSync, std::vector<std::string>{bytes})
            << "the folder was flushed before the rename";
    }
}

// A full disk often shows only when the bytes go out: the flush fails, and
// the replace with it, before anything is renamed.
TEST_F(FileReplaceTest, AFlushThatFailsLeavesTheOldFile) {
    const auto file = dir / "data.rvf";
    WriteAll(file, "old");
    SyncSpy spy;
    spy.FailFiles(ENOSPC);
    int error = 0;
    EXPECT_EQ(ReplaceFileContents(file, "new", {}, &error), ReplaceResult::WriteFailed);
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_EQ(EntriesInDir(), 1u);
    for (const SyncCall& call : spy.Calls())
        EXPECT_FALSE(call.folder) << "a failed replace has no new name to flush";
}

// The id of a process that has ended.
pid_t EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A save of `target` killed while it wrote (here by the file-size limit),
// as kill -9 or a power cut would: the name of the temporary file it left.
std::string KilledMidSave(const fs::path& target) {
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        const rlimit small{4, 4};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        ReplaceFileContents(target, std::string(4096, 'x'));
        ::_exit(0); // not killed: no leftover, the caller fails
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    const std::string prefix = "." + target.filename().string() + ".";
    const std::string owner = "." + std::to_string(child) + ".";
    for (const auto& entry : fs::directory_iterator(target.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(".tmp") && name.find(owner) != std::string::npos)
            return name;
    }
    ADD_FAILURE() << "the killed save left no temporary file";
    return {};
}

// A program killed mid-save (kill -9, a power cut) leaves its temporary file;
// the next replace in that folder removes it, and nothing that is not
// exactly such a leftover of this host.
TEST_F(FileReplaceTest, TheNextReplaceRemovesLeftoversOfEndedProcessesOnly) {
    const std::string leftover = KilledMidSave(dir / "data.rvf");
    ASSERT_FALSE(leftover.empty());
    // ".data.rvf.<writer>.<pid>.<n>.tmp": the writer's part names this host.
    const std::string rest = leftover.substr(std::string(".data.rvf.").size());
    const std::string here = rest.substr(0, rest.find('.'));
    ASSERT_FALSE(here.empty());
    std::string elsewhere = here;
    elsewhere.back() = elsewhere.back() == '0' ? '1' : '0';

    const std::string ended = std::to_string(EndedProcessId());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const std::vector<std::string> removed = {
        leftover,
        ".data.rvf." + here + "." + ended + ".0.tmp",
        ".RK40Win.INI." + here + "." + ended + ".17.tmp",
        "..hidden." + here + "." + ended + ".3.tmp",
        ".a.b." + here + "." + ended + ".0.tmp",
    };
    const std::vector<std::string> kept = {
        ".data.rvf." + here + "." + self + ".0.tmp",   // this process's own: another thread may be writing it
        ".data.rvf." + here + "." + parent + ".0.tmp", // a process that runs
        ".data.rvf." + here + ".1.0.tmp",              // one that runs, whoever's it is
        // Another host's save into a shared folder: its process id means
        // nothing here, whether or not a process of that id runs.
        ".data.rvf." + elsewhere + "." + ended + ".0.tmp",
        ".data.rvf." + elsewhere + "." + self + ".0.tmp",
        ".data.rvf." + ended + ".0.tmp", // no writer named: nobody can tell
        // Names that are not the replace's own.
        "data.rvf." + here + "." + ended + ".0.tmp",
        "." + here + "." + ended + ".0.tmp",
        ".data.rvf." + here + "." + ended + ".tmp",
        ".data.rvf." + here + "." + ended + ".0.tmp.bak",
        ".data.rvf." + here + "." + ended + ".0.TMP",
        ".data.rvf." + here + ".0" + ended + ".0.tmp",
        ".data.rvf." + here + "." + ended + ".00.tmp",
        ".data.rvf." + here + ".-" + ended + ".0.tmp",
        ".data.rvf." + here + "." + ended + ".x.tmp",
        ".data.rvf." + here + ".0.0.tmp",
        ".data.rvf.x" + here + "." + ended + ".0.tmp",
    };
    for (const auto& name : removed)
        WriteAll(dir / name, "left");
    for (const auto& name : kept)
        WriteAll(dir / name, "kept");
    // Of the naming but no regular file: a link (and the file it names), a
    // folder; and a leftover in another folder.
    const std::string linkName = ".link." + here + "." + ended + ".0.tmp";
    const std::string folderName = ".folder." + here + "." + ended + ".0.tmp";
    WriteAll(dir / "linked.txt", "kept");
    fs::create_symlink("linked.txt", dir / linkName);
    fs::create_directory(dir / folderName);
    fs::create_directory(dir / "sub");
    WriteAll(dir / "sub" / (".data.rvf." + here + "." + ended + ".0.tmp"), "kept");

    ASSERT_EQ(ReplaceFileContents(dir / "other.txt", "new"), ReplaceResult::Ok);
    for (const auto& name : removed)
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / name))) << name;
    for (const auto& name : kept)
        EXPECT_EQ(ReadAll(dir / name), "kept") << name;
    EXPECT_TRUE(fs::is_symlink(dir / linkName));
    EXPECT_EQ(ReadAll(dir / "linked.txt"), "kept");
    EXPECT_TRUE(fs::is_directory(dir / folderName));
    EXPECT_TRUE(fs::exists(dir / "sub" / (".data.rvf." + here + "." + ended + ".0.tmp")));
    EXPECT_EQ(ReadAll(dir / "other.txt"), "new");
}

} // namespace
} // namespace rk
