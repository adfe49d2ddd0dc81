// The main window: its controls and settings (stored bounds and state
// applied at start, written once at close, the normal bounds kept while
// maximized; on a first start, a window that shows the editor's input
// boxes), and its data sets: opening and stepping through files with their
// swap files, the close queries of one editor and of the whole program, the
// shutdown order against the printer, files handed over while a dialog is
// open, the function keys and the idle status.
#include "app/mainwindow.h"

#include "app/dialogs/aboutbox.h"
#include "app/editor/editframe.h"
#include "app/editor/inputpanel.h"
#include "app/properties/hojyopage.h"
#include "app/properties/propertypanel.h"
#include "app/startmenu/startform.h"
#include "components/widgets/canceldialog.h"
#include "components/widgets/floatedit.h"
#include "document/nativefile.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "support/commalocale.h"
#include "support/controlnames.h"
#include "support/editorwindow.h"
#include "support/fakeprompts.h"
#include "support/fifowatchdog.h"
#include "support/glyphfixture.h"
#include "support/tempdir.h"

#include "support/editorwindow.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>

#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rk {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// Fixture for the window and settings tests: each test gets its own temporary folder, and `file`
// is the settings path in it, which exists only once StoreBounds writes it or a closing window
// does. `dir` is declared before `file` because members are initialised in declaration order and
// `file` is built from `dir`.
class MainWindowTest : public ::testing::Test {
protected:
    // Writes a CRLF settings file whose [MainWindow] section holds bounds 30,40 500x300, the given
    // WindowState and EditMax=123. The tests pass 0 for a normal window and 2 for a maximized one.
    // EditMax is a key the window does not own, so it shows whether such keys survive a load and a
    // save.
    void StoreBounds(int state) {
        WriteAll(file,
                 "[MainWindow]\r\nWinPos.X=30\r\nWinPos.Y=40\r\nWinSize.XSize=500\r\nWinSize.YSize=300\r\n"
                 "WindowState=" +
                     std::to_string(state) + "\r\nEditMax=123\r\n");
    }

    TempDir dir;
    std::filesystem::path file = dir / "RK40Win.INI";
};

// Each pointer member of TMainForm must be the widget found under its object name. Of the function
// buttons only the first is listed.
TEST_F(MainWindowTest, EveryControlIsFoundByItsName) {
    const TMainForm w(file);
    test::ExpectControlNames(w, {{"SpeedShowPrinterBtn", w.SpeedShowPrinterBtn},
                                 {"SpeedCutBtn", w.SpeedCutBtn},
                                 {"SpeedCopyBtn", w.SpeedCopyBtn},
                                 {"SpeedPasteBtn", w.SpeedPasteBtn},
                                 {"SpeedHelpBtn", w.SpeedHelpBtn},
                                 {"FuncPnl", w.FuncPnl},
                                 {"Func1Btn", w.FuncBtns.at(0)},
                                 {"MdiArea", w.MdiArea},
                                 {"DataPnl", w.DataPnl},
                                 {"HojyoPage", w.HojyoPage},
                                 {"StatusFiles", w.StatusFiles},
                                 {"StatusMemory", w.StatusMemory},
                                 {"CancelDialog", w.CancelDialog}});
}

// With state 0 the stored rectangle becomes the geometry at construction, before any show. EditMax
// from the same file reaches AppSettings.
TEST_F(MainWindowTest, AppliesTheStoredBoundsAndSettings) {
    StoreBounds(0);
    TMainForm w(file);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ソルヴァ"));
    EXPECT_EQ(w.geometry(), QRect(30, 40, 500, 300));
    EXPECT_FALSE(w.isMaximized());
    EXPECT_EQ(w.AppSettings().EditMax, 123);
}

// State 2 opens maximized, yet normalGeometry keeps the stored rectangle, so a later restore
// returns to it.
TEST_F(MainWindowTest, StartsMaximizedWhenTheStateSaysSo) {
    StoreBounds(2);
    TMainForm w(file);
    w.show();
    // Maximizing goes through the window system, so isMaximized is checked only after the window
    // is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.isMaximized());
    EXPECT_EQ(w.normalGeometry(), QRect(30, 40, 500, 300));
}

// The window lives in its own block: it is destroyed at the brace, after close has written the
// file, and only then is the file read back with LoadSettings.
TEST_F(MainWindowTest, ClosingMaximizedStoresStateTwoAndTheNormalBounds) {
    StoreBounds(0);
    {
        TMainForm w(file);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.showMaximized();
        // Both waits are needed because maximizing is asynchronous. The second wait makes sure the
        // geometry really changed, so a stored 30,40 500x300 proves the normal bounds were kept
        // rather than the current ones.
        QTRY_VERIFY_WITH_TIMEOUT(w.isMaximized(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(w.geometry() != QRect(30, 40, 500, 300), 2000);
        w.close();
    }
    Settings s;
    LoadSettings(file, s);
    EXPECT_EQ(s.WindowState, 2);
    EXPECT_EQ(s.NormalBounds, (WinGeometry{30, 40, 500, 300}));
    EXPECT_EQ(s.EditMax, 123);
}

// The reverse path: the window starts maximized, is restored and moved, and close stores state 0
// with the rectangle it had at that moment.
TEST_F(MainWindowTest, ClosingNormalStoresTheCurrentBounds) {
    StoreBounds(2);
    {
        TMainForm w(file);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.showNormal();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isMaximized(), 2000);
        // New bounds that differ from the file's 30,40 rectangle, so the stored value can only
        // come from the current geometry.
        w.setGeometry(60, 70, 420, 280);
        w.close();
    }
    Settings s;
    LoadSettings(file, s);
    EXPECT_EQ(s.WindowState, 0);
    EXPECT_EQ(s.NormalBounds, (WinGeometry{60, 70, 420, 280}));
}

// With no settings file, a single close must write every key, with defaults for everything except
// the bounds, which the window system decides.
TEST_F(MainWindowTest, WithoutAFileClosingWritesEveryKey) {
    {
        TMainForm w(file);
        w.close();
    }
    Settings s;
    // Width -1 marks a bound that was never loaded. A missing WinSize key would leave -1, which
    // the check that Width is greater than zero catches.
    s.NormalBounds = {-1, -1, -1, -1};
    LoadSettings(file, s);
    Settings expected;
    // The expected settings borrow the loaded bounds, so every other field must equal a
    // default-constructed Settings.
    expected.NormalBounds = s.NormalBounds;
    EXPECT_EQ(s, expected);
    EXPECT_GT(s.NormalBounds.Width, 0); // the window's own size was stored
    // A raw check on the text that the [PrintStart] section was written too, beyond what Settings
    // compares.
    EXPECT_NE(ReadAll(file).find("[PrintStart]"), std::string::npos);
}

// A first start with no file. The window must fit the screen's available area, and after New every
// visible line box and the quantity box must lie wholly inside the window, be unclipped and be at
// least one text line tall.
TEST_F(MainWindowTest, FirstStartShowsTheNewEditorsLineBoxesAndQuantity) {
    ASSERT_FALSE(std::filesystem::exists(file));
    test::FakePrompts prompts;
    prompts.AnswerDialog<TNewEditForm>(test::AcceptWizard);
    TMainForm w(file);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_LE(w.width(), screen.width());
    EXPECT_LE(w.height(), screen.height());
    // New runs the TNewEditForm wizard, which FakePrompts accepts with AcceptWizard.
    w.ActionNewExecute();
    TEditFrm* editor = w.ActiveEditor();
    ASSERT_NE(editor, nullptr);
    // An idle pass and an event pass let the editor lay out its panels before any geometry is
    // measured.
    w.OnIdle();
    QApplication::processEvents();

    TInputPanel& input = *editor->InputPanel;
    std::vector<QWidget*> boxes;
    // Line panels 0 to 2 map to boxes 1 to 3, and later panels to their index plus 8, so panel 3
    // gives box 11. A panel counts only when it is visible within the input panel.
    for (std::size_t k = 0; k < input.LinePanels.size(); ++k)
        if (input.LinePanels[k]->isVisibleTo(&input))
            boxes.push_back(input.Box(k < 3 ? int(k) + 1 : int(k) + 8));
    ASSERT_FALSE(boxes.empty());
    // The first visible box has to be TextEdit1, the box the operator types into first.
    ASSERT_EQ(boxes.front(), input.TextEdit1);
    boxes.push_back(input.TextKazuEdit);
    for (QWidget* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString() + " " + std::to_string(boxes.size()));
        ASSERT_TRUE(box->isVisible());
        // Whole, inside the window and tall enough for a line of text.
        const QRect inWindow(box->mapTo(&w, QPoint(0, 0)), box->size());
        EXPECT_TRUE(w.rect().contains(inWindow)) << "box at " << inWindow.y() << "+" << inWindow.height()
                                                 << " in a window " << w.height() << " high";
        // A visible region equal to the whole rectangle means no sibling or parent clips any part
        // of the box.
        EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect());
        EXPECT_GE(box->height(), box->fontMetrics().height());
    }
}

