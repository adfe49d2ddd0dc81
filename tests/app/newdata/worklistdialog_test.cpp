// The registered-size list as the wizard uses it: what it shows, what load
// and save hand over, and that destroying it writes the file when a save
// changed it, or tells the operator why it could not.
#include "app/newdata/worklistdialog.h"

#include "components/widgets/mygrid.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "support/controlnames.h"
#include "support/fakeprompts.h"
#include "support/tempdir.h"
#include "support/writefailures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace rk::test {
namespace {

namespace fs = std::filesystem;

// Fixture: the program directory points at a temporary folder, so the list file worklist.txt and
// its backup live there; TearDown clears it.
class WorkListDialogTest : public ::testing::Test {
protected:
    void SetUp() override { SetProgramDirForTesting(dir.path()); }
    void TearDown() override { SetProgramDirForTesting({}); }

    // Shown non-modally, so the test drives the dialog while it is open.
    std::unique_ptr<TWSelForm> Shown() {
        auto form = std::make_unique<TWSelForm>();
        form->show();
        return form;
    }
    void SelectRow(TWSelForm& form, int row) {
        // Scrolls the row into view first, so the click lands on a real cell.
        form.WorkGrid->ShowCell(1, row);
        QTest::mouseClick(form.WorkGrid->viewport(), Qt::LeftButton, {},
                          form.WorkGrid->CellRect(1, row).center());
    }
    fs::path File() const { return dir / "worklist.txt"; }
    // Saves the wizard's `values` under `name` in `row`.
    void SaveInRow(TWSelForm& form, int row, const QString& name, const WorkStyleValues& values) {
        form.show();
        SelectRow(form, row);
        form.StyleName->setText(name);
        form.CurrentEntry = values;
        // EditBtn is 保存; it closes the dialog and leaves the file to be written later.
        QTest::mouseClick(form.EditBtn, Qt::LeftButton);
    }
    // The one box shown since the last call, as the operator reads it.
    std::string TakeOneError() {
        std::vector<MessageBoxRequest> shown;
        // The swap empties prompts.messages, so the next call sees only boxes shown after this
        // one.
        shown.swap(prompts.messages);
        if (shown.size() != 1) {
            ADD_FAILURE() << shown.size() << " boxes shown";
            return {};
        }
        EXPECT_EQ(shown[0].caption, kSolverCaption);
        // 0xF0 masks the icon bits of the box flags.
        EXPECT_EQ(shown[0].flags & 0xF0, unsigned(MB_ICONERROR));
        return shown[0].text.toStdString();
    }
    static std::string WriteFailureText(const fs::path& file, const char* reason) {
        return "ファイル \"" + file.string() + "\" に書き込めませんでした。\n理由：" + reason;
    }

