// The CSV import dialog on the offscreen platform: the grid it fills from a
// file, its work types, the column choices by typing and by the grid's menu,
// the quantity, the row range, OK and the options button.
#include "plugins/tabread/csvcfgdlg.h"
#include "plugins/tabread/csvreadform.h"

#include "components/widgets/floatedit.h"
#include "components/widgets/mygrid.h"
#include "document/settings.h"
#include "document/worktexts.h"
#include "platform/beep.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "support/controlnames.h"
#include "support/fakeprompts.h"
#include "support/tempdir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rk {
namespace {

// Fixture for the import dialog. Each test gets its own temporary folder, the options dialog, the
// form built on it, the text of every message box that was asked for, and the beep handler that
// was in place before the test.
class CsvReadFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Message boxes are answered at once with their default answer, and their text is kept in
        // `messages`, so no box waits for a click and a test can check what the operator would
        // have read.
        prompts_.message = ([this](const MessageBoxRequest& r) {
            messages.push_back(r.text);
            return r.DefaultAnswer();
        });
        // SetBeepHandler returns the handler it replaces. That handler is kept so TearDown can put
        // it back. Meanwhile refused input beeps into a no-op.
        savedBeep = SetBeepHandler([] {});
    }
    void TearDown() override {
        // The form was built from `*options`, so it is destroyed before the dialog it was given.
        // The beep handler comes back only after both are gone.
        form.reset();
        options.reset();
        SetBeepHandler(savedBeep);
    }

    // The two dialogs of one import, on the files of `dir`, with the CSV text
    // loaded and the dialog shown as the import shows it.
    void Open(const std::string& csv, const std::string& ini = "Work=0\r\nLine=0\r\nSpace=0\r\n",
              const std::string& host = "") {
        // tabread.ini is always written before the options dialog is built, because the dialog
        // shows the file's values straight after construction (see CsvCfgDlgTest).
        test::WriteAll(dir / "tabread.ini", ini);
        // With no host text, RK40Win.INI does not exist, so the work defaults are the built-in
        // table.
        if (!host.empty()) test::WriteAll(dir / "RK40Win.INI", host);
        // The options dialog has no parent and is owned by `options`. It must exist first because
        // the form is constructed from it.
        options = std::make_unique<TCsvCfgDlg>(nullptr, dir / "tabread.ini", dir / "RK40Win.INI");
        form = std::make_unique<TCSVreadForm>(*options);
        test::WriteAll(dir / "list.csv", csv);
        // A failed ASSERT in this helper returns from Open only. The failure is still recorded,
        // but the test body then runs on a form that is not fully set up.
        ASSERT_TRUE(form->LoadCsvFile(dir / "list.csv"));
        form->show();
        form->activateWindow();
        // Key clicks and the focusWidget checks in the tests only work once the form is the active
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    // Reads the whole grid as text, including the fixed header row 0 and header column 0. Cells
    // takes the column first, then the row.
    std::vector<std::vector<std::string>> Cells() const {
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < form->CSVGrid->RowCount(); ++r) {
            rows.emplace_back();
            for (int c = 0; c < form->CSVGrid->ColCount(); ++c)
                rows.back().emplace_back(form->CSVGrid->Cells(c, r));
        }
        return rows;
    }

    // Types into a column box and presses Enter, as the operator does.
    void TypeColumn(TFloatEdit* edit, const char* keys) {
        // selectAll makes the typed keys replace the old text instead of adding to it. Return is
        // what commits the value: leaving the box without it does not.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, keys);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    // Right click on the middle of a cell.
    void RightClick(int col, int row) {
        // An empty rectangle means the cell is not on screen, so the click would land nowhere.
        const QRect r = form->CSVGrid->CellRect(col, row);
        ASSERT_FALSE(r.isEmpty());
        // The handler is called directly with viewport coordinates. Hiding the popup afterwards
        // leaves the actions' own visibility, which the tests read, as the click set it.
        form->CSVGridMouseDown(Qt::RightButton, r.center().x(), r.center().y());
        form->PopupMenu->hide();
    }

    QColor CellColour(int col, int row) const {
        const QRect r = form->CSVGrid->CellRect(col, row);
        // The pixel is sampled 3 pixels in from the cell's bottom-right corner, away from the grid
        // lines on its edges.
        const QImage image = form->CSVGrid->viewport()->grab().toImage();
        return image.pixelColor(r.right() - 3, r.bottom() - 3);
    }

    // Holds tabread.ini, RK40Win.INI and list.csv for one test, and is removed with the fixture.
    test::TempDir dir;
    std::unique_ptr<TCsvCfgDlg> options;
    std::unique_ptr<TCSVreadForm> form;
    std::vector<QString> messages;
    test::FakePrompts prompts_;
    BeepHandler savedBeep;
};

