// The plug-in library as the host loads it: its exports on their own, and
// the whole import of a CSV file through RK40Win's open command, with the
// import dialog answered as the operator answers it.
#include "app/mainwindow.h"

#include "components/widgets/floatedit.h"
#include "components/widgets/mygrid.h"
#include "document/kdat.h"
#include "document/pluginapi.h"
#include "platform/cp932.h"
#include "platform/library.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "support/fakeprompts.h"
#include "support/tempdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rk {
namespace {

// Chooses columns by typing them, as the operator does, then "すべてOK".
void ChooseColumnsAndAccept(QWidget& form, const std::vector<const char*>& columns, int workType = -1) {
    if (workType >= 0) form.findChild<QComboBox*>("WorkSel")->setCurrentIndex(workType);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        auto* edit = form.findChild<TFloatEdit*>(QString("DataSelect%1").arg(k + 1));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, columns[k]);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    form.findChild<QPushButton*>("OkBtn")->click();
}

class TabreadPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(RK_TABREAD_PLUGIN, program / "Tabread.RKI");
        SetProgramDirForTesting(program.path());
        prompts_.message = ([this](const MessageBoxRequest& r) {
            messages.push_back(r.text);
            return r.DefaultAnswer();
        });
    }
    void TearDown() override {
        SetProgramDirForTesting({});
    }

    // The host's settings file as the plug-in finds it: beside the program,
    // named after it.
    std::filesystem::path HostIni() const {
        auto name = ProgramPath().filename();
        name.replace_extension(".INI");
        return program / name.string();
    }

    std::filesystem::path File(const std::string& name, const std::string& content) {
        const auto path = dir / name;
        test::WriteAll(path, content);
        return path;
    }

    // Answers the plug-in's dialogs of this object name as the operator
    // does: shown, `act` on it, closed; its result is what the plug-in
    // learns. The plug-in keeps its own classes hidden, so the answer works
    // through the object name and the suite's shared widget types. Any other
    // dialog fails the test. The count of dialogs answered.
    std::shared_ptr<int> AnswerDialog(const QString& name, std::function<void(QDialog&)> act) {
        auto answered = std::make_shared<int>(0);
        prompts_.dialog = [answered, name, act = std::move(act)](QDialog& shown) {
            if (shown.objectName() != name) {
                ADD_FAILURE() << "a dialog the test did not expect: " << shown.objectName().toStdString();
                return false;
            }
            ++*answered;
            shown.setResult(QDialog::Rejected);
            shown.show();
            act(shown);
            const bool accepted = shown.result() == QDialog::Accepted;
            shown.hide();
            return accepted;
        };
        return answered;
    }

    test::TempDir dir;
    test::TempDir program;
    std::vector<QString> messages;

private:
    test::FakePrompts prompts_;
};

class TabreadExportsTest : public TabreadPluginTest {
protected:
    void SetUp() override {
        TabreadPluginTest::SetUp();
        ASSERT_TRUE(library.Open(program / "Tabread.RKI")) << library.Error();
        info = library.Export<GetPluginInfoFn>(kGetPluginInfo);
        load = library.Export<LoadRkDataFn>(kLoadRkData);
        free = library.Export<FreeRkPluginFn>(kFreeRkPlugin);
        options = library.Export<ShowReadOptionsFn>(kShowReadOptions);
        ASSERT_TRUE(info && load && free && options);
    }
    void TearDown() override {
        free(&record);
        library.Close();
        TabreadPluginTest::TearDown();
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const KDat* p = record.FirstPole; p; p = p->NextPole) {
            std::string t;
            for (int tag : {tagLine1, tagLine2, tagLine3})
                if (const talk* item = p->FindItemByTag(tag)) t += (t.empty() ? "" : "|") + item->Text;
            texts.push_back(t);
        }
        return texts;
    }

    SharedLibrary library;
    GetPluginInfoFn info = nullptr;
    LoadRkDataFn load = nullptr;
    FreeRkPluginFn free = nullptr;
    ShowReadOptionsFn options = nullptr;
    PluginData record;
};

TEST_F(TabreadExportsTest, TellsTheHostItsMaskDescriptionAndOptions) {
    EXPECT_EQ(info(nullptr), -1);
    ImportInfo entry;
    ASSERT_EQ(info(&entry), 0);
    EXPECT_STREQ(entry.Mask, "*.CSV");
    EXPECT_EQ(std::string(entry.Description), Cp932("CSVファイル(*.csv)"));
    EXPECT_EQ(entry.HasOptions, 1);
    EXPECT_EQ(free(nullptr), 0);
}

