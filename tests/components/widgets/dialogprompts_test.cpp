// The real message boxes and dialogs while a window that stays on top is
// up, as the splash is while the program starts: they must open in front
// of it, or the operator waits for ever behind the splash.
#include "components/widgets/dialogprompts.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace rk {
namespace {

// What the modal window in front looked like when it came up.
struct Seen {
    bool shown = false;
    bool staysOnTop = false;
    QString text;
};

// Looks at the modal window once it is up, then closes it with `close`.
void WatchModal(Seen& seen, std::function<void(QWidget*)> close) {
    QTimer::singleShot(0, [&seen, close = std::move(close)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        seen.shown = true;
        seen.staysOnTop = modal->windowFlags() & Qt::WindowStaysOnTopHint;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) seen.text = box->text();
        close(modal);
    });
}

// A frameless window that stays on top, as the splash is.
std::unique_ptr<QDialog> Splash(bool visible) {
    auto splash = std::make_unique<QDialog>();
    splash->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (visible) splash->show();
    return splash;
}

TEST(DialogPromptsTest, AMessageBoxOpensInFrontOfAWindowThatStaysOnTop) {
    struct Case {
        const char* name;
        bool splash;
        bool splashVisible;
        bool inFront; // whether the box itself must stay on top
    };
    const Case cases[] = {
        {"under the splash", true, true, true},
        {"splash made but hidden", true, false, false},
        {"no splash", false, false, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QDialog> splash = c.splash ? Splash(c.splashVisible) : nullptr;
        Seen seen;
        WatchModal(seen, [](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            box->button(QMessageBox::Ok)->click();
        });
        const int answer = DialogPrompts::ShowMessage(
            {QStringLiteral("ErrorNO[2]:ハンドル取得に失敗"), QStringLiteral("COMM Error!"), MB_ICONERROR});
        EXPECT_EQ(answer, IDOK) << c.name;
        ASSERT_TRUE(seen.shown) << c.name;
        EXPECT_EQ(seen.text, QStringLiteral("ErrorNO[2]:ハンドル取得に失敗")) << c.name;
        EXPECT_EQ(seen.staysOnTop, c.inFront) << c.name;
    }
}

// The program's own dialogs come in front the same way, and keep their
// own kind of window once shown again without the splash.
TEST(DialogPromptsTest, ADialogOpensInFrontOfAWindowThatStaysOnTopAndIsGivenBackAfterwards) {
    DialogPrompts prompts;
    QDialog dialog;
    auto splash = Splash(true);
    Seen seen;
    WatchModal(seen, [](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    EXPECT_TRUE(prompts.RunDialog(dialog));
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.staysOnTop);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);

    splash.reset();
    Seen later;
    WatchModal(later, [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(prompts.RunDialog(dialog));
    ASSERT_TRUE(later.shown);
    EXPECT_FALSE(later.staysOnTop);

    // A dialog that stays on top of its own keeps its flag.
    QDialog own;
    own.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    splash = Splash(true);
    Seen third;
    WatchModal(third, [](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
    EXPECT_TRUE(prompts.RunDialog(own));
    EXPECT_TRUE(third.staysOnTop);
    EXPECT_TRUE(own.windowFlags() & Qt::WindowStaysOnTopHint);
}

} // namespace
} // namespace rk
