// New and the work property change in the main window: a document of each
// work type made through the wizard, typed into, saved and opened again;
// the property change from the F1 menu applied to the open document, and
// refused while the printer holds the document.
#include "app/editor/editframe.h"
#include "app/editor/inputpanel.h"
#include "app/mainwindow.h"
#include "app/newdata/neweditform.h"
#include "app/properties/propertypanel.h"
#include "components/widgets/floatedit.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "support/editorwindow.h"
#include "support/fakeprompts.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

namespace rk::test {
namespace {

// Runs a real main window in a temporary folder, with every message box and dialog answered by
// FakePrompts.
class NewDataWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each message box records its text and returns answer, which is IDYES unless a test
        // changes it.
        prompts_.message = ([this](const MessageBoxRequest& r) {
            asked.push_back(r.text);
            return answer;
        });
    }
    // The window is destroyed while the fake prompts and the folder still exist.
    void TearDown() override { window.reset(); }
    void Make() {
        MainFormParts parts;
        parts.MakePrintMonitor = makePrintMonitor;
        // Settings come from RK40Win.INI in the temporary folder, and makePrintMonitor is passed
        // in here, so a test must set it before calling Make.
        window = std::make_unique<TMainForm>(dir / "RK40Win.INI", std::move(parts));
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Sends each character as a key click through toLatin1, so only Latin-1 text types correctly;
    // Return then commits the text.
    static void Type(QWidget* box, const QString& text) {
        box->setFocus();
        for (const QChar c : text)
            QTest::keyClick(box, c.toLatin1());
        QTest::keyClick(box, Qt::Key_Return);
    }
    static std::string Line(const KDat* pole, int tag = '1') {
        const talk* t = pole ? pole->FindItemByTag(tag) : nullptr;
        return t ? t->Text : "<none>";
    }

    TempDir dir;
    PrintMonitorMaker makePrintMonitor;
    std::unique_ptr<TMainForm> window;
    test::FakePrompts prompts_;
    std::vector<QString> asked;
    int answer = IDYES;
};

TEST_F(NewDataWindowTest, EachWorkTypeIsMadeTypedSavedAndOpenedAgain) {
    Make();
    for (int type = 0; type < 5; ++type) {
        SCOPED_TRACE(type);
        bool shown = false;
        // The handler picks the work type and one line and presses OK; it reports acceptance
        // through the dialog's result.
        prompts_.AnswerDialog<TNewEditForm>([&](TNewEditForm& wizard) {
            shown = true;
            EXPECT_EQ(wizard.windowTitle(), QStringLiteral("新規作成"));
            EXPECT_EQ(wizard.NewData, 1);
            wizard.WorkEdit->setCurrentIndex(type);
            wizard.LineNoBtn[0]->setChecked(true);
            wizard.OKBtnClick();
            return wizard.result() == QDialog::Accepted;
        });
        window->ActionNewExecute();
        ASSERT_TRUE(shown);
        TEditFrm* editor = window->ActiveEditor();
        ASSERT_NE(editor, nullptr);
        EditDocument& doc = editor->Document();
        // Width, pitch and head-pole height must come from that work type's section of the
        // settings.
        const WorkTypeSettings& section = window->AppSettings().ForWorkType(std::uint8_t(type));
        EXPECT_EQ(doc.WorkType, type);
        EXPECT_EQ(doc.WorkWidth, section.DefaultWidth);
        EXPECT_EQ(doc.WorkPitch, section.DefaultPitch);
        ASSERT_NE(doc.HeadPole, nullptr);
        EXPECT_EQ(doc.HeadPole->Height, PoleHeightDots(std::uint8_t(type), section.DefaultWidth));

        const QString text = QStringLiteral("W%1").arg(type);
        Type(editor->InputPanel->TextEdit1, text);
        EXPECT_EQ(Line(doc.HeadPole), text.toStdString());

        const auto path = dir / ("type" + std::to_string(type) + ".rvf");
        // The fake save prompt returns a fixed path per type, so each document lands in its own
        // file.
        prompts_.savePath = [&](const FileChoice&) { return std::optional(path); };
        window->FileSaveAs();
        ASSERT_TRUE(std::filesystem::exists(path));
        window->ActionFileCloseExecute();
        // 0 means the file opened.
        ASSERT_EQ(window->OpenDataFile(path), 0);
        EditDocument& back = window->ActiveEditor()->Document();
        EXPECT_EQ(back.WorkType, type);
        EXPECT_EQ(back.WorkWidth, section.DefaultWidth);
        EXPECT_EQ(Line(back.HeadPole), text.toStdString());
        // Modified is cleared so closing does not ask to save.
        back.Modified = 0;
        window->ActionFileCloseExecute();
    }
}

TEST_F(NewDataWindowTest, CancelMakesNothing) {
    Make();
    prompts_.AnswerDialog<TNewEditForm>([](TNewEditForm&) { return false; });
    window->ActionNewExecute();
    EXPECT_EQ(window->ActiveEditor(), nullptr);
}

TEST_F(NewDataWindowTest, AWizardTheTestDoesNotAnswerFailsItInsteadOfWaiting) {
    Make();
    // An unanswered wizard records a non-fatal failure and returns, rather than blocking the test.
    EXPECT_NONFATAL_FAILURE(window->ActionNewExecute(), "a dialog the test did not answer");
    EXPECT_EQ(window->ActiveEditor(), nullptr);
}

TEST_F(NewDataWindowTest, WorkPropertyChangeFromTheMenu) {
    Make();
    prompts_.AnswerDialog<TNewEditForm>([](TNewEditForm& wizard) {
        wizard.WorkEdit->setCurrentIndex(1);
        wizard.HabaEdit->SetValue(12);
        wizard.PitchEdit->SetValue(10);
        wizard.LineNoBtn[0]->setChecked(true);
        wizard.OKBtnClick();
        return wizard.result() == QDialog::Accepted;
    });
    window->ActionNewExecute();
    TEditFrm* editor = window->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    EditDocument& doc = editor->Document();
    // One pole already exists, so 49 more make 50.
    for (int i = 1; i < 50; ++i)
        doc.AppendLastPole(false);
    int n = 0;
    for (KDat* p = doc.HeadPole; p; p = p->NextPole) {
        // Each pole gets its own text, T1 to T50, on line '1', and is rebuilt so the text is part
        // of the pole.
        talk* t = p->AddPoleText(("T" + std::to_string(++n)).c_str());
        t->LineTag = '1';
        p->RebuildPole(0);
    }
    // Cleared so the check below shows that the property change itself marks the document.
    doc.Modified = 0;

    prompts_.AnswerDialog<TNewEditForm>([&](TNewEditForm& wizard) {
        EXPECT_EQ(wizard.windowTitle(), QStringLiteral("ワークのプロパティ"));
        EXPECT_EQ(wizard.NewData, 0);
        EXPECT_EQ(wizard.WorkEdit->currentIndex(), 1);
        EXPECT_DOUBLE_EQ(wizard.HabaEdit->Value(), 12);
        // The wizard is shown so the click on the two-line button takes effect.
        wizard.show();
        wizard.HabaEdit->SetValue(10);
        wizard.LineNoBtn[1]->click(); // two lines
        wizard.OKBtnClick();
        wizard.hide();
        return wizard.result() == QDialog::Accepted;
    });
    asked.clear();
    window->WorkPropertyChange();
    // Exactly one confirmation is asked before the change is applied.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0],
              QStringLiteral("ワークデータを変更するとデータが入りきらないことがあります。よろしいですか？"));
    EXPECT_EQ(doc.WorkWidth, 10);
    EXPECT_EQ(doc.Modified, 1);
    n = 0;
    for (KDat* p = doc.HeadPole; p; p = p->NextPole) {
        ++n;
        // All 50 poles are rebuilt with the new height and two lines, and each keeps its own text.
        EXPECT_EQ(p->Height, 80);
        EXPECT_EQ(p->Lines, 2);
        EXPECT_EQ(Line(p), "T" + std::to_string(n));
    }
    EXPECT_EQ(n, 50);
    // The panel shows the new width.
    EXPECT_EQ(window->findChild<TPropertyPanel*>()->HabaEdit->Value(), 10);
}

