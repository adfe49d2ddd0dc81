// The editor window inside the main window, driven as the operator drives
// it: typing poles with key events (Japanese text through the input
// method), the pole commands of the pop-up, the jump and the search, and
// the property panel acting on the editor's selection.
#include "app/editor/editframe.h"

#include "app/editor/datalistgrid.h"
#include "app/editor/inputpanel.h"
#include "app/editor/jumpdialog.h"
#include "app/editor/logic/poleclipboard.h"
#include "app/editor/previewpage.h"
#include "app/editor/searchdialog.h"
#include "app/grouping/groupdialog.h"
#include "app/mainwindow.h"
#include "app/properties/fontsizedialog.h"
#include "app/properties/hojyopage.h"
#include "app/properties/propertypanel.h"
#include "app/serialnumbers/renbanform.h"
#include "components/widgets/floatedit.h"
#include "platform/beep.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "support/controlnames.h"
#include "support/editorwindow.h"
#include "support/fakeprompts.h"
#include "support/polefixture.h"
#include "support/pump.h"
#include "support/tempdir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <random>

namespace rk {
namespace {

class EditFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompts.message = [this](const MessageBoxRequest& r) {
            asked.push_back(r.text);
            const int answer = answers.empty() ? r.DefaultAnswer() : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return answer;
        };
        previousBeep_ = SetBeepHandler([this] { ++beeps; });
        // The tests that open a second data set get the settings' defaults too.
        prompts.AnswerDialog<TNewEditForm>(test::AcceptWizard);
        window = test::MainWindowWithNewEditor(prompts, dir / "RK40Win.INI");
        editor = window->ActiveEditor();
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        window.reset();
        prompts.message = nullptr;
        SetBeepHandler(previousBeep_);
    }

    EditDocument& Doc() { return editor->Document(); }
    TInputPanel& Input() { return *editor->InputPanel; }

    // Types into a box as the keyboard does; text outside ASCII comes as an
    // input-method commit, as it does from a Japanese input method.
    static void Type(QWidget* box, const QString& text) {
        box->setFocus();
        for (const QChar c : text) {
            if (c.unicode() < 0x7F) {
                QTest::keyClick(box, c.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(box, &commit);
            }
        }
    }
    static void Enter(QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }
    // A new data set of the settings' defaults, of the work type given, in
    // front.
    void NewData(std::uint8_t type) {
        prompts.AnswerDialog<TNewEditForm>(test::AcceptWizard);
        window->ActionNewExecute();
        editor = window->ActiveEditor();
        Doc().SetWorkType(type);
    }

    static std::string Line(const KDat* pole, int tag = '1') {
        const talk* t = pole ? pole->FindItemByTag(tag) : nullptr;
        return t ? t->Text : "<none>";
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const KDat* p = Doc().HeadPole; p; p = p->NextPole)
            lines.push_back(Line(p));
        return lines;
    }
    // Types one tube pole: its line, Enter, the quantity, Enter.
    void TypePole(const QString& text, const QString& quantity) {
        Type(Input().TextEdit1, text);
        Enter(Input().TextEdit1);
        ASSERT_TRUE(Input().TextKazuEdit->hasFocus()) << "Enter on the last line goes to the quantity";
        // The quantity shown is selected: what is typed replaces it.
        Type(Input().TextKazuEdit, quantity);
        Enter(Input().TextKazuEdit);
    }

    test::FakePrompts prompts;
    test::TempDir dir;
    std::unique_ptr<TMainForm> window;
    TEditFrm* editor = nullptr;
    std::vector<QString> asked;
    std::vector<int> answers;
    int beeps = 0;

private:
    BeepHandler previousBeep_;
};

TEST_F(EditFrameTest, EveryControlIsFoundByItsName) {
    const TEditFrm& e = *editor;
    test::ExpectControlNames(e, {{"EditToolBar", e.EditToolBar},
                                 {"ToolPrintBtn", e.ToolPrintBtn},
                                 {"ToolFontBtn", e.ToolFontBtn},
                                 {"ToolRenbanBtn", e.ToolRenbanBtn},
                                 {"ToolGroupBtn", e.ToolGroupBtn},
                                 {"ToolQuantBtn", e.ToolQuantBtn},
                                 {"EditPage", e.EditPage},
                                 {"TextGrid", e.TextGrid},
                                 {"PreviewPage", e.PreviewPage},
                                 {"InputPanel", e.InputPanel}});
}

