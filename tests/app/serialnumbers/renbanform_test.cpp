// The serial-number dialog on its own: the values it takes from the poles,
// the start value typed into an empty line, Enter and Esc, and the mode,
// line and step it hands to the range.
#include "app/serialnumbers/renbanform.h"

#include "components/widgets/floatedit.h"
#include "platform/cp932.h"
#include "support/controlnames.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace rk {
namespace {

class RenbanFormTest : public ::testing::Test {
protected:
    TRenbanForm form;
    KDat start;
    KDat end;

    RenbanFormTest() {
        start.Lines = 2;
        end.Lines = 2;
        Line(start, '1', "A1");
        Line(end, '1', "A9");
        form.SetLines({"１行目", "２行目"});
        form.StartPole = &start;
    }
    // The tag is a character such as '1' or '2', the same kind of value LineTag() hands back.
    static talk* Line(KDat& pole, int tag, const char* text) {
        talk* t = pole.AddPoleText(text);
        t->LineTag = tag;
        return t;
    }
    // The helper waits for exposure and drains events so that the focus and field texts the dialog
    // sets on showing are in place before any check. A failing ASSERT here returns only from this
    // helper.
    void Show() {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    // Keys always go to whichever widget holds focus, so each press follows the dialog's own focus
    // walk rather than a fixed target.
    void Key(int key) { QTest::keyClick(Focus(), Qt::Key(key)); }
};

TEST_F(RenbanFormTest, ControlsCarryTheirNamesAndCaptions) {
    test::ExpectControlNames(form, {{"TopStr", form.TopStr},
                                    {"LastStr", form.LastStr},
                                    {"RenModeSel", form.RenModeSel},
                                    {"RenDanSel", form.RenDanSel},
                                    {"RenStep", form.RenStep},
                                    {"OkBtn", form.OkBtn},
                                    {"CanselBtn", form.CanselBtn}});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("連番入力"));
    EXPECT_EQ(form.OkBtn->text(), QStringLiteral("ＯＫ"));
    EXPECT_EQ(form.RenModeSel->itemText(1), QStringLiteral("１６進連番"));
    EXPECT_EQ(form.RenStep->Max(), 20);
}

TEST_F(RenbanFormTest, OneRowShowsTheStartValueAndWaitsForTheEnd) {
    Show();
    EXPECT_EQ(form.TopStr->text(), QStringLiteral("A1"));
    EXPECT_TRUE(form.TopStr->isReadOnly());
    EXPECT_EQ(Focus(), form.LastStr);
    QTest::keyClicks(form.LastStr, QStringLiteral("A20"));
    // Enter walks LastStr -> mode -> line -> step -> OK, and OK accepts.
    for (QWidget* next : {static_cast<QWidget*>(form.RenModeSel), static_cast<QWidget*>(form.RenDanSel),
                          static_cast<QWidget*>(form.RenStep), static_cast<QWidget*>(form.OkBtn)}) {
        // The mode changes to hexadecimal just before the press that lands on the step field. This
        // is why Range.Mode reads smHexadecimal after OK.
        if (next == form.RenStep) form.RenModeSel->setCurrentIndex(smHexadecimal);
        Key(Qt::Key_Return);
        EXPECT_EQ(Focus(), next) << next->objectName().toStdString();
    }
    // By now focus sits on OK, so the step is typed straight into the field. The next Enter
    // presses OK and accepts with a step of 3.
    form.RenStep->setText(QStringLiteral("3"));
    Key(Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.TopText(), "A1");
    EXPECT_EQ(form.LastText(), "A20");
    EXPECT_EQ(form.Range.Mode, smHexadecimal);
    EXPECT_EQ(form.Range.Step, 3);
    EXPECT_EQ(form.LineTag(), '1');
}

TEST_F(RenbanFormTest, TwoRowsShowBothValuesReadOnly) {
    // Setting an end pole and a read-only end field gives the two-row case. Both values come from
    // the poles, and focus starts on the mode selector instead of LastStr.
    form.EndPole = &end;
    form.LastStr->setReadOnly(true);
    Show();
    EXPECT_EQ(form.TopStr->text(), QStringLiteral("A1"));
    EXPECT_EQ(form.LastStr->text(), QStringLiteral("A9"));
    EXPECT_EQ(Focus(), form.RenModeSel);
    // Esc walks back and, with the end value fixed, cancels from the mode.
    form.OkBtn->setFocus();
    for (QWidget* back : {static_cast<QWidget*>(form.RenStep), static_cast<QWidget*>(form.RenDanSel),
                          static_cast<QWidget*>(form.RenModeSel)}) {
        Key(Qt::Key_Escape);
        EXPECT_EQ(Focus(), back) << back->objectName().toStdString();
    }
    // From the mode selector, with the end value fixed, Esc has no field left to go back to, so it
    // rejects and hides the dialog.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(RenbanFormTest, AnEmptyStartLineTakesTheTypedValueOnOk) {
    form.RenDanSel->setCurrentIndex(1); // line 2, which the pole lacks
    Show();
    EXPECT_FALSE(form.TopStr->isReadOnly());
    EXPECT_EQ(Focus(), form.TopStr);
    QTest::keyClicks(form.TopStr, QStringLiteral("B01"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Focus(), form.LastStr);
    QTest::keyClicks(form.LastStr, QStringLiteral("B05"));
    // On OK the typed "B01" becomes a new start-pole item tagged '2'.
    form.OkBtn->click();
    ASSERT_NE(start.FindItemByTag('2'), nullptr);
    EXPECT_EQ(start.FindItemByTag('2')->Text, "B01");
    EXPECT_EQ(form.LineTag(), '2');
}

TEST_F(RenbanFormTest, EscInTheEndValueCancels) {
    Show();
    ASSERT_EQ(Focus(), form.LastStr);
    Key(Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    // Cancelling leaves the pole's existing text exactly as it was.
    EXPECT_EQ(start.FindItemByTag('1')->Text, "A1");
}

TEST_F(RenbanFormTest, ShowsForAPicture) {
    Show();
    QTest::keyClicks(form.LastStr, QStringLiteral("A20"));
    // When RK_SCREENSHOT_HOLD_MS is set, the dialog stays open that many milliseconds so a picture
    // can be taken. Otherwise only visibility is checked.
    if (const char* hold = std::getenv("RK_SCREENSHOT_HOLD_MS")) QTest::qWait(std::atoi(hold));
    EXPECT_TRUE(form.isVisible());
}

} // namespace
} // namespace rk