// Each public member must carry its object name. The three line boxes in `DataSelect` are named
// from 1, so index 0 is "DataSelect1".
TEST_F(CsvReadFormTest, EveryControlIsFoundByItsName) {
    Open("a\r\n");
    TCSVreadForm& f = *form;
    test::ExpectControlNames(f, {{"WorkGroup", f.WorkGroup},
                                 {"WorkSel", f.WorkSel},
                                 {"HabaEdit", f.HabaEdit},
                                 {"WidthLbl", f.WidthLbl},
                                 {"PitchEdit", f.PitchEdit},
                                 {"DataGroup", f.DataGroup},
                                 {"DataSelect1", f.DataSelect[0]},
                                 {"DataSelect2", f.DataSelect[1]},
                                 {"DataSelect3", f.DataSelect[2]},
                                 {"KazuGroup", f.KazuGroup},
                                 {"KazuChk1", f.KazuChk1},
                                 {"KazuChk2", f.KazuChk2},
                                 {"KazuEditPnl", f.KazuEditPnl},
                                 {"KazuEdit", f.KazuEdit},
                                 {"KazuLbl", f.KazuLbl},
                                 {"CSVGrid", f.CSVGrid},
                                 {"HaniGrp", f.HaniGrp},
                                 {"HaniEdit1", f.HaniEdit1},
                                 {"HaniEdit2", f.HaniEdit2},
                                 {"FOpenBtn", f.FOpenBtn},
                                 {"OkBtn", f.OkBtn},
                                 {"CancelBtn", f.CancelBtn},
                                 {"PopupMenu", f.PopupMenu},
                                 {"N1", f.N1},
                                 {"N2", f.N2},
                                 {"N3", f.N3},
                                 {"N4", f.N4},
                                 {"N5", f.N5}});
    TCsvCfgDlg& o = *options;
    test::ExpectControlNames(o, {{"WorkSel", o.WorkSel},
                                 {"LineSel", o.LineSel},
                                 {"SpaceDel", o.SpaceDel},
                                 {"OkBtn", o.OkBtn},
                                 {"CancelBtn", o.CancelBtn}});
    // The initial work type, one choice per section, as the settings' pages name them.
    ASSERT_EQ(o.WorkSel->count(), kWorkSectionCount);
    // Captions come from the settings' section names in CP932 and are compared after conversion.
    for (int i = 0; i < kWorkSectionCount; ++i)
        EXPECT_EQ(o.WorkSel->itemText(i), FromCp932(WorkSectionCaption(i))) << i;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("ＣＳＶファイルの読込"));
    EXPECT_EQ(f.OkBtn->text(), QStringLiteral("すべてOK"));
    EXPECT_EQ(f.FOpenBtn->text(), QStringLiteral("読込オプション"));
    // Lower bounds only, since the platform's fonts can make the form larger.
    EXPECT_GE(f.width(), 604);
    EXPECT_GE(f.height(), 459);
}

