// The font-size dialog: what it shows for a pole's line, how the size list
// follows the font, what OK writes, the key walk, and the editor's two font
// commands on a real document answered through the editor's test hook.
#include "app/properties/fontsizedialog.h"

#include "app/editor/editframe.h"
#include "app/editor/inputpanel.h"
#include "app/mainwindow.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "support/controlnames.h"
#include "support/editorwindow.h"
#include "support/fakeprompts.h"
#include "support/glyphfixture.h"
#include "support/polefixture.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace rk::test {
namespace {

// Returns a function-local static, so the `const std::string&` fields of the case tables below
// stay valid for the whole test; the name is kept in CP932 like the fonts stored on poles.
const std::string& Gothic() {
    static const std::string name = Cp932("ＭＳ ゴシック");
    return name;
}

std::string FontOf(const KDat* pole, int tag) {
    const talk* t = pole->FindItemByTag(tag);
    return t ? FromCp932(t->Font->Name).toStdString() + "/" + std::to_string(t->Font->Height) : "<none>";
}

// Builds the expected value in FontOf's form, e.g. Named(NameplateFamily(), 24) gives
// "<family>/24".
std::string Named(const std::string& cp932, int height) {
    return FromCp932(cp932).toStdString() + "/" + std::to_string(height);
}

// Picks the exact entry in the font combo; a failed ASSERT here returns from this helper only, so
// the calling test goes on with the previous font still selected.
void ChooseFont(TFontSizeDialog& dialog, const std::string& name) {
    const int index = dialog.FNameEdit->findText(FromCp932(name), Qt::MatchExactly);
    ASSERT_GE(index, 0) << FromCp932(name).toStdString() << " is offered";
    dialog.FNameEdit->setCurrentIndex(index);
}

class FontSizeDialogTest : public ::testing::Test {
protected:
    // A one-pole document whose pole has line 1 "AB" in `font` at `height`
    // (0 = an automatic pole, its line laid out) and gaps 3 and 4.
    KDat* Pole(const std::string& font, int height, int lines = 1) {
        // Each call builds a fresh one-pole document in `doc`, so every case of a table starts
        // from its own pole.
        KDat* pole = MakeOnePoleDocument(doc, settings, glyphs.Head(), wtTube, 4.0, 20, font, height);
        pole->Lines = lines;
        // Gaps 3 and 4 are what PreselectionFromTheLine expects the two spin boxes to show in
        // every case.
        pole->CharGap = 3;
        pole->LineGap = 4;
        pole->AddPoleText("AB")->LineTag = tagLine1;
        // Layout after adding the text gives the line on an automatic pole (height 0) a real item
        // height, which the automatic cases read back.
        pole->LayoutPoleText();
        return pole;
    }

    Settings settings;
    GlyphList glyphs;
    std::unique_ptr<EditDocument> doc;
    TFontSizeDialog dialog;

    // The glyph list is set before any test loads a line, so the dialog can tell the glyph
    // families from ordinary fonts when it builds its size list.
    void SetUp() override { dialog.Glyphsets = glyphs.Head(); }
};

// Pairs each object name with the member it must resolve to, so a control renamed in the dialog
// fails here.
TEST_F(FontSizeDialogTest, EveryControlIsFoundByItsName) {
    test::ExpectControlNames(dialog, {{"FNameEdit", dialog.FNameEdit},
                                      {"FSizeEdit", dialog.FSizeEdit},
                                      {"DotPnl", dialog.DotPnl},
                                      {"FontSplit", dialog.FontSplit},
                                      {"LineSplit", dialog.LineSplit},
                                      {"SamplePnl", dialog.SamplePnl},
                                      {"OKBtn", dialog.OKBtn},
                                      {"CancelBtn", dialog.CancelBtn}});
}

// Before any line is loaded the size list has nine entries headed SSサイズ, while after a font is
// chosen the same slot reads SS文字; '@' vertical faces are left out and the sample starts with
// nothing selected and editing off.
TEST_F(FontSizeDialogTest, Construction) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("フォントサイズのセット"));
    EXPECT_EQ(dialog.FNameEdit->currentIndex(), 0);
    EXPECT_EQ(dialog.FSizeEdit->count(), 9);
    EXPECT_EQ(dialog.FSizeEdit->itemText(0), QStringLiteral("SSサイズ"));
    for (const QString& glyph : {QStringLiteral("端子文字"), QStringLiteral("チューブ文字")})
        EXPECT_GE(dialog.FNameEdit->findText(glyph), 0) << glyph.toStdString();
    for (int i = 0; i < dialog.FNameEdit->count(); ++i)
        EXPECT_FALSE(dialog.FNameEdit->itemText(i).startsWith(u'@')) << "no vertical faces";
    EXPECT_GE(dialog.FNameEdit->findText(FromCp932(Gothic())), 0) << "the Windows names are offered";
    EXPECT_EQ(dialog.SampleItem->Text, "ABC123");
    EXPECT_EQ(dialog.RectObj->GetActiveCount(), 0) << "nothing selected on the sample";
    EXPECT_FALSE(dialog.RectObj->EditEnabled());
}

