// The start menu on the offscreen platform: its entries newest first, the
// choices it returns, the mascot's speech and the missing picture.
#include "app/startmenu/startform.h"
#include "app/startmenu/startmenu.h"

#include "document/settings.h"
#include "platform/color.h"
#include "platform/cp932.h"
#include "platform/programdir.h"
#include "support/controlnames.h"
#include "support/fakeprompts.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace rk::test {
namespace {

// The fixture points the program folder at an empty temporary folder, so no start picture is ever
// found there.
class StartFormTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramDirForTesting(dir.path()); }
    // The program folder is reset so that later tests do not read the removed temporary folder.
    void TearDown() override { SetProgramDirForTesting({}); }

    // As the main window fills it: oldest first, so the newest is entry 0.
    void Fill(TStartForm& form, const std::array<std::string, 5>& used) {
        // StartEntries skips empty slots. As the test with five slots and three entries shows, the
        // reversed loop hands AddEntry the oldest first, so slot 0 ends as entry 0.
        const std::vector<StartEntry> entries = StartEntries(used);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            form.AddEntry(*it);
    }

    TempDir dir;
};

TEST_F(StartFormTest, EveryControlIsFoundByItsName) {
    TStartForm f;
    ExpectControlNames(f, {{"BackImg", f.BackImg},
                           {"Serifu", f.Serifu},
                           {"Pikosuke", f.Pikosuke},
                           {"NewBtn", f.NewBtn},
                           {"OpenBtn", f.OpenBtn},
                           {"FNamePanel", f.FNamePanel},
                           {"FName1", f.FName[0]},
                           {"FName2", f.FName[1]},
                           {"FName3", f.FName[2]},
                           {"FName4", f.FName[3]},
                           {"FName5", f.FName[4]},
                           {"CheckBox", f.CheckBox},
                           {"Button1", f.Button1}});
    EXPECT_EQ(f.CheckBox->text(), QStringLiteral("次回起動時もこのメニューを表示する"));
    EXPECT_EQ(f.Button1->text(), QStringLiteral("閉じる"));
}

TEST_F(StartFormTest, NoRecentFilesShowsNoPanel) {
    TStartForm f;
    Fill(f, {});
    f.show();
    for (QLabel* panel : f.FName)
        EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("RK-40 Win"));
    // When the offscreen platform has no active window, the application reports no focus widget,
    // so the check falls back to the form's own focus widget.
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget() : f.focusWidget(), f.NewBtn);
    EXPECT_EQ(f.Speech(), QStringLiteral("印字データを新しく\n作ります"));
    // Without START.JPG beside the program the menu is aqua and still works.
    EXPECT_EQ(f.BackImg->palette().color(QPalette::Window), ToQColor(0xFFFF00));
    // With no recent files, Open still accepts the dialog and records kChoiceOpen.
    QTest::mouseClick(f.OpenBtn, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Choice, TStartForm::kChoiceOpen);
}

