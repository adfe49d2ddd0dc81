/*
 * Checks the user registry, which is kept in a file under the configuration folder. The fixture
 * points XDG_CONFIG_HOME at a fresh temporary folder for each test and puts it back afterwards.
 * TRegEdit opens, creates and deletes backslash-separated keys and reads and writes typed values.
 * The free functions UserRegistryFile and RegKeyExists look at the same file from outside. Most
 * tests write through one TRegEdit and read back through the same one or a second one, so each
 * value makes a trip through the file. Others break the file: a FIFO in its place, a file-size
 * limit, or hand-written text.
 */
#include "components/regedit.h"

#include "platform/cp932.h"
#include "platform/registry.h"
#include "tests/support/fifowatchdog.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace rk {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// Every test gets a configuration folder of its own.
class Registry : public ::testing::Test {
protected:
    // The old value is saved before it is overwritten; std::optional tells an unset variable apart
    // from a set one, so TearDown can put back either state.
    void SetUp() override {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) saved_ = old;
        ::setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
    }
    // Restoring here matters because TheFileLiesUnderTheConfigurationFolder unsets the variable,
    // and later tests would otherwise see no variable at all.
    void TearDown() override {
        if (saved_)
            ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    // The path each test expects UserRegistryFile to resolve to while the fixture's folder is in
    // force.
    std::filesystem::path File() const { return dir_.path() / "RK40" / "registry.ini"; }

    TempDir dir_;
    std::optional<std::string> saved_;
};

// Both branches are covered: with XDG_CONFIG_HOME set, then with it unset, which falls back to
// $HOME/.config.
TEST_F(Registry, TheFileLiesUnderTheConfigurationFolder) {
    EXPECT_EQ(UserRegistryFile(), File());
    ::unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(UserRegistryFile(), std::filesystem::path(home) / ".config" / "RK40" / "registry.ini");
}

// The failed open without create also closes the key that was open before. WriteInteger then
// stores nothing, which the read after reopening Software\RK confirms.
TEST_F(Registry, OpeningAMissingKeyWithoutCreateFailsAndLeavesNoKeyOpen) {
    TRegEdit reg;
    ASSERT_TRUE(reg.OpenKey("Software\\RK", true));
    EXPECT_FALSE(reg.OpenKey("Software\\Missing", false));
    EXPECT_FALSE(reg.IsOpen());
    EXPECT_FALSE(RegKeyExists("Software\\Missing"));
    // No open key: writes go nowhere.
    reg.WriteInteger("n", 5);
    EXPECT_EQ(reg.ReadInteger("n", -7), -7);
    ASSERT_TRUE(reg.OpenKey("Software\\RK", false));
    EXPECT_EQ(reg.ReadInteger("n", -7), -7);
}

TEST_F(Registry, OpeningAMissingKeyWithCreateMakesItAndTheKeysAboveIt) {
    TRegEdit reg;
    EXPECT_TRUE(reg.OpenKey("Software\\RK\\Sub", true));
    EXPECT_TRUE(reg.IsOpen());
    EXPECT_TRUE(RegKeyExists("Software\\RK\\Sub"));
    EXPECT_TRUE(RegKeyExists("Software\\RK"));
    EXPECT_TRUE(std::filesystem::exists(File()));
}

TEST_F(Registry, KeyAndValueNamesIgnoreLetterCase) {
    TRegEdit reg;
    ASSERT_TRUE(reg.CreateKey("Software\\RK"));
    reg.WriteInteger("Count", 3);
    ASSERT_TRUE(reg.OpenKey("SOFTWARE\\rk", false));
    EXPECT_EQ(reg.ReadInteger("count", 0), 3);
    reg.WriteInteger("COUNT", 4);
    EXPECT_EQ(reg.ReadInteger("Count", 0), 4);
}

