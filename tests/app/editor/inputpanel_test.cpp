// The input panel driven by keys, as the operator types: commits, refusals,
// focus moves between the boxes, the quantity box and the poles. Glyph-family
// widths make every fit exact.
#include "app/editor/inputpanel.h"
#include "app/inputbox/logic/markedtext.h"
#include "components/widgets/floatedit.h"
#include "platform/beep.h"
#include "platform/cp932.h"
#include "platform/font.h"
#include "platform/inputmethod.h"
#include "platform/messagebox.h"
#include "support/controlnames.h"
#include "support/fakeprompts.h"
#include "support/glyphfixture.h"
#include "support/polefixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rk::test {
namespace {

// The editor window's part: a selected pole is shown in the panel.
class PanelView : public DocumentView {
public:
    // Stays null until Open sets it, so selection and work-type calls made while the document is
    // being built do nothing.
    TInputPanel* panel = nullptr;
    // Each pole the document selects is passed on to the panel's ShowPole, which fills the boxes;
    // this is how doc->SelectPole refreshes the panel in every test.
    void PoleSelected(KDat* pole, int) override {
        if (panel) panel->ShowPole(pole, true);
    }
    void WorkTypeChanged() override {
        if (panel) panel->WorkTypeChanged();
    }
};

// Typed keys that carry any character: QTest::keyClicks carries only Latin-1.
void TypeKeys(QWidget* widget, const QString& text) {
    // Printable ASCII characters get their own key code; every other character goes as Key_unknown
    // and reaches the box only through the event's text, which is enough for the box to insert it.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget,
                            c.unicode() >= 0x20 && c.unicode() < 0x7F ? QTest::asciiToKey(char(c.unicode()))
                                                                      : Qt::Key_unknown,
                            QString(c), Qt::NoModifier);
}

// Fixture that replaces message boxes and beeps with recorders, so tests can count beeps and
// inspect every message request without any dialog blocking.
class InputPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each request is kept and answered with its default answer at once, so a message shown
        // during a key press never waits for the operator.
        prompts.message = [this](const MessageBoxRequest& r) {
            messages.push_back(r);
            return r.DefaultAnswer();
        };
        // The previous beep handler is kept so TearDown can put it back for the next test.
        previousBeep_ = SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override {
        // The panel goes first, so it is never alive after the document it was given through
        // SetDocument is destroyed.
        panel.reset();
        doc.reset();
        prompts.message = nullptr;
        SetBeepHandler(previousBeep_);
    }

    // A document of one pole in `family` at cell height `height`, shown in a
    // panel in an active window, the focus in the first box.
    KDat* Open(std::uint8_t type, double width, double pitch, const std::string& family, int height) {
        // Builds the one-pole document into doc and hands it the view, so the document's selection
        // reaches the panel through PanelView.
        KDat* pole =
            MakeOnePoleDocument(doc, settings, glyphs.Head(), type, width, pitch, family, height, &view);

        panel = std::make_unique<TInputPanel>();
        view.panel = panel.get();
        // The panel reads the quick text and the quantity-fixed state through these hooks at the
        // moment it needs them, so a test may change quick or quantityFixed after Open.
        panel->QuickEditText = [this] { return quick; };
        panel->QuantityFixed = [this] { return quantityFixed; };
        panel->DocumentChanged = [this] { ++changes; };
        panel->PitchChanged = [this](double pitch) { pitches.push_back(pitch); };
        panel->resize(600, 120);
        panel->SetDocument(doc.get());
        panel->show();
        panel->activateWindow();
        // Focus checks need an active window; an inactive window gives no widget the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(panel.get()));
        // Selecting the pole runs ShowPole through the view; the next line expects that to put the
        // focus in the first box.
        doc->SelectPole(pole);
        EXPECT_TRUE(panel->TextEdit1->hasFocus());
        return pole;
    }
    // A one-line tube pole 160 dots long in 22-dot cells.
    KDat* OpenTube() { return Open(wtTube, 4.0, 20, TubeFamily(), 26); }
    // A one-line nameplate pole 160 dots long in 12-dot cells.
    KDat* OpenPlate() { return Open(wtPlate, 12, 20, NameplateFamily(), 24); }

    // Select-all first, so the typed text replaces what the box held instead of being added to it.
    void Type(TInputBox* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    std::string TextOf(const KDat* pole, int tag) const {
        const talk* t = pole->FindItemByTag(tag);
        return t ? t->Text : "<none>";
    }
    QWidget* Focused() const { return QApplication::focusWidget(); }

    // Only the message hook is used here; it is set in SetUp and cleared in TearDown.
    test::FakePrompts prompts;
    Settings settings;
    GlyphList glyphs;
    PanelView view;
    std::unique_ptr<EditDocument> doc;
    std::unique_ptr<TInputPanel> panel;
    // Returned by the panel's QuickEditText hook; see the backslash test.
    QString quick;
    bool quantityFixed = false;
    // Counts DocumentChanged calls; pitches keeps every value passed to PitchChanged, in order.
    int changes = 0;
    std::vector<double> pitches;
    std::vector<MessageBoxRequest> messages;
    int beeps = 0;

private:
    BeepHandler previousBeep_;
};

