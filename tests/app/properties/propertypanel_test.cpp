// The property panel on a real document: limits per work type, the size
// lists, the pitch boxes, the pole number box, every box's effect on the
// selected poles and its refusals, and that only the operator applies.
#include "app/properties/propertypanel.h"
#include "components/widgets/floatedit.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "support/controlnames.h"
#include "support/fakeprompts.h"
#include "support/glyphfixture.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace rk::test {
namespace {

// The static local converts the CP932 name once and keeps the returned reference valid. That
// matters because it serves as a default argument and inside case tables.
const std::string& Gothic() {
    static const std::string name = Cp932("ＭＳ ゴシック");
    return name;
}

// The editor as the panel sees it; it forwards what the document tells it
// to the panel, as the editor window does.
struct FakeEditor : PropertyTarget, DocumentView {
    // The document gets this object as its view, so its selection and pole-count notices come here
    // and are passed on to the panel.
    explicit FakeEditor(const Settings& settings, const Glyphset* glyphs) : doc(settings, glyphs, this) {}
    EditDocument& Document() override { return doc; }
    // When this returns false, the panel must ignore the operator entirely, as
    // ADisabledEditorIgnoresThePanel checks.
    bool Enabled() const override { return enabled; }
    // This counts applications. Tests compare it with 0 to tell an applied choice from a refused
    // or ignored one.
    void PropertiesApplied() override { ++applied; }
    bool FocusFirstInputBox() override {
        ++focusRequests;
        return true;
    }
    void PoleSelected(KDat* pole, int number) override {
        // panel stays null until Make links it, so notices raised while the document is being
        // built are dropped.
        if (panel) panel->ShowPole(pole, number);
    }
    void PoleCountChanged(int count) override {
        if (panel) panel->ShowPoleCount(count);
    }

    EditDocument doc;
    TPropertyPanel* panel = nullptr;
    bool enabled = true;
    int applied = 0;
    int focusRequests = 0;
};

class PropertyPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every message box is recorded and answered with answer, IDYES unless a test changes it,
        // so no dialog ever opens.
        prompts.message = [this](const MessageBoxRequest& r) {
            messages.push_back(r);
            return answer;
        };
        panel.SetGlyphsets(glyphs.Head());
        panel.SetFontNames({FromCp932(Gothic()), QStringLiteral("ＭＳ 明朝"), QStringLiteral("端子文字"),
                            QStringLiteral("チューブ文字")});
    }
    // The hook is cleared because its lambda captures this, and it must not run after the fixture
    // is gone.
    void TearDown() override { prompts.message = nullptr; }

    // A document of `poles` poles in font `font` at `height` dots; the first
    // two are selected, the first is current.
    FakeEditor& Make(std::uint8_t type, int poles = 3, const std::string& font = Gothic(), int height = 26) {
        panel.RefreshPropertyPanel(nullptr); // the panel lets go of an editor before it closes
        editor = std::make_unique<FakeEditor>(settings, glyphs.Head());
        EditDocument& doc = editor->doc;
        doc.SetWorkType(type);
        // A tube's width must lie between 2 and 8, so tubes get 4. The other types get 10, which
        // lies inside the plate's 4–12 and the grid label's 5–12 width ranges.
        doc.WorkWidth = type == wtTube ? 4 : 10;
        doc.WorkPitch = 20;
        doc.PreviewWidth = doc.PanelWidth = 400;
        doc.PreviewHeight = 200;
        for (int i = 0; i < poles; ++i) {
            KDat* p = doc.AppendLastPole(false);
            p->Font.Name = font;
            p->FontHeight = std::uint8_t(height);
            p->AddPoleText("AB")->LineTag = '1';
        }
        // The panel is linked before the first pole is selected, so that the selection reaches
        // ShowPole.
        editor->panel = &panel;
        doc.SelectPole(doc.HeadPole);
        doc.SelectedRows = {1, 2};
        panel.RefreshPropertyPanel(editor.get());
        // Modified is reset after the refresh, so a test sees only the effect of the operator's
        // choice.
        doc.Modified = 0;
        return *editor;
    }

    KDat* Pole(int n) { return editor->doc.PoleByNumber(n); }

    // The operator picks an entry.
    static void Choose(QComboBox* box, int index) {
        // Qt emits activated only on a user pick, not on setCurrentIndex. Emitting it by hand
        // imitates the operator, which is what the panel acts on.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    static void Type(TFloatEdit* edit, const char* text) {
        // Selecting all first makes the keys replace the old text. The keys pass through the
        // edit's own input rules, so a refused character never appears.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }

    test::FakePrompts prompts;
    Settings settings;
    GlyphList glyphs;
    TPropertyPanel panel;
    std::unique_ptr<FakeEditor> editor;
    std::vector<MessageBoxRequest> messages;
    int answer = IDYES;
};