TEST_F(FontSizeDialogTest, PreselectionFromTheLine) {
    const std::string unknown = "NoSuchFace";
    const struct {
        const char* name;
        const std::string& font;
        int poleHeight, line, itemHeight;
        int nameIndexValid; // 1: the font is in the list
        int entries, entry;
        bool sizeEnabled, gaps;
    } cases[] = {
        {"tube S", TubeFamily(), 20, 0, 20, 1, 3, 1, true, true},
        {"nameplate L on line 1", NameplateFamily(), 40, 1, 40, 1, 3, 2, true, false},
        {"gothic L", Gothic(), 31, 0, 31, 1, 9, 3, true, true},
        {"gothic 5L", Gothic(), 83, 0, 83, 1, 9, 7, true, true},
        {"gothic off the table", Gothic(), 30, 0, 30, 1, 9, -1, true, true},
        {"automatic gothic", Gothic(), 0, 0, -1, 1, 9, 8, false, true},
        {"automatic tube", TubeFamily(), 0, 0, -1, 1, 3, -1, false, true},
        {"font not in the list", unknown, 26, 0, 26, 0, 9, 2, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KDat* pole = Pole(c.font, c.poleHeight);
        if (c.itemHeight > 0) pole->FindItemByTag(tagLine1)->Font.SetHeight(c.itemHeight);
        dialog.LoadLineFont(pole, c.line);
        EXPECT_EQ(dialog.FNameEdit->currentIndex() >= 0, c.nameIndexValid == 1);
        if (c.nameIndexValid) {
            EXPECT_EQ(dialog.FNameEdit->currentText(), FromCp932(c.font));
        }
        EXPECT_EQ(dialog.FSizeEdit->count(), c.entries);
        EXPECT_EQ(dialog.FSizeEdit->currentIndex(), c.entry);
        if (c.entry == 8) {
            EXPECT_EQ(dialog.FSizeEdit->currentText(), QStringLiteral("自動設定"));
        }
        EXPECT_EQ(dialog.FSizeEdit->isEnabled(), c.sizeEnabled);
        EXPECT_EQ(!dialog.DotPnl->isHidden(), c.gaps);
        EXPECT_EQ(dialog.FontSplit->value(), 3);
        EXPECT_EQ(dialog.LineSplit->value(), 4);
        EXPECT_EQ(dialog.TargetPole, pole);
        EXPECT_EQ(dialog.TargetLine, c.line);
        // Rejecting after each case must clear TargetPole, so each case starts with no pole held.
        dialog.reject();
        EXPECT_EQ(dialog.TargetPole, nullptr) << "closing forgets the pole";
    }
}

// Starts from gothic 20, entry 1 (S) of nine, and walks the list through three font switches.
TEST_F(FontSizeDialogTest, SizeListFollowsTheFont) {
    KDat* pole = Pole(Gothic(), 20);
    dialog.LoadLineFont(pole, 0);
    ASSERT_EQ(dialog.FSizeEdit->currentIndex(), 1);

    ChooseFont(dialog, NameplateFamily());
    // Going from nine entries to three moves the index down by one: S at 1 becomes S at 0.
    ASSERT_EQ(dialog.FSizeEdit->count(), 3);
    EXPECT_EQ(dialog.FSizeEdit->currentText(), QStringLiteral("Ｓ文字")) << "S stays S";
    // Entry 1 of the nameplate family applies as 24, while the sample is drawn at 20 from the size
    // table, so the two heights can differ.
    dialog.FSizeEdit->setCurrentIndex(1);
    talk probe(otText);
    dialog.ApplyFontChoice(probe);
    EXPECT_EQ(Named(probe.Font->Name, probe.Font->Height), Named(NameplateFamily(), 24))
        << "Ｍ文字 is the family's second set";
    EXPECT_EQ(dialog.SampleItem->Font->Height, 20)
        << "the sample shows glyph entries at S, M, L of the table";

    // Switching from one glyph family to another keeps the three entries and the current index.
    ChooseFont(dialog, TubeFamily());
    EXPECT_EQ(dialog.FSizeEdit->count(), 3) << "glyph to glyph keeps the list";
    EXPECT_EQ(dialog.FSizeEdit->currentIndex(), 1);

    // Back to nine entries the index moves up by one: glyph M at 1 shows as Ｍ文字 at 2.
    ChooseFont(dialog, Gothic());
    ASSERT_EQ(dialog.FSizeEdit->count(), 9);
    EXPECT_EQ(dialog.FSizeEdit->currentText(), QStringLiteral("Ｍ文字"));
    EXPECT_EQ(dialog.FSizeEdit->itemText(8), QStringLiteral("自動設定"));
    EXPECT_EQ(dialog.FSizeEdit->itemText(0), QStringLiteral("SS文字"));

    // SS has no glyph entry: no selection, and the height stays.
    dialog.FSizeEdit->setCurrentIndex(0);
    // With no entry selected, ApplyFontChoice changes only the name, so the 31 set on the probe
    // survives.
    ChooseFont(dialog, TubeFamily());
    EXPECT_EQ(dialog.FSizeEdit->currentIndex(), -1);
    probe.Font.SetHeight(31);
    dialog.ApplyFontChoice(probe);
    EXPECT_EQ(Named(probe.Font->Name, probe.Font->Height), Named(TubeFamily(), 31));
}

// Entry 4 draws the sample at 42; the six characters of ABC123 have five gaps between them, so
// raising the gap by 4 widens the text by 5 × 4 = 20, and the text stays centred in RectObj.
TEST_F(FontSizeDialogTest, SampleFollowsSizeAndGap) {
    KDat* pole = Pole(Gothic(), 26);
    dialog.LoadLineFont(pole, 0);
    dialog.FSizeEdit->setCurrentIndex(4);
    EXPECT_EQ(dialog.SampleItem->Font->Height, 42);
    EXPECT_EQ(dialog.SampleItem->Font->Name, Gothic());
    const TRect before = dialog.SampleItem->Rect;
    dialog.FontSplit->setValue(dialog.FontSplit->value() + 4);
    const TRect after = dialog.SampleItem->Rect;
    EXPECT_EQ(after.Width() - before.Width(), 20) << "five gaps wider";
    EXPECT_EQ(after.Left, (dialog.RectObj->Width - after.Width()) / 2) << "centred";
}

// Dark pixels of the sample as the screen shows it.
int SampleInk(TFontSizeDialog& dialog) {
    const QImage shown = dialog.SamplePnl->grab().toImage();
    int ink = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ink += qGray(shown.pixel(x, y)) < 128;
    return ink;
}

// The dialog is created on the heap with `owner` as its parent and is never deleted directly:
// resetting `owner` destroys it through Qt's parent ownership.
TEST_F(FontSizeDialogTest, TheShownSampleRepaintsUntilItsOwnerGoes) {
    auto owner = std::make_unique<QWidget>();
    auto* shown = new TFontSizeDialog(owner.get());
    shown->Glyphsets = glyphs.Head();
    shown->LoadLineFont(Pole(Gothic(), 26), 0);
    shown->show();
    // Entry 0 against entry 4 (42) gives the small and large drawings whose ink counts are
    // compared.
    shown->FSizeEdit->setCurrentIndex(0);
    const int small = SampleInk(*shown);
    shown->FSizeEdit->setCurrentIndex(4);
    const int large = SampleInk(*shown);
    EXPECT_GT(small, 0);
    EXPECT_GT(large, small) << "the larger sample shows";
    // The dialog goes with its owner, the sample's widget with the dialog.
    QPointer<QWidget> sample = shown->SamplePnl;
    owner.reset();
    EXPECT_TRUE(sample.isNull());
}

TEST_F(FontSizeDialogTest, OkSetsTheWholePole) {
    KDat* pole = Pole(TubeFamily(), 16, 2);
    dialog.LoadLineFont(pole, 0);
    ChooseFont(dialog, NameplateFamily());
    dialog.FSizeEdit->setCurrentIndex(1);
    dialog.FontSplit->setValue(6);
    dialog.LineSplit->setValue(7);
    dialog.OKBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(FontOf(pole, '1'), Named(NameplateFamily(), 24));
    EXPECT_EQ(FontOf(pole, '2'), Named(NameplateFamily(), 24)) << "the second line is added";
    EXPECT_EQ(pole->FontHeight, 24);
    EXPECT_EQ(pole->CharGap, 6);
    EXPECT_EQ(pole->LineGap, 7);
    EXPECT_EQ(pole->GetActiveCount(), 0) << "the pole leaves editing";
}

// OK with the untouched 自動設定 entry writes the laid-out line height into FontHeight, so the pole
// stops being automatic.
TEST_F(FontSizeDialogTest, OkOnAnAutomaticPoleFixesItsSize) {
    KDat* pole = Pole(Gothic(), 0);
    const int laidOut = pole->FindItemByTag(tagLine1)->Font->Height;
    dialog.LoadLineFont(pole, 0);
    dialog.OKBtn->click();
    EXPECT_EQ(pole->FontHeight, laidOut);
    EXPECT_NE(pole->FontHeight, 0);
}

// Font and gap are changed in the controls, but Cancel writes none of them back.
TEST_F(FontSizeDialogTest, CancelLeavesThePole) {
    KDat* pole = Pole(TubeFamily(), 16);
    dialog.LoadLineFont(pole, 0);
    ChooseFont(dialog, NameplateFamily());
    dialog.FontSplit->setValue(9);
    dialog.CancelBtn->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(FontOf(pole, '1'), Named(TubeFamily(), 16));
    EXPECT_EQ(pole->CharGap, 3);
}

TEST_F(FontSizeDialogTest, CancelTakesBackALineTheDialogAdded) {
    KDat* pole = Pole(TubeFamily(), 16);
    pole->AddPoleText("X")->LineTag = tagPara2Line1;
    const struct {
        int line, tag;
        bool accepted, kept;
    } cases[] = {
        {50, 'b', false, false}, // added for the dialog, cancelled
        {50, 'b', true, true},   // added, OK
        {49, 'a', false, true},  // there before
        {1, '1', false, true},
    };
    for (const auto& c : cases) {
        // Drops any 'b' left by the previous OK case, so the next 'b' case again starts without
        // the line.
        if (talk* old = c.tag == 'b' ? pole->FindItemByTag('b') : nullptr) pole->Del(old);
        dialog.LoadLineFont(pole, c.line);
        ASSERT_NE(pole->FindItemByTag(c.tag), nullptr) << "the line exists while the dialog is open";
        (c.accepted ? dialog.OKBtn : dialog.CancelBtn)->click();
        EXPECT_EQ(pole->FindItemByTag(c.tag) != nullptr, c.kept)
            << char(c.tag) << (c.accepted ? " OK" : " Cancel");
    }
}

// A face missing from the list is kept as is on both the line and the pole, while entry 3 of the
// nine sets 31.
TEST_F(FontSizeDialogTest, AFontTheListLacksIsKept) {
    KDat* pole = Pole("NoSuchFace", 26);
    dialog.LoadLineFont(pole, 0);
    dialog.FSizeEdit->setCurrentIndex(3);
    dialog.OKBtn->click();
    EXPECT_EQ(FontOf(pole, '1'), "NoSuchFace/31");
    EXPECT_EQ(pole->Font.Name, "NoSuchFace");
}

// The typed 25 is committed by interpretText; the test only requires the resulting value to be at
// most 20.
TEST_F(FontSizeDialogTest, GapsBeyondTwentyCannotBeEntered) {
    KDat* pole = Pole(TubeFamily(), 16);
    dialog.LoadLineFont(pole, 0);
    for (QSpinBox* box : {dialog.FontSplit, dialog.LineSplit}) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("25"));
        box->interpretText();
        EXPECT_LE(box->value(), 20);
    }
}