// A split on raw 0x5C bytes would cut "表" after its lead byte. The check on hyo.substr(0, 1) shows
// that no key named by the lone lead byte was made.
TEST_F(Registry, ABackslashTrailByteIsPartOfItsCharacter) {
    // "表" and "ソ" end in the byte 0x5C.
    const std::string hyo = Cp932("表"), so = Cp932("ソ");
    ASSERT_EQ(hyo.back(), '\\');
    TRegEdit reg;
    ASSERT_TRUE(reg.CreateKey(hyo + "\\" + so));
    EXPECT_TRUE(RegKeyExists(hyo));
    EXPECT_TRUE(RegKeyExists(hyo + "\\" + so));
    EXPECT_FALSE(RegKeyExists(hyo.substr(0, 1)));
}

// A leading, doubled or trailing backslash gives an empty name in the path. CreateKey then fails
// without opening a key and without even creating the file.
TEST_F(Registry, APathWithAnEmptyNameNamesNoKey) {
    TRegEdit reg;
    for (const char* path : {"\\A", "A\\\\B", "A\\"}) {
        EXPECT_FALSE(reg.CreateKey(path)) << path;
        EXPECT_FALSE(reg.IsOpen()) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(File()));
}

// The bytes include NUL, line breaks, 0xFF, '=', '%' and '[', which are also the file's own syntax
// (see AHandWrittenFileIsRead). The value name "[名前]=x" mixes the same kind of characters.
TEST_F(Registry, ValuesOfEveryTypeComeBackFromTheFile) {
    const std::string text = Cp932("表示=100% \"ソ\"\tend");
    const std::string bytes("\0\n\r\xFF=%[", 7);
    {
        // This editor lives only inside the block, so the values are read back by a second
        // TRegEdit that starts from the file.
        TRegEdit reg;
        ASSERT_TRUE(reg.CreateKey("Software\\RK"));
        reg.WriteInteger("min", INT_MIN);
        reg.WriteInteger("max", INT_MAX);
        reg.WriteInteger("neg", -1);
        reg.WriteBool("yes", true);
        reg.WriteBool("no", false);
        reg.WriteString("text", text);
        reg.WriteString("line", "a\r\nb");
        reg.WriteString("empty", "");
        reg.WriteData("data", bytes.data(), bytes.size());
        reg.WriteString(Cp932("[名前]=x"), "odd name");
    }
    TRegEdit reg;
    ASSERT_TRUE(reg.OpenKey("Software\\RK", false));
    EXPECT_EQ(reg.ReadInteger("min", 0), INT_MIN);
    EXPECT_EQ(reg.ReadInteger("max", 0), INT_MAX);
    EXPECT_EQ(reg.ReadInteger("neg", 0), -1);
    EXPECT_TRUE(reg.ReadBool("yes", false));
    EXPECT_FALSE(reg.ReadBool("no", true));
    EXPECT_EQ(reg.ReadString("text", "def"), text);
    EXPECT_EQ(reg.ReadString("line", "def"), "a\r\nb");
    EXPECT_EQ(reg.ReadString("empty", "def"), "");
    EXPECT_EQ(reg.ReadString(Cp932("[名前]=x"), "def"), "odd name");
    std::array<char, 7> read{};
    const std::array<char, 7> def{};
    EXPECT_TRUE(reg.ReadData("data", read.data(), def.data(), read.size()));
    EXPECT_EQ(std::string(read.data(), read.size()), bytes);
}

// The string_view carries all 5 bytes, but only "ab" before the NUL is kept.
TEST_F(Registry, AStringStopsAtItsFirstNul) {
    TRegEdit reg;
    ASSERT_TRUE(reg.CreateKey("K"));
    reg.WriteString("s", std::string_view("ab\0cd", 5));
    EXPECT_EQ(reg.ReadString("s", "def"), "ab");
}

TEST_F(Registry, MissingValuesReadAsTheirDefaults) {
    TRegEdit reg;
    ASSERT_TRUE(reg.CreateKey("K"));
    EXPECT_EQ(reg.ReadInteger("none", 42), 42);
    EXPECT_TRUE(reg.ReadBool("none", true));
    EXPECT_EQ(reg.ReadString("none", "def"), "def");
    const std::array<char, 3> def{'d', 'e', 'f'};
    std::array<char, 3> read{'x', 'x', 'x'};
    EXPECT_FALSE(reg.ReadData("none", read.data(), def.data(), read.size()));
    EXPECT_EQ(read, def);
}