// Every control must be reachable under its name, which ExpectControlNames checks pair by pair.
TEST(InputPanelNamesTest, EveryControlIsFoundByItsName) {
    TInputPanel p;
    test::ExpectControlNames(p, {{"TDataPnl1", p.TDataPnl1},           {"TDataPnl2", p.TDataPnl2},
                                 {"TextKazuPnl", p.TextKazuPnl},       {"TDataPnl1Lbl", p.TDataPnl1Lbl},
                                 {"TDataPnl2Lbl", p.TDataPnl2Lbl},     {"TKazuPnlLbl", p.TKazuPnlLbl},
                                 {"TextKazuEdit", p.TextKazuEdit},     {"TextEdit1", p.TextEdit1},
                                 {"TextEdit2", p.TextEdit2},           {"TextEdit3", p.TextEdit3},
                                 {"TextEdit2_1", p.TextEdit2_1},       {"TextEdit2_2", p.TextEdit2_2},
                                 {"TextEdit2_3", p.TextEdit2_3},       {"TextEdit1Pnl", p.LinePanels[0]},
                                 {"TextEdit2Pnl", p.LinePanels[1]},    {"TextEdit3Pnl", p.LinePanels[2]},
                                 {"TextEdit2_1Pnl", p.LinePanels[3]},  {"TextEdit2_2Pnl", p.LinePanels[4]},
                                 {"TextEdit2_3Pnl", p.LinePanels[5]},  {"TextEditBtn1", p.FontButtons[0]},
                                 {"TextEditBtn2", p.FontButtons[1]},   {"TextEditBtn3", p.FontButtons[2]},
                                 {"TextEditBtn2_1", p.FontButtons[3]}, {"TextEditBtn2_2", p.FontButtons[4]},
                                 {"TextEditBtn2_3", p.FontButtons[5]}});
}

TEST(InputPanelNamesTest, FontButtonsSayWhichLineTheyChange) {
    TInputPanel p;
    const QString hints[3] = {QStringLiteral("１段目のフォントを変更します"),
                              QStringLiteral("２段目のフォントを変更します"),
                              QStringLiteral("３段目のフォントを変更します")};
    // There are six font buttons and only three hints: button i takes hint i % 3, so buttons 0 and
    // 3 both name the first line.
    for (std::size_t i = 0; i < p.FontButtons.size(); ++i)
        EXPECT_EQ(p.FontButtons[i]->toolTip(), hints[i % 3]) << i;
}

// A one-line tube pole is 160 dots long, so six 22-dot cells fit, as the count on the next line
// shows.
TEST_F(InputPanelTest, EnterStoresAFittingLineAndGoesToTheQuantity) {
    KDat* pole = OpenTube();
    QTest::keyClicks(panel->TextEdit1, "ABCDEF"); // 6 x 22 + 5 x 2 + 16 = 158
    // A box's text reaches the pole only on Enter or on leaving the box; typed keys alone leave
    // the tag unset.
    EXPECT_EQ(pole->FindItemByTag('1'), nullptr); // typing alone changes nothing
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    EXPECT_EQ(TextOf(pole, '1'), "ABCDEF");
    EXPECT_EQ(doc->Modified, 1);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.empty());
    // On a one-line tube pole with a free quantity, Enter on the only line moves on to the
    // quantity box.
    EXPECT_EQ(Focused(), panel->TextKazuEdit);
    EXPECT_EQ(panel->TextEdit1->Text(), "ABCDEF"); // no line break went in
}

// Each case gives the longest text that fits and the same text with one more character, which must
// be refused.
struct RefusalCase {
    const char* name;
    std::uint8_t type;
    double width, pitch;
    bool tubeFamily;
    int height;
    const char* fits;
    const char* tooLong;
};

// OpenCase builds the case's pole, taking the tube glyph family or the nameplate family as
// tubeFamily says.
class RefusalTable : public InputPanelTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    KDat* OpenCase() {
        const RefusalCase& c = GetParam();
        return Open(c.type, c.width, c.pitch, c.tubeFamily ? TubeFamily() : NameplateFamily(), c.height);
    }
};

TEST_P(RefusalTable, EnterRefusesWithBeepAndMessage) {
    KDat* pole = OpenCase();
    // The fitting text is committed first, so the refusal below is measured against a pole that
    // already holds text.
    Type(panel->TextEdit1, GetParam().fits);
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    ASSERT_EQ(TextOf(pole, '1'), GetParam().fits);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.empty());

    doc->SelectPole(pole); // a nameplate went on to a new pole
    // Kept so the refused Enter can be shown to append no pole.
    const int poles = doc->PoleCount;
    Type(panel->TextEdit1, GetParam().tooLong);
    // Reset after the fitting commit, so a zero after the refusal proves nothing was stored.
    doc->Modified = 0;
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("データが入りきりません"));
    EXPECT_EQ(messages[0].caption, QStringLiteral("ソルヴァ"));
    // 0xF0 keeps only the icon bits of the Win32-style flags, so the other bits do not change the
    // check.
    EXPECT_EQ(messages[0].flags & 0xF0, unsigned(MB_ICONERROR));
    EXPECT_EQ(TextOf(pole, '1'), GetParam().fits);           // the pole keeps its text
    EXPECT_EQ(panel->TextEdit1->Text(), GetParam().tooLong); // the box keeps what was typed
    EXPECT_EQ(Focused(), panel->TextEdit1);
    EXPECT_EQ(doc->CurrentPole, pole);
    EXPECT_EQ(doc->Modified, 0);
    EXPECT_EQ(doc->PoleCount, poles);
}

