/*
 * Edits the properties of one drawing object on three tabs: line style and fill, text font, size,
 * direction and angle, and position and size in millimetres. Each non-spontaneous show rebuilds
 * the font list and asks TargetCanvas, if set, to ReadProperty into WorkItem. LoadProperties then
 * turns WorkItem into DrawingObjectValues, shows only the tabs that object kind uses and fills the
 * controls. Values reads the controls back, and StoreProperties writes them into WorkItem. The
 * update button also passes WorkItem to TargetCanvas through WriteProperty, and OK does the same
 * and then accepts. A small canvas of its own, holding one text item, previews the font, size,
 * direction and angle as they change.
 */
#include "app/newdata/propertyform.h"

#include "app/properties/propertypanel.h"
#include "components/rectobj.h"
#include "components/widgets/controlnames.h"
#include "components/widgets/floatedit.h"
#include "components/widgets/rectobjview.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/gdi.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rk {

namespace {

// The preview canvas, its text rectangle and the host widget all use these two sizes, so the three
// stay the same size.
constexpr int kPreviewWidth = 200;
constexpr int kPreviewHeight = 60;
// Converted with Cp932 before the preview text item receives it.
const char kPreviewText[] = " AaZzあア亜 ";

// A small picture of a pen style beside its check box.
QLabel* StylePicture(std::uint8_t style, QWidget* parent) {
    // A 60 by 9 white strip with a one-pixel line across row 4 in the given pen style.
    QImage image = NewCanvasImage(60, 9, clWhite);
    {
        // The painter lives in its own scope so it has finished with the image before the image
        // becomes a pixmap.
        QPainter p(&image);
        p.setPen(GdiPen(clBlack, style, 1));
        GdiLine(p, 0, 4, 60, 4);
    }
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap::fromImage(image));
    return label;
}

// SetFMajor 3 and SetFMiner 1 give the millimetre format that LoadProperties' comment ties to
// 999.9 mm.
TFloatEdit* MmEdit(QWidget* parent) {
    auto* edit = new TFloatEdit(parent);
    edit->SetFMajor(3);
    edit->SetFMiner(1);
    edit->SetValue(0);
    return edit;
}

// Each button's id is its caption's index, and button 0 starts checked. `buttons` receives a
// QButtonGroup owned by the group box. Captions must not be empty, or button(0) is null.
QGroupBox* RadioGroup(const QString& title, const QStringList& captions, QButtonGroup*& buttons,
                      QWidget* parent, bool horizontal = false) {
    auto* group = new QGroupBox(title, parent);
    buttons = new QButtonGroup(group);
    QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(group))
                                    : static_cast<QBoxLayout*>(new QVBoxLayout(group));
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], group);
        buttons->addButton(button, i);
        layout->addWidget(button);
    }
    buttons->button(0)->setChecked(true);
    return group;
}

} // namespace