TEST_F(PropertyPanelTest, EveryControlIsFoundByItsName) {
    const TPropertyPanel& p = panel;
    EXPECT_EQ(p.objectName(), QStringLiteral("DataPnl"));
    test::ExpectControlNames(p, {{"PropertyPage", p.PropertyPage},
                                 {"WorkEdit", p.WorkEdit},
                                 {"HabaEdit", p.HabaEdit},
                                 {"HabaLbl", p.HabaLbl},
                                 {"PitchView", p.PitchView},
                                 {"LastNo", p.LastNo},
                                 {"WorkPropertyBtn", p.WorkPropertyBtn},
                                 {"P_FontName", p.P_FontName},
                                 {"P_FontSize", p.P_FontSize},
                                 {"P_DataLine", p.P_DataLine},
                                 {"P_SplitLine", p.P_SplitLine},
                                 {"P_Angle", p.P_Angle},
                                 {"P_Position", p.P_Position},
                                 {"P_DividingLine", p.P_DividingLine},
                                 {"NowNo", p.NowNo},
                                 {"PitchEdit", p.PitchEdit},
                                 {"P_CharGup", p.P_CharGup},
                                 {"P_LineGup", p.P_LineGup},
                                 {"HojyoSheet", p.HojyoSheet}});
}

TEST_F(PropertyPanelTest, GridLabelLimits) {
    FakeEditor& e = Make(wtGridLabel, 4);
    // The panel is never shown as a window, so this checks only that it was not hidden.
    EXPECT_TRUE(panel.isVisible() || !panel.isHidden());
    EXPECT_EQ(panel.WorkEdit->text(), QStringLiteral("マス目ラベル"));
    EXPECT_EQ(panel.HabaEdit->Miner(), 0);
    EXPECT_DOUBLE_EQ(panel.HabaEdit->Min(), 5);
    EXPECT_DOUBLE_EQ(panel.HabaEdit->Max(), 12);
    EXPECT_EQ(panel.HabaEdit->text(), QStringLiteral("10"));
    EXPECT_TRUE(panel.HabaEdit->isReadOnly());
    // A read-only box must take no typing, so the width keeps its 10.
    Type(panel.HabaEdit, "9");
    EXPECT_EQ(panel.HabaEdit->text(), QStringLiteral("10")) << "read-only takes no typing";
    EXPECT_EQ(panel.HabaLbl->text(), QStringLiteral("mm"));
    for (TFloatEdit* pitch : {panel.PitchEdit, panel.PitchView}) {
        EXPECT_EQ(pitch->Miner(), 0);
        EXPECT_DOUBLE_EQ(pitch->Min(), 8);
        EXPECT_DOUBLE_EQ(pitch->Max(), 90);
        EXPECT_EQ(pitch->text(), QStringLiteral("20"));
    }
    EXPECT_FALSE(panel.P_DividingLine->isEnabled());
    EXPECT_TRUE(panel.PitchView->isReadOnly());
    EXPECT_EQ(panel.LastNo->text(), QStringLiteral("4"));
    EXPECT_EQ(panel.NowNo->maximum(), 4);
    EXPECT_EQ(panel.NowNo->minimum(), 1);

    // A tube after it: the ranges and the unit change, and the boxes come back.
    e.doc.SetWorkType(wtTube);
    e.doc.WorkWidth = 4.5;
    panel.RefreshPropertyPanel(&e);
    EXPECT_EQ(panel.HabaLbl->text(), QStringLiteral("φ"));
    EXPECT_EQ(panel.HabaEdit->text(), QStringLiteral("4.5"));
    EXPECT_DOUBLE_EQ(panel.PitchEdit->Min(), 6);
    EXPECT_DOUBLE_EQ(panel.PitchView->Max(), 100);
    EXPECT_TRUE(panel.P_DividingLine->isEnabled());
    EXPECT_FALSE(panel.PitchView->isReadOnly());
}

// Width 9 is outside what the panel allows for the imported document, so the box is left empty
// rather than still showing 4.0 from the previous document.
TEST_F(PropertyPanelTest, AWidthOutsideTheRangeShowsNoOtherDocumentsWidth) {
    Make(wtTube);
    ASSERT_EQ(panel.HabaEdit->text(), QStringLiteral("4.0"));
    FakeEditor imported(settings, glyphs.Head());
    imported.doc.WorkWidth = 9; // a tube wider than the panel allows
    panel.RefreshPropertyPanel(&imported);
    EXPECT_EQ(panel.HabaEdit->text(), QString());
}

TEST_F(PropertyPanelTest, NoEditorHidesThePanel) {
    Make(wtPlate);
    panel.show();
    // Refreshing with null detaches the editor as well as hiding the panel, so a later pick has
    // nothing to apply to.
    panel.RefreshPropertyPanel(nullptr);
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.Target(), nullptr);
    Choose(panel.P_DataLine, 2); // nothing to apply it to
    EXPECT_EQ(editor->applied, 0);
}

