// The main window's open command with a test plug-in beside the program:
// plug-in documents in editors of their own, their captions and print flag,
// the failure message when neither a plug-in nor a built-in reader reads
// the file, and a long read that the operator stops at the progress box.
#include "app/mainwindow.h"

#include "app/editor/datalistgrid.h"
#include "app/editor/editframe.h"
#include "components/widgets/canceldialog.h"

#include "document/customfile.h"
#include "document/kdat.h"
#include "document/nativefile.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "support/fakeprompts.h"
#include "support/glyphfixture.h"
#include "support/progressboxpress.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace rk {
namespace {

// Fixture that gives each test a main window whose program directory holds a copy of the test
// plug-in and whose TMPDIR points inside the test's temporary directory; print starts and message
// boxes are recorded instead of acted on.
class OpenDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(tmp);
        // The old TMPDIR is kept so TearDown can put it back; an unset and an empty TMPDIR are
        // both stored as "", and both are restored as unset.
        previousTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        ::setenv("TMPDIR", tmp.c_str(), 1);
        // The plug-in copy and the program directory are in place before the window is
        // constructed; the first test expects exactly one plug-in straight after construction.
        std::filesystem::copy_file(RK_TESTPLUGIN_MAIN, plugin);
        SetProgramDirForTesting(program.path());
        window = std::make_unique<TMainForm>(dir / "RK40Win.INI");
        // Records the caption of each editor the window would start printing, so tests can check
        // which documents are printed and how often.
        window->PrintStart = [this](TEditFrm& e) { printed.push_back(Caption(&e)); };
        // Each message box is recorded by its text and answered with its default, so no dialog
        // blocks the test.
        prompts.message = [this](const MessageBoxRequest& r) {
            messages.push_back(r.text);
            return r.DefaultAnswer();
        };
    }
    // Undoes SetUp in reverse: the message hook, the window, the program directory, then TMPDIR.
    void TearDown() override {
        prompts.message = nullptr;
        window.reset();
        SetProgramDirForTesting({});
        if (previousTmp_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", previousTmp_.c_str(), 1);
    }

    std::filesystem::path File(const std::string& name, const std::string& content) {
        const auto path = dir / name;
        test::WriteAll(path, content);
        return path;
    }
    // Returns "(none)" for a null editor, so a missing editor fails a comparison instead of
    // crashing it.
    static std::string Caption(TEditFrm* editor) { return editor ? editor->Document().Caption : "(none)"; }
    // The first line of every pole of the active editor's document.
    std::vector<std::string> Poles() const {
        std::vector<std::string> texts;
        TEditFrm* editor = window->ActiveEditor();
        if (!editor) return texts;
        // Walks the pole list from HeadPole through NextPole; a pole without a line-1 item yields
        // "", which is how the trailing empty pole shows up in expectations.
        for (const KDat* p = editor->Document().HeadPole; p; p = p->NextPole) {
            const talk* line = p->FindItemByTag(tagLine1);
            texts.push_back(line ? line->Text : "");
        }
        return texts;
    }
    // The exact text the open command shows on failure, with the file's path inserted; tests
    // compare it whole.
    static QString Failure(const std::filesystem::path& path) {
        return QStringLiteral("ファイル \"%1\" の読込に失敗しました。\n\n例外コード：FILE READ ERROR")
            .arg(QString::fromStdString(path.string()));
    }

    test::FakePrompts prompts;
    test::TempDir dir;
    test::TempDir program;
    std::filesystem::path tmp = dir / "tmp";
    std::filesystem::path plugin = program / "Test.RKI";
    std::unique_ptr<TMainForm> window;
    std::vector<QString> messages;
    std::vector<std::string> printed;

private:
    std::string previousTmp_;
};

