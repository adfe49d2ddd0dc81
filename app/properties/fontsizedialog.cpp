/*
 * Edits the font of one line of a KDat pole, or of the whole pole: the font name, the size entry
 * and, for the whole pole, the character and line gaps. A sample canvas shows the choice.
 * LoadLineFont ties the dialog to a pole and line and notes an item that did not exist under the
 * line's tag before loading. OK passes Choice to ApplyFontDialog. done, which every close goes
 * through, deletes that noted item unless the dialog was accepted, then lets the pole go. The size
 * list switches between the glyph and full lists as the chosen name is or is not a glyph font.
 * Enter and Esc move focus forward and back through the controls.
 */
#include "app/properties/fontsizedialog.h"

#include "app/properties/propertypanel.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/font.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace rk {

namespace {

// The list shown from construction until SwitchSizeList first replaces it. It has nine entries,
// the last one automatic.
const QStringList kStartSizes = {
    QStringLiteral("SSサイズ"),   QStringLiteral("Sサイズ"),    QStringLiteral("Mサイズ"),
    QStringLiteral("Ｌサイズ"),   QStringLiteral("２Ｌサイズ"), QStringLiteral("３Ｌサイズ"),
    QStringLiteral("４Ｌサイズ"), QStringLiteral("５Ｌサイズ"), QStringLiteral("自動設定")};
const QStringList kGlyphSizes = {QStringLiteral("Ｓ文字"), QStringLiteral("Ｍ文字"),
                                 QStringLiteral("Ｌ文字")};
const QStringList kFullSizes = {
    QStringLiteral("SS文字"), QStringLiteral("Ｓ文字"), QStringLiteral("Ｍ文字"),
    QStringLiteral("Ｌ文字"), QStringLiteral("2L文字"), QStringLiteral("3L文字"),
    QStringLiteral("4L文字"), QStringLiteral("5L文字"), QStringLiteral("自動設定")};

// Six characters, so the sample's width adds five character gaps.
const char kSampleText[] = "ABC123";
constexpr int kSampleWidth = 191;
constexpr int kSampleHeight = 143;

// Shows a canvas and repaints whenever the canvas asks. The widget owns the
// canvas, so the callback it hooks lives exactly as long as the widget: no
// order in which the dialog's parts are torn down can leave it dangling.
class SampleCanvas : public QWidget {
public:
    // Canvas and widget are given the same size, so the canvas covers exactly the widget.
    SampleCanvas(int width, int height, QWidget* parent)
        : QWidget(parent), canvas_(std::make_unique<TRectObj>()) {
        canvas_->Width = width;
        canvas_->Height = height;
        setFixedSize(width, height);
        canvas_->OnInvalidate = [this] { update(); };
    }
    TRectObj& Canvas() { return *canvas_; }

protected:
    // Each repaint runs the canvas's own Paint before PaintOnControl draws onto the widget.
    void paintEvent(QPaintEvent*) override {
        canvas_->Paint();
        QPainter p(this);
        canvas_->PaintOnControl(p);
    }

private:
    const std::unique_ptr<TRectObj> canvas_;
};

// Gap boxes take 0 to 20 dots and start at 2.
QSpinBox* GapBox(QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, 20);
    box->setValue(2);
    return box;
}

} // namespace