// The options dialog sizes itself to its controls, yet never narrower than
// its caption: the title bar shows "ＣＳＶファイルの読み込み設定" whole, with
// the icon and the boxes beside it.
TEST_F(CsvReadFormTest, TheOptionsDialogIsAsWideAsItsCaption) {
    Open("a\r\n");
    TCsvCfgDlg& o = *options;
    o.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&o));
    EXPECT_EQ(o.windowTitle(), QStringLiteral("ＣＳＶファイルの読み込み設定"));
    // Both the application font and the MDI title-bar font are checked, because either may be the
    // one the title is drawn in.
    for (const QFont& font : {QApplication::font(), QApplication::font("QMdiSubWindowTitleBar")}) {
        QFont bold = font;
        bold.setBold(true);
        // The bold width is used because it is the wider of the two that a title bar may use.
        const int caption = QFontMetrics(bold).horizontalAdvance(o.windowTitle());
        const int box = o.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &o);
        // Four title-bar-height squares are allowed for the icon and the buttons. For example, a
        // caption of 200 pixels with a box of 20 needs a width of at least 280.
        EXPECT_GE(o.width(), caption + 4 * box) << "caption " << caption << ", box " << box;
    }
    // Still sized by its controls: no wider than needed.
    EXPECT_EQ(o.size(), o.sizeHint());
}

TEST_F(CsvReadFormTest, TheGridHoldsEveryLineAndOneEmptyRowMore) {
    const std::string so = Cp932("ソ"); // 83 5C
    // The expected cells show these rules. Quotes are stripped but a comma inside them is kept.
    // Blanks around an unquoted value are kept. A lone CR ends a line. A 0x81 lead byte takes the
    // comma after it as its second byte, so "x" stays in the same cell.
    Open("A1, B1 ,\"C,1\"\r\n\r\nA3," + so + "\x81," + "x\rA4,'q''r' \n");
    using Row = std::vector<std::string>;
    // There are three data columns plus header column 0, giving four columns. Four lines plus one
    // empty row plus header row 0 give six rows.
    EXPECT_EQ(Cells(), (std::vector<Row>{{"", "", "", ""},
                                         {"", "A1", " B1 ", "C,1"},
                                         {"", "", "", ""},
                                         {"", "A3", so + "\x81,x", ""},
                                         {"", "A4", "qr", ""},
                                         {"", "", "", ""}}));
    // Each line box accepts columns up to the last data column, here 3.
    for (TFloatEdit* edit : form->DataSelect)
        EXPECT_EQ(edit->Max(), 3);
    // The range runs over every row, the empty last one included.
    EXPECT_EQ(form->HaniEdit1->Value(), 1);
    EXPECT_EQ(form->HaniEdit2->Value(), 5);
    EXPECT_EQ(form->HaniEdit1->Max(), 5);
    EXPECT_EQ(form->HaniEdit2->Max(), 5);
    // Row 0 and column 0 are headers and are never data.
    EXPECT_EQ(form->CSVGrid->FixedRows(), 1);
    EXPECT_EQ(form->CSVGrid->FixedCols(), 1);
    EXPECT_EQ(form->CSVGrid->RowHeights(1), 24);
}

TEST_F(CsvReadFormTest, AnEmptyFileGivesOneEmptyDataRow) {
    // An empty file still gives one header and one data cell each way, so the range is 1 to 1.
    Open("");
    EXPECT_EQ(form->CSVGrid->RowCount(), 2);
    EXPECT_EQ(form->CSVGrid->ColCount(), 2);
    EXPECT_EQ(form->HaniEdit2->Value(), 1);
    EXPECT_FALSE(form->LoadCsvFile(dir / "missing.csv"));
}

