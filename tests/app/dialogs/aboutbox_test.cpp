// The about box and splash: names and version, the splash's form, the
// pictures beside the program, tried in one attempt, and the program's own
// pictures and icon that the build provides.
#include "app/dialogs/aboutbox.h"

#include "app/dialogs/programicon.h"
#include "platform/programdir.h"
#include "support/controlnames.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace rk {
namespace {

// Each test points the program directory at a fresh temp directory, so the box reads its pictures
// from there; TearDown clears the setting again.
class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramDirForTesting(dir.path()); }
    void TearDown() override { SetProgramDirForTesting({}); }

    // Writes a solid 40x30 JPEG under the given name. A failed save stops only this helper, not
    // the test that called it.
    void Picture(const char* name, QColor colour) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString((dir / name).string()), "JPG"));
    }

    // The panel's background shows whether the pictures loaded: the tests below expect white when
    // both load and aqua (0, 255, 255) otherwise.
    static QColor PanelColour(const TAboutBox& box) {
        return box.AboutPnl->palette().color(QPalette::Window);
    }

    test::TempDir dir;
};

// Each control's object name must match the member it belongs to.
TEST_F(AboutBoxTest, EveryControlIsFoundByItsName) {
    TAboutBox b;
    test::ExpectControlNames(b, {{"AboutPnl", b.AboutPnl},
                                 {"GreetImg", b.GreetImg},
                                 {"ProgramIcon", b.ProgramIcon},
                                 {"ProductName1", b.ProductName1},
                                 {"ProductName2", b.ProductName2},
                                 {"Version", b.Version},
                                 {"Notice", b.Notice},
                                 {"WaitMsg", b.WaitMsg},
                                 {"PrinterImg", b.PrinterImg},
                                 {"OKButton", b.OKButton}});
}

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
    // Splash is 0 unless the caller sets it, so a default box is the about box.
    EXPECT_EQ(box.Splash, 0);
    box.show();
    // Checked after show(); the shown about box must carry this version text and size.
    EXPECT_EQ(box.Version->text(), "Ver  3.50");
    EXPECT_EQ(box.size(), QSize(518, 335));
    EXPECT_TRUE(box.OKButton->isVisible());
    EXPECT_FALSE(box.WaitMsg->isVisible());
}