// FirstStartBounds must give a size that fits the available area and shares its centre. In these
// cases both larger desktops get 1024x768, including the second screen whose origin is 1920,32,
// while the 1024x576 and 800x600 screens are filled completely.
TEST(FirstStartBoundsTest, CentredOnTheScreenAndNeverLargerThanIt) {
    struct Case {
        QRect available;
        QSize size;
    };
    const Case cases[] = {
        // A common desktop: room for the whole editor.
        {QRect(0, 0, 1920, 1040), QSize(1024, 768)},
        // A second screen to the right with a panel on top.
        {QRect(1920, 32, 1280, 992), QSize(1024, 768)},
        // Small screens: as much as there is.
        {QRect(0, 0, 1024, 576), QSize(1024, 576)},
        {QRect(0, 0, 800, 600), QSize(800, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available.width());
        // Only the available rectangle goes in, so the offset of a second screen must carry
        // through to the result.
        const QRect bounds = FirstStartBounds(c.available);
        EXPECT_EQ(bounds.size(), c.size);
        EXPECT_TRUE(c.available.contains(bounds));
        EXPECT_EQ(bounds.center(), c.available.center());
    }
}

// The settings file sits in a folder that does not exist. Close still returns true, and the window
// does not create the folder in order to write it.
TEST_F(MainWindowTest, ASettingsFileThatCannotBeWrittenDoesNotStopTheClose) {
    TMainForm w(dir / "missing" / "RK40Win.INI");
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// After the first close the file is deleted, then the window is shown and closed again. No file
// may reappear, because settings are written only once per window.
TEST_F(MainWindowTest, SettingsAreWrittenOnlyOnce) {
    StoreBounds(0);
    TMainForm w(file);
    w.show();
    w.close();
    std::filesystem::remove(file);
    w.show();
    w.close();
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace rk

namespace rk {
namespace {

// During construction the program folder points at an empty temporary folder, so no glyph library
// is found and the glyph sets come from the program's own sheets, with six heights in a fixed
// order.
TEST(MainWindowGlyphsTest, LoadsTheGlyphSetsAtStart) {
    // A program folder without the glyph library: the program's own sheets.
    test::TempDir dir;
    SetProgramDirForTesting(dir.path());
    TMainForm w(dir / "RK40Win.INI");
    // Reset right after construction, because the glyph sets are loaded there and later tests must
    // see the real folder.
    SetProgramDirForTesting({});
    EXPECT_EQ(w.Glyphsets().Source(), GlyphSource::OwnSheets);
    EXPECT_EQ(w.Glyphsets().Heights(), (std::array<int, 6>{12, 24, 40, 16, 20, 26}));
}

} // namespace
} // namespace rk

namespace rk {
namespace {

// Answers message boxes from a list (the last answer repeats) and keeps them,
// through the test's prompts, for as long as it lives.
class Answers {
public:
    // Takes over prompts.message and keeps the previous handler, which the destructor puts back,
    // so Answers objects nest and are undone in reverse. The n-th question gets answer n, capped
    // at the last answer: with {IDNO, IDCANCEL} the first question gets IDNO and every later one
    // IDCANCEL. An empty list answers each request with its own DefaultAnswer.
    Answers(test::FakePrompts& prompts, std::vector<int> answers)
        : prompts_(prompts), answers_(std::move(answers)), previous_(std::move(prompts.message)) {
        // The handler captures `this`, so the object must stay where it is until its destructor
        // has restored the old handler.
        prompts_.message = [this](const MessageBoxRequest& r) {
            asked.push_back(r);
            const std::size_t i = std::min(asked.size(), answers_.size()) - 1;
            return answers_.empty() ? r.DefaultAnswer() : answers_[i];
        };
    }
    ~Answers() { prompts_.message = std::move(previous_); }
    // Every request in the order it was asked, with its text, caption and flags, for the tests to
    // inspect.
    std::vector<MessageBoxRequest> asked;

private:
    test::FakePrompts& prompts_;
    std::vector<int> answers_;
    std::function<int(const MessageBoxRequest&)> previous_;
};

// Fixture for the data set tests. SetUp creates `tmp` and points TMPDIR at it so swap files land
// where SwapFiles can count them. TearDown destroys the window before restoring TMPDIR, so
// everything the window does on the way out still runs under the test's folder.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(tmp);
        // An unset TMPDIR and an empty one are both remembered as empty, and both are undone by
        // unsetting the variable.
        previousTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        ::setenv("TMPDIR", tmp.c_str(), 1);
        // New makes the document of the settings' defaults.
        prompts.AnswerDialog<TNewEditForm>(test::AcceptWizard);
        // The prompts are set up first, because the window may show dialogs while it is
        // constructed. No settings file exists yet, so each test begins with a first start.
        window = std::make_unique<TMainForm>(dir / "RK40Win.INI");
    }
    void TearDown() override {
        window.reset();
        if (previousTmp_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", previousTmp_.c_str(), 1);
    }

    // A native data file of `poles` poles.
    std::filesystem::path DataFile(const std::string& name, int poles = 1) {
        // The document uses the default Settings and the head of the first glyph set, with work
        // width 4 and pitch 20. Each of the `poles` poles gets the name as its text and line tag
        // '1', and the document is written as name.rvf.
        EditDocument doc(settings, glyphs.Head());
        doc.WorkWidth = 4;
        doc.WorkPitch = 20;
        for (int i = 0; i < poles; ++i)
            doc.AppendLastPole(false)->AddPoleText(name.c_str())->LineTag = '1';
        const auto path = dir / (name + ".rvf");
        // EXPECT rather than ASSERT, because the helper returns a value. A failed write is
        // reported and the path is still returned.
        EXPECT_EQ(WriteDataFile(path, doc), 0);
        return path;
    }
    // An open must return 0. The editor returned is whichever one is active afterwards, which is
    // the opened file's editor.
    TEditFrm* Open(const std::filesystem::path& path) {
        EXPECT_EQ(window->OpenDataFile(path), 0);
        return window->ActiveEditor();
    }
    // Gives -1 when the file cannot be read, so a damaged or missing file can never be mistaken
    // for a pole count.
    int PolesIn(const std::filesystem::path& path) {
        auto doc = ReadTempDataSet(path, settings, glyphs.Head());
        return doc ? doc->PoleCount : -1;
    }
    // Counts the entries in `tmp` whose names start with "RVT"; rfind at position 0 tests only the
    // prefix.
    int SwapFiles() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(tmp))
            if (e.path().filename().string().rfind("RVT", 0) == 0) ++n;
        return n;
    }
    // Unsaved changes: one more pole.
    static void Change(TEditFrm* editor) {
        // A file made with one pole holds two after this change is saved, which is how the tests
        // tell a save from no save.
        editor->Document().AppendLastPole(false)->AddPoleText("NEW")->LineTag = '1';
        editor->Document().Modified = 1;
    }
    // A null editor gives "(none)", so a missing editor shows as a readable mismatch. const_cast
    // lets the helper take a const pointer while still calling Document().
    static std::string Caption(const TEditFrm* editor) {
        return editor ? const_cast<TEditFrm*>(editor)->Document().Caption : "(none)";
    }
    // Captions are held in CP932, so paths are converted before they are compared with a caption.
    static std::string Cp(const std::filesystem::path& p) { return PathToCp932(p).value(); }

    test::FakePrompts prompts;
    test::TempDir dir;
    std::filesystem::path tmp = dir / "tmp";
    Settings settings;
    test::GlyphList glyphs;
    std::unique_ptr<TMainForm> window;

private:
    std::string previousTmp_;
};

// Only the active data set keeps an editor. Opening c swaps a and b out into two swap files within
// a single MDI subwindow, and destroying the window removes every swap file.
TEST_F(MainFormTest, ThreeOpenFilesKeepOneEditorAndTheirSwapFilesUntilTheEnd) {
    const auto a = DataFile("a"), b = DataFile("b"), c = DataFile("c");
    Open(a);
    Open(b);
    Open(c);
    EXPECT_EQ(window->DataSets().Count(), 3);
    EXPECT_EQ(window->MdiArea->subWindowList().size(), 1);
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp(c));
    EXPECT_EQ(SwapFiles(), 2);

    window->ActionNextWinExecute(); // wraps to the first
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp(a));
    EXPECT_EQ(window->MdiArea->subWindowList().size(), 1);
    // The count stays at two: as one data set is swapped in, the one that was active goes out to
    // its own file.
    EXPECT_EQ(SwapFiles(), 2);
    window->ActionPrevWinExecute(); // wraps to the last
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp(c));
    window->ActionPrevWinExecute();
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp(b));

    // Destroying the window is the program's end; no swap file may be left behind.
    window.reset();
    EXPECT_EQ(SwapFiles(), 0);
}