TEST_F(CsvReadFormTest, EachWorkTypeSetsItsUnitLimitsAndDefaults) {
    Open("a\r\n", "Work=2\r\nLine=0\r\nSpace=0\r\n",
         "[Tube]\r\nDefaultWidth=3.5\r\nDefaultPitch=30\r\n[MLabel]\r\nDefaultWidth=10\r\n"
         "[LLabel]\r\nDefaultPitch=200\r\n");
    // The options dialog's work type is the first one shown.
    EXPECT_EQ(form->WorkSel->currentIndex(), 2);
    // Expectations per work type: the width unit, whether the quantity group shows, and, for width
    // and pitch, the decimals, the limits, the value and the text shown.
    const struct {
        int type;
        const char16_t* unit;
        bool quantity;
        int widthDecimals;
        double widthMin, widthMax, width;
        QString widthText;
        int pitchDecimals;
        double pitchMin, pitchMax, pitch;
        QString pitchText;
    } cases[] = {
        {0, u"φ", true, 1, 2, 8, 3.5, "3.5", 0, 6, 100, 30, "30"},
        {1, u"mm", false, 1, 4, 12, 12, "12.0", 2, 3, 100, 10, "10.00"},
        {2, u"mm", true, 0, 5, 12, 10, "10", 0, 8, 35, 17, "17"},
        // A default outside the range is not taken: the box keeps the value
        // it had, shown with the new decimals.
        {3, u"mm", true, 1, 4, 12, 8, "8.0", 2, 3, 100, 17, "17.00"},
    };
    // The order of the cases matters. Type 3's host pitch of 200 is above its maximum of 100, so
    // the pitch of 17 left by type 2 carries over and is shown as "17.00".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        form->WorkSel->setCurrentIndex(c.type);
        // The unit is stored as UTF-16 so that φ is compared without any source-encoding step.
        EXPECT_EQ(form->WidthLbl->text(), QString::fromUtf16(c.unit));
        // isVisible is meaningful here because the form is shown.
        EXPECT_EQ(form->KazuGroup->isVisible(), c.quantity);
        EXPECT_EQ(form->HabaEdit->Miner(), c.widthDecimals);
        EXPECT_EQ(form->HabaEdit->Min(), c.widthMin);
        EXPECT_EQ(form->HabaEdit->Max(), c.widthMax);
        EXPECT_EQ(form->HabaEdit->Value(), c.width);
        EXPECT_EQ(form->HabaEdit->text(), c.widthText);
        EXPECT_EQ(form->PitchEdit->Miner(), c.pitchDecimals);
        EXPECT_EQ(form->PitchEdit->Min(), c.pitchMin);
        EXPECT_EQ(form->PitchEdit->Max(), c.pitchMax);
        EXPECT_EQ(form->PitchEdit->Value(), c.pitch);
        EXPECT_EQ(form->PitchEdit->text(), c.pitchText);
    }
}

TEST_F(CsvReadFormTest, TypedColumnsAreTakenInRangeAndNeverTwice) {
    Open("a,b,c\r\n");
    TypeColumn(form->DataSelect[0], "2");
    // An accepted column moves the focus to the next box in the walk.
    EXPECT_EQ(form->LineColumns[0], 2);
    EXPECT_EQ(QApplication::focusWidget(), form->DataSelect[1]);

    // Past the last column, before the first: not taken, the box keeps the
    // focus and the choice stays as it was.
    for (const char* typed : {"4", "9", "-1", "-3"}) {
        SCOPED_TRACE(typed);
        TypeColumn(form->DataSelect[1], typed);
        EXPECT_EQ(form->LineColumns[1], 0);
        EXPECT_EQ(QApplication::focusWidget(), form->DataSelect[1]);
    }
    // Taken by line 1: the box is emptied.
    TypeColumn(form->DataSelect[1], "2");
    // A column already held by another line is refused by emptying the box. The stored choice
    // stays at 0.
    EXPECT_EQ(form->LineColumns[1], 0);
    EXPECT_EQ(form->DataSelect[1]->text(), "");
    TypeColumn(form->DataSelect[1], "3");
    EXPECT_EQ(form->LineColumns[1], 3);
    EXPECT_EQ(QApplication::focusWidget(), form->DataSelect[2]);
    // 0 is "none" and may be typed into any box.
    TypeColumn(form->DataSelect[2], "0");
    EXPECT_EQ(form->LineColumns[2], 0);
    EXPECT_EQ(QApplication::focusWidget(), form->KazuEdit);

    // Leaving a box shows its stored column again.
    form->DataSelect[1]->setFocus();
    form->DataSelect[1]->selectAll();
    QTest::keyClicks(form->DataSelect[1], "1");
    form->OkBtn->setFocus();
    EXPECT_EQ(form->DataSelect[1]->text(), "3");
    EXPECT_EQ(form->LineColumns[1], 3);

    // With a nameplate the walk skips the hidden quantity.
    form->WorkSel->setCurrentIndex(1);
    TypeColumn(form->DataSelect[2], "1");
    EXPECT_EQ(form->LineColumns[2], 1);
    EXPECT_EQ(QApplication::focusWidget(), form->OkBtn);
}