TEST_F(EditFrameTest, TypedPolesReachTheDocumentAndTheGrid) {
    EXPECT_TRUE(Input().TextEdit1->hasFocus()) << "a new data set waits for typing";
    TypePole(QStringLiteral("A-01"), QStringLiteral("3"));
    TypePole(QStringLiteral("盤ソ表"), QStringLiteral("12"));

    // Each quantity's Enter appended the next pole, which waits for input.
    ASSERT_EQ(Doc().PoleCount, 3);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A-01", Cp932("盤ソ表"), "<none>"}));
    EXPECT_EQ(Doc().HeadPole->Quantity, 3);
    EXPECT_EQ(Doc().HeadPole->NextPole->Quantity, 12);
    EXPECT_EQ(Doc().CurrentPole, Doc().LastPole());
    EXPECT_TRUE(Input().TextEdit1->hasFocus());
    EXPECT_TRUE(Input().TextEdit1->toPlainText().isEmpty());
    EXPECT_EQ(Doc().Modified, 1);

    // The grid follows: its row is the current pole, the property panel
    // counts the poles.
    EXPECT_EQ(editor->TextGrid->Row(), 3);
    EXPECT_EQ(window->DataPnl->LastNo->text(), QStringLiteral("3"));
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(asked.empty());
}

TEST_F(EditFrameTest, LineTooLongIsRefusedWithTheMessageAndKeptInTheBox) {
    // A 20 mm tube pole holds a few characters of its automatic size only.
    Type(Input().TextEdit1, QString(60, QLatin1Char('W')));
    Enter(Input().TextEdit1);
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("データが入りきりません"));
    EXPECT_EQ(Line(Doc().HeadPole), "") << "the pole keeps its old text";
    EXPECT_EQ(Input().TextEdit1->toPlainText().size(), 60);
    EXPECT_EQ(Doc().PoleCount, 1);
}

TEST_F(EditFrameTest, UpAndDownInTheBoxesWalkThePolesAndKeepTypedText) {
    TypePole(QStringLiteral("P1"), QStringLiteral("1"));
    TypePole(QStringLiteral("P2"), QStringLiteral("1"));
    // Typed into pole 3, then Up without Enter: the text stays with pole 3.
    Type(Input().TextEdit1, QStringLiteral("P3"));
    QTest::keyClick(Input().TextEdit1, Qt::Key_Up);
    EXPECT_EQ(Doc().CurrentPole, Doc().PoleByNumber(2));
    EXPECT_EQ(Input().TextEdit1->toPlainText(), QStringLiteral("P2"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"P1", "P2", "P3"}));
    EXPECT_EQ(editor->TextGrid->Row(), 2);

    // In the grid the arrows walk the poles too, and a selected pole sends
    // the focus back to the first box for typing. With several rows
    // selected a plain arrow walks on from the current pole.
    editor->TextGrid->setFocus();
    QTest::keyClick(editor->TextGrid, Qt::Key_Down);
    EXPECT_EQ(Doc().CurrentPole, Doc().PoleByNumber(3));
    EXPECT_TRUE(Input().TextEdit1->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Doc().SelectedRows.Top, 2);
    EXPECT_EQ(Doc().SelectedRows.Bottom, 3);
    EXPECT_EQ(Doc().CurrentPole, Doc().PoleByNumber(3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(Doc().SelectedRows.Count(), 1);
    EXPECT_EQ(Doc().CurrentPole, Doc().PoleByNumber(2));
}

TEST_F(EditFrameTest, PopupCommandsCopyPasteInsertAndDeleteTheSelectedRows) {
    for (const char* text : {"P1", "P2", "P3"})
        TypePole(QString::fromLatin1(text), QStringLiteral("1"));
    ASSERT_EQ(Doc().PoleCount, 4);

    // Rows 1-2 selected with Shift+Down from row 1, copied, pasted at pole 3.
    Doc().JumpToPole(1);
    editor->TextGrid->setFocus();
    QTest::keyClick(editor->TextGrid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Doc().SelectedRows.Top, 1);
    EXPECT_EQ(Doc().SelectedRows.Bottom, 2);
    editor->PopMenu_Copy->trigger();
    EXPECT_EQ(window->Clipboard().ClipboardState(), 1);
    Doc().JumpToPole(3);
    editor->PopMenu_Paste->trigger();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"P1", "P2", "P1", "P2", "P3", "<none>"}));
    EXPECT_EQ(Doc().CurrentPole, Doc().PoleByNumber(3)) << "the first pasted pole is current";

    // The clipboard serves another editor too.
    TEditFrm* first = editor;
    window->ActionNewExecute();
    editor = window->ActiveEditor();
    ASSERT_NE(editor, first);
    editor->PopMenu_Paste->trigger();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"P1", "P2", "<none>"}));

    // Insert before pole 2, then delete rows 1-2.
    Doc().JumpToPole(2);
    editor->PopMenu_Ins->trigger();
    EXPECT_EQ(Doc().PoleCount, 4);
    EXPECT_EQ(Line(Doc().PoleByNumber(2)), "<none>");
    Doc().JumpToPole(1);
    editor->TextGrid->setFocus();
    QTest::keyClick(editor->TextGrid, Qt::Key_Down, Qt::ShiftModifier);
    editor->PopMenu_Del->trigger();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"P2", "<none>"}));
    EXPECT_EQ(Doc().CurrentPole, Doc().HeadPole);
    EXPECT_EQ(editor->TextGrid->Row(), 1);

    // Delete everything: one empty pole is left, and it is current.
    editor->MenuAllSel->trigger();
    editor->PopMenu_Del->trigger();
    EXPECT_EQ(Doc().PoleCount, 1);
    EXPECT_EQ(Doc().CurrentPole, Doc().HeadPole);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"<none>"}));
}