TEST_F(FontSizeDialogTest, EnterAndEscWalkTheFields) {
    KDat* pole = Pole(TubeFamily(), 16);
    enum Field { Name, Size, CharGap, LineGap, Ok, Cancel };
    const auto control = [](TFontSizeDialog& d, Field f) -> QWidget* {
        switch (f) {
        case Name:
            return d.FNameEdit;
        case Size:
            return d.FSizeEdit;
        case CharGap:
            return d.FontSplit;
        case LineGap:
            return d.LineSplit;
        case Ok:
            return d.OKBtn;
        case Cancel:
            return d.CancelBtn;
        }
        // Every enumerator returns inside the switch; the final return only satisfies the
        // compiler.
        return nullptr;
    };
    const struct Step {
        int line;
        Field from;
        Qt::Key key;
        Field to;
    } steps[] = {
        {0, Name, Qt::Key_Return, Size},       {0, Name, Qt::Key_Escape, Cancel},
        {0, Size, Qt::Key_Return, CharGap},    {1, Size, Qt::Key_Return, Ok},
        {0, Size, Qt::Key_Escape, Name},       {0, CharGap, Qt::Key_Return, LineGap},
        {0, CharGap, Qt::Key_Escape, Size},    {0, LineGap, Qt::Key_Return, Ok},
        {0, LineGap, Qt::Key_Escape, CharGap}, {0, Ok, Qt::Key_Escape, LineGap},
        {0, Cancel, Qt::Key_Escape, LineGap},  {1, Cancel, Qt::Key_Escape, Size},
    };
    for (const Step& s : steps) {
        // A fresh dialog per step, waited on until active, because focus only moves within the
        // active window.
        TFontSizeDialog shown;
        shown.Glyphsets = glyphs.Head();
        shown.LoadLineFont(pole, s.line);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        QWidget* from = control(shown, s.from);
        from->setFocus();
        QTest::keyClick(from, s.key);
        // The dialog must stay open after Esc, since Esc moves focus instead of closing.
        EXPECT_TRUE(shown.isVisible()) << "Esc moves on instead of closing";
        EXPECT_EQ(QApplication::focusWidget(), control(shown, s.to))
            << "line " << s.line << " from field " << s.from << " key " << s.key;
        shown.reject();
    }
}

