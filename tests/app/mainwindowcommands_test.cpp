// The main window's settings, start-menu, report and maintenance commands
// in the running program with its real print monitor on the printer
// emulator; the window state at every activation, the hint panel and the
// tool bar's pictures.
#include "app/mainwindow.h"
#include "app/newdata/neweditform.h"
#include "app/printmonitorwiring.h"
#include "app/settings/configform.h"
#include "app/startmenu/startform.h"

#include "components/widgets/floatedit.h"
#include "platform/cp932.h"
#include "platform/help.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "printer/widgets/adjustdialog.h"
#include "printer/widgets/printform.h"
#include "printroadfile.h"
#include "support/fifowatchdog.h"
#include "support/loadedlibrary.h"
#include "support/logcapture.h"
#include "support/mainwindowfixture.h"
#include "support/pump.h"
#include "support/tempdir.h"
#include "support/writefailures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <functional>
#include <memory>

namespace rk::test {
namespace {

// The printer is on COM2; the settings' COM1 leads nowhere.
class MainWindowCommandsTest : public MainWindowOnPrinterTest {
protected:
    MainWindowCommandsTest() : MainWindowOnPrinterTest(2) {}

    // Reads the INI file back from disk on each call, so a test sees only what the window really
    // wrote, for example after close(), and never its in-memory AppSettings.
    Settings Stored() {
        Settings s;
        LoadSettings(dir / "RK40Win.INI", s);
        return s;
    }
    // Leaves one data set open with an active editor; the settings dialog then disables its
    // sequential box, and the report has data to print.
    void OpenTubeData() {
        const auto file = dir / "data.RVF";
        ASSERT_EQ(WriteTubeDataFile(file, {"A1", "B22"}), 0);
        ASSERT_EQ(window->OpenDataFile(file), 0);
        ASSERT_NE(window->ActiveEditor(), nullptr);
    }

    // Runs `answer` on the dialog of class D the code under test shows, as
    // the operator would: shown, answered, closed; its result is what the
    // code learns. Any other dialog fails the test. True once it ran.
    template <class D> std::shared_ptr<bool> WhenShown(std::function<void(D&)> answer) {
        // Shared, so the caller can still read it after the hook is copied or replaced; it turns
        // true only when a dialog of class D arrived.
        auto ran = std::make_shared<bool>(false);
        // Assigning the hook replaces any earlier one, so only the last WhenShown or DialogsShown
        // is in force; the maintenance test relies on this when it installs its second answer.
        prompts.dialog = [ran, answer = std::move(answer)](QDialog& shown) {
            auto* dialog = dynamic_cast<D*>(&shown);
            if (!dialog) {
                ADD_FAILURE() << "a dialog the test did not expect: " << shown.objectName().toStdString();
                return false;
            }
            *ran = true;
            // Starting from Rejected means an answer that only closes, such as Cancel or Escape,
            // counts as refused; only an explicit accept makes the code under test see Accepted.
            dialog->setResult(QDialog::Rejected);
            // Shown first so the answer can click buttons and check isVisible; the start-menu
            // test's FName[0]->isVisible() would be false on a hidden dialog.
            dialog->show();
            answer(*dialog);
            // Read before hide, so the result set by the answer's click or key is what goes back
            // to the code under test.
            const bool accepted = dialog->result() == QDialog::Accepted;
            dialog->hide();
            return accepted;
        };
        return ran;
    }

