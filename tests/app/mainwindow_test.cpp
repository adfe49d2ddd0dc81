// The main window and its settings: stored bounds and state applied at
// start, written once at close, the normal bounds kept while maximized; on
// a first start, a window that shows the editor's input boxes.
#include "app/mainwindow.h"

#include "app/dialogs/canceldialog.h"
#include "app/editor/editframe.h"
#include "app/editor/inputpanel.h"
#include "app/properties/hojyopage.h"
#include "app/properties/propertypanel.h"
#include "components/widgets/floatedit.h"

#include "platform/programdir.h"
#include "support/controlnames.h"
#include "support/editorwindow.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include "support/editorwindow.h"

#include <QTest>
#include <QToolButton>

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

TEST_F(MainWindowTest, EveryControlIsFoundByItsName) {
    const TMainForm w(file);
    test::ExpectControlNames(w, {{"SpeedShowPrinterBtn", w.SpeedShowPrinterBtn},
                                 {"SpeedCutBtn", w.SpeedCutBtn},
                                 {"SpeedCopyBtn", w.SpeedCopyBtn},
                                 {"SpeedPasteBtn", w.SpeedPasteBtn},
                                 {"SpeedHelpBtn", w.SpeedHelpBtn},
                                 {"FuncPnl", w.FuncPnl},
                                 {"Func1Btn", w.FuncBtns.at(0)},
                                 {"MdiArea", w.MdiArea},
                                 {"DataPnl", w.DataPnl},
                                 {"HojyoPage", w.HojyoPage},
                                 {"StatusFiles", w.StatusFiles},
                                 {"StatusMemory", w.StatusMemory},
                                 {"CancelDialog", w.CancelDialog}});
}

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

TEST_F(MainWindowTest, FirstStartShowsTheNewEditorsLineBoxesAndQuantity) {
    ASSERT_FALSE(std::filesystem::exists(file));
    TMainForm w(file);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect screen = w.screen()->availableGeometry();
    EXPECT_LE(w.width(), screen.width());
    EXPECT_LE(w.height(), screen.height());
    w.RunNewWizard = test::AcceptWizard;
    w.ActionNewExecute();
    TEditFrm* editor = w.ActiveEditor();
    ASSERT_NE(editor, nullptr);
    w.OnIdle();
    QApplication::processEvents();

    TInputPanel& input = *editor->InputPanel;
    std::vector<QWidget*> boxes;
    for (std::size_t k = 0; k < input.LinePanels.size(); ++k)
        if (input.LinePanels[k]->isVisibleTo(&input))
            boxes.push_back(input.Box(k < 3 ? int(k) + 1 : int(k) + 8));
    ASSERT_FALSE(boxes.empty());
    ASSERT_EQ(boxes.front(), input.TextEdit1);
    boxes.push_back(input.TextKazuEdit);
    for (QWidget* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString() + " " + std::to_string(boxes.size()));
        ASSERT_TRUE(box->isVisible());
        // Whole, inside the window and tall enough for a line of text.
        const QRect inWindow(box->mapTo(&w, QPoint(0, 0)), box->size());
        EXPECT_TRUE(w.rect().contains(inWindow)) << "box at " << inWindow.y() << "+" << inWindow.height()
                                                 << " in a window " << w.height() << " high";
        EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect());
        EXPECT_GE(box->height(), box->fontMetrics().height());
    }
}

TEST(FirstStartBoundsTest, CentredOnTheScreenAndNeverLargerThanIt) {
    struct Case {
        QRect available;
        QSize size;
    };
    const Case cases[] = {
        // A common desktop: room for the whole editor.
        {QRect(0, 0, 1920, 1040), QSize(1024, 768)},
        // A second screen to the right with a panel on top.
        {QRect(1920, 32, 1280, 992), QSize(1024, 768)},
        // Small screens: as much as there is.
        {QRect(0, 0, 1024, 576), QSize(1024, 576)},
        {QRect(0, 0, 800, 600), QSize(800, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available.width());
        const QRect bounds = FirstStartBounds(c.available);
        EXPECT_EQ(bounds.size(), c.size);
        EXPECT_TRUE(c.available.contains(bounds));
        EXPECT_EQ(bounds.center(), c.available.center());
    }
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
