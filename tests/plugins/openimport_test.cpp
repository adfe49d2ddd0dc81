// The four binary import plug-ins installed beside RK40Win: the open
// dialog's filter offers their files, the open command reads one file of
// each kind through them into an editor, and the editor's list shows the
// import from its first row.
#include "app/editor/datalistgrid.h"
#include "app/editor/editframe.h"
#include "app/mainwindow.h"
#include "document/editdocument.h"
#include "document/kdat.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "support/importfiles.h"
#include "support/fakeprompts.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <string>
#include <vector>

namespace rk::test {
namespace {

class OpenImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* plugin :
             {RK_PLUGIN_QN2READ, RK_PLUGIN_RKTREAD, RK_PLUGIN_RKLREAD, RK_PLUGIN_QNBREAD}) {
            const std::filesystem::path from(plugin);
            std::filesystem::copy_file(from, program / from.filename().string());
        }
        SetProgramDirForTesting(program.path());
        window = std::make_unique<TMainForm>(dir / "RK40Win.INI");
        prompts_.message = ([this](const MessageBoxRequest& r) {
            messages.push_back(r.text);
            return r.DefaultAnswer();
        });
    }
    void TearDown() override {
        window.reset();
        SetProgramDirForTesting({});
    }

    std::filesystem::path File(const std::string& name, const std::string& bytes) {
        const auto path = dir / name;
        WriteAll(path, bytes);
        return path;
    }

    // Runs the open command; its dialog, when it comes up, shows its
    // filters and is given `path`.
    // The open command as the operator gives it: the file chosen in its
    // dialog, whose filter the test keeps.
    void OpenThroughTheDialog(const std::filesystem::path& path) {
        prompts_.openPath = [this, path](const FileChoice& choice) {
            filters = choice.filter.split(QStringLiteral(";;"));
            return std::optional(path);
        };
        window->ActionFileOpenExecute();
    }

    std::vector<std::string> Poles() const {
        std::vector<std::string> texts;
        for (const KDat* p = window->ActiveEditor()->Document().HeadPole; p; p = p->NextPole) {
            const talk* line = p->FindItemByTag(tagLine1);
            texts.push_back(line ? line->Text : (p->MemberCount ? "<group>" : ""));
        }
        return texts;
    }

    TempDir dir;
    TempDir program;
    std::unique_ptr<TMainForm> window;
    std::vector<QString> messages;
    QStringList filters;

private:
    test::FakePrompts prompts_;
};

TEST_F(OpenImportTest, TheOpenDialogOffersTheFourFormats) {
    ASSERT_EQ(window->Plugins().Count(), 4u);
    OpenThroughTheDialog(File("one.rkl", RklFile().Add('S', '1', "A").Bytes()));
    ASSERT_FALSE(filters.isEmpty());
    // Each plug-in in name order puts its mask right behind the program's
    // own two, so the last one found comes first.
    EXPECT_TRUE(filters[0].contains(QStringLiteral("(*.RVF *.RCX *.RKT *.RKL *.QNB *.QN2 *.40T")))
        << filters[0].toStdString();
    for (const QString& entry : {QStringLiteral("RK-12V,RK-75GH記銘板(*.qn2) (*.QN2)"),
                                 QStringLiteral("RK-75G(GH)チューブ(*.rkt) (*.RKT)"),
                                 QStringLiteral("RK-12Vマス目ラベル(*.rkl) (*.RKL)"),
                                 QStringLiteral("RK-11V 記銘板データ(*.qnb) (*.QNB)")})
        EXPECT_TRUE(filters.contains(entry)) << entry.toStdString();
}

