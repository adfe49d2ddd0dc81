#pragma once
// Shows and changes the properties of the one selected drawing object of a
// shape canvas: line style and width, fill, text font, size, direction and
// angle, and its place and size in millimetres.
#include "app/newdata/logic/drawingproperties.h"

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace rk {

class TFloatEdit;
class TRectObj;
class TRectObjView;

class TPropertyForm : public QDialog {
    Q_OBJECT
public:
    explicit TPropertyForm(QWidget* owner = nullptr);
    ~TPropertyForm() override;

    // The canvas whose selected item is edited; set before showing.
    TRectObj* TargetCanvas = nullptr;
    // The selected item's properties as read, and as written back.
    std::unique_ptr<talk> WorkItem;
    talk* PreviewItem = nullptr;

    void LoadProperties();
    void StoreProperties();
    DrawingObjectValues Values() const;

    QTabWidget* PropertyPage;
    QWidget* LineSheet;
    QWidget* TextSheet;
    QWidget* RectSheet;
    QCheckBox* SolidLineBtn;
    QCheckBox* DotLineBtn;
    QCheckBox* DashLineBtn;
    QCheckBox* DashDotLineBtn;
    QRadioButton* LineStyleRadioBtn;
    QRadioButton* LineSizeRadioBtn;
    QSpinBox* LineWidthEdit;
    QGroupBox* PaintGroup;
    QButtonGroup* PaintButtons;
    QComboBox* FNameEdit;
    QSpinBox* FSizeEdit;
    QGroupBox* HouGroup;
    QButtonGroup* HouButtons;
    QGroupBox* KakuGroup;
    QButtonGroup* KakuButtons;
    TRectObjView* PV;
    QGroupBox* PositionGroup;
    QGroupBox* SizeGroup;
    TFloatEdit* XposEdit;
    TFloatEdit* YposEdit;
    TFloatEdit* WidthEdit;
    TFloatEdit* HeightEdit;
    QPushButton* OKBtn;
    QPushButton* CanselBtn;
    QPushButton* KoushinBtn;

public slots:
    void KoushinBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FNameListClick();
    void FSizeEditExit();
    void HouGroupClick();
    void KakuGroupClick();
    void LineStyleRadioBtnClick();
    void LineSizeRadioBtnClick();
    void StyleBoxClick(QCheckBox* box);
    // The thin/thick rule: the style boxes for thin lines, the width for thick.
    void ApplyThickness(bool thick);

    std::unique_ptr<TRectObj> preview_;
    // The font height loaded from an item whose text page is hidden: it
    // goes back unchanged.
    int hiddenFontSize_ = 12;
};

} // namespace rk
