// Grouping and serial numbers from the editor inside the main window: the
// tool buttons and the pop-up and F3 items per work type, the commands with
// their dialogs answered, the settings kept by the main window, refusals
// while the printer reads the document, and a series that is cancelled
// while the editor cannot be closed.
#include "app/editor/datalistgrid.h"
#include "app/editor/editframe.h"
#include "app/grouping/groupdialog.h"
#include "app/mainwindow.h"
#include "app/serialnumbers/renbanform.h"
#include "components/widgets/canceldialog.h"
#include "components/widgets/floatedit.h"
#include "platform/messagebox.h"
#include "support/editorwindow.h"
#include "support/fakeprompts.h"
#include "support/polefixture.h"
#include "support/tempdir.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace rk {
namespace {

class GroupEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompts.message = [this](const MessageBoxRequest& r) {
            asked.push_back(r.text);
            return r.DefaultAnswer();
        };
        // The group and serial dialogs are answered by the test's hooks,
        // with the dialog's modal result.
        prompts.dialog = [this](QDialog& shown) {
            if (auto* group = dynamic_cast<TGroupDialog*>(&shown))
                return groupAnswer && groupAnswer(*group) == QDialog::Accepted;
            if (auto* serial = dynamic_cast<TRenbanForm*>(&shown))
                return renbanAnswer && renbanAnswer(*serial) == QDialog::Accepted;
            ADD_FAILURE() << "a dialog the test did not expect";
            return false;
        };
        window = test::MainWindowWithNewEditor(prompts, dir / "RK40Win.INI");
        editor = window->ActiveEditor();
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override { window.reset(); }

    EditDocument& Doc() { return editor->Document(); }

    // `texts` in line 1 of a nameplate document, rows [top, bottom] selected.
    void Fill(const std::vector<std::string>& texts, int top = 1, int bottom = 1,
              std::uint8_t type = wtPlate) {
        Doc().SetWorkType(type);
        KDat* p = Doc().HeadPole;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i > 0) p = p->NextPole ? p->NextPole : Doc().AppendLastPole(true);
            talk* t = p->FindItemByTag(tagLine1);
            if (!t) {
                t = p->AddPoleText("");
                t->LineTag = tagLine1;
            }
            t->Text = texts[i];
            Doc().RelayoutPole(p);
        }
        Select(top, bottom);
    }
    // The grid's selected rows, as the commands read them.
    void Select(int top, int bottom) {
        Doc().SelectPole(Doc().PoleByNumber(top));
        Doc().SelectedRows = {top, bottom};
    }
    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (const KDat* p = Doc().HeadPole; p; p = p->NextPole) {
            const talk* t = p->FindItemByTag(tagLine1);
            out.push_back(p->FirstMember ? "G" + std::to_string(p->MemberCount) : t ? t->Text : "");
        }
        return out;
    }
    QAction* F3Item(const QString& text) {
        for (QAction* a : window->F3Menu->actions())
            if (a->text() == text) return a;
        return nullptr;
    }

    test::FakePrompts prompts; // first in, last out: it outlives the window
    test::TempDir dir;
    std::unique_ptr<TMainForm> window;
    TEditFrm* editor = nullptr;
    std::vector<QString> asked;
    std::function<int(TGroupDialog&)> groupAnswer;
    std::function<int(TRenbanForm&)> renbanAnswer;
};

TEST_F(GroupEditorTest, ItemsFollowTheWorkTypeAndTheSelection) {
    struct Case {
        std::uint8_t type;
        bool groups;
    };
    for (const Case c : {Case{wtTube, false}, Case{wtPlate, true}, Case{wtGridLabel, false},
                         Case{wtLongLabelEdge, true}, Case{wtLongLabelCentre, true}}) {
        SCOPED_TRACE(int(c.type));
        Doc().SetWorkType(c.type);
        EXPECT_TRUE(editor->ToolRenbanBtn->isEnabled());
        // A hidden action or button counts as disabled.
        EXPECT_EQ(editor->ToolGroupBtn->isEnabled(), c.groups);
        for (const int rows : {1, 2, 3}) {
            Select(1, rows);
            emit editor->TextPopup->aboutToShow();
            EXPECT_EQ(editor->PopMenu_Renban->isEnabled(), rows < 3);
            EXPECT_EQ(editor->PopMenu_Group->isVisible(), c.groups);
            EXPECT_EQ(editor->PopMenu_Group->isEnabled(), c.groups);
            EXPECT_FALSE(editor->PopMenu_GroupSplit->isVisible()) << "the pole is no group";
            emit window->F3Menu->aboutToShow();
            EXPECT_EQ(window->F3Menu_Group->isVisible(), c.groups);
            EXPECT_FALSE(window->F3Menu_GroupSplit->isVisible());
        }
    }
}

