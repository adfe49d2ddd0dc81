// The cutter window: its controls and texts, the defaults it shows, the
// hints and the Enter key, and a run started and closed from the window
// against the printer emulator.
#include "cutter/cutterfixture.h"

#include "components/widgets/floatedit.h"
#include "cutter/widgets/mainform.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace rk::cutter::test {
namespace {

class MainFormTest : public CutterTest {
protected:
    // Open builds a fresh window on each call, so a test can write a new INI file before each
    // Open. QuietLimit is set before show() so it is already in place when a test starts a run. A
    // failing ASSERT here returns only from Open, not from the calling test.
    void Open() {
        form = std::make_unique<TMainForm>(dir.path(), sound, log);
        form->Session().QuietLimit = std::chrono::seconds(60);
        form->show();
        // The window is made active because QApplication::focusWidget() reports focus only for the
        // active window, and the focus checks below depend on it.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // The window is destroyed before the base fixture's teardown runs, so it never outlives what
    // that teardown releases.
    void TearDown() override {
        form.reset();
        CutterTest::TearDown();
    }
    // Reads the Window role of State's palette, which is the background the tests compare with
    // white or red.
    QColor StateColour() const { return form->State->palette().color(QPalette::Window); }

    std::unique_ptr<TMainForm> form;
};

// Checks the object names, the class names, the texts and the geometry the window shows just after
// it opens.
TEST_F(MainFormTest, ControlsCarryTheirNamesAndTexts) {
    Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("チューブの定寸カット"));
    const struct {
        const char* name;
        const char* className;
    } controls[] = {
        {"WorkGrp", "QGroupBox"},
        {"Image1", "QLabel"},
        {"HabaEdit", "rk::TFloatEdit"},
        {"PitchEdit", "rk::TFloatEdit"},
        {"KazuEdit", "rk::TFloatEdit"},
        {"StateGrp", "QGroupBox"},
        {"State", "QLabel"},
        {"StartBtn", "QPushButton"},
        {"StatusBar", "QStatusBar"},
    };
    for (const auto& c : controls) {
        // Each control is found by its objectName. className() comes from the meta-object, so the
        // edits must report the namespaced name "rk::TFloatEdit".
        auto* w = form->findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_STREQ(w->metaObject()->className(), c.className) << c.name;
    }
    // Exit1 is a QAction rather than a QWidget, so the QWidget lookup in the loop above would not
    // find it.
    EXPECT_NE(form->findChild<QAction*>(QStringLiteral("Exit1")), nullptr);
    EXPECT_EQ(form->WorkGrp->title(), QStringLiteral("チューブ設定"));
    EXPECT_EQ(form->StateGrp->title(), QStringLiteral("通信ステータス"));
    EXPECT_EQ(form->State->text(), QStringLiteral("待機中"));
    EXPECT_EQ(StateColour(), QColor(Qt::white));
    EXPECT_EQ(form->StartBtn->text(), QStringLiteral("スタート"));
    EXPECT_EQ(form->StartBtn->size(), QSize(117, 69));
    EXPECT_EQ(form->Exit1->text(), QStringLiteral("終了(&Q)"));
    EXPECT_EQ(form->menuBar()->actions().at(0)->text(), QStringLiteral("メニュー(&O)"));
    EXPECT_EQ(form->centralWidget()->width(), 425);
    // The height is checked as central widget plus status bar, so the total of 247 is fixed
    // however the status bar takes its share.
    EXPECT_EQ(form->centralWidget()->height() + form->StatusBar->height(), 247);
    // For each edit, the expected Major, Miner, Min, Max and initial text. For example, HabaEdit
    // accepts 2 to 8 and starts at "4.0".
    const struct {
        TFloatEdit* edit;
        int major, miner;
        double min, max;
        const char* text;
    } edits[] = {{form->HabaEdit, 1, 1, 2, 8, "4.0"},
                 {form->PitchEdit, 4, 0, 4, 1000, "20"},
                 {form->KazuEdit, 4, 0, 1, 9999, "1"}};
    for (const auto& e : edits) {
        EXPECT_EQ(e.edit->Major(), e.major) << e.text;
        EXPECT_EQ(e.edit->Miner(), e.miner) << e.text;
        EXPECT_EQ(e.edit->Min(), e.min) << e.text;
        EXPECT_EQ(e.edit->Max(), e.max) << e.text;
        EXPECT_EQ(e.edit->text(), QLatin1String(e.text));
    }
    // Focus starts on HabaEdit, the first of the three inputs.
    EXPECT_EQ(QApplication::focusWidget(), form->HabaEdit);
}

// Each case writes the INI file before Open, because the window takes its defaults while it is
// built. Width 9.0 is above HabaEdit's max of 8 and pitch 2 is below PitchEdit's min of 4, so both
// initial values stay. The in-range 5.5 and 120 are shown as written. An empty file keeps "4.0"
// and "20".
TEST_F(MainFormTest, DefaultsOutsideTheInputsRangeLeaveTheInitialValues) {
    const struct {
        const char* ini;
        const char* haba;
        const char* pitch;
    } cases[] = {
        {"[Tube]\r\nDefaultWidth=9.0\r\nDefaultPitch=2\r\n", "4.0", "20"},
        {"[Tube]\r\nDefaultWidth=5.5\r\nDefaultPitch=120\r\n", "5.5", "120"},
        {"", "4.0", "20"},
    };
    for (const auto& c : cases) {
        WriteAll(dir / "RK40Win.INI", c.ini);
        Open();
        EXPECT_EQ(form->HabaEdit->text(), QLatin1String(c.haba)) << c.ini;
        EXPECT_EQ(form->PitchEdit->text(), QLatin1String(c.pitch)) << c.ini;
        // The window is dropped before the next case so that the next Open reads that case's file.
        form.reset();
    }
}

// For each control in turn: focus it, expect its hint in the status bar, then press Enter and
// expect focus on the next control. No key is pressed on StartBtn, the last step.
TEST_F(MainFormTest, HintsFollowTheFocusAndEnterMovesOn) {
    Open();
    const struct {
        QWidget* control;
        const char* hint;
        QWidget* next;
    } steps[] = {
        {form->HabaEdit, "チューブ径を入力して下さい", form->PitchEdit},
        {form->PitchEdit, "カットサイズを入力して下さい", form->KazuEdit},
        {form->KazuEdit, "カット数量を入力して下さい", form->StartBtn},
        {form->StartBtn, "カットを開始します", nullptr},
    };
    for (const auto& s : steps) {
        s.control->setFocus(Qt::OtherFocusReason);
        // ASSERT rather than EXPECT, because the hint check that follows means nothing unless
        // focus actually moved.
        ASSERT_EQ(QApplication::focusWidget(), s.control);
        EXPECT_EQ(form->StatusBar->currentMessage(), QString::fromUtf8(s.hint));
        if (!s.next) continue;
        QTest::keyClick(s.control, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), s.next) << s.hint;
    }
}

