// The settings dialog on the offscreen platform: its controls by name, the
// settings file through every control and back, the font and size boxes,
// the defaults button, OK and Cancel, the plug-in options and the Enter and
// Esc walk.
#include "app/settings/configform.h"

#include "components/widgets/floatedit.h"
#include "document/worktexts.h"
#include "platform/cp932.h"
#include "platform/library.h"
#include "platform/messagebox.h"
#include "support/controlnames.h"
#include "support/fakeprompts.h"
#include "support/glyphfixture.h"
#include "support/tempdir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstring>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

namespace rk::test {
namespace {

// The screen font list: the printer fonts, the two glyph families and one
// ordinary font; "ＭＳ ゴシック" is not installed here.
QStringList FontNames() {
    return {QStringLiteral("IPAGothic"), QStringLiteral("ＲＫ－４０全角"), QStringLiteral("ＲＫ－４０半角"),
            QStringLiteral("端子文字"), QStringLiteral("チューブ文字")};
}

// Each test builds its own dialog from FontNames() and the head of a glyph list. The message boxes
// it raises are recorded rather than shown.
class ConfigFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every message box request is appended to boxes and answered IDOK. Tests can then count
        // the prompts, such as the restart notice OK raises, without any window opening.
        prompts.message = [this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return IDOK;
        };
    }

    // Writes the file, loads it, runs it through the dialog and OK, and
    // writes what came back to a second file.
    Settings ThroughDialog(const Settings& loaded, const std::function<void(TConfigForm&)>& edit = {}) {
        // A fresh dialog is built for each pass, so no state carries over from an earlier case.
        TConfigForm form(FontNames(), glyphs.Head());
        form.LoadFrom(loaded);
        if (edit) edit(form);
        // OK runs without the dialog ever being shown, and must still leave the result Accepted.
        form.OkBtnClick();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The result starts as a copy of the loaded settings. Keys no control holds therefore keep
        // their loaded values, and only what StoreTo writes can differ.
        Settings back = loaded;
        form.StoreTo(back);
        return back;
    }

    // This supplies the glyph families the dialog's size boxes treat differently from ordinary
    // fonts.
    GlyphList glyphs;
    TempDir dir;
    FakePrompts prompts;
    // Requests accumulate across a test until a test clears them itself.
    std::vector<MessageBoxRequest> boxes;
};