    FakePrompts prompts;
    TempDir dir;
};

// CellText returns CP932 bytes; this turns them into a QString for comparison.
QString Text(const std::string& cp932) {
    return FromCp932(cp932);
}

TEST_F(WorkListDialogTest, EveryControlIsFoundByItsName) {
    TWSelForm f;
    test::ExpectControlNames(f, {{"WorkGrid", f.WorkGrid},
                                 {"StyleName", f.StyleName},
                                 {"OkBtn", f.OkBtn},
                                 {"EditBtn", f.EditBtn},
                                 {"Button1", f.Button1}});
}

TEST_F(WorkListDialogTest, ShowsItsCaptionsAndTheBuiltInSizes) {
    auto form = Shown();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ワークの選択"));
    EXPECT_EQ(form->OkBtn->text(), QStringLiteral("読  込"));
    EXPECT_EQ(form->EditBtn->text(), QStringLiteral("保  存"));
    EXPECT_EQ(form->Button1->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(form->findChild<QLabel*>()->text(), QStringLiteral("登録データ名"));
    const QStringList headings = {"No.", "名前", "幅", "ピッチ", "ワーク種類"};
    const int widths[] = {32, 148, 48, 48, 128};
    ASSERT_EQ(form->WorkGrid->ColCount(), 5);
    // Row 0 holds the headings, and rows 1 to 30 hold the 30 entries, so entry k sits on row k+1.
    EXPECT_EQ(form->WorkGrid->RowCount(), 31);
    for (int col = 0; col < 5; ++col) {
        EXPECT_EQ(Text(form->CellText(col, 0)), headings[col]);
        EXPECT_EQ(form->WorkGrid->ColWidths(col), widths[col]);
    }
    struct Row {
        int row;
        QString no, name, width, pitch, type;
    };
    // Width and pitch are shown with two decimals; row 30 has no name.
    const Row rows[] = {
        {1, "1", "チューブ 2.0φ", "2.00", "15.00", "マークチューブ"},
        {9, "9", "記銘板 7.8幅", "7.80", "8.00", "端子記銘板"},
        {18, "18", "長尺ラベル 10.0幅", "10.00", "40.00", "長尺ラベル(端)"},
        {19, "19", "マス目ラベル 6x17", "6.00", "17.00", "マス目ラベル"},
        {30, "30", "", "4.00", "20.00", "マークチューブ"},
    };
    for (const Row& r : rows) {
        const QStringList cells = {Text(form->CellText(0, r.row)), Text(form->CellText(1, r.row)),
                                   Text(form->CellText(2, r.row)), Text(form->CellText(3, r.row)),
                                   Text(form->CellText(4, r.row))};
        EXPECT_EQ(cells, (QStringList{r.no, r.name, r.width, r.pitch, r.type})) << r.row;
    }
    // Row 1 is selected on show, and its name fills StyleName.
    EXPECT_EQ(form->WorkGrid->Row(), 1);
    EXPECT_EQ(form->StyleName->text(), QStringLiteral("チューブ 2.0φ"));
}

TEST_F(WorkListDialogTest, UnknownWorkTypeShowsNoName) {
    WorkList list = BuiltInWorkList();
    // list[2] and list[3] are rows 3 and 4: type 4 has a name, while 7 is outside the known types
    // and leaves the cell empty.
    list[2].Data.WorkType = 4;
    list[3].Data.WorkType = 7;
    WriteAll(File(), FormatWorkList(list));
    auto form = Shown();
    EXPECT_EQ(Text(form->CellText(4, 3)), QStringLiteral("長尺ラベル(中央)"));
    EXPECT_EQ(form->CellText(4, 4), "");
}

TEST_F(WorkListDialogTest, SelectingARowShowsItsName) {
    auto form = Shown();
    SelectRow(*form, 9);
    EXPECT_EQ(form->WorkGrid->Row(), 9);
    EXPECT_EQ(form->StyleName->text(), QStringLiteral("記銘板 7.8幅"));
}

TEST_F(WorkListDialogTest, KeysMoveTheRowAndEnterLoads) {
    auto form = Shown();
    form->WorkGrid->setFocus();
    // Up from row 1, Down from row 30 and Home stay within rows 1 to 30, so Home then Down twice
    // lands on row 3.
    QTest::keyClick(form->WorkGrid, Qt::Key_Up);
    EXPECT_EQ(form->WorkGrid->Row(), 1); // never onto the heading
    QTest::keyClick(form->WorkGrid, Qt::Key_End);
    EXPECT_EQ(form->WorkGrid->Row(), 30);
    QTest::keyClick(form->WorkGrid, Qt::Key_Down);
    EXPECT_EQ(form->WorkGrid->Row(), 30);
    QTest::keyClick(form->WorkGrid, Qt::Key_Home);
    QTest::keyClick(form->WorkGrid, Qt::Key_Down);
    QTest::keyClick(form->WorkGrid, Qt::Key_Down);
    EXPECT_EQ(form->WorkGrid->Row(), 3);
    EXPECT_EQ(form->StyleName->text(), QStringLiteral("チューブ 4.0φ"));
    QTest::keyClick(form->WorkGrid, Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Row 3 loads entry 2, unchanged.
    EXPECT_EQ(form->CurrentEntry, ToValues(BuiltInWorkList()[2].Data));

    form->show();
    form->WorkGrid->setFocus();
    QTest::keyClick(form->WorkGrid, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(WorkListDialogTest, LoadHandsTheSelectedSizeOver) {
    auto form = Shown();
    SelectRow(*form, 9);
    QTest::mouseClick(form->OkBtn, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->CurrentEntry, ToValues(BuiltInWorkList()[8].Data));
    EXPECT_DOUBLE_EQ(form->CurrentEntry.Width, 7.8);
}

TEST_F(WorkListDialogTest, DoubleClickLoadsADataRowButNotTheHeading) {
    auto form = Shown();
    // A double click on the heading leaves the dialog open and CurrentEntry default-built; one on
    // row 14 loads entry 13.
    QTest::mouseDClick(form->WorkGrid->viewport(), Qt::LeftButton, {},
                       form->WorkGrid->CellRect(2, 0).center());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->CurrentEntry, WorkStyleValues{});

    form->WorkGrid->ShowCell(2, 14);
    QTest::mouseDClick(form->WorkGrid->viewport(), Qt::LeftButton, {},
                       form->WorkGrid->CellRect(2, 14).center());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->CurrentEntry, ToValues(BuiltInWorkList()[13].Data));
}

TEST_F(WorkListDialogTest, SaveThenCancelKeepsTheEntryAndWritesItOnDestruction) {
    // Starts from entry 10, whose width 9.50 appears in the row and the line below.
    WorkStyleValues wizard = ToValues(BuiltInWorkList()[10].Data);
    wizard.InfoSize = 3.7;
    wizard.FrontMargin = 1.25;
    wizard.InfoText = "";
    {
        auto form = Shown();
        form->CurrentEntry = wizard;
        SelectRow(*form, 25);
        form->StyleName->setText(QStringLiteral("自作 \"板\", 幅"));
        // The save closes as Rejected, so the wizard loads nothing.
        QTest::mouseClick(form->EditBtn, Qt::LeftButton);
        EXPECT_EQ(form->result(), QDialog::Rejected);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->CurrentEntry, wizard); // the wizard takes nothing back
        EXPECT_FALSE(fs::exists(File()));      // only destruction writes

        form->show();
        // On reopening, the selection returns to row 1.
        EXPECT_EQ(form->WorkGrid->Row(), 1);
        EXPECT_EQ(Text(form->CellText(1, 25)), QStringLiteral("自作 \"板\", 幅"));
        EXPECT_EQ(Text(form->CellText(2, 25)), QStringLiteral("9.50"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        EXPECT_EQ(form->result(), QDialog::Rejected);
    }
    // Written when the form was destroyed at the block's end.
    const auto lines = ReadAll(File());
    const auto list = ParseWorkList(lines);
    ASSERT_TRUE(list);
    EXPECT_EQ((*list)[24].Name, Cp932("自作 \"板\", 幅"));
    // InfoSize 3.7 is stored as 3, and an empty InfoText as " ".
    EXPECT_EQ((*list)[24].Data.InfoSize, 3);
    EXPECT_EQ((*list)[24].Data.InfoText, " ");
    // The name is quoted with its inner quotes doubled, and FrontMargin 1.25 is written as 1.3.
    EXPECT_NE(lines.find(
                  Cp932("\"自作 \"\"板\"\", 幅\",9.50,8.00,1,端子文字,1,0,0,1,0,1,0,1.3,0.0,3.00,1,0,\" \"")),
              std::string::npos);
    // Only entry 24 changed; every other entry stays the built-in.
    for (int k = 0; k < 30; ++k)
        if (k != 24) {
            EXPECT_EQ((*list)[k], BuiltInWorkList()[k]) << k;
        }

    auto again = Shown();
    SelectRow(*again, 25);
    EXPECT_EQ(again->StyleName->text(), QStringLiteral("自作 \"板\", 幅"));
    QTest::mouseClick(again->OkBtn, Qt::LeftButton);
    // Loading gives back the stored forms, not what the wizard saved.
    wizard.InfoSize = 3;
    wizard.InfoText = " ";
    wizard.FrontMargin = 1.3; // kept with one decimal
    EXPECT_EQ(again->CurrentEntry, wizard);
}

TEST_F(WorkListDialogTest, NameThatTheFileCannotHoldCannotBeTyped) {
    auto form = Shown();
    form->StyleName->clear();
    // Characters CP932 cannot hold are refused as typed: the emoji is dropped and 表 is kept.
    for (const QString& typed : {QStringLiteral("a"), QStringLiteral("😀"), QStringLiteral("表")})
        form->StyleName->insert(typed);
    EXPECT_EQ(form->StyleName->text(), QStringLiteral("a表"));
}

// A damaged file is left alone until a save; the first save keeps it as a
// copy, and a copy that cannot be made leaves the damaged file where it is.
TEST_F(WorkListDialogTest, DamagedFileShowsTheBuiltInsAndIsKept) {
    // Not a readable list, so the built-ins are shown and, with no save, the file is left alone.
    WriteAll(File(), "garbage\r\n");
    {
        auto form = Shown();
        EXPECT_EQ(form->Entries(), BuiltInWorkList());
    }
    EXPECT_EQ(ReadAll(File()), "garbage\r\n");
    EXPECT_FALSE(fs::exists(dir / "worklist.bak"));

    WorkList saved = BuiltInWorkList();
    saved[29].Name = "new";
    {
        auto form = Shown();
        SaveInRow(*form, 30, "new", ToValues(saved[29].Data));
        // The zero size limit lasts only through this block, so it is in force while the form is
        // destroyed and its write is attempted.
        const FileSizeLimit full(0);
        form.reset();
    }
    // The backup copy is the first write to fail, so the box names worklist.bak and nothing is
    // touched.
    EXPECT_EQ(TakeOneError(), WriteFailureText(dir / "worklist.bak", "ファイルが大きすぎます"));
    EXPECT_EQ(ReadAll(File()), "garbage\r\n");
    EXPECT_FALSE(fs::exists(dir / "worklist.bak"));

    {
        auto form = Shown();
        // The save survives the failed write, and the next dialog of the run shows it.
        EXPECT_EQ(form->Entries(), saved) << "the saved size was kept";
    }
    EXPECT_TRUE(prompts.messages.empty());
    // With writes possible again, this dialog's destruction keeps the damaged file as worklist.bak
    // and writes the list.
    EXPECT_EQ(ReadAll(dir / "worklist.bak"), "garbage\r\n");
    EXPECT_EQ(ReadAll(File()), FormatWorkList(saved));
}

// A list that cannot be written is told to the operator with the file and
// the reason; the old file stays whole, and what was saved is kept for the
// next list of the run, which writes it once it can.
TEST_F(WorkListDialogTest, AListThatCannotBeWrittenIsReportedAndKept) {
    WorkList list = BuiltInWorkList();
    list[0].Name = "old";
    WriteAll(File(), FormatWorkList(list));
    // As in a read-only folder and on a full disk, for the superuser too.
    struct Way {
        const char* name;
        std::function<std::unique_ptr<WriteFailure>()> fail;
        const char* reason;
    };
    // The size limit goes first: under the sanitizer build the first check
    // of an object's dynamic type opens a pipe, which the descriptor limit
    // would refuse, so the box's path is walked once with descriptors free.
    const Way ways[] = {
        {"no byte can be written", [] { return std::make_unique<FileSizeLimit>(0); },
         "ファイルが大きすぎます"},
        {"no file can be made", [] { return std::make_unique<NoNewFiles>(); },
         "開いているファイルが多すぎます"},
    };
    double width = 90;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        WorkList saved = list;
        saved[0].Name = Cp932("自作");
        // ++width gives 91, then 92, so each round's save differs from the file and counts as a
        // change.
        saved[0].Data.Width = ++width;
        auto form = Shown();
        SaveInRow(*form, 1, QStringLiteral("自作"), ToValues(saved[0].Data));
        {
            // The failure is in force only while the form is destroyed.
            const auto failing = way.fail();
            form.reset();
        }
        EXPECT_EQ(TakeOneError(), WriteFailureText(File(), way.reason));
        EXPECT_EQ(ReadAll(File()), FormatWorkList(list));
        // Exactly one file in the folder: the failed write left no backup or partial file.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

        {
            auto next = Shown();
            EXPECT_EQ(next->Entries(), saved);
            EXPECT_EQ(next->StyleName->text(), QStringLiteral("自作"));
        }
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_EQ(ReadAll(File()), FormatWorkList(saved));
        // The next round starts from the list this round wrote.
        list = saved;
    }
}

// Loading, cancelling or saving a size unchanged writes nothing: no box in
// a folder that cannot be written, no file made where there was none, and a
// file left byte for byte (these LF endings would come back as CRLF).
TEST_F(WorkListDialogTest, OnlyAListThatASaveChangedIsWritten) {
    {
        // Load, then Cancel, with no save in between.
        auto form = Shown();
        QTest::mouseClick(form->OkBtn, Qt::LeftButton);
        form->show();
        QTest::mouseClick(form->Button1, Qt::LeftButton);
    }
    EXPECT_FALSE(fs::exists(File()));

    std::string lf = FormatWorkList(BuiltInWorkList());
    // Strips the CR of each CRLF, leaving LF endings.
    for (size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);
    WriteAll(File(), lf);
    {
        auto form = Shown();
        // Saves row 2 with its own name and values, so the list is unchanged and nothing is
        // written, not even under a zero size limit.
        SaveInRow(*form, 2, Text(BuiltInWorkList()[1].Name), ToValues(BuiltInWorkList()[1].Data));
        const FileSizeLimit full(0);
        form.reset();
    }
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(ReadAll(File()), lf);

    WorkList changed = BuiltInWorkList();
    // A real change is written, in FormatWorkList's CRLF form.
    changed[1].Data.Pitch = 21;
    {
        auto form = Shown();
        SaveInRow(*form, 2, Text(changed[1].Name), ToValues(changed[1].Data));
    }
    EXPECT_EQ(ReadAll(File()), FormatWorkList(changed));
}

TEST_F(WorkListDialogTest, SelectedRowIsYellowOnNavy) {
    auto form = Shown();
    const QImage image = form->WorkGrid->viewport()->grab().toImage();
    const QRect selected = form->WorkGrid->CellRect(3, 1);
    const QRect other = form->WorkGrid->CellRect(3, 2);
    // The selected row has a navy background, and other rows use the palette's Base colour.
    EXPECT_EQ(QColor(image.pixel(selected.topLeft() + QPoint(1, 1))), QColor(0, 0, 0x80));
    EXPECT_EQ(QColor(image.pixel(other.topLeft() + QPoint(1, 1))), form->palette().color(QPalette::Base));
    // The row must hold at least one yellow pixel (its text) somewhere in the cell, so every pixel
    // is scanned.
    bool yellow = false;
    for (int y = selected.top(); y <= selected.bottom(); ++y)
        for (int x = selected.left(); x <= selected.right(); ++x)
            yellow = yellow || QColor(image.pixel(x, y)) == QColor(0xFF, 0xFF, 0);
    EXPECT_TRUE(yellow);
    const QRect heading = form->WorkGrid->CellRect(2, 0);
    // The heading cell has a white top edge and a black bottom edge.
    EXPECT_EQ(QColor(image.pixel(heading.center().x(), heading.top())), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(heading.center().x(), heading.bottom())), QColor(Qt::black));
}

} // namespace
} // namespace rk::test