// Holding printing keeps the run alive while the script reacts to each state. The click on
// StartBtn returns only after the whole run has ended, since script.Done() and the final texts are
// checked right after it.
TEST_F(MainFormTest, ARunFromTheButtonShowsItsStatesAndClosingSavesTheCounter) {
    Open();
    form->KazuEdit->SetValue(7);
    emu.HoldPrinting(true);
    std::vector<QString> seen;
    bool lockedWhileRunning = false;
    Script script;
    const auto shows = [&](const char* text) { return form->State->text() == QString::fromUtf8(text); };
    // The steps are listed in the order the run is expected to reach them. The first fires when
    // the button leaves its idle text; the others key on the error text, the resume text and the
    // return to running.
    script
        .On([&] { return form->StartBtn->text() == QStringLiteral("一時停止"); },
            [&] {
                // All three inputs must be disabled while a run is in progress.
                lockedWhileRunning = !form->HabaEdit->isEnabled() && !form->PitchEdit->isEnabled() &&
                                     !form->KazuEdit->isEnabled();
                seen.push_back(form->State->text());
                // The raised error must appear in the next step as the error text on a red
                // background.
                emu.RaiseError({0, 0, kStocker});
            })
        .On([&] { return shows("ストッカーエラー"); },
            [&] {
                seen.push_back(form->State->text());
                EXPECT_EQ(StateColour(), QColor(Qt::red));
                emu.ClearError();
                // Clearing the error and then clicking the button is expected to pause the run;
                // the next step waits for the resume text that follows.
                QTest::mouseClick(form->StartBtn, Qt::LeftButton);
            })
        .On([&] { return form->StartBtn->text() == QStringLiteral("再　開"); },
            [&] {
                seen.push_back(form->State->text());
                QTest::mouseClick(form->StartBtn, Qt::LeftButton);
            })
        .On([&] { return shows("動作中") && form->StartBtn->text() == QStringLiteral("一時停止"); },
            [&] { emu.HoldPrinting(false); });
    QTest::mouseClick(form->StartBtn, Qt::LeftButton);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(lockedWhileRunning);
    // Exactly three states are recorded, one per step that records, in the order they were
    // reached.
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("動作中"), QStringLiteral("ストッカーエラー"),
                                          QStringLiteral("一時停止中")}));
    EXPECT_EQ(form->State->text(), QStringLiteral("終　了"));
    EXPECT_EQ(StateColour(), QColor(Qt::white));
    EXPECT_EQ(form->StartBtn->text(), QStringLiteral("スタート"));
    EXPECT_TRUE(form->HabaEdit->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->HabaEdit);

    // Closing through Exit1 hides the window and writes the counter file. It reads "7", the
    // KazuEdit value set before the run.
    form->Exit1->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(CounterText(), "7");
}

TEST_F(MainFormTest, APrinterThatDoesNotAnswerShowsACommunicationError) {
    Open();
    // A 5 ms poll interval is set before the run. With the emulator silent, the click returns with
    // State on the error text in red, the button back on its idle text and KazuEdit enabled again.
    form->Session().Link().Link.PollInterval = std::chrono::milliseconds(5);
    emu.SetSilent(true);
    QTest::mouseClick(form->StartBtn, Qt::LeftButton);
    EXPECT_EQ(form->State->text(), QStringLiteral("通信エラー"));
    EXPECT_EQ(StateColour(), QColor(Qt::red));
    EXPECT_EQ(form->StartBtn->text(), QStringLiteral("スタート"));
    EXPECT_TRUE(form->KazuEdit->isEnabled());
}

} // namespace
} // namespace rk::cutter::test
