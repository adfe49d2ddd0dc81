// The numeric edit: which typed keys it takes (and beeps at when it refuses
// them), how Enter, Esc and leaving the box read the text, the range rules of
// its setters, and that nothing can be pasted into it by any route.
#include "components/widgets/floatedit.h"

#include "platform/beep.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace rk {
namespace {

class FloatEditTest : public ::testing::Test {
protected:
    FloatEditTest() {
        auto* layout = new QVBoxLayout(&window);
        edit = new TFloatEdit(&window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(other);
    }

    void SetUp() override {
        saved = SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override { SetBeepHandler(saved); }

    // Shows the window and puts the focus into the box.
    void Focus() {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }

    void LeaveBox() {
        other->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(other->hasFocus());
    }

    void Range(int major, int miner, double min = 0, double max = 0) {
        edit->SetFMajor(major);
        edit->SetFMiner(miner);
        edit->SetFltMin(min);
        edit->SetFltMax(max);
    }

    QWidget window;
    TFloatEdit* edit;
    QLineEdit* other;
    BeepHandler saved;
    int beeps = 0;
};

TEST_F(FloatEditTest, StartsAsZeroWithTwoDigitsNoDecimalsNoRangeAndNoInputMethod) {
    EXPECT_EQ(edit->text(), "0");
    EXPECT_EQ(edit->Value(), 0);
    EXPECT_EQ(edit->Major(), 2);
    EXPECT_EQ(edit->Miner(), 0);
    EXPECT_EQ(edit->Min(), 0);
    EXPECT_EQ(edit->Max(), 0);
    EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_FALSE(edit->acceptDrops());
}

struct KeyCase {
    int major;
    int miner;
    const char* text;
    int caret;    // without a selection
    int selStart; // -1: no selection
    int selLength;
    char key;
    const char* result;
    bool beep;
};

TEST_F(FloatEditTest, TypedKeysFollowTheDigitSignAndPointRules) {
    const KeyCase cases[] = {
        // Digits before the point are limited by Major, the sign not counted.
        {2, 0, "12", 2, -1, 0, '3', "12", true},
        {2, 0, "1", 1, -1, 0, '3', "13", false},
        {2, 0, "-12", 3, -1, 0, '3', "-12", true},
        {3, 0, "-12", 3, -1, 0, '3', "-123", false},
        {2, 0, "-1", 2, -1, 0, '2', "-12", false},
        {2, 0, "", 0, -1, 0, '7', "7", false},
        // Digits after the point are limited by Miner.
        {3, 2, "20.00", 5, -1, 0, '1', "20.00", true},
        {3, 2, "20.0", 4, -1, 0, '1', "20.01", false},
        {3, 2, "20.00", 2, -1, 0, '1', "201.00", false},
        {3, 2, "20.00", 0, -1, 0, '1', "120.00", false},
        {3, 2, "201.00", 3, -1, 0, '1', "201.00", true},
        {3, 2, "201.00", 0, -1, 0, '1', "201.00", true},
        {3, 2, "1.", 2, -1, 0, '5', "1.5", false},
        // A selection holding the point joins both parts in front of the digit.
        {3, 2, "20.00", -1, 1, 3, '5', "250", false},
        {2, 2, "20.00", -1, 1, 3, '5', "20.00", true},
        {3, 2, "123.45", -1, 2, 2, '9', "123.45", true},
        {5, 2, "123.45", -1, 2, 2, '9', "12945", false},
        {3, 2, "123.45", -1, 3, 1, '9', "123.45", true},
        // A selection without the point is replaced.
        {2, 0, "12", -1, 0, 1, '5', "52", false},
        {2, 0, "12", -1, 0, 2, '5', "5", false},
        {2, 2, "12.34", -1, 4, 1, '0', "12.30", false},
        // The sign: at the start, or over a selection from the start.
        {2, 0, "", 0, -1, 0, '-', "-", false},
        {2, 0, "12", 0, -1, 0, '-', "-12", false},
        {2, 0, "12", 1, -1, 0, '-', "12", true},
        {2, 0, "12", 2, -1, 0, '-', "12", true},
        {2, 0, "-12", 0, -1, 0, '-', "-12", true},
        {2, 0, "-12", -1, 0, 1, '-', "-12", false},
        {2, 0, "-12", -1, 0, 2, '-', "-2", false},
        {2, 0, "12", -1, 1, 1, '-', "12", true},
        {2, 0, "12", -1, 0, 1, '-', "-2", false},
        // The point: never without decimals, once, or over the old point.
        {2, 0, "12", 2, -1, 0, '.', "12", true},
        {2, 0, "", 0, -1, 0, '.', "", true},
        {2, 2, "12", 2, -1, 0, '.', "12.", false},
        {2, 2, "", 0, -1, 0, '.', ".", false},
        {2, 2, "1.5", 3, -1, 0, '.', "1.5", true},
        {2, 2, "1.5", 1, -1, 0, '.', "1.5", true},
        {2, 2, "1.5", -1, 1, 1, '.', "1.5", false},
        {2, 2, "1.5", -1, 1, 2, '.', "1.", false},
        {2, 2, "1.5", -1, 0, 1, '.', "1.5", true},
        // Nothing in front of the sign, and no point that leaves more
        // decimals than Miner behind it: the text would be no such number.
        {3, 2, "-12", 0, -1, 0, '5', "-12", true},
        {3, 2, "-12", 0, -1, 0, '.', "-12", true},
        {4, 2, "1234", 1, -1, 0, '.', "1234", true},
        {4, 2, "1234", 2, -1, 0, '.', "12.34", false},
        {4, 2, "-1234", 3, -1, 0, '.', "-12.34", false},
        // Anything else is refused.
        {4, 2, "12", 2, -1, 0, 'a', "12", true},
        {4, 2, "12", 2, -1, 0, 'e', "12", true},
        {4, 2, "12", 2, -1, 0, '+', "12", true},
        {4, 2, "12", 2, -1, 0, ',', "12", true},
        {4, 2, "12", 2, -1, 0, ' ', "12", true},
        {4, 2, "12", 0, -1, 0, '/', "12", true},
    };
    for (const KeyCase& c : cases) {
        Range(c.major, c.miner);
        edit->setText(c.text);
        if (c.selStart >= 0)
            edit->setSelection(c.selStart, c.selLength);
        else
            edit->setCursorPosition(c.caret);
        const int before = beeps;
        QTest::keyClick(edit, c.key);
        SCOPED_TRACE(::testing::Message() << "Major " << c.major << " Miner " << c.miner << " \"" << c.text
                                          << "\" caret " << c.caret << " selection " << c.selStart << "+"
                                          << c.selLength << " key '" << c.key << "'");
        EXPECT_EQ(edit->text().toStdString(), c.result);
        EXPECT_EQ(beeps - before, c.beep ? 1 : 0);
    }
}

TEST_F(FloatEditTest, NonAsciiDigitsAreRefused) {
    Range(4, 2);
    edit->setText("1");
    edit->setCursorPosition(1);
    QKeyEvent fullWidthFive(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral(u"５"));
    QApplication::sendEvent(edit, &fullWidthFive);
    EXPECT_EQ(edit->text(), "1");
    EXPECT_EQ(beeps, 1);
}

TEST_F(FloatEditTest, EditingKeysPassWithoutABeep) {
    Range(4, 2);
    edit->setText("12.5");
    edit->setCursorPosition(4);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "12.");
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "2.");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->selectedText(), "2.");
    EXPECT_EQ(beeps, 0);
}