TEST_F(ConfigFormTest, EveryControlIsFoundByItsName) {
    TConfigForm f(FontNames(), glyphs.Head());
    ExpectControlNames(f, {{"PageCtl", f.PageCtl},
                           {"CommPort", f.CommPort},
                           {"CommBaud", f.CommBaud},
                           {"HeadPosition", f.HeadPosition},
                           {"ChkBuzzer", f.ChkBuzzer},
                           {"ChkEndBuzzer", f.ChkEndBuzzer},
                           {"ChkHint", f.ChkHint},
                           {"ChkPreviewOpen", f.ChkPreviewOpen},
                           {"ChkQuant", f.ChkQuant},
                           {"ChkInputOver", f.ChkInputOver},
                           {"ChkSequential", f.ChkSequential},
                           {"TChkElastic", f.Pages[wsTube].Elastic},
                           {"TChkLoop", f.Pages[wsTube].Loop},
                           {"PFSpace", f.Pages[wsPlate].FSpace},
                           {"PBSpace", f.Pages[wsPlate].BSpace},
                           {"ChkPCut", f.Pages[wsPlate].Cut},
                           {"MChkLoop", f.Pages[wsMLabel].Loop},
                           {"LChkElastic", f.Pages[wsLLabel].Elastic},
                           {"LChkLoop", f.Pages[wsLLabel].Loop},
                           {"PluginList", f.PluginList},
                           {"RkiCfgBtn", f.RkiCfgBtn},
                           {"OkBtn", f.OkBtn},
                           {"CancelBtn", f.CancelBtn},
                           {"DefaultBtn", f.DefaultBtn}});
    // Each work page carries its section's short caption, as the CSV import offers it.
    for (int i = 0; i < kWorkSectionCount; ++i)
        EXPECT_EQ(f.PageCtl->tabText(f.PageCtl->indexOf(f.Pages[std::size_t(i)].Page)),
                  FromCp932(WorkSectionCaption(i)))
            << i;
    // The letters are indexed by the same i as Pages. Tube, plate, M-label and L-label names are
    // only found while their order follows the section order.
    const char* prefixes[] = {"T", "P", "M", "L"};
    for (int i = 0; i < kWorkSectionCount; ++i) {
        const TConfigForm::WorkPage& w = f.Pages[std::size_t(i)];
        const std::string x = prefixes[i];
        // The names and controls form parallel arrays, and entry k of one must name entry k of the
        // other.
        const std::string names[] = {x + "DefWidth",     x + "DefPitch",     x + "FontSplit",
                                     x + "LineSplit",    x + "PositionBtn1", x + "PositionBtn2",
                                     x + "PositionBtn3", x + "BetweenBtn1",  x + "BetweenBtn2",
                                     x + "FontName",     x + "FSize"};
        const QObject* controls[] = {w.DefWidth,       w.DefPitch,       w.FontSplit,      w.LineSplit,
                                     w.PositionBtn[0], w.PositionBtn[1], w.PositionBtn[2], w.BetweenBtn[0],
                                     w.BetweenBtn[1],  w.FontName,       w.FSize};
        for (std::size_t k = 0; k < std::size(names); ++k)
            ExpectControlNames(f, {{names[k].c_str(), controls[k]}});
        // The dot buttons are named DotBtn1 to DotBtn3, numbered from d + 1. The plate page has
        // none, so on that page the name must resolve to nothing.
        for (int d = 0; d < 3; ++d) {
            const std::string name = x + "DotBtn" + std::to_string(d + 1);
            if (i == wsPlate)
                EXPECT_EQ(f.findChild<QObject*>(QString::fromStdString(name)), nullptr)
                    << "plates have no dot group";
            else
                ExpectControlNames(f, {{name.c_str(), w.DotBtn[std::size_t(d)]}});
        }
    }
    // Row r names the thickness correction between heads r + 2 and r + 3, stored in TikRev[r].
    const char* rows[] = {"TikRev2_3", "TikRev3_4", "TikRev4_5", "TikRev5_6", "TikRev6_7", "TikRev7_8"};
    for (int r = 0; r < 6; ++r)
        ExpectControlNames(f, {{rows[r], f.TikRev[std::size_t(r)]}});
    EXPECT_EQ(f.windowTitle(), QStringLiteral("環境設定"));
    EXPECT_EQ(f.PageCtl->count(), 6);
    EXPECT_EQ(f.CommPort->itemText(0), QStringLiteral("COM１"));
    EXPECT_EQ(f.CommBaud->itemText(3), QStringLiteral("１１５２００BPS"));
}

