// The open command and the save command (上書き保存) of the main window on
// native data files: once a file has been saved, opening and saving it
// again writes the same bytes.
#include "app/mainwindow.h"

#include "app/editor/editframe.h"
#include "document/nativefile.h"
#include "document/rvf_maker.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "support/fakeprompts.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace rk {
namespace {

namespace fs = std::filesystem;

class ResaveDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A program folder of its own: no plug-in from elsewhere reads the files.
        SetProgramDirForTesting(program.path());
        window = std::make_unique<TMainForm>(dir / "RK40Win.INI");
    }
    void TearDown() override {
        window.reset();
        SetProgramDirForTesting({});
    }

    // Opens the file with the open command, saves it with the save command
    // and closes it. The bytes saved; nothing when the file did not open.
    std::optional<std::string> OpenAndSave(const fs::path& path) {
        if (window->OpenDataFile(path) != 0) return std::nullopt;
        TEditFrm* editor = window->ActiveEditor();
        if (!editor) return std::nullopt;
        window->ActionFileSaveExecute();
        editor->Document().Modified = 0;
        window->ActionFileCloseExecute();
        EXPECT_EQ(window->DataSets().Count(), 0);
        return test::ReadAll(path);
    }

    // Saves the file twice through the window; empty when the second save
    // wrote what the first did, else the first byte where they part.
    std::string Resave(const std::string& bytes, bool mustOpen = true) {
        const fs::path path = dir / "data.rvf";
        test::WriteAll(path, bytes);
        const std::optional<std::string> first = OpenAndSave(path);
        if (!first) return mustOpen ? "not opened" : "";
        const std::optional<std::string> second = OpenAndSave(path);
        if (!second) return "the saved file does not open";
        if (*second == *first) return {};
        std::size_t at = 0;
        while (at < first->size() && at < second->size() && (*first)[at] == (*second)[at])
            ++at;
        return "the second save differs from byte " + std::to_string(at) + " of " +
               std::to_string(first->size());
    }

    test::FakePrompts prompts;
    test::TempDir dir;
    test::TempDir program;
    std::unique_ptr<TMainForm> window;
};

TEST_F(ResaveDataTest, FilesThatOnceChangedAtTheirSecondSaveKeepTheirBytes) {
    const fs::path native = fs::path(RK_TEST_DATA_DIR) / "native";
    const fs::path seeds = fs::path(RK_SOURCE_DIR) / "fuzz" / "corpus" / "nativefile";
    for (const fs::path& file : {native / "infopole-fixed-size.rvf", native / "resave-moves-text.rvf",
                                 native / "resave-changes-font.rvf", seeds / "plate_info.rvf"}) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(Resave(test::ReadAll(file)), "");
    }
}

TEST_F(ResaveDataTest, GeneratedFilesKeepTheirBytesFromTheFirstSave) {
    test::FileMaker maker(20251216);
    int faults = 0;
    for (int n = 0; n < 300 && faults < 3; ++n) {
        // A file the open command refuses is not saved.
        const std::string fault = Resave(maker.Make(), false);
        EXPECT_EQ(fault, "") << "generated file " << n;
        faults += !fault.empty();
    }
}

} // namespace
} // namespace rk