TFontSizeDialog::TFontSizeDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("フォントサイズのセット"));

    FNameEdit = new QComboBox(this);
    // Input method entry is turned off for the font list.
    FNameEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    // System font families and substituted names are passed together through FontListFrom.
    FNameEdit->addItems(TPropertyPanel::FontListFrom(QFontDatabase::families() + SubstitutedFontNames()));
    FNameEdit->setCurrentIndex(0);
    FSizeEdit = new QComboBox(this);
    FSizeEdit->addItems(kStartSizes);

    DotPnl = new QWidget(this);
    FontSplit = GapBox(DotPnl);
    LineSplit = GapBox(DotPnl);
    auto* gaps = new QFormLayout(DotPnl);
    gaps->setContentsMargins(0, 0, 0, 0);
    auto* fontSplitLbl = new QLabel(QStringLiteral("文字間ドット(&Z)"), DotPnl);
    auto* lineSplitLbl = new QLabel(QStringLiteral("行間ドット(&Z)"), DotPnl);
    fontSplitLbl->setBuddy(FontSplit);
    lineSplitLbl->setBuddy(LineSplit);
    gaps->addRow(fontSplitLbl, FontSplit);
    gaps->addRow(lineSplitLbl, LineSplit);

    // The sample: one text item, drawn unclipped, never selected or edited.
    auto* group = new QGroupBox(QStringLiteral("サンプル"), this);
    SamplePnl = new QWidget(group);
    // The SampleCanvas owns the canvas; RectObj and SampleItem are plain pointers into it and stay
    // valid as long as the widget does.
    auto* canvas = new SampleCanvas(kSampleWidth, kSampleHeight, SamplePnl);
    RectObj = &canvas->Canvas();
    RectObj->Color = clWhite;
    RectObj->SetRectColor(clBlack);
    SampleItem = RectObj->NewText(kSampleText);
    RectObj->SetRectOut(true);
    RectObj->NotActive();
    RectObj->SetEditEnabledFlg(false);
    SamplePnl->setAutoFillBackground(true);
    QPalette white = SamplePnl->palette();
    white.setColor(QPalette::Window, Qt::white);
    SamplePnl->setPalette(white);
    auto* samplePnlLayout = new QHBoxLayout(SamplePnl);
    samplePnlLayout->addWidget(canvas);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(SamplePnl);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(kCancelCaption, this);
    FNameEdit->setObjectName(QStringLiteral("FNameEdit"));
    FSizeEdit->setObjectName(QStringLiteral("FSizeEdit"));
    DotPnl->setObjectName(QStringLiteral("DotPnl"));
    FontSplit->setObjectName(QStringLiteral("FontSplit"));
    LineSplit->setObjectName(QStringLiteral("LineSplit"));
    SamplePnl->setObjectName(QStringLiteral("SamplePnl"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &TFontSizeDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QFormLayout;
    auto* nameLbl = new QLabel(QStringLiteral("フォント(&F)"), this);
    auto* sizeLbl = new QLabel(QStringLiteral("サイズ(&Z)"), this);
    nameLbl->setBuddy(FNameEdit);
    sizeLbl->setBuddy(FSizeEdit);
    fields->addRow(nameLbl, FNameEdit);
    fields->addRow(sizeLbl, FSizeEdit);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(DotPnl);
    left->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Only the name, the size and the character gap repaint the sample; the line gap does not,
    // since the sample has a single line.
    connect(FNameEdit, &QComboBox::currentIndexChanged, this, [this] { FNameEditChange(); });
    connect(FSizeEdit, &QComboBox::currentIndexChanged, this, [this] { FSizeEditChange(); });
    connect(FontSplit, &QSpinBox::valueChanged, this, [this] { FontSplitChange(); });
    // All six controls send their keys through eventFilter for the Enter and Esc handling in
    // FormKeyPress.
    for (QWidget* control : {static_cast<QWidget*>(FNameEdit), static_cast<QWidget*>(FSizeEdit),
                             static_cast<QWidget*>(FontSplit), static_cast<QWidget*>(LineSplit),
                             static_cast<QWidget*>(OKBtn), static_cast<QWidget*>(CancelBtn)})
        control->installEventFilter(this);
    // The first sample uses the first font in the list and entry 0 of the start list.
    UpdateFontSample();
}

TFontSizeDialog::~TFontSizeDialog() = default;

void TFontSizeDialog::LoadLineFont(KDat* pole, int line) {
    // With no pole, nothing changes, and the dialog keeps its earlier target.
    if (!pole) return;
    // Existence is checked before LineItemForEdit, so addedLine_ holds only an item not found
    // under the tag beforehand; for the whole pole it is never set.
    const bool lineExists = pole->FindItemByTag(FontLineTag(line)) != nullptr;
    talk* item = LineItemForEdit(*pole, line);
    addedLine_ = lineExists || line == kWholePole ? nullptr : item;
    loadedName_ = item->Font->Name;
    {
        // The blockers keep the change slots quiet while loading, and the sample is updated once
        // at the end. findText gives -1 for a font the list lacks, which shows no selection.
        const QSignalBlocker blockName(FNameEdit);
        FNameEdit->setCurrentIndex(FNameEdit->findText(FromCp932(loadedName_), Qt::MatchExactly));
    }
    // The list is switched first, so the size index that follows refers to the right list.
    SwitchSizeList(IsGlyphFontName(Glyphsets, loadedName_));
    const QSignalBlocker blockSize(FSizeEdit);
    FSizeEdit->setCurrentIndex(
        LineSizeEntry(Glyphsets, loadedName_, item->Font->Height, FSizeEdit->currentIndex()));
    // With a pole height of 0, the size list shows the automatic entry and is disabled, and
    // FormKeyPress passes over it.
    if (pole->FontHeight == 0) {
        // A glyph list has no automatic entry: it shows none, which keeps the height.
        FSizeEdit->setCurrentIndex(FSizeEdit->count() > kAutomaticSizeEntry ? kAutomaticSizeEntry : -1);
        FSizeEdit->setEnabled(false);
    } else {
        FSizeEdit->setEnabled(true);
    }
    // blockSize and blockGap last until the function returns, so the size and gap changes that
    // follow do not fire the slots either.
    const QSignalBlocker blockGap(FontSplit);
    FontSplit->setValue(pole->CharGap);
    LineSplit->setValue(pole->LineGap);
    // The gap controls show only when the whole pole is edited.
    DotPnl->setVisible(line == kWholePole);
    UpdateFontSample();
    // The target is set last, after the controls.
    TargetPole = pole;
    TargetLine = line;
}

FontChoice TFontSizeDialog::Choice() const {
    FontChoice choice;
    // A font the list lacks shows no selection; the line keeps it.
    const std::optional<std::string> name =
        FNameEdit->currentIndex() < 0 ? std::nullopt : ToCp932(FNameEdit->currentText());
    choice.Name = name ? *name : loadedName_;
    // Entry can be -1 when the list shows no selection.
    choice.Entry = FSizeEdit->currentIndex();
    choice.EntryCount = FSizeEdit->count();
    choice.CharGap = FontSplit->value();
    choice.LineGap = LineSplit->value();
    return choice;
}

void TFontSizeDialog::SwitchSizeList(bool glyph) {
    const int count = FSizeEdit->count();
    // The list is not rebuilt when it already has the right kind: the glyph count when a glyph
    // font is wanted, or more entries than that when it is not.
    if (glyph ? count == kGlyphSizeEntries : count > kGlyphSizeEntries) return;
    // The new entry is mapped from the old index before clear, and the blocker stops clear and
    // refill from firing FSizeEditChange.
    const int entry = SwitchedSizeEntry(FSizeEdit->currentIndex(), glyph);
    const QSignalBlocker block(FSizeEdit);
    FSizeEdit->clear();
    FSizeEdit->addItems(glyph ? kGlyphSizes : kFullSizes);
    FSizeEdit->setCurrentIndex(entry);
}

void TFontSizeDialog::UpdateFontSample() {
    const FontChoice choice = Choice();
    TFont font = *SampleItem->Font;
    font.Name = choice.Name;
    // When SampleFontHeight gives no height, the sample keeps its previous one.
    if (const std::optional<int> height = SampleFontHeight(choice.Entry)) font.Height = *height;
    SampleItem->Font = font;
    // The item is centred on the canvas with integer division: a canvas 191 wide and text 100 wide
    // gives Left 45 and Right 145.
    const int width = TextWidth(font, kSampleText) + 5 * choice.CharGap;
    SampleItem->Rect.Left = (RectObj->Width - width) / 2;
    SampleItem->Rect.Right = SampleItem->Rect.Left + width;
    RectObj->Invalidate();
}

// Forwards to the free function with this dialog's glyph sets and current choice.
void TFontSizeDialog::ApplyFontChoice(talk& item) const {
    rk::ApplyFontChoice(item, Glyphsets, Choice());
}

void TFontSizeDialog::FNameEditChange() {
    // A name missing from the list falls back to the loaded name through Choice, so the list kind
    // follows the line's own font.
    SwitchSizeList(IsGlyphFontName(Glyphsets, Choice().Name));
    UpdateFontSample();
}

void TFontSizeDialog::FSizeEditChange() {
    UpdateFontSample();
}

void TFontSizeDialog::FontSplitChange() {
    UpdateFontSample();
}

void TFontSizeDialog::OKBtnClick() {
    // Without a target, or when ApplyFontDialog refuses, the dialog rejects, which lets done
    // delete a line added by loading.
    if (TargetPole && ApplyFontDialog(*TargetPole, TargetLine, Glyphsets, Choice()))
        accept();
    else
        reject();
}

// Every close passes through here. A line added by loading is deleted only on a result other than
// Accepted, and only while it is still the item under its tag. The target is then cleared, so a
// later done leaves the pole alone.
void TFontSizeDialog::done(int result) {
    if (TargetPole && result != Accepted && addedLine_ &&
        TargetPole->FindItemByTag(FontLineTag(TargetLine)) == addedLine_)
        TargetPole->Del(addedLine_);
    addedLine_ = nullptr;
    if (TargetPole) TargetPole->NotActive();
    TargetPole = nullptr;
    TargetLine = 0;
    QDialog::done(result);
}

void TFontSizeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the font list on every show.
    FNameEdit->setFocus();
}