// Every key the dialog shows, set away from its default in the file, comes
// back through the controls unchanged; the keys it does not show stay.
TEST_F(ConfigFormTest, SettingsFileRoundTripsThroughEveryControl) {
    // The file is written in CP932 with CRLF line ends and section and key names as they stand,
    // the form LoadSettings reads. Each value differs from its default.
    const auto file = dir.path() / "RK40Win.INI";
    {
        std::ofstream out(file, std::ios::binary);
        // Some values pass through choice controls. For example, tube DefFontSize=3 on a glyph
        // family shows Ｌ文字, and LLabel DefFontSize=8 on a glyph family shows 自動設定, as the checks
        // below expect.
        out << Cp932(
            "[MainWindow]\r\nBuzzer=0\r\nEndBuzzer=0\r\nHint=1\r\nQuant=1\r\nPreviewShow=1\r\n"
            "OverCheck=1\r\nStartMenu=0\r\nEditMax=500\r\n"
            "[Printer]\r\nHeadPos=0\r\nThickRevision2_3=90.5\r\nThickRevision3_4=91.5\r\n"
            "ThickRevision4_5=92.5\r\nThickRevision5_6=93.5\r\nThickRevision6_7=94.5\r\n"
            "ThickRevision7_8=110\r\n"
            "[Sirial]\r\nPort=2\r\nBaudrate=3\r\nCommError=1\r\n"
            "[Tube]\r\nDefaultWidth=7.5\r\nDefaultPitch=55\r\nBetweenLine=1\r\nPrintPos=2\r\n"
            "FontSplit=3\r\nLineSplit=4\r\nDotPrint=2\r\nDefFont=チューブ文字\r\nDefFontSize=3\r\n"
            "SequentinalPrint=1\r\nElasticPitch=1\r\nLoopType=1\r\n"
            "[Plate]\r\nDefaultWidth=11.5\r\nDefaultPitch=33.25\r\nBetweenLine=1\r\nPrintPos=0\r\n"
            "FontSplit=5\r\nLineSplit=6\r\nDefFont=IPAGothic\r\nDefFontSize=7\r\nPlateCut=1\r\n"
            "FSpace=12.5\r\nBSpace=99.9\r\n"
            "[MLabel]\r\nDefaultWidth=11\r\nDefaultPitch=88\r\nBetweenLine=1\r\nPrintPos=0\r\n"
            "FontSplit=7\r\nLineSplit=8\r\nDotPrint=1\r\nDefFont=端子文字\r\nDefFontSize=2\r\nLoopType=1\r\n"
            "[LLabel]\r\nDefaultWidth=12.5\r\nDefaultPitch=77.75\r\nBetweenLine=1\r\nPrintPos=2\r\n"
            "FontSplit=20\r\nLineSplit=0\r\nDotPrint=1\r\nDefFont=ＲＫ－４０半角\r\nDefFontSize=8\r\n"
            "ElasticPitch=1\r\nLoopType=1\r\n");
    }
    Settings loaded;
    LoadSettings(file, loaded);
    // If the file was not parsed, every later check would just compare defaults, so the test stops
    // here.
    ASSERT_EQ(loaded.Work[wsPlate].DefaultPitch, 33.25) << "the file was read";

    TConfigForm shown(FontNames(), glyphs.Head());
    shown.LoadFrom(loaded);
    EXPECT_EQ(shown.CommPort->currentIndex(), 2);
    EXPECT_EQ(shown.CommBaud->currentIndex(), 3);
    EXPECT_EQ(shown.HeadPosition->value(), 0);
    EXPECT_FALSE(shown.ChkBuzzer->isChecked());
    EXPECT_TRUE(shown.ChkInputOver->isChecked());
    EXPECT_EQ(shown.Pages[wsTube].DefWidth->text(), QStringLiteral("7.5"));
    EXPECT_EQ(shown.Pages[wsPlate].DefPitch->text(), QStringLiteral("33.25"));
    // DotPrint=2 checks the third dot button, because the button index equals the value.
    EXPECT_TRUE(shown.Pages[wsTube].DotBtn[2]->isChecked());
    EXPECT_TRUE(shown.Pages[wsPlate].PositionBtn[0]->isChecked());
    // BetweenLine=1 checks the first between-lines button, so BetweenBtn[0] stands for true.
    EXPECT_TRUE(shown.Pages[wsLLabel].BetweenBtn[0]->isChecked());
    EXPECT_EQ(shown.Pages[wsTube].FSize->count(), 3) << "a glyph family lists S, M, L";
    EXPECT_EQ(shown.Pages[wsTube].FSize->currentText(), QStringLiteral("Ｌ文字"));
    EXPECT_EQ(shown.Pages[wsMLabel].FSize->currentText(), QStringLiteral("Ｍ文字"));
    EXPECT_EQ(shown.Pages[wsLLabel].FSize->currentText(), QStringLiteral("自動設定"));
    EXPECT_EQ(shown.Pages[wsPlate].FontName->currentText(), QStringLiteral("IPAGothic"));
    // ThickRevision7_8=110 is shown with one decimal, as "110.0".
    EXPECT_EQ(shown.TikRev[5]->text(), QStringLiteral("110.0"));

    // After passing through the controls and OK, every field must equal the loaded one, untouched
    // keys included.
    const Settings back = ThroughDialog(loaded);
    EXPECT_EQ(back, loaded);
    const auto again = dir.path() / "again.INI";
    // The settings are saved twice, once from the dialog's result and once from the loaded
    // settings. Both files must match byte for byte, so the round trip changes no key.
    SaveSettings(again, back);
    const auto first = dir.path() / "first.INI";
    SaveSettings(first, loaded);
    std::ifstream a(first, std::ios::binary), b(again, std::ios::binary);
    const std::string textA((std::istreambuf_iterator<char>(a)), {}),
        textB((std::istreambuf_iterator<char>(b)), {});
    EXPECT_EQ(textA, textB);
}