// ---- The editor's commands ----------------------------------------------------------

class FontCommandTest : public ::testing::Test {
protected:
    // Every message box gets its default answer, so a prompt raised during a test cannot stop it.
    void SetUp() override {
        prompts.message = [](const MessageBoxRequest& r) { return r.DefaultAnswer(); };
        // The settings file lives in the test's own temporary directory.
        window = MainWindowWithNewEditor(prompts, dir / "RK40Win.INI");
        editor = window->ActiveEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(IsGlyphFontName(Doc().Glyphsets(), NameplateFamily())) << "the program's glyph sets";
        // Three poles in チューブ文字 16 with a first line, the second with a line 'a'.
        KDat* first = Doc().HeadPole;
        for (int i = 0; i < 3; ++i) {
            // The first pole is the document's existing head; the other two are appended after it.
            KDat* p = i == 0 ? first : Doc().AppendLastPole(false);
            ASSERT_NE(p, nullptr);
            p->Font.Name = TubeFamily();
            p->FontHeight = 16;
            if (talk* old = p->FindItemByTag(tagLine1)) p->Del(old);
            p->AddPoleText(("P" + std::to_string(i + 1)).c_str())->LineTag = tagLine1;
            if (i == 1) p->AddPoleText("X")->LineTag = tagPara2Line1;
            Doc().RelayoutPole(p);
        }
        // Cleared so that a later Modified of 1 can only come from the command under test.
        Doc().Modified = 0;
    }
    void TearDown() override {
        // The window is destroyed first, while the message answer is still set; only then is the
        // answer cleared.
        window.reset();
        prompts.message = nullptr;
    }
    EditDocument& Doc() { return editor->Document(); }
    KDat* Pole(int n) { return Doc().PoleByNumber(n); }
    // The M set of a family in the program's glyph list.
    int MiddleHeight(const std::string& family) {
        // Entry 1 of a three-entry list; -1 when there is no height, so a comparison fails instead
        // of reading an empty optional.
        return ChosenFontHeight(Doc().Glyphsets(), {family, 1, 3}).value_or(-1);
    }