// The About item shows TAboutBox as a child of the window with Splash 0. Returning true lets the
// fake dialog count as closed.
TEST_F(MainFormTest, TheAboutItemShowsTheBoxOverTheWindow) {
    int shown = 0;
    prompts.AnswerDialog<TAboutBox>([&](TAboutBox& box) {
        ++shown;
        EXPECT_EQ(box.parentWidget(), window.get());
        EXPECT_EQ(box.Splash, 0) << "the box, not the splash";
        return true;
    });
    window->HelpAboutItem->trigger();
    EXPECT_EQ(shown, 1);
}

// One data set's close query, case by case. Cancel keeps it open; No closes it and leaves one pole
// on disk; Yes saves two poles and closes it; a Yes whose save fails keeps it open, still modified
// and unsaved. IDOK answers any later message, such as a report that the save failed.
TEST_F(MainFormTest, CloseQueryOfOneDataSet) {
    struct Case {
        const char* name;
        int answer;
        bool saveFails;
        bool closed;
        int polesOnDisk;
    } cases[] = {
        {"cancel", IDCANCEL, false, false, 1},
        {"no", IDNO, false, true, 1},
        {"yes", IDYES, false, true, 2},
        {"yes but the save fails", IDYES, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A file name of its own per case, so one case's file cannot affect another's pole count.
        const auto path = DataFile(std::string("q") + c.name);
        TEditFrm* editor = Open(path);
        Change(editor);
        // The caption is moved into a folder that does not exist, so a save under the caption
        // cannot succeed and the original file keeps its single pole.
        if (c.saveFails) editor->Document().Caption = Cp(dir / "missing" / "x.rvf");
        Answers answers(prompts, {c.answer, IDOK});
        window->ActionFileCloseExecute();
        ASSERT_GE(answers.asked.size(), 1u);
        EXPECT_TRUE(answers.asked[0].text.endsWith(QStringLiteral(" を保存しますか？")));
        EXPECT_EQ(answers.asked[0].caption, QStringLiteral("ソルヴァ"));
        EXPECT_EQ(window->DataSets().Count(), c.closed ? 0 : 1);
        EXPECT_EQ(PolesIn(path), c.polesOnDisk);
        // A data set left open must still be active and modified. Clearing Modified lets the
        // second close go through without a question, so every case begins with no data sets.
        if (!c.closed) {
            EXPECT_EQ(window->ActiveEditor(), editor);
            EXPECT_EQ(editor->Document().Modified, 1);
            editor->Document().Modified = 0;
            window->ActionFileCloseExecute();
        }
        EXPECT_EQ(window->DataSets().Count(), 0);
    }
}

// a was changed and then swapped out when b opened. The program's close asks only about a, with a
// question that begins with a's path, and Yes writes a's two poles from its swap file while b is
// left untouched.
TEST_F(MainFormTest, TheProgramsCloseSavesTheDataSetItAsksAbout) {
    const auto a = DataFile("a"), b = DataFile("b");
    Change(Open(a));
    Open(b); // a waits in its swap file, b is active and saved
    Answers answers(prompts, {IDYES});
    EXPECT_TRUE(window->close());
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_TRUE(answers.asked[0].text.startsWith(QString::fromStdString(a.string())));
    EXPECT_EQ(PolesIn(a), 2);
    EXPECT_EQ(PolesIn(b), 1);
}

// The save triggered by Yes must go to the data set that was asked about. a is made to keep its
// editor, so two editors exist, and closing a's subwindow must save a while the active, modified b
// stays as it is.
TEST_F(MainFormTest, YesSavesTheDataSetAskedAboutNotTheActiveOne) {
    const auto a = DataFile("a"), b = DataFile("b");
    TEditFrm* editorA = Open(a);
    Change(editorA);
    // A full disk: a's swap file cannot be written, so a stays in memory.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // A write past RLIMIT_FSIZE normally raises SIGXFSZ, which ends the process. Ignoring the
    // signal turns it into a failed write, so a's swap file cannot be written and a stays in
    // memory.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // A limit of 16 bytes is small enough that the swap file write fails.
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    TEditFrm* editorB = Open(b);
    // Both the limit and the handler are restored straight after the open, so saving a later is
    // not limited.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    // No swap file: this confirms a stayed in memory with its editor.
    EXPECT_EQ(SwapFiles(), 0);
    Change(editorB);
    ASSERT_EQ(window->ActiveEditor(), editorB);
    ASSERT_EQ(window->DataSets().DataSets[0].Editor, editorA);

    Answers answers(prompts, {IDYES});
    // Closing a's MDI subwindow, which is the editor's parent, runs the close query of that one
    // data set, not of the active one.
    ASSERT_TRUE(editorA->parentWidget()->close());
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_TRUE(answers.asked[0].text.startsWith(QString::fromStdString(a.string())));
    EXPECT_EQ(PolesIn(a), 2);
    EXPECT_EQ(PolesIn(b), 1);
    EXPECT_EQ(window->DataSets().Count(), 1);
    EXPECT_EQ(editorB->Document().Modified, 1);
}

// The program's close walks the modified data sets. No to b closes it unsaved, and Cancel to a
// stops the whole close, so close returns false and a is left active, modified and alone.
TEST_F(MainFormTest, RefusingTheProgramsCloseKeepsThatDataSetOpen) {
    const auto a = DataFile("a"), b = DataFile("b"), c = DataFile("c");
    Change(Open(a));
    Change(Open(b));
    Open(c);
    Answers answers(prompts, {IDNO, IDCANCEL});
    EXPECT_FALSE(window->close());
    // c is saved and closes without a question; b is asked first, then a.
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_TRUE(answers.asked[0].text.startsWith(QString::fromStdString(b.string())));
    EXPECT_TRUE(answers.asked[1].text.startsWith(QString::fromStdString(a.string())));
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp(a));
    EXPECT_EQ(window->ActiveEditor()->Document().Modified, 1);
    EXPECT_EQ(window->DataSets().Count(), 1);
}