TEST_F(NewDataWindowTest, WorkPropertyChangeRefusedWhilePrinting) {
    bool inUse = true;
    // The print monitor link reports the document as held by the printer while inUse is true.
    makePrintMonitor = [&](TMainForm&, const Settings&) {
        PrintMonitorLink link;
        link.DocumentInUse = [&](const EditDocument&) { return inUse; };
        return link;
    };
    Make();
    prompts_.AnswerDialog<TNewEditForm>(AcceptWizard);
    window->ActionNewExecute();
    ASSERT_NE(window->ActiveEditor(), nullptr);
    bool opened = false;
    prompts_.AnswerDialog<TNewEditForm>([&](TNewEditForm&) {
        opened = true;
        return false;
    });
    asked.clear();
    window->WorkPropertyChange();
    // While printing, the change is refused with a message before the wizard opens.
    EXPECT_FALSE(opened);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("印字中のデータは変更できません"));
    inUse = false;
    asked.clear();
    answer = IDNO;
    window->WorkPropertyChange();
    // With inUse false, answering No to the confirmation stops the change before the wizard opens.
    EXPECT_FALSE(opened); // the question answered No
    answer = IDYES;
    window->WorkPropertyChange();
    EXPECT_TRUE(opened);
}

} // namespace
} // namespace rk::test