    // Notes every dialog shown, answering none.
    std::shared_ptr<std::vector<QString>> DialogsShown() {
        auto shown = std::make_shared<std::vector<QString>>();
        prompts.dialog = [shown](QDialog& dialog) {
            // Keeps only the meta-object class name; returning false answers every dialog as
            // refused, so nothing it shows can change the window's state.
            shown->push_back(QString::fromUtf8(dialog.metaObject()->className()));
            return false;
        };
        return shown;
    }
};

// OK reopens the printer port with the new port and speed: the printer on
// COM2 answers afterwards, and the new values are stored at the end.
TEST_F(MainWindowCommandsTest, SettingsOkReopensThePortWithTheNewPortAndSpeed) {
    window = MakeWindow(SettingsFile());
    // A reference into the print thread's port, so the later checks read the values after the
    // reopen, here COM2 at 115200.
    const auto& port = window->PrintForm->PrinterThread().Port;
    EXPECT_EQ(port.PortName, "\\\\.\\COM1");
    window->show();
    auto ran = WhenShown<TConfigForm>([](TConfigForm& d) {
        EXPECT_TRUE(d.ChkSequential->isEnabled()) << "no data set is open";
        EXPECT_EQ(d.CommPort->currentIndex(), 0);
        // Index 1 is COM2, where the emulator listens; baud index 3 is what the port later reports
        // as 115200.
        d.CommPort->setCurrentIndex(1);
        d.CommBaud->setCurrentIndex(3);
        QTest::mouseClick(d.OkBtn, Qt::LeftButton);
    });
    window->MenuConfig->trigger();
    ASSERT_TRUE(*ran);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("変更内容を有効にする為、プログラムを再起動してください"));
    EXPECT_EQ(window->AppSettings().Port, 1);
    EXPECT_EQ(window->AppSettings().Baudrate, 3);
    EXPECT_EQ(port.PortName, "\\\\.\\COM2");
    EXPECT_EQ(port.BaudRate, 115200u);
    // Sensor bytes the emulator will report; reading 0x41 back proves a live exchange over the
    // reopened port.
    emu.SetSensors(0x41, 0x00);
    SensorBytes sensors;
    EXPECT_EQ(window->PrintForm->GetSensorBytes(sensors), 0) << "the printer answers on the new port";
    EXPECT_EQ(sensors.bytes[0], 0x41);
    // Settings reach the INI file only when the window closes, so Stored is read after this.
    window->close();
    EXPECT_EQ(Stored().Port, 1);
    EXPECT_EQ(Stored().Baudrate, 3);
}

TEST_F(MainWindowCommandsTest, SettingsCancelChangesNothingAndSequentialNeedsNoDataSet) {
    window = MakeWindow(SettingsFile());
    window->show();
    OpenTubeData();
    // A snapshot of the whole settings struct, so the equality below covers both the port index
    // and the hint box changed in the dialog.
    const Settings before = window->AppSettings();
    auto ran = WhenShown<TConfigForm>([](TConfigForm& d) {
        EXPECT_FALSE(d.ChkSequential->isEnabled()) << "a data set is open";
        d.CommPort->setCurrentIndex(3);
        d.ChkHint->setChecked(true);
        QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    });
    window->MenuConfig->trigger();
    ASSERT_TRUE(*ran);
    EXPECT_EQ(window->AppSettings(), before);
    // Cancel also brings no restart box.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowCommandsTest, SettingsAreRefusedWhileJobsAreQueued) {
    window = MakeWindow(SettingsFile());
    PrintMonitorLink link;
    // A monitor link that reports one queued job; the command refuses before building its dialog,
    // so the hook records nothing.
    link.PrintJobCount = [] { return 1; };
    window->SetPrintMonitor(link);
    window->show();
    const auto dialogs = DialogsShown();
    window->MenuConfig->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("印字中は環境設定を変更できません"));
    EXPECT_TRUE(dialogs->empty());
}

// At the first activation without a file: the menu, whose recent file no
// longer exists; the open command says so. Unchecking the box stores 0.
TEST_F(MainWindowCommandsTest, StartMenuAtFirstActivationOpensARecentFileThatIsGone) {
    // A path in the temp folder that is never created, stored as the first recent file.
    const auto gone = dir / "gone.RVF";
    window = MakeWindow(SettingsFile([&](Settings& s) {
        s.StartMenu = true;
        s.UsedFiles[0] = gone.string();
    }));
    // Without this offer the menu never appears, as WindowsMadeWithoutTheOfferShowNoStartMenu
    // checks.
    window->OfferStartMenu(true);
    auto ran = WhenShown<TStartForm>([](TStartForm& m) {
        EXPECT_EQ(m.windowTitle(), QStringLiteral("RK-40 Win"));
        EXPECT_TRUE(m.CheckBox->isChecked());
        ASSERT_TRUE(m.FName[0]->isVisible());
        EXPECT_EQ(m.FName[0]->text(), QStringLiteral("gone.RVF"));
        EXPECT_FALSE(m.FName[1]->isVisible());
        m.CheckBox->setChecked(false);
        // Clicking the recent name tries to open it; the missing file brings a box naming its full
        // path and leaves no data set open.
        QTest::mouseClick(m.FName[0], Qt::LeftButton);
    });
    window->show();
    // The menu comes from the event loop after show(), so the test pumps for up to ten seconds
    // until both the dialog and the box have happened.
    ASSERT_TRUE(PumpUntil([&] { return *ran && !boxes.empty(); }, std::chrono::seconds(10)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QString::fromStdString(gone.string()))) << boxes[0].text.toStdString();
    EXPECT_EQ(window->DataSets().Count(), 0);
    EXPECT_FALSE(window->AppSettings().StartMenu);
    window->close();
    EXPECT_FALSE(Stored().StartMenu) << "the next start shows no menu";
}