TEST_F(FloatEditTest, TheBoxOwnHandlerRunsFirstAndMayChangeOrClearTheKey) {
    Range(4, 0);
    edit->setText("");
    std::vector<QChar> seen;
    edit->OnKeyPress = [&](QChar& key) {
        seen.push_back(key);
        if (key == u'x')
            key = u'7'; // the handler's key goes through the filter
        else if (key == u'5')
            key = QChar(); // cleared: nothing happens
    };
    QTest::keyClicks(edit, "1x5");
    EXPECT_EQ(edit->text(), "17");
    EXPECT_EQ(beeps, 0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], u'x');

    // A cleared Enter neither reads the text nor reaches the dialog.
    edit->OnKeyPress = [](QChar& key) {
        if (key == u'\r') key = QChar();
    };
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Value(), 0);
    EXPECT_EQ(edit->text(), "17");
}

TEST_F(FloatEditTest, EnterReadsAValidTextAndPutsTheCaretAtTheEnd) {
    Range(3, 2);
    edit->setText("12.5");
    edit->setCursorPosition(1);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Value(), 12.5);
    EXPECT_EQ(edit->text(), "12.50");
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(edit->cursorPosition(), 5);
    EXPECT_EQ(beeps, 0);
}

TEST_F(FloatEditTest, EnterOnAnInvalidTextSelectsItAndKeepsTheValue) {
    Range(3, 0, 6, 100);
    edit->SetValue(50);
    Focus();
    edit->selectAll();
    QTest::keyClick(edit, '5');
    ASSERT_EQ(edit->text(), "5");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Value(), 50);
    EXPECT_EQ(edit->text(), "5");
    EXPECT_EQ(edit->selectedText(), "5");
    // Leaving the box shows the old value again.
    LeaveBox();
    EXPECT_EQ(edit->text(), "50");
    EXPECT_EQ(edit->Value(), 50);
}

