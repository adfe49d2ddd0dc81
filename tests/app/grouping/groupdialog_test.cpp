// The group settings dialog on its own: the controls by name, the kinds that
// enable the custom controls, Enter and Esc, the focus on show, and the
// record it hands to the builder.
#include "app/grouping/groupdialog.h"

#include "components/widgets/floatedit.h"
#include "support/controlnames.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace rk {
namespace {

class GroupDialogTest : public ::testing::Test {
protected:
    TGroupDialog dialog;

    // Waits until the dialog is exposed, then processes events so the focus set on show is in
    // place before the test reads it.
    void Show() {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::processEvents();
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    // Sends the key to the widget that has focus, as the keyboard does.
    void Key(int key) { QTest::keyClick(Focus(), Qt::Key(key)); }
};

TEST_F(GroupDialogTest, ControlsCarryTheirNamesAndCaptions) {
    test::ExpectControlNames(dialog, {{"GroupScopeTop", dialog.GroupScopeTop},
                                      {"GroupScopeSiz", dialog.GroupScopeSiz},
                                      {"GrpName", dialog.GrpName},
                                      {"CenterLine", dialog.CenterLine},
                                      {"SplitLine", dialog.SplitLine},
                                      {"CharCode1", dialog.CharCode1},
                                      {"CharCode2", dialog.CharCode2},
                                      {"SplitChar", dialog.SplitChar},
                                      {"ChkDataCut", dialog.ChkDataCut},
                                      {"ChkFontSml", dialog.ChkFontSml},
                                      {"ChkLineSplit", dialog.ChkLineSplit},
                                      {"CharRet", dialog.CharRet},
                                      {"PBox", dialog.PBox},
                                      {"OkBtn", dialog.OkBtn},
                                      {"CancelBtn", dialog.CancelBtn}});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("グループ印字設定"));
    // There are four group kinds and ten split lengths. GroupScopeTop is read-only and takes no
    // focus, so the Enter walk never stops on it.
    EXPECT_EQ(dialog.GrpName->count(), 4);
    EXPECT_EQ(dialog.GrpName->itemText(3), QStringLiteral("下段カスタムグループ"));
    EXPECT_EQ(dialog.SplitLine->itemText(4), QStringLiteral("中央"));
    EXPECT_EQ(dialog.CharRet->count(), 10);
    EXPECT_EQ(dialog.PBox->size(), QSize(199, 55));
    EXPECT_TRUE(dialog.GroupScopeTop->isReadOnly());
    EXPECT_EQ(dialog.GroupScopeTop->focusPolicy(), Qt::NoFocus);
}

TEST_F(GroupDialogTest, OnlyTheCustomKindsEnableTheirDetails) {
    const std::vector<QWidget*> details = {dialog.CenterLine, dialog.SplitLine,    dialog.CharCode1,
                                           dialog.CharCode2,  dialog.SplitChar,    dialog.ChkDataCut,
                                           dialog.ChkFontSml, dialog.ChkLineSplit, dialog.CharRet};
    // Kinds 2 and 3 are the custom ones. Ending on 0 again checks that the details are disabled
    // once more.
    for (const int kind : {0, 1, 2, 3, 0}) {
        dialog.GrpName->setCurrentIndex(kind);
        for (QWidget* w : details)
            EXPECT_EQ(w->isEnabled(), kind >= 2) << kind << " " << w->objectName().toStdString();
    }
    // The values stay while the controls are disabled.
    dialog.SplitLine->setCurrentIndex(glFull);
    dialog.GrpName->setCurrentIndex(2);
    EXPECT_EQ(dialog.SplitLine->currentIndex(), glFull);
}

TEST_F(GroupDialogTest, SplitLengthShowsOnlyWithTheSplitBox) {
    // The dialog must be shown, because isVisible is false for every child of a hidden window.
    Show();
    dialog.ChkLineSplit->setChecked(false);
    EXPECT_FALSE(dialog.CharRet->isVisible());
    EXPECT_FALSE(dialog.CharRetLbl->isVisible());
    dialog.ChkLineSplit->setChecked(true);
    EXPECT_TRUE(dialog.CharRet->isVisible());
    EXPECT_TRUE(dialog.CharRetLbl->isVisible());
}

TEST_F(GroupDialogTest, SettingsGoInAndComeBackOut) {
    GroupSettings s;
    s.Kind = gkLowerCustom;
    s.CenterLine = 0;
    s.SplitLine = glCentre;
    s.CharCodeL = 2;
    s.CharCodeR = 1;
    s.SplitChar = gcLower;
    s.OverCut = true;
    s.OverSmall = false;
    s.OverSplit = true;
    s.CharRet = 7;
    dialog.LoadSettings(s);
    const GroupSettings out = dialog.Settings();
    EXPECT_EQ(out.Kind, s.Kind);
    EXPECT_EQ(out.CenterLine, s.CenterLine);
    EXPECT_EQ(out.SplitLine, s.SplitLine);
    EXPECT_EQ(out.CharCodeL, s.CharCodeL);
    EXPECT_EQ(out.CharCodeR, s.CharCodeR);
    EXPECT_EQ(out.SplitChar, s.SplitChar);
    EXPECT_EQ(out.OverCut, s.OverCut);
    EXPECT_EQ(out.OverSmall, s.OverSmall);
    EXPECT_EQ(out.OverSplit, s.OverSplit);
    EXPECT_EQ(out.CharRet, s.CharRet);
    // A loaded custom kind enables its details straight away.
    EXPECT_TRUE(dialog.CenterLine->isEnabled());
}

TEST_F(GroupDialogTest, ScopeLimitsTheCount) {
    // The scope starts at 4 of 10, so at most 10 - 4 + 1 = 7 can be grouped. The initial count of
    // 3 fits.
    dialog.SetScope(4, 10, 3);
    EXPECT_EQ(dialog.GroupScopeTop->Value(), 4);
    EXPECT_EQ(dialog.GroupScopeSiz->Max(), 7);
    EXPECT_EQ(dialog.Count(), 3);
    dialog.GroupScopeSiz->setText(QStringLiteral("5"));
    EXPECT_EQ(dialog.Count(), 5) << "a typed count counts without leaving the box";
    // A count below the maximum, and one that the selection overran.
    dialog.SetScope(2, 4, 2);
    EXPECT_EQ(dialog.Count(), 2);
    dialog.SetScope(3, 4, 6);
    EXPECT_EQ(dialog.Count(), 2);
}

TEST_F(GroupDialogTest, FocusOnShowFollowsTheCount) {
    // A count above 1 puts the focus on the kind box. A count of 1 puts it on the count itself.
    dialog.SetScope(1, 10, 3);
    Show();
    EXPECT_EQ(dialog.focusWidget(), dialog.GrpName);
    // Hidden and shown again, so the focus choice runs anew for the new scope.
    dialog.hide();
    dialog.SetScope(1, 10, 1);
    Show();
    EXPECT_EQ(dialog.focusWidget(), dialog.GroupScopeSiz);
}

TEST_F(GroupDialogTest, EnterWalksTheCustomChainAndAcceptsOnOk) {
    dialog.SetScope(1, 10, 1);
    GroupSettings s;
    s.Kind = gkUpperCustom;
    dialog.LoadSettings(s);
    Show();
    ASSERT_EQ(Focus(), dialog.GroupScopeSiz);
    // For a custom kind Enter walks the combos in order and skips the check boxes. Enter on OK
    // then accepts.
    const std::vector<QWidget*> walk = {dialog.GrpName,   dialog.CenterLine, dialog.SplitLine,
                                        dialog.CharCode1, dialog.CharCode2,  dialog.SplitChar,
                                        dialog.OkBtn};
    for (QWidget* next : walk) {
        Key(Qt::Key_Return);
        EXPECT_EQ(Focus(), next) << next->objectName().toStdString();
    }
    EXPECT_TRUE(dialog.isVisible());
    Key(Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(GroupDialogTest, EnterGoesStraightToOkForThePlainKinds) {
    // For the default kind Enter goes from the kind box straight to OK.
    dialog.SetScope(1, 10, 1);
    Show();
    Key(Qt::Key_Return);
    EXPECT_EQ(Focus(), dialog.GrpName);
    Key(Qt::Key_Return);
    EXPECT_EQ(Focus(), dialog.OkBtn);
}

TEST_F(GroupDialogTest, EscCancelsFromAnyControl) {
    // The same dialog is loaded, scoped and shown again for each kind. Esc rejects it even with
    // the focus inside a combo box.
    for (const bool custom : {false, true}) {
        GroupSettings s;
        s.Kind = custom ? gkLowerCustom : gkUpper;
        dialog.LoadSettings(s);
        dialog.SetScope(1, 10, 3);
        Show();
        if (custom) dialog.SplitLine->setFocus();
        Key(Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

// With RK_SCREENSHOT_HOLD_MS set (under Xvfb, to take a picture of the
// screen) the dialog stays up that long; otherwise it only paints once.
TEST_F(GroupDialogTest, PaintsItsImage) {
    // These settings draw both the centre line and a separator in the picture box, so the test can
    // check their pixels.
    GroupSettings s;
    s.Kind = gkUpperCustom;
    s.CharCodeL = 1;
    s.CharCodeR = 2;
    s.SplitChar = gcBoth;
    s.SplitLine = glCentre;
    dialog.LoadSettings(s);
    dialog.SetScope(2, 12, 3);
    Show();
    const QImage image = dialog.PBox->grab().toImage();
    // The centre line at y 27 and a separator at x 65 from 20 to 35.
    EXPECT_EQ(QColor(image.pixel(100, 27)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(65, 30)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(65, 45)), QColor(Qt::white));
    // The hold gives an external screen capture time to run. Without the variable the test ends
    // after the checks.
    if (const char* hold = std::getenv("RK_SCREENSHOT_HOLD_MS")) QTest::qWait(std::atoi(hold));
}

} // namespace
} // namespace rk
