// The progress and cancel box: its form, and that Cancel, Esc, the close box
// and a click that arrives while a reader works all hide it, which the reader
// takes as the order to stop, also while its owner is disabled.
#include "components/widgets/canceldialog.h"

#include "components/widgets/blinklabel.h"
#include "support/controlnames.h"
#include "support/progressboxpress.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace rk {
namespace {

TEST(CancelDialogTest, EveryControlIsFoundByItsName) {
    TCancelDialog d;
    test::ExpectControlNames(d, {{"MsgLbl", d.MsgLbl}, {"CancelBtn", d.CancelBtn}});
}

TEST(CancelDialogTest, HasABlinkingMessageWithoutShadowAndABigCancelButton) {
    TCancelDialog dialog;
    EXPECT_EQ(dialog.size(), QSize(242, 141));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.MsgLbl->text(), QStringLiteral("連番データを展開中．．．"));
    EXPECT_FALSE(dialog.MsgLbl->Shadow().Visible());
    EXPECT_TRUE(dialog.MsgLbl->font().bold());
    EXPECT_EQ(dialog.MsgLbl->font().pixelSize(), 19);
    EXPECT_EQ(dialog.MsgLbl->BlinkRate(), 500u);
    EXPECT_EQ(dialog.CancelBtn->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(dialog.CancelBtn->size(), QSize(161, 49));
    EXPECT_TRUE(dialog.CancelBtn->font().bold());
    EXPECT_EQ(dialog.CancelBtn->font().pixelSize(), 16);
}

TEST(CancelDialogTest, ShowsCaptionAndMessageAndTakesTheFocus) {
    TCancelDialog dialog;
    ReadProgress& progress = dialog;
    progress.SetCaption(QStringLiteral("新規1 を読込中．．．"));
    progress.SetMessage(QStringLiteral("12 個読込完了"));
    EXPECT_FALSE(progress.Visible());
    progress.Show();
    EXPECT_TRUE(progress.Visible());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("新規1 を読込中．．．"));
    EXPECT_EQ(dialog.MsgLbl->text(), QStringLiteral("12 個読込完了"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(QApplication::focusWidget(), dialog.CancelBtn);
    progress.Hide();
    EXPECT_FALSE(progress.Visible());
}

TEST(CancelDialogTest, BlinkRateZeroKeepsTheMessageSteady) {
    TCancelDialog dialog;
    dialog.MsgLbl->DoBlink();
    dialog.SetBlinkRate(0);
    EXPECT_EQ(dialog.MsgLbl->BlinkRate(), 0u);
    EXPECT_EQ(dialog.MsgLbl->BlinkPhase(), 1);
    // The rate is the label's own half-period, with its lower bound.
    dialog.SetBlinkRate(500);
    EXPECT_EQ(dialog.MsgLbl->BlinkRate(), 500u);
    dialog.SetBlinkRate(50);
    EXPECT_EQ(dialog.MsgLbl->BlinkRate(), 100u);
    dialog.SetBlinkRate(-1);
    EXPECT_EQ(dialog.MsgLbl->BlinkRate(), 0u);
}

TEST(CancelDialogTest, CancelHidesTheDialog) {
    TCancelDialog dialog;
    dialog.Show();
    QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
    EXPECT_FALSE(dialog.Visible());
    // Shown again for the next run, it works the same.
    dialog.Show();
    EXPECT_TRUE(dialog.Visible());
    dialog.CancelBtnClick();
    EXPECT_FALSE(dialog.Visible());
}

TEST(CancelDialogTest, BetweenRunsItHoldsNoWindowAndShowsAgainDrawn) {
    TCancelDialog dialog;
    dialog.SetMessage(QStringLiteral("1 個読込完了"));
    dialog.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_NE(dialog.windowHandle(), nullptr);
    dialog.Hide();
    EXPECT_EQ(dialog.windowHandle(), nullptr);
    EXPECT_FALSE(dialog.Visible());

    dialog.SetMessage(QStringLiteral("2 個読込完了"));
    dialog.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.Visible());
    EXPECT_EQ(dialog.size(), QSize(242, 141));
    const QImage drawn = dialog.grab().toImage();
    EXPECT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.size(), QSize(242, 141) * dialog.devicePixelRatio());
    dialog.Hide();
}

// The main window disables itself while a file is read into it, and the
// serial-number expansion disables its editor: the box they own must still
// take the operator's order to stop.
TEST(CancelDialogTest, CancelAndEscStopTheWorkWhileTheOwnerIsDisabled) {
    for (const auto& way : test::kProgressBoxPresses) {
        SCOPED_TRACE(way.how);
        QWidget owner;
        owner.show();
        auto* dialog = new TCancelDialog(&owner);
        owner.setEnabled(false);
        dialog->Show();
        EXPECT_TRUE(dialog->CancelBtn->isEnabled());
        way.press(*dialog);
        EXPECT_FALSE(dialog->Visible());
        // The owner enabled again, the box works as before.
        owner.setEnabled(true);
        dialog->Show();
        way.press(*dialog);
        EXPECT_FALSE(dialog->Visible());
    }
}

TEST(CancelDialogTest, TheCloseBoxHidesTheDialog) {
    TCancelDialog dialog;
    dialog.Show();
    EXPECT_TRUE(dialog.close());
    EXPECT_FALSE(dialog.Visible());
}

TEST(CancelDialogTest, AClickWaitingWhileAReaderWorksArrivesThroughProcessEvents) {
    TCancelDialog dialog;
    dialog.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QPointF at = QRectF(dialog.CancelBtn->rect()).center();
    const QPointF global = dialog.CancelBtn->mapToGlobal(at);
    QCoreApplication::postEvent(dialog.CancelBtn,
                                new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(dialog.CancelBtn,
                                new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                Qt::NoButton, Qt::NoModifier));
    // The reader's loop: one pole, then the events, then the test.
    int poles = 0;
    while (dialog.Visible() && poles < 100) {
        ++poles;
        dialog.ProcessEvents();
    }
    EXPECT_FALSE(dialog.Visible());
    EXPECT_LT(poles, 100);
}

} // namespace
} // namespace rk