TEST_F(OpenImportTest, OneFileOfEachKindOpensInItsOwnEditor) {
    Qn2File qn2;
    qn2.Add('M', '1', "P1").Add('M', 0xA8, "G", "A").Add('M', 0x9A, "H", "B");
    RktFile rkt;
    rkt.Add('S', '1', "T1", "", 1, 'n').Add('S', '1', "T3", "", 1, 'N');
    RklFile rkl;
    rkl.Add('M', '1', "L1").Add('M', '1', "L2");
    QnbFile qnb;
    qnb.Add('M', 1, "N1").Add('M', 1, "");
    const struct {
        std::string name;
        std::string bytes;
        int workType;
        std::vector<std::string> poles;
    } cases[] = {
        {"plate.qn2", qn2.Bytes(), wtPlate, {"P1", "<group>", ""}},
        {"tube.RKT", rkt.Bytes(), wtTube, {"T1", "T2", "T3", ""}},
        {"grid.Rkl", rkl.Bytes(), wtGridLabel, {"L1", "L2", ""}},
        {"old.QNB", qnb.Bytes(), wtPlate, {"N1", ""}},
    };
    int open = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenThroughTheDialog(File(c.name, c.bytes));
        EXPECT_TRUE(messages.empty());
        ASSERT_EQ(window->DataSets().Count(), ++open);
        EditDocument& doc = window->ActiveEditor()->Document();
        EXPECT_EQ(doc.Caption, c.name);
        EXPECT_EQ(doc.WorkType, c.workType);
        EXPECT_EQ(Poles(), c.poles);
        EXPECT_TRUE(window->isEnabled());
    }
}

TEST_F(OpenImportTest, ADamagedFileShowsTheFailureAndTheProgramGoesOn) {
    const std::string cut = Qn2File().Add('S', 0xA8, "A").Add('S', '1', "B").Bytes();
    const auto file = File("cut.QN2", cut);
    OpenThroughTheDialog(file);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              QStringLiteral("ファイル \"%1\" の読込に失敗しました。\n\n例外コード：FILE READ ERROR")
                  .arg(QString::fromStdString(file.string())));
    EXPECT_EQ(window->DataSets().Count(), 0);
    EXPECT_TRUE(window->isEnabled());
    messages.clear();
    OpenThroughTheDialog(File("fine.rkl", RklFile().Add('S', '1', "OK").Bytes()));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(window->DataSets().Count(), 1);
}

// An import waits for input on the empty pole after its last one. Its list
// still opens from row 1 when every row fits, as a printer file does.
TEST_F(OpenImportTest, AnImportShowsItsListFromTheFirstRowWhenItFits) {
    window->resize(1280, 1024);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Qn2File qn2;
    RktFile rkt;
    RklFile rkl;
    QnbFile qnb;
    std::string printer = "[ haba ]\r\n6.5\r\n[ nagasa ]\r\n15.25\r\n";
    for (int i = 1; i <= 6; ++i) {
        const std::string text = "P" + std::to_string(i);
        qn2.Add('M', '1', text);
        rkt.Add('S', '1', text);
        rkl.Add('M', '1', text);
        qnb.Add('M', 1, text);
        printer += "[ data ]\r\ns=4,1\r\n" + text + "\r\n1\r\n";
    }
    const struct {
        std::string name;
        std::string bytes;
        int current; // the pole that waits for input
    } cases[] = {
        {"six.RKT", rkt.Bytes(), 7}, {"six.QN2", qn2.Bytes(), 7}, {"six.RKL", rkl.Bytes(), 7},
        {"six.QNB", qnb.Bytes(), 7}, {"six.40T", printer, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenThroughTheDialog(File(c.name, c.bytes));
        QApplication::processEvents();
        ASSERT_TRUE(messages.empty());
        TEditFrm* editor = window->ActiveEditor();
        ASSERT_NE(editor, nullptr);
        const EditDocument& doc = editor->Document();
        EXPECT_EQ(doc.PoleNumber(doc.CurrentPole), c.current);
        TDataListGrid& grid = *editor->TextGrid;
        ASSERT_TRUE(grid.isVisible());
        EXPECT_EQ(grid.Row(), c.current);
        ASSERT_GE(grid.VisibleRowCount(), 7) << "the list is too small for the test";
        EXPECT_EQ(grid.TopRow(), 1) << "rows scrolled out of view";
        for (int row = 1; row <= doc.PoleCount; ++row)
            EXPECT_FALSE(grid.CellRect(0, row).isEmpty()) << "row " << row;
    }
}

} // namespace
} // namespace rk::test