TEST_F(EditFrameTest, SearchWalksTheMatchesAndNeverMatchesInsideACharacter) {
    // 表 and ソ end in the byte of "\"; only the real "\" pole matches it.
    // A "\" typed is replaced by the quick input, here itself a "\".
    editor->QuickEditText = [] { return QStringLiteral("\\"); };
    for (const QString& text : {QStringLiteral("表A"), QStringLiteral("X\\1"), QStringLiteral("ソA")})
        TypePole(text, QStringLiteral("1"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{Cp932("表A"), "X\\1", Cp932("ソA"), "<none>"}));

    const auto searchFor = [this](const QString& text) {
        prompts.AnswerDialog<TSearchDialog>([text](TSearchDialog& dialog) {
            dialog.ScText->setText(text);
            dialog.ChkScTop->setChecked(true);
            return true;
        });
    };
    searchFor(QStringLiteral("\\"));
    answers = {IDYES, IDYES};
    editor->MenuSearch->trigger();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], QStringLiteral("次を探しますか？"));
    EXPECT_EQ(asked[1], QStringLiteral("見つかりませんでした"));
    EXPECT_EQ(Doc().CurrentPole, Doc().PoleByNumber(2));

    // Two matches for "A", the second one ends the search on No.
    asked.clear();
    searchFor(QStringLiteral("A"));
    answers = {IDYES, IDNO};
    editor->MenuSearch->trigger();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Doc().CurrentPole, Doc().PoleByNumber(3));

    // The jump goes to the number chosen; one above the count does nothing.
    prompts.AnswerDialog<TJumpDialog>([](TJumpDialog& dialog) {
        EXPECT_EQ(dialog.MsgLbl2->text(), QStringLiteral("4"));
        EXPECT_EQ(dialog.Select->Value(), 3);
        dialog.Select->SetValue(1);
        dialog.OkBtnClick();
        return dialog.result() == QDialog::Accepted;
    });
    editor->MenuJump->trigger();
    EXPECT_EQ(Doc().CurrentPole, Doc().HeadPole);
    prompts.AnswerDialog<TJumpDialog>([](TJumpDialog& dialog) {
        dialog.JumpNumber = 9;
        return true;
    });
    editor->MenuJump->trigger();
    EXPECT_EQ(Doc().CurrentPole, Doc().HeadPole);
}