TEST_F(FloatEditTest, EnterReportsReturnAsUsual) {
    int returns = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++returns; });
    edit->setText("7");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(edit->Value(), 7);
}

TEST_F(FloatEditTest, EscDropsTheTypedTextAndSelectsAll) {
    Range(3, 1);
    edit->SetValue(7);
    edit->setCursorPosition(3);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, '5');
    ASSERT_EQ(edit->text(), "7.5");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "7.0");
    EXPECT_EQ(edit->selectedText(), "7.0");
    EXPECT_EQ(edit->Value(), 7);
}

TEST_F(FloatEditTest, LeavingTheBoxRunsTheExitHandlerFirstThenReadsTheText) {
    Range(3, 0);
    edit->SetValue(4);
    Focus();
    double seenValue = -1;
    edit->OnExit = [&] { seenValue = edit->Value(); };
    edit->selectAll();
    QTest::keyClicks(edit, "25");
    LeaveBox();
    EXPECT_EQ(seenValue, 4);
    EXPECT_EQ(edit->Value(), 25);
    EXPECT_EQ(edit->text(), "25");
}

TEST_F(FloatEditTest, EnteringByKeyOrProgramSelectsTheNumberAndAClickPlacesTheCaret) {
    Range(4, 0);
    edit->SetValue(1);
    Focus();
    LeaveBox();
    edit->setFocus(); // by the program
    EXPECT_EQ(edit->selectedText(), "1");
    QTest::keyClicks(edit, "4");
    EXPECT_EQ(edit->text(), "4") << "the digit replaces the shown number";

    LeaveBox();
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->selectedText(), "4");

    LeaveBox();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_TRUE(edit->selectedText().isEmpty());
    QTest::keyClicks(edit, "2");
    EXPECT_EQ(edit->text(), "42");
}

struct ReadCase {
    const char* text;
    double min, max;
    bool force;
    bool result;
    double value;
    const char* after;
};

