// Loading a shared library by path and finding its exports.
#include "platform/beep.h"
#include "platform/library.h"
#include "platform/programdir.h"
#include "support/fifowatchdog.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace rk {
namespace {

namespace fs = std::filesystem;
using AnswerFunction = int (*)();

bool StillLoaded(const fs::path& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

class SharedLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test; a parameterised test's name holds a '/'.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / ("rk-library-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        module_ = dir_ / "TestModule.so";
        fs::copy_file(RK_TEST_MODULE, module_);
    }
    void TearDown() override {
        SetProgramDirForTesting({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_, module_;
};

TEST_F(SharedLibraryTest, OpensByPathAndCallsAnExport) {
    SharedLibrary library(module_);
    ASSERT_TRUE(library.IsOpen()) << library.Error();
    EXPECT_EQ(library.Path(), module_);
    const auto answer = library.Export<AnswerFunction>("rk_testmodule_answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
}

TEST_F(SharedLibraryTest, MissingExportIsNullWithAReason) {
    SharedLibrary library(module_);
    ASSERT_TRUE(library.IsOpen());
    EXPECT_EQ(library.Symbol("NoSuchExport"), nullptr);
    EXPECT_FALSE(library.Error().empty());
    EXPECT_EQ(library.Symbol(nullptr), nullptr);
}

TEST_F(SharedLibraryTest, MissingOrBrokenFileFailsWithAReason) {
    for (const fs::path& path : {dir_ / "absent.so", dir_, fs::path(RK_SOURCE_FILE)}) {
        SharedLibrary library;
        EXPECT_FALSE(library.Open(path)) << path;
        EXPECT_FALSE(library.IsOpen());
        EXPECT_FALSE(library.Error().empty());
        EXPECT_EQ(library.Symbol("rk_testmodule_answer"), nullptr);
    }
}

// The loader itself would open a FIFO and wait for a writer; anything but a
// regular file is refused before it gets there, and says so.
TEST_F(SharedLibraryTest, AFifoOrDeviceInTheLibrarysPlaceFailsAtOnce) {
    const fs::path fifo = dir_ / "Fifo.so";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, dir_ / "Link.so");
    for (const fs::path& path : {fifo, dir_ / "Link.so", fs::path("/dev/null")}) {
        SCOPED_TRACE(path.string());
        test::FifoWatchdog watchdog(fifo, 5);
        SharedLibrary library;
        EXPECT_FALSE(library.Open(path));
        watchdog.Done();
        EXPECT_FALSE(watchdog.Fired()) << "the load waited for a writer";
        EXPECT_FALSE(library.IsOpen());
        EXPECT_NE(library.Error().find("not a regular file"), std::string::npos) << library.Error();
    }
    // Beside the program it is the same.
    SetProgramDirForTesting(dir_);
    test::FifoWatchdog watchdog(fifo, 5);
    SharedLibrary library;
    EXPECT_FALSE(library.OpenBesideProgram("fifo.so"));
    watchdog.Done();
    EXPECT_FALSE(watchdog.Fired());
    EXPECT_NE(library.Error().find("not a regular file"), std::string::npos) << library.Error();
}

TEST_F(SharedLibraryTest, BareNameIsTakenFromTheWorkingFolderNotTheSearchPath) {
    // The C library is on every search path but not in our folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    SharedLibrary system("libc.so.6");
    SharedLibrary local("TestModule.so");
    fs::current_path(before);
    EXPECT_FALSE(system.IsOpen());
    ASSERT_TRUE(local.IsOpen()) << local.Error();
    EXPECT_EQ(local.Path(), module_);
}

TEST_F(SharedLibraryTest, CloseUnloadsAndForgetsExports) {
    SharedLibrary library(module_);
    ASSERT_TRUE(library.IsOpen());
    EXPECT_TRUE(StillLoaded(module_));
    library.Close();
    EXPECT_FALSE(library.IsOpen());
    EXPECT_FALSE(StillLoaded(module_));
    EXPECT_EQ(library.Symbol("rk_testmodule_answer"), nullptr);
    library.Close(); // twice is harmless
}

TEST_F(SharedLibraryTest, ReopeningClosesTheFirst) {
    const fs::path other = dir_ / "Other.so";
    fs::copy_file(module_, other);
    SharedLibrary library(module_);
    ASSERT_TRUE(library.Open(other));
    EXPECT_FALSE(StillLoaded(module_));
    EXPECT_TRUE(StillLoaded(other));
}

TEST_F(SharedLibraryTest, DestructionUnloads) {
    {
        SharedLibrary library(module_);
        ASSERT_TRUE(library.IsOpen());
    }
    EXPECT_FALSE(StillLoaded(module_));
}

TEST_F(SharedLibraryTest, MovingHandsTheLibraryOver) {
    SharedLibrary first(module_);
    ASSERT_TRUE(first.IsOpen());
    SharedLibrary second(std::move(first));
    EXPECT_FALSE(first.IsOpen());
    ASSERT_TRUE(second.IsOpen());
    first.Close(); // the moved-from one must not unload it
    EXPECT_TRUE(StillLoaded(module_));
    EXPECT_EQ(second.Export<AnswerFunction>("rk_testmodule_answer")(), 42);

    SharedLibrary third;
    third = std::move(second);
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(third.IsOpen());
    third = SharedLibrary();
    EXPECT_FALSE(StillLoaded(module_));
}

TEST_F(SharedLibraryTest, FindsALibraryBesideTheProgramWhateverItsCase) {
    SetProgramDirForTesting(dir_);
    SharedLibrary library;
    ASSERT_TRUE(library.OpenBesideProgram("testmodule.SO")) << library.Error();
    EXPECT_EQ(library.Path(), module_);
    EXPECT_FALSE(library.OpenBesideProgram("Absent.so"));
}

// A library of the program's own comes from where its other libraries were
// loaded, wherever the program folder is set, and only from there.
TEST_F(SharedLibraryTest, FindsALibraryOfTheProgramBesideItsOtherLibraries) {
    SetProgramDirForTesting(dir_);
    const fs::path own(RK_OWN_LIBRARY);
    SharedLibrary library;
    ASSERT_TRUE(library.OpenBesideOwnLibraries(own.filename().string())) << library.Error();
    EXPECT_EQ(library.Path(), own);
    EXPECT_FALSE(library.OpenBesideOwnLibraries(module_.filename().string())) << "not from the program folder";
    EXPECT_EQ(library.Path(), own.parent_path() / module_.filename());
}

// A plug-in can be what brings the widget library in, and its unloading what
// takes it out again: the bell it installed must go with it, or the next beep
// (or the handler's destruction at exit) runs code that is gone.
TEST(BeepHandlerTest, TheWidgetLibraryTakesItsBellAlongWhenUnloaded) {
    ASSERT_FALSE(HasBeepHandler());
    {
        SharedLibrary widgets(RK_WIDGET_LIBRARY);
        ASSERT_TRUE(widgets.IsOpen()) << widgets.Error();
        EXPECT_TRUE(HasBeepHandler());
    }
    if (StillLoaded(RK_WIDGET_LIBRARY)) GTEST_SKIP() << "the loader kept the widget library";
    EXPECT_FALSE(HasBeepHandler());
    Beep();
}

TEST(BeepHandlerTest, RemovingTakesOnlyThatFunction) {
    static int calls = 0;
    struct Handlers {
        static void Count() { ++calls; }
        static void Other() {}
    };
    SetBeepHandler(&Handlers::Count);
    RemoveBeepHandler(&Handlers::Other);
    Beep();
    EXPECT_EQ(calls, 1);
    RemoveBeepHandler(&Handlers::Count);
    EXPECT_FALSE(HasBeepHandler());
    SetBeepHandler([] { ++calls; });
    RemoveBeepHandler(&Handlers::Count); // a lambda is never taken for a plain function
    EXPECT_TRUE(HasBeepHandler());
    SetBeepHandler({});
}

} // namespace
} // namespace rk