TEST_F(EditFrameTest, PropertyPanelActsOnTheEditorsSelectedPoles) {
    for (const char* text : {"P1", "P2", "P3"})
        TypePole(QString::fromLatin1(text), QStringLiteral("1"));
    TPropertyPanel& panel = *window->DataPnl;
    ASSERT_TRUE(panel.isVisible());
    ASSERT_EQ(panel.Target(), editor);

    // Rows 2-3 get centred.
    Doc().JumpToPole(2);
    editor->TextGrid->setFocus();
    QTest::keyClick(editor->TextGrid, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(Doc().SelectedRows.Count(), 2);
    panel.P_Position->setCurrentIndex(2);
    emit panel.P_Position->activated(2);
    EXPECT_EQ(Doc().PoleByNumber(1)->Position, 1);
    EXPECT_EQ(Doc().PoleByNumber(2)->Position, 2);
    EXPECT_EQ(Doc().PoleByNumber(3)->Position, 2);

    // Selecting a pole shows it on the pole page without applying anything.
    Doc().JumpToPole(1);
    EXPECT_EQ(panel.P_Position->currentIndex(), 1);
    EXPECT_EQ(panel.NowNo->value(), 1);
    EXPECT_EQ(Doc().PoleByNumber(2)->Position, 2);

    // The pole number box moves the editor.
    panel.NowNo->setValue(3);
    EXPECT_EQ(Doc().CurrentPole, Doc().PoleByNumber(3));
    EXPECT_EQ(editor->TextGrid->Row(), 3);

    // A disabled editor (its print job is queued) ignores the panel.
    editor->setEnabled(false);
    panel.P_Position->setCurrentIndex(0);
    emit panel.P_Position->activated(0);
    EXPECT_EQ(Doc().PoleByNumber(3)->Position, 2);
    editor->setEnabled(true);
}

TEST_F(EditFrameTest, ToolBarShowsTheButtonsOfTheWorkType) {
    struct Expected {
        std::uint8_t type;
        bool quantity; // 数量固定
        bool group;    // グループ入力
    };
    const Expected byType[] = {
        {wtTube, true, false},         {wtPlate, false, true},          {wtGridLabel, true, false},
        {wtLongLabelEdge, true, true}, {wtLongLabelCentre, true, true},
    };
    // Every type after every other, both ways, so that a button hidden for
    // one type comes back for the next.
    const std::uint8_t order[] = {wtTube,          wtPlate,     wtGridLabel,       wtPlate,
                                  wtLongLabelEdge, wtGridLabel, wtLongLabelCentre, wtTube,
                                  wtLongLabelEdge, wtTube};
    for (const std::uint8_t type : order) {
        const Expected& want = byType[type];
        SCOPED_TRACE("work type " + std::to_string(type));
        Doc().SetWorkType(type);
        const auto shown = [&] {
            return editor->ToolQuantBtn->isVisible() == want.quantity &&
                   editor->ToolGroupBtn->isVisible() == want.group;
        };
        test::PumpUntil(shown, std::chrono::seconds(2));
        // The tool bar lays itself out again when the window changes size.
        window->resize(window->width() - 1, window->height());
        test::PumpFor(std::chrono::milliseconds(20));
        window->resize(window->width() + 1, window->height());
        test::PumpUntil(shown, std::chrono::seconds(2));
        EXPECT_EQ(editor->ToolQuantBtn->isVisible(), want.quantity);
        EXPECT_EQ(editor->ToolGroupBtn->isVisible(), want.group);
        // The buttons of every type stay where the operator finds them.
        EXPECT_TRUE(editor->ToolPrintBtn->isVisible());
        EXPECT_TRUE(editor->ToolFontBtn->isVisible());
        EXPECT_TRUE(editor->ToolRenbanBtn->isVisible());
    }
}

TEST_F(EditFrameTest, PrintImagePageDrawsTheStripOnceWhenShown) {
    TypePole(QStringLiteral("A1"), QStringLiteral("2"));
    EXPECT_FALSE(Doc().FrontMarginPole->Visible) << "the first pole of a new tube is cut: no front edge";
    editor->MenuPreview->trigger();
    ASSERT_EQ(editor->EditPage->currentWidget(), editor->PreviewPage);
    test::PumpUntil([&] { return !editor->PreviewDirty(); });
    const QImage& picture = editor->PreviewPage->Picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.height(), Doc().HeadPole->Height + 15) << "room for the quantities below";
    // Selecting a pole returns the drawing tools to 選択.
    editor->PreviewPage->ToolLineBtn->click();
    ASSERT_FALSE(editor->PreviewPage->ToolSelBtn->isChecked());
    Doc().JumpToPole(1);
    EXPECT_TRUE(editor->PreviewPage->ToolSelBtn->isChecked());
    // Typing on the data-list page marks it dirty; it is drawn when shown.
    editor->MenuDataList->trigger();
    TypePole(QStringLiteral("B2"), QStringLiteral("1"));
    EXPECT_TRUE(editor->PreviewDirty());
    editor->MenuPreview->trigger();
    test::PumpUntil([&] { return !editor->PreviewDirty(); });
    EXPECT_FALSE(editor->PreviewDirty());
}

