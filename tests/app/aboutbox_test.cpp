// The about box and splash: names and version, the splash's form, and the
// pictures beside the program, tried in one attempt.
#include "app/aboutbox.h"

#include "platform/programdir.h"
#include "support/tempdir.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace rk {
namespace {

// Each test points the program directory at a fresh temporary directory and clears it afterwards,
// so pictures written by one test never reach another.
class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramDirForTesting(dir.path()); }
    void TearDown() override { SetProgramDirForTesting({}); }

    // Writes a solid 40×30 JPEG under the given name; a failed save aborts only this helper, not
    // the calling test.
    void Picture(const char* name, QColor colour) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString((dir / name).string()), "JPG"));
    }

    // The panel's Window colour is white when both pictures loaded and aqua (0,255,255) otherwise.
    static QColor PanelColour(const TAboutBox& box) {
        return box.AboutPnl->palette().color(QPalette::Window);
    }

    test::TempDir dir;
};

TEST_F(AboutBoxTest, ShowsTheProductAndTheVersionWithoutATitleBar) {
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box.ProductName1->text(), "RK-40 Win");
    EXPECT_EQ(box.ProductName2->text(), QStringLiteral("アプリケーション"));
    EXPECT_EQ(box.WaitMsg->text(), QStringLiteral("しばらくお待ちください。"));
    EXPECT_FALSE(box.Notice->text().isEmpty());
    EXPECT_EQ(box.OKButton->text(), "OK");
    EXPECT_EQ(box.Splash, 0);
    box.show();
    // The version text and the size are checked only after show().
    EXPECT_EQ(box.Version->text(), "Ver  3.50");
    EXPECT_EQ(box.size(), QSize(518, 335));
    EXPECT_TRUE(box.OKButton->isVisible());
    EXPECT_FALSE(box.WaitMsg->isVisible());
}

TEST_F(AboutBoxTest, TheSplashHasNoOkButtonButTheWaitTextAndIsShorter) {
    TAboutBox splash;
    // Splash is set before show(), where it decides the layout: no OK button, the wait text
    // visible, and a height of 304 instead of 335.
    splash.Splash = 1;
    splash.show();
    EXPECT_FALSE(splash.OKButton->isVisible());
    EXPECT_TRUE(splash.WaitMsg->isVisible());
    EXPECT_EQ(splash.height(), 304);
    EXPECT_EQ(splash.Version->text(), "Ver  3.50");
    splash.close();

    // The later about box is a box of its own with the button again.
    TAboutBox about;
    about.show();
    EXPECT_TRUE(about.OKButton->isVisible());
    EXPECT_FALSE(about.WaitMsg->isVisible());
    EXPECT_EQ(about.height(), 335);
}

TEST_F(AboutBoxTest, OkClosesTheBoxAccepted) {
    TAboutBox box;
    box.show();
    QTest::mouseClick(box.OKButton, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST_F(AboutBoxTest, BothPicturesFillTheWhitePanel) {
    // The names are written in upper case here; the next test writes them in mixed case.
    Picture("ABOUT.JPG", Qt::red);
    Picture("MACHINE.JPG", Qt::blue);
    TAboutBox box;
    EXPECT_FALSE(box.GreetImg->pixmap().isNull());
    EXPECT_FALSE(box.PrinterImg->pixmap().isNull());
    EXPECT_EQ(PanelColour(box), QColor(Qt::white));
}

TEST_F(AboutBoxTest, PicturesAreFoundWhateverTheCaseOfTheirNames) {
    Picture("about.jpg", Qt::red);
    Picture("Machine.Jpg", Qt::blue);
    TAboutBox box;
    EXPECT_FALSE(box.GreetImg->pixmap().isNull());
    EXPECT_FALSE(box.PrinterImg->pixmap().isNull());
}

TEST_F(AboutBoxTest, WithoutTheGreetingTheMachineIsNotTriedAndThePanelTurnsAqua) {
    Picture("MACHINE.JPG", Qt::blue);
    TAboutBox box;
    // MACHINE.JPG exists, yet PrinterImg stays empty because the greeting is missing.
    EXPECT_TRUE(box.GreetImg->pixmap().isNull());
    EXPECT_TRUE(box.PrinterImg->pixmap().isNull());
    EXPECT_EQ(PanelColour(box), QColor(0, 255, 255));
}

TEST_F(AboutBoxTest, WithoutTheMachineThePanelTurnsAqua) {
    Picture("ABOUT.JPG", Qt::red);
    TAboutBox box;
    EXPECT_FALSE(box.GreetImg->pixmap().isNull());
    EXPECT_TRUE(box.PrinterImg->pixmap().isNull());
    EXPECT_EQ(PanelColour(box), QColor(0, 255, 255));
}

TEST_F(AboutBoxTest, APictureThatIsNoJpegCountsAsMissing) {
    // A file with the right name but text content fails to load and counts as missing, which turns
    // the panel aqua.
    test::WriteAll(dir / "ABOUT.JPG", "not a picture");
    Picture("MACHINE.JPG", Qt::blue);
    TAboutBox box;
    EXPECT_TRUE(box.GreetImg->pixmap().isNull());
    EXPECT_EQ(PanelColour(box), QColor(0, 255, 255));
}

} // namespace
} // namespace rk
