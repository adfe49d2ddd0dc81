// The new-data wizard as the operator meets it: the limits, defaults and
// choices each work type sets, the guidance line, the Enter/Esc walk, the
// fit check on OK, the size list with glyph families, the two small
// dialogs, the registered sizes and the values it hands over.
#include "app/newdata/neweditform.h"

#include "app/newdata/wizarddialogs.h"
#include "app/newdata/worklistdialog.h"
#include "components/widgets/floatedit.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "support/fakeprompts.h"
#include "support/glyphfixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace rk::test {
namespace {

// Fixture: every test gets a fresh wizard built over default Settings, with the glyph families
// taken from the GlyphList fixture, and every message box routed into `messages` and answered with
// IDOK so that no box ever blocks the test.
class NewEditFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records only the box text and always answers IDOK; the tests count `messages` to tell
        // whether OK was refused.
        prompts_.message = ([this](const MessageBoxRequest& r) {
            messages.push_back(r.text);
            return IDOK;
        });
        // Built after the prompt hook is set, so any box the form raises while it is being built
        // is recorded too.
        form = std::make_unique<TNewEditForm>(settings);
        // The glyph families are handed over before any test shows the form or reads its font
        // list.
        form->Glyphsets = glyphs.Head();
    }
    // `prompts_` is declared after `form`, so by member order it would be destroyed first;
    // resetting here destroys the form while the fake prompts and settings still exist.
    void TearDown() override { form.reset(); }
    // Focus and key tests need a window that is really active; the assertion stops the test at
    // once rather than letting every later focus check fail.
    void Show() {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
    // Sends the key to whichever widget holds the focus, as a real keypress would.
    void Key(int key) { QTest::keyClick(Focus(), Qt::Key(key)); }
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction; the emit
    // runs the form's own reaction to a chosen font, such as rebuilding the size list.
    void SelectFontNamed(const std::string& cp932) {
        const int i = form->FontName->findText(FromCp932(cp932));
        ASSERT_GE(i, 0);
        form->FontName->setCurrentIndex(i);
        emit form->FontName->activated(i);
    }

    Settings settings;
    GlyphList glyphs;
    std::unique_ptr<TNewEditForm> form;
    test::FakePrompts prompts_;
    std::vector<QString> messages;
};