// a's swap file is overwritten with junk, so its changes cannot be read back. The close asks
// instead of dropping them, naming both the swap file and a. No keeps the program open; Yes lets
// it end and leaves the swap file on disk.
TEST_F(MainFormTest, ChangesThatCannotBeReadBackAreReportedNotDropped) {
    const auto a = DataFile("a"), b = DataFile("b");
    Change(Open(a));
    Open(b);
    const auto swap = window->DataSets().DataSets[0].SwapPath;
    test::WriteAll(swap, "damaged");
    {
        // `stay` goes out of scope before `quit` is installed, so each one sees only the question
        // asked while it was active.
        Answers stay(prompts, {IDNO});
        EXPECT_FALSE(window->close());
        ASSERT_EQ(stay.asked.size(), 1u);
        EXPECT_TRUE(stay.asked[0].text.contains(QString::fromStdString(swap.string())));
        EXPECT_TRUE(stay.asked[0].text.contains(QString::fromStdString(a.string())));
    }
    Answers quit(prompts, {IDYES});
    EXPECT_TRUE(window->close());
    window.reset();
    EXPECT_TRUE(std::filesystem::exists(swap));
}

// StopPrinter must run exactly once while the window is destroyed, and while an editor still
// exists.
TEST_F(MainFormTest, ThePrinterStopsBeforeAnyEditorGoes) {
    bool editorAlive = false;
    int stops = 0;
    // unique_ptr::reset clears its stored pointer before deleting the object, so window.get() is
    // already null inside the destructor. The raw `w` still reaches the form.
    TMainForm* w = window.get();
    PrintMonitorLink link;
    link.StopPrinter = [&] {
        ++stops;
        editorAlive = w->ActiveEditor() != nullptr;
    };
    window->SetPrintMonitor(link);
    Open(DataFile("a"));
    window.reset();
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(editorAlive);
}

// Destruction order, recorded through destroyed signals: the active editor, then the editor whose
// subwindow was closed but not yet deleted, and only then the property panel, which targets the
// active editor.
TEST_F(MainFormTest, EditorsGoBeforeThePropertyPanelTheyPointAt) {
    // A window closed by its own button is deleted later; here the program
    // ends before that happens, with another data set active on the panel.
    TEditFrm* closed = Open(DataFile("a"));
    std::vector<std::string> gone;
    QObject::connect(closed, &QObject::destroyed, [&] { gone.push_back("closed editor"); });
    QObject::connect(window->DataPnl, &QObject::destroyed, [&] { gone.push_back("panel"); });
    ASSERT_TRUE(closed->parentWidget()->close());
    TEditFrm* active = Open(DataFile("b"));
    QObject::connect(active, &QObject::destroyed, [&] { gone.push_back("active editor"); });
    ASSERT_EQ(window->DataPnl->Target(), active);
    window.reset();
    EXPECT_EQ(gone, (std::vector<std::string>{"active editor", "closed editor", "panel"}));
}

// While the printer is using a's document, opening b does not swap a out. Both subwindows stay, no
// swap file is written, and a's data set keeps its editor.
TEST_F(MainFormTest, ADocumentThePrinterHoldsKeepsItsEditor) {
    TEditFrm* printing = Open(DataFile("a"));
    PrintMonitorLink link;
    link.DocumentInUse = [&](const EditDocument& doc) { return &doc == &printing->Document(); };
    window->SetPrintMonitor(link);
    Open(DataFile("b"));
    EXPECT_EQ(window->MdiArea->subWindowList().size(), 2);
    EXPECT_EQ(SwapFiles(), 0);
    EXPECT_EQ(window->DataSets().DataSets[0].Editor, printing);
}