// A FIFO in the file's place is read as unreadable at once, and no write
// puts a file in its place.
TEST_F(Registry, AFifoInTheFilesPlaceIsNotWaitedOnNorWrittenOver) {
    std::filesystem::create_directories(File().parent_path());
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    // The watchdog watches the FIFO while the calls run. Fired reports whether any of them blocked
    // waiting for a writer.
    test::FifoWatchdog watchdog(File(), 5);
    TRegEdit reg;
    EXPECT_FALSE(reg.OpenKey("Software\\RK", false));
    EXPECT_FALSE(reg.OpenKey("Software\\RK", true));
    EXPECT_FALSE(RegKeyExists("Software\\RK"));
    watchdog.Done();
    EXPECT_FALSE(watchdog.Fired()) << "the registry waited for a writer";
    // Even OpenKey with create did not replace the FIFO with a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(File()));
}

// 255 bytes is the longest string that reads back. 256 bytes is stored, but ReadString returns the
// default.
TEST_F(Registry, AStringOfMoreThan255BytesReadsAsTheDefault) {
    TRegEdit reg;
    ASSERT_TRUE(reg.CreateKey("K"));
    reg.WriteString("fits", std::string(255, 'a'));
    reg.WriteString("long", std::string(256, 'a'));
    EXPECT_EQ(reg.ReadString("fits", "def"), std::string(255, 'a'));
    EXPECT_EQ(reg.ReadString("long", "def"), "def");
}

// Only the low byte counts: 256 and -256 both have a low byte of 0 and read false, while 257 has a
// low byte of 1 and reads true.
TEST_F(Registry, ABoolIsReadFromTheLowByte) {
    TRegEdit reg;
    ASSERT_TRUE(reg.CreateKey("K"));
    struct Case {
        int stored;
        bool expected;
    };
    for (const Case c :
         {Case{0, false}, Case{1, true}, Case{256, false}, Case{257, true}, Case{-256, false}}) {
        reg.WriteInteger("b", c.stored);
        EXPECT_EQ(reg.ReadBool("b", !c.expected), c.expected) << c.stored;
    }
}

// Each read asks for a type other than the stored one and gets the default. This holds even for 4
// bytes of data read as an integer or bool.
TEST_F(Registry, AValueOfAnotherTypeReadsAsTheDefault) {
    TRegEdit reg;
    ASSERT_TRUE(reg.CreateKey("K"));
    reg.WriteString("text", "1");
    reg.WriteData("four", "\1\0\0\0", 4);
    reg.WriteInteger("number", 0x00616263);
    EXPECT_EQ(reg.ReadInteger("text", -1), -1);
    EXPECT_EQ(reg.ReadInteger("four", -1), -1);
    EXPECT_FALSE(reg.ReadBool("four", false));
    EXPECT_EQ(reg.ReadString("number", "def"), "def");
}

// A 2-byte value fills only the first 2 of 4 bytes and leaves "xx" in the rest. A 6-byte value
// does not fit, so false is returned and the default is copied into the buffer.
TEST_F(Registry, ReadDataTakesAValueThatFitsAndRefusesOneThatDoesNot) {
    TRegEdit reg;
    ASSERT_TRUE(reg.CreateKey("K"));
    reg.WriteData("short", "ab", 2);
    reg.WriteData("long", "abcdef", 6);
    const std::array<char, 4> def{'1', '2', '3', '4'};
    std::array<char, 4> read{'x', 'x', 'x', 'x'};
    EXPECT_TRUE(reg.ReadData("short", read.data(), def.data(), read.size()));
    EXPECT_EQ(std::string(read.data(), 4), "abxx");
    EXPECT_FALSE(reg.ReadData("long", read.data(), def.data(), read.size()));
    EXPECT_EQ(read, def);
}