// Losing the focus runs the same fit check as Enter, but a refusal there gives neither a beep nor
// a message, and the text stays in the box.
TEST_P(RefusalTable, LeavingTheBoxRefusesSilently) {
    KDat* pole = OpenCase();
    Type(panel->TextEdit1, GetParam().tooLong);
    // Clearing the focus is what starts the leave-the-box commit.
    panel->TextEdit1->clearFocus();
    EXPECT_FALSE(panel->TextEdit1->hasFocus());
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(TextOf(pole, '1'), "");
    EXPECT_EQ(doc->Modified, 0);

    // What fits is committed on leaving.
    Type(panel->TextEdit1, GetParam().fits);
    panel->TextEdit1->clearFocus();
    EXPECT_EQ(TextOf(pole, '1'), GetParam().fits);
    EXPECT_TRUE(messages.empty());
}

// OverCheck must be set before OpenCase, because the document is built from these settings.
TEST_P(RefusalTable, OverCheckStoresWithoutBeep) {
    settings.OverCheck = true;
    KDat* pole = OpenCase();
    Type(panel->TextEdit1, GetParam().tooLong);
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    EXPECT_EQ(TextOf(pole, '1'), GetParam().tooLong);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.empty());
}

// Counted with the 2-dot gap used in the Enter test: Plate fits 5 x 12 + 4 x 2 + 4 = 72 <= 80 and
// refuses 6 x 12 + 5 x 2 + 4 = 86; LongLabel fits 7 x 8 + 6 x 2 + 4 = 72 and refuses 82; GridLabel
// fits exactly 3 x 20 + 2 x 2 + 16 = 80.
INSTANTIATE_TEST_SUITE_P(WorkTypes, RefusalTable,
                         ::testing::Values(
                             // 160 long, 22-dot cells, + 16
                             RefusalCase{"Tube", wtTube, 4.0, 20, true, 26, "ABCDEF", "ABCDEFG"},
                             // 80 long, 12-dot cells, + 4
                             RefusalCase{"Plate", wtPlate, 12, 10, false, 24, "ABCDE", "ABCDEF"},
                             // 80 long, 20-dot cells, + 16
                             RefusalCase{"GridLabel", wtGridLabel, 10, 10, true, 20, "ABC", "ABCD"},
                             // 80 long, 8-dot cells, + 4
                             RefusalCase{"LongLabel", wtLongLabelEdge, 10, 10, false, 12, "ABCDEFG",
                                         "ABCDEFGH"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The quantity takes digits only: while it has the focus the input method is
// off, and leaving it brings back the state the operator had, open or closed.
class QuantityInputMethodTest : public InputPanelTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter is the input method's state before the test; the installed handler reports
    // open and records every state the panel asks for.
    void SetUp() override {
        InputPanelTest::SetUp();
        open = GetParam();
        previous_ = SetInputMethodHandler({[this] { return open; },
                                           [this](bool o) {
                                               open = o;
                                               asked.push_back(o);
                                           }});
    }
    // The base TearDown destroys the panel while the fake handler is still installed, so any input
    // method request from the panel is recorded here rather than reaching the real handler.
    void TearDown() override {
        InputPanelTest::TearDown();
        SetInputMethodHandler(previous_);
    }
    bool open = false;
    std::vector<bool> asked;

private:
    InputMethodHandler previous_;
};

TEST_P(QuantityInputMethodTest, IsOffWhileTheQuantityBoxHasTheFocus) {
    const bool openBefore = GetParam();
    OpenTube();
    panel->TextKazuEdit->setFocus();
    ASSERT_EQ(Focused(), panel->TextKazuEdit);
    EXPECT_FALSE(open);
    EXPECT_FALSE(panel->TextKazuEdit->testAttribute(Qt::WA_InputMethodEnabled));
    panel->TextEdit1->setFocus();
    ASSERT_EQ(Focused(), panel->TextEdit1);
    EXPECT_EQ(open, openBefore);
    // An open input method is closed on entry and opened again on leaving, giving false then true;
    // a closed one is never touched.
    const std::vector<bool> expected = openBefore ? std::vector<bool>{false, true} : std::vector<bool>{};
    EXPECT_EQ(asked, expected) << "a closed input method is left alone";
}

// Runs once with the input method open before and once with it closed.
INSTANTIATE_TEST_SUITE_P(OpenBefore, QuantityInputMethodTest, ::testing::Bool());

// With ElasticPitch the pole grows to hold its text, and width to pitch stays 8 to 1 in both
// results: 160 dots with pitch 20, 800 dots with pitch 100.
TEST_F(InputPanelTest, ElasticPitchWidensThePoleAndShowsThePitch) {
    KDat* pole = Open(wtTube, 4.0, 20, NameplateFamily(), 12); // 8-dot cells
    doc->ElasticPitch = 1;
    // A 1-dot gap between cells, used in each count below as cells x 8 + (cells - 1) + 16.
    pole->CharGap = 1;
    // 15 cells: 15 x 8 + 14 + 16 = 150 < 160: the pole keeps its 160 dots.
    QTest::keyClicks(panel->TextEdit1, QString(15, u'A'));
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    EXPECT_EQ(pole->Width, 160);
    ASSERT_EQ(pitches.size(), 1u);
    // Even a commit that needs no widening reports the pitch once.
    EXPECT_DOUBLE_EQ(pitches[0], 20.0);
    // 100 cells need 915: the width stops at 800 and the text is refused.
    Type(panel->TextEdit1, QString(100, u'A'));
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    // 100 x 8 + 99 + 16 = 915 exceeds the 800-dot limit, so Enter is refused with a beep and the
    // width is left alone.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(pole->Width, 160);
    // 87 cells need 798: 800 dots, pitch 100.
    Type(panel->TextEdit1, QString(87, u'A'));
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    // 87 x 8 + 86 + 16 = 798 fits; the pole becomes 800 dots long rather than 798.
    EXPECT_EQ(pole->Width, 800);
    ASSERT_EQ(pitches.size(), 2u);
    EXPECT_DOUBLE_EQ(pitches[1], 100.0);
}

TEST_F(InputPanelTest, ShiftEnterOnAnAutomaticOneLinePoleOpensTheSecondLine) {
    KDat* pole = OpenTube();
    // A zero font height makes the pole automatic, which is what Shift+Enter needs to add a line.
    pole->FontHeight = 0;
    // Selecting again makes the panel show the changed pole.
    doc->SelectPole(pole);
    ASSERT_FALSE(panel->LinePanels[1]->isVisible());
    QTest::keyClicks(panel->TextEdit1, "A");
    // Shift+Enter commits the line, raises Lines to 2, shows the second line's panel and the font
    // button, and moves on to the new box.
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(int(pole->Lines), 2);
    EXPECT_TRUE(panel->LinePanels[1]->isVisible());
    EXPECT_TRUE(panel->FontButtons[0]->isVisible());
    EXPECT_EQ(Focused(), panel->TextEdit2);
    EXPECT_EQ(TextOf(pole, '1'), "A");
}

TEST_F(InputPanelTest, CtrlEnterOnAnAutomaticPoleOpensTheSecondParagraph) {
    KDat* pole = OpenTube();
    pole->FontHeight = 0;
    doc->SelectPole(pole);
    ASSERT_FALSE(panel->TDataPnl2->isVisible());
    QTest::keyClicks(panel->TextEdit1, "A");
    // Ctrl+Enter shows the second paragraph and starts it in its first box, whose text is stored
    // under tag 'a'.
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(panel->TDataPnl2->isVisible());
    EXPECT_EQ(Focused(), panel->TextEdit2_1);
    QTest::keyClicks(panel->TextEdit2_1, "B");
    QTest::keyClick(panel->TextEdit2_1, Qt::Key_Return);
    EXPECT_EQ(TextOf(pole, 'a'), "B");
}

TEST_F(InputPanelTest, LastLineMovesToAShownSecondParagraph) {
    KDat* pole = OpenTube();
    // A pole item tagged 'a' is enough for ShowPole to show the second paragraph.
    pole->AddPoleText("x")->LineTag = 'a';
    doc->SelectPole(pole);
    ASSERT_TRUE(panel->TDataPnl2->isVisible());
    EXPECT_EQ(panel->TextEdit2_1->Text(), "x");
    QTest::keyClicks(panel->TextEdit1, "A");
    // When a second paragraph is shown, Enter on the last line of the first goes there instead of
    // to the quantity.
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    EXPECT_EQ(Focused(), panel->TextEdit2_1);
}

TEST_F(InputPanelTest, NameplateAppendsAfterTheLastBoxOnlyWithText) {
    KDat* first = OpenPlate();
    // Enter on an empty nameplate pole appends nothing and leaves the focus in the box.
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return); // an empty pole: nothing appended
    EXPECT_EQ(doc->PoleCount, 1);
    EXPECT_EQ(doc->CurrentPole, first);
    EXPECT_EQ(Focused(), panel->TextEdit1);

    QTest::keyClicks(panel->TextEdit1, "AB");
    // With text, Enter on the last box of a nameplate commits it and appends a new pole, which
    // becomes current with empty boxes.
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    ASSERT_EQ(doc->PoleCount, 2);
    EXPECT_EQ(doc->CurrentPole, first->NextPole); // the new pole is current
    EXPECT_EQ(Focused(), panel->TextEdit1);
    EXPECT_EQ(panel->TextEdit1->Text(), "");
    EXPECT_EQ(TextOf(first, '1'), "AB");
    // Nameplates have no quantity, so its panel stays hidden.
    EXPECT_FALSE(panel->TextKazuPnl->isVisible());
}

TEST_F(InputPanelTest, TubeWithQuantityFixedAppendsFromTheLastBox) {
    // Set before Open: a fixed quantity makes a tube skip the quantity box, and Enter on its last
    // line appends like a nameplate.
    quantityFixed = true;
    KDat* first = OpenTube();
    QTest::keyClicks(panel->TextEdit1, "AB");
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    ASSERT_EQ(doc->PoleCount, 2);
    EXPECT_EQ(doc->CurrentPole, first->NextPole);
    EXPECT_EQ(Focused(), panel->TextEdit1);
}

// Enter in the quantity stores the number, appends a pole, and the new pole starts with the same
// quantity.
TEST_F(InputPanelTest, QuantityEnterStoresAndAppends) {
    KDat* first = OpenTube();
    QTest::keyClicks(panel->TextEdit1, "AB");
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    ASSERT_EQ(Focused(), panel->TextKazuEdit);
    panel->TextKazuEdit->selectAll();
    QTest::keyClicks(panel->TextKazuEdit, "12");
    QTest::keyClick(panel->TextKazuEdit, Qt::Key_Return);
    EXPECT_EQ(first->Quantity, 12);
    ASSERT_EQ(doc->PoleCount, 2);
    EXPECT_EQ(doc->CurrentPole, first->NextPole);
    EXPECT_EQ(doc->CurrentPole->Quantity, 12); // a new pole takes the last one's
    EXPECT_EQ(Focused(), panel->TextEdit1);
    EXPECT_TRUE(messages.empty());
}

// An empty quantity is reported with an integer-conversion message, nothing is stored or appended,
// and the focus stays so the operator can retype.
TEST_F(InputPanelTest, QuantityThatIsNoNumberIsReportedAndNotStored) {
    KDat* pole = OpenTube();
    pole->Quantity = 3;
    panel->TextKazuEdit->setFocus();
    panel->TextKazuEdit->clear();
    QTest::keyClick(panel->TextKazuEdit, Qt::Key_Return);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("'' is not a valid integer value"));
    EXPECT_EQ(messages[0].caption, QStringLiteral("ソルヴァ"));
    EXPECT_EQ(pole->Quantity, 3);
    EXPECT_EQ(doc->PoleCount, 1);
    EXPECT_EQ(Focused(), panel->TextKazuEdit);
}