// While the printer is reading the document, both the close file command and the program's close
// are refused with a message, so there are two questions in all. Once the document is released,
// the close succeeds.
TEST_F(MainFormTest, ADocumentThePrinterReadsCannotBeClosed) {
    TEditFrm* printing = Open(DataFile("a"));
    bool inUse = true;
    PrintMonitorLink link;
    link.DocumentInUse = [&](const EditDocument& doc) { return inUse && &doc == &printing->Document(); };
    window->SetPrintMonitor(link);
    Answers answers(prompts, {IDOK});
    window->ActionFileCloseExecute();
    EXPECT_FALSE(window->close());
    EXPECT_EQ(window->DataSets().Count(), 1);
    EXPECT_EQ(window->ActiveEditor(), printing);
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("印字中のデータは閉じることができません"));
    inUse = false;
    EXPECT_TRUE(window->close());
}

// A drop carrying two files opens both in the order given: a becomes the first data set and b ends
// up active. The QTRY gives the opens time to run from the event loop.
TEST_F(MainFormTest, DroppedFilesOpenInTheirOrder) {
    const auto a = DataFile("a"), b = DataFile("b");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a.string())),
                  QUrl::fromLocalFile(QString::fromStdString(b.string()))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    QTRY_COMPARE_WITH_TIMEOUT(window->DataSets().Count(), 2, 2000);
    EXPECT_EQ(window->DataSets().DataSets[0].Caption, Cp(a));
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp(b));
}

// The splash reaches the window through MainFormParts, and a QPointer watches for its deletion.
// The start file is given as a name relative to `dir` and the current folder is restored before
// show, so the name must already be resolved when SetStartFile is called.
TEST_F(MainFormTest, TheFirstShowOpensTheStartFileAndReleasesTheSplash) {
    const auto a = DataFile("a");
    auto box = std::make_unique<TAboutBox>();
    box->Splash = 1;
    box->show();
    const QPointer<TAboutBox> splash = box.get();
    MainFormParts parts;
    parts.Splash = std::move(box);
    // Replacing the window destroys the one SetUp made before this one is built.
    window = std::make_unique<TMainForm>(dir / "RK40Win.INI", std::move(parts));
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    window->SetStartFile("a.rvf");
    std::filesystem::current_path(cwd);
    window->show();
    // Gone at once: the program shows the window before its event loop runs.
    EXPECT_TRUE(splash.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(window->DataSets().Count(), 1, 2000);
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp(a));
}

// A file handed over while a modal dialog runs must stay queued. The single shot runs inside
// dialog.exec's event loop, and even an idle pass there opens nothing. After the dialog is closed,
// one idle pass opens the file.
TEST_F(MainFormTest, AFileHandedOverWaitsUntilTheDialogIsClosed) {
    const auto a = DataFile("a");
    QDialog dialog(window.get());
    int countInDialog = -1;
    QTimer::singleShot(0, &dialog, [&] {
        window->QueueOpen(a);
        // The hand-over's own attempt, posted by QueueOpen, has its turn.
        QCoreApplication::processEvents();
        window->OnIdle();
        countInDialog = window->DataSets().Count();
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(countInDialog, 0);
    window->OnIdle();
    EXPECT_EQ(window->DataSets().Count(), 1);
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp(a));
}

// Thirty poles make a's read last several event passes. The hand-over of b arrives during the read
// and waits; afterwards b opens and a is swapped out, so a's swap path is set.
TEST_F(MainFormTest, AFileHandedOverDuringAnOpenWaitsForIt) {
    const auto a = DataFile("a", 30), b = DataFile("b");
    // The reader lets events through once per pole; the hand-over comes then.
    QTimer::singleShot(0, window.get(), [&] { window->QueueOpen(b); });
    ASSERT_EQ(window->OpenDataFile(a), 0);
    QTRY_COMPARE_WITH_TIMEOUT(window->DataSets().Count(), 2, 2000);
    EXPECT_EQ(window->DataSets().DataSets[0].Caption, Cp(a));
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp(b));
    EXPECT_EQ(window->DataSets().DataSets[0].SwapPath.empty(), false);
}

// A close attempted during a's read returns false. Once the read has finished, a is active and the
// close succeeds.
TEST_F(MainFormTest, TheProgramDoesNotCloseWhileAFileIsRead) {
    const auto a = DataFile("a", 30);
    bool closed = true;
    QTimer::singleShot(0, window.get(), [&] { closed = window->close(); });
    ASSERT_EQ(window->OpenDataFile(a), 0);
    EXPECT_FALSE(closed);
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp(a));
    EXPECT_TRUE(window->close());
}

// With no editor, F4 prints nothing and F3 opens no menu, but F1 opens its menu right above its
// button. With an editor, F2 and F3 open their menus and F4 hands the editor to PrintStart. A
// modal dialog keeps the function keys for itself.
TEST_F(MainFormTest, FunctionKeysRunTheFunctionButtons) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    std::vector<TEditFrm*> printed;
    window->PrintStart = [&](TEditFrm& e) { printed.push_back(&e); };

    // Without an editor only the menu opens.
    QTest::keyClick(window->MdiArea, Qt::Key_F4);
    QTest::keyClick(window->MdiArea, Qt::Key_F3);
    EXPECT_TRUE(printed.empty());
    EXPECT_FALSE(window->F3Menu->isVisible());
    QTest::keyClick(window->MdiArea, Qt::Key_F1);
    EXPECT_TRUE(window->F1Menu->isVisible());
    // Just above its button, whatever the height of its items.
    const QPoint f1Top = window->FuncBtns[0]->mapToGlobal(QPoint(0, 0));
    // QRect::bottom is top plus height minus one, so bottom()+1 equal to the button's top means
    // the menu ends exactly on the button.
    EXPECT_EQ(window->F1Menu->geometry().bottom() + 1, f1Top.y());
    EXPECT_EQ(window->F1Menu->x(), f1Top.x());
    window->F1Menu->hide();

    window->ActionNewExecute();
    TEditFrm* editor = window->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_F2);
    EXPECT_TRUE(window->F2Menu->isVisible());
    window->F2Menu->hide();
    QTest::keyClick(editor, Qt::Key_F3);
    EXPECT_TRUE(window->F3Menu->isVisible());
    // A tube has no groups.
    EXPECT_FALSE(window->F3Menu_Group->isVisible());
    EXPECT_FALSE(window->F3Menu_GroupSplit->isVisible());
    EXPECT_EQ(window->F3Menu->geometry().bottom() + 1, window->FuncBtns[2]->mapToGlobal(QPoint(0, 0)).y())
        << "the hidden group items take no room";
    window->F3Menu->hide();
    QTest::keyClick(editor, Qt::Key_F4);
    EXPECT_EQ(printed, (std::vector<TEditFrm*>{editor}));

    // A modal dialog keeps its keys.
    QDialog dialog(window.get());
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(&dialog, Qt::Key_F4);
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(printed.size(), 1u);
}