TEST_F(EditFrameTest, ABandOnThePrintImageIsTheDataListsSelection) {
    for (const char* text : {"P1", "P2", "P3"})
        TypePole(QString::fromLatin1(text), QStringLiteral("1"));
    editor->MenuPreview->trigger();
    test::PumpUntil([&] { return !editor->PreviewDirty(); });
    // A band from the middle of pole 2 to the middle of pole 3.
    const auto middle = [&](int number) {
        const KDat* p = Doc().PoleByNumber(number);
        return QPoint(p->StripPos.x - Doc().ScrollPos + p->Width / 2, p->StripPos.y + p->Height / 2);
    };
    QWidget* box = editor->PreviewPage->DrawPBox;
    QTest::mousePress(box, Qt::LeftButton, {}, middle(2));
    QTest::mouseMove(box, middle(3));
    QTest::mouseRelease(box, Qt::LeftButton, {}, middle(3));
    ASSERT_EQ(Doc().SelectedRows.Top, 2);
    ASSERT_EQ(Doc().SelectedRows.Bottom, 3);

    editor->MenuDataList->trigger();
    const GridRect marked = editor->TextGrid->Selection();
    EXPECT_EQ(marked.Top, 2);
    EXPECT_EQ(marked.Bottom, 3);
    EXPECT_EQ(editor->TextGrid->Row(), 2) << "the current pole's row";
    // What is marked is what the commands take.
    editor->PopMenu_Copy->trigger();
    Doc().JumpToPole(4);
    editor->PopMenu_Paste->trigger();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"P1", "P2", "P3", "P2", "P3", "<none>"}));
}

TEST_F(EditFrameTest, QuickInputIsWhatABackslashStandsFor) {
    TInputBox* quick = window->HojyoPage->QuickEdit;
    // "\" and Enter mean nothing in the quick input itself.
    Type(quick, QStringLiteral("N\\O"));
    Enter(quick);
    EXPECT_EQ(quick->Text(), QStringLiteral("NO"));
    Type(quick, QStringLiteral("盤"));
    TypePole(QStringLiteral("\\-1"), QStringLiteral("1"));
    EXPECT_EQ(Line(Doc().HeadPole), Cp932("NO盤-1"));
}

TEST_F(EditFrameTest, SymbolButtonsWriteIntoTheFocusedBoxOnly) {
    TInputBox* box = Input().TextEdit1;
    Type(box, QStringLiteral("A盤B"));
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor); // 盤 selected
    box->setTextCursor(cursor);
    Doc().Modified = 0;
    window->HojyoPage->SymbolBtns[19]->click(); // φ
    EXPECT_TRUE(box->hasFocus()) << "the buttons take no focus";
    EXPECT_EQ(box->Text(), QStringLiteral("AφB"));
    window->HojyoPage->SymbolBtns[25]->click(); // ┌ behind φ
    EXPECT_EQ(box->Text(), QStringLiteral("Aφ┌B"));
    EXPECT_EQ(Doc().Modified, 1);
    Enter(box);
    EXPECT_EQ(Line(Doc().HeadPole), Cp932("Aφ┌B"));

    // The quick input takes symbols too; a focused grid takes none.
    window->HojyoPage->QuickEdit->setFocus();
    window->HojyoPage->SymbolBtns[0]->click();
    EXPECT_EQ(window->HojyoPage->QuickText(), QStringLiteral("＃"));
    editor->TextGrid->setFocus();
    window->HojyoPage->SymbolBtns[0]->click();
    EXPECT_EQ(window->HojyoPage->QuickText(), QStringLiteral("＃"));
    EXPECT_EQ(box->Text(), QStringLiteral("Aφ┌B"));
}