TEST_F(TabreadExportsTest, AFileThatCannotBeReadOrACancelLeavesTheRecordAlone) {
    EXPECT_EQ(load((dir / "missing.csv").c_str(), &record), -1);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("ファイルを開くことができませんでした")});

    messages.clear();
    const auto cancelled = AnswerDialog(
        "CSVreadForm", [](QDialog& form) { form.findChild<QPushButton*>("CancelBtn")->click(); });
    EXPECT_EQ(load(File("list.csv", "a,b\r\n").c_str(), &record), -1);
    EXPECT_EQ(*cancelled, 1);
    EXPECT_TRUE(messages.empty());
    const PluginData untouched;
    EXPECT_EQ(record.FirstPole, nullptr);
    EXPECT_EQ(record.WorkType, untouched.WorkType);
    EXPECT_EQ(record.Width, untouched.Width);
    EXPECT_EQ(record.ElasticPitch, untouched.ElasticPitch);
}

TEST_F(TabreadExportsTest, ImportsTheChosenColumnsWithTheOptionsAndHostDefaults) {
    test::WriteAll(program / "tabread.ini", "Work=1\r\nLine=2\r\nSpace=1\r\n");
    test::WriteAll(HostIni(),
                   "[Plate]\r\nDefaultWidth=10\r\nDefaultPitch=20\r\nDefFontSize=1\r\nPrintPos=0\r\n");
    const auto answered = AnswerDialog("CSVreadForm", [](QDialog& form) {
        ChooseColumnsAndAccept(form, {"3", "1"});
    });
    const auto file = File("list.csv", "a1,b1,c1\r\n,b2,\r\na3,,c3\r\n");
    ASSERT_EQ(load(file.c_str(), &record), 0);
    ASSERT_EQ(*answered, 1);
    // The empty second row and the grid's empty last row are dropped.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"c1|a1", "c3|a3"}));
    EXPECT_EQ(record.PoleCount, 2);
    EXPECT_EQ(record.WorkType, 1);
    EXPECT_EQ(record.Width, 10);
    EXPECT_EQ(record.Pitch, 20);
    EXPECT_EQ(record.ElasticPitch, 0);
    EXPECT_EQ(record.Name[0], '\0');
    const KDat* pole = record.FirstPole;
    EXPECT_EQ(pole->Height, 80);
    EXPECT_EQ(pole->Width, 160);
    EXPECT_EQ(pole->FontHeight, 20);
    EXPECT_EQ(pole->Lines, 2);
    EXPECT_EQ(pole->Position, 0);
    EXPECT_EQ(pole->DividingLine, 2);
    EXPECT_EQ(pole->Quantity, 1);
    EXPECT_EQ(pole->NextPole->PrevPole, pole);

    free(&record);
    EXPECT_EQ(record.FirstPole, nullptr);
}

TEST_F(TabreadExportsTest, TheOptionsExportSavesTabreadIniBesideTheHost) {
    const auto answered = AnswerDialog("CsvCfgDlg", [](QDialog& dlg) {
        dlg.findChild<QComboBox*>("WorkSel")->setCurrentIndex(2);
        dlg.findChild<QComboBox*>("LineSel")->setCurrentIndex(5);
        dlg.findChild<QCheckBox*>("SpaceDel")->setChecked(true);
        dlg.findChild<QPushButton*>("OkBtn")->click();
    });
    EXPECT_EQ(options(), 0);
    ASSERT_EQ(*answered, 1);
    EXPECT_EQ(test::ReadAll(program / "tabread.ini"), "Work=2\r\nLine=5\r\nSpace=1\r\n");
}

