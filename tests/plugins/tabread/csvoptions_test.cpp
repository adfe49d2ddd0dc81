// tabread.ini read and written byte for byte, all or nothing, and the
// per-work-type defaults taken from the host's settings file.
#include "plugins/tabread/csvoptions.h"

#include "platform/cp932.h"
#include "platform/programdir.h"
#include "support/fifowatchdog.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>

namespace rk {
namespace {

TEST(CsvOptionsTest, KeysAreFoundByNameInAnyOrderAndCase) {
    EXPECT_EQ(ParseCsvOptions("Space=1\r\nWork=2\r\nLine=3\r\n"), (CsvOptions{2, 3, true}));
    EXPECT_EQ(ParseCsvOptions("space=1\nWORK=2\nLine=3"), (CsvOptions{2, 3, true}));
    EXPECT_EQ(ParseCsvOptions("Work=1\r\nLine=5\r\nSpace=7\r\n"), (CsvOptions{1, 5, true}));
    EXPECT_EQ(ParseCsvOptions("Work=3\r\nLine=0\r\nSpace=0\r\nOther=x\r\n"), (CsvOptions{3, 0, false}));
    // The first line of a name counts.
    EXPECT_EQ(ParseCsvOptions("Work=1\nWork=2\nLine=1\nSpace=0"), (CsvOptions{1, 1, false}));
}

TEST(CsvOptionsTest, AnyBadOrMissingLineResetsAllThree) {
    const char* const bad[] = {
        "Work=2\r\nSpace=1\r\n",                     // no Line, though Work was read
        "Work=2\r\nLine=3\r\n",                      // no Space
        "Line=3\r\nSpace=1\r\n",                     // no Work
        "Work=x\r\nLine=3\r\nSpace=1\r\n",           // not a number
        "Work=2\r\nLine=3\r\nSpace=\r\n",            // empty value
        "Work= 2\r\nLine=3\r\nSpace=1\r\n",          // a blank before the number
        "Work = 2\r\nLine=3\r\nSpace=1\r\n",         // a blank in the name
        "Work=0x2\r\nLine=3\r\nSpace=1\r\n",         // not decimal
        "Work=4\r\nLine=3\r\nSpace=1\r\n",           // no such work type
        "Work=-1\r\nLine=3\r\nSpace=1\r\n",          // no such work type
        "Work=2\r\nLine=6\r\nSpace=1\r\n",           // no such dividing line
        "Work=2\r\nLine=3\r\nSpace=99999999999\r\n", // too large for a number
        "",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseCsvOptions(text), CsvOptions{});
    }
}

TEST(CsvOptionsTest, WrittenExactlyAndReadBack) {
    test::TempDir dir;
    const auto file = dir / "tabread.ini";
    ASSERT_EQ(WriteCsvOptions(file, {1, 2, true}), ReplaceResult::Ok);
    EXPECT_EQ(test::ReadAll(file), "Work=1\r\nLine=2\r\nSpace=1\r\n");
    EXPECT_EQ(ReadCsvOptions(file), (CsvOptions{1, 2, true}));
    ASSERT_EQ(WriteCsvOptions(file, {3, 5, false}), ReplaceResult::Ok);
    EXPECT_EQ(test::ReadAll(file), "Work=3\r\nLine=5\r\nSpace=0\r\n");
    EXPECT_EQ(ReadCsvOptions(dir / "missing.ini"), CsvOptions{});
    // A FIFO in the file's place reads like a missing file, at once.
    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0600), 0);
    test::FifoWatchdog watchdog(dir / "fifo.ini", 5);
    EXPECT_EQ(ReadCsvOptions(dir / "fifo.ini"), CsvOptions{});
    watchdog.Done();
    EXPECT_FALSE(watchdog.Fired()) << "the options waited for a writer";
}

// A tabread.ini that cannot be read gives the defaults, as a missing one
// does: a folder of that name, and a file whose reading fails after it has
// opened (a write-only file of the kernel's; only the superuser opens it, for
// anyone else it fails at the open).
TEST(CsvOptionsTest, AFileThatCannotBeReadGivesTheDefaults) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder.ini");
    EXPECT_EQ(ReadCsvOptions(dir / "folder.ini"), CsvOptions{});
    std::filesystem::create_symlink("/proc/self/clear_refs", dir / "unreadable.ini");
    EXPECT_EQ(ReadCsvOptions(dir / "unreadable.ini"), CsvOptions{});
}