TEST_F(GroupEditorTest, PopupAndF3MenuEachFollowTheirOwnGroupRule) {
    // Poles 1 and 4 plain, 2 a group of two. Both menus offer ungrouping
    // for the group alone. Grouping: the pop-up only from a pole that is no
    // group; the F3 menu also for a range of several rows from the group.
    Fill({"P1", "P2", "P3", "P4", "P5"}, 2, 3);
    groupAnswer = [](TGroupDialog&) { return int(QDialog::Accepted); };
    editor->MakeGroupClick();
    ASSERT_EQ(Doc().PoleByNumber(2)->MemberCount, 2);
    struct Items {
        bool group, ungroup;
    };
    struct Case {
        int current, top, bottom;
        Items popup, f3;
    };
    const Items none{false, false}, group{true, false}, ungroup{false, true};
    for (const Case c : {Case{2, 2, 2, ungroup, ungroup}, Case{2, 2, 3, none, group}, Case{2, 1, 2, none, group},
                         Case{1, 1, 1, group, group}, Case{1, 1, 2, group, group}, Case{3, 2, 4, group, group}}) {
        SCOPED_TRACE(testing::Message() << "current " << c.current << " rows " << c.top << "-" << c.bottom);
        Doc().SelectPole(Doc().PoleByNumber(c.current));
        Doc().SelectedRows = {c.top, c.bottom};
        emit editor->TextPopup->aboutToShow();
        emit window->F3Menu->aboutToShow();
        EXPECT_EQ(editor->PopMenu_Group->isVisible(), c.popup.group);
        EXPECT_EQ(editor->PopMenu_GroupSplit->isVisible(), c.popup.ungroup);
        EXPECT_EQ(window->F3Menu_Group->isVisible(), c.f3.group);
        EXPECT_EQ(window->F3Menu_GroupSplit->isVisible(), c.f3.ungroup);
    }
}

TEST_F(GroupEditorTest, GroupAndUngroupThroughTheDialogAndTheMenus) {
    Fill({"P1", "P2", "P3", "P4"}, 2, 3);
    const int rows = Doc().GridRows;
    int shown = 0;
    groupAnswer = [&](TGroupDialog& d) {
        ++shown;
        EXPECT_EQ(d.Count(), 2);
        EXPECT_EQ(d.GrpName->currentIndex(), gkUpper) << "the stored kind";
        return int(QDialog::Accepted);
    };
    editor->MakeGroupClick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"P1", "G2", "P4"}));
    EXPECT_EQ(Doc().GridRows, rows - 1);
    EXPECT_EQ(Doc().CurrentPole, Doc().PoleByNumber(2));
    test::ExpectSoundChain(Doc());

    // On the group, one row: the pop-up and F3 offer ungrouping only.
    Select(2, 2);
    emit editor->TextPopup->aboutToShow();
    EXPECT_FALSE(editor->PopMenu_Group->isVisible());
    EXPECT_TRUE(editor->PopMenu_GroupSplit->isVisible());
    emit window->F3Menu->aboutToShow();
    EXPECT_FALSE(window->F3Menu_Group->isVisible());
    EXPECT_TRUE(window->F3Menu_GroupSplit->isVisible());
    window->F3Menu_GroupSplit->trigger();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"P1", "P2", "P3", "P4"}));
    EXPECT_EQ(Doc().GridRows, rows);
    test::ExpectSoundChain(Doc());

    // A regroup is refused with its message.
    groupAnswer = [](TGroupDialog&) { return int(QDialog::Accepted); };
    Select(1, 2);
    editor->PopMenu_Group->trigger();
    Select(1, 3);
    editor->PopMenu_Group->trigger();
    EXPECT_EQ(asked.back(), QStringLiteral("グループを再グループ化することはできません"));
    // Cancel changes nothing.
    groupAnswer = [](TGroupDialog&) { return int(QDialog::Rejected); };
    Select(3, 4);
    const auto before = Labels();
    F3Item(QStringLiteral("グループ化"))->trigger();
    EXPECT_EQ(Labels(), before);
}

TEST_F(GroupEditorTest, TheMainWindowKeepsTheCustomChoices) {
    Fill({"P1", "P2", "P3"}, 1, 2);
    groupAnswer = [](TGroupDialog& d) {
        d.GrpName->setCurrentIndex(gkLowerCustom);
        d.SplitLine->setCurrentIndex(glFull);
        d.CharRet->setCurrentIndex(4);
        return int(QDialog::Accepted);
    };
    editor->MakeGroupClick();
    EXPECT_EQ(window->AppSettings().GrpType, gkLowerCustom);
    EXPECT_EQ(window->AppSettings().GrpLine, glFull);
    groupAnswer = [](TGroupDialog& d) {
        EXPECT_EQ(d.CharRet->currentIndex(), 4) << "kept for the session";
        d.GrpName->setCurrentIndex(gkUpper);
        d.SplitLine->setCurrentIndex(glNone);
        return int(QDialog::Rejected);
    };
    Select(2, 3);
    editor->MakeGroupClick();
    EXPECT_EQ(window->AppSettings().GrpType, gkLowerCustom) << "nothing stored on Cancel";
}