// WorkItem starts as a text object with an empty image; it is what ReadProperty fills and
// WriteProperty reads.
TPropertyForm::TPropertyForm(QWidget* owner)
    : QDialog(owner), WorkItem(std::make_unique<talk>(otText)), preview_(std::make_unique<TRectObj>()) {
    setWindowTitle(QStringLiteral("プロパティの設定"));
    WorkItem->Image = std::make_unique<QImage>();

    PropertyPage = new QTabWidget(this);

    // The line page.
    LineSheet = new QWidget(PropertyPage);
    auto* styleGroup = new QGroupBox(QStringLiteral("線種"), LineSheet);
    SolidLineBtn = new QCheckBox(styleGroup);
    DotLineBtn = new QCheckBox(styleGroup);
    DashLineBtn = new QCheckBox(styleGroup);
    DashDotLineBtn = new QCheckBox(styleGroup);
    auto* styles = new QGridLayout(styleGroup);
    // Each check box is paired with the pen style its picture shows. StyleBoxClick allows at most
    // one of them to be checked, but also allows none.
    const std::pair<QCheckBox*, std::uint8_t> boxes[] = {
        {SolidLineBtn, psSolid}, {DotLineBtn, psDot}, {DashLineBtn, psDash}, {DashDotLineBtn, psDashDot}};
    int row = 0;
    for (const auto& [box, style] : boxes) {
        styles->addWidget(box, row, 0);
        styles->addWidget(StylePicture(style, styleGroup), row, 1);
        // The box is captured by value so each lambda keeps its own check box.
        connect(box, &QCheckBox::clicked, this, [this, b = box] { StyleBoxClick(b); });
        ++row;
    }
    LineStyleRadioBtn = new QRadioButton(QStringLiteral("細線"), styleGroup);
    LineSizeRadioBtn = new QRadioButton(QStringLiteral("太線"), styleGroup);
    // The two work as a pair of their own; the dialog keeps them opposite.
    LineStyleRadioBtn->setAutoExclusive(false);
    LineSizeRadioBtn->setAutoExclusive(false);
    LineWidthEdit = new QSpinBox(styleGroup);
    // The width starts at the minimum. It only takes effect while the thick button is on (see
    // ApplyThickness).
    LineWidthEdit->setRange(kLineWidthMin, kLineWidthMax);
    LineWidthEdit->setValue(kLineWidthMin);
    styles->addWidget(LineStyleRadioBtn, 0, 2);
    styles->addWidget(LineSizeRadioBtn, 1, 2);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(LineWidthEdit);
    widthRow->addWidget(new QLabel(QStringLiteral("ポイント"), styleGroup));
    styles->addLayout(widthRow, 2, 2);
    // Ids 0 and 1. Values maps any id other than 1 to 0.
    PaintGroup = RadioGroup(QStringLiteral("塗りつぶし"), {QStringLiteral("透明"), QStringLiteral("白")},
                            PaintButtons, LineSheet);
    auto* lineLayout = new QHBoxLayout(LineSheet);
    lineLayout->addWidget(styleGroup);
    lineLayout->addWidget(PaintGroup);
    connect(LineStyleRadioBtn, &QRadioButton::clicked, this, [this] { LineStyleRadioBtnClick(); });
    connect(LineSizeRadioBtn, &QRadioButton::clicked, this, [this] { LineSizeRadioBtnClick(); });

    // The text page.
    TextSheet = new QWidget(PropertyPage);
    FNameEdit = new QComboBox(TextSheet);
    FNameEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    FSizeEdit = new QSpinBox(TextSheet);
    FSizeEdit->setRange(kObjectFontSizeMin, kObjectFontSizeMax);
    // FormShow resets this default again on every show, before the object's values are loaded.
    FSizeEdit->setValue(12);
    HouGroup = RadioGroup(QStringLiteral("方向"), {QStringLiteral("横並び"), QStringLiteral("縦並び")},
                          HouButtons, TextSheet);
    KakuGroup = RadioGroup(QStringLiteral("角度"),
                           {QStringLiteral("０°"), QStringLiteral("９０°"), QStringLiteral("１８０°"),
                            QStringLiteral("２７０°")},
                           KakuButtons, TextSheet);
    auto* sampleGroup = new QGroupBox(QStringLiteral("サンプル"), TextSheet);
    preview_->Width = kPreviewWidth;
    preview_->Height = kPreviewHeight;
    preview_->Color = clWhite;
    preview_->SetRectColor(clBlack);
    preview_->SetRectStyle(rsRect);
    // The single text item covers the whole canvas. The handlers below change only this item and
    // then invalidate the canvas.
    PreviewItem = preview_->NewText(Cp932(kPreviewText).c_str());
    PreviewItem->Rect = {0, 0, kPreviewWidth, kPreviewHeight};
    // The canvas is inactive with editing off and its view disabled, so the sample only displays
    // text.
    preview_->NotActive();
    preview_->SetEditEnabledFlg(false);
    auto* previewHost = new QWidget(sampleGroup);
    previewHost->setFixedSize(kPreviewWidth, kPreviewHeight);
    PV = new TRectObjView(preview_.get(), previewHost);
    PV->setEnabled(false);
    auto* sampleLayout = new QVBoxLayout(sampleGroup);
    sampleLayout->addWidget(previewHost);
    auto* fontFields = new QFormLayout;
    auto* nameLbl = new QLabel(QStringLiteral("フォント(&F)"), TextSheet);
    auto* sizeLbl = new QLabel(QStringLiteral("サイズ(&Z)"), TextSheet);
    nameLbl->setBuddy(FNameEdit);
    sizeLbl->setBuddy(FSizeEdit);
    fontFields->addRow(nameLbl, FNameEdit);
    fontFields->addRow(sizeLbl, FSizeEdit);
    auto* textGroups = new QHBoxLayout;
    textGroups->addWidget(HouGroup);
    textGroups->addWidget(KakuGroup);
    auto* textLayout = new QVBoxLayout(TextSheet);
    textLayout->addLayout(fontFields);
    textLayout->addLayout(textGroups);
    textLayout->addWidget(sampleGroup);
    // activated fires only on a user pick, not on setCurrentIndex, so LoadProperties sets the
    // preview font itself.
    connect(FNameEdit, &QComboBox::activated, this, [this] { FNameListClick(); });
    // The size reaches the preview both on every value change and when editing finishes.
    connect(FSizeEdit, &QSpinBox::valueChanged, this, [this] { FSizeEditExit(); });
    connect(FSizeEdit, &QSpinBox::editingFinished, this, [this] { FSizeEditExit(); });
    connect(HouButtons, &QButtonGroup::idClicked, this, [this] { HouGroupClick(); });
    connect(KakuButtons, &QButtonGroup::idClicked, this, [this] { KakuGroupClick(); });

    // The general page.
    RectSheet = new QWidget(PropertyPage);
    PositionGroup = new QGroupBox(RectSheet);
    SizeGroup = new QGroupBox(RectSheet);
    XposEdit = MmEdit(PositionGroup);
    YposEdit = MmEdit(PositionGroup);
    WidthEdit = MmEdit(SizeGroup);
    HeightEdit = MmEdit(SizeGroup);
    auto* position = new QFormLayout(PositionGroup);
    position->addRow(QStringLiteral("Ｘ 方向 ："), XposEdit);
    position->addRow(QStringLiteral("Ｙ 方向 ："), YposEdit);
    auto* size = new QFormLayout(SizeGroup);
    size->addRow(QStringLiteral("Ｘ 方向 ："), WidthEdit);
    size->addRow(QStringLiteral("Ｙ 方向 ："), HeightEdit);
    auto* rectLayout = new QHBoxLayout(RectSheet);
    rectLayout->addWidget(PositionGroup);
    rectLayout->addWidget(SizeGroup);
    // Enter in the four numbers is read there and goes no further, so that
    // it never closes the dialog by the default button.
    for (TFloatEdit* edit : {XposEdit, YposEdit, WidthEdit, HeightEdit}) {
        // SetTextToVal(true) commits the typed text to the value. Clearing the key stops it from
        // travelling on.
        edit->OnKeyPress = [edit](QChar& key) {
            if (key == QChar(13)) {
                edit->SetTextToVal(true);
                key = QChar();
            }
        };
    }

    PropertyPage->addTab(LineSheet, QStringLiteral("線"));
    PropertyPage->addTab(TextSheet, QStringLiteral("テキスト"));
    PropertyPage->addTab(RectSheet, QStringLiteral("全般"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CanselBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    KoushinBtn = new QPushButton(QStringLiteral("更新"), this);
    // Only OK is the default button. The other two have auto-default off, so focus on them does
    // not take Enter from OK.
    OKBtn->setDefault(true);
    KoushinBtn->setAutoDefault(false);
    CanselBtn->setAutoDefault(false);
    // OK writes the values exactly as the update button does before closing. Cancel only rejects,
    // so it does not undo writes from earlier update clicks.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        KoushinBtnClick();
        accept();
    });
    connect(KoushinBtn, &QPushButton::clicked, this, &TPropertyForm::KoushinBtnClick);
    connect(CanselBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CanselBtn);
    buttons->addWidget(KoushinBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PropertyPage);
    layout->addLayout(buttons);

    // Gives each control the object name paired with it in this list.
    NameControls({{PropertyPage, "PropertyPage"},
                  {LineSheet, "LineSheet"},
                  {TextSheet, "TextSheet"},
                  {RectSheet, "RectSheet"},
                  {SolidLineBtn, "SolidLineBtn"},
                  {DotLineBtn, "DotLineBtn"},
                  {DashLineBtn, "DashLineBtn"},
                  {DashDotLineBtn, "DashDotLineBtn"},
                  {LineStyleRadioBtn, "LineStyleRadioBtn"},
                  {LineSizeRadioBtn, "LineSizeRadioBtn"},
                  {LineWidthEdit, "LineWidthEdit"},
                  {PaintGroup, "PaintGroup"},
                  {FNameEdit, "FNameEdit"},
                  {FSizeEdit, "FSizeEdit"},
                  {HouGroup, "HouGroup"},
                  {KakuGroup, "KakuGroup"},
                  {PV, "PV"},
                  {PositionGroup, "PositionGroup"},
                  {SizeGroup, "SizeGroup"},
                  {XposEdit, "XposEdit"},
                  {YposEdit, "YposEdit"},
                  {WidthEdit, "WidthEdit"},
                  {HeightEdit, "HeightEdit"},
                  {OKBtn, "OKBtn"},
                  {CanselBtn, "CanselBtn"},
                  {KoushinBtn, "KoushinBtn"}});
}