TEST(CsvOptionsTest, AFailedWriteKeepsTheOldFile) {
    test::TempDir dir;
    const auto file = dir / "tabread.ini";
    const std::string old = "Work=2\r\nLine=1\r\nSpace=0\r\n";
    test::WriteAll(file, old);
    // No file may grow past 10 bytes: the new text cannot be written whole,
    // even by the superuser.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    int error = 0;
    const ReplaceResult result = WriteCsvOptions(file, {1, 2, true}, &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, ReplaceResult::WriteFailed);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(test::ReadAll(file), old);
    EXPECT_EQ(ReadCsvOptions(file), (CsvOptions{2, 1, false}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1); // no temporary left
}

TEST(CsvOptionsTest, WorkDefaultsComeFromTheHostSettingsWithTheTableAsFallback) {
    test::TempDir dir;
    const auto ini = dir / "RK40Win.INI";
    const std::string mincho = Cp932("ＭＳ 明朝");
    test::WriteAll(ini, "[Tube]\r\nDefaultWidth=3.5\r\nDefaultPitch=25\r\nDefFont=\"" + mincho +
                            "\"\r\nDefFontSize=8\r\nPrintPos=0\r\n"
                            "[MLabel]\r\nDefFont=" +
                            mincho + "\r\nDefFontSize=5\r\n");
    const auto d = ReadCsvWorkDefaults(ini);
    const auto table = DefaultCsvWorkDefaults();
    EXPECT_EQ(d[0], (CsvWorkDefaults{3.5, 25, mincho, 8, 0}));
    EXPECT_EQ(d[1], table[1]);
    EXPECT_EQ(d[2], (CsvWorkDefaults{8, 17, mincho, 5, 1}));
    EXPECT_EQ(d[3], table[3]);

    const std::string gothic = Cp932("ＭＳ ゴシック");
    EXPECT_EQ(table[0], (CsvWorkDefaults{4, 20, gothic, 2, 1}));
    EXPECT_EQ(table[1], (CsvWorkDefaults{12, 10, gothic, 3, 1}));
    EXPECT_EQ(table[2], (CsvWorkDefaults{8, 17, gothic, 3, 1}));
    EXPECT_EQ(table[3], (CsvWorkDefaults{8, 10, gothic, 3, 1}));
    EXPECT_EQ(ReadCsvWorkDefaults(dir / "missing.INI"), table);
}

TEST(CsvOptionsTest, ALongFontNameIsCutOnACharacterBoundary) {
    test::TempDir dir;
    const auto ini = dir / "RK40Win.INI";
    // "a" then 40 double-byte characters: 81 bytes, cut to 79 means 1 + 39 × 2.
    std::string name = "a";
    for (int i = 0; i < 40; ++i)
        name += Cp932("字");
    test::WriteAll(ini, "[Plate]\r\nDefFont=" + name + "\r\n");
    EXPECT_EQ(ReadCsvWorkDefaults(ini)[1].FontName, name.substr(0, 79));
    name = "ab" + name.substr(1); // 82 bytes: 79 would split a character
    test::WriteAll(ini, "[Plate]\r\nDefFont=" + name + "\r\n");
    EXPECT_EQ(ReadCsvWorkDefaults(ini)[1].FontName, name.substr(0, 78));
}

TEST(CsvOptionsTest, TheFilesLieBesideTheHostProgram) {
    test::TempDir dir;
    SetProgramDirForTesting(dir.path());
    test::WriteAll(dir / "TABREAD.INI", "");
    EXPECT_EQ(CsvOptionsPath(), dir / "TABREAD.INI");
    auto host = ProgramPath().filename();
    host.replace_extension(".INI");
    EXPECT_EQ(HostSettingsPath(), dir / host);
    SetProgramDirForTesting({});
}

} // namespace
} // namespace rk