TEST_F(EditFrameTest, CharacterMenuPutsTheFocusOnThePanelsBoxes) {
    const QList<QAction*> items = window->F2Menu->actions();
    ASSERT_EQ(items.size(), 5);
    TPropertyPanel& panel = *window->DataPnl;
    const std::vector<QWidget*> boxes = {panel.P_FontName, panel.P_FontSize, panel.P_DataLine, panel.P_Angle};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        panel.PropertyPage->setCurrentIndex(0);
        items[int(i)]->trigger();
        EXPECT_EQ(panel.PropertyPage->currentIndex(), 1) << i;
        EXPECT_TRUE(boxes[i]->hasFocus()) << i;
    }
    items[4]->trigger();
    EXPECT_EQ(panel.PropertyPage->currentWidget(), panel.HojyoSheet);
}

// A start value typed into the serial dialog is stored in the start pole by
// its OK, before the range is looked at. When the series is then refused,
// the line box shows that value: Enter in it keeps it in the pole.
TEST_F(EditFrameTest, SerialStartValueOfARefusedSeriesShowsInTheLineBox) {
    const struct {
        const char* name;
        const char* end;
        int capacity; // 0: the settings' own
        const char* message;
    } cases[] = {
        {"equal values", "X1", 0, "連番を作成できませんでした"},
        {"no range", "Y9", 0, "連番を作成できませんでした"},
        {"past the capacity", "X30", 5, "データが多すぎます"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.AnswerDialog<TNewEditForm>(test::AcceptWizard);
        window->ActionNewExecute();
        editor = window->ActiveEditor();
        if (c.capacity) Doc().PoleCapacity = c.capacity;
        ASSERT_EQ(Line(Doc().HeadPole), "<none>");
        ASSERT_TRUE(Input().TextEdit1->Text().isEmpty());
        prompts.AnswerDialog<TRenbanForm>([&c](TRenbanForm& form) {
            form.FormShow();
            EXPECT_FALSE(form.TopStr->isReadOnly()) << "an empty line takes a typed start value";
            form.TopStr->setText(QStringLiteral("X1"));
            form.LastStr->setText(QString::fromLatin1(c.end));
            form.OkBtnClick();
            return form.result() == QDialog::Accepted;
        });
        asked.clear();
        editor->ToolRenbanBtn->click();
        ASSERT_EQ(asked, std::vector<QString>{QString::fromUtf8(c.message)});
        EXPECT_EQ(Doc().PoleCount, 1) << "no pole made";
        EXPECT_EQ(Line(Doc().HeadPole), "X1") << "the start value stays in its pole";
        EXPECT_EQ(Input().TextEdit1->Text(), QStringLiteral("X1"));
        Enter(Input().TextEdit1);
        EXPECT_EQ(Line(Doc().HeadPole), "X1");
        EXPECT_EQ(Input().TextEdit1->Text(), QStringLiteral("X1"));
    }
}

// The commands that ask through a dialog, each answered so that it ends on
// the pole it started from.
struct DialogCommandCase {
    const char* name;
    std::uint8_t type;
    std::function<bool(QDialog&)> answer;
    std::function<void(TEditFrm&)> run;
    const char* message; // "": none
};

std::vector<DialogCommandCase> DialogCommandsOnThePole() {
    const auto cancel = [](QDialog&) { return false; };
    return {
        {"serial cancelled", wtTube, cancel, [](TEditFrm& e) { e.ToolRenbanBtn->click(); }, ""},
        {"group cancelled", wtPlate, cancel, [](TEditFrm& e) { e.ToolGroupBtn->click(); }, ""},
        {"group of one refused", wtPlate,
         [](QDialog& d) {
             EXPECT_NE(dynamic_cast<TGroupDialog*>(&d), nullptr);
             return true;
         },
         [](TEditFrm& e) { e.PopMenu_Group->trigger(); }, "グループを作成する範囲を決定して下さい"},
        {"pole font cancelled", wtTube, cancel, [](TEditFrm& e) { e.ToolFontBtn->click(); }, ""},
        {"line font cancelled", wtTube, cancel, [](TEditFrm& e) { e.PopupFontChgClick(1); }, ""},
        {"search without a match", wtTube,
         [](QDialog& d) {
             auto& search = dynamic_cast<TSearchDialog&>(d);
             search.ScText->setText(QStringLiteral("QQ"));
             search.ChkScTop->setChecked(true);
             return true;
         },
         [](TEditFrm& e) { e.MenuSearch->trigger(); }, "見つかりませんでした"},
        {"jump to the current pole", wtTube,
         [](QDialog& d) {
             dynamic_cast<TJumpDialog&>(d).JumpNumber = 1;
             return true;
         },
         [](TEditFrm& e) { e.MenuJump->trigger(); }, ""},
    };
}

std::vector<QString> Messages(const char* message) {
    return *message ? std::vector<QString>{QString::fromUtf8(message)} : std::vector<QString>{};
}

// Every command that asks through a dialog, whatever its answer: text typed
// into a line box reaches its pole, as leaving the box would, and when the
// command ends the box shows the current pole. Here each command ends on the
// pole it started from.
TEST_F(EditFrameTest, LineBoxesShowTheCurrentPoleAfterEveryDialogCommand) {
    for (const auto& c : DialogCommandsOnThePole()) {
        SCOPED_TRACE(c.name);
        NewData(c.type);
        Doc().SelectPole(Doc().HeadPole);
        Type(Input().TextEdit1, QStringLiteral("ZZ"));
        ASSERT_EQ(Line(Doc().HeadPole), "<none>") << "typing alone changes nothing";
        int dialogs = 0;
        prompts.dialog = [&](QDialog& d) {
            ++dialogs;
            return c.answer(d);
        };
        asked.clear();
        c.run(*editor);
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(asked, Messages(c.message));
        ASSERT_EQ(Doc().CurrentPole, Doc().HeadPole);
        EXPECT_EQ(Line(Doc().HeadPole), "ZZ");
        EXPECT_EQ(Input().TextEdit1->Text(), QStringLiteral("ZZ"));
        EXPECT_FALSE(Input().TextEdit1->Edited()) << "the box holds what its pole holds";
    }
}

// A typed text too long for its line: leaving the box for the dialog
// refuses it silently, and as the command ends on the same pole the box
// holds the text again, still to be committed: Enter then tells why it
// does not go in.
TEST_F(EditFrameTest, OverLongTypedTextStaysInItsBoxThroughEveryDialogCommand) {
    const QString typed(60, u'W');
    for (const auto& c : DialogCommandsOnThePole()) {
        SCOPED_TRACE(c.name);
        NewData(c.type);
        Doc().SelectPole(Doc().HeadPole);
        Type(Input().TextEdit1, typed);
        int dialogs = 0;
        prompts.dialog = [&](QDialog& d) {
            ++dialogs;
            return c.answer(d);
        };
        asked.clear();
        beeps = 0;
        c.run(*editor);
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(asked, Messages(c.message)) << "leaving the box is silent";
        EXPECT_EQ(beeps, 0);
        ASSERT_EQ(Doc().CurrentPole, Doc().HeadPole);
        ASSERT_EQ(Line(Doc().HeadPole), "") << "the text does not fit";
        EXPECT_EQ(Input().TextEdit1->Text(), typed);

        asked.clear();
        Enter(Input().TextEdit1);
        EXPECT_EQ(asked, Messages("データが入りきりません"));
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(Input().TextEdit1->Text(), typed);
    }
}

// A command that ends on another pole cannot keep a refused text in its box:
// the operator hears and reads why it is gone, as Enter would tell.
TEST_F(EditFrameTest, OverLongTypedTextLeftBehindByADialogCommandIsTold) {
    const struct {
        const char* name;
        std::uint8_t type;
        std::function<bool(QDialog&)> answer;
        std::function<void(TEditFrm&)> run;
        std::vector<int> answers; // to the command's own questions
    } cases[] = {
        {"jump to the second pole",
         wtTube,
         [](QDialog& d) {
             dynamic_cast<TJumpDialog&>(d).JumpNumber = 2;
             return true;
         },
         [](TEditFrm& e) { e.MenuJump->trigger(); },
         {}},
        {"search finding the second pole",
         wtTube,
         [](QDialog& d) {
             auto& search = dynamic_cast<TSearchDialog&>(d);
             search.ScText->setText(QStringLiteral("Q2"));
             search.ChkScTop->setChecked(true);
             return true;
         },
         [](TEditFrm& e) { e.MenuSearch->trigger(); },
         {IDNO}},
        {"group of both poles",
         wtPlate,
         [](QDialog&) { return true; },
         [](TEditFrm& e) { e.ToolGroupBtn->click(); },
         {}},
    };
    const QString typed(60, u'W');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewData(c.type);
        KDat* second = Doc().AppendLastPole(true);
        talk* t = second->AddPoleText("Q2");
        t->LineTag = '1';
        Doc().RelayoutPole(second);
        KDat* first = Doc().HeadPole;
        Doc().SelectPole(first);
        Doc().SelectedRows = {1, 2};
        Type(Input().TextEdit1, typed);
        prompts.dialog = c.answer;
        answers = c.answers;
        asked.clear();
        beeps = 0;
        c.run(*editor);
        ASSERT_NE(Doc().CurrentPole, first) << "the command left the pole";
        EXPECT_EQ(Line(first), "");
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), QStringLiteral("データが入りきりません"));
        EXPECT_EQ(asked.size(), c.answers.size() + 1);
        EXPECT_EQ(beeps, 1);
        EXPECT_NE(Input().TextEdit1->Text(), typed) << "the box shows the current pole";
    }
}

