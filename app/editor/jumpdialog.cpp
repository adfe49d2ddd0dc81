#include "app/editor/jumpdialog.h"

#include "components/widgets/controlnames.h"
#include "components/widgets/floatedit.h"
#include "platform/captions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace rk {

TJumpDialog::TJumpDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("極を指定して移動"));

    MsgLbl2 = new QLabel(QStringLiteral("9999"), this);
    Select = new TFloatEdit(this);
    // Decimals, minimum, maximum, then the value: each setter checks the
    // range the earlier ones left.
    Select->SetShape(4, 0, 1, 9999);
    Select->SetValue(1);
    Select->OnKeyPress = [this](QChar& key) { SelectKeyPress(key); };

    OkBtn = new QPushButton(QStringLiteral("移動"), this);
    CancelBtn = new QPushButton(kCancelCaption, this);
    NameControls({{MsgLbl2, "MsgLbl2"}, {Select, "Select"}, {OkBtn, "OkBtn"}, {CancelBtn, "CancelBtn"}});
    connect(OkBtn, &QPushButton::clicked, this, &TJumpDialog::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("選択可能な範囲    1 ～"), this), 0, 0);
    fields->addWidget(MsgLbl2, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("移動先番号"), this), 1, 0);
    fields->addWidget(Select, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    setTabOrder(Select, OkBtn);
    setTabOrder(OkBtn, CancelBtn);
    Select->setFocus();
}

void TJumpDialog::SetPoleRange(int count, int current) {
    MsgLbl2->setText(QString::number(count));
    Select->SetFltMax(count);
    Select->SetValue(current);
}

void TJumpDialog::OkBtnClick() {
    // The box may still hold typed text when OK comes by a shortcut or a
    // program; read it as leaving the box would.
    Select->SetTextToVal(true);
    JumpNumber = int(std::trunc(Select->Value()));
    accept();
}

void TJumpDialog::SelectKeyPress(QChar& key) {
    if (key == u'\r') {
        key = QChar();
        OkBtn->setFocus(Qt::TabFocusReason);
    } else if (key == QChar(0x1B)) {
        key = QChar();
        reject(); // Esc on the first field closes the box
    }
}

void TJumpDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && focusWidget() == OkBtn) {
        Select->setFocus(Qt::BacktabFocusReason);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace rk
