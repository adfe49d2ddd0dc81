// The progress window of the QN2, RKT and RKL plug-ins: the program's
// progress box in the readers' face, which キャンセル, Esc and the close box
// hide (the reader takes that as the order to stop); and as a reader uses
// it, once per pole it asks to let the window events through, and they
// pass at once after the window is shown, then at most once an interval.
#include "plugins/common/importprogress.h"

#include "components/widgets/blinklabel.h"
#include "components/widgets/eventpump.h"
#include "support/controlnames.h"
#include "support/eventpasses.h"
#include "support/progressboxpress.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace rk {
namespace {

TEST(ImportProgressWindowTest, HasTheReadersFace) {
    const auto window = import::MakeProgressWindow();
    ASSERT_NE(window, nullptr);
    test::ExpectControlNames(*window, {{"MsgLbl", window->MsgLbl}, {"Button1", window->CancelBtn}});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ファイル読込中"));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->size(), QSize(300, 130));
    EXPECT_EQ(window->MsgLbl->text(), QStringLiteral("Now loading..."));
    EXPECT_EQ(window->MsgLbl->font().pixelSize(), 24);
    EXPECT_TRUE(window->MsgLbl->font().bold());
    EXPECT_EQ(window->MsgLbl->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_TRUE(window->MsgLbl->Shadow().Visible());
    EXPECT_EQ(window->MsgLbl->Shadow().Color(), RGBColor(0x80, 0xC0, 0xFF));
    EXPECT_EQ(window->CancelBtn->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(window->CancelBtn->size(), QSize(100, 32));
    EXPECT_FALSE(window->CancelBtn->font().bold());
}

TEST(ImportProgressWindowTest, CancelEscAndTheCloseBoxHideIt) {
    for (const auto& way : test::kProgressBoxPresses) {
        SCOPED_TRACE(way.how);
        const auto window = import::MakeProgressWindow();
        window->Show();
        ASSERT_TRUE(window->Visible());
        way.press(*window);
        EXPECT_FALSE(window->Visible());
    }
}

TEST(ImportProgressWindowTest, EventsPassAtOnceThenAtMostOnceAnInterval) {
    const auto window = import::MakeProgressWindow();
    window->Show();
    const auto run = test::CountEventPasses([&window] { window->ProcessEvents(); }, 500);
    EXPECT_GE(run.passes, 1);
    EXPECT_LE(run.passes, run.elapsedMs / EventPump::kInterval.count() + 1);

    // Shown again, the first call lets them through at once.
    window->Hide();
    window->Show();
    const auto again = test::CountEventPasses([&window] { window->ProcessEvents(); }, 1);
    EXPECT_EQ(again.passes, 1);
}

} // namespace
} // namespace rk