bool TFontSizeDialog::eventFilter(QObject* watched, QEvent* event) {
    // A key that FormKeyPress handles is used up and never reaches the control.
    if (event->type() == QEvent::KeyPress && FormKeyPress(watched, static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool TFontSizeDialog::FormKeyPress(QObject* control, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool esc = key == Qt::Key_Escape;
    if (!enter && !esc) return false;
    // isHidden reflects setVisible even before the dialog is shown.
    const bool gaps = !DotPnl->isHidden();
    QWidget* next = nullptr;
    // Enter moves forward and Esc back: name, size, character gap, line gap, OK. The gaps are
    // skipped when hidden. Esc on either button goes back to the last input, and Enter on a button
    // passes through to it.
    if (control == FNameEdit)
        next = enter ? static_cast<QWidget*>(FSizeEdit) : CancelBtn;
    else if (control == FSizeEdit)
        next = enter ? (gaps ? static_cast<QWidget*>(FontSplit) : OKBtn) : FNameEdit;
    else if (control == FontSplit)
        next = enter ? static_cast<QWidget*>(LineSplit) : FSizeEdit;
    else if (control == LineSplit)
        next = enter ? static_cast<QWidget*>(OKBtn) : FontSplit;
    else if ((control == OKBtn || control == CancelBtn) && esc)
        next = gaps ? static_cast<QWidget*>(LineSplit) : FSizeEdit;
    // A disabled target is left by asking again from that control. With the size list disabled,
    // Enter in the name field goes on to the character gap, or to OK when the gaps are hidden.
    if (!next) return false;
    // A disabled size list (automatic size) is passed over the same way.
    if (!next->isEnabled()) return FormKeyPress(next, key);
    // The tab reason makes focus act as if Tab had been pressed.
    next->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace rk
