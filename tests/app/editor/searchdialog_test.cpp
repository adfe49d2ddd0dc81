// The search box: its fields, its keyboard walk (Enter on to the search
// button, Esc back, Esc in the text closes), and what it hands the editor.
#include "app/editor/searchdialog.h"
#include "support/controlnames.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace rk {
namespace {

// The keyboard tests send keys to whichever widget has focus, so Open waits until the dialog is
// the active window.
class SearchDialogTest : public ::testing::Test {
protected:
    void Open() {
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    TSearchDialog dialog;
};

TEST_F(SearchDialogTest, EveryControlIsFoundByItsName) {
    test::ExpectControlNames(dialog, {{"ScText", dialog.ScText},
                                      {"ChkScTop", dialog.ChkScTop},
                                      {"OkBtn", dialog.OkBtn},
                                      {"CancelBtn", dialog.CancelBtn}});
}

// The label has no member of its own, so the test finds it among the QLabel children.
TEST_F(SearchDialogTest, HasTheTextTheFromTheTopBoxAndTheTwoButtons) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("データを検索して移動"));
    EXPECT_TRUE(dialog.ScText->text().isEmpty());
    EXPECT_EQ(dialog.ChkScTop->text(), QStringLiteral("先頭から検索"));
    EXPECT_TRUE(dialog.ChkScTop->isChecked());
    EXPECT_EQ(dialog.OkBtn->text(), QStringLiteral("検 索"));
    EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("キャンセル"));
    bool label = false;
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        label |= l->text() == QStringLiteral("検索データ");
    EXPECT_TRUE(label);
}

TEST_F(SearchDialogTest, OpensWithTheFocusInTheText) {
    Open();
    EXPECT_EQ(QApplication::focusWidget(), dialog.ScText);
}

// Enter in the text moves the focus to the search button instead of accepting. A second Enter on
// the button accepts, and the search starts from the top by default.
TEST_F(SearchDialogTest, EnterWalksToSearchAndSearchAccepts) {
    Open();
    QTest::keyClicks(dialog.ScText, "ABC");
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.OkBtn);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.ScText->text(), "ABC"); // Enter typed nothing
    Key(Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.SearchBytes(), "ABC");
    EXPECT_TRUE(dialog.FromTop());
}

// Esc on the button only returns the focus to the text. Esc in the text rejects the dialog.
TEST_F(SearchDialogTest, EscWalksBackAndClosesFromTheText) {
    Open();
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog.OkBtn);
    Key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), dialog.ScText);
    EXPECT_TRUE(dialog.isVisible());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(SearchDialogTest, TheFromTheTopBoxSaysWhereTheSearchStarts) {
    dialog.ChkScTop->setChecked(false);
    EXPECT_FALSE(dialog.FromTop());
    dialog.ChkScTop->setChecked(true);
    EXPECT_TRUE(dialog.FromTop());
}

// SearchBytes converts the text to the byte form the poles hold. Empty text gives an empty result,
// and so does text with any character outside that form: the whole string is dropped, not just the
// bad character.
TEST_F(SearchDialogTest, TheTextIsHandedOverAsThePolesHoldIt) {
    dialog.ScText->setText(QStringLiteral("表ｱA"));
    EXPECT_EQ(dialog.SearchBytes(), "\x95\x5C\xB1"
                                    "A");
    dialog.ScText->setText(QString());
    EXPECT_EQ(dialog.SearchBytes(), "");
    // A character no pole can hold matches nothing.
    dialog.ScText->setText(QStringLiteral("A\U0001F600"));
    EXPECT_EQ(dialog.SearchBytes(), "");
}

} // namespace
} // namespace rk