TEST_F(StartFormTest, RecentFilesNewestFirstAndTheClickedOneChosen) {
    TStartForm f;
    Fill(f, {Cp932("/data/一番.rvf"), "/data/two.rvf", "/data/three.RVF", "", ""});
    f.show();
    EXPECT_EQ(f.FName[0]->text(), QStringLiteral("一番.rvf"));
    EXPECT_EQ(f.FName[1]->text(), QStringLiteral("two.rvf"));
    EXPECT_EQ(f.FName[2]->text(), QStringLiteral("three.RVF"));
    EXPECT_TRUE(f.FName[2]->isVisible());
    EXPECT_FALSE(f.FName[3]->isVisible());
    QTest::mouseClick(f.FName[2], Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Choice is kChoiceFile plus the index of the clicked panel: third panel, kChoiceFile + 2.
    EXPECT_EQ(f.Choice, TStartForm::kChoiceFile + 2);
    EXPECT_EQ(f.Entry(2).Path, "/data/three.RVF");
}

// A gap in the list (an edited settings file) never makes a panel open
// another file than it shows.
TEST_F(StartFormTest, PanelOpensTheFileItShowsAcrossAGap) {
    TStartForm f;
    // Slots 1 and 3 are empty, leaving three entries. Panel 1 therefore shows slot 2 and panel 2
    // shows slot 4, and the backslash path shows only its last part.
    Fill(f, {"/a/first.rvf", "", "/a/third.rvf", "", "C:\\old\\fifth.rvf"});
    ASSERT_EQ(f.EntryCount(), 3);
    f.show();
    EXPECT_EQ(f.FName[1]->text(), QStringLiteral("third.rvf"));
    EXPECT_EQ(f.FName[2]->text(), QStringLiteral("fifth.rvf"));
    QTest::mouseClick(f.FName[1], Qt::LeftButton);
    // Subtracting kChoiceFile turns the choice back into the entry index whose Path is opened.
    EXPECT_EQ(f.Entry(f.Choice - TStartForm::kChoiceFile).Path, "/a/third.rvf");
}

TEST_F(StartFormTest, AtMostFiveEntries) {
    TStartForm f;
    for (int i = 0; i < 7; ++i)
        f.AddEntry({QString::number(i), std::to_string(i)});
    // Entry(0) being "4" shows the first five adds were kept, each new one in front, and the later
    // adds were dropped.
    EXPECT_EQ(f.EntryCount(), 5);
    EXPECT_EQ(f.Entry(0).Path, "4") << "the sixth and seventh are not taken";
}

TEST_F(StartFormTest, PanelUnderTheMouseTakesFocusAndSpeaks) {
    TStartForm f;
    Fill(f, {"/d/a.rvf", "/d/b.rvf", "", "", ""});
    f.show();
    // Making the form the active window lets hasFocus become true once the mouse move hands focus
    // to the panel.
    QApplication::setActiveWindow(&f);
    QTest::mouseMove(f.FName[1], QPoint(10, 10));
    EXPECT_TRUE(f.FName[1]->hasFocus());
    EXPECT_EQ(f.Speech(), QStringLiteral("b.rvf を\n開きます"));
    EXPECT_EQ(f.FName[1]->palette().color(QPalette::Window), ToQColor(0xFF00FF));
    EXPECT_EQ(f.FName[1]->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Moving focus away restores the panel's white background. The speech follows whichever
    // control now has focus.
    f.OpenBtn->setFocus();
    EXPECT_EQ(f.FName[1]->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(f.Speech(), QStringLiteral("既存のファイルを\n開きます"));
    QTest::mouseMove(f.Button1, QPoint(5, 5));
    EXPECT_EQ(f.Speech(), QStringLiteral("このメニューを閉じます"));
    QTest::mouseMove(f.Pikosuke, QPoint(20, 20));
    EXPECT_EQ(f.Speech(), QStringLiteral("ピコ助でピコ♪"));
}

TEST_F(StartFormTest, EscAndCloseButtonCancel) {
    // A fresh form each pass keeps one pass's result from leaking into the next.
    for (bool esc : {true, false}) {
        TStartForm f;
        f.show();
        if (esc)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            QTest::mouseClick(f.Button1, Qt::LeftButton);
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
}

TEST_F(StartFormTest, EnterOnAFocusedPanelChoosesIt) {
    TStartForm f;
    Fill(f, {"/d/a.rvf", "/d/b.rvf", "", "", ""});
    f.show();
    QApplication::setActiveWindow(&f);
    // Focusing the container is enough, because the panel passes focus on to its first entry.
    f.FNamePanel->setFocus();
    EXPECT_TRUE(f.FName[0]->hasFocus()) << "the panel hands the focus to its first entry";
    QTest::keyClick(f.FName[0], Qt::Key_Return);
    EXPECT_EQ(f.Choice, TStartForm::kChoiceFile);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

// The run turns the operator's answer into the step the main window takes:
// a file panel opens the file it shows, even with gaps in the recent-file
// list; the box goes back into the settings whatever the answer.
TEST_F(StartFormTest, TheRunReturnsTheChosenStepAndStoresTheBox) {
    using Step = StartChoice::Step;
    const struct {
        const char* what;
        std::function<void(TStartForm&)> answer;
        Step step;
        std::filesystem::path file;
    } cases[] = {
        {"new", [](TStartForm& m) { QTest::mouseClick(m.NewBtn, Qt::LeftButton); }, Step::NewData, {}},
        {"open", [](TStartForm& m) { QTest::mouseClick(m.OpenBtn, Qt::LeftButton); }, Step::OpenFile, {}},
        {"second file", [](TStartForm& m) { QTest::mouseClick(m.FName[1], Qt::LeftButton); },
         Step::RecentFile, "/data/old.RVF"},
        {"close", [](TStartForm& m) { QTest::mouseClick(m.Button1, Qt::LeftButton); }, Step::Nothing, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings;
        settings.StartMenu = true;
        // The gap in slot 1 makes the second panel show slot 2, /data/old.RVF, which the "second
        // file" case expects.
        settings.UsedFiles = {"/data/new.RVF", "", "/data/old.RVF", "", ""};
        TStartForm* shown = nullptr;
        FakePrompts prompts;
        // FakePrompts answers the modal run with this callback. The callback checks that
        // RunStartMenu has published the running form through shown.
        prompts.AnswerDialog<TStartForm>([&](TStartForm& m) {
            EXPECT_EQ(shown, &m);
            m.show();
            // The box is unticked in every case, including close, so StartMenu must come back
            // false whatever the answer.
            m.CheckBox->setChecked(false);
            c.answer(m);
            return m.result() == QDialog::Accepted;
        });
        // shown points at the form only while it runs and is cleared again afterwards.
        const StartChoice choice = RunStartMenu(settings, nullptr, shown);
        EXPECT_EQ(choice.step, c.step);
        EXPECT_EQ(choice.file, c.file);
        EXPECT_EQ(shown, nullptr);
        EXPECT_FALSE(settings.StartMenu);
    }
}

} // namespace
} // namespace rk::test
