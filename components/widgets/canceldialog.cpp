#include "components/widgets/canceldialog.h"

#include "components/widgets/blinklabel.h"
#include "components/widgets/controlnames.h"
#include "platform/captions.h"

#include <QPushButton>

#include <algorithm>

namespace rk {

namespace {
QFont BoldPixelFont(const QFont& base, int pixels) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}
} // namespace

TCancelDialog::TCancelDialog(QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    setFixedSize(242, 141);

    MsgLbl = new TBlinkLabel(QStringLiteral("連番データを展開中．．．"), this);
    MsgLbl->setFont(BoldPixelFont(font(), 19));
    MsgLbl->Shadow().SetVisible(false);
    MsgLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    MsgLbl->setGeometry(4, 20, 234, 26);

    CancelBtn = new QPushButton(kCancelCaption, this);
    CancelBtn->setFont(BoldPixelFont(font(), 16));
    CancelBtn->setGeometry((242 - 161) / 2, 70, 161, 49);
    connect(CancelBtn, &QPushButton::clicked, this, &TCancelDialog::CancelBtnClick);
    NameControls({{MsgLbl, "MsgLbl"}, {CancelBtn, "CancelBtn"}});
}

// Closing hides the box; its user takes that as the order to stop.
void TCancelDialog::CancelBtnClick() {
    close();
}

void TCancelDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    raise();
    activateWindow();
    CancelBtn->setFocus(Qt::ActiveWindowFocusReason);
}

void TCancelDialog::SetCaption(const QString& caption) {
    setWindowTitle(caption);
}

void TCancelDialog::SetMessage(const QString& message) {
    MsgLbl->setText(message);
}

void TCancelDialog::SetBlinkRate(int rate) {
    MsgLbl->SetBlinkRate(rate <= 0 ? 0u : unsigned(rate));
}

void TCancelDialog::Show() {
    events_.Restart();
    // Its owner is usually disabled while the work runs (the main window
    // during an open), which disables the box with it. A window may be
    // enabled over a disabled owner, and the box must take キャンセル and
    // Esc; the owner's enabling later leaves it as it is.
    setEnabled(true);
    show();
}

void TCancelDialog::Hide() {
    hide();
    // The box is shown for a run now and then, and lives as long as the main
    // window: between runs it keeps no window and no backing store (the
    // next Show makes them again).
    destroy();
}

bool TCancelDialog::Visible() const {
    return isVisible();
}

void TCancelDialog::ProcessEvents() {
    events_.Pump();
}

} // namespace rk