// Every way to new data ends with the focus in the first line box: the
// first keys the operator types are the new pole's text. The dialogs run
// modal, as they do for the operator, and the window is active again only
// once they are gone.
TEST_F(MainFormTest, EveryWayToNewDataWaitsForTypingInTheFirstLine) {
    // The main window must be active, because the test checks where the keyboard focus lands.
    window->resize(1200, 800);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Runs a dialog modal and presses one of its buttons once it is up.
    const auto press = [](QDialog& dialog, QAbstractButton* button) {
        // With the button as context, the single shot clicks it once exec's loop is running. The
        // dialog result tells whether the click accepted it.
        QTimer::singleShot(0, button, [button] { button->click(); });
        return dialog.exec() == QDialog::Accepted;
    };
    // The start menu gets NewBtn. Every other dialog is taken to be the wizard and gets OK; the
    // reference dynamic_cast throws bad_cast for any other type.
    prompts.dialog = [&](QDialog& d) {
        if (auto* menu = dynamic_cast<TStartForm*>(&d)) return press(*menu, menu->NewBtn);
        auto& wizard = dynamic_cast<TNewEditForm&>(d);
        return press(wizard, wizard.OKBtn);
    };
    // Clicks the centre of the item's rectangle. The menu must already be open, or the click lands
    // on nothing.
    const auto pick = [](QMenu* menu, QAction* item) {
        ASSERT_TRUE(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    };
    QMenuBar* bar = window->menuBar();
    // The menu of the first menu bar entry is the one that holds ActionNew.
    QMenu* files = bar->actions().at(0)->menu();
    const struct {
        const char* name;
        std::function<void()> run;
    } ways[] = {
        {"tool button",
         [&] {
             QWidget* button = window->findChild<QToolBar*>()->widgetForAction(window->ActionNew);
             QTest::mouseClick(button, Qt::LeftButton);
         }},
        {"menu bar",
         [&] {
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(files->menuAction()).center());
             pick(files, window->ActionNew);
         }},
        {"menu bar by keys",
         [&] {
             // Alt+F opens that menu from the keyboard, and N then picks New inside it.
             QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
             QTest::keyClick(files, Qt::Key_N);
         }},
        {"F1 menu",
         [&] {
             QTest::mouseClick(window->FuncBtns[0], Qt::LeftButton);
             pick(window->F1Menu, window->ActionNew);
         }},
        {"start menu", [&] { window->MenuShowMenu->trigger(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way must produce a new active editor, different from the one before.
        const TEditFrm* before = window->ActiveEditor();
        way.run();
        // The modal dialogs took activation away, so the window is activated again before focus is
        // checked.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        TEditFrm* editor = window->ActiveEditor();
        ASSERT_NE(editor, before) << "a new data set";
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The keys go to whatever widget has the focus, and they must end up in the new editor's
        // first line box.
        QTest::keyClicks(QApplication::focusWidget(), "AB");
        EXPECT_EQ(editor->InputPanel->TextEdit1->Text(), QStringLiteral("AB"));
    }
}

// At two window widths, each of the 12 buttons must sit where FuncButtonLayout places it for the
// panel's actual width. Buttons 0 and 3 carry their labels, and button 4 has none.
TEST_F(MainFormTest, TheFunctionButtonsFollowThePanelsWidth) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const int width : {640, 817}) {
        window->resize(width, 480);
        // The resize goes through the window system, so the test waits for the width and then lets
        // the panel lay out before measuring.
        QTRY_COMPARE_WITH_TIMEOUT(window->width(), width, 2000);
        QCoreApplication::processEvents();
        const auto places = FuncButtonLayout(window->FuncPnl->width());
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(window->FuncBtns[k]->x(), places[k].left) << width << " " << k;
            EXPECT_EQ(window->FuncBtns[k]->width(), places[k].width) << width << " " << k;
        }
    }
    EXPECT_EQ(window->FuncBtns[0]->text(), QStringLiteral("ﾒﾆｭｰ"));
    EXPECT_EQ(window->FuncBtns[3]->text(), QStringLiteral("印字"));
    EXPECT_TRUE(window->FuncBtns[4]->text().isEmpty());
}

// After each idle pass the status shows the open count. Save is off with no data, Close is on with
// one data set, Next is off with one and Prev is on with two.
TEST_F(MainFormTest, IdleStatusCountsTheOpenDataSets) {
    window->OnIdle();
    EXPECT_EQ(window->StatusFiles->text(), QStringLiteral("オープンファイル ： 0"));
    EXPECT_FALSE(window->ActionFileSave->isEnabled());
    Open(DataFile("a"));
    window->OnIdle();
    EXPECT_EQ(window->StatusFiles->text(), QStringLiteral("オープンファイル ： 1"));
    EXPECT_TRUE(window->ActionFileClose->isEnabled());
    EXPECT_FALSE(window->ActionNextWin->isEnabled());
    Open(DataFile("b"));
    window->OnIdle();
    EXPECT_EQ(window->StatusFiles->text(), QStringLiteral("オープンファイル ： 2"));
    EXPECT_TRUE(window->ActionPrevWin->isEnabled());
}

// New data sets are numbered from 1 without reuse: after 1 and 2, closing 2 and making another
// gives 3, so two data sets are open.
TEST_F(MainFormTest, NewDataSetsAreNumberedWithoutReuse) {
    window->ActionNewExecute();
    window->ActionNewExecute();
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp932("新規2"));
    window->ActionFileCloseExecute();
    window->ActionNewExecute();
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp932("新規3"));
    EXPECT_EQ(window->DataSets().Count(), 2);
}

// A five-byte file fails to read. The open returns -1 and reports one message naming the file, and
// the data set that was active stays active.
TEST_F(MainFormTest, AFileThatCannotBeReadIsReportedAndLeavesTheActiveDataSet) {
    const auto a = DataFile("a");
    Open(a);
    const auto bad = dir / "bad.rvf";
    test::WriteAll(bad, "short");
    Answers answers(prompts, {IDOK});
    EXPECT_EQ(window->OpenDataFile(bad), -1);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].text,
              QStringLiteral("ファイル \"%1\" の読込に失敗しました。\n\n例外コード：FILE READ ERROR")
                  .arg(QString::fromStdString(bad.string())));
    EXPECT_EQ(window->DataSets().Count(), 1);
    EXPECT_EQ(Caption(window->ActiveEditor()), Cp(a));
}

// ---- The editor's page in the file -------------------------------------------

std::uint8_t PageByte(const std::filesystem::path& path) {
    // Needs at least 52 bytes; a shorter file gives 0xFF, a value that matches neither page.
    const std::string bytes = test::ReadAll(path);
    return bytes.size() > 51 ? std::uint8_t(bytes[51]) : 0xFF;
}