// A tabread.ini that cannot be read stops neither an import nor the options
// dialog: both go on with the default options and say nothing. A folder of
// that name, and a file whose reading fails once it is open (a write-only
// file of the kernel's).
TEST_F(TabreadExportsTest, AnUnreadableOptionsFileGivesTheDefaultOptions) {
    const auto ini = program / "tabread.ini";
    const std::function<void()> shapes[] = {
        [&] { std::filesystem::create_directory(ini); },
        [&] { std::filesystem::create_symlink("/proc/self/clear_refs", ini); },
    };
    const auto file = File("list.csv", "a1,b1\r\n");
    for (const auto& make : shapes) {
        std::filesystem::remove_all(ini);
        make();
        const auto shown = AnswerDialog("CsvCfgDlg", [](QDialog& dlg) {
            EXPECT_EQ(dlg.findChild<QComboBox*>("WorkSel")->currentIndex(), 0);
            EXPECT_EQ(dlg.findChild<QComboBox*>("LineSel")->currentIndex(), 0);
            EXPECT_FALSE(dlg.findChild<QCheckBox*>("SpaceDel")->isChecked());
            dlg.findChild<QPushButton*>("CancelBtn")->click();
        });
        EXPECT_EQ(options(), 0);
        EXPECT_EQ(*shown, 1);

        const auto answered = AnswerDialog("CSVreadForm", [](QDialog& form) {
            EXPECT_EQ(form.findChild<QComboBox*>("WorkSel")->currentIndex(), 0);
            ChooseColumnsAndAccept(form, {"2"});
        });
        ASSERT_EQ(load(file.c_str(), &record), 0);
        EXPECT_EQ(*answered, 1);
        EXPECT_EQ(Texts(), (std::vector<std::string>{"b1", ""}));
        EXPECT_TRUE(messages.empty());
        free(&record);
    }
}

class TabreadOpenTest : public TabreadPluginTest {
protected:
    void SetUp() override {
        TabreadPluginTest::SetUp();
        std::filesystem::create_directories(dir / "tmp");
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        window = std::make_unique<TMainForm>(dir / "RK40Win.INI");
    }
    void TearDown() override {
        window.reset();
        ::unsetenv("TMPDIR");
        TabreadPluginTest::TearDown();
    }

    // The window again, the host and the plug-in both finding `editMax`.
    void RestartWithCapacity(int editMax) {
        for (const auto& ini : {dir / "RK40Win.INI", program / "RK40Win.INI"})
            test::WriteAll(ini, "[MainWindow]\r\nEditMax=" + std::to_string(editMax) + "\r\n");
        window.reset();
        window = std::make_unique<TMainForm>(dir / "RK40Win.INI");
    }

    std::unique_ptr<TMainForm> window;
};

TEST_F(TabreadOpenTest, TheOpenCommandImportsACsvFileIntoANewDocument) {
    ASSERT_EQ(window->Plugins().Count(), 1u);
    const auto answered =
        AnswerDialog("CSVreadForm", [](QDialog& form) { ChooseColumnsAndAccept(form, {"2"}, 2); });
    const auto file = File("Marks.csv", "1,X-01\r\n2,X-02\r\n3,X-03\r\n");
    ASSERT_EQ(window->OpenDataFile(file), 0);
    ASSERT_EQ(*answered, 1);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(window->DataSets().Count(), 1);
    EditDocument& doc = window->ActiveEditor()->Document();
    EXPECT_EQ(doc.WorkType, 2);
    EXPECT_EQ(doc.Caption, PathToCp932(file).value());
    std::vector<std::string> texts;
    for (const KDat* p = doc.HeadPole; p; p = p->NextPole)
        texts.push_back(EditDocument::PoleHasText(p) ? p->FindItemByTag(tagLine1)->Text : "");
    // Without SpaceDel the grid's empty last row gives a pole without text,
    // and the editor keeps its own empty pole at the end.
    EXPECT_EQ(texts, (std::vector<std::string>{"X-01", "X-02", "X-03", "", ""}));
}

// The lines of a test file: "n,X-0n" for n from 1.
std::string NumberedLines(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += std::to_string(i) + ",X-0" + std::to_string(i) + "\r\n";
    return text;
}