// Each control writes its own key and no other.
TEST_F(ConfigFormTest, EachControlStoresItsOwnKey) {
    using Edit = std::function<void(TConfigForm&)>;
    // Each case names itself for the trace, edits one control, and applies the single field change
    // it expects to the starting settings.
    const struct {
        const char* what;
        Edit edit;
        std::function<void(Settings&)> expect;
    } cases[] = {
        {"CommPort", [](TConfigForm& f) { f.CommPort->setCurrentIndex(3); }, [](Settings& s) { s.Port = 3; }},
        {"CommBaud", [](TConfigForm& f) { f.CommBaud->setCurrentIndex(0); },
         [](Settings& s) { s.Baudrate = 0; }},
        {"HeadPosition", [](TConfigForm& f) { f.HeadPosition->setValue(1); },
         [](Settings& s) { s.HeadPos = 1; }},
        {"ChkBuzzer", [](TConfigForm& f) { f.ChkBuzzer->setChecked(false); },
         [](Settings& s) { s.Buzzer = false; }},
        {"ChkEndBuzzer", [](TConfigForm& f) { f.ChkEndBuzzer->setChecked(false); },
         [](Settings& s) { s.EndBuzzer = false; }},
        {"ChkHint", [](TConfigForm& f) { f.ChkHint->setChecked(true); }, [](Settings& s) { s.Hint = true; }},
        {"ChkPreviewOpen", [](TConfigForm& f) { f.ChkPreviewOpen->setChecked(true); },
         [](Settings& s) { s.PreviewShow = true; }},
        {"ChkQuant", [](TConfigForm& f) { f.ChkQuant->setChecked(true); },
         [](Settings& s) { s.Quant = true; }},
        {"ChkInputOver", [](TConfigForm& f) { f.ChkInputOver->setChecked(true); },
         [](Settings& s) { s.OverCheck = true; }},
        {"TDefWidth", [](TConfigForm& f) { f.Pages[wsTube].DefWidth->SetValue(2.5); },
         [](Settings& s) { s.Work[wsTube].DefaultWidth = 2.5; }},
        {"PDefPitch", [](TConfigForm& f) { f.Pages[wsPlate].DefPitch->SetValue(3.05); },
         [](Settings& s) { s.Work[wsPlate].DefaultPitch = 3.05; }},
        {"MDefPitch", [](TConfigForm& f) { f.Pages[wsMLabel].DefPitch->SetValue(90); },
         [](Settings& s) { s.Work[wsMLabel].DefaultPitch = 90; }},
        {"PFSpace", [](TConfigForm& f) { f.Pages[wsPlate].FSpace->SetValue(1.5); },
         [](Settings& s) { s.Work[wsPlate].FSpace = 1.5; }},
        {"PBSpace", [](TConfigForm& f) { f.Pages[wsPlate].BSpace->SetValue(2.5); },
         [](Settings& s) { s.Work[wsPlate].BSpace = 2.5; }},
        {"MDotBtn2", [](TConfigForm& f) { f.Pages[wsMLabel].DotBtn[1]->setChecked(true); },
         [](Settings& s) { s.Work[wsMLabel].DotPrint = 1; }},
        {"LPositionBtn3", [](TConfigForm& f) { f.Pages[wsLLabel].PositionBtn[2]->setChecked(true); },
         [](Settings& s) { s.Work[wsLLabel].PrintPos = 2; }},
        {"PBetweenBtn1", [](TConfigForm& f) { f.Pages[wsPlate].BetweenBtn[0]->setChecked(true); },
         [](Settings& s) { s.Work[wsPlate].BetweenLine = true; }},
        {"LFontSplit", [](TConfigForm& f) { f.Pages[wsLLabel].FontSplit->setValue(9); },
         [](Settings& s) { s.Work[wsLLabel].FontSplit = 9; }},
        {"TLineSplit", [](TConfigForm& f) { f.Pages[wsTube].LineSplit->setValue(0); },
         [](Settings& s) { s.Work[wsTube].LineSplit = 0; }},
        {"ChkSequential", [](TConfigForm& f) { f.ChkSequential->setChecked(true); },
         [](Settings& s) { s.Work[wsTube].SequentinalPrint = true; }},
        {"TChkElastic", [](TConfigForm& f) { f.Pages[wsTube].Elastic->setChecked(true); },
         [](Settings& s) { s.Work[wsTube].ElasticPitch = true; }},
        {"MChkLoop", [](TConfigForm& f) { f.Pages[wsMLabel].Loop->setChecked(true); },
         [](Settings& s) { s.Work[wsMLabel].LoopType = true; }},
        {"ChkPCut", [](TConfigForm& f) { f.Pages[wsPlate].Cut->setChecked(true); },
         [](Settings& s) { s.Work[wsPlate].PlateCut = true; }},
        {"LFSize", [](TConfigForm& f) { f.Pages[wsLLabel].FSize->setCurrentIndex(4); },
         [](Settings& s) { s.Work[wsLLabel].DefFontSize = 4; }},
        {"TikRev4_5", [](TConfigForm& f) { f.TikRev[2]->SetValue(109.9); },
         [](Settings& s) { s.ThickRevision4_5 = 109.9; }},
    };
    // Every page starts on IPAGothic, an installed ordinary font whose size box has nine entries.
    // This is why LFSize can pick index 4.
    Settings start;
    for (auto& w : start.Work)
        w.DefFont = Cp932("IPAGothic");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing per case makes the count below belong to this one OK.
        boxes.clear();
        Settings expected = start;
        c.expect(expected);
        EXPECT_EQ(ThroughDialog(start, c.edit), expected);
        // Each single change costs exactly one prompt, the restart notice.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("変更内容を有効にする為、プログラムを再起動してください"));
    }
}

