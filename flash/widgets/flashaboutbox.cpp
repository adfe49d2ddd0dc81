/*
 * Builds the fixed-size about dialog: an icon, the product name and a version label at fixed pixel
 * positions, and an OK button that closes it by accepting. The caller creates it and runs it
 * modally.
 */
#include "flash/widgets/flashaboutbox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace rk::flash {

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFixedSize(300, 150);

    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(16, 16, 48, 48);
    // The program has no picture of its own; the desktop's computer icon stands in.
    ProgramIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));

    ProductName = new QLabel(QStringLiteral("ファームウェア書込みソフト"), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    ProductName->setGeometry(80, 18, 210, 22);
    Version = new QLabel(QStringLiteral("バージョン"), this);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setGeometry(80, 46, 90, 22);
    // The version shown is literal text in the dialog, not something read from the program or a
    // file.
    VersionNo = new QLabel(QStringLiteral("2.0"), this);
    VersionNo->setObjectName(QStringLiteral("VersionNo"));
    VersionNo->setGeometry(176, 46, 60, 22);

    OKButton = new QPushButton(QStringLiteral("Ｏ　Ｋ"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(110, 104, 80, 30);
    // As the default button, it also responds to Enter, not only a click.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace rk::flash