// Only a tube with sequential printing turned on locks the work property button. The setting is
// changed before Make because the refresh reads it.
TEST_F(PropertyPanelTest, SequentialTubePrintingLocksTheWorkProperties) {
    struct Case {
        std::uint8_t type;
        bool sequential;
        bool enabled;
    } cases[] = {
        {wtTube, true, false}, {wtTube, false, true}, {wtPlate, true, true}, {wtLongLabelEdge, true, true}};
    for (const Case& c : cases) {
        settings.Work[wsTube].SequentinalPrint = c.sequential;
        Make(c.type);
        EXPECT_EQ(panel.WorkPropertyBtn->isEnabled(), c.enabled) << int(c.type) << " " << c.sequential;
    }
}

// Gothic at 42 is entry 4. Moving to the nameplate family maps entry 4 to L, entry 2, whose height
// is 40. This goes to selected poles 1 and 2, while pole 3 keeps gothic 42.
TEST_F(PropertyPanelTest, SwitchingToAGlyphFamilyShrinksTheSizeListAndAppliesItsHeight) {
    FakeEditor& e = Make(wtPlate, 3, Gothic(), 42);
    ASSERT_EQ(panel.P_FontSize->count(), 9);
    ASSERT_EQ(panel.P_FontSize->currentIndex(), 4);
    ASSERT_EQ(panel.P_FontSize->currentText(), QStringLiteral("２Ｌ文字"));

    Choose(panel.P_FontName, panel.P_FontName->findText(QStringLiteral("端子文字")));
    EXPECT_EQ(panel.P_FontSize->count(), 3);
    EXPECT_EQ(panel.P_FontSize->itemText(0), QStringLiteral("Ｓ文字"));
    EXPECT_EQ(panel.P_FontSize->itemText(1), QStringLiteral("Ｍ文字"));
    EXPECT_EQ(panel.P_FontSize->currentText(), QStringLiteral("Ｌ文字"));
    for (int n : {1, 2}) {
        EXPECT_EQ(Pole(n)->FontHeight, 40) << n; // the third nameplate glyph set
        EXPECT_EQ(Pole(n)->Font.Name, NameplateFamily()) << n;
    }
    EXPECT_EQ(Pole(3)->FontHeight, 42) << "not selected";
    EXPECT_EQ(Pole(3)->Font.Name, Gothic());
    EXPECT_GT(e.applied, 0);
    EXPECT_EQ(e.doc.Modified, 1);
}

// Glyph entry i becomes entry i + 1 of the nine-entry list: S at 12 → S, height 20; M at 24 → M,
// 26; L at 40 → L, 31.
TEST_F(PropertyPanelTest, LeavingAGlyphFamilyKeepsTheSizeName) {
    struct Case {
        int glyphHeight;  // of the nameplate family
        int entry;        // in the nine entries afterwards
        const char* text; // its text
        int systemHeight; // the poles' height afterwards
    } cases[] = {{12, 1, "Ｓ文字", 20}, {24, 2, "Ｍ文字", 26}, {40, 3, "Ｌ文字", 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyphHeight);
        Make(wtPlate, 3, NameplateFamily(), c.glyphHeight);
        ASSERT_EQ(panel.P_FontSize->count(), 3);
        Choose(panel.P_FontName, panel.P_FontName->findText(QStringLiteral("ＭＳ 明朝")));
        EXPECT_EQ(panel.P_FontSize->count(), 9);
        EXPECT_EQ(panel.P_FontSize->currentIndex(), c.entry);
        EXPECT_EQ(panel.P_FontSize->currentText(), QString::fromUtf8(c.text));
        EXPECT_EQ(Pole(1)->FontHeight, c.systemHeight);
        EXPECT_EQ(Pole(2)->FontHeight, c.systemHeight);
    }
}

// Both lists have three entries, so the entry stays at L, but the height comes from the tube
// family, 26 instead of 40.
TEST_F(PropertyPanelTest, FromOneGlyphFamilyToTheOtherTheSizeTakesTheNewFamilysHeight) {
    Make(wtTube, 3, NameplateFamily(), 40);
    Choose(panel.P_FontName, panel.P_FontName->findText(QStringLiteral("チューブ文字")));
    EXPECT_EQ(panel.P_FontSize->currentIndex(), 2);
    EXPECT_EQ(Pole(1)->FontHeight, 26); // the tube family's L
    EXPECT_EQ(Pole(1)->Font.Name, TubeFamily());
}