TEST_F(FloatEditTest, SetTextToValReadsCompletesAndChecksTheText) {
    const ReadCase cases[] = {
        {"12", 0, 0, false, true, 12, "12.0"},
        {"12.", 0, 0, false, true, 12, "12.0"},
        {"12.25", 0, 0, false, true, 12.25, "12.3"}, // shown with one decimal, kept exactly
        {".5", 0, 0, false, true, 0.5, "0.5"},
        {"-", 0, 0, false, true, 0, "0.0"},
        {"-3.", 0, 0, false, true, -3, "-3.0"},
        {"", 0, 0, false, true, 9, "9.0"},
        {"", 10, 20, false, false, 9, ""}, // the old value is out of the new range
        {"25", 10, 20, false, false, 9, "25"},
        {"25", 10, 20, true, false, 9, "25"}, // forced, but the old value cannot be shown
        {"15", 10, 20, false, true, 15, "15.0"},
        {"-.", 0, 0, false, true, 0, "0.0"},
        {"1-2", 0, 0, false, false, 9, "1-2"},
        {"1-2", 0, 0, true, false, 9, "9.0"},
        {"..", 0, 0, true, false, 9, "9.0"},
    };
    for (const ReadCase& c : cases) {
        TFloatEdit box;
        box.SetFMiner(1);
        box.SetValue(9);
        box.SetFltMin(c.min);
        box.SetFltMax(c.max);
        box.setText(c.text);
        SCOPED_TRACE(::testing::Message()
                     << "\"" << c.text << "\" in " << c.min << ".." << c.max << (c.force ? " forced" : ""));
        EXPECT_EQ(box.SetTextToVal(c.force), c.result);
        EXPECT_EQ(box.Value(), c.value);
        EXPECT_EQ(box.text().toStdString(), c.after);
    }
}

TEST_F(FloatEditTest, AValueOutsideTheRangeIsIgnored) {
    Range(3, 0, 1, 10);
    edit->SetValue(5);
    edit->SetValue(11);
    edit->SetValue(0);
    EXPECT_EQ(edit->Value(), 5);
    EXPECT_EQ(edit->text(), "5");
    edit->SetValue(10);
    EXPECT_EQ(edit->text(), "10");
}

TEST_F(FloatEditTest, WithoutARangeAnyNumberIsTaken) {
    Range(9, 1);
    for (double v : {-12345.5, 0.1, 9999999.0, -0.0}) {
        edit->SetValue(v);
        EXPECT_EQ(edit->Value(), v);
    }
    EXPECT_EQ(edit->text(), "0.0"); // no negative zero
    EXPECT_FALSE(std::signbit(edit->Value()));
}

TEST_F(FloatEditTest, TheMinimumIsRefusedAboveTheMaximumAndEmptiesTheText) {
    Range(3, 0, 0, 10);
    edit->SetValue(5);
    edit->SetFltMin(20);
    EXPECT_EQ(edit->Min(), 0);
    EXPECT_EQ(edit->text(), "5");
    edit->SetFltMin(1);
    EXPECT_EQ(edit->Min(), 1);
    EXPECT_EQ(edit->text(), "");
    // The same minimum again changes nothing.
    edit->setText("5");
    edit->SetFltMin(1);
    EXPECT_EQ(edit->text(), "5");
}

TEST_F(FloatEditTest, WithoutARangeTheMinimumMayComeFirstThenTheMaximum) {
    edit->SetFMajor(3);
    edit->SetFltMin(6);
    EXPECT_EQ(edit->Min(), 6);
    EXPECT_EQ(edit->text(), "");
    edit->SetFltMax(100);
    EXPECT_EQ(edit->Max(), 100);
    EXPECT_EQ(edit->text(), ""); // the value 0 is not in 6..100
    edit->SetValue(50);
    EXPECT_EQ(edit->text(), "50");
}

TEST_F(FloatEditTest, TheMaximumIsRefusedBelowTheMinimumAndShowsTheValueAgain) {
    Range(3, 0, 6, 100);
    edit->SetValue(50);
    edit->SetFltMax(5);
    EXPECT_EQ(edit->Max(), 100);
    edit->SetFltMin(10);
    ASSERT_EQ(edit->text(), "");
    edit->SetFltMax(60);
    EXPECT_EQ(edit->Max(), 60);
    EXPECT_EQ(edit->text(), "50");
    // A range the value leaves: the text stays as it was.
    edit->setText("7");
    edit->SetFltMax(20);
    EXPECT_EQ(edit->Max(), 20);
    EXPECT_EQ(edit->text(), "7");
    EXPECT_EQ(edit->Value(), 50);
}