    test::FakePrompts prompts;
    test::TempDir dir;
    std::unique_ptr<TMainForm> window;
    TEditFrm* editor = nullptr;
    // Counts how many times the faked dialog was answered, so each test can check it opened
    // exactly once.
    int dialogs = 0;
};

TEST_F(FontCommandTest, WholePoleFontGoesToEverySelectedPole) {
    ASSERT_TRUE(editor->ToolFontBtn->isEnabled());
    Doc().SelectPole(Pole(2));
    Doc().SelectedRows = {2, 9}; // runs past the last pole
    const int m = MiddleHeight(NameplateFamily());
    prompts.AnswerDialog<TFontSizeDialog>([&](TFontSizeDialog& d) {
        ++dialogs;
        EXPECT_EQ(d.TargetPole, Pole(2));
        EXPECT_EQ(d.TargetLine, 0);
        EXPECT_FALSE(d.DotPnl->isHidden());
        ChooseFont(d, NameplateFamily());
        d.FSizeEdit->setCurrentIndex(1);
        d.FontSplit->setValue(5);
        d.LineSplit->setValue(6);
        d.OKBtn->click();
        return true;
    });
    editor->ToolFontBtn->click();
    ASSERT_EQ(dialogs, 1);
    // Only poles 2 and 3 exist in rows 2–9; both take the M height, name and gaps, and pole 2's
    // line 'a' follows.
    for (int n = 2; n <= 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(FontOf(Pole(n), '1'), Named(NameplateFamily(), m));
        EXPECT_EQ(Pole(n)->FontHeight, m);
        EXPECT_EQ(Pole(n)->Font.Name, NameplateFamily());
        EXPECT_EQ(Pole(n)->CharGap, 5);
        EXPECT_EQ(Pole(n)->LineGap, 6);
    }
    EXPECT_EQ(FontOf(Pole(2), 'a'), Named(NameplateFamily(), m));
    EXPECT_EQ(FontOf(Pole(1), '1'), Named(TubeFamily(), 16)) << "above the selection";
    // Rows past the last pole add no poles.
    EXPECT_EQ(Doc().PoleCount, 3);
    EXPECT_EQ(Doc().CurrentPole, Pole(2));
    EXPECT_EQ(Doc().Modified, 1);
}