TEST_F(CsvReadFormTest, TheMenuMovesAColumnFromLineToLineAndToTheQuantity) {
    Open("a,b,c\r\nd,e,f\r\n");
    // A right click records the menu's cell and also moves the grid's current cell there.
    RightClick(2, 1);
    EXPECT_EQ(form->MenuCol(), 2);
    EXPECT_EQ(form->MenuRow(), 1);
    EXPECT_EQ(form->CSVGrid->Col(), 2);
    EXPECT_EQ(form->CSVGrid->Row(), 1);
    EXPECT_TRUE(form->N1->isVisible());
    EXPECT_TRUE(form->N2->isVisible());
    form->N4->trigger(); // line 2
    EXPECT_EQ(form->LineColumns, (std::array<int, 3>{0, 2, 0}));
    EXPECT_EQ(form->DataSelect[1]->text(), "2");
    form->N3->trigger(); // line 1 takes it from line 2
    EXPECT_EQ(form->LineColumns, (std::array<int, 3>{2, 0, 0}));
    EXPECT_EQ(form->DataSelect[0]->text(), "2");
    // A column moved away by the menu leaves "0" in the old box, whereas a refused typed column
    // leaves the box empty.
    EXPECT_EQ(form->DataSelect[1]->text(), "0");

    // On header row 0 there is no row to delete, so N1 is hidden while the column items stay.
    RightClick(3, 0); // a header: the column only
    EXPECT_FALSE(form->N1->isVisible());
    EXPECT_TRUE(form->N5->isVisible());
    form->N5->trigger();
    form->N2->trigger(); // the quantity takes it from line 3
    EXPECT_EQ(form->LineColumns, (std::array<int, 3>{2, 0, 0}));
    EXPECT_EQ(form->QuantityColumn, 3);
    EXPECT_TRUE(form->KazuChk2->isChecked());
    EXPECT_EQ(form->KazuLbl->text(), QStringLiteral("列目 "));
    EXPECT_EQ(form->KazuEdit->text(), "3");
    EXPECT_EQ(form->KazuEdit->Max(), 3);

    // The colours follow the choices, the header cell included.
    EXPECT_EQ(CellColour(2, 1), QColor(255, 0, 0));
    EXPECT_EQ(CellColour(2, 0), QColor(255, 0, 0));
    EXPECT_EQ(CellColour(3, 2), QColor(255, 255, 0));
    EXPECT_EQ(CellColour(1, 1), QColor(255, 255, 255));
    EXPECT_EQ(CellColour(0, 1), QColor(192, 192, 192));

    RightClick(3, 1);
    form->N3->trigger(); // line 1 takes the quantity's column
    EXPECT_EQ(form->LineColumns, (std::array<int, 3>{3, 0, 0}));
    EXPECT_EQ(form->QuantityColumn, 0);

    // A click on the row header offers only the row deletion.
    RightClick(0, 1); // a row header: no column items
    EXPECT_TRUE(form->N1->isVisible());
    EXPECT_FALSE(form->N3->isVisible());
    EXPECT_FALSE(form->N2->isVisible());

    form->WorkSel->setCurrentIndex(1); // nameplate: no quantity item
    RightClick(1, 1);
    EXPECT_TRUE(form->N3->isVisible());
    EXPECT_FALSE(form->N2->isVisible());
}

