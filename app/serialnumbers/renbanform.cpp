/*
 * Builds the serial-number dialog and links it to two poles that the command sets, StartPole and
 * EndPole, together with the list of lines. Each time the dialog is shown and each time the line
 * changes, the chosen line's text on each pole fills the start and end fields. OK writes a typed
 * start value back into the start pole and reads the mode and step into Range before the dialog
 * closes. An event filter on every child gives Enter and Esc their own path through the fields,
 * forward and back, before the controls see the key.
 */
#include "app/serialnumbers/renbanform.h"

#include "components/widgets/controlnames.h"
#include "components/widgets/floatedit.h"
#include "platform/captions.h"
#include "platform/cp932.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace rk {

TRenbanForm::TRenbanForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("連番入力"));

    TopStr = new QLineEdit(this);
    // Click focus keeps Tab from reaching the start field, so it takes focus only from code or
    // from the mouse.
    TopStr->setFocusPolicy(Qt::ClickFocus);
    LastStr = new QLineEdit(this);
    RenModeSel = new QComboBox(this);
    RenModeSel->addItems(
        {QStringLiteral("１０進連番"), QStringLiteral("１６進連番"), QStringLiteral("アルファベット")});
    RenModeSel->setCurrentIndex(0);
    RenDanSel = new QComboBox(this);
    RenStep = new TFloatEdit(this);
    RenStep->SetShape(2, 0, 1, 20);
    // FormShow sets the step back to 1 on every showing as well.
    RenStep->SetValue(1);
    OkBtn = new QPushButton(QStringLiteral("ＯＫ"), this);
    CanselBtn = new QPushButton(kCancelCaption, this);
    NameControls({{TopStr, "TopStr"},
                  {LastStr, "LastStr"},
                  {RenModeSel, "RenModeSel"},
                  {RenDanSel, "RenDanSel"},
                  {RenStep, "RenStep"},
                  {OkBtn, "OkBtn"},
                  {CanselBtn, "CanselBtn"}});

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("連番データ"), this), 0, 0);
    auto* values = new QHBoxLayout;
    values->addWidget(TopStr);
    values->addWidget(new QLabel(QStringLiteral("～"), this));
    values->addWidget(LastStr);
    grid->addLayout(values, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("連番モード"), this), 1, 0);
    grid->addWidget(RenModeSel, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("連番を組む行"), this), 2, 0);
    grid->addWidget(RenDanSel, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("連番ステップ"), this), 3, 0);
    grid->addWidget(RenStep, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CanselBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("連番範囲とステップ数を入力してください。"), this));
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The tab order starts at LastStr, and TopStr is not part of it.
    setTabOrder(LastStr, RenModeSel);
    setTabOrder(RenModeSel, RenDanSel);
    setTabOrder(RenDanSel, RenStep);
    setTabOrder(RenStep, OkBtn);
    setTabOrder(OkBtn, CanselBtn);

    connect(OkBtn, &QPushButton::clicked, this, &TRenbanForm::OkBtnClick);
    connect(CanselBtn, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on a choice the user makes, not on the clear and add calls in SetLines.
    connect(RenDanSel, &QComboBox::activated, this, &TRenbanForm::RenDanSelChange);
    // Key preview: Enter and Esc reach the form before its controls.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TRenbanForm::SetLines(const std::vector<std::string>& items) {
    RenDanSel->clear();
    for (const std::string& item : items)
        RenDanSel->addItem(QString::fromUtf8(item.c_str()));
}

int TRenbanForm::LineTag() const {
    // With nothing selected (index −1) the first line's tag is used.
    return SerialLineTag(std::max(0, RenDanSel->currentIndex()));
}

void TRenbanForm::ReadModeAndStep() {
    // A mode of −1 (nothing selected) is stored as 0.
    Range.Mode = std::max(0, RenModeSel->currentIndex());
    RenStep->SetTextToVal(true);
    // The step is truncated toward zero, so 2.9 becomes 2.
    Range.Step = int(std::trunc(RenStep->Value()));
}

std::string TRenbanForm::TopText() const {
    // Text that CP932 cannot hold comes back as an empty string.
    return ToCp932(TopStr->text()).value_or(std::string());
}

