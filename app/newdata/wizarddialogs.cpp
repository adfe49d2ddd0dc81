/*
 * Builds the two small dialogs of the wizard. TSecGrpDialog pairs a four-button radio group, whose
 * ids are the line counts 0 to 3, with a list of character sizes. Load sets both from the wizard's
 * values, and SelectedLines and SelectedFontHeight read them back after the dialog closes. TZenDlg
 * takes a total length and a count and shows the pitch worked out from them in a field that cannot
 * be typed into. The pitch is worked out again whenever a watched control gains focus and once
 * more when OK is pressed, so Pitch read after accept matches the last values typed.
 */
#include "app/newdata/wizarddialogs.h"

#include "app/newdata/logic/wizardrules.h"
#include "components/widgets/controlnames.h"
#include "components/widgets/floatedit.h"
#include "platform/captions.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rk {

TSecGrpDialog::TSecGrpDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("２段落目の設定"));
    auto* lines = new QGroupBox(QStringLiteral("行数"), this);
    LineNoGroup = new QButtonGroup(this);
    LineNoBtn20 = new QRadioButton(QStringLiteral("なし"), lines);
    LineNoBtn21 = new QRadioButton(QStringLiteral("１行"), lines);
    LineNoBtn22 = new QRadioButton(QStringLiteral("２行"), lines);
    LineNoBtn23 = new QRadioButton(QStringLiteral("３行"), lines);
    auto* lineLayout = new QHBoxLayout(lines);
    // Each button's id equals its place in the list, so id N stands for N lines. Load picks a
    // button by that id and SelectedLines returns it, so the order of this list must not change.
    int id = 0;
    for (QRadioButton* b : {LineNoBtn20, LineNoBtn21, LineNoBtn22, LineNoBtn23}) {
        LineNoGroup->addButton(b, id++);
        lineLayout->addWidget(b);
    }
    LineNoBtn20->setChecked(true);
    FontSize = new QComboBox(this);
    // Exactly eight names are taken from kInfoSizeNames; the index picked is what
    // SelectedFontHeight turns back into a height.
    for (int i = 0; i < 8; ++i)
        FontSize->addItem(QString::fromUtf8(kInfoSizeNames[i]));
    FontSize->setCurrentIndex(0);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(kCancelCaption, this);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("文字サイズ"), FontSize);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lines);
    layout->addLayout(form);
    layout->addLayout(buttons);
    NameControls({{LineNoBtn20, "LineNoBtn20"},
                  {LineNoBtn21, "LineNoBtn21"},
                  {LineNoBtn22, "LineNoBtn22"},
                  {LineNoBtn23, "LineNoBtn23"},
                  {FontSize, "FontSize"},
                  {OKBtn, "OKBtn"},
                  {CancelBtn, "CancelBtn"}});
}

void TSecGrpDialog::Load(int secondLines, int secondFontHeight) {
    // Any count outside 1 to 3, negative or too large, falls back to button 0; for example, 5
    // checks the first button.
    LineNoGroup->button(secondLines >= 1 && secondLines <= 3 ? secondLines : 0)->setChecked(true);
    FontSize->setCurrentIndex(SecondSizeEntry(secondFontHeight));
}

int TSecGrpDialog::SelectedLines() const {
    // checkedId is -1 when no button of the group is checked; std::max turns that into 0 lines.
    return std::max(0, LineNoGroup->checkedId());
}

int TSecGrpDialog::SelectedFontHeight() const {
    return SecondSizeHeight(FontSize->currentIndex());
}

namespace {

// Makes a TFloatEdit, passes the two digit counts and the range straight to SetShape, then sets
// the starting value.
TFloatEdit* NumberEdit(QWidget* parent, int major, int miner, double min, double max, double value) {
    auto* edit = new TFloatEdit(parent);
    edit->SetShape(major, miner, min, max);
    edit->SetValue(value);
    return edit;
}

} // namespace

TZenDlg::TZenDlg(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("全長入力"));
    ZencyoEdit = NumberEdit(this, 6, 2, 3, 100000, 10.00);
    KyokuEdit = NumberEdit(this, 4, 0, 1, 9999, 1);
    PitchEdit = NumberEdit(this, 3, 2, 3, 100, 10.00);
    // The pitch is only ever computed by UpdatePitch, never typed.
    PitchEdit->setReadOnly(true);
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    CancelBtn = new QPushButton(kCancelCaption, this);
    // Neither button becomes the default when it takes focus, so Enter is not turned into a button
    // click by the dialog; the event filter decides what Enter does in the two input fields.
    OkBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    // The pitch is worked out again before accept, so text typed into a field and never left still
    // counts in what Pitch returns.
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        UpdatePitch();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("全長"), ZencyoEdit);
    form->addRow(QStringLiteral("極数"), KyokuEdit);
    form->addRow(QStringLiteral("ピッチ"), PitchEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    NameControls({{ZencyoEdit, "ZencyoEdit"},
                  {KyokuEdit, "KyokuEdit"},
                  {PitchEdit, "PitchEdit"},
                  {OkBtn, "OkBtn"},
                  {CancelBtn, "CancelBtn"}});
    // Cancel is not watched. Focus entering any of these four controls recomputes the pitch, for
    // example after a length is typed and Tab moves to the count.
    for (QWidget* w : {static_cast<QWidget*>(ZencyoEdit), static_cast<QWidget*>(KyokuEdit),
                       static_cast<QWidget*>(PitchEdit), static_cast<QWidget*>(OkBtn)})
        w->installEventFilter(this);
}

void TZenDlg::UpdatePitch() {
    ZencyoEdit->SetTextToVal(true);
    KyokuEdit->SetTextToVal(true);
    // The count's value is cut to an int before TotalLengthPitch gets it.
    PitchEdit->SetValue(TotalLengthPitch(ZencyoEdit->Value(), int(KyokuEdit->Value())));
}

double TZenDlg::Pitch() const {
    return PitchEdit->Value();
}

bool TZenDlg::eventFilter(QObject* watched, QEvent* event) {
    // This runs for every focus-in of a watched control, and the event still goes on to the
    // control; only Enter in the two input fields is swallowed below.
    if (event->type() == QEvent::FocusIn) UpdatePitch();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the length field moves focus to the count field, and Enter in the count
            // field moves it to OK. Returning true keeps the key from the dialog; Enter on OK or
            // on the pitch field passes through.
            if (watched == ZencyoEdit) {
                ZencyoEdit->SetTextToVal(true);
                KyokuEdit->setFocus();
                return true;
            }
            if (watched == KyokuEdit) {
                KyokuEdit->SetTextToVal(true);
                OkBtn->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rk