TEST_F(CsvReadFormTest, TheQuantityIsFixedOrAColumn) {
    Open("a,b,c\r\n");
    // Fixed mode is the default: a count of pieces up to 9999, and Return goes on to OK.
    EXPECT_TRUE(form->KazuChk1->isChecked());
    EXPECT_EQ(form->KazuLbl->text(), QStringLiteral("個   "));
    EXPECT_EQ(form->KazuEdit->Max(), 9999);
    form->KazuEdit->setFocus();
    form->KazuEdit->selectAll();
    QTest::keyClicks(form->KazuEdit, "25");
    QTest::keyClick(form->KazuEdit, Qt::Key_Return);
    EXPECT_EQ(form->KazuEdit->Value(), 25);
    EXPECT_EQ(QApplication::focusWidget(), form->OkBtn);

    TypeColumn(form->DataSelect[0], "1");
    // Switching to column mode limits the box to the data columns and starts it at 0, meaning
    // none.
    form->KazuChk2->setChecked(true);
    EXPECT_EQ(form->KazuEdit->Max(), 3);
    EXPECT_EQ(form->KazuEdit->text(), "0");
    for (const char* typed : {"1", "4", "-2"}) { // line 1's column, past the last, before the first
        SCOPED_TRACE(typed);
        form->KazuEdit->setFocus();
        form->KazuEdit->selectAll();
        QTest::keyClicks(form->KazuEdit, typed);
        QTest::keyClick(form->KazuEdit, Qt::Key_Return);
        EXPECT_EQ(form->QuantityColumn, 0);
    }
    form->KazuEdit->setFocus();
    form->KazuEdit->selectAll();
    QTest::keyClicks(form->KazuEdit, "3");
    QTest::keyClick(form->KazuEdit, Qt::Key_Return);
    EXPECT_EQ(form->QuantityColumn, 3);
    // A line may not then take the quantity's column.
    TypeColumn(form->DataSelect[1], "3");
    EXPECT_EQ(form->LineColumns[1], 0);

    const CsvImportChoice c = form->ImportChoice();
    EXPECT_TRUE(c.QuantityFromData);
    EXPECT_EQ(c.QuantityColumn, 3);
    // Going back to fixed mode resets the count to 1; the 25 typed earlier is not kept.
    form->KazuChk1->setChecked(true);
    EXPECT_EQ(form->KazuEdit->Value(), 1);
    EXPECT_FALSE(form->ImportChoice().QuantityFromData);
}

TEST_F(CsvReadFormTest, DeletingRowsLowersTheRangeAndStopsAtTheLastDataRow) {
    Open("r1\r\nr2\r\nr3\r\n");
    // Three lines plus the empty last row give four data rows.
    EXPECT_EQ(form->HaniEdit2->Value(), 4);
    RightClick(1, 4);
    // Deleting the last row lowers both the range's end and its maximum to 3, and the current row
    // moves up to the row before it.
    form->N1->trigger(); // the empty last row
    EXPECT_EQ(form->CSVGrid->RowCount(), 4);
    EXPECT_EQ(form->HaniEdit2->Value(), 3);
    EXPECT_EQ(form->HaniEdit2->Max(), 3);
    EXPECT_EQ(form->CSVGrid->Row(), 3); // the row before, as it was the last
    RightClick(1, 1);
    // Deleting row 1 shifts the rows below it up, so "r2" becomes row 1.
    form->N1->trigger();
    EXPECT_EQ(form->CSVGrid->Cells(1, 1), "r2");
    EXPECT_EQ(form->CSVGrid->Row(), 1);
    RightClick(1, 1);
    form->N1->trigger();
    EXPECT_EQ(form->CSVGrid->RowCount(), 2);
    EXPECT_EQ(form->CSVGrid->Cells(1, 1), "r3");
    EXPECT_EQ(form->HaniEdit1->Value(), 1);
    EXPECT_EQ(form->HaniEdit2->Value(), 1);
    EXPECT_TRUE(messages.empty());
    RightClick(1, 1);
    // Deleting the only data row left is refused with a message, and the grid keeps its one data
    // row.
    form->N1->trigger();
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("データが無くなります")});
    EXPECT_EQ(form->CSVGrid->RowCount(), 2);
}