// Random keys, commands and panel choices in the real window: whatever the
// order, the document stays sound and the grid, the input boxes and the
// panel show its current pole.
TEST_F(EditFrameTest, RandomOperatorActionsKeepWindowAndDocumentInStep) {
    window->AppSettings().EditMax = 12;
    window->ActionNewExecute();
    editor = window->ActiveEditor();
    ASSERT_EQ(Doc().PoleCapacity, 12);
    std::mt19937 rng(11);
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
    const std::vector<QAction*> commands = {editor->PopMenu_Cut, editor->PopMenu_Copy, editor->PopMenu_Paste,
                                            editor->PopMenu_Ins, editor->PopMenu_Del,  editor->MenuAllSel,
                                            editor->MenuDataAdd, editor->MenuJmpTop,   editor->MenuJmpLast,
                                            editor->MenuPreview, editor->MenuDataList, editor->MenuList};
    TPropertyPanel& panel = *window->DataPnl;
    const std::vector<QComboBox*> boxes = {panel.P_DataLine, panel.P_SplitLine, panel.P_Angle,
                                           panel.P_Position, panel.P_DividingLine};
    answers.assign(10000, IDOK);
    for (int step = 1; step <= 400; ++step) {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : editor;
        switch (pick(0, 7)) {
        case 0:
            Type(focus, QString::fromLatin1(pick(0, 1) ? "AB" : "X 1"));
            break;
        case 1:
            QTest::keyClick(focus, Qt::Key_Return, pick(0, 3) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        case 2: {
            const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
            QTest::keyClick(focus, keys[pick(0, 3)], pick(0, 2) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        }
        case 3:
        case 4:
            commands[std::size_t(pick(0, int(commands.size()) - 1))]->trigger();
            break;
        case 5: {
            QComboBox* box = boxes[std::size_t(pick(0, int(boxes.size()) - 1))];
            const int index = pick(0, box->count() - 1);
            box->setCurrentIndex(index);
            emit box->activated(index);
            break;
        }
        case 6:
            panel.NowNo->setValue(pick(1, Doc().PoleCount));
            break;
        case 7:
            editor->TextGrid->setFocus();
            break;
        }
        QCoreApplication::processEvents();
        test::ExpectSoundChain(Doc());
        EXPECT_EQ(editor->TextGrid->Row(), Doc().PoleNumber(Doc().CurrentPole));
        EXPECT_EQ(panel.NowNo->value(), Doc().PoleNumber(Doc().CurrentPole));
        ASSERT_FALSE(HasFailure()) << "step " << step;
    }
}

} // namespace
} // namespace rk