// Non-digits are dropped and a fifth digit is refused: "1a-2345" keeps 1, 2, 3, 4.
TEST_F(InputPanelTest, QuantityBoxTakesFourDigitsOnly) {
    OpenTube();
    panel->TextKazuEdit->setFocus();
    panel->TextKazuEdit->clear();
    QTest::keyClicks(panel->TextKazuEdit, "1a-2345");
    EXPECT_EQ(panel->TextKazuEdit->text(), "1234");
    panel->TextKazuEdit->selectAll(); // a digit replaces a selection
    QTest::keyClicks(panel->TextKazuEdit, "7");
    EXPECT_EQ(panel->TextKazuEdit->text(), "7");
}

// Left with the caret at position 0 leaves the quantity for the last line shown; Down and Up go to
// the next or previous pole, always starting in the first box.
TEST_F(InputPanelTest, QuantityKeysLeadBackToTheLines) {
    KDat* first = OpenTube();
    first->Lines = 2;
    // Adds a second pole, so that Down has somewhere to go; first is selected again afterwards.
    doc->AppendPole(false);
    doc->SelectPole(first);
    panel->TextKazuEdit->setFocus();
    panel->TextKazuEdit->setCursorPosition(0);
    QTest::keyClick(panel->TextKazuEdit, Qt::Key_Left);
    EXPECT_EQ(Focused(), panel->TextEdit2); // the last line shown

    panel->TextKazuEdit->setFocus();
    QTest::keyClick(panel->TextKazuEdit, Qt::Key_Down);
    EXPECT_EQ(doc->CurrentPole, first->NextPole);
    EXPECT_EQ(Focused(), panel->TextEdit1);
    panel->TextKazuEdit->setFocus();
    QTest::keyClick(panel->TextKazuEdit, Qt::Key_Up);
    EXPECT_EQ(doc->CurrentPole, first);
    EXPECT_EQ(Focused(), panel->TextEdit1);
}

