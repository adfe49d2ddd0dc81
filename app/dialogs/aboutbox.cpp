/*
 * Builds the about box as a fixed-size, frameless, always-on-top dialog, with every control at a
 * fixed position on a sunken white panel. The constructor lays out the labels and pictures and
 * names the controls. Each showEvent calls FormShow, which reads Splash, so Splash must be set
 * before the box is shown. In splash mode the OK button is hidden, the wait text appears, and the
 * height drops from 335 to 304.
 */
#include "app/dialogs/aboutbox.h"

#include "components/widgets/controlnames.h"
#include "components/widgets/picturefile.h"
#include "platform/color.h"
#include "platform/programdir.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace rk {

namespace {

constexpr int kClientWidth = 518;
constexpr int kClientHeight = 335;
// The panel ends at y 286, so this height keeps the panel and drops the row below it.
constexpr int kSplashHeight = 304;
constexpr TColor kSilver = RGBColor(192, 192, 192);
constexpr TColor kNoPicture = 0xFFFF00; // aqua

// A copy of the base font whose size is in pixels, so the text fits the fixed label boxes.
QFont PixelFont(const QFont& base, int pixels) {
    QFont font = base;
    font.setPixelSize(pixels);
    return font;
}

// Without setAutoFillBackground the palette's Window colour would not be painted.
void Fill(QWidget* widget, TColor colour) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, ToQColor(colour));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

// Uses the parent's font with its size replaced; the geometry is absolute, with no layout.
QLabel* Label(QWidget* parent, const QString& text, int pixels, QRect bounds) {
    auto* label = new QLabel(text, parent);
    label->setFont(PixelFont(parent->font(), pixels));
    label->setGeometry(bounds);
    return label;
}

// False when the file beside the program is missing or cannot be read as a picture.
bool LoadPicture(QLabel* image, const char* name) {
    const QPixmap picture = LoadPictureFile(FindBesideProgram(name));
    if (picture.isNull()) return false;
    image->setPixmap(picture);
    return true;
}

} // namespace

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
    // Neither splash nor about box has a title bar.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFixedSize(kClientWidth, kClientHeight);
    Fill(this, kSilver);

    AboutPnl = new QFrame(this);
    AboutPnl->setGeometry(9, 8, 500, 278);
    AboutPnl->setFrameShape(QFrame::Panel);
    AboutPnl->setFrameShadow(QFrame::Sunken);
    Fill(AboutPnl, clWhite);

    GreetImg = new QLabel(AboutPnl);
    // contentsRect excludes the sunken frame, so the greeting fills the panel inside its border.
    GreetImg->setGeometry(AboutPnl->contentsRect());
    GreetImg->setScaledContents(true);

    ProgramIcon = new QLabel(AboutPnl);
    ProgramIcon->setGeometry(16, 16, 32, 32);
    ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    ProductName1 = Label(AboutPnl, QStringLiteral("RK-40 Win"), 21, {64, 14, 300, 26});
    ProductName2 = Label(AboutPnl, QStringLiteral("アプリケーション"), 21, {64, 42, 300, 26});
    // Left empty here; FormShow fills it on each show.
    Version = Label(AboutPnl, QString(), 19, {64, 74, 200, 24});
    Notice =
        Label(AboutPnl, QStringLiteral("本製品は著作権法により保護されています。"), 16, {16, 246, 468, 22});

    PrinterImg = new QLabel(AboutPnl);
    PrinterImg->setGeometry(296, 70, 188, 150);
    PrinterImg->setFrameShape(QFrame::Box);
    PrinterImg->setScaledContents(true);

    WaitMsg = Label(AboutPnl, QStringLiteral("しばらくお待ちください。"), 16, {16, 200, 260, 28});
    WaitMsg->setAlignment(Qt::AlignCenter);
    Fill(WaitMsg, clAqua);
    WaitMsg->hide();

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    // (518 - 80) / 2 = 219 centres the 80-pixel button.
    OKButton->setGeometry((kClientWidth - 80) / 2, 296, 80, 30);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    NameControls({{AboutPnl, "AboutPnl"},
                  {GreetImg, "GreetImg"},
                  {ProgramIcon, "ProgramIcon"},
                  {ProductName1, "ProductName1"},
                  {ProductName2, "ProductName2"},
                  {Version, "Version"},
                  {Notice, "Notice"},
                  {PrinterImg, "PrinterImg"},
                  {WaitMsg, "WaitMsg"},
                  {OKButton, "OKButton"}});

    // One attempt: without the greeting the machine's picture is not tried.
    if (!LoadPicture(GreetImg, "ABOUT.JPG") || !LoadPicture(PrinterImg, "MACHINE.JPG"))
        Fill(AboutPnl, kNoPicture);
    // The box is an about box unless the caller sets Splash.
    Splash = 0;
}

void TAboutBox::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
}

void TAboutBox::FormShow() {
    // Only the value 1 selects the splash.
    const bool splash = Splash == 1;
    OKButton->setVisible(!splash);
    WaitMsg->setVisible(splash);
    // Set on every show, so a box shown as the splash and then as the about box gets its full
    // height back.
    setFixedSize(kClientWidth, splash ? kSplashHeight : kClientHeight);
    Version->setText(QStringLiteral("Ver  ") + QStringLiteral("3.50"));
}

} // namespace rk
