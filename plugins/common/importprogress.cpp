/*
 * Builds the progress-and-cancel window the QN2, RKT and RKL readers share, and shows their
 * open-failure message. MakeProgressWindow returns null unless the process runs a QApplication, so
 * every caller must cope with no window. Otherwise it restyles the dialog's own label and cancel
 * button, fixes the size at 300×130 and centres the window on the primary screen.
 */
#include "plugins/common/importprogress.h"

#include "components/widgets/blinklabel.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace rk::import {

std::unique_ptr<TCancelDialog> MakeProgressWindow() {
    // Widgets need a QApplication, so a host without one gets null and the reader runs with no
    // window.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    auto window = std::make_unique<TCancelDialog>();
    window->setWindowTitle(QStringLiteral("ファイル読込中"));
    // The readers' window does not stay on top of the program's windows.
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(300, 130);

    TBlinkLabel* label = window->MsgLbl;
    label->setText(QStringLiteral("Now loading..."));
    QFont font = label->font();
    font.setPixelSize(24);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(palette);
    label->Shadow().SetVisible(true);
    label->Shadow().SetColor(RGBColor(0x80, 0xC0, 0xFF));
    label->setGeometry(10, 16, 280, 34);

    QPushButton* button = window->CancelBtn;
    button->setObjectName(QStringLiteral("Button1"));
    button->setFont(window->font());
    // (300 - 100) / 2 = 100 puts the 100-pixel button in the middle of the 300-pixel window.
    button->setGeometry((300 - 100) / 2, 72, 100, 32);

    // primaryScreen can be null, and the window then keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    return window;
}

void ShowOpenFailure() {
    MessageBox(QStringLiteral("ファイルを開くことができませんでした"), QCoreApplication::applicationName());
}

} // namespace rk::import