TEST_F(FloatEditTest, MajorIgnoresNonPositiveCountsAndShowsTheValue) {
    edit->SetValue(42);
    edit->SetFMajor(0);
    edit->SetFMajor(-3);
    EXPECT_EQ(edit->Major(), 2);
    edit->setText("");
    edit->SetFMajor(4);
    EXPECT_EQ(edit->Major(), 4);
    EXPECT_EQ(edit->text(), "42");
}

TEST_F(FloatEditTest, ChangingTheDecimalsEmptiesTheTextUntilAValueIsSet) {
    edit->SetValue(3);
    edit->SetFMiner(-1);
    EXPECT_EQ(edit->Miner(), 0);
    EXPECT_EQ(edit->text(), "3");
    edit->SetFMiner(2);
    EXPECT_EQ(edit->Miner(), 2);
    EXPECT_EQ(edit->text(), "");
    edit->SetValue(3);
    EXPECT_EQ(edit->text(), "3.00");
}

// The whole shape at once, as the forms give their boxes: digits and range;
// the value shows again with the new decimals only when the range holds it.
TEST_F(FloatEditTest, AShapeSetsDigitsAndRangeAndShowsOnlyAValueInIt) {
    edit->SetValue(7);
    edit->SetShape(3, 1, 0.5, 99.9);
    EXPECT_EQ(edit->Major(), 3);
    EXPECT_EQ(edit->Miner(), 1);
    EXPECT_DOUBLE_EQ(edit->Min(), 0.5);
    EXPECT_DOUBLE_EQ(edit->Max(), 99.9);
    EXPECT_EQ(edit->text(), "7.0");
    edit->SetValue(100);
    EXPECT_EQ(edit->text(), "7.0") << "outside the range";
    edit->SetValue(12.5);
    EXPECT_EQ(edit->text(), "12.5");

    edit->SetShape(4, 0, 20, 9999);
    EXPECT_EQ(edit->text(), "") << "12.5 is below the new range";
    edit->SetValue(20);
    EXPECT_EQ(edit->text(), "20");
}

