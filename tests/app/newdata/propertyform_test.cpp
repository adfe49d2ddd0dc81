// The drawing-object dialog on a canvas: the pages each kind shows, the
// millimetre fields of a line and a rectangle, the thin/thick rule, the
// style boxes, 更新 applying while the dialog stays open, and Cancel after
// 更新 keeping what was applied.
#include "app/newdata/propertyform.h"

#include "components/rectobj.h"
#include "components/widgets/floatedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace rk {
namespace {

// Fixture: a TRectObj canvas holds the objects; Select makes one object of a kind with a rectangle
// in dots and leaves it as the only active object, which the form edits when shown.
class PropertyFormTest : public ::testing::Test {
protected:
    talk* Select(std::uint8_t kind, TRect rect) {
        talk* item = canvas.New(kind);
        item->Rect = rect;
        // Clears every other selection first, so the form sees exactly one active object.
        canvas.SetAllActiveObj(false);
        TRectObj::SetActtiveInfo(item, true);
        return item;
    }
    void Show() {
        // The canvas is set before each show because the form reads the active object when it
        // opens.
        form.TargetCanvas = &canvas;
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    bool TabShown(QWidget* page) const {
        return form.PropertyPage->isTabVisible(form.PropertyPage->indexOf(page));
    }

    // Declared before `form`, so the form is destroyed first, while its TargetCanvas pointer still
    // points at a live canvas.
    TRectObj canvas;
    TPropertyForm form;
};

// A text object shows the text and rectangle pages and opens on text; an image shows only the
// rectangle page.
TEST_F(PropertyFormTest, PagesPerKind) {
    Select(otText, {0, 0, 40, 20});
    Show();
    EXPECT_FALSE(TabShown(form.LineSheet));
    EXPECT_TRUE(TabShown(form.TextSheet));
    EXPECT_TRUE(TabShown(form.RectSheet));
    EXPECT_EQ(form.PropertyPage->currentWidget(), form.TextSheet);
    form.hide();
    Select(otImage, {0, 0, 40, 20});
    Show();
    EXPECT_FALSE(TabShown(form.LineSheet));
    EXPECT_FALSE(TabShown(form.TextSheet));
    EXPECT_EQ(form.PropertyPage->currentWidget(), form.RectSheet);
}

// At 8 dots per mm, the line {8,16,80,40} reads start 1.0/2.0 and end 10.0/5.0; the same rectangle
// reads size (80−8)/8 = 9.0 by (40−16)/8 = 3.0.
TEST_F(PropertyFormTest, LineAndRectangleInMillimetres) {
    talk* line = Select(otLine, {8, 16, 80, 40});
    Show();
    EXPECT_EQ(form.PositionGroup->title(), QStringLiteral("始点（ミリ単位）"));
    EXPECT_EQ(form.SizeGroup->title(), QStringLiteral("終点（ミリ単位）"));
    EXPECT_EQ(form.XposEdit->text(), QStringLiteral("1.0"));
    EXPECT_EQ(form.YposEdit->text(), QStringLiteral("2.0"));
    EXPECT_EQ(form.WidthEdit->text(), QStringLiteral("10.0"));
    EXPECT_EQ(form.HeightEdit->text(), QStringLiteral("5.0"));
    // Typed 1.2 mm becomes 10 dots; Enter in the field does not close.
    form.XposEdit->setFocus();
    form.XposEdit->selectAll();
    QTest::keyClicks(form.XposEdit, QStringLiteral("1.2"));
    // 1.2 mm × 8 = 9.6 dots, stored as 10.
    QTest::keyClick(form.XposEdit, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
    form.KoushinBtn->click();
    EXPECT_EQ(line->Rect, (TRect{10, 16, 80, 40}));
    EXPECT_TRUE(form.isVisible());
    form.hide();

    talk* rect = Select(otRect, {8, 16, 80, 40});
    Show();
    EXPECT_EQ(form.PositionGroup->title(), QStringLiteral("位置（ミリ単位）"));
    EXPECT_EQ(form.WidthEdit->text(), QStringLiteral("9.0"));
    EXPECT_EQ(form.HeightEdit->text(), QStringLiteral("3.0"));
    // OK with nothing edited leaves the rectangle as it was.
    form.OKBtn->click();
    EXPECT_EQ(rect->Rect, (TRect{8, 16, 80, 40}));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(PropertyFormTest, ThickAndThinPens) {
    talk* item = Select(otRect, {0, 0, 40, 40});
    // A width above 1 opens in thick mode: the width edit is enabled and the style boxes are
    // disabled.
    item->LineWidth = 5;
    Show();
    EXPECT_TRUE(form.LineSizeRadioBtn->isChecked());
    EXPECT_FALSE(form.LineStyleRadioBtn->isChecked());
    EXPECT_EQ(form.LineWidthEdit->value(), 5);
    EXPECT_FALSE(form.SolidLineBtn->isEnabled());
    EXPECT_TRUE(form.LineWidthEdit->isEnabled());
    form.LineStyleRadioBtn->click();
    EXPECT_FALSE(form.LineSizeRadioBtn->isChecked());
    EXPECT_TRUE(form.SolidLineBtn->isEnabled());
    EXPECT_FALSE(form.LineWidthEdit->isEnabled());
    // One style box at a time; none checked stores the dash-dot pen.
    form.DotLineBtn->click();
    EXPECT_FALSE(form.SolidLineBtn->isChecked());
    // The second click unchecks DotLineBtn, leaving no style box checked.
    form.DotLineBtn->click();
    form.KoushinBtn->click();
    // Applying in style mode stores width 1.
    EXPECT_EQ(item->LineWidth, 1);
    EXPECT_EQ(item->LineStyle, psDashDot);
}

TEST_F(PropertyFormTest, CancelAfterApplyKeepsTheApplied) {
    talk* item = Select(otEllipse, {0, 0, 40, 40});
    item->Fill = 0;
    Show();
    form.PaintButtons->button(1)->click();
    form.KoushinBtn->click();
    // 更新 already wrote Fill, and Cancel does not undo it.
    form.CanselBtn->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(item->Fill, 1);
}

TEST_F(PropertyFormTest, TextFontAndAMissingFontName) {
    talk* item = Select(otText, {0, 0, 80, 30});
    // A face that is not installed is still shown in the combo and written back unchanged on OK.
    item->Font.SetName("NoSuchFace");
    item->Font.SetHeight(20);
    Show();
    EXPECT_EQ(form.FNameEdit->currentText(), QStringLiteral("NoSuchFace"));
    EXPECT_EQ(form.FSizeEdit->value(), 20);
    form.KakuButtons->button(2)->click();
    form.HouButtons->button(1)->click();
    // The preview follows direction and angle before OK: KakuButtons 2 gives ang180, and
    // HouButtons 1 gives Vertical 1.
    EXPECT_EQ(form.PreviewItem->Angle, ang180);
    EXPECT_EQ(form.PreviewItem->Vertical, 1);
    form.OKBtn->click();
    EXPECT_EQ(item->Font->Name, "NoSuchFace");
    EXPECT_EQ(item->Font->Height, 20);
    EXPECT_EQ(item->Angle, ang180);
    EXPECT_EQ(item->Vertical, 1);
}

} // namespace
} // namespace rk
