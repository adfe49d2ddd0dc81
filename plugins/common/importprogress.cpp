#include "plugins/common/importprogress.h"

#include "components/widgets/blinklabel.h"
#include "components/widgets/controlnames.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <memory>

namespace rk {

TImportProgressForm::TImportProgressForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("ファイル読込中"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setFixedSize(300, 130);

    MsgLbl = new TBlinkLabel(QStringLiteral("Now loading..."), this);
    QFont font = MsgLbl->font();
    font.setPixelSize(24);
    font.setBold(true);
    MsgLbl->setFont(font);
    QPalette palette = MsgLbl->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    MsgLbl->setPalette(palette);
    MsgLbl->Shadow().SetColor(RGBColor(0x80, 0xC0, 0xFF));
    MsgLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    MsgLbl->setGeometry(10, 16, 280, 34);

    // Cancel as the form's modal result; the window is never modal, so the
    // button has no effect.
    Button1 = new QPushButton(QStringLiteral("キャンセル"), this);
    Button1->setGeometry((300 - 100) / 2, 72, 100, 32);
    NameControls({{MsgLbl, "MsgLbl"}, {Button1, "Button1"}});

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TImportProgressForm::SetCaption(const QString& caption) {
    setWindowTitle(caption);
}

void TImportProgressForm::SetMessage(const QString& message) {
    MsgLbl->setText(message);
}

void TImportProgressForm::SetBlinkRate(int rate) {
    MsgLbl->SetBlinkRate(rate <= 0 ? 0u : unsigned(rate));
}

void TImportProgressForm::Show() {
    events_.Restart();
    show();
}

void TImportProgressForm::Hide() {
    hide();
}

bool TImportProgressForm::Visible() const {
    return isVisible();
}

void TImportProgressForm::ProcessEvents() {
    events_.Pump();
}

namespace import {

std::unique_ptr<TImportProgressForm> MakeProgressWindow() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return std::make_unique<TImportProgressForm>();
}

void ShowOpenFailure() {
    MessageBox(QStringLiteral("ファイルを開くことができませんでした"), QCoreApplication::applicationName());
}

} // namespace import
} // namespace rk