// "ok 3" gives three poles, P1 to P3, followed by the empty last pole. The document is unmodified
// and nothing is printed.
TEST_F(OpenDataTest, APluginDocumentOpensInAnEditorWithItsPolesAndAnEmptyLastPole) {
    ASSERT_EQ(window->Plugins().Count(), 1u);
    const auto file = File("data.tst", "ok 3");
    ASSERT_EQ(window->OpenDataFile(file), 0);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(window->DataSets().Count(), 1);
    // The caption is the whole path converted to CP932, not just the file name.
    EXPECT_EQ(Caption(window->ActiveEditor()), PathToCp932(file).value());
    EXPECT_EQ(Poles(), (std::vector<std::string>{"P1", "P2", "P3", ""}));
    EXPECT_EQ(window->ActiveEditor()->Document().Modified, 0);
    EXPECT_TRUE(printed.empty());
}

// "chain 2" gives three data sets: the first takes the whole path as its caption, the further ones
// only the file name. The active editor is the last one, holding R2-1.
TEST_F(OpenDataTest, EachFurtherRecordOpensItsOwnEditorCaptionedWithTheFileName) {
    const auto file = File("Data.TST", "chain 2");
    ASSERT_EQ(window->OpenDataFile(file), 0);
    ASSERT_EQ(window->DataSets().Count(), 3);
    EXPECT_EQ(window->DataSets().DataSets[0].Caption, PathToCp932(file).value());
    EXPECT_EQ(window->DataSets().DataSets[1].Caption, "Data.TST");
    EXPECT_EQ(Caption(window->ActiveEditor()), "Data.TST");
    EXPECT_EQ(Poles(), (std::vector<std::string>{"R2-1", ""}));
}

// A "print" record is captioned with its own name and reaches PrintStart exactly once.
TEST_F(OpenDataTest, ANamedRecordTakesItsNameAndIsPrintedOnceShown) {
    ASSERT_EQ(window->OpenDataFile(File("data.tst", "print")), 0);
    EXPECT_EQ(Caption(window->ActiveEditor()), "NAMED");
    EXPECT_EQ(printed, std::vector<std::string>{"NAMED"});
}

TEST_F(OpenDataTest, ARecordWithoutPolesIsAnEmptyDocument) {
    // "null" leaves only the empty last pole.
    ASSERT_EQ(window->OpenDataFile(File("data.tst", "null")), 0);
    EXPECT_EQ(Poles(), std::vector<std::string>{""});
}

TEST_F(OpenDataTest, NothingThatReadsTheFileShowsTheFailureAndOpensNoEditor) {
    const char* const cases[][2] = {
        {"fail.tst", "fail"},     // the plug-in fails and no reader knows the extension
        {"bad.tst", "badtype"},   // read, but a work type the program does not have
        {"other.tst", "unknown"}, // the plug-in does not know the content
        {"data.MT", "ok 1"},      // ".MT" alone names no work type
        {"noextension", "ok 1"},  // no extension at all
        {"data.MTX", "ok 1"},     // ".MT" and a letter other than K or L
        {"data.oth", "ok 1"},     // no plug-in for this extension
    };
    // For every case the open returns -1, shows the failure message exactly once, opens no data
    // set, and leaves the window enabled after the read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        // Cleared for each case, so the size check sees only this case's messages.
        messages.clear();
        const auto file = File(c[0], c[1]);
        EXPECT_EQ(window->OpenDataFile(file), -1);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], Failure(file));
        EXPECT_EQ(window->DataSets().Count(), 0);
        EXPECT_TRUE(window->isEnabled());
    }
}

// A file written by the built-in native writer is read back even though a plug-in is loaded.
TEST_F(OpenDataTest, ANativeFileStillOpensBesideThePlugins) {
    Settings settings;
    test::GlyphList glyphs;
    EditDocument doc(settings, glyphs.Head());
    doc.WorkWidth = 4;
    doc.WorkPitch = 20;
    doc.AppendLastPole(false)->AddPoleText("N1")->LineTag = tagLine1;
    const auto file = dir / "native.rvf";
    ASSERT_EQ(WriteDataFile(file, doc), 0);
    ASSERT_EQ(window->OpenDataFile(file), 0);
    EXPECT_EQ(Caption(window->ActiveEditor()), PathToCp932(file).value());
    EXPECT_EQ(Poles().front(), "N1");
}