// The page the editor shows goes into the file by Save, Save As and the swap
// file, and comes back when the file is opened or the data set swapped in,
// whatever page the PreviewShow setting starts other data sets on.
TEST_F(MainFormTest, TheEditorsPageIsSavedAndShownAgain) {
    // The window is shown so that the editor's page switches take effect as they would for the
    // operator.
    window->show();
    int n = 0;
    // Two settings times two pages give four runs, on files p0 to p3.
    for (const bool previewShow : {false, true}) {
        window->AppSettings().PreviewShow = previewShow;
        for (const int page : {npPreviewPage, npTextPage}) {
            SCOPED_TRACE(testing::Message() << "PreviewShow " << previewShow << ", page " << page);
            const std::string name = "p" + std::to_string(n++);
            const auto a = DataFile(name);
            TEditFrm* editor = Open(a);
            ASSERT_NE(editor, nullptr);
            // DataFile writes the text page, so each run begins there.
            EXPECT_EQ(editor->Page(), npTextPage) << "the page the file was written with";
            if (page == npPreviewPage)
                editor->MenuPreviewClick();
            else
                editor->MenuDataListClick();
            ASSERT_EQ(editor->Page(), page);
            Change(editor);
            window->ActionFileSaveExecute();
            EXPECT_EQ(PageByte(a), page) << "Save";

            const auto saved = dir / (name + "-as.rvf");
            // The fake Save As dialog returns `saved`; capturing by reference follows the name of
            // the current run.
            prompts.savePath = [&](const FileChoice&) { return std::optional(saved); };
            window->FileSaveAs();
            EXPECT_EQ(PageByte(saved), page) << "Save As";
            window->ActionFileCloseExecute();
            ASSERT_EQ(window->DataSets().Count(), 0);

            editor = Open(saved);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->Page(), page) << "opened";

            // Swapped out while a new data set is open, and back.
            window->ActionNewExecute();
            // The new data set starts on the page the setting chooses, whatever page the
            // swapped-out data set is on.
            EXPECT_EQ(window->ActiveEditor()->Page(), previewShow ? npPreviewPage : npTextPage)
                << "a new data set starts on the setting's page";
            ASSERT_EQ(window->DataSets().DataSets[0].Editor, nullptr);
            EXPECT_EQ(PageByte(window->DataSets().DataSets[0].SwapPath), page) << "swap file";
            window->ActionPrevWinExecute();
            ASSERT_NE(window->ActiveEditor(), nullptr);
            EXPECT_EQ(Caption(window->ActiveEditor()), Cp(saved));
            EXPECT_EQ(window->ActiveEditor()->Page(), page) << "swapped in";

            // Modified is cleared before each close so no question is asked. The loop also stops
            // when no editor is active, so it cannot spin.
            while (window->DataSets().Count() > 0 && window->ActiveEditor()) {
                window->ActiveEditor()->Document().Modified = 0;
                window->ActionFileCloseExecute();
            }
            ASSERT_EQ(window->DataSets().Count(), 0);
        }
    }
}

// ---- Saving a new data set over a file ----------------------------------------