// Calls ToolFontBtnClick directly, and the dialog returns false after Cancel.
TEST_F(FontCommandTest, CancelStillCopiesTheCurrentPolesFirstLine) {
    Doc().SelectPole(Pole(1));
    Doc().SelectedRows = {1, 2};
    Pole(1)->CharGap = 7;
    prompts.AnswerDialog<TFontSizeDialog>([&](TFontSizeDialog& d) {
        ++dialogs;
        ChooseFont(d, NameplateFamily());
        d.CancelBtn->click();
        return false;
    });
    editor->ToolFontBtnClick();
    ASSERT_EQ(dialogs, 1);
    EXPECT_EQ(FontOf(Pole(1), '1'), Named(TubeFamily(), 16)) << "the dialog changed nothing";
    EXPECT_EQ(FontOf(Pole(2), 'a'), Named(TubeFamily(), 16));
    // After Cancel the command still copies the current pole's first-line font and its gaps, so
    // the CharGap of 7 set on pole 1 reaches pole 2.
    EXPECT_EQ(Pole(2)->CharGap, 7) << "the current pole's gaps go to the selection";
    EXPECT_EQ(Doc().Modified, 1);
}

// A line button opens the dialog for one line, with the gaps hidden; entry 2 of the three is the
// nameplate L height.
TEST_F(FontCommandTest, LineButtonsEditTheirLine) {
    Doc().SelectPole(Pole(3));
    const int l = ChosenFontHeight(Doc().Glyphsets(), {NameplateFamily(), 2, 3}).value_or(-1);
    int line = -1;
    prompts.AnswerDialog<TFontSizeDialog>([&](TFontSizeDialog& d) {
        ++dialogs;
        line = d.TargetLine;
        EXPECT_TRUE(d.DotPnl->isHidden());
        ChooseFont(d, NameplateFamily());
        d.FSizeEdit->setCurrentIndex(2);
        d.OKBtn->click();
        return true;
    });
    // The fourth button is the second paragraph's first line.
    ASSERT_TRUE(editor->InputPanel->FontButtons[3]->isEnabled());
    editor->InputPanel->FontButtons[3]->click();
    ASSERT_EQ(dialogs, 1);
    // 'a' − '0' = 97 − 48 = 49, the line whose tag is 'a'.
    EXPECT_EQ(line, 'a' - '0');
    EXPECT_EQ(FontOf(Pole(3), 'a'), Named(NameplateFamily(), l)) << "added when the dialog opened";
    // Changing a line other than the first leaves the pole's height at 16.
    EXPECT_EQ(Pole(3)->FontHeight, 16);
    EXPECT_EQ(Doc().Modified, 1);

    // Line 1: the pole's size follows its first line.
    editor->InputPanel->FontButtons[0]->click();
    ASSERT_EQ(dialogs, 2);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(FontOf(Pole(3), '1'), Named(NameplateFamily(), l));
    EXPECT_EQ(Pole(3)->FontHeight, l);
    EXPECT_EQ(Pole(3)->Font.Name, TubeFamily()) << "a line leaves the pole's own font";
}

} // namespace
} // namespace rk::test