TEST_F(OpenDataTest, ACustomLayoutFileOpensAsACustomLayoutDocument) {
    KDat canvas;
    canvas.Width = 400;
    canvas.Height = 200;
    // Six rectangle areas tagged 1 to 6, each shifted by 10 per tag; for example tag 3 spans x 30
    // to 38 and y 10 to 40.
    for (int tag = 1; tag <= 6; ++tag) {
        talk* area = canvas.New(otRect);
        area->LineTag = tag;
        area->Rect = {10 * tag, 10, 10 * tag + 8, 40};
        area->Font.SetHeight(16);
    }
    CustomFileHeader header;
    header.WorkType = wtGridLabel;
    header.Width = 12;
    header.Pitch = 30;
    header.AreaCount = 2;
    const auto file = dir / "layout.rcx";
    ASSERT_EQ(WriteCustomFile(file, header, canvas), 0);
    ASSERT_EQ(window->OpenDataFile(file), 0);
    EditDocument& doc = window->ActiveEditor()->Document();
    EXPECT_EQ(doc.CustomLayout, 1);
    EXPECT_EQ(doc.WorkType, wtGridLabel);
    EXPECT_EQ(doc.Caption, PathToCp932(file).value());
}

TEST_F(OpenDataTest, TextFilesOpenInTheWorkTypeTheirExtensionNames) {
    const struct {
        const char* name;
        const char* content;
        int workType;
        std::vector<std::string> poles;
    } cases[] = {
        {"line.MT3", "X\n\n", wtTube, {"X"}},  {"line.mt0", "X\n\n", wtTube, {"X"}},
        {"line.MTK", "X\n\n", wtPlate, {"X"}}, {"line.mtl", "X\n\n", wtGridLabel, {"X"}},
        {"printer.40T", "", wtTube, {}},       {"printer.40p", "", wtPlate, {}},
        {"printer.40L", "", wtGridLabel, {}},
    };
    // Counts the opens: each success adds a data set and earlier ones stay open, so the count
    // grows by one per case.
    int open = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = File(c.name, c.content);
        ASSERT_EQ(window->OpenDataFile(file), 0);
        EXPECT_EQ(window->DataSets().Count(), ++open);
        EditDocument& doc = window->ActiveEditor()->Document();
        EXPECT_EQ(doc.WorkType, c.workType);
        EXPECT_EQ(doc.Caption, PathToCp932(file).value());
        std::vector<std::string> poles;
        for (const KDat* p = doc.HeadPole; p; p = p->NextPole)
            if (EditDocument::PoleHasText(p)) poles.push_back(p->FindItemByTag(tagLine1)->Text);
        EXPECT_EQ(poles, c.poles);
    }
    EXPECT_TRUE(messages.empty());
}

// A printer tube file selects the pole read last. Its row comes into view
// as the operator sees the list, not as the list measured before it had its
// size: with two poles both rows are there, from the first one.
TEST_F(OpenDataTest, APrinterFileShowsItsListFromTheFirstRowWhenItFits) {
    // The window is given a real size and shown, so the data list has geometry before the file is
    // read.
    window->resize(1024, 768);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Two "[ data ]" sections give the two poles.
    const std::string poles = "[ haba ]\r\n6.5\r\n[ nagasa ]\r\n15.25\r\n"
                              "[ data ]\r\ns=4,1\r\nAB\r\n 3 \r\n"
                              "[ data ]\r\ns=4,1\r\nCD\r\n1\r\n";
    ASSERT_EQ(window->OpenDataFile(File("two.40T", poles)), 0);
    // Lets queued layout and scrolling run before the list is measured.
    QApplication::processEvents();
    TEditFrm* editor = window->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->Document().PoleCount, 2);
    TDataListGrid& grid = *editor->TextGrid;
    ASSERT_TRUE(grid.isVisible());
    // The current pole is the second one, the one read last, and the list's row follows it.
    EXPECT_EQ(editor->Document().PoleNumber(editor->Document().CurrentPole), 2);
    EXPECT_EQ(grid.Row(), 2);
    // Without room for two rows, the top-row check below would prove nothing.
    ASSERT_GE(grid.VisibleRowCount(), 2) << "the list is too small for the test";
    EXPECT_EQ(grid.TopRow(), 1) << "row 1 scrolled out of view";
    EXPECT_FALSE(grid.CellRect(0, 1).isEmpty());
    EXPECT_FALSE(grid.CellRect(0, 2).isEmpty());
}