// DeleteKey takes a path relative to the open key, ignores letter case, refuses a key that has
// subkeys, an empty name or a missing key, and needs an open key.
TEST_F(Registry, DeleteKeyRemovesASubkeyOfTheCurrentKey) {
    TRegEdit reg;
    ASSERT_TRUE(reg.CreateKey("Software\\RK\\Sub\\Leaf"));
    ASSERT_TRUE(reg.OpenKey("Software\\RK", false));
    EXPECT_FALSE(reg.DeleteKey("Sub")) << "a key with subkeys stays";
    EXPECT_TRUE(RegKeyExists("Software\\RK\\Sub"));
    EXPECT_TRUE(reg.DeleteKey("Sub\\Leaf"));
    EXPECT_FALSE(RegKeyExists("Software\\RK\\Sub\\Leaf"));
    EXPECT_TRUE(reg.DeleteKey("sub"));
    EXPECT_FALSE(RegKeyExists("Software\\RK\\Sub"));
    EXPECT_FALSE(reg.DeleteKey("Sub")) << "already gone";
    EXPECT_FALSE(reg.DeleteKey(""));
    EXPECT_TRUE(RegKeyExists("Software\\RK"));
    reg.CloseKey();
    EXPECT_FALSE(reg.DeleteKey("Software\\RK")) << "no key open";
}

// The holder's key is removed through a second editor. The holder's later write neither brings the
// key back nor stores a value.
TEST_F(Registry, WritesToAKeyDeletedMeanwhileGoNowhere) {
    TRegEdit holder, other;
    ASSERT_TRUE(holder.CreateKey("Software\\Gone"));
    ASSERT_TRUE(other.OpenKey("Software", false));
    ASSERT_TRUE(other.DeleteKey("Gone"));
    holder.WriteInteger("n", 1);
    EXPECT_FALSE(RegKeyExists("Software\\Gone"));
    EXPECT_EQ(holder.ReadInteger("n", -1), -1);
}

TEST_F(Registry, AFailedWriteLeavesTheStoredFile) {
    TRegEdit reg;
    ASSERT_TRUE(reg.CreateKey("K"));
    reg.WriteInteger("n", 1);
    const std::string before = ReadAll(File());
    // A file-size limit makes every longer file fail, even for the superuser.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    // The limit is set to the current file size and SIGXFSZ is ignored, so a longer file fails
    // with an error instead of killing the process. Both are restored before any check so that a
    // failure cannot leave the limit in place.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = before.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    reg.WriteString("long", std::string(200, 'x'));
    const bool created = reg.CreateKey("Another\\Long\\Key\\Name");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    // The failed CreateKey leaves no key open, and the file stays byte for byte as it was.
    EXPECT_FALSE(created);
    EXPECT_FALSE(reg.IsOpen());
    EXPECT_EQ(ReadAll(File()), before);
    // The folder must hold only registry.ini after the failed writes.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File().parent_path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left behind";
}

// dword takes eight hex digits (0000010a is 266), sz decodes %25 to '%', and hex:00ff gives the
// two bytes 0x00 and 0xFF. Bad, with two digits, and the junk line are not understood.
TEST_F(Registry, AHandWrittenFileIsRead) {
    std::filesystem::create_directories(File().parent_path());
    WriteAll(File(), "[Software\\RK]\r\n"
                     "Count=dword:0000010a\r\n"
                     "Name=sz:50%25 off\r\n"
                     "Blob=hex:00ff\r\n"
                     "Bad=dword:12\r\n"
                     "junk line\r\n");
    TRegEdit reg;
    ASSERT_TRUE(reg.OpenKey("Software\\RK", false));
    EXPECT_EQ(reg.ReadInteger("Count", 0), 0x10a);
    EXPECT_EQ(reg.ReadString("Name", ""), "50% off");
    std::array<char, 2> read{}, def{};
    EXPECT_TRUE(reg.ReadData("Blob", read.data(), def.data(), 2));
    EXPECT_EQ(std::string(read.data(), 2), std::string("\0\xFF", 2));
    EXPECT_EQ(reg.ReadInteger("Bad", -1), -1);
    // A change keeps the values the reader understood.
    reg.WriteInteger("Other", 1);
    // Rewriting the file for Other kept the values that were read from the hand-written text.
    EXPECT_EQ(reg.ReadInteger("Count", 0), 0x10a);
    EXPECT_EQ(reg.ReadString("Name", ""), "50% off");
    EXPECT_NE(ReadAll(File()).find("Other"), std::string::npos);
}

} // namespace
} // namespace rk