// With no entry chosen, a font change must not invent a size. The poles keep 26 through both the
// nine-entry list and a second glyph family.
TEST_F(PropertyPanelTest, AHeightNoEntryShowsIsKeptWhenTheFontChanges) {
    // 26 is no size of the nameplate family: the size box shows "？".
    Make(wtPlate, 3, NameplateFamily(), 26);
    EXPECT_EQ(panel.P_FontSize->count(), 3);
    EXPECT_EQ(panel.P_FontSize->currentIndex(), -1);
    EXPECT_EQ(panel.P_FontSize->placeholderText(), QStringLiteral("？"));

    Choose(panel.P_FontName, panel.P_FontName->findText(QStringLiteral("ＭＳ 明朝")));
    EXPECT_EQ(panel.P_FontSize->count(), 9);
    EXPECT_EQ(panel.P_FontSize->currentIndex(), -1) << "no size was chosen, none is made up";
    EXPECT_EQ(Pole(1)->Font.Name, Cp932("ＭＳ 明朝"));
    EXPECT_EQ(Pole(1)->FontHeight, 26);
    EXPECT_EQ(Pole(2)->FontHeight, 26);

    Choose(panel.P_FontName, panel.P_FontName->findText(QStringLiteral("チューブ文字")));
    EXPECT_EQ(Pole(1)->FontHeight, 26);
    EXPECT_EQ(Pole(1)->Font.Name, TubeFamily());
}

// These are the heights of the nine entries in order. The last one, 0, is automatic.
TEST_F(PropertyPanelTest, SizeEntriesSetTheSelectedPolesHeight) {
    Make(wtLongLabelEdge, 3, Gothic(), 26);
    const int heights[] = {16, 20, 26, 31, 42, 52, 68, 83, 0};
    for (int entry = 0; entry < 9; ++entry) {
        Choose(panel.P_FontSize, entry);
        EXPECT_EQ(Pole(1)->FontHeight, heights[entry]) << entry;
        EXPECT_EQ(Pole(2)->FontHeight, heights[entry]) << entry;
    }
    EXPECT_EQ(Pole(3)->FontHeight, 26);
}

// Selecting a pole fills the page from that pole. The tube family at 20 shows as M, and three
// lines show as entry 2, the line count minus one.
TEST_F(PropertyPanelTest, ThePolePageShowsTheCurrentPole) {
    FakeEditor& e = Make(wtTube, 3, Gothic(), 24);
    KDat* p = Pole(2);
    p->Font.Name = TubeFamily();
    p->FontHeight = 20;
    p->Lines = 3;
    p->SetSplitLines(1);
    p->SetVertical(1);
    p->Position = 2;
    p->Cut = 0;
    p->SetDividingLine(dlBothEnds);
    p->Pitch = 33;
    p->CharGap = 7;
    e.doc.SelectPole(p);
    EXPECT_EQ(panel.NowNo->value(), 2);
    EXPECT_EQ(panel.P_FontName->currentText(), QStringLiteral("チューブ文字"));
    EXPECT_EQ(panel.P_FontSize->currentText(), QStringLiteral("Ｍ文字"));
    EXPECT_EQ(panel.P_DataLine->currentIndex(), 2);
    EXPECT_EQ(panel.P_SplitLine->currentText(), QStringLiteral("あり"));
    EXPECT_EQ(panel.P_Angle->currentText(), QStringLiteral("縦方向"));
    EXPECT_EQ(panel.P_Position->currentText(), QStringLiteral("後詰め"));
    EXPECT_EQ(panel.P_DividingLine->currentText(), QStringLiteral("両端線"));
    EXPECT_EQ(panel.PitchEdit->text(), QStringLiteral("33"));
    EXPECT_EQ(panel.P_CharGup->value(), 7);

    // The first pole: the tube's cut wins over its dividing line, and a
    // height no entry shows gives "？".
    e.doc.SelectPole(Pole(1));
    EXPECT_EQ(panel.P_DividingLine->currentText(), QStringLiteral("カット"));
    EXPECT_EQ(panel.P_FontSize->count(), 9);
    EXPECT_EQ(panel.P_FontSize->currentIndex(), -1);
    EXPECT_EQ(panel.P_FontName->currentText(), FromCp932(Gothic()));

    // A font the list does not hold selects no name.
    Pole(3)->Font.Name = "Nowhere Sans";
    e.doc.SelectPole(Pole(3));
    EXPECT_EQ(panel.P_FontName->currentIndex(), -1);
}

// Choice reads the current pole's values. Pole 2 with the tube family at 20 gives entry 1. Pole 1
// with gothic at 31 gives entry 3, no dividing line and no vertical printing.
TEST_F(PropertyPanelTest, TheChoiceForTheWorkPropertiesIsTheCurrentPoles) {
    FakeEditor& e = Make(wtLongLabelEdge, 2, Gothic(), 31);
    KDat* p = Pole(2);
    p->Font.Name = TubeFamily();
    p->FontHeight = 20;
    p->SetVertical(1);
    p->SetDividingLine(dlBothEnds);
    struct Case {
        int pole;
        std::string font;
        int size; // the entry of the pole's list
        int dividing;
        bool vertical;
    };
    for (const Case& c : {Case{2, TubeFamily(), 1, dlBothEnds, true}, Case{1, Gothic(), 3, 0, false}}) {
        SCOPED_TRACE(c.pole);
        e.doc.SelectPole(Pole(c.pole));
        const PanelChoice choice = panel.Choice();
        EXPECT_EQ(choice.FontName, c.font);
        EXPECT_EQ(choice.FontSizeIndex, c.size);
        EXPECT_EQ(choice.DividingLine, c.dividing);
        EXPECT_EQ(choice.Vertical, c.vertical);
    }
}

