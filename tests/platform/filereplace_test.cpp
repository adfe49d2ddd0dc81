// The one way the suite replaces a file: the target holds the old bytes or
// the new ones, never a part, and no temporary file is left behind.
#include "platform/filereplace.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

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

} // namespace
} // namespace rk