TEST_F(GroupEditorTest, SerialNumbersFromTheToolButton) {
    Fill({"A1", "Z"});
    renbanAnswer = [](TRenbanForm& f) {
        f.FormShow(); // what showing it runs
        EXPECT_EQ(f.TopStr->text(), QStringLiteral("A1"));
        EXPECT_FALSE(f.LastStr->isReadOnly());
        f.LastStr->setText(QStringLiteral("A4"));
        f.OkBtnClick();
        return f.result();
    };
    editor->ToolRenbanBtn->click();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"A1", "A2", "A3", "A4", "Z"}));
    EXPECT_EQ(Doc().CurrentPole, Doc().PoleByNumber(4));
    EXPECT_TRUE(editor->isEnabled());
    test::ExpectSoundChain(Doc());

    // Three rows, or two that differ in no line, are refused.
    Select(1, 3);
    editor->ToolRenbanBtnClick();
    EXPECT_EQ(asked.back(), QStringLiteral("選択データが多すぎます"));
    Fill({"A1", "A1"}, 1, 2);
    editor->ToolRenbanBtnClick();
    EXPECT_EQ(asked.back(), QStringLiteral("選択データでは連番は作成できません"));
}

// The command marks the document changed whether or not a pole comes of
// it: a start value typed into an empty line stays in the pole, and closing
// asks whether to save it.
TEST_F(GroupEditorTest, ASeriesWithoutAPoleStillMarksTheDocumentChanged) {
    const struct {
        const char* name;
        std::vector<std::string> texts;
        const char* typedStart; // null: the start pole holds it
        const char* end;
        int step;
        std::vector<std::string> after;
        const char* message; // null: none
    } cases[] = {
        {"typed start, a step past the end", {"", "Z"}, "1", "2", 5, {"1", "Z"}, nullptr},
        {"typed start equal to the end", {"", "Z"}, "7", "7", 1, {"7", "Z"}, "連番を作成できませんでした"},
        {"stored start, a step past the end", {"5", "Z"}, nullptr, "6", 3, {"5", "Z"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.texts);
        Doc().Modified = 0;
        renbanAnswer = [&c](TRenbanForm& f) {
            f.FormShow();
            EXPECT_EQ(f.TopStr->isReadOnly(), c.typedStart == nullptr);
            if (c.typedStart) f.TopStr->setText(QString::fromUtf8(c.typedStart));
            f.LastStr->setText(QString::fromUtf8(c.end));
            f.RenStep->SetValue(c.step);
            f.OkBtnClick();
            return f.result();
        };
        asked.clear();
        editor->ToolRenbanBtn->click();
        EXPECT_EQ(Labels(), c.after);
        if (c.message)
            EXPECT_EQ(asked, std::vector<QString>{QString::fromUtf8(c.message)});
        else
            EXPECT_TRUE(asked.empty());
        EXPECT_EQ(Doc().Modified, 1);

        // Closing asks about the change; Cancel keeps the editor.
        asked.clear();
        prompts.message = [this](const MessageBoxRequest& r) {
            asked.push_back(r.text);
            return IDCANCEL;
        };
        EXPECT_FALSE(editor->QueryClose());
        EXPECT_EQ(asked, std::vector<QString>{QStringLiteral("新規1 を保存しますか？")});
        prompts.message = [this](const MessageBoxRequest& r) {
            asked.push_back(r.text);
            return r.DefaultAnswer();
        };
    }
}

TEST_F(GroupEditorTest, APrintedDocumentIsNeitherGroupedNorExpanded) {
    Fill({"A1", "A2", "A3"}, 1, 2);
    editor->InUseByPrinter = [](const EditDocument&) { return true; };
    bool dialogShown = false;
    groupAnswer = [&](TGroupDialog&) {
        dialogShown = true;
        return int(QDialog::Accepted);
    };
    renbanAnswer = [&](TRenbanForm&) {
        dialogShown = true;
        return int(QDialog::Accepted);
    };
    editor->MakeGroupClick();
    editor->ToolRenbanBtnClick();
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"A1", "A2", "A3"}));
}

TEST_F(GroupEditorTest, ACancelledSeriesKeepsItsPolesAndTheEditorStaysOpen) {
    Fill({"1", "Z"});
    renbanAnswer = [](TRenbanForm& f) {
        f.FormShow();
        f.LastStr->setText(QStringLiteral("500"));
        f.OkBtnClick();
        return f.result();
    };
    bool enabledDuring = true;
    bool closedDuring = true;
    // The first events let through while the series is made: try to close
    // the editor, then close the cancel box.
    QTimer::singleShot(0, [&] {
        enabledDuring = editor->isEnabled();
        closedDuring = editor->QueryClose();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<TCancelDialog*>(w); box && box->isVisible()) box->CancelBtn->click();
    });
    editor->ToolRenbanBtnClick();
    EXPECT_FALSE(enabledDuring);
    EXPECT_FALSE(closedDuring);
    EXPECT_TRUE(editor->isEnabled());
    const auto labels = Labels();
    EXPECT_LT(labels.size(), 501u);
    EXPECT_EQ(labels.back(), "Z");
    // Whatever was made is a run 2, 3, ... with no gap.
    for (std::size_t i = 1; i + 1 < labels.size(); ++i)
        EXPECT_EQ(labels[i], std::to_string(i + 1));
    test::ExpectSoundChain(Doc());
}

} // namespace
} // namespace rk