// Custom layout switches the document to LineLabelMode 1. It blanks the font name and disables the
// boxes tied to lines, but keeps position and the dividing line enabled. Turning it off brings the
// font back.
TEST_F(PropertyPanelTest, ACustomLayoutShowsNoFontAndLocksTheLineBoxes) {
    FakeEditor& e = Make(wtLongLabelEdge);
    e.doc.CustomLayout = 1;
    panel.RefreshPropertyPanel(&e);
    EXPECT_EQ(e.doc.LineLabelMode, 1);
    EXPECT_EQ(panel.P_FontName->currentIndex(), -1);
    for (QComboBox* box :
         {panel.P_FontName, panel.P_FontSize, panel.P_DataLine, panel.P_SplitLine, panel.P_Angle})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_TRUE(panel.P_Position->isEnabled());
    EXPECT_TRUE(panel.P_DividingLine->isEnabled());

    e.doc.CustomLayout = 0;
    panel.RefreshPropertyPanel(&e);
    EXPECT_TRUE(panel.P_FontName->isEnabled());
    EXPECT_EQ(panel.P_FontName->currentText(), FromCp932(Gothic()));
}

// Moving between a nameplate pole, a pole with split lines and a gothic pole at 83 rebuilds and
// refills the boxes. None of that may count as a choice, so nothing is applied, modified or
// refused.
TEST_F(PropertyPanelTest, FillingThePanelFromAPoleAppliesNothing) {
    FakeEditor& e = Make(wtTube, 3, NameplateFamily(), 12);
    Pole(2)->Lines = 2;
    Pole(2)->SetSplitLines(1);
    Pole(3)->Font.Name = Gothic();
    Pole(3)->FontHeight = 83;
    // The order 2, 3, 1, 3 switches between the three- and nine-entry lists in both directions.
    for (int n : {2, 3, 1, 3}) {
        e.doc.SelectPole(Pole(n));
        e.doc.SelectedRows = {1, 3};
    }
    panel.RefreshPropertyPanel(&e);
    EXPECT_EQ(e.applied, 0);
    EXPECT_EQ(e.doc.Modified, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(Pole(1)->FontHeight, 12);
    EXPECT_EQ(Pole(1)->Font.Name, NameplateFamily());
    EXPECT_EQ(Pole(2)->SplitLines, 1);
    EXPECT_EQ(Pole(3)->FontHeight, 83);
}

// One operator choice on a document of three poles, the first two selected
// and the first current.
struct ControlCase {
    const char* name;
    std::uint8_t type;
    std::function<void(KDat& pole, bool current)> prepare; // every pole before the choice
    // This pointer to member picks which of the panel's combo boxes the case operates.
    QComboBox* TPropertyPanel::*box;
    int entry;
    std::function<bool(const KDat& pole)> changed; // true for a selected pole afterwards
    const char* message;                           // a refusal's message, or null
    // A value other than entry marks a refusal with no message: the box went back to the pole's
    // own entry.
    int boxAfter;                                  // the box's entry afterwards
};

TEST_F(PropertyPanelTest, EachBoxChangesTheSelectedPolesOrIsRefused) {
    // none leaves the poles as Make built them: one line, gothic at 26, position 1, and on a tube
    // the cut shown as "カット".
    const auto none = [](KDat&, bool) {};
    const ControlCase cases[] = {
        {"two lines", wtTube, none, &TPropertyPanel::P_DataLine, 1,
         [](const KDat& p) { return p.Lines == 2; }, nullptr, 1},
        // Refused for the current pole even though the other selected one has no split lines.
        {"one line with split lines", wtPlate,
         [](KDat& p, bool current) {
             p.Lines = 2;
             if (current) p.SetSplitLines(1);
         },
         &TPropertyPanel::P_DataLine, 0, [](const KDat& p) { return p.Lines == 1; },
         "一行印字と行間ラインは両立できません", 1},
        {"split lines on two lines", wtPlate, [](KDat& p, bool) { p.Lines = 2; },
         &TPropertyPanel::P_SplitLine, 1, [](const KDat& p) { return p.SplitLines == 1; }, nullptr, 1},
        {"split lines on one line", wtPlate, none, &TPropertyPanel::P_SplitLine, 1,
         [](const KDat& p) { return p.SplitLines == 1; }, "一行印字と行間ラインは両立できません", 0},
        {"split lines on vertical printing", wtLongLabelEdge,
         [](KDat& p, bool) {
             p.Lines = 2;
             p.SetVertical(1);
         },
         &TPropertyPanel::P_SplitLine, 1, [](const KDat& p) { return p.SplitLines == 1; },
         "縦方向印字と行間ラインは両立できません", 0},
        {"vertical", wtGridLabel, none, &TPropertyPanel::P_Angle, 0,
         [](const KDat& p) { return p.Vertical == 1; }, nullptr, 0},
        {"vertical with split lines", wtLongLabelCentre,
         [](KDat& p, bool) {
             p.Lines = 2;
             p.SetSplitLines(1);
         },
         &TPropertyPanel::P_Angle, 0, [](const KDat& p) { return p.Vertical == 1; },
         "縦方向印字と行間ラインは両立できません", 1},
        {"front", wtPlate, none, &TPropertyPanel::P_Position, 0,
         [](const KDat& p) { return p.Position == 0; }, nullptr, 0},
        {"back", wtTube, none, &TPropertyPanel::P_Position, 2, [](const KDat& p) { return p.Position == 2; },
         nullptr, 2},
        {"thick line on a cut tube", wtTube, none, &TPropertyPanel::P_DividingLine, 3,
         [](const KDat& p) { return p.DividingLine == dlThick && p.Cut == 0; }, nullptr, 3},
        {"cut on a long label", wtLongLabelEdge, [](KDat& p, bool) { p.SetDividingLine(dlSolid); },
         &TPropertyPanel::P_DividingLine, 6,
         [](const KDat& p) { return p.Cut == 1 && p.DividingLine == dlNone; }, nullptr, 6},
        {"cut on a nameplate", wtPlate, none, &TPropertyPanel::P_DividingLine, 6,
         [](const KDat& p) { return p.Cut == 1; }, nullptr, 0},
        // The box shows the pole's own line again, not a line it does not have.
        {"cut on a nameplate with a solid line", wtPlate, [](KDat& p, bool) { p.SetDividingLine(dlSolid); },
         &TPropertyPanel::P_DividingLine, 6, [](const KDat& p) { return p.Cut == 1; }, nullptr, 1},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEditor& e = Make(c.type);
        // Pole 1 is the one told it is current, so a prepare step can give split lines to the
        // current pole alone.
        for (int n : {1, 2, 3})
            c.prepare(*Pole(n), n == 1);
        // Selecting again after the preparation makes the boxes show the prepared poles. The
        // refusals and the box's return to its entry depend on that.
        e.doc.SelectPole(Pole(1));
        e.doc.SelectedRows = {1, 2};
        messages.clear();
        QComboBox* box = panel.*c.box;
        Choose(box, c.entry);
        // A choice counts as refused if it raised a message or if the box jumped back. In either
        // case no selected pole may change.
        const bool refused = c.message != nullptr || c.boxAfter != c.entry;
        EXPECT_EQ(c.changed(*Pole(1)), !refused);
        EXPECT_EQ(c.changed(*Pole(2)), !refused) << "the second selected pole";
        EXPECT_FALSE(c.changed(*Pole(3))) << "not selected";
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
            // A refusal message offers only an OK button.
            EXPECT_EQ(messages[0].Buttons(), unsigned(MB_OK));
        } else {
            EXPECT_TRUE(messages.empty());
        }
        EXPECT_EQ(box->currentIndex(), c.boxAfter);
        // A refused choice applies nothing and leaves Modified at 0. An accepted one does both.
        EXPECT_EQ(e.applied > 0, !refused);
        EXPECT_EQ(e.doc.Modified, refused ? 0 : 1);
    }
}