TEST_F(CsvReadFormTest, OkNeedsALineColumn) {
    Open("a,b\r\n");
    // The form starts with the focus on the work type.
    EXPECT_EQ(QApplication::focusWidget(), form->WorkSel);
    // Enter where no box takes it is "すべてOK", never the options button.
    bool optionsShown = false;
    // Any modal dialog lands here, so a stray opening of the options dialog would be seen instead
    // of blocking the test.
    prompts_.dialog = [&](QDialog&) {
        optionsShown = true;
        return false;
    };
    form->KazuChk1->setFocus();
    // Return on a checkbox goes to the default button, so the OK check runs.
    QTest::keyClick(form->KazuChk1, Qt::Key_Return);
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("データが選択されていません")});
    EXPECT_FALSE(optionsShown);
    messages.clear();
    form->OkBtn->click();
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("データが選択されていません")});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), form->DataSelect[0]);
    RightClick(2, 1);
    // A column in any one of the three lines is enough for OK.
    form->N5->trigger();
    form->OkBtn->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->ImportChoice().LineColumns, (std::array<int, 3>{0, 0, 2}));
}

TEST_F(CsvReadFormTest, TheChoiceCarriesTheDialogsAndTheOptionsAsTheyWereLeft) {
    Open("a,b\r\nc,d\r\ne,f\r\n", "Work=3\r\nLine=4\r\nSpace=1\r\n",
         "[LLabel]\r\nDefFontSize=6\r\nPrintPos=2\r\n");
    // The options button shows the options dialog; what it shows on closing
    // counts, with Cancel as with OK.
    int shown = 0;
    // The dialog answered is the same object the form was given. Its changes stay on its controls
    // even though it closes with Cancel.
    prompts_.AnswerDialog<TCsvCfgDlg>([&](TCsvCfgDlg& dlg) {
        ++shown;
        EXPECT_EQ(&dlg, options.get());
        dlg.LineSel->setCurrentIndex(1);
        dlg.SpaceDel->setChecked(false);
        dlg.CancelBtn->click();
        return false;
    });
    form->FOpenBtn->click();
    EXPECT_EQ(shown, 1);
    // Cancel wrote nothing, and the form's work type was not moved by opening the options.
    EXPECT_EQ(test::ReadAll(dir / "tabread.ini"), "Work=3\r\nLine=4\r\nSpace=1\r\n");
    EXPECT_EQ(form->WorkSel->currentIndex(), 3);

    TypeColumn(form->DataSelect[0], "2");
    // A first row after the last row is passed on as it stands; ImportChoice does not reorder the
    // range.
    form->HaniEdit1->SetValue(3);
    form->HaniEdit2->SetValue(2);
    form->PitchEdit->SetValue(12.5);
    const CsvImportChoice c = form->ImportChoice();
    EXPECT_EQ(c.WorkType, 3);
    // The width 8 comes from the table's type 3 entry, since the host file sets no width for it.
    EXPECT_EQ(c.Width, 8);
    EXPECT_EQ(c.Pitch, 12.5);
    EXPECT_EQ(c.LineColumns, (std::array<int, 3>{2, 0, 0}));
    EXPECT_FALSE(c.QuantityFromData);
    EXPECT_EQ(c.FixedQuantity, 1);
    EXPECT_EQ(c.FirstRow, 3);
    EXPECT_EQ(c.LastRow, 2);
    // Line index 1 and blank removal off are the dialog's controls as Cancel left them, not the
    // file's values.
    EXPECT_EQ(c.DividingLine, 1);
    EXPECT_FALSE(c.SpaceDel);
    // The table's type 3 entry, with the font size and print position replaced by the host values.
    EXPECT_EQ(c.Style, (CsvWorkDefaults{8, 10, Cp932("ＭＳ ゴシック"), 6, 2}));
}

TEST_F(CsvReadFormTest, AnEditedCellIsWhatTheImportReads) {
    Open("old,x\r\n");
    // Focuses cell 1,1 and opens its in-place editor. The text set there is stored into the grid
    // only when the editor closes.
    form->CSVGrid->FocusCell(1, 1, true);
    form->CSVGrid->setFocus();
    form->CSVGrid->ShowEditor();
    ASSERT_TRUE(form->CSVGrid->EditorMode());
    form->CSVGrid->InplaceEditor()->setText(QStringLiteral("新"));
    form->CSVGrid->HideEditor();
    // The grid keeps the edited text as CP932 bytes, like the loaded cells.
    EXPECT_EQ(form->CSVGrid->Cells(1, 1), Cp932("新"));
}