// A shape moves the range wherever the new one lies from the old; the value
// is not changed by it, and shows only when the new range holds it.
TEST_F(FloatEditTest, AShapeMovesTheRangeAboveBelowOrAcrossTheOldOne) {
    const struct {
        const char* name;
        double oldMin, oldMax, value, newMin, newMax;
        const char* text;
    } cases[] = {
        {"wholly above", 0.5, 10, 7, 20, 100, ""},
        {"wholly above, value held", 0.5, 10, 50, 20, 100, "50.0"}, // set before the range shrank
        {"wholly below", 20, 100, 50, 0.5, 10, ""},
        {"wholly below, value held", 20, 100, 5, 0.5, 10, "5.0"},
        {"overlapping upwards", 0.5, 10, 7, 5, 50, "7.0"},
        {"overlapping downwards", 5, 50, 7, 0.5, 10, "7.0"},
        {"overlapping, value outside", 5, 50, 40, 0.5, 10, ""},
        {"from no range", 0, 0, 50, 20, 100, "50.0"},
        {"inside the old", 0.5, 100, 7, 5, 10, "7.0"},
        {"to no range", 20, 100, 50, 0, 0, "50.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFloatEdit box;
        box.SetFltMax(c.oldMax < c.value ? c.value : c.oldMax);
        box.SetFltMin(c.oldMin > c.value ? c.value : c.oldMin);
        box.SetValue(c.value);
        box.SetFltMin(c.oldMin);
        box.SetFltMax(c.oldMax);
        ASSERT_DOUBLE_EQ(box.Min(), c.oldMin);
        ASSERT_DOUBLE_EQ(box.Max(), c.oldMax);

        box.SetShape(3, 1, c.newMin, c.newMax);
        EXPECT_DOUBLE_EQ(box.Min(), c.newMin);
        EXPECT_DOUBLE_EQ(box.Max(), c.newMax);
        EXPECT_DOUBLE_EQ(box.Value(), c.value);
        EXPECT_EQ(box.text(), c.text);
    }
}

TEST_F(FloatEditTest, ANumberIsShownRoundedHalfAwayFromZero) {
    Range(4, 0);
    edit->SetValue(2.5);
    EXPECT_EQ(edit->text(), "3");
    edit->SetFMiner(2);
    edit->SetValue(0.125);
    EXPECT_EQ(edit->text(), "0.13");
    EXPECT_EQ(edit->Value(), 0.125);
}

class FloatEditPasteTest : public FloatEditTest {
protected:
    void SetUp() override {
        FloatEditTest::SetUp();
        Range(4, 0);
        edit->SetValue(12);
        QApplication::clipboard()->setText("99");
    }
    void TearDown() override {
        QApplication::clipboard()->clear();
        FloatEditTest::TearDown();
    }
};

TEST_F(FloatEditPasteTest, PasteKeysInsertNothing) {
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QKeyEvent pasteKey(QEvent::KeyPress, Qt::Key_Paste, Qt::NoModifier);
    QApplication::sendEvent(edit, &pasteKey);
    EXPECT_EQ(edit->text(), "12");
}

TEST_F(FloatEditPasteTest, TheContextMenuHasNoPaste) {
    // The edit's standard menu does offer Paste; the box's menu must not.
    const auto isPaste = [](const QAction* a) {
        return a->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste") || a->objectName() == "edit-paste";
    };
    std::unique_ptr<QMenu> standard(edit->createStandardContextMenu());
    const QList<QAction*> offered = standard->actions();
    ASSERT_TRUE(std::any_of(offered.begin(), offered.end(), isPaste));

    std::unique_ptr<QMenu> menu(edit->CreateContextMenu());
    for (QAction* a : menu->actions()) {
        EXPECT_FALSE(isPaste(a)) << a->text().toStdString();
        if (a->isEnabled() && !a->isSeparator()) a->trigger();
        EXPECT_FALSE(edit->text().contains("99")) << a->text().toStdString();
    }
}

TEST_F(FloatEditPasteTest, ADropInsertsNothing) {
    QMimeData data;
    data.setText("99");
    const QPointF at = QRectF(edit->rect()).center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
    EXPECT_EQ(edit->text(), "12");
}

TEST_F(FloatEditPasteTest, AMiddleClickInsertsNothing) {
    // A line edit takes the middle button as "paste the selection here": the
    // press puts the cursor where the click was, the release inserts the X
    // selection. The box refuses the button at both, which shows on every
    // platform: a plain line edit beside it moves its cursor to the click,
    // the box keeps its own. Where there is a selection to paste (X11), the
    // plain edit pastes it and the box does not.
    QClipboard* clipboard = QApplication::clipboard();
    const bool selection = clipboard->supportsSelection();
    if (selection) clipboard->setText("99", QClipboard::Selection);
    QLineEdit plain;
    plain.setText("12");
    plain.resize(edit->size());
    plain.show();
    for (QLineEdit* target : {&plain, static_cast<QLineEdit*>(edit)}) {
        target->setCursorPosition(0);
        QTest::mouseClick(target, Qt::MiddleButton, Qt::NoModifier,
                          QPoint(target->width() - 4, target->height() / 2));
    }
    ASSERT_EQ(plain.cursorPosition(), selection ? 4 : 2) << "the plain edit took the click";
    if (selection) EXPECT_EQ(plain.text(), "1299");
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(edit->text(), "12");
    if (selection) clipboard->clear(QClipboard::Selection);
}

TEST_F(FloatEditPasteTest, AnInputMethodCommitInsertsNothing) {
    QInputMethodEvent commit;
    commit.setCommitString("99");
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(edit->text(), "12");
}

} // namespace
} // namespace rk