// The editor is disabled before any input. Every box, both pitch edits and the work property
// button must leave the poles, the standard pitch and the message list untouched.
TEST_F(PropertyPanelTest, ADisabledEditorIgnoresThePanel) {
    FakeEditor& e = Make(wtLongLabelEdge, 3, Gothic(), 26);
    e.enabled = false;
    Choose(panel.P_FontName, panel.P_FontName->findText(QStringLiteral("端子文字")));
    Choose(panel.P_FontSize, 0);
    Choose(panel.P_DataLine, 2);
    Choose(panel.P_SplitLine, 1);
    Choose(panel.P_Angle, 0);
    Choose(panel.P_Position, 0);
    Choose(panel.P_DividingLine, 6);
    Type(panel.PitchEdit, "30");
    QTest::keyClick(panel.PitchEdit, Qt::Key_Return);
    Type(panel.PitchView, "30");
    QTest::keyClick(panel.PitchView, Qt::Key_Return);
    panel.WorkPropertyBtn->click();

    EXPECT_EQ(e.applied, 0);
    EXPECT_EQ(e.doc.Modified, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_DOUBLE_EQ(e.doc.WorkPitch, 20);
    // A long label's pitch has two decimals, so the edits go back to showing "20.00".
    EXPECT_EQ(panel.PitchView->text(), QStringLiteral("20.00"));
    EXPECT_EQ(panel.PitchEdit->text(), QStringLiteral("20.00"));
    EXPECT_EQ(panel.P_FontName->currentText(), FromCp932(Gothic())) << "the boxes show what the poles hold";
    EXPECT_EQ(panel.P_FontSize->count(), 9);
    EXPECT_EQ(panel.P_FontSize->currentIndex(), 2);
    EXPECT_EQ(panel.P_DataLine->currentIndex(), 0);
    EXPECT_EQ(panel.P_DividingLine->currentIndex(), 0);
    for (int n : {1, 2, 3}) {
        const KDat* p = Pole(n);
        EXPECT_EQ(p->Font.Name, Gothic());
        EXPECT_EQ(p->FontHeight, 26);
        EXPECT_EQ(p->Lines, 1);
        EXPECT_EQ(p->Vertical, 0);
        EXPECT_EQ(p->Position, 1);
        EXPECT_EQ(p->Cut, 0);
        EXPECT_DOUBLE_EQ(p->Pitch, 20);
    }

    // The pole number box only moves the selection, which a queued job allows.
    panel.NowNo->setValue(3);
    EXPECT_EQ(e.doc.CurrentPole, Pole(3));
}

// Leaving the edit without Enter throws the typed text away and shows the stored value again. The
// pole keeps pitch 20.
TEST_F(PropertyPanelTest, APitchTypedWithoutEnterIsDropped) {
    FakeEditor& e = Make(wtPlate);
    Type(panel.PitchEdit, "33");
    ASSERT_EQ(panel.PitchEdit->text(), QStringLiteral("33"));
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(panel.PitchEdit, &leave);
    EXPECT_EQ(panel.PitchEdit->text(), QStringLiteral("20.00"));
    EXPECT_DOUBLE_EQ(panel.PitchEdit->Value(), 20);
    EXPECT_DOUBLE_EQ(Pole(1)->Pitch, 20);
    EXPECT_EQ(e.applied, 0);
}

// Pitch 12.5 is applied to selected poles 1 and 2, with width 12.5 × 8 = 100. It is shown again
// with two decimals.
TEST_F(PropertyPanelTest, EnterAppliesATypedPitchToTheSelectedPoles) {
    FakeEditor& e = Make(wtPlate);
    Type(panel.PitchEdit, "12.5");
    QTest::keyClick(panel.PitchEdit, Qt::Key_Return);
    EXPECT_EQ(panel.PitchEdit->text(), QStringLiteral("12.50"));
    for (int n : {1, 2}) {
        EXPECT_DOUBLE_EQ(Pole(n)->Pitch, 12.5) << n;
        EXPECT_EQ(Pole(n)->Width, 100) << n;
    }
    EXPECT_DOUBLE_EQ(Pole(3)->Pitch, 20);
    EXPECT_DOUBLE_EQ(e.doc.WorkPitch, 20) << "the standard pitch is PitchView's";
    EXPECT_GT(e.applied, 0);
}

// A tube's pitch has no decimals, so the point is refused and "1.5" becomes "15". The value 120
// exceeds the maximum of 100, so Enter refuses it and the box shows 20 again.
TEST_F(PropertyPanelTest, ATubePitchOutOfRangeIsRefused) {
    FakeEditor& e = Make(wtTube);
    ASSERT_EQ(panel.PitchEdit->text(), QStringLiteral("20"));
    Type(panel.PitchEdit, "1.5");
    EXPECT_EQ(panel.PitchEdit->text(), QStringLiteral("15")) << "no point on a tube";
    Type(panel.PitchEdit, "120");
    QTest::keyClick(panel.PitchEdit, Qt::Key_Return);
    EXPECT_EQ(panel.PitchEdit->text(), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(panel.PitchEdit->Value(), 20);
    for (int n : {1, 2, 3})
        EXPECT_DOUBLE_EQ(Pole(n)->Pitch, 20) << n;
    EXPECT_EQ(e.applied, 0);
    EXPECT_EQ(e.doc.Modified, 0);
}

TEST_F(PropertyPanelTest, ANewStandardPitchReachesTheWaitingEmptyPole) {
    FakeEditor& e = Make(wtLongLabelEdge, 2);
    KDat* waiting = e.doc.AppendLastPole(false);
    // The third pole is reported to the panel by hand, as the editor would do after appending it.
    panel.ShowPoleCount(e.doc.PoleCount);
    Type(panel.PitchView, "25.5");
    QTest::keyClick(panel.PitchView, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(e.doc.WorkPitch, 25.5);
    EXPECT_DOUBLE_EQ(waiting->Pitch, 25.5);
    // The standard pitch 25.5 reaches the empty last pole, giving width 25.5 × 8 = 204. Pole 1
    // holds text and keeps 20.
    EXPECT_EQ(waiting->Width, 204);
    EXPECT_DOUBLE_EQ(Pole(1)->Pitch, 20);
    EXPECT_EQ(e.doc.Modified, 1);
    EXPECT_GT(e.applied, 0);

    // The same value again changes nothing.
    e.applied = 0;
    // The same pitch again makes ChangeStandardPitch return false, so no application is reported.
    QTest::keyClick(panel.PitchView, Qt::Key_Return);
    EXPECT_EQ(e.applied, 0);
}

TEST_F(PropertyPanelTest, AStandardPitchOutOfRangeIsRefused) {
    // The value 120 exceeds the tube's pitch maximum of 100, so the standard pitch stays 20 and
    // nothing is applied.
    FakeEditor& e = Make(wtTube, 2);
    Type(panel.PitchView, "120");
    QTest::keyClick(panel.PitchView, Qt::Key_Return);
    EXPECT_EQ(panel.PitchView->text(), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(e.doc.WorkPitch, 20);
    EXPECT_EQ(e.doc.Modified, 0);
    EXPECT_EQ(e.applied, 0);
}

// A grid label's standard pitch box is read-only, so neither typing nor Enter can change it.
TEST_F(PropertyPanelTest, AGridLabelsStandardPitchCannotBeChanged) {
    FakeEditor& e = Make(wtGridLabel, 2);
    Type(panel.PitchView, "30");
    QTest::keyClick(panel.PitchView, Qt::Key_Return);
    EXPECT_EQ(panel.PitchView->text(), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(e.doc.WorkPitch, 20);
    EXPECT_EQ(e.applied, 0);
}

// Deleting poles and setting PoleCount directly leaves NowNo allowing 5. Choosing 5 then goes
// through NowNoRule, which snaps the box back to 3 and selects pole 3 without applying anything.
TEST_F(PropertyPanelTest, APoleNumberAboveTheCountGoesBackToTheCount) {
    FakeEditor& e = Make(wtTube, 5);
    panel.NowNo->setValue(2);
    EXPECT_EQ(e.doc.CurrentPole, Pole(2));

    // Two poles went while the box still allows five.
    delete Pole(5);
    delete Pole(4);
    e.doc.PoleCount = 3;
    ASSERT_EQ(panel.NowNo->maximum(), 5);
    panel.NowNo->setValue(5);
    EXPECT_EQ(panel.NowNo->value(), 3);
    EXPECT_EQ(e.doc.CurrentPole, Pole(3));
    EXPECT_EQ(e.applied, 0);
}

// An empty document shows 0 poles and a pole number box whose maximum is 0. Neither a box choice
// nor a typed pitch reaches anything.
TEST_F(PropertyPanelTest, AnEmptyDocumentShowsNoPoleNumber) {
    FakeEditor& e = Make(wtTube, 0);
    EXPECT_EQ(panel.LastNo->text(), QStringLiteral("0"));
    EXPECT_EQ(panel.NowNo->maximum(), 0);
    Choose(panel.P_DataLine, 2);
    Type(panel.PitchEdit, "30");
    QTest::keyClick(panel.PitchEdit, Qt::Key_Return);
    EXPECT_EQ(e.applied, 0);
    EXPECT_EQ(e.doc.HeadPole, nullptr);
}

// Return in a combo box keeps its entry and asks the editor to focus its first input box, once for
// each of the seven boxes.
TEST_F(PropertyPanelTest, EnterInABoxGoesToTheFirstInputBox) {
    FakeEditor& e = Make(wtPlate);
    for (QComboBox* box : {panel.P_FontName, panel.P_FontSize, panel.P_DataLine, panel.P_SplitLine,
                           panel.P_Angle, panel.P_Position, panel.P_DividingLine}) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        const int index = box->currentIndex();
        QApplication::sendEvent(box, &enter);
        EXPECT_EQ(box->currentIndex(), index) << box->objectName().toStdString();
    }
    EXPECT_EQ(e.focusRequests, 7);
    EXPECT_EQ(e.applied, 0);
}

// The work properties are reached only after the yes/no question. With IDNO the hook is never
// called. With IDYES it is called once with this editor, and the panel then shows the plate's new
// width with one decimal.
TEST_F(PropertyPanelTest, TheWorkPropertiesAreChangedOnlyAfterTheQuestion) {
    FakeEditor& e = Make(wtPlate);
    std::vector<PropertyTarget*> requested;
    panel.WorkPropertyRequested = [&](PropertyTarget& target) {
        requested.push_back(&target);
        target.Document().WorkWidth = 8;
    };
    answer = IDNO;
    panel.WorkPropertyBtn->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              QStringLiteral("ワークデータを変更するとデータが入りきらないことがあります。よろしいですか？"));
    EXPECT_EQ(messages[0].caption, QStringLiteral("ソルヴァ"));
    EXPECT_EQ(messages[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_TRUE(requested.empty());

    answer = IDYES;
    panel.WorkPropertyBtn->click();
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], &e);
    EXPECT_EQ(panel.HabaEdit->text(), QStringLiteral("8.0")) << "the panel shows the new work data";
}

} // namespace
} // namespace rk::test