// Types a row range into the dialog's two range boxes.
void TypeRange(QWidget& form, const char* first, const char* last) {
    for (const auto& [name, text] : {std::pair{"HaniEdit1", first}, std::pair{"HaniEdit2", last}}) {
        auto* edit = form.findChild<TFloatEdit*>(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
}

// A file with more lines than a document holds poles: the dialog shows every
// line, says before it shows that its default range takes only what a
// document holds, and those rows open.
TEST_F(TabreadOpenTest, AFileLongerThanADocumentHoldsShowsWholeWithTheRangeCut) {
    RestartWithCapacity(5);
    const auto file = File("Long.csv", NumberedLines(9));

    std::size_t messagesBeforeDialog = 0;
    const auto answered = AnswerDialog("CSVreadForm", [&](QDialog& form) {
        messagesBeforeDialog = messages.size();
        const auto* grid = form.findChild<TMyGrid*>("CSVGrid");
        EXPECT_EQ(grid->RowCount(), 11) << "the header row, the nine lines and the empty last row";
        EXPECT_EQ(grid->Cells(2, 9), "X-09");
        EXPECT_EQ(form.findChild<TFloatEdit*>("HaniEdit1")->Value(), 1);
        EXPECT_EQ(form.findChild<TFloatEdit*>("HaniEdit2")->Value(), 5);
        EXPECT_EQ(form.findChild<TFloatEdit*>("HaniEdit2")->Max(), 10);
        ChooseColumnsAndAccept(form, {"2"});
    });
    ASSERT_EQ(window->OpenDataFile(file), 0);
    ASSERT_EQ(*answered, 1);
    EXPECT_EQ(messagesBeforeDialog, 1u);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral(
                            "データが多すぎます。\nファイルは 9 行あります。1つのデータに入るのは 5 極までなので、"
                            "読込範囲を 1 ～ 5 行にしました。")});
    ASSERT_EQ(window->DataSets().Count(), 1);
    std::vector<std::string> texts;
    for (const KDat* p = window->ActiveEditor()->Document().HeadPole; p; p = p->NextPole)
        texts.push_back(EditDocument::PoleHasText(p) ? p->FindItemByTag(tagLine1)->Text : "");
    EXPECT_EQ(texts, (std::vector<std::string>{"X-01", "X-02", "X-03", "X-04", "X-05"}));
}

// The rows after the first document's worth can be taken next, up to the
// file's last line; the range runs either way round.
TEST_F(TabreadOpenTest, RowsPastTheCapacityCanBeImported) {
    RestartWithCapacity(5);
    const auto file = File("Long.csv", NumberedLines(12));
    const struct {
        const char* first;
        const char* last;
        std::vector<std::string> texts;
    } cases[] = {
        {"6", "10", {"X-06", "X-07", "X-08", "X-09", "X-010"}},
        {"13", "9", {"X-09", "X-010", "X-011", "X-012", ""}}, // to the empty last row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const auto answered = AnswerDialog("CSVreadForm", [&](QDialog& form) {
            TypeRange(form, c.first, c.last);
            ChooseColumnsAndAccept(form, {"2"});
        });
        ASSERT_EQ(window->OpenDataFile(file), 0);
        ASSERT_EQ(*answered, 1);
        std::vector<std::string> texts;
        for (const KDat* p = window->ActiveEditor()->Document().HeadPole; p; p = p->NextPole)
            texts.push_back(EditDocument::PoleHasText(p) ? p->FindItemByTag(tagLine1)->Text : "");
        EXPECT_EQ(texts, c.texts);
        window->ActionFileCloseExecute();
    }
}

// A range of more rows than a document holds is refused in the dialog, which
// stays open for another; nothing is built for it.
TEST_F(TabreadOpenTest, ARangeLargerThanADocumentIsRefusedInTheDialog) {
    RestartWithCapacity(5);
    const auto file = File("Long.csv", NumberedLines(9));
    std::vector<QString> refusals;
    const auto answered = AnswerDialog("CSVreadForm", [&](QDialog& form) {
        messages.clear();
        TypeRange(form, "2", "7");
        ChooseColumnsAndAccept(form, {"2"});
        EXPECT_EQ(form.result(), QDialog::Rejected) << "still open";
        refusals = messages;
        TypeRange(form, "3", "7");
        form.findChild<QPushButton*>("OkBtn")->click();
    });
    ASSERT_EQ(window->OpenDataFile(file), 0);
    ASSERT_EQ(*answered, 1);
    EXPECT_EQ(refusals, std::vector<QString>{QStringLiteral("データが多すぎます。\n1つのデータに入るのは 5 極までです。"
                                                            "読込範囲を 5 行以内にしてください。")});
    EXPECT_EQ(window->ActiveEditor()->Document().PoleCount, 5);
}