TPropertyForm::~TPropertyForm() {
    // The view lets go of the preview canvas before the canvas goes.
    PV->SetCanvas(nullptr);
}

void TPropertyForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows from the window system are skipped, so edits made in the open dialog are
    // not overwritten by a reload.
    if (!event->spontaneous()) FormShow();
}

void TPropertyForm::FormShow() {
    FNameEdit->clear();
    // The list is filtered by TPropertyPanel::FontListFrom from the system families plus the
    // substituted names, then reset to its first entry before the object is read.
    FNameEdit->addItems(TPropertyPanel::FontListFrom(QFontDatabase::families() + SubstitutedFontNames()));
    FNameEdit->setCurrentIndex(0);
    FSizeEdit->setValue(12);
    // Without a target canvas, WorkItem keeps whatever it last held; at first that is the text
    // object made in the constructor.
    if (TargetCanvas) TargetCanvas->ReadProperty(WorkItem.get());
    LoadProperties();
    // Opens on the first visible tab in the order line, text, general. The general tab is always
    // visible, so one is always selected.
    for (QWidget* page : {LineSheet, TextSheet, RectSheet}) {
        const int index = PropertyPage->indexOf(page);
        if (PropertyPage->isTabVisible(index)) {
            PropertyPage->setCurrentIndex(index);
            break;
        }
    }
}

