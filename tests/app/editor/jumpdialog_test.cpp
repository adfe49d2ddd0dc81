// The jump box: its form, the number it hands back, the numbers it refuses,
// and its keyboard walk (Enter on to the move button, Esc back, Esc on the
// number closes).
#include "app/editor/jumpdialog.h"

#include "components/widgets/floatedit.h"
#include "platform/beep.h"
#include "support/controlnames.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace rk {
namespace {

// Fixture that counts beeps through the beep handler and puts the previous handler back
// afterwards.
class JumpDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override { SetBeepHandler(saved); }

    // Shown as the jump command shows it, without blocking the test.
    void Open(int count, int current) {
        // Sets the highest number and the proposal, then shows the dialog without blocking; the
        // ASSERTs stop only this helper, not the calling test.
        dialog.SetPoleRange(count, current);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.Select->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), dialog.Select);
    }

    // Select-all first, so the typed keys replace the proposal.
    void Type(const char* keys) {
        dialog.Select->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), keys);
    }

    // Sent to whichever widget has the focus, so a walk of keys follows the focus from box to
    // button.
    void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    TJumpDialog dialog;
    BeepHandler saved;
    int beeps = 0;
};

TEST_F(JumpDialogTest, EveryControlIsFoundByItsName) {
    test::ExpectControlNames(dialog, {{"MsgLbl2", dialog.MsgLbl2},
                                      {"Select", dialog.Select},
                                      {"OkBtn", dialog.OkBtn},
                                      {"CancelBtn", dialog.CancelBtn}});
}

// Before any SetPoleRange the range label and the box's maximum are 9999 and the box proposes 1.
TEST_F(JumpDialogTest, OffersOneToNineThousandNineHundredNinetyNine) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("極を指定して移動"));
    EXPECT_EQ(dialog.MsgLbl2->text(), "9999");
    EXPECT_EQ(dialog.Select->Major(), 4);
    EXPECT_EQ(dialog.Select->Miner(), 0);
    EXPECT_EQ(dialog.Select->Min(), 1);
    EXPECT_EQ(dialog.Select->Max(), 9999);
    EXPECT_EQ(dialog.Select->Value(), 1);
    EXPECT_EQ(dialog.Select->text(), "1");
    EXPECT_EQ(dialog.OkBtn->text(), QStringLiteral("移動"));
    EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("キャンセル"));
    QStringList labels;
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("選択可能な範囲    1 ～")));
    EXPECT_TRUE(labels.contains(QStringLiteral("移動先番号")));
}

TEST_F(JumpDialogTest, TheJumpCommandSetsTheHighestNumberAndTheProposal) {
    // The count sets both the label and the box's maximum; the current pole becomes the proposal.
    dialog.SetPoleRange(37, 12);
    EXPECT_EQ(dialog.MsgLbl2->text(), "37");
    EXPECT_EQ(dialog.Select->Max(), 37);
    EXPECT_EQ(dialog.Select->text(), "12");
}

TEST_F(JumpDialogTest, EnterWalksToMoveAndMoveHandsBackTheNumber) {
    Open(40, 3);
    Type("25");
    // The first Enter only checks the number and moves on to the move button.
    Key(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.OkBtn);
    EXPECT_TRUE(dialog.isVisible()); // Enter in the number does not close the box
    EXPECT_EQ(dialog.Select->Value(), 25);
    // Enter on the move button accepts, and JumpNumber takes the box's value.
    Key(Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.JumpNumber, 25);
}

// shown is the box's text after Enter; beeps is how many beeps the typing caused.
struct RefusedCase {
    const char* typed;
    const char* shown; // in the box once Enter has moved on
    int beeps;
};

// A number out of 1 to 40 is replaced by the last accepted one, 7; "3.5" loses its point with a
// beep and 35 is kept as it is in range.
TEST_F(JumpDialogTest, NumbersOutsideTheRangeAreRefusedAndTheOldOneStays) {
    const RefusedCase cases[] = {
        {"0", "7", 0},     // below 1
        {"41", "7", 0},    // above the pole count
        {"12345", "7", 1}, // a fifth digit cannot be typed: 1234 is out of range
        {"3.5", "35", 1},  // no decimals: the point is refused
        {"-3", "7", 0},    // below 1
        {"", "7", 0},      // empty: the old number again
    };
    for (const RefusedCase& c : cases) {
        // Hidden and reset to maximum 9999 and value 1, so each case starts like a freshly opened
        // box before Open shows it again.
        dialog.hide();
        dialog.Select->SetFltMax(9999);
        dialog.Select->SetValue(1);
        Open(40, 7);
        const int before = beeps;
        Type(c.typed);
        // Typing nothing leaves the selection in place; del removes it, so the box is really
        // empty.
        if (!*c.typed) dialog.Select->del();
        Key(Qt::Key_Return);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(dialog.Select->text().toStdString(), c.shown);
        EXPECT_EQ(beeps - before, c.beeps);
        dialog.OkBtn->click();
        // Whatever the box shows after Enter is what the move button hands back.
        EXPECT_EQ(dialog.JumpNumber, dialog.Select->text().toInt());
    }
}

TEST_F(JumpDialogTest, MoveReadsANumberStillBeingTyped) {
    Open(40, 3);
    Type("18");
    // Pressing the move button directly takes the typed 18 without a prior Enter.
    dialog.OkBtnClick();
    EXPECT_EQ(dialog.JumpNumber, 18);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(JumpDialogTest, EscWalksBackAndClosesFromTheNumber) {
    Open(40, 3);
    Key(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog.OkBtn);
    // Esc on the move button only walks back to the number.
    Key(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Select);
    EXPECT_TRUE(dialog.isVisible());
    // Esc in the number rejects and closes the dialog.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(JumpDialogTest, CancelClosesWithoutANumber) {
    Open(40, 3);
    Type("9");
    QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel hands back no number even after 9 was typed: JumpNumber stays 0.
    EXPECT_EQ(dialog.JumpNumber, 0);
}

} // namespace
} // namespace rk