// A file of exactly as many lines as a document holds poles opens, every line
// a pole: the grid's empty last row is outside the default range, and no
// line being left out, nothing is said.
TEST_F(TabreadOpenTest, AFileOfAsManyLinesAsADocumentHoldsOpens) {
    RestartWithCapacity(5);
    int lines = 0;
    const auto answered = AnswerDialog("CSVreadForm", [&lines](QDialog& form) {
        EXPECT_EQ(form.findChild<TMyGrid*>("CSVGrid")->RowCount(), lines + 2);
        EXPECT_EQ(form.findChild<TFloatEdit*>("HaniEdit2")->Value(), 5);
        ChooseColumnsAndAccept(form, {"2"});
    });
    for (const int count : {5, 4}) {
        lines = count;
        SCOPED_TRACE(lines);
        messages.clear();
        ASSERT_EQ(window->OpenDataFile(File("Fits.csv", NumberedLines(lines))), 0);
        EXPECT_TRUE(messages.empty());
        ASSERT_EQ(window->DataSets().Count(), 1);
        EXPECT_EQ(window->ActiveEditor()->Document().PoleCount, 5);
        window->ActionFileCloseExecute();
    }
    EXPECT_EQ(*answered, 2);
}

// Watches for the progress window of a long reading (the plug-ins' dialog
// with the blinking "MsgLbl" and "Button1"): how often it showed, its last message, and, when asked,
// closes it as the operator does as soon as it shows.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(bool closeAtOnce) : closeAtOnce_(closeAtOnce) { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }

    int shown = 0;
    int hidden = 0;
    QString lastMessage;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        auto* label = dialog ? dialog->findChild<QLabel*>("MsgLbl") : nullptr;
        if (!label || !dialog->findChild<QWidget*>("Button1")) return false;
        if (event->type() == QEvent::Show) {
            ++shown;
            if (closeAtOnce_) QMetaObject::invokeMethod(dialog, &QWidget::close, Qt::QueuedConnection);
        } else if (event->type() == QEvent::Hide) {
            ++hidden;
            lastMessage = label->text();
        }
        return false;
    }

private:
    bool closeAtOnce_;
};

// A file of a few megabytes: long enough to be read under a progress window.
std::string LongFile() {
    std::string text;
    for (int i = 1; text.size() < (3u << 20); ++i)
        text += std::to_string(i) + ",TB-" + std::to_string(i) + ",AC200V\r\n";
    return text;
}

// A long file is read under the progress window, which tells how far it is
// and goes before the dialog shows the file.
TEST_F(TabreadOpenTest, ALongFileIsReadUnderAProgressWindow) {
    RestartWithCapacity(100);
    const std::string text = LongFile();
    ProgressWatch watch(false);
    int lines = 0;
    int shownWhenAsked = -1;
    const auto answered = AnswerDialog("CSVreadForm", [&](QDialog& form) {
        shownWhenAsked = watch.hidden;
        lines = form.findChild<TMyGrid*>("CSVGrid")->RowCount() - 2;
        ChooseColumnsAndAccept(form, {"2"});
    });
    ASSERT_EQ(window->OpenDataFile(File("Long.csv", text)), 0);
    ASSERT_EQ(*answered, 1);
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(shownWhenAsked, 1) << "hidden before the dialog";
    EXPECT_EQ(watch.lastMessage, QStringLiteral("Now loading... 100%"));
    EXPECT_EQ(lines, std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(window->ActiveEditor()->Document().PoleCount, 100);
}

// Closing the progress window stops the reading: no dialog, no message of
// the plug-in's own; the open fails as a cancelled import does.
TEST_F(TabreadOpenTest, ClosingTheProgressWindowStopsTheReading) {
    ProgressWatch watch(true);
    const auto answered = AnswerDialog("CSVreadForm", [](QDialog&) { ADD_FAILURE() << "the dialog showed"; });
    const auto file = File("Long.csv", LongFile());
    EXPECT_EQ(window->OpenDataFile(file), -1);
    EXPECT_EQ(*answered, 0);
    EXPECT_EQ(watch.shown, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("例外コード：FILE READ ERROR")));
    EXPECT_EQ(window->DataSets().Count(), 0);
}

TEST_F(TabreadOpenTest, ACancelledImportShowsTheOpenFailure) {
    const auto cancelled = AnswerDialog(
        "CSVreadForm", [](QDialog& form) { form.findChild<QPushButton*>("CancelBtn")->click(); });
    const auto file = File("list.csv", "a\r\n");
    EXPECT_EQ(window->OpenDataFile(file), -1);
    EXPECT_EQ(*cancelled, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("例外コード：FILE READ ERROR")));
    EXPECT_EQ(window->DataSets().Count(), 0);
}

} // namespace
} // namespace rk