TEST_F(MainWindowCommandsTest, NoStartMenuWithAFileOrWhenSwitchedOff) {
    // true: the menu is switched on, but a start file is given; false: the menu is off and no file
    // is given. Neither case may show a dialog.
    for (bool withFile : {true, false}) {
        SCOPED_TRACE(withFile);
        const auto file = dir / "data.RVF";
        ASSERT_EQ(WriteTubeDataFile(file, {"A1"}), 0);
        window = MakeWindow(SettingsFile([&](Settings& s) { s.StartMenu = withFile; }));
        window->OfferStartMenu(true);
        if (withFile) window->SetStartFile(file);
        const auto dialogs = DialogsShown();
        window->show();
        // With a file, waiting until it is opened proves the activation has run before the dialog
        // list is checked.
        if (withFile)
            EXPECT_TRUE(PumpUntil([&] { return window->DataSets().Count() == 1; }));
        else
            PumpFor(std::chrono::milliseconds(100));
        EXPECT_TRUE(dialogs->empty());
        // Destroying the window ends the round, so the next case builds a fresh one from its own
        // settings.
        window.reset();
    }
}

TEST_F(MainWindowCommandsTest, WindowsMadeWithoutTheOfferShowNoStartMenu) {
    window = MakeWindow(SettingsFile([](Settings& s) { s.StartMenu = true; }));
    const auto dialogs = DialogsShown();
    window->show();
    // Gives the activation time to run, so an empty list means no menu rather than a menu not yet
    // shown.
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(dialogs->empty());
}

// A file handed over by a second start while the menu is up closes the
// menu and is opened.
TEST_F(MainWindowCommandsTest, FileHandedOverClosesTheStartMenu) {
    const auto file = dir / "data.RVF";
    ASSERT_EQ(WriteTubeDataFile(file, {"A1"}), 0);
    window = MakeWindow(SettingsFile([](Settings& s) { s.StartMenu = true; }));
    window->OfferStartMenu(true);
    bool closed = false;
    auto ran = WhenShown<TStartForm>([&](TStartForm& menu) {
        // Queueing from inside the menu's answer stands for a second start handing over a file;
        // the menu must already be hidden when QueueOpen returns.
        window->QueueOpen(file);
        closed = !menu.isVisible();
    });
    window->show();
    ASSERT_TRUE(PumpUntil([&] { return *ran && window->DataSets().Count() == 1; }, std::chrono::seconds(10)));
    EXPECT_TRUE(closed) << "the hand-over closes the menu at once";
    // The box was never touched, so the stored true survives, unlike the click on a recent name.
    EXPECT_TRUE(window->AppSettings().StartMenu) << "the box was left as it was";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainWindowCommandsTest, StartMenuCommandOffersNewDataAndKeepsTheBox) {
    window = MakeWindow(SettingsFile([](Settings& s) { s.StartMenu = false; }));
    window->show();
    auto ran = WhenShown<TStartForm>([](TStartForm& m) {
        EXPECT_FALSE(m.CheckBox->isChecked());
        // Escape leaves the result at Rejected, and the unchecked box stays false in the settings.
        QTest::keyClick(&m, Qt::Key_Escape);
    });
    window->MenuShowMenu->trigger();
    ASSERT_TRUE(*ran);
    EXPECT_FALSE(window->AppSettings().StartMenu);
}

