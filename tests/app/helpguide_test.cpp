// The operator's guide as the build places it beside the program: every
// section the program opens is there, every link inside it leads somewhere,
// every message the printer side can show is explained, and the help window
// shows it at the section asked for.
#include "app/dialogs/helpwindow.h"
#include "app/editor/editframe.h"
#include "app/mainwindow.h"
#include "app/newdata/neweditform.h"
#include "app/settings/configform.h"
#include "components/widgets/blinklabel.h"
#include "document/editdocument.h"
#include "platform/cp932.h"
#include "platform/help.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "printer/printerlink.h"
#include "printer/printerport.h"
#include "printer/printerstatus.h"
#include "printer/printerthread.h"
#include "printer/widgets/printform.h"
#include "printer/widgets/printstartdialog.h"
#include "printroadfile.h"
#include "support/editorwindow.h"
#include "support/fakeprompts.h"
#include "support/mainwindowfixture.h"
#include "support/pump.h"
#include "support/tempdir.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <set>

namespace rk::test {
namespace {

const std::filesystem::path kGuide = std::filesystem::path(RK_PROGRAM_FOLDER) / kHelpFileName;

QString GuideText() {
    std::ifstream in(kGuide, std::ios::binary);
    return QString::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

std::set<QString> Captures(const QString& text, const QString& pattern) {
    std::set<QString> found;
    for (const auto& m : QRegularExpression(pattern).globalMatch(text))
        found.insert(m.captured(1));
    return found;
}

std::set<QString> Anchors(const QString& html) {
    return Captures(html, QStringLiteral(R"re((?:name|id)="([^"]+)")re"));
}

// The text as the operator reads it: tags gone, entities back.
QString ReadableText(const QString& html) {
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

TEST(HelpGuideTest, TheGuideIsBesideTheProgramWithEverySectionAndLinkTarget) {
    const QString html = GuideText();
    ASSERT_FALSE(html.isEmpty()) << kGuide;
    const std::set<QString> anchors = Anchors(html);
    for (const HelpTopic& topic : kHelpTopics)
        EXPECT_TRUE(anchors.count(QString::fromUtf8(topic.Section.data(), qsizetype(topic.Section.size()))))
            << topic.Topic;
    const std::set<QString> links = Captures(html, QStringLiteral(R"re(href="#([^"]+)")re"));
    EXPECT_FALSE(links.empty());
    for (const QString& link : links)
        EXPECT_TRUE(anchors.count(link)) << link.toStdString();
    // Nothing to fetch: the help window shows the guide on its own.
    EXPECT_FALSE(html.contains(QStringLiteral("src="))) << "the guide refers to other files";
}

TEST(HelpGuideTest, EveryPrinterMessageIsInTheGuide) {
    const QString text = ReadableText(GuideText());
    ASSERT_FALSE(text.isEmpty());
    int statuses = 0;
    for (int code = -100; code <= 100; ++code) {
        const QString status = PrinterStatusText(code);
        if (status.isEmpty()) continue;
        ++statuses;
        EXPECT_TRUE(text.contains(status)) << code << " " << status.toStdString();
    }
    EXPECT_EQ(statuses, psComplete - psOtherError + 1);
    // The port's errors at start-up: the ones that carry a reason.
    for (int code = -100; code <= 100; ++code) {
        const QString message = FromCp932(PortOpenErrorText(code));
        if (message.endsWith(QLatin1Char(':'))) continue;
        EXPECT_TRUE(text.contains(message)) << code << " " << message.toStdString();
    }
}

// What the guide says the operator finds in the program is marked up:
// <span class="menu">ファイル(F) ▸ 新規作成(N)...</span> for a menu path (from
// a menu bar, or from a function button's menu by its caption), and
// <span class="title">環境設定</span> for a window's title.
std::vector<QString> Marked(const QString& html, const char* kind) {
    std::vector<QString> found;
    const QRegularExpression span(
        QStringLiteral(R"re(<span class="%1">([^<]*)</span>)re").arg(QLatin1String(kind)));
    for (const auto& m : span.globalMatch(html))
        found.push_back(m.captured(1));
    return found;
}

// A menu text as the operator reads it: "新規作成(&N)..." is "新規作成(N)...".
QString Readable(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

const QString kStep = QStringLiteral(" ▸ ");

// Every path of a menu under `path`; `leaves` gets those that run a command.
void CollectMenu(const QString& path, const QMenu& menu, std::set<QString>& paths,
                 std::set<QString>& leaves) {
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        const QString item = path + kStep + Readable(action->text());
        paths.insert(item);
        if (action->menu())
            CollectMenu(item, *action->menu(), paths, leaves);
        else
            leaves.insert(item);
    }
}

void CollectMenuBar(const QMenuBar& bar, std::set<QString>& paths, std::set<QString>& leaves) {
    for (QAction* action : bar.actions()) {
        if (!action->menu()) continue;
        const QString root = Readable(action->text());
        paths.insert(root);
        CollectMenu(root, *action->menu(), paths, leaves);
    }
}

// The guide's part (from one heading to the next) that names the window
// titled `title`; empty when none does.
QString SectionNaming(const QString& html, const QString& title) {
    const qsizetype at = html.indexOf(QStringLiteral(R"(<span class="title">%1</span>)").arg(title));
    if (at < 0) return {};
    const QRegularExpression heading(QStringLiteral("<h[1-3]"));
    const qsizetype from = html.lastIndexOf(heading, at);
    qsizetype to = html.indexOf(heading, at);
    if (to < 0) to = html.size();
    return html.mid(from < 0 ? 0 : from, to - (from < 0 ? 0 : from));
}

class HelpGuideProgramTest : public MainWindowOnPrinterTest {
protected:
    HelpGuideProgramTest() : MainWindowOnPrinterTest(1) {}
};

// Every menu path and window title the guide names is there in the program,
// and every command of the main window's, the function buttons' and the
// editor's menus is named in the guide.
TEST_F(HelpGuideProgramTest, EveryMenuPathAndWindowTitleTheGuideNamesIsInTheProgram) {
    const QString html = GuideText();
    const std::vector<QString> menus = Marked(html, "menu");
    const std::vector<QString> titles = Marked(html, "title");
    ASSERT_FALSE(menus.empty());
    ASSERT_FALSE(titles.empty());

    std::filesystem::copy_file(kGuide, dir.path() / kHelpFileName);
    const auto file = dir / "data.RVF";
    ASSERT_EQ(WriteTubeDataFile(file, {"A1", "B22"}), 0);
    window = MakeWindow(SettingsFile());
    window->show();
    // Before an editor is maximized into it, which adds the data's name.
    std::set<QString> shown{window->windowTitle()};
    ASSERT_EQ(window->OpenDataFile(file), 0);
    TEditFrm* editor = window->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(window->PrintForm, nullptr);

    std::set<QString> paths, commands;
    CollectMenuBar(*window->menuBar(), paths, commands);
    CollectMenuBar(*editor->MenuBar, paths, commands);
    const std::pair<QPushButton*, QMenu*> functionMenus[] = {{window->FuncBtns[0], window->F1Menu},
                                                             {window->FuncBtns[1], window->F2Menu},
                                                             {window->FuncBtns[2], window->F3Menu}};
    for (const auto& [button, menu] : functionMenus) {
        paths.insert(button->text());
        CollectMenu(button->text(), *menu, paths, commands);
    }
    // The monitor's menu: the guide may name it, it need not.
    std::set<QString> monitorCommands;
    CollectMenuBar(*window->PrintForm->menuBar(), paths, monitorCommands);

    for (const QString& menu : menus)
        EXPECT_TRUE(paths.count(menu)) << "no menu path " << menu.toStdString();
    const std::set<QString> named(menus.begin(), menus.end());
    for (const QString& command : commands)
        EXPECT_TRUE(named.count(command)) << "the guide does not name " << command.toStdString();

    // The titles of the windows the commands open, as they are shown; each
    // question is answered with Enter's button, and kept. So are the
    // buttons the operator cannot reach (hidden ones) and those that show a
    // picture without a caption (by their tip).
    shown.insert(window->PrintForm->windowTitle());
    std::set<QString> questions, hiddenButtons;
    std::set<std::pair<QString, QString>> pictureButtons; // the window's title, the button's tip
    prompts.message = [&](const MessageBoxRequest& r) {
        if (r.Buttons() == MB_YESNO) questions.insert(r.text);
        return r.DefaultAnswer();
    };
    prompts.dialog = [&](QDialog& dialog) {
        dialog.show();
        shown.insert(dialog.windowTitle());
        // The print-start dialog keeps a button hidden whatever the data;
        // others hide theirs only for some work types.
        const bool keepsHidden = qobject_cast<TPrintStartDialog*>(&dialog) != nullptr;
        for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (keepsHidden && button->isHidden() && !button->text().isEmpty())
                hiddenButtons.insert(button->text());
            if (button->isVisible() && button->text().isEmpty() && !button->icon().isNull() &&
                !button->toolTip().isEmpty())
                pictureButtons.insert({dialog.windowTitle(), button->toolTip()});
        }
        dialog.hide();
        return false;
    };
    for (QAction* command : {window->ActionNew, window->MenuShowMenu, window->MenuConfig, window->MenuSensor,
                             window->MenuWinState, window->HelpAboutItem, window->FilePrintItem,
                             editor->MenuJump, editor->MenuSearch})
        command->trigger();
    for (QAction* action : window->F1Menu->actions())
        if (action->text() == QStringLiteral("初期設定の変更")) action->trigger();
    for (QToolButton* button : {editor->ToolPrintBtn, editor->ToolRenbanBtn, editor->ToolFontBtn})
        button->click();
    window->HelpContentsItem->trigger();
    for (const THelpWindow* help : window->findChildren<THelpWindow*>())
        shown.insert(help->windowTitle());
    for (const QString& title : titles)
        EXPECT_TRUE(shown.count(title)) << "no window " << title.toStdString();

    // The guide explains every question a command asks before it acts, and
    // quotes no caption the operator cannot see: neither a hidden button's
    // nor one a picture button does not carry.
    const QString text = ReadableText(html);
    EXPECT_FALSE(questions.empty()) << "初期設定の変更 asks first";
    for (const QString& question : questions)
        EXPECT_TRUE(text.contains(question)) << "the guide does not explain " << question.toStdString();
    EXPECT_FALSE(hiddenButtons.empty()) << "the print-start dialog keeps one button hidden";
    for (const QString& caption : hiddenButtons)
        EXPECT_FALSE(text.contains(QStringLiteral("「%1」").arg(caption)))
            << "the guide names the hidden " << caption.toStdString();
    EXPECT_FALSE(pictureButtons.empty()) << "the start menu's buttons are pictures";
    for (const auto& [title, tip] : pictureButtons) {
        const QString section = ReadableText(SectionNaming(html, title));
        EXPECT_FALSE(section.isEmpty()) << "no section on " << title.toStdString();
        EXPECT_FALSE(section.contains(QStringLiteral("「%1」").arg(tip)))
            << "the guide quotes a caption the picture button " << tip.toStdString() << " does not show";
    }
}

// What the guide says the program does, against what the program does: each
// case runs the program, takes the texts it shows from it, and looks for the
// guide's paragraph (or table cell) that names them together.
class GuideSaysWhatTheProgramDoesTest : public MainWindowOnPrinterTest {
protected:
    GuideSaysWhatTheProgramDoesTest() : MainWindowOnPrinterTest(1) {}

    static QString Quoted(const QString& text) { return QStringLiteral("「%1」").arg(text); }
    // The guide's first paragraph or cell that holds every one of `parts`.
    static QString BlockWith(const QStringList& parts) {
        const QStringList blocks = ReadableText(GuideText()).split(QLatin1Char('\n'));
        for (const QString& block : blocks)
            if (std::all_of(parts.begin(), parts.end(), [&](const QString& p) { return block.contains(p); }))
                return block;
        return {};
    }

    // The program on a tube data file, its printer polled at a short pace;
    // the reply wait at the program's own pace.
    std::chrono::milliseconds StartOnTubeData(const std::function<void(Settings&)>& edit = {}) {
        const auto file = dir / "job.RVF";
        EXPECT_EQ(WriteTubeDataFile(file, {"A1", "B22"}), 0);
        window = MakeWindow(SettingsFile(edit));
        window->show();
        EXPECT_EQ(window->OpenDataFile(file), 0);
        PrinterLink& link = window->PrintForm->PrinterThread().Link;
        const auto replyWait = link.PollInterval * PrinterLink::kReplyPolls;
        link.PollInterval = std::chrono::milliseconds(10);
        return replyWait;
    }
    // The print command, answered with the dialog's start button.
    void Print() {
        prompts.AnswerDialog<TPrintStartDialog>([](TPrintStartDialog& dialog) {
            dialog.setResult(QDialog::Rejected);
            dialog.show();
            QTest::mouseClick(dialog.StartBtn, Qt::LeftButton);
            dialog.hide();
            return dialog.result() == QDialog::Accepted;
        });
        QTest::keyClick(window.get(), Qt::Key_F4);
    }
    bool JobsDone() {
        return PumpUntil([&] {
            return window->PrintForm->PrintJobCount() == 0 &&
                   !window->PrintForm->PrinterThread().JobDocument();
        });
    }
};

// A printer silent from the job's start: the monitor shows the one status
// for the first reply wait, then the other until the printer answers, and
// the job is not held but starts by itself once it does.
TEST_F(GuideSaysWhatTheProgramDoesTest, APrinterSilentFromTheStart) {
    const auto replyWait = StartOnTubeData();
    TPrintForm& monitor = *window->PrintForm;
    emu.SetSilent(true);
    Print();
    ASSERT_EQ(monitor.PrintJobCount(), 1);
    QStringList shown;
    const auto note = [&] {
        if (shown.isEmpty() || shown.back() != monitor.Status->text())
            shown.push_back(monitor.Status->text());
    };
    const QString power = PrinterStatusText(psPowerOff), comm = PrinterStatusText(psCommError);
    ASSERT_TRUE(PumpUntil([&] {
        note();
        return monitor.Status->text() == comm;
    })) << shown.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(monitor.PrinterThread().JobHeld());
    emu.SetSilent(false);
    ASSERT_TRUE(JobsDone()) << emu.Transcript();
    EXPECT_EQ(emu.CommandCount('M'), 1u) << "the job went out once the printer answered";
    ASSERT_TRUE(shown.contains(power));
    EXPECT_EQ(shown.indexOf(comm), shown.indexOf(power) + 1) << shown.join(QLatin1Char(',')).toStdString();

    const QString block = BlockWith(
        {Quoted(power), Quoted(comm), QStringLiteral("約%1秒").arg(qRound(replyWait.count() / 1000.0))});
    ASSERT_FALSE(block.isEmpty()) << "the guide does not say what a silent printer shows, and for how long";
    EXPECT_LT(block.indexOf(Quoted(power)), block.indexOf(Quoted(comm)));
    EXPECT_FALSE(block.contains(Quoted(QStringLiteral("印字再開")))) << "the job is not held";
}

// The pause's answer is lost, but the printer paused: once it reports, the
// monitor shows that, and the guide sends the operator to the monitor.
TEST_F(GuideSaysWhatTheProgramDoesTest, APauseWhoseAnswerIsLost) {
    StartOnTubeData();
    TPrintForm& monitor = *window->PrintForm;
    emu.HoldPrinting(true);
    Print();
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('E') >= 2; })) << emu.Transcript();
    const QString pause = monitor.StopBtn->text();
    emu.SetReplyDelay(std::chrono::seconds(1), 'G');
    QTest::mouseClick(monitor.StopBtn, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1u) << "the answer came in time";
    const QString box = boxes.back().text;
    emu.SendStatus();
    ASSERT_TRUE(PumpUntil([&] { return monitor.Status->text() == PrinterStatusText(psPaused); }));
    const QString resume = monitor.StopBtn->text();
    EXPECT_NE(resume, pause);

    const QString block = BlockWith({Quoted(box), Quoted(PrinterStatusText(psPaused)), Quoted(resume)});
    EXPECT_FALSE(block.isEmpty()) << "the guide does not say how a lost answer shows on the monitor";

    emu.SetReplyDelay(std::chrono::milliseconds(0), 'G');
    QTest::mouseClick(monitor.StopBtn, Qt::LeftButton);
    emu.HoldPrinting(false);
    EXPECT_TRUE(JobsDone()) << emu.Transcript();
}

// The hint line follows the setting at the next start only, and the guide
// names it where it says what waits for the restart the dialog asks for.
TEST_F(GuideSaysWhatTheProgramDoesTest, TheHintLineWaitsForTheNextStart) {
    window = MakeWindow(SettingsFile());
    window->show();
    ASSERT_FALSE(window->statusBar()->isVisible());
    QString hint;
    prompts.AnswerDialog<TConfigForm>([&](TConfigForm& dialog) {
        hint = dialog.ChkHint->text();
        dialog.ChkHint->setChecked(true);
        dialog.OkBtn->click();
        return dialog.result() == QDialog::Accepted;
    });
    window->MenuConfig->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    const QString restart = boxes.back().text;
    EXPECT_FALSE(window->statusBar()->isVisible()) << "shown at once";
    window->close();
    window = MakeWindow(dir / "RK40Win.INI");
    window->show();
    EXPECT_TRUE(window->statusBar()->isVisible());

    EXPECT_FALSE(BlockWith({Quoted(restart), Quoted(hint)}).isEmpty())
        << "the guide does not name " << hint.toStdString() << " as waiting for the restart";
}

// Printing pole by pole: the setting changes only while no data set is
// open, and with it on, tube data new or opened brings up the print-start
// dialog by itself.
TEST_F(GuideSaysWhatTheProgramDoesTest, PrintingPoleByPole) {
    window = MakeWindow(SettingsFile([](Settings& s) { s.Work[wsTube].SequentinalPrint = true; }));
    window->show();
    QString caption;
    std::vector<bool> editable;
    QStringList started;
    prompts.dialog = [&](QDialog& dialog) {
        if (auto* config = qobject_cast<TConfigForm*>(&dialog)) {
            caption = config->ChkSequential->text();
            editable.push_back(config->ChkSequential->isEnabled());
        } else if (auto* wizard = qobject_cast<TNewEditForm*>(&dialog)) {
            return AcceptWizard(*wizard);
        } else if (qobject_cast<TPrintStartDialog*>(&dialog)) {
            started.push_back(dialog.windowTitle());
        }
        return false;
    };
    window->MenuConfig->trigger();
    window->ActionNewExecute();
    ASSERT_NE(window->ActiveEditor(), nullptr);
    ASSERT_EQ(window->ActiveEditor()->Document().WorkType, wtTube);
    ASSERT_TRUE(PumpUntil([&] { return started.size() == 1; })) << "new tube data";
    const auto file = dir / "tube.RVF";
    ASSERT_EQ(WriteTubeDataFile(file, {"A1"}), 0);
    ASSERT_EQ(window->OpenDataFile(file), 0);
    ASSERT_TRUE(PumpUntil([&] { return started.size() == 2; })) << "opened tube data";
    window->MenuConfig->trigger();
    EXPECT_EQ(editable, (std::vector<bool>{true, false}));

    EXPECT_FALSE(BlockWith({Quoted(caption), Quoted(started.front())}).isEmpty())
        << "the guide does not say that " << caption.toStdString() << " opens "
        << started.front().toStdString();
}

// The window opens at the start, at a section, and at the start again; a
// guide that is not there opens nothing.
TEST(HelpGuideTest, TheHelpWindowShowsTheSectionAskedFor) {
    THelpWindow window;
    ASSERT_TRUE(window.Open(kGuide, {}));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Browser->verticalScrollBar()->value(), 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("RK40Win 操作ガイド"));

    const auto topLine = [&] {
        return window.Browser->cursorForPosition(QPoint(10, 10)).block().text().trimmed().toStdString();
    };
    ASSERT_TRUE(window.Open(kGuide, HelpSectionOf(kHelpTopicSizes)));
    EXPECT_GT(window.Browser->verticalScrollBar()->value(), 0);
    EXPECT_EQ(topLine(), "3. 文字サイズ");

    ASSERT_TRUE(window.Open(kGuide, {}));
    EXPECT_EQ(window.Browser->verticalScrollBar()->value(), 0);

    TempDir dir;
    THelpWindow missing;
    EXPECT_FALSE(missing.Open(dir.path() / "RK40Win.html", {}));
    EXPECT_FALSE(missing.isVisible());
}

// The new-data wizard is modal and kept on top. Its 文字サイズヘルプ opens
// the guide in front of it, in its layer and as its transient, and the
// guide takes the operator's keys while the wizard waits; the main window's
// own help stays an ordinary window.
TEST(HelpGuideTest, HelpFromTheModalWizardComesInFrontAndScrolls) {
    TempDir dir;
    std::filesystem::copy_file(kGuide, dir.path() / kHelpFileName);
    SetProgramDirForTesting(dir.path());
    FakePrompts prompts;
    auto window = std::make_unique<TMainForm>(dir.path() / "RK40Win.INI");
    window->show();

    bool ran = false;
    prompts.AnswerDialog<TNewEditForm>([&](TNewEditForm& wizard) {
        QTimer::singleShot(0, &wizard, [&] {
            ran = true;
            EXPECT_EQ(QApplication::activeModalWidget(), &wizard);
            EXPECT_TRUE(wizard.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            wizard.FListBtn->click();
            auto* help = wizard.findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
            if (help && help->isVisible()) {
                EXPECT_TRUE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
                    << "the guide opens beneath the wizard";
                EXPECT_EQ(help->windowHandle()->transientParent(), wizard.windowHandle());
                const int before = help->Browser->verticalScrollBar()->value();
                help->Browser->setFocus();
                QTest::keyClick(help->windowHandle(), Qt::Key_PageDown);
                EXPECT_GT(help->Browser->verticalScrollBar()->value(), before)
                    << "the wizard's modal run keeps the guide from scrolling";
            } else {
                ADD_FAILURE() << "no guide shown for the wizard";
            }
            wizard.reject();
        });
        return wizard.exec() == QDialog::Accepted;
    });
    window->ActionNew->trigger();
    EXPECT_TRUE(ran);

    window->HelpContentsItem->trigger();
    auto* help = window->findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    window.reset();
    SetProgramDirForTesting({});
}

} // namespace
} // namespace rk::test