std::string TRenbanForm::LastText() const {
    return ToCp932(LastStr->text()).value_or(std::string());
}

void TRenbanForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TRenbanForm::FormShow() {
    RenStep->SetValue(1);
    // Focus goes first to the end field, or to the mode when the end is read-only. RenDanSelChange
    // then decides whether the start can be edited, and an editable start takes the focus last.
    if (LastStr->isReadOnly())
        RenModeSel->setFocus(Qt::OtherFocusReason);
    else
        LastStr->setFocus(Qt::OtherFocusReason);
    RenDanSelChange();
    if (!TopStr->isReadOnly()) TopStr->setFocus(Qt::OtherFocusReason);
}

void TRenbanForm::RenDanSelChange() {
    // Both fields are cleared first, so a pole that lacks the chosen line leaves its field empty.
    TopStr->clear();
    LastStr->clear();
    const int tag = LineTag();
    // Without a start pole the start field stays empty and so remains editable, but OkBtnClick
    // then has no pole to write to.
    if (StartPole)
        if (const talk* item = StartPole->FindItemByTag(tag)) TopStr->setText(FromCp932(item->Text));
    if (EndPole)
        if (const talk* item = EndPole->FindItemByTag(tag)) LastStr->setText(FromCp932(item->Text));
    // A start pole with an empty line lets the start value be typed.
    TopStr->setReadOnly(!TopStr->text().isEmpty());
}

void TRenbanForm::OkBtnClick() {
    // Only an editable start is written back. When the pole lacks the line, a new text item is
    // added and tagged with the chosen line.
    if (!TopStr->isReadOnly() && StartPole) {
        const int tag = LineTag();
        talk* item = StartPole->FindItemByTag(tag);
        if (!item) {
            item = StartPole->AddPoleText("");
            item->LineTag = tag;
        }
        item->Text = TopText();
    }
    // Mode and step go into Range before accept, so they are ready when the dialog's exec returns.
    ReadModeAndStep();
    accept();
}

bool TRenbanForm::FormKeyPress(QObject* control, int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (control == OkBtn) {
            OkBtn->click();
            return true;
        }
        // Enter moves along this chain, and Enter on OkBtn clicks it instead.
        QWidget* const chain[] = {TopStr, LastStr, RenModeSel, RenDanSel, RenStep, OkBtn};
        for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
            if (control != chain[i]) continue;
            // A read-only end value is passed over.
            QWidget* next = chain[i + 1];
            if (next == LastStr && LastStr->isReadOnly()) next = RenModeSel;
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Enter on a control outside the chain, the cancel button for one, is left to that
        // control's own handling.
        return false;
    }
    if (key != Qt::Key_Escape) return false;
    // Esc on either value field cancels the dialog.
    if (control == LastStr || control == TopStr) {
        CanselBtn->click();
        return true;
    }
    // Esc moves backward along this list. For example, Esc on RenDanSel moves to RenModeSel, and
    // Esc on RenModeSel moves to LastStr, or cancels when LastStr is read-only.
    QWidget* const back[] = {OkBtn, RenStep, RenDanSel, RenModeSel};
    for (std::size_t i = 0; i < std::size(back); ++i) {
        if (control != back[i]) continue;
        if (i + 1 < std::size(back)) {
            back[i + 1]->setFocus(Qt::BacktabFocusReason);
        } else if (LastStr->isReadOnly()) {
            CanselBtn->click();
        } else {
            LastStr->setFocus(Qt::BacktabFocusReason);
        }
        return true;
    }
    // Esc on any other control, the cancel button included, cancels.
    CanselBtn->click();
    return true;
}

bool TRenbanForm::eventFilter(QObject* watched, QEvent* event) {
    // The keys are taken only while the dialog is visible.
    if (event->type() == QEvent::KeyPress && isVisible()) {
        // While a combo box's list is open the key goes to the list, so Enter and Esc pick an item
        // or close the list there.
        if (auto* box = qobject_cast<QComboBox*>(watched); box && box->view()->isVisible()) return false;
        if (FormKeyPress(watched, static_cast<QKeyEvent*>(event)->key())) return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rk