// Steps the work-type combo through indices 0 to 4 and checks what each choice sets: decimals,
// ranges and defaults of width and pitch, the elastic box, the nameplate tab and total-length
// button, the allowed dividings, the unit label and the picture.
TEST_F(NewEditFormTest, EachWorkTypeSetsItsLimitsDefaultsAndChoices) {
    Show();
    struct Case {
        int type;
        int widthMiner, pitchMiner;
        bool elastic, plateTab;
        // Type 0 allows only 0 and 6, types 1 and 2 allow all but 6, and types 3 and 4 allow all
        // seven.
        std::vector<bool> enabled; // KBoundBtn1..7
        QString habaLbl;
        QString name; // as WorkEdit lists it
    };
    const std::vector<Case> cases = {
        {0, 1, 0, true, false, {1, 0, 0, 0, 0, 0, 1}, QStringLiteral("φ"), QStringLiteral("マークチューブ")},
        {1, 1, 2, false, true, {1, 1, 1, 1, 1, 1, 0}, QStringLiteral("mm"), QStringLiteral("端子記銘板")},
        {2, 0, 0, false, false, {1, 1, 1, 1, 1, 1, 0}, QStringLiteral("mm"), QStringLiteral("マス目ラベル")},
        {3, 1, 2, true, false, {1, 1, 1, 1, 1, 1, 1}, QStringLiteral("mm"), QStringLiteral("長尺ラベル(端)")},
        {4,
         1,
         2,
         true,
         false,
         {1, 1, 1, 1, 1, 1, 1},
         QStringLiteral("mm"),
         QStringLiteral("長尺ラベル(中央)")},
    };
    // One entry per case, so the combo index is the work type itself.
    EXPECT_EQ(form->WorkEdit->count(), int(cases.size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        form->WorkEdit->setCurrentIndex(c.type);
        EXPECT_EQ(form->WorkEdit->currentText(), c.name);
        // Ranges and defaults are compared with the same tables the form reads, not with literal
        // numbers, so changing a limit does not break this test.
        const WorkTypeLimits& limits = LimitsOf(c.type);
        const WorkTypeSettings& section = settings.ForWorkType(std::uint8_t(c.type));
        EXPECT_EQ(form->HabaEdit->Miner(), c.widthMiner);
        EXPECT_EQ(form->PitchEdit->Miner(), c.pitchMiner);
        EXPECT_EQ(form->HabaEdit->Min(), limits.WidthMin);
        EXPECT_EQ(form->HabaEdit->Max(), limits.WidthMax);
        EXPECT_EQ(form->PitchEdit->Min(), limits.PitchMin);
        EXPECT_EQ(form->PitchEdit->Max(), limits.PitchMax);
        EXPECT_EQ(form->HabaEdit->Value(), section.DefaultWidth);
        EXPECT_EQ(form->PitchEdit->Value(), section.DefaultPitch);
        // The elastic box shows for types 0, 3 and 4; the nameplate tab and ZentyouBtn show only
        // for type 1.
        EXPECT_EQ(form->ChkPitchChg->isVisible(), c.elastic);
        EXPECT_EQ(form->PageCtl->isTabVisible(form->PageCtl->indexOf(form->PSheet)), c.plateTab);
        EXPECT_EQ(form->ZentyouBtn->isVisible(), c.plateTab);
        for (int b = 0; b < 7; ++b)
            EXPECT_EQ(form->KBoundBtn[std::size_t(b)]->isEnabled(), c.enabled[std::size_t(b)]) << b;
        // Whatever dividing the form falls back to must be one the new type enables.
        EXPECT_TRUE(form->KBoundBtn[std::size_t(form->DividingChoice())]->isEnabled());
        EXPECT_EQ(form->HabaLbl->text(), c.habaLbl);
        EXPECT_FALSE(form->WorkPaint->pixmap().isNull());
    }
}

// 実線 (index 1) is disabled on a tube, so the form moves to カット; back on a nameplate, where カット is
// disabled, it goes to なし rather than remembering 実線.
TEST_F(NewEditFormTest, DividingFollowsTheWorkType) {
    Show();
    form->WorkEdit->setCurrentIndex(1);
    form->KBoundBtn[1]->setChecked(true); // 実線 on a nameplate
    form->WorkEdit->setCurrentIndex(0);
    EXPECT_TRUE(form->KBoundBtn[6]->isChecked()); // a tube gets カット
    form->WorkEdit->setCurrentIndex(1);
    EXPECT_TRUE(form->KBoundBtn[0]->isChecked()); // back to なし
}

TEST_F(NewEditFormTest, GuidanceLineFollowsTheFocus) {
    Show();
    // Type 0 is selected and WorkEdit holds the focus when the form is first shown.
    EXPECT_EQ(form->Msg1->text(), QStringLiteral("ワークの種類を選択して下さい"));
    // The width and pitch lines print their range with the field's decimals: type 0 has pitch
    // decimals 0, giving "6～100", while type 1 has 2, giving "3.00～100.00".
    const std::vector<std::pair<QWidget*, QString>> cases = {
        {form->HabaEdit, QStringLiteral("チューブ幅を入力してください(2.0～8.0φ)")},
        {form->PitchEdit, QStringLiteral("ピッチを入力してください(6～100mm)")},
        {form->FontName, QStringLiteral("フォントの種類を選択して下さい")},
        {form->FontSize, QStringLiteral("フォントのサイズを選択して下さい")},
        {form->KBoundBtn[6], QStringLiteral("しきり線の種類を選択して下さい")},
        {form->LineNoBtn[0], QStringLiteral("印字データ入力行数を選択して下さい")},
        {form->AngleBtn1, QStringLiteral("印字方向を選択して下さい")},
        {form->ListSelBtn, QStringLiteral("よく使うサイズの読込・編集・保存ができます")},
        {form->WorkEdit, QStringLiteral("ワークの種類を選択して下さい")},
    };
    for (const auto& [control, text] : cases) {
        control->setFocus();
        EXPECT_EQ(form->Msg1->text(), text) << control->objectName().toStdString();
    }
    // ZentyouBtn is visible only on a nameplate, so its line is checked after the switch, where
    // the width line also changes its noun and range.
    form->WorkEdit->setCurrentIndex(1);
    form->ZentyouBtn->setFocus();
    EXPECT_EQ(form->Msg1->text(), QStringLiteral("記銘板の全長からピッチを計算します"));
    form->HabaEdit->setFocus();
    EXPECT_EQ(form->Msg1->text(), QStringLiteral("記銘板幅を入力してください(4.0～12.0mm)"));
}

// A work type chosen while the focus stays in the width or the pitch (a
// registered size or a layout file taken over, the wheel on the list) gives
// the line the new type's range at once, not the old one's until the focus
// moves.
TEST_F(NewEditFormTest, GuidanceLineFollowsAWorkTypeChangedUnderTheFocus) {
    // Covers both fields, types with and without decimals, and a control whose line does not
    // depend on the type at all.
    Show();
    const struct {
        QWidget* focus;
        int type;
        QString text;
    } cases[] = {
        {form->PitchEdit, 2, QStringLiteral("ピッチを入力してください(8～90mm)")},
        {form->PitchEdit, 1, QStringLiteral("ピッチを入力してください(3.00～100.00mm)")},
        {form->HabaEdit, 3, QStringLiteral("ラベル幅を入力してください(2.5～13.0mm)")},
        {form->HabaEdit, 0, QStringLiteral("チューブ幅を入力してください(2.0～8.0φ)")},
        {form->FontName, 2, QStringLiteral("フォントの種類を選択して下さい")},
    };
    for (const auto& c : cases) {
        c.focus->setFocus();
        // If setFocus failed, the check would compare stale text and prove nothing.
        ASSERT_EQ(Focus(), c.focus);
        form->WorkEdit->setCurrentIndex(c.type);
        EXPECT_EQ(form->Msg1->text(), c.text) << c.focus->objectName().toStdString() << " " << c.type;
    }
}

// Enter moves forward and Esc moves back in a fixed order; in each radio group the focus lands on
// the checked button, as AngleBtn2 shows below.
TEST_F(NewEditFormTest, EnterAndEscWalkTheFields) {
    Show();
    ASSERT_EQ(Focus(), form->WorkEdit);
    // Enter forward through the size page of a tube.
    const std::vector<QWidget*> forward = {form->HabaEdit,  form->PitchEdit,    form->FontName,
                                           form->FontSize,  form->KBoundBtn[6], form->LineNoBtn[0],
                                           form->AngleBtn1, form->ChkPitchChg,  form->OKBtn};
    for (QWidget* next : forward) {
        Key(Qt::Key_Return);
        EXPECT_EQ(Focus(), next) << next->objectName().toStdString();
    }
    // Enter that reaches OK only moves the focus; it does not accept the form.
    EXPECT_TRUE(form->isVisible()); // Enter on the walk never closes
    // Esc back again.
    const std::vector<QWidget*> backward = {form->ChkPitchChg,  form->AngleBtn1, form->LineNoBtn[0],
                                            form->KBoundBtn[6], form->FontSize,  form->FontName,
                                            form->PitchEdit,    form->HabaEdit,  form->WorkEdit};
    for (QWidget* next : backward) {
        Key(Qt::Key_Escape);
        EXPECT_EQ(Focus(), next) << next->objectName().toStdString();
    }
    // A nameplate hides the elastic box: the direction goes to OK.
    form->WorkEdit->setCurrentIndex(1);
    form->AngleBtn2->setChecked(true);
    form->AngleBtn2->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(Focus(), form->OKBtn);
    Key(Qt::Key_Return);
    // Enter on OK sends the focus back to the field before it, here the checked direction button.
    EXPECT_EQ(Focus(), form->AngleBtn2);
    // Esc on the work type cancels.
    form->WorkEdit->setFocus();
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // Esc on the first field is the only key in the walk that closes the form, and it rejects.
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(NewEditFormTest, NameplatePageWalk) {
    // The type is chosen before Show so the nameplate tab is already visible when the form
    // appears.
    form->WorkEdit->setCurrentIndex(1);
    Show();
    form->PageCtl->setCurrentWidget(form->PSheet);
    form->FSpace->setFocus();
    // Enter on OK returns to InfoEdit, the last field of this page.
    for (QWidget* next : std::vector<QWidget*>{form->BSpace, form->InfoSize, form->InfoFSize, form->InfoEdit,
                                               form->OKBtn, form->InfoEdit}) {
        Key(Qt::Key_Return);
        EXPECT_EQ(Focus(), next) << next->objectName().toStdString();
    }
}

// After a refusal the one box is shown, the form stays open and the focus goes back to WorkEdit;
// the same OK then passes with one line and hands the values over.
TEST_F(NewEditFormTest, OkRefusesLinesThatDoNotFit) {
    Show();
    form->WorkEdit->setCurrentIndex(0);
    form->HabaEdit->SetValue(4.0);
    form->AngleBtn1->setChecked(true);
    // Index 2 of the three glyph sizes is L.
    SelectFontNamed(TubeFamily()); // glyph sizes S, M, L = 16, 20, 26
    form->FontSize->setCurrentIndex(2);
    form->LineNoBtn[1]->setChecked(true);
    // 26 * 2 + 2 + 4 = 58 > 48.
    form->OKBtn->setFocus();
    form->OKBtnClick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("指定された文字サイズ、印字行数ではデータが入りません"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Focus(), form->WorkEdit);
    // One line of L (26 here) fits.
    form->LineNoBtn[0]->setChecked(true);
    form->OKBtnClick();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const WizardResult r = form->Result();
    EXPECT_EQ(r.WorkType, 0);
    // Exact comparison holds because the width was set to 4.0 and is handed back unchanged.
    EXPECT_EQ(r.Width, 4.0);
    EXPECT_EQ(r.FontName, TubeFamily());
    EXPECT_EQ(r.FontHeight, 26);
    EXPECT_EQ(r.SizeIndex, 2);
    EXPECT_EQ(r.Lines, 1);
    // Type 0 left its default dividing, カット, in place.
    EXPECT_TRUE(r.Cut());
    EXPECT_FALSE(r.Vertical);
}

// With AngleBtn2 the glyph height is checked along the pitch rather than across the width: at the
// 8 dots per mm these numbers imply, 5 mm gives 40 dots and 17 mm gives 136.
TEST_F(NewEditFormTest, VerticalPrintingIsCheckedAgainstThePitch) {
    Show();
    form->WorkEdit->setCurrentIndex(2); // grid label 5 mm wide
    form->HabaEdit->SetValue(5);
    form->PitchEdit->SetValue(17); // 136 dots along
    form->AngleBtn2->setChecked(true);
    // Falls back to the first font if IPAGothic is absent; the skip below catches a fallback that
    // lands on a glyph family.
    form->FontName->setCurrentIndex(form->FontName->findText(QStringLiteral("IPAGothic")) >= 0
                                        ? form->FontName->findText(QStringLiteral("IPAGothic"))
                                        : 0);
    // Called directly because setCurrentIndex does not emit activated.
    form->RebuildSizeList();
    if (form->FontSize->count() != kStandardSizeEntries) GTEST_SKIP() << "no ordinary font installed";
    form->FontSize->setCurrentIndex(7); // 83: far too high for 40 dots of width, fine for 136
    form->LineNoBtn[0]->setChecked(true);
    form->OKBtnClick();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(NewEditFormTest, SizeListFollowsGlyphFamilies) {
    Show();
    // Takes index 1 when the tube family is first, so that `ordinary` is never the tube family.
    const int ordinary = form->FontName->findText(FromCp932(TubeFamily())) == 0 ? 1 : 0;
    form->FontName->setCurrentIndex(ordinary);
    form->RebuildSizeList();
    form->FontSize->setCurrentIndex(2); // M文字(高さ約 2.5mm)
    // The M choice carries across families: index 2 of the nine becomes Ｍ文字 (height 20) of three,
    // and switching back restores the same M entry.
    SelectFontNamed(TubeFamily());
    ASSERT_EQ(form->FontSize->count(), 3);
    EXPECT_EQ(form->FontSize->currentText(), QStringLiteral("Ｍ文字"));
    EXPECT_EQ(form->SelectedFontHeight(), 20);
    form->FontName->setCurrentIndex(ordinary);
    emit form->FontName->activated(ordinary);
    EXPECT_EQ(form->FontSize->count(), 9);
    EXPECT_EQ(form->FontSize->currentText(), QStringLiteral("M文字(高さ約 2.5mm)"));
    // Two family switches leave FontChanged at 1, not 2.
    EXPECT_EQ(form->FontChanged, 1);
}

// The font list sorts itself: the two glyph families stand among the other
// names in their sorted places, not last, and a font that is not installed
// here is shown in its sorted place too.
TEST_F(NewEditFormTest, TheFontListIsSortedWithTheGlyphFamiliesInTheirPlaces) {
    // Built before the form is shown, so this test reads only the list as constructed.
    const auto items = [this] {
        QStringList names;
        for (int i = 0; i < form->FontName->count(); ++i)
            names << form->FontName->itemText(i);
        return names;
    };
    QStringList sorted = items();
    // QStringList::sort compares UTF-16 code units case-sensitively; the form's list must already
    // be in that order.
    sorted.sort();
    EXPECT_EQ(items(), sorted);
    EXPECT_TRUE(items().contains(FromCp932(NameplateFamily())));
    EXPECT_TRUE(items().contains(FromCp932(TubeFamily())));

    const QString nameplate = FromCp932(NameplateFamily());
    const QString tube = FromCp932(TubeFamily());
    // The duplicate "Zeta" shows once, and the glyph families sort among the ordinary names.
    form->SetFontNames({QStringLiteral("Zeta"), QStringLiteral("ＭＳ 明朝"), QStringLiteral("Alpha"),
                        QStringLiteral("Zeta"), nameplate, tube});
    EXPECT_EQ(items(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zeta"), tube, nameplate,
                                    QStringLiteral("ＭＳ 明朝")}));
    WizardResult values = form->Result();
    values.FontName = "Beta Sans";
    // A font name that is not in the list is inserted in its sorted place, here between Alpha and
    // Zeta, and selected.
    form->LoadValues(values);
    EXPECT_EQ(form->FontName->currentIndex(), 1);
    EXPECT_EQ(form->FontName->currentText(), QStringLiteral("Beta Sans"));
}

TEST_F(NewEditFormTest, ChangeFlagsCountOnlyWhatChangesWhileShown) {
    // Changes made before Show must leave all four flags at 0.
    form->LineNoBtn[2]->setChecked(true);
    form->KBoundBtn[0]->setChecked(true);
    Show();
    EXPECT_EQ(form->LinesChanged, 0);
    EXPECT_EQ(form->DividingChanged, 0);
    EXPECT_EQ(form->FontChanged, 0);
    EXPECT_EQ(form->DirectionChanged, 0);
    // click(), unlike setChecked, acts as the operator would.
    form->AngleBtn2->click();
    EXPECT_EQ(form->DirectionChanged, 1);
    EXPECT_EQ(form->LinesChanged, 0);
    form->WorkEdit->setCurrentIndex(1); // no cut on a nameplate: moves nothing here
    form->WorkEdit->setCurrentIndex(0); // なし stays allowed on a tube
    // なし stayed checked through both type changes, so this click is the first change of dividing.
    form->KBoundBtn[6]->click();
    EXPECT_EQ(form->DividingChanged, 1);
}

// AnswerDialog stands in for the modal dialog: the callback edits it, and its return value decides
// accept (true) or cancel (false).
TEST_F(NewEditFormTest, SecondParagraphAndTotalLength) {
    Show();
    // Cancel keeps the old values.
    prompts_.AnswerDialog<TSecGrpDialog>([](TSecGrpDialog& sec) {
        // The second paragraph starts at 0 lines (LineNoBtn20) with size index 2, height 26.
        EXPECT_TRUE(sec.LineNoBtn20->isChecked());
        EXPECT_EQ(sec.FontSize->currentIndex(), 2); // 26
        sec.LineNoBtn22->setChecked(true);
        sec.FontSize->setCurrentIndex(5);
        return false;
    });
    form->Button1->click();
    EXPECT_EQ(form->SecondLines, 0);
    EXPECT_EQ(form->SecondFontHeight, 26);
    prompts_.AnswerDialog<TSecGrpDialog>([](TSecGrpDialog& sec) {
        sec.LineNoBtn22->setChecked(true);
        sec.FontSize->setCurrentIndex(5);
        return true;
    });
    form->Button1->click();
    // LineNoBtn22 means 2 lines, and size index 5 gives height 52.
    EXPECT_EQ(form->SecondLines, 2);
    EXPECT_EQ(form->SecondFontHeight, 52);

    form->WorkEdit->setCurrentIndex(1);
    // Pitch is the total length divided by the count, clamped to the nameplate range: 1000/3 ≈ 333
    // shows 100.00, 10/5 = 2 shows 3.00, and 100/8 gives the 12.5 checked below.
    prompts_.AnswerDialog<TZenDlg>([](TZenDlg& zen) {
        zen.ZencyoEdit->SetValue(1000);
        zen.KyokuEdit->SetValue(3);
        zen.UpdatePitch();
        EXPECT_EQ(zen.PitchEdit->text(), QStringLiteral("100.00"));
        zen.ZencyoEdit->SetValue(10);
        zen.KyokuEdit->SetValue(5);
        zen.UpdatePitch();
        EXPECT_EQ(zen.PitchEdit->text(), QStringLiteral("3.00"));
        zen.ZencyoEdit->SetValue(100);
        zen.KyokuEdit->SetValue(8);
        zen.OkBtn->click();
        return zen.result() == QDialog::Accepted;
    });
    form->ZentyouBtn->click();
    EXPECT_DOUBLE_EQ(form->PitchEdit->Value(), 12.5);
}

// The list dialog receives the wizard's current values, and a loaded entry replaces them, with the
// dividing adjusted to the new type.
TEST_F(NewEditFormTest, RegisteredSizeGoesBothWays) {
    Show();
    form->WorkEdit->setCurrentIndex(3);
    form->HabaEdit->SetValue(7.5);
    form->KBoundBtn[2]->setChecked(true);
    form->AngleBtn2->setChecked(true);
    WorkStyleValues handed;
    prompts_.AnswerDialog<TWSelForm>([&](TWSelForm& sel) {
        handed = sel.CurrentEntry;
        // The operator loads a tube that was stored with 実線.
        sel.CurrentEntry.WorkType = 0;
        sel.CurrentEntry.Width = 3.2;
        sel.CurrentEntry.Pitch = 20;
        sel.CurrentEntry.Dividing = 1;
        sel.CurrentEntry.Lines = 2;
        sel.CurrentEntry.Horizontal = 1;
        sel.CurrentEntry.Lines2 = 1;
        sel.CurrentEntry.Font2Height = 31;
        return true;
    });
    form->ListSelBtn->click();
    EXPECT_EQ(handed.WorkType, 3);
    EXPECT_EQ(handed.Width, 7.5);
    EXPECT_EQ(handed.Dividing, 2);
    // AngleBtn2 (vertical) is handed over as Horizontal 0; Horizontal 1 on loading checks
    // AngleBtn1.
    EXPECT_EQ(handed.Horizontal, 0);
    EXPECT_EQ(form->WorkEdit->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(form->HabaEdit->Value(), 3.2);
    // The stored dividing 1 is disabled on type 0, so the form falls back to カット.
    EXPECT_TRUE(form->KBoundBtn[6]->isChecked()); // a tube cannot keep 実線
    EXPECT_TRUE(form->LineNoBtn[1]->isChecked());
    EXPECT_TRUE(form->AngleBtn1->isChecked());
    EXPECT_EQ(form->SecondLines, 1);
    EXPECT_EQ(form->SecondFontHeight, 31);
}

// LoadValues with no source is a document's work: the nameplate page changes only for a nameplate,
// and the custom box follows the values; RegisteredSize fills every field but leaves the custom
// box alone.
TEST_F(NewEditFormTest, EachSourceFillsWhatItCarries) {
    Show();
    form->FSpace->SetValue(3.0);
    form->CBoxCustom->setChecked(true);
    WizardResult tube = form->Result();
    tube.WorkType = wtTube;
    tube.FrontSpace = 7.0;
    tube.Custom = false;
    // A document's work: the nameplate page only for a nameplate, the custom
    // box as the document has it.
    form->LoadValues(tube);
    // FrontSpace 7 was ignored because the loaded type is a tube.
    EXPECT_DOUBLE_EQ(form->FSpace->Value(), 3.0);
    EXPECT_FALSE(form->CBoxCustom->isChecked());
    // A registered size carries every field but no custom layout.
    form->CBoxCustom->setChecked(true);
    form->LoadValues(tube, TNewEditForm::ValueSource::RegisteredSize);
    EXPECT_DOUBLE_EQ(form->FSpace->Value(), 7.0);
    EXPECT_TRUE(form->CBoxCustom->isChecked());
    // A nameplate document fills its page.
    WizardResult plate = tube;
    plate.WorkType = wtPlate;
    plate.FrontSpace = 5.0;
    form->LoadValues(plate);
    EXPECT_DOUBLE_EQ(form->FSpace->Value(), 5.0);
}

// A stored index beyond the rebuilt list is clamped to its last entry: 7 of a three-size glyph
// family becomes 2 (height 26), and InfoSizeIndex 12 becomes 8.
TEST_F(NewEditFormTest, RegisteredSizeIndexIsClampedToTheRebuiltList) {
    Show();
    prompts_.AnswerDialog<TWSelForm>([&](TWSelForm& sel) {
        sel.CurrentEntry.WorkType = 0;
        sel.CurrentEntry.Width = 4;
        sel.CurrentEntry.Pitch = 20;
        sel.CurrentEntry.FontName = TubeFamily(); // three sizes
        sel.CurrentEntry.SizeIndex = 7;           // an index of the nine
        sel.CurrentEntry.InfoSizeIndex = 12;
        return true;
    });
    form->ListSelBtn->click();
    ASSERT_EQ(form->FontSize->count(), 3);
    EXPECT_EQ(form->FontSize->currentIndex(), 2);
    EXPECT_EQ(form->SelectedFontHeight(), 26);
    EXPECT_EQ(form->InfoFSize->currentIndex(), 8);
}

TEST_F(NewEditFormTest, PropertyDialogWithGroupsLocksTheWorkType) {
    // NewData 0 with groups present is set before Show, so the form opens in its locked property
    // mode.
    form->NewData = 0;
    form->GroupsPresent = 1;
    Show();
    EXPECT_FALSE(form->WorkEdit->isEnabled());
    EXPECT_FALSE(form->HabaEdit->isEnabled());
    EXPECT_FALSE(form->ListSelBtn->isVisible());
    EXPECT_FALSE(form->PageCtl->isTabVisible(form->PageCtl->indexOf(form->CustomSheet)));
    // With the type and width disabled, the focus starts at the pitch.
    EXPECT_EQ(Focus(), form->PitchEdit);
    // Esc towards the disabled width leaves the focus where it is.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Focus(), form->PitchEdit);
}

} // namespace
} // namespace rk::test
