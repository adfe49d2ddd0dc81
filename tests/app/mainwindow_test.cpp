// The main window and its settings: stored bounds and state applied at
// start, written once at close, the normal bounds kept while maximized.
#include "app/mainwindow.h"

#include "platform/programdir.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace rk {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

class MainWindowTest : public ::testing::Test {
protected:
    void StoreBounds(int state) {
        WriteAll(file,
                 "[MainWindow]\r\nWinPos.X=30\r\nWinPos.Y=40\r\nWinSize.XSize=500\r\nWinSize.YSize=300\r\n"
                 "WindowState=" +
                     std::to_string(state) + "\r\nEditMax=123\r\n");
    }

    TempDir dir;
    std::filesystem::path file = dir / "RK40Win.INI";
};

TEST_F(MainWindowTest, AppliesTheStoredBoundsAndSettings) {
    StoreBounds(0);
    TMainForm w(file);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ソルヴァ"));
    EXPECT_EQ(w.geometry(), QRect(30, 40, 500, 300));
    EXPECT_FALSE(w.isMaximized());
    EXPECT_EQ(w.AppSettings().EditMax, 123);
}

TEST_F(MainWindowTest, StartsMaximizedWhenTheStateSaysSo) {
    StoreBounds(2);
    TMainForm w(file);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.isMaximized());
    EXPECT_EQ(w.normalGeometry(), QRect(30, 40, 500, 300));
}

TEST_F(MainWindowTest, ClosingMaximizedStoresStateTwoAndTheNormalBounds) {
    StoreBounds(0);
    {
        TMainForm w(file);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(w.isMaximized(), 2000);
        QTRY_VERIFY_WITH_TIMEOUT(w.geometry() != QRect(30, 40, 500, 300), 2000);
        w.close();
    }
    Settings s;
    LoadSettings(file, s);
    EXPECT_EQ(s.WindowState, 2);
    EXPECT_EQ(s.NormalBounds, (WinGeometry{30, 40, 500, 300}));
    EXPECT_EQ(s.EditMax, 123);
}

TEST_F(MainWindowTest, ClosingNormalStoresTheCurrentBounds) {
    StoreBounds(2);
    {
        TMainForm w(file);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.showNormal();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isMaximized(), 2000);
        w.setGeometry(60, 70, 420, 280);
        w.close();
    }
    Settings s;
    LoadSettings(file, s);
    EXPECT_EQ(s.WindowState, 0);
    EXPECT_EQ(s.NormalBounds, (WinGeometry{60, 70, 420, 280}));
}

TEST_F(MainWindowTest, WithoutAFileClosingWritesEveryKey) {
    {
        TMainForm w(file);
        w.close();
    }
    Settings s;
    s.NormalBounds = {-1, -1, -1, -1};
    LoadSettings(file, s);
    Settings expected;
    expected.NormalBounds = s.NormalBounds;
    EXPECT_EQ(s, expected);
    EXPECT_GT(s.NormalBounds.Width, 0); // the window's own size was stored
    EXPECT_NE(ReadAll(file).find("[PrintStart]"), std::string::npos);
}

TEST_F(MainWindowTest, ASettingsFileThatCannotBeWrittenDoesNotStopTheClose) {
    TMainForm w(dir / "missing" / "RK40Win.INI");
    w.show();
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(MainWindowTest, SettingsAreWrittenOnlyOnce) {
    StoreBounds(0);
    TMainForm w(file);
    w.show();
    w.close();
    std::filesystem::remove(file);
    w.show();
    w.close();
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace rk

namespace rk {
namespace {

TEST(MainWindowGlyphsTest, LoadsTheGlyphSetsAtStart) {
    // A program folder without the glyph library: the program's own sheets.
    test::TempDir dir;
    SetProgramDirForTesting(dir.path());
    TMainForm w(dir / "RK40Win.INI");
    SetProgramDirForTesting({});
    EXPECT_EQ(w.Glyphsets().Source(), GlyphSource::OwnSheets);
    EXPECT_EQ(w.Glyphsets().Heights(), (std::array<int, 6>{12, 24, 40, 16, 20, 26}));
}

} // namespace
} // namespace rk