TEST_F(MainWindowCommandsTest, ReportNeedsPolesAndShowsItsPreview) {
    window = MakeWindow(SettingsFile());
    window->show();
    // No data set is open yet, so the report refuses with an error box.
    window->FilePrintItem->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("印刷可能なデータがありません"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("ソルヴァ"));
    // The mask keeps only the icon bits of the box flags, which must equal MB_ICONERROR.
    EXPECT_EQ(boxes[0].flags & 0xF0, unsigned(MB_ICONERROR));

    // The print support is loaded by the first report, not with the program.
    EXPECT_FALSE(IsLoaded("libQt6PrintSupport.so.6"));
    OpenTubeData();
    QString title, kind;
    // Using QDialog as D accepts any dialog, so the class name is recorded to show that the
    // preview was built.
    auto ran = WhenShown<QDialog>([&](QDialog& p) {
        title = p.windowTitle();
        kind = QString::fromLatin1(p.metaObject()->className());
        p.reject();
    });
    window->FilePrintItem->trigger();
    ASSERT_TRUE(*ran);
    EXPECT_EQ(kind, QStringLiteral("QPrintPreviewDialog"));
    EXPECT_EQ(title, QStringLiteral("データリストの印刷"));
    // Still the one box from the first attempt: the report with data adds none.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(IsLoaded("libQt6PrintSupport.so.6"));
}

// The two maintenance commands open the dialog on their own page; the
// sensor page shows what the printer on the configured port reports.
TEST_F(MainWindowCommandsTest, MaintenanceCommandsOpenTheirPage) {
    // Port index 1 points the dialog at COM2, where the emulator answers.
    window = MakeWindow(SettingsFile([](Settings& s) { s.Port = 1; }));
    window->show();
    // 0x41 has bits 0 and 6 set and bit 1 clear, which the dialog shows as On, On and Off for
    // sensors 0, 6 and 1.
    emu.SetSensors(0x41, 0x05);
    auto sensorRan = WhenShown<TAdjustDialog>([](TAdjustDialog& d) {
        EXPECT_EQ(d.Page->currentWidget(), d.SensorPage);
        // The labels fill in after the dialog reads the printer, so the test pumps until the first
        // one says On.
        EXPECT_TRUE(PumpUntil([&] { return d.Sensors[0]->text() == QStringLiteral("On"); }));
        EXPECT_EQ(d.Sensors[6]->text(), QStringLiteral("On"));
        EXPECT_EQ(d.Sensors[1]->text(), QStringLiteral("Off"));
        d.reject();
    });
    window->MenuSensor->trigger();
    ASSERT_TRUE(*sensorRan);
    // A second hook replaces the first, so the state command is checked on its own.
    auto stateRan = WhenShown<TAdjustDialog>([](TAdjustDialog& d) {
        EXPECT_EQ(d.Page->currentWidget(), d.WinStatePage);
        d.reject();
    });
    window->MenuWinState->trigger();
    ASSERT_TRUE(*stateRan);
    EXPECT_TRUE(boxes.empty());
}

// Every help command opens the guide beside the program at its start, for
// the main window; the wizard's 文字サイズヘルプ opens its character-size
// section, for the wizard, whose modal run would otherwise lock the window.
TEST_F(MainWindowCommandsTest, HelpCommandsOpenTheGuideAtTheirSection) {
    window = MakeWindow(SettingsFile());
    window->show();
    struct Request {
        std::filesystem::path file;
        std::string section;
        QWidget* owner;
    };
    std::vector<Request> asked;
    // Replacing ShowHelpFile records each request instead of opening a window, with the file, the
    // section and the owner passed.
    window->ShowHelpFile = [&](const std::filesystem::path& file, std::string_view section, QWidget* owner) {
        asked.push_back({file, std::string(section), owner});
    };
    const auto guide = dir / "RK40Win.html";
    // Expects exactly one request per command and clears it, so each command is judged alone.
    const auto expectAsked = [&](const char* command, const std::string& section, QWidget* owner) {
        ASSERT_EQ(asked.size(), 1u) << command;
        EXPECT_EQ(asked[0].file, guide) << command;
        EXPECT_EQ(asked[0].section, section) << command;
        EXPECT_EQ(asked[0].owner, owner) << command;
        asked.clear();
    };

    window->HelpContentsItem->trigger();
    expectAsked("目次", "", window.get());
    window->SpeedHelpBtn->click();
    expectAsked("SpeedHelpBtn", "", window.get());
    // The F1 menu's entry is found by its text, so this fails if no entry carries that label.
    QAction* f1Help = nullptr;
    for (QAction* a : window->F1Menu->actions())
        if (a->text() == QStringLiteral("ヘルプ")) f1Help = a;
    ASSERT_NE(f1Help, nullptr);
    f1Help->trigger();
    expectAsked("F1 ヘルプ", "", window.get());

    auto ran = WhenShown<TNewEditForm>([&](TNewEditForm& wizard) {
        wizard.FListBtn->click();
        // Clicked inside the answer while the wizard is still shown, so the owner must be the
        // wizard itself.
        expectAsked("文字サイズヘルプ", "sizes", &wizard);
    });
    window->ActionNew->trigger();
    ASSERT_TRUE(*ran);
}