// Fixture for the options dialog on its own. Message boxes are answered with their default answer
// and their text is recorded.
class CsvCfgDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        prompts_.message = ([this](const MessageBoxRequest& r) {
            messages.push_back(r.text);
            return r.DefaultAnswer();
        });
    }
    void TearDown() override {}

    test::TempDir dir;
    // `ini` is declared after `dir`, so `dir` already exists when this initializer runs.
    std::filesystem::path ini = dir / "tabread.ini";
    std::vector<QString> messages;
    test::FakePrompts prompts_;
};

TEST_F(CsvCfgDlgTest, ShowsTheFileAndWritesItExactlyOnOk) {
    // The keys are in a different order than they are written back.
    test::WriteAll(ini, "Space=1\r\nWork=2\r\nLine=3\r\n");
    TCsvCfgDlg dlg(nullptr, ini, dir / "RK40Win.INI");
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ＣＳＶファイルの読み込み設定"));
    EXPECT_EQ(dlg.WorkSel->currentText(), QStringLiteral("マス目ラベル"));
    EXPECT_EQ(dlg.LineSel->currentText(), QStringLiteral("太線"));
    EXPECT_TRUE(dlg.SpaceDel->isChecked());
    // With no host settings file, the work defaults are the built-in table.
    EXPECT_EQ(dlg.WorkDefaults, DefaultCsvWorkDefaults());

    dlg.WorkSel->setCurrentIndex(1); // 記銘板
    dlg.LineSel->setCurrentIndex(2); // 点線
    dlg.OkBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // OK writes the three keys in the fixed order Work, Line, Space, each ending in CRLF.
    EXPECT_EQ(test::ReadAll(ini), "Work=1\r\nLine=2\r\nSpace=1\r\n");
    EXPECT_TRUE(messages.empty());
}

TEST_F(CsvCfgDlgTest, CancelWritesNothing) {
    TCsvCfgDlg dlg(nullptr, ini, dir / "RK40Win.INI");
    // With no file, the dialog shows the defaults.
    EXPECT_EQ(dlg.Options(), CsvOptions{}); // no file: the defaults
    dlg.SpaceDel->setChecked(true);
    dlg.CancelBtn->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // The file is still absent, and the checkbox keeps the state Cancel left it in.
    EXPECT_FALSE(std::filesystem::exists(ini));
    EXPECT_TRUE(dlg.SpaceDel->isChecked());
}

// The operator reads which file and why in Japanese, never the system's
// English text; the dialog closes all the same.
TEST_F(CsvCfgDlgTest, AFailedSaveIsReportedAndTheDialogStillCloses) {
    // A folder in the file's place makes the write fail. A missing parent folder is the other
    // case.
    std::filesystem::create_directories(dir / "folder" / "tabread.ini");
    const struct {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {
        {dir / "no" / "such" / "tabread.ini", "ファイルまたはフォルダが見つかりません"},
        {dir / "folder" / "tabread.ini", "ファイルではなくフォルダです"},
    };
    for (const auto& c : cases) {
        messages.clear();
        TCsvCfgDlg dlg(nullptr, c.file, dir / "RK40Win.INI");
        dlg.show();
        dlg.OkBtn->click();
        ASSERT_EQ(messages.size(), 1u) << c.file;
        // The message quotes the path and then gives the reason in Japanese on a second line.
        EXPECT_EQ(messages[0], QStringLiteral("ファイル \"") + QString::fromStdString(c.file.string()) +
                                   QStringLiteral("\" に書き込めませんでした。\n理由：") +
                                   QString::fromUtf8(c.reason));
        // A failed save still closes the dialog as accepted.
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
    }
    // The failed write leaves the folder in the file's place untouched.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder" / "tabread.ini"));
}

} // namespace
} // namespace rk