// The current folder for one test: a new data set is saved there.
class InFolder {
public:
    // Changes the current folder for its own lifetime and restores the old one in the destructor.
    explicit InFolder(const std::filesystem::path& folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

TEST_F(MainFormTest, SavingANewDataSetNeverReplacesAFileUnasked) {
    const QString question = QStringLiteral("ファイルは既に存在します．上書きしてもよろしいですか？");
    struct Case {
        const char* what;
        int answer;
        bool chooseOther; // Save As gets a new name (else it is cancelled)
        int polesInOld;   // poles in 新規1.rvf afterwards
        bool saved;
    } cases[] = {
        {"yes replaces it", IDYES, false, 2, true},
        {"no opens Save As", IDNO, true, 34, true},
        {"no, then Save As cancelled", IDNO, false, 34, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window per case restarts the numbering at 新規1 and drops the previous case's data
        // set.
        window = std::make_unique<TMainForm>(dir / "RK40Win.INI");
        // A new data set is saved into the current folder, so it is moved into `dir` for the case.
        InFolder here(dir.path());
        const auto old = DataFile("新規1", 34);
        const auto other = dir / "other.rvf";
        // Removed so that a file from an earlier case cannot count for this one.
        std::filesystem::remove(other);
        int dialogs = 0;
        prompts.savePath = [&](const FileChoice&) -> std::optional<std::filesystem::path> {
            ++dialogs;
            if (!c.chooseOther) return std::nullopt;
            return other;
        };
        window->ActionNewExecute();
        TEditFrm* editor = window->ActiveEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(Caption(editor), Cp932("新規1"));
        Change(editor);

        Answers answers(prompts, {c.answer});
        window->ActionFileSaveExecute();
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].text, question);
        EXPECT_EQ(answers.asked[0].caption, QStringLiteral("ソルヴァ"));
        EXPECT_EQ(answers.asked[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
        // Save As opens exactly once after No and never after Yes.
        EXPECT_EQ(dialogs, c.answer == IDNO ? 1 : 0);
        EXPECT_EQ(PolesIn(old), c.polesInOld);
        EXPECT_EQ(editor->Document().Modified, c.saved ? 0 : 1);
        if (c.chooseOther) {
            EXPECT_EQ(PolesIn(other), 2);
            EXPECT_EQ(Caption(editor), Cp(other));
        } else if (!c.saved) {
            EXPECT_EQ(Caption(editor), Cp932("新規1"));
        }
        // Nothing is left unsaved when the window is destroyed.
        editor->Document().Modified = 0;
        window.reset();
    }
}

// The close query's Yes runs the same save: a No to the overwrite question
// and a cancelled Save As keep the data set open and unsaved.
TEST_F(MainFormTest, TheCloseQuerysSaveAsksBeforeReplacingToo) {
    // Yes answers the save question and No the overwrite question. Save As is then cancelled, so
    // the data set stays open and modified, and the old file keeps its 34 poles.
    InFolder here(dir.path());
    const auto old = DataFile("新規1", 34);
    int dialogs = 0;
    prompts.savePath = [&](const FileChoice&) -> std::optional<std::filesystem::path> {
        ++dialogs;
        return std::nullopt;
    };
    window->ActionNewExecute();
    TEditFrm* editor = window->ActiveEditor();
    Change(editor);
    Answers answers(prompts, {IDYES, IDNO});
    window->ActionFileCloseExecute();
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_TRUE(answers.asked[0].text.endsWith(QStringLiteral(" を保存しますか？")));
    EXPECT_EQ(answers.asked[1].text,
              QStringLiteral("ファイルは既に存在します．上書きしてもよろしいですか？"));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(PolesIn(old), 34);
    EXPECT_EQ(window->DataSets().Count(), 1);
    EXPECT_EQ(window->ActiveEditor(), editor);
    EXPECT_EQ(editor->Document().Modified, 1);
    editor->Document().Modified = 0;
}

// ---- Files that are not files ---------------------------------------------------

using test::FifoWatchdog;

// A fifo, a text-type fifo, a link to a fifo, a folder and a link to a device are each refused
// without waiting. Each gives -1 and the read error message, and leaves the active data set and an
// enabled window.
TEST_F(MainFormTest, AFifoDeviceOrFolderIsRefusedWithoutWaiting) {
    const auto a = DataFile("a");
    Open(a);
    const auto fifo = dir / "pipe.rvf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto textFifo = dir / "pipe.40T";
    ASSERT_EQ(::mkfifo(textFifo.c_str(), 0600), 0);
    const auto linked = dir / "linked.rvf";
    std::filesystem::create_symlink(fifo, linked);
    const auto folder = dir / "folder.rvf";
    std::filesystem::create_directory(folder);
    const auto device = dir / "null.40T";
    std::filesystem::create_symlink("/dev/null", device);

    for (const auto& path : {fifo, textFifo, linked, folder, device}) {
        SCOPED_TRACE(path.filename().string());
        Answers answers(prompts, {IDOK});
        // For paths that are not themselves fifos, the watchdog watches the plain fifo, so it is
        // armed in every case. It fires only if the open is still waiting.
        FifoWatchdog watchdog(std::filesystem::is_fifo(path) ? path : fifo, 5);
        const int result = window->OpenDataFile(path);
        watchdog.Done();
        EXPECT_FALSE(watchdog.Fired()) << "the open waited for a writer";
        EXPECT_EQ(result, -1);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0].text,
                  QStringLiteral("ファイル \"%1\" の読込に失敗しました。\n\n例外コード：FILE READ ERROR")
                      .arg(QString::fromStdString(path.string())));
        EXPECT_EQ(window->DataSets().Count(), 1);
        EXPECT_EQ(Caption(window->ActiveEditor()), Cp(a));
        // The failed open leaves the window enabled again.
        EXPECT_TRUE(window->isEnabled());
    }
}

// Printing with no data gives an error message. Opening the settings while the monitor reports one
// print job gives a second message.
TEST_F(MainFormTest, CommandsThatNeedDataOrAnIdlePrinterSaySo) {
    Answers answers(prompts, {IDOK});
    window->FilePrint();
    PrintMonitorLink link;
    link.PrintJobCount = [] { return 1; };
    window->SetPrintMonitor(link);
    window->MenuConfigClick();
    ASSERT_EQ(answers.asked.size(), 2u);
    EXPECT_EQ(answers.asked[0].text, QStringLiteral("印刷可能なデータがありません"));
    EXPECT_EQ(answers.asked[0].caption, QStringLiteral("ソルヴァ"));
    // Masking with 0xF0 keeps only the icon bits of the flags.
    EXPECT_EQ(answers.asked[0].flags & 0xF0, unsigned(MB_ICONERROR));
    EXPECT_EQ(answers.asked[1].text, QStringLiteral("印字中は環境設定を変更できません"));
}

// The settings file sets the [Sirial] port to 2 and the baud rate to 3. The monitor is made, the
// port is opened with those values and fails with 2, and the thread is resumed anyway. The error
// box appears only when CommError is 1.
TEST(MainFormStart, APortErrorIsShownOnlyWhenCommErrorIsOn) {
    for (const bool commError : {true, false}) {
        SCOPED_TRACE(commError);
        test::TempDir dir;
        test::WriteAll(dir / "RK40Win.INI", std::string("[Sirial]\r\nCommError=") + (commError ? "1" : "0") +
                                                "\r\nPort=2\r\nBaudrate=3\r\n");
        std::vector<std::string> calls;
        MainFormParts parts;
        parts.MakePrintMonitor = [&](TMainForm&, const Settings&) {
            calls.push_back("made");
            PrintMonitorLink link;
            link.OpenPrinterPort = [&](int port, int baud) {
                calls.push_back("open " + std::to_string(port) + " " + std::to_string(baud));
                // The returned number reappears inside the message text.
                return 2;
            };
            link.ResumePrinterThread = [&] { calls.push_back("resume"); };
            return link;
        };
        test::FakePrompts prompts;
        Answers answers(prompts, {IDOK});
        { TMainForm w(dir / "RK40Win.INI", std::move(parts)); }
        // The port is opened with the loaded settings, and the thread runs anyway.
        EXPECT_EQ(calls, (std::vector<std::string>{"made", "open 2 3", "resume"}));
        if (commError) {
            ASSERT_EQ(answers.asked.size(), 1u);
            EXPECT_EQ(answers.asked[0].text, QStringLiteral("ErrorNO[2]:ハンドル取得に失敗"));
            EXPECT_EQ(answers.asked[0].caption, QStringLiteral("COMM Error!"));
            EXPECT_EQ(answers.asked[0].flags & 0xF0, unsigned(MB_ICONERROR));
        } else {
            EXPECT_TRUE(answers.asked.empty());
        }
    }
}

TEST(MainFormTexts, FunctionButtonsShareThePanelWidth) {
    // Starting at x 2, each button begins where the last one ended: five of 53 and then seven of
    // 52, 629 pixels in all, so the last ends at 631.
    const auto places = FuncButtonLayout(632); // w = 52, r = 5
    ASSERT_EQ(places.size(), 12u);
    int x = 2;
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(places[k].left, x) << k;
        EXPECT_EQ(places[k].width, k < 5 ? 53 : 52) << k;
        x += places[k].width;
    }
}

TEST(MainFormTexts, FreeMemory) {
    // 1572864 bytes is 1.5 times 1024*1024, shown with one decimal. Zero still shows a decimal.
    EXPECT_EQ(FreeMemoryText(3 * 1024 * 1024 / 2), QStringLiteral("空きメモリ : 1.5 MB"));
    EXPECT_EQ(FreeMemoryText(0), QStringLiteral("空きメモリ : 0.0 MB"));
}

// The status bar's figure keeps its point on a desktop whose locale writes
// a decimal comma.
TEST(MainFormTexts, FreeMemoryIgnoresTheDesktopLocale) {
    // The C locale is saved first and put back at the end, because UseCommaLocale changes it for
    // the whole process.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(test::UseCommaLocale()) << test::kNoCommaLocale;
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {3 * 1024 * 1024 / 2, "空きメモリ : 1.5 MB"},
        {0, "空きメモリ : 0.0 MB"},
        // Half a tenth rounds away from zero, as everywhere in the suite.
        {9 * 1024 * 1024 / 4, "空きメモリ : 2.3 MB"},
        {std::uint64_t(6) * 1024 * 1024 * 1024, "空きメモリ : 6144.0 MB"},
    };
    // 2.25 MB rounds to 2.3. uint64_t(6) keeps 6*1024*1024*1024, which is 6442450944 and too large
    // for a 32-bit int, from overflowing. It shows as 6144.0.
    for (const auto& c : cases)
        EXPECT_EQ(FreeMemoryText(c.bytes).toStdString(), c.text) << c.bytes;
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
} // namespace rk