// A guide that cannot be read is reported in a box naming it, instead of
// a line on the error output no operator sees; a readable one opens
// without a word.
TEST_F(MainWindowCommandsTest, AGuideThatCannotBeReadIsReported) {
    window = MakeWindow(SettingsFile());
    window->show();
    const auto guide = dir / "RK40Win.html";
    // Clears the boxes before each trigger, so each step sees only the box its own attempt raised.
    const auto help = [&] {
        boxes.clear();
        window->HelpContentsItem->trigger();
    };

    help();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "ファイル \"" + guide.string() +
                  "\" を読み込めませんでした。\n理由：ファイルまたはフォルダが見つかりません");
    EXPECT_EQ(boxes[0].caption, QStringLiteral("ソルヴァ"));
    EXPECT_EQ(boxes[0].flags & 0xF0, unsigned(MB_ICONERROR));

    // A folder at the guide's path gives a different reason than a missing file.
    std::filesystem::create_directory(guide);
    help();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(),
              "ファイル \"" + guide.string() +
                  "\" を読み込めませんでした。\n理由：ファイルではなくフォルダです");

    // The folder is removed first, so a readable file can take its path.
    std::filesystem::remove(guide);
    WriteAll(guide, "<html><head><title>ガイド</title></head><body><p>本文</p></body></html>");
    help();
    EXPECT_TRUE(boxes.empty());
    // The help window is found by its object name among the main window's children, and it must be
    // on screen.
    auto* shown = window->findChild<QWidget*>(QStringLiteral("HelpWindow"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
}

// A guide that cannot be shown is logged with its reason, never printed on
// the terminal.
TEST_F(MainWindowCommandsTest, AGuideThatCannotBeShownIsLoggedWithItsReason) {
    window = MakeWindow(SettingsFile());
    window->show();
    const auto guide = dir / "RK40Win.html";
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::string reason;
    } cases[] = {
        {"missing", [] {}, std::strerror(ENOENT)},
        {"fifo", [&] { ASSERT_EQ(::mkfifo(guide.c_str(), 0600), 0); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing case arranges nothing; the fifo case makes a named pipe, whose plain open
        // would block until a writer appears.
        c.arrange();
        // Captures the messages of the rk.app category for this case only, so each case compares
        // just its own line.
        const LogCapture log(QStringLiteral("rk.app=true"));
        {
            // A help command that waited for a writer would hang the test.
            test::FifoWatchdog watchdog(guide, 5);
            window->HelpContentsItem->trigger();
            // Done is called once the trigger has returned, so Fired then tells whether the
            // watchdog had to step in.
            watchdog.Done();
            EXPECT_FALSE(watchdog.Fired()) << "the guide's open waited for a writer";
        }
        const std::vector<std::string> expected = {"rk.app: help file " + guide.string() +
                                                   " not shown: " + c.reason};
        // Exactly one line, naming the path and the reason.
        EXPECT_EQ(log.Taken(), expected);
    }
}

TEST_F(MainWindowCommandsTest, HintsStandInTheirOwnPanel) {
    window = MakeWindow(SettingsFile([](Settings& s) { s.Hint = true; }));
    window->show();
    // Lets startup fill the panels before their text is taken as the baseline.
    PumpFor(std::chrono::milliseconds(300));
    const QString files = window->StatusFiles->text();
    // Sent straight to a tool button, as hovering would; with hints on, the text goes to
    // StatusHint, and the status bar's own message stays empty.
    QStatusTipEvent tip(QStringLiteral("新しく印字データ作成します"));
    QApplication::sendEvent(window->SpeedCutBtn, &tip);
    EXPECT_EQ(window->StatusHint->text(), QStringLiteral("新しく印字データ作成します"));
    EXPECT_TRUE(window->StatusFiles->isVisible()) << "panels 0 and 1 stay";
    EXPECT_TRUE(window->StatusMemory->isVisible());
    EXPECT_EQ(window->StatusFiles->text(), files);
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

TEST_F(MainWindowCommandsTest, EveryActivationAppliesTheStoredWindowState) {
    window = MakeWindow(SettingsFile());
    window->show();
    // Made active first, so maximizing is stored from an active window.
    QApplication::setActiveWindow(window.get());
    PumpFor(std::chrono::milliseconds(50));
    window->showMaximized();
    PumpFor(std::chrono::milliseconds(50));
    // Maximizing is stored as WindowState 2.
    ASSERT_EQ(window->AppSettings().WindowState, 2);
    window->showMinimized();
    PumpFor(std::chrono::milliseconds(50));
    // Deactivating and reactivating raises a new activation, which puts back the stored state 2
    // over the minimized one.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(PumpUntil([&] { return window->isMaximized(); }, std::chrono::seconds(2)))
        << "back maximized, as it was left";
}

TEST_F(MainWindowCommandsTest, ToolBarButtonsShowPictures) {
    window = MakeWindow(SettingsFile());
    auto* bar = window->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    for (QAction* a : {window->ActionNew, window->ActionFileOpen, window->ActionFileSave,
                       window->ActionFileClose, window->ActionPrevWin, window->ActionNextWin})
        EXPECT_FALSE(a->icon().pixmap(24, 24).isNull()) << a->text().toStdString();
    for (QToolButton* b : {window->SpeedShowPrinterBtn, window->SpeedCutBtn, window->SpeedCopyBtn,
                           window->SpeedPasteBtn, window->SpeedHelpBtn}) {
        EXPECT_FALSE(b->icon().pixmap(24, 24).isNull()) << b->objectName().toStdString();
        EXPECT_FALSE(b->toolTip().isEmpty());
    }
}

// The window still closes; the operator reads which file and why, as for
// every other write, and the old file stays as it was.
TEST_F(MainWindowCommandsTest, SettingsThatCannotBeWrittenAreReported) {
    const auto written = SettingsFile();
    const std::string before = ReadAll(written);
    struct Case {
        const char* what;
        std::filesystem::path file;
        std::function<std::unique_ptr<WriteFailure>()> fail;
        const char* reason;
    };
    // The first case needs no injected failure, since its folder does not exist; the second sets a
    // size limit of 0 for the existing file, so its write fails.
    const Case cases[] = {
        {"a folder that is not there", dir / "missing" / "RK40Win.INI", [] { return nullptr; },
         "ファイルまたはフォルダが見つかりません"},
        {"a full disk", written, [] { return std::make_unique<FileSizeLimit>(0); }, "ファイルが大きすぎます"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        window = MakeWindow(c.file);
        window->show();
        {
            // The failure object lives only across close(), so the reset and the final ReadAll are
            // not affected by it.
            const auto failing = c.fail();
            // Closing still succeeds; the failed write only raises the box.
            EXPECT_TRUE(window->close());
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.toStdString(),
                  "ファイル \"" + c.file.string() + "\" に書き込めませんでした。\n理由：" + c.reason);
        EXPECT_EQ(boxes[0].caption, QStringLiteral("ソルヴァ"));
        EXPECT_EQ(boxes[0].flags & 0xF0, unsigned(MB_ICONERROR));
        window.reset();
    }
    // Neither case wrote over the existing file, and the missing folder was not created.
    EXPECT_EQ(ReadAll(written), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

} // namespace
} // namespace rk::test