TEST_F(AboutBoxTest, TheSplashHasNoOkButtonButTheWaitTextAndIsShorter) {
    TAboutBox splash;
    // Splash is set before show(), so the splash form is the one laid out: no OK button, the wait
    // text visible, and 304 high instead of 335.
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

// Only when both pictures load does the panel stay white.
TEST_F(AboutBoxTest, BothPicturesFillTheWhitePanel) {
    Picture("ABOUT.JPG", Qt::red);
    Picture("MACHINE.JPG", Qt::blue);
    TAboutBox box;
    EXPECT_FALSE(box.GreetImg->pixmap().isNull());
    EXPECT_FALSE(box.PrinterImg->pixmap().isNull());
    EXPECT_EQ(PanelColour(box), QColor(Qt::white));
}

// The files are found in lower and mixed case too.
TEST_F(AboutBoxTest, PicturesAreFoundWhateverTheCaseOfTheirNames) {
    Picture("about.jpg", Qt::red);
    Picture("Machine.Jpg", Qt::blue);
    TAboutBox box;
    EXPECT_FALSE(box.GreetImg->pixmap().isNull());
    EXPECT_FALSE(box.PrinterImg->pixmap().isNull());
}

// Even though MACHINE.JPG exists, it stays unloaded when the greeting is missing.
TEST_F(AboutBoxTest, WithoutTheGreetingTheMachineIsNotTriedAndThePanelTurnsAqua) {
    Picture("MACHINE.JPG", Qt::blue);
    TAboutBox box;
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
    // A file named ABOUT.JPG that does not decode as a JPEG leaves the greeting empty, the same as
    // a missing file.
    test::WriteAll(dir / "ABOUT.JPG", "not a picture");
    Picture("MACHINE.JPG", Qt::blue);
    TAboutBox box;
    EXPECT_TRUE(box.GreetImg->pixmap().isNull());
    EXPECT_EQ(PanelColour(box), QColor(0, 255, 255));
}

TEST_F(AboutBoxTest, TheBuildPlacesTheProgramsOwnPicturesBesideIt) {
    // Uses the folder named by RK_PROGRAM_FOLDER in place of the temp directory; TearDown still
    // resets the setting.
    SetProgramDirForTesting(RK_PROGRAM_FOLDER);
    TAboutBox box;
    box.show();
    ASSERT_FALSE(box.GreetImg->pixmap().isNull());
    ASSERT_FALSE(box.PrinterImg->pixmap().isNull());
    EXPECT_EQ(PanelColour(box), QColor(Qt::white));
    // Drawn at the size they are shown, so nothing is stretched.
    EXPECT_EQ(box.GreetImg->pixmap().size(), box.GreetImg->contentsRect().size());
    EXPECT_EQ(box.PrinterImg->pixmap().size(), box.PrinterImg->contentsRect().size());
}

TEST_F(AboutBoxTest, TheProgramHasItsOwnIconInEverySizeAndTheBoxShowsIt) {
    const QIcon icon = RK40WinIcon();
    ASSERT_FALSE(icon.isNull());
    // Every size must be listed and must render at exactly that size.
    for (const int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage drawn = icon.pixmap(size, size).toImage();
        ASSERT_EQ(drawn.size(), QSize(size, size));
        // Opaque in the middle: a picture, not an empty square.
        EXPECT_EQ(qAlpha(drawn.pixel(size / 2, size / 2)), 255);
    }
    // The application icon is swapped in only while the box is built, so what the box shows is
    // picked up at construction; restoring it straight away keeps other tests unaffected.
    const QIcon previous = QApplication::windowIcon();
    QApplication::setWindowIcon(icon);
    TAboutBox box;
    QApplication::setWindowIcon(previous);
    ASSERT_FALSE(box.ProgramIcon->pixmap().isNull());
    // The box shows the 32x32 rendering of the icon.
    EXPECT_EQ(box.ProgramIcon->pixmap().toImage(), icon.pixmap(32, 32).toImage());
}

// The icon reads its pictures when they are first asked for; what it gives
// is what the icon of the four files read at once gives, for every size,
// mode and state, painted or as pictures.
TEST_F(AboutBoxTest, TheProgramIconAnswersAsTheIconOfItsFiles) {
    // Reference icon built from the four resource PNGs in one go.
    QIcon files;
    for (const int size : {16, 32, 48, 256})
        files.addFile(QStringLiteral(":/rk40win/icons/RK40Win-%1.png").arg(size), QSize(size, size));
    const QIcon icon = RK40WinIcon();
    EXPECT_FALSE(icon.isNull());
    for (const QIcon::State state : {QIcon::Off, QIcon::On})
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            SCOPED_TRACE(testing::Message() << "mode " << int(mode) << " state " << int(state));
            EXPECT_EQ(icon.availableSizes(mode, state), files.availableSizes(mode, state));
            // Besides the file sizes, these cover sizes between and beyond them and a non-square
            // size, so the scaling choices must match as well.
            for (const QSize size : {QSize(16, 16), QSize(20, 20), QSize(32, 32), QSize(48, 48),
                                     QSize(64, 64), QSize(256, 256), QSize(300, 300), QSize(32, 16)}) {
                SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
                EXPECT_EQ(icon.actualSize(size, mode, state), files.actualSize(size, mode, state));
                EXPECT_EQ(icon.pixmap(size, mode, state).toImage(),
                          files.pixmap(size, mode, state).toImage());
                // Each canvas is 6 pixels larger than the target rectangle, which starts at (3,
                // 3), so any drawing outside the rectangle would show in the comparison too.
                QImage painted(size + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
                QImage expected = painted;
                painted.fill(Qt::transparent);
                expected.fill(Qt::transparent);
                {
                    QPainter p(&painted);
                    icon.paint(&p, QRect(QPoint(3, 3), size), Qt::AlignCenter, mode, state);
                    QPainter q(&expected);
                    files.paint(&q, QRect(QPoint(3, 3), size), Qt::AlignCenter, mode, state);
                }
                EXPECT_EQ(painted, expected);
            }
        }
}

} // namespace
} // namespace rk