TEST_F(InputPanelTest, ShiftEnterInTheQuantityHidesItsPanel) {
    KDat* pole = OpenTube();
    panel->TextKazuEdit->setFocus();
    panel->TextKazuEdit->selectAll();
    QTest::keyClicks(panel->TextKazuEdit, "5");
    QTest::keyClick(panel->TextKazuEdit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(pole->Quantity, 5);
    EXPECT_EQ(doc->PoleCount, 2);
    // The new pole is shown, and with it the quantity again.
    EXPECT_TRUE(panel->TextKazuPnl->isVisible());
}

// Down first commits the typed text to the pole it was typed for, then shows the next pole with
// empty boxes; Up brings back the stored text.
TEST_F(InputPanelTest, DownAndUpMoveBetweenPolesTakingTheTypedText) {
    KDat* first = OpenTube();
    doc->AppendPole(false);
    KDat* second = first->NextPole;
    doc->SelectPole(first);
    QTest::keyClicks(panel->TextEdit1, "AB");
    QTest::keyClick(panel->TextEdit1, Qt::Key_Down);
    EXPECT_EQ(doc->CurrentPole, second);
    EXPECT_EQ(TextOf(first, '1'), "AB");
    EXPECT_EQ(second->FindItemByTag('1'), nullptr); // the box's old text did not follow
    EXPECT_EQ(Focused(), panel->TextEdit1);
    EXPECT_EQ(panel->TextEdit1->Text(), "");

    QTest::keyClick(panel->TextEdit1, Qt::Key_Up);
    EXPECT_EQ(doc->CurrentPole, first);
    EXPECT_EQ(panel->TextEdit1->Text(), "AB");
    EXPECT_EQ(second->FindItemByTag('1'), nullptr);
}

// Moving between boxes without typing stores no empty items and leaves Modified at zero.
TEST_F(InputPanelTest, PassingThroughTheBoxesChangesNothing) {
    KDat* first = OpenTube();
    first->Lines = 2;
    doc->AppendPole(false);
    doc->SelectPole(first);
    QTest::keyClick(panel->TextEdit1, Qt::Key_Down);
    EXPECT_EQ(Focused(), panel->TextEdit2);
    QTest::keyClick(panel->TextEdit2, Qt::Key_Up);
    QTest::keyClick(panel->TextEdit1, Qt::Key_Up);
    EXPECT_EQ(first->FindItemByTag('1'), nullptr);
    EXPECT_EQ(first->FindItemByTag('2'), nullptr);
    EXPECT_EQ(doc->Modified, 0);
}

// Another pole shown while a box holds typed text: the text never reaches
// the new pole, and CommitFocusedBox gives it to the pole it was typed for.
TEST_F(InputPanelTest, TypedTextStaysWithItsPole) {
    KDat* first = OpenTube();
    first->AddPoleText("x")->LineTag = 'a';
    doc->AppendPole(false);
    KDat* second = first->NextPole;
    doc->SelectPole(first);
    Type(panel->TextEdit2_1, "AB");
    doc->SelectPole(second); // hides the second paragraph and its focused box
    EXPECT_FALSE(panel->TDataPnl2->isVisible());
    EXPECT_EQ(second->FindItemByTag('a'), nullptr);
    EXPECT_EQ(TextOf(first, 'a'), "x");

    doc->SelectPole(first);
    Type(panel->TextEdit2_1, "CD");
    // CommitFocusedBox stores the box's text to the shown pole before another pole is selected.
    panel->CommitFocusedBox();
    doc->SelectPole(second);
    EXPECT_EQ(TextOf(first, 'a'), "CD");
    EXPECT_EQ(second->FindItemByTag('a'), nullptr);
}

// With the document detached, Enter, Down, leaving the box and the quantity's Enter all do
// nothing; the test fixture's document still exists, so its first pole can be checked.
TEST_F(InputPanelTest, WithoutADocumentTheBoxesDoNothing) {
    OpenTube();
    QTest::keyClicks(panel->TextEdit1, "AB");
    panel->SetDocument(nullptr);
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    QTest::keyClick(panel->TextEdit1, Qt::Key_Down);
    panel->TextEdit1->clearFocus();
    panel->TextKazuEdit->setFocus();
    QTest::keyClick(panel->TextKazuEdit, Qt::Key_Return);
    EXPECT_EQ(doc->HeadPole->FindItemByTag('1'), nullptr);
    EXPECT_TRUE(messages.empty());
}

// Right at the end of the text leaves for the quantity; Right anywhere else only moves the caret.
TEST_F(InputPanelTest, RightAtTheEndGoesToTheQuantity) {
    OpenTube();
    QTest::keyClicks(panel->TextEdit1, "AB");
    QTest::keyClick(panel->TextEdit1, Qt::Key_Left);
    QTest::keyClick(panel->TextEdit1, Qt::Key_Right); // the caret moves to the end
    EXPECT_EQ(Focused(), panel->TextEdit1);
    // The caret is now at the end, so this Right moves the focus.
    QTest::keyClick(panel->TextEdit1, Qt::Key_Right);
    EXPECT_EQ(Focused(), panel->TextKazuEdit);
}

TEST_F(InputPanelTest, GroupPolesHideTheLinesAndTakeNoText) {
    KDat* pole = OpenTube();
    // A member count above zero makes the pole a group: its line boxes are hidden and nothing
    // typed is stored.
    pole->MemberCount = 2; // FirstMember stays null
    doc->SelectPole(pole);
    EXPECT_FALSE(panel->LinePanels[0]->isVisible());
    QTest::keyClicks(panel->TextEdit1, "AB");
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    EXPECT_EQ(pole->FindItemByTag('1'), nullptr);
    EXPECT_EQ(doc->Modified, 0);
    // The pole gets back a member count of zero before the fixture destroys the document.
    pole->MemberCount = 0;
}

// ソ (83 5C) and 表 (95 5C) end in the byte of '\'; only the typed '\' is
// replaced, and a quick text holding '\' is inserted once.
TEST_F(InputPanelTest, BackslashBecomesTheQuickTextAndDoubleByteCharactersStay) {
    KDat* pole = Open(wtTube, 4.0, 40, TubeFamily(), 16);
    // The quick text itself ends in '\'; the expected result shows it is inserted once and its own
    // '\' is not replaced again: typed "ソ\表" becomes "ソ" + "表\" + "表".
    quick = QStringLiteral("表\\");
    TypeKeys(panel->TextEdit1, QStringLiteral("ソ\\表"));
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    // The pole stores CP932 bytes, so the expected text is converted the same way.
    EXPECT_EQ(TextOf(pole, '1'), Cp932("ソ表\\表"));
    EXPECT_EQ(panel->TextEdit1->Text(), QStringLiteral("ソ表\\表"));
}

TEST_F(InputPanelTest, PastedLineBreaksAreRemoved) {
    OpenTube();
    QTest::keyClicks(panel->TextEdit1, "xy");
    QTest::keyClick(panel->TextEdit1, Qt::Key_Left);
    // The caret sits between x and y; both the CRLF and the lone LF are removed, giving "xABCDy".
    QApplication::clipboard()->setText(QStringLiteral("AB\r\nC\nD"));
    panel->TextEdit1->paste();
    EXPECT_EQ(panel->TextEdit1->Text(), "xABCDy");
    // One character before and four pasted put the caret at 5.
    EXPECT_EQ(panel->TextEdit1->textCursor().position(), 5); // after the pasted text
    EXPECT_EQ(panel->TextEdit1->document()->blockCount(), 1);
}

TEST_F(InputPanelTest, JapaneseTextIsCommittedAsCp932) {
    KDat* pole = Open(wtTube, 4.0, 40, TubeFamily(), 16);
    QTest::keyClicks(panel->TextEdit1, "AB");
    TypeKeys(panel->TextEdit1, QStringLiteral("ソ表"));
    // The input method commits a converted text at once.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("電線"));
    QApplication::sendEvent(panel->TextEdit1, &composed);
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    EXPECT_EQ(TextOf(pole, '1'), Cp932("ABソ表電線"));
    EXPECT_EQ(TextOf(pole, '1'), std::string("AB\x83\x5C\x95\x5C\x93\x64\x90\xFC"));
    EXPECT_EQ(beeps, 0);
}

// A character without a CP932 code is refused as it is typed, with one beep; the other characters
// stay and are committed.
TEST_F(InputPanelTest, CharactersWithoutCp932AreRefused) {
    KDat* pole = OpenTube();
    TypeKeys(panel->TextEdit1, QStringLiteral("AäB"));
    EXPECT_EQ(panel->TextEdit1->Text(), "AB");
    EXPECT_EQ(beeps, 1);
    QTest::keyClick(panel->TextEdit1, Qt::Key_Return);
    EXPECT_EQ(TextOf(pole, '1'), "AB");
}

TEST_F(InputPanelTest, BoxShowsBlanksAndPrinterFontCharacters) {
    OpenTube();
    // "A", two blanks, │┌ (84A0 84A1), "B"
    TypeKeys(panel->TextEdit1, QStringLiteral("A  │┌B"));
    // The box marks its text with format ranges on the first block; four are expected for "A", the
    // two blanks, the two printer-font characters, and "B".
    const QTextBlock block = panel->TextEdit1->document()->firstBlock();
    const QList<QTextLayout::FormatRange> ranges = block.layout()->formats();
    ASSERT_EQ(ranges.size(), 4);
    const struct {
        MarkedKind kind;
        int start, length;
    } expected[] = {{MarkedKind::Other, 0, 1},
                    {MarkedKind::Blank, 1, 2},
                    {MarkedKind::PrinterFont, 3, 2},
                    {MarkedKind::Other, 5, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QTextLayout::FormatRange& r = ranges[i];
        EXPECT_EQ(r.start, expected[i].start);
        EXPECT_EQ(r.length, expected[i].length);
        // The marking kind is kept in UserProperty + 1; blanks are underlined in red, every other
        // range is black.
        EXPECT_EQ(r.format.property(QTextFormat::UserProperty + 1).toInt(), int(expected[i].kind));
        const bool blank = expected[i].kind == MarkedKind::Blank;
        EXPECT_EQ(r.format.fontUnderline(), blank);
        EXPECT_EQ(r.format.foreground().color(), blank ? QColor(255, 0, 0) : QColor(0, 0, 0));
        // The expected family goes through SubstituteFontFamily before comparing, since the format
        // is checked against the substituted family name.
        const QString family = SubstituteFontFamily(expected[i].kind == MarkedKind::PrinterFont
                                                        ? QStringLiteral("ＲＫ－４０全角")
                                                        : QStringLiteral("ＭＳ ゴシック"));
        EXPECT_EQ(r.format.font().family(), family);
    }
}

// ShowPole puts each item in the box for its tag, leaves boxes without an item empty, and shows
// panels only as far as needed: three lines in the first paragraph, and two boxes in the second
// because of tag 'b'.
TEST_F(InputPanelTest, ShowPoleFillsTheBoxesAndTheirPanels) {
    KDat* pole = OpenTube();
    pole->Lines = 3;
    pole->Quantity = 42;
    pole->AddPoleText("one")->LineTag = '1';
    pole->AddPoleText("three")->LineTag = '3';
    pole->AddPoleText("bee")->LineTag = 'b';
    doc->SelectPole(pole);
    EXPECT_EQ(panel->TextEdit1->Text(), "one");
    EXPECT_EQ(panel->TextEdit2->Text(), "");
    EXPECT_EQ(panel->TextEdit3->Text(), "three");
    EXPECT_EQ(panel->TextEdit2_2->Text(), "bee");
    EXPECT_EQ(panel->TextKazuEdit->text(), "42");
    EXPECT_TRUE(panel->LinePanels[2]->isVisible());
    EXPECT_TRUE(panel->TDataPnl2->isVisible());
    EXPECT_TRUE(panel->LinePanels[4]->isVisible());
    EXPECT_FALSE(panel->LinePanels[5]->isVisible());
    EXPECT_TRUE(panel->FontButtons[0]->isVisible());
    EXPECT_EQ(Focused(), panel->TextEdit1);
    // Showing a pole is not a change to the document.
    EXPECT_EQ(doc->Modified, 0);
}

// Each work type sets the title and decides whether the quantity panel shows; of the five types
// only the nameplate hides it.
TEST_F(InputPanelTest, WorkTypeSetsTheTitleAndTheQuantityPanel) {
    OpenTube();
    const struct {
        std::uint8_t type;
        const char* title;
        bool quantity;
    } cases[] = {{wtTube, " チューブデータ ", true},
                 {wtPlate, " 記銘板データ ", false},
                 {wtGridLabel, " マス目ラベルデータ ", true},
                 {wtLongLabelEdge, " 長尺ラベルデータ ", true},
                 {wtLongLabelCentre, " 長尺ラベルデータ ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        doc->SetWorkType(c.type);
        EXPECT_EQ(panel->TDataPnl1Lbl->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(panel->TDataPnl1Lbl->height(), 24);
        EXPECT_EQ(panel->TextKazuPnl->isVisible(), c.quantity);
    }
}

TEST_F(InputPanelTest, LineLabelsForLinesAndForDataAreas) {
    OpenTube();
    // With 1, all six boxes are labelled as data areas and the font buttons and second paragraph
    // label are hidden; with 0, each paragraph counts its own lines, so box 4, the second of the
    // second paragraph, is line two.
    panel->SetLineLabels(1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(panel->LineLabels[std::size_t(i)]->text(), QStringLiteral("ﾃﾞｰﾀ%1").arg(i + 1));
    for (QToolButton* b : panel->FontButtons)
        EXPECT_TRUE(b->isHidden());
    EXPECT_TRUE(panel->TDataPnl2Lbl->isHidden());
    panel->SetLineLabels(0);
    EXPECT_EQ(panel->LineLabels[0]->text(), QStringLiteral("１行目"));
    EXPECT_EQ(panel->LineLabels[4]->text(), QStringLiteral("２行目"));
    EXPECT_FALSE(panel->TDataPnl2Lbl->isHidden());
}

TEST_F(InputPanelTest, FontButtonsNameTheirBox) {
    KDat* pole = OpenTube();
    pole->Lines = 2;
    doc->SelectPole(pole);
    std::vector<int> clicked;
    // The hook gets a 1-based box number: button index 1 reports 2.
    panel->FontButtonClicked = [&](int box) { clicked.push_back(box); };
    panel->FontButtons[1]->click();
    panel->FontButtons[0]->click();
    EXPECT_EQ(clicked, (std::vector<int>{2, 1}));
}

TEST_F(InputPanelTest, PanelsFollowTheWidth) {
    KDat* pole = OpenTube();
    pole->AddPoleText("x")->LineTag = 'a';
    doc->SelectPole(pole);
    // Both paragraph panels take half of what is left after 130 dots: TDataPnl1 starts at 1,
    // TDataPnl2 at 200, and the quantity at 1 + 200 + 200 = 401.
    panel->resize(530, 120); // w = (530 - 130) / 2 = 200
    EXPECT_EQ(panel->TDataPnl1->geometry(), QRect(1, 0, 200, 120));
    EXPECT_EQ(panel->TDataPnl2->x(), 200);
    EXPECT_EQ(panel->TDataPnl2->width(), 200);
    EXPECT_EQ(panel->TextKazuPnl->x(), 401);
    EXPECT_EQ(panel->LinePanels[0]->width(), 180);
    EXPECT_EQ(panel->TextEdit1->width(), 99);
    EXPECT_EQ(panel->FontButtons[0]->x(), 156);
    EXPECT_EQ(panel->TextEdit2_1->width(), 99);
}

TEST_F(InputPanelTest, BoxIsOneLineHighWithoutScrollBars) {
    OpenTube();
    TInputBox* box = panel->TextEdit1;
    EXPECT_EQ(box->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Under two font heights tall, so the box holds one line only.
    EXPECT_LT(box->height(), 2 * QFontMetrics(box->font()).height());
    EXPECT_EQ(box->font().pixelSize(), 16);
    EXPECT_EQ(box->font().family(), SubstituteFontFamily(QStringLiteral("ＭＳ ゴシック")));
}

} // namespace
} // namespace rk::test