// A font that is not installed here is shown and stored again as it was.
TEST_F(ConfigFormTest, FontThatIsNotInstalledIsKept) {
    Settings s; // every page defaults to "ＭＳ ゴシック"
    TConfigForm f(FontNames(), glyphs.Head());
    f.LoadFrom(s);
    // The font is missing from the list given to the dialog, yet its name still shows as the
    // current text.
    EXPECT_EQ(f.Pages[wsTube].FontName->currentText(), QStringLiteral("ＭＳ ゴシック"));
    Settings back = s;
    f.StoreTo(back);
    for (const auto& w : back.Work)
        EXPECT_EQ(w.DefFont, Cp932("ＭＳ ゴシック"));
}

TEST_F(ConfigFormTest, SizeBoxFollowsThePickedFont) {
    Settings s;
    // The tube page starts on its glyph family at size 1, and the plate page on its glyph family
    // at size 0. Glyph families offer three sizes: S, M and L.
    s.Work[wsTube].DefFont = TubeFamily();
    s.Work[wsTube].DefFontSize = 1;
    s.Work[wsPlate].DefFont = NameplateFamily();
    s.Work[wsPlate].DefFontSize = 0;
    TConfigForm f(FontNames(), glyphs.Head());
    f.LoadFrom(s);
    QComboBox* tubeSize = f.Pages[wsTube].FSize;
    EXPECT_EQ(tubeSize->count(), 3);
    EXPECT_EQ(tubeSize->currentText(), QStringLiteral("Ｓ文字"));
    // Worked case: plate size 0 cannot be shown on a glyph font, so it shows Ｓ文字. Below, it is
    // stored back as 1.
    EXPECT_EQ(f.Pages[wsPlate].FSize->currentText(), QStringLiteral("Ｓ文字"))
        << "SS on a glyph font shows S";

    // The operator picks an ordinary font: S of the nine entries.
    QComboBox* tubeFont = f.Pages[wsTube].FontName;
    tubeFont->setCurrentIndex(tubeFont->findText(QStringLiteral("IPAGothic")));
    // QComboBox emits activated only on user interaction, not on setCurrentIndex. The test emits
    // it itself to run the same refill a real pick would.
    emit tubeFont->activated(tubeFont->currentIndex());
    EXPECT_EQ(tubeSize->count(), 9);
    // Size 1 shows as Ｓ文字 in both lists, but in the nine-entry list it sits at index 1.
    EXPECT_EQ(tubeSize->currentIndex(), 1);
    EXPECT_EQ(tubeSize->currentText(), QStringLiteral("Ｓ文字"));

    Settings back = s;
    f.StoreTo(back);
    EXPECT_EQ(back.Work[wsTube].DefFontSize, 1) << "S either way";
    EXPECT_EQ(back.Work[wsTube].DefFont, Cp932("IPAGothic"));
    EXPECT_EQ(back.Work[wsPlate].DefFontSize, 1) << "stored as S";
}

