/*
 * Builds the search box and hands back its text as CP932 and the from-top choice, which the editor
 * reads after the dialog is accepted. Key handling is split: an event filter on the text box takes
 * Enter and Esc there, and keyPressEvent takes Esc on the search button.
 */
#include "app/editor/searchdialog.h"

#include "components/widgets/controlnames.h"
#include "platform/captions.h"
#include "platform/cp932.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rk {

TSearchDialog::TSearchDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("データを検索して移動"));

    ScText = new QLineEdit(this);
    ScText->installEventFilter(this);
    ChkScTop = new QCheckBox(QStringLiteral("先頭から検索"), this);
    // Searching from the first pole is the default.
    ChkScTop->setChecked(true);
    OkBtn = new QPushButton(QStringLiteral("検 索"), this);
    CancelBtn = new QPushButton(kCancelCaption, this);
    NameControls({{ScText, "ScText"}, {ChkScTop, "ChkScTop"}, {OkBtn, "OkBtn"}, {CancelBtn, "CancelBtn"}});
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* text = new QHBoxLayout;
    text->addWidget(new QLabel(QStringLiteral("検索データ"), this));
    text->addWidget(ScText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(text);
    layout->addWidget(ChkScTop);
    layout->addLayout(buttons);

    setTabOrder(ScText, ChkScTop);
    setTabOrder(ChkScTop, OkBtn);
    setTabOrder(OkBtn, CancelBtn);
}

std::string TSearchDialog::SearchBytes() const {
    return ToCp932(ScText->text()).value_or(std::string());
}

bool TSearchDialog::FromTop() const {
    return ChkScTop->isChecked();
}

void TSearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The focus is set after the base show, so each showing starts in the text box.
    ScText->setFocus(Qt::OtherFocusReason);
}

// Enter in the text moves to the search button, Esc there closes the box.
bool TSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ScText && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed here, so in the text box it only moves to the search button and does
        // not accept the dialog from there.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OkBtn->setFocus(Qt::TabFocusReason);
            return true;
        }
        // Esc in the text closes the box with reject, the same as Cancel.
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Esc on the search button goes back to the text.
void TSearchDialog::keyPressEvent(QKeyEvent* event) {
    // Esc on the button is taken before QDialog's own handling, which would reject; any other key
    // or focus goes to the base.
    if (event->key() == Qt::Key_Escape && focusWidget() == OkBtn) {
        ScText->setFocus(Qt::BacktabFocusReason);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace rk
