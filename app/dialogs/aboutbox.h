#pragma once
// The about box, which also serves as the splash while the program starts:
// the product's names and version over the greeting picture "ABOUT.JPG" with
// the machine's picture "MACHINE.JPG", both from the program folder. Without
// the pictures the panel shows plain aqua.
#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;
class QFrame;

namespace rk {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    // 1 while the box serves as the splash: no OK button, the wait text
    // shown, and a shorter window. Set it before showing the box.
    std::uint8_t Splash = 0;

    QFrame* AboutPnl;
    QLabel* GreetImg;
    QLabel* ProgramIcon;
    QLabel* ProductName1;
    QLabel* ProductName2;
    QLabel* Version;
    QLabel* Notice;
    QLabel* WaitMsg;
    QLabel* PrinterImg;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};

} // namespace rk