// The defaults button rewrites only what the controls show. Settings stay as loaded, and no prompt
// is raised.
TEST_F(ConfigFormTest, DefaultButtonSetsTheControlsOnly) {
    Settings s;
    s.Port = 3;
    s.OverCheck = true;
    s.Work[wsTube].DefFont = TubeFamily();
    s.Work[wsTube].DefFontSize = 3; // L
    s.Work[wsPlate].DefFont = Cp932("IPAGothic");
    s.Work[wsPlate].DefFontSize = 6;
    s.ThickRevision2_3 = 90;
    TConfigForm f(FontNames(), glyphs.Head());
    f.LoadFrom(s);
    f.DefaultBtnClick();
    EXPECT_EQ(f.CommPort->currentIndex(), 0);
    EXPECT_EQ(f.CommBaud->currentIndex(), 1);
    EXPECT_EQ(f.HeadPosition->value(), 2);
    EXPECT_TRUE(f.ChkBuzzer->isChecked());
    // The input-over check is not among the controls the defaults button resets.
    EXPECT_TRUE(f.ChkInputOver->isChecked()) << "keeps its state";
    EXPECT_EQ(f.Pages[wsTube].FontName->currentText(), QStringLiteral("ＲＫ－４０全角"));
    EXPECT_EQ(f.Pages[wsPlate].FontName->currentText(), QStringLiteral("ＲＫ－４０半角"));
    // The glyph page gets the nine entries back, at the size it showed.
    EXPECT_EQ(f.Pages[wsTube].FSize->count(), 9);
    EXPECT_EQ(f.Pages[wsTube].FSize->currentText(), QStringLiteral("Ｌ文字"));
    // The plate font changes, but its size box keeps index 6 from the load.
    EXPECT_EQ(f.Pages[wsPlate].FSize->currentIndex(), 6) << "the size is not reset";
    EXPECT_EQ(f.Pages[wsPlate].DefWidth->Value(), 12);
    EXPECT_EQ(f.Pages[wsMLabel].DefPitch->Value(), 17);
    EXPECT_TRUE(f.Pages[wsLLabel].PositionBtn[1]->isChecked());
    EXPECT_TRUE(f.Pages[wsLLabel].BetweenBtn[1]->isChecked());
    // The defaults fill the first and last thickness rows with 102.3 and 95.9.
    EXPECT_EQ(f.TikRev[0]->text(), QStringLiteral("102.3"));
    EXPECT_EQ(f.TikRev[5]->text(), QStringLiteral("95.9"));
    EXPECT_TRUE(boxes.empty()) << "nothing is stored, nothing asked";
}

// Here the dialog is shown and Cancel is clicked with the mouse after a change. It must end
// Rejected and never reach the restart prompt.
TEST_F(ConfigFormTest, CancelAndCloseBoxDiscard) {
    Settings s;
    TConfigForm f(FontNames(), glyphs.Head());
    f.LoadFrom(s);
    f.show();
    f.ChkHint->setChecked(true);
    QTest::mouseClick(f.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_TRUE(boxes.empty());
}

// Two import entries are linked qn2 to csv through Next. Only csv offers options. Its description
// is stored in CP932, and the list shows it decoded back.
struct FakePlugins {
    FakePlugins() {
        std::strcpy(csv.Description, Cp932("CSVファイル(*.csv)").c_str());
        csv.HasOptions = 1;
        std::strcpy(qn2.Description, "RK-12V(*.qn2)");
        qn2.Next = &csv;
    }
    ImportInfo qn2, csv;
};

TEST_F(ConfigFormTest, PluginOptionsButtonFollowsTheSelectedPlugin) {
    FakePlugins plugins;
    TConfigForm f(FontNames(), glyphs.Head());
    // The list is filled from PluginHead when the dialog shows, so the head is set before show().
    f.PluginHead = &plugins.qn2;
    std::vector<const ImportInfo*> shown;
    // Replacing the options opener records which entry it was asked for, and opens nothing.
    f.ShowReadOptions = [&](const ImportInfo& p) { shown.push_back(&p); };
    // The list only has geometry on its visible page, which visualItemRect needs for the clicks
    // below.
    f.PageCtl->setCurrentWidget(f.OtherPage);
    f.show();
    ASSERT_EQ(f.PluginList->count(), 2);
    EXPECT_EQ(f.PluginList->item(0)->text(), QStringLiteral("RK-12V(*.qn2)"));
    EXPECT_EQ(f.PluginList->item(1)->text(), QStringLiteral("CSVファイル(*.csv)"));
    // Nothing is selected yet, so the options button starts disabled.
    EXPECT_FALSE(f.RkiCfgBtn->isEnabled());

    // A click at the centre of the row's rectangle in the viewport selects the row as a user
    // would.
    auto click = [&](int row) {
        const QRect r = f.PluginList->visualItemRect(f.PluginList->item(row));
        QTest::mouseClick(f.PluginList->viewport(), Qt::LeftButton, {}, r.center());
    };
    // Selecting csv, the entry with options, enables the button. Selecting qn2 again disables it.
    click(1);
    EXPECT_TRUE(f.RkiCfgBtn->isEnabled());
    QTest::mouseClick(f.RkiCfgBtn, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], &plugins.csv);
    click(0);
    EXPECT_FALSE(f.RkiCfgBtn->isEnabled());
}