// The window is disabled for the whole read; the progress box is not, and
// the operator's キャンセル (a real click), Esc or the close box stops the
// read: no editor, and the open's failure message.
TEST_F(OpenDataTest, TheProgressBoxStopsALongReadWhileTheWindowIsDisabled) {
    // 400 poles make each read long enough to pass events through while the progress box is up; if
    // it never is, `pressed` stays false and the test fails.
    constexpr int kPoles = 400;
    Settings settings;
    test::GlyphList glyphs;
    EditDocument doc(settings, glyphs.Head());
    doc.WorkWidth = 4;
    doc.WorkPitch = 20;
    std::string lineText, printerText;
    // The same 400 poles in three formats: the native file, ".MTL" text with two lines per pole,
    // and printer text with one "[ data ]" section per pole.
    for (int i = 1; i <= kPoles; ++i) {
        doc.AppendLastPole(false)->AddPoleText(("N" + std::to_string(i)).c_str())->LineTag = tagLine1;
        lineText += "L" + std::to_string(i) + "\n1\n";
        printerText += "[ data ]\r\n  1 1\r\nP" + std::to_string(i) + "\r\n1\r\n";
    }
    const auto native = dir / "long.rvf";
    ASSERT_EQ(WriteDataFile(native, doc), 0);
    const std::filesystem::path files[] = {native, File("long.MTL", lineText), File("long.40T", printerText)};

    for (const auto& file : files) {
        for (const auto& way : test::kProgressBoxPresses) {
            SCOPED_TRACE(file.filename().string() + " " + way.how);
            messages.clear();
            // Taken per press, because the uncancelled open after each file adds a data set.
            const int open = window->DataSets().Count();
            bool pressed = false;
            bool windowEnabled = true;
            // The first events the reader lets through.
            QTimer::singleShot(0, window.get(), [&] {
                if (!window->CancelDialog->Visible()) return;
                // Captured mid-read, to show the window is disabled while the box still takes
                // input.
                windowEnabled = window->isEnabled();
                way.press(*window->CancelDialog);
                pressed = true;
            });
            // A stopped read ends like an unreadable file: -1 and the same failure text.
            EXPECT_EQ(window->OpenDataFile(file), -1);
            EXPECT_TRUE(pressed) << "the progress box was up while the file was read";
            EXPECT_FALSE(windowEnabled);
            EXPECT_EQ(messages, std::vector<QString>{Failure(file)});
            EXPECT_EQ(window->DataSets().Count(), open);
            EXPECT_TRUE(window->isEnabled());
            EXPECT_FALSE(window->CancelDialog->Visible());
        }
        // Nobody presses: the file opens whole.
        messages.clear();
        ASSERT_EQ(window->OpenDataFile(file), 0);
        const auto poles = Poles();
        // Empty poles are not counted, so the trailing empty pole does not count toward the 400.
        EXPECT_EQ(std::count_if(poles.begin(), poles.end(), [](const std::string& t) { return !t.empty(); }),
                  kPoles);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(OpenDataTest, ThePluginLibraryIsUnloadedWithTheWindow) {
    ASSERT_EQ(window->OpenDataFile(File("data.tst", "ok 1")), 0);
    const auto loaded = [&] {
        // RTLD_NOLOAD returns a handle only when the library is already loaded and never loads it;
        // dlclose gives back the reference this check took.
        void* handle = ::dlopen(plugin.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle) ::dlclose(handle);
        return handle != nullptr;
    };
    EXPECT_TRUE(loaded());
    window.reset();
    // Destroying the window unloads the plug-in library.
    EXPECT_FALSE(loaded());
}

} // namespace
} // namespace rk
