// Files beside the program are found whatever the letter case of their
// names, as on the file system the suite was written for.
#include "platform/programdir.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace rk {
namespace {

namespace fs = std::filesystem;

class FolderTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    fs::path dir;

    // An ASSERT here stops the test body, so no test runs against an empty folder path.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        dir = fs::path(tmp.path().toStdString());
    }
    // Runs even when a test fails before its own reset, so a program folder set by one test never
    // reaches the next.
    void TearDown() override { SetProgramDirForTesting({}); }

    // Writes one byte so the file exists; the unnamed stream closes at the end of the statement,
    // before the lookup runs.
    void Touch(const std::string& name) { std::ofstream(dir / name) << "x"; }
};

TEST_F(FolderTest, FindsAFileWhateverItsLetterCase) {
    Touch("rk40win.ini");
    Touch("ALARM00.WAV");
    Touch("Packer.so");
    EXPECT_EQ(FindInFolder(dir, "RK40Win.INI"), dir / "rk40win.ini");
    EXPECT_EQ(FindInFolder(dir, "Rk40win.ini"), dir / "rk40win.ini");
    EXPECT_EQ(FindInFolder(dir, "alarm00.wav"), dir / "ALARM00.WAV");
    EXPECT_EQ(FindInFolder(dir, "PACKER.SO"), dir / "Packer.so");
}

// Both spellings can exist only where the file system tells case apart; an exact match wins over a
// case-folded one.
TEST_F(FolderTest, PrefersTheExactSpelling) {
    Touch("start.jpg");
    Touch("START.JPG");
    EXPECT_EQ(FindInFolder(dir, "START.JPG"), dir / "START.JPG");
    EXPECT_EQ(FindInFolder(dir, "start.jpg"), dir / "start.jpg");
}

// The ".bak" name shows the whole name is compared, not a prefix; a missing folder also yields the
// given spelling rather than an error.
TEST_F(FolderTest, ReturnsTheGivenSpellingWhenNothingMatches) {
    Touch("other.ini");
    Touch("RK40Win.INI.bak");
    EXPECT_EQ(FindInFolder(dir, "RK40Win.INI"), dir / "RK40Win.INI");
    EXPECT_FALSE(fs::exists(dir / "RK40Win.INI"));
    EXPECT_EQ(FindInFolder(dir / "missing folder", "RK40Win.INI"), dir / "missing folder" / "RK40Win.INI");
}

// Only ASCII letters fold: "RVF" matches "rvf", while the differing kanji make another name.
TEST_F(FolderTest, NonAsciiNamesMatchWithAsciiCaseIgnored) {
    Touch("表.rvf");
    EXPECT_EQ(FindInFolder(dir, "表.RVF"), dir / "表.rvf");
    EXPECT_EQ(FindInFolder(dir, "票.RVF"), dir / "票.RVF");
}

TEST_F(FolderTest, FindBesideProgramLooksInTheProgramFolder) {
    Touch("about.jpg");
    SetProgramDirForTesting(dir);
    EXPECT_EQ(ProgramDir(), dir);
    EXPECT_EQ(FindBesideProgram("ABOUT.JPG"), dir / "about.jpg");
    // Clearing the override brings back the running executable's folder.
    SetProgramDirForTesting({});
    EXPECT_NE(ProgramDir(), dir);
}

// Checked against the test binary itself, whose path must exist on disk.
TEST(ProgramDirTest, IsTheFolderOfTheRunningExecutable) {
    const fs::path exe = ProgramPath();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(fs::exists(exe));
    EXPECT_EQ(ProgramDir(), exe.parent_path());
}

TEST(ProgramDirTest, SameNameNoCaseComparesAsciiLettersOnly) {
    EXPECT_TRUE(SameNameNoCase(".rvf", ".RVF"));
    EXPECT_TRUE(SameNameNoCase("*.RKI", "*.rki"));
    EXPECT_TRUE(SameNameNoCase("", ""));
    EXPECT_FALSE(SameNameNoCase("a.rvf", "a.rvt"));
    EXPECT_FALSE(SameNameNoCase("abc", "abcd"));
    EXPECT_FALSE(SameNameNoCase("[", "{")); // not letters, though 0x20 apart
    EXPECT_TRUE(SameNameNoCase("\x95\x5C", "\x95\x5C"));
    EXPECT_FALSE(SameNameNoCase("\x82\x60", "\x82\x81")); // full-width Ａ and ａ are different names
}

} // namespace
} // namespace rk