void TPropertyForm::LoadProperties() {
    const DrawingObjectValues v = LoadDrawingObject(*WorkItem);
    PropertyPage->setTabVisible(PropertyPage->indexOf(LineSheet), ShowsLinePage(v.Kind));
    PropertyPage->setTabVisible(PropertyPage->indexOf(TextSheet), ShowsTextPage(v.Kind));
    PropertyPage->setTabVisible(PropertyPage->indexOf(RectSheet), true);

    SolidLineBtn->setChecked(v.Style == StyleBox::Solid);
    DotLineBtn->setChecked(v.Style == StyleBox::Dot);
    DashLineBtn->setChecked(v.Style == StyleBox::Dash);
    DashDotLineBtn->setChecked(v.Style == StyleBox::DashDot);
    LineWidthEdit->setValue(v.LineWidthEdit);
    LineStyleRadioBtn->setChecked(!v.Thick);
    LineSizeRadioBtn->setChecked(v.Thick);
    // Matches the enabled state of the style boxes and width edit to the thickness just set.
    // Setting the buttons through setChecked does not run the click handlers.
    ApplyThickness(v.Thick);
    // PaintIndex, HouIndex and KakuIndex must be valid button ids, or button() returns null.
    PaintButtons->button(v.PaintIndex)->setChecked(true);

    // A font the list lacks is shown as it is stored, so that OK keeps it.
    const QString name = FromCp932(v.FontName);
    int index = FNameEdit->findText(name);
    if (index < 0 && !name.isEmpty()) {
        FNameEdit->addItem(name);
        index = FNameEdit->count() - 1;
    }
    // An empty name that is not in the list gives index -1 and clears the selection. Values then
    // leaves FontName as the default of DrawingObjectValues.
    FNameEdit->setCurrentIndex(index);
    // Kinds without a text page keep their stored size through hiddenFontSize_, because FSizeEdit
    // is left untouched for them.
    hiddenFontSize_ = v.FontSize;
    if (ShowsTextPage(v.Kind)) FSizeEdit->setValue(v.FontSize);
    HouButtons->button(v.HouIndex)->setChecked(true);
    KakuButtons->button(v.KakuIndex)->setChecked(true);

    // For a line, the position group holds the start point and the size group the end point.
    const bool line = v.Kind == otLine;
    PositionGroup->setTitle(line ? QStringLiteral("始点（ミリ単位）") : QStringLiteral("位置（ミリ単位）"));
    SizeGroup->setTitle(line ? QStringLiteral("終点（ミリ単位）") : QStringLiteral("サイズ（ミリ単位）"));
    // Numbers the edits cannot hold (beyond 999.9 mm, or negative) leave the
    // edit's old value, as the edits refuse them.
    XposEdit->SetValue(v.Xpos);
    YposEdit->SetValue(v.Ypos);
    WidthEdit->SetValue(v.Width);
    HeightEdit->SetValue(v.Height);

    // The preview takes the stored values even when the text page is hidden.
    PreviewItem->Font.SetName(v.FontName);
    PreviewItem->Font.SetHeight(v.FontSize);
    PreviewItem->Vertical = v.HouIndex == 1;
    PreviewItem->Angle = static_cast<std::uint8_t>(v.KakuIndex);
    preview_->Invalidate();
}