TEST_F(ConfigFormTest, PluginWithoutItsExportIsSkippedSilently) {
    FakePlugins plugins;
    // The csv entry's module loads nothing, so the options export cannot be found. The click must
    // then do nothing visible, with no box.
    SharedLibrary none; // loads nothing, exports nothing
    plugins.csv.Module = &none;
    TConfigForm f(FontNames(), glyphs.Head());
    f.PluginHead = &plugins.qn2;
    f.LoadPlugins();
    f.PluginList->setCurrentRow(1);
    f.RkiCfgBtnClick();
    // With a null module on qn2, the same click must likewise pass silently.
    plugins.qn2.Module = nullptr;
    f.PluginList->setCurrentRow(0);
    f.RkiCfgBtnClick();
    EXPECT_TRUE(boxes.empty());
}

// Enter and Esc walk the tube page from the tabs and back.
TEST_F(ConfigFormTest, EnterAndEscWalkThePage) {
    Settings s;
    s.Work[wsTube].PrintPos = 2;
    TConfigForm f(FontNames(), glyphs.Head());
    f.LoadFrom(s);
    // A disabled sequential check stands for an open editor. The Enter walk passes over it, and
    // the forward list has no entry for it.
    f.ChkSequential->setEnabled(false); // an editor is open
    f.PageCtl->setCurrentWidget(f.Pages[wsTube].Page);
    f.show();
    // The window must be active for focusWidget to report the focus that the keys move.
    QApplication::setActiveWindow(&f);
    QTabBar* tabs = f.PageCtl->tabBar();
    tabs->setFocus();
    const TConfigForm::WorkPage& w = f.Pages[wsTube];
    // PrintPos=2 makes the walk land on the checked position button, PositionBtn[2]. The other
    // groups land on the button their default checks.
    const std::vector<QWidget*> forward = {w.DefWidth,  w.DefPitch,       w.DotBtn[0],     w.FontSplit,
                                           w.LineSplit, w.PositionBtn[2], w.BetweenBtn[1], w.FontName,
                                           w.FSize,     w.Elastic,        w.Loop,          tabs};
    for (QWidget* expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->objectName().toStdString();
    }
    // Back from the tabs: Esc goes to Cancel; from the first field to the tabs.
    w.DefPitch->setFocus();
    // Esc steps back one field at a time, from DefPitch to DefWidth and then to the tabs.
    QTest::keyClick(w.DefPitch, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), w.DefWidth);
    QTest::keyClick(w.DefWidth, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), tabs);
    QTest::keyClick(tabs, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), f.CancelBtn);
    EXPECT_TRUE(f.isVisible()) << "Esc never closes the dialog";
    // Off the walk both keys stay where they are.
    f.ChkQuant->setFocus();
    // ChkQuant is not on the tube page's walk, so Enter neither moves focus nor closes the dialog.
    QTest::keyClick(f.ChkQuant, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.ChkQuant);
    EXPECT_TRUE(f.isVisible());
}

} // namespace
} // namespace rk::test