DrawingObjectValues TPropertyForm::Values() const {
    DrawingObjectValues v;
    v.Kind = WorkItem->ObjType;
    // The first checked box wins, and StyleBox::None results when no box is checked.
    v.Style = SolidLineBtn->isChecked()     ? StyleBox::Solid
              : DotLineBtn->isChecked()     ? StyleBox::Dot
              : DashLineBtn->isChecked()    ? StyleBox::Dash
              : DashDotLineBtn->isChecked() ? StyleBox::DashDot
                                            : StyleBox::None;
    v.Thick = LineSizeRadioBtn->isChecked();
    v.LineWidthEdit = LineWidthEdit->value();
    v.PaintIndex = PaintButtons->checkedId() == 1 ? 1 : 0;
    if (FNameEdit->currentIndex() >= 0)
        v.FontName = ToCp932(FNameEdit->currentText()).value_or(WorkItem->Font->Name);
    v.FontSize = ShowsTextPage(v.Kind) ? FSizeEdit->value() : hiddenFontSize_;
    v.HouIndex = HouButtons->checkedId() == 1 ? 1 : 0;
    // If no angle button is checked, checkedId() returns -1, which becomes 0.
    v.KakuIndex = std::max(0, KakuButtons->checkedId());
    v.Xpos = XposEdit->Value();
    v.Ypos = YposEdit->Value();
    v.Width = WidthEdit->Value();
    v.Height = HeightEdit->Value();
    return v;
}

void TPropertyForm::StoreProperties() {
    // Commits text typed without Enter, so Value() below sees what is shown.
    for (TFloatEdit* edit : {XposEdit, YposEdit, WidthEdit, HeightEdit})
        edit->SetTextToVal(true);
    StoreDrawingObject(Values(), *WorkItem);
}

void TPropertyForm::KoushinBtnClick() {
    StoreProperties();
    // Without a target canvas, only WorkItem changes.
    if (TargetCanvas) TargetCanvas->WriteProperty(WorkItem.get());
}

// When thick, the style boxes are disabled and the width edit gets the default palette back. When
// thin, the edit is disabled and its base uses the Button colour. For example, choosing thin greys
// out LineWidthEdit while all four style boxes become usable.
void TPropertyForm::ApplyThickness(bool thick) {
    for (QCheckBox* box : {SolidLineBtn, DotLineBtn, DashLineBtn, DashDotLineBtn})
        box->setEnabled(!thick);
    LineWidthEdit->setEnabled(thick);
    QPalette palette = LineWidthEdit->palette();
    palette.setColor(QPalette::Base, palette.color(thick ? QPalette::Base : QPalette::Button));
    LineWidthEdit->setPalette(thick ? QPalette() : palette);
}

// With auto-exclusive off, a click could uncheck the clicked button. Forcing both states keeps
// exactly one of the pair on.
void TPropertyForm::LineStyleRadioBtnClick() {
    LineStyleRadioBtn->setChecked(true);
    LineSizeRadioBtn->setChecked(false);
    ApplyThickness(false);
}

void TPropertyForm::LineSizeRadioBtnClick() {
    LineSizeRadioBtn->setChecked(true);
    LineStyleRadioBtn->setChecked(false);
    ApplyThickness(true);
}

void TPropertyForm::StyleBoxClick(QCheckBox* box) {
    // Unchecking a box leaves every box unchecked, which Values reads as StyleBox::None.
    if (!box->isChecked()) return;
    for (QCheckBox* other : {SolidLineBtn, DotLineBtn, DashLineBtn, DashDotLineBtn})
        if (other != box) other->setChecked(false);
}

void TPropertyForm::FNameListClick() {
    // If the conversion fails, the preview keeps its old font but is still repainted.
    if (auto name = ToCp932(FNameEdit->currentText())) PreviewItem->Font.SetName(*name);
    preview_->Invalidate();
}

void TPropertyForm::FSizeEditExit() {
    PreviewItem->Font.SetHeight(FSizeEdit->value());
    preview_->Invalidate();
}

void TPropertyForm::HouGroupClick() {
    // Id 1 is vertical, and any other id is horizontal.
    PreviewItem->Vertical = HouButtons->checkedId() == 1 ? 1 : 0;
    preview_->Invalidate();
}

void TPropertyForm::KakuGroupClick() {
    // Angle takes the button index 0 to 3 directly, and -1 when nothing is checked is clamped to
    // 0.
    PreviewItem->Angle = static_cast<std::uint8_t>(std::max(0, KakuButtons->checkedId()));
    preview_->Invalidate();
}

} // namespace rk
