#pragma once
// RkFlash's about box: the program's picture, its name and its version. It
// lives in its own namespace because RK40Win's about box has the same name.
#include <QDialog>

class QLabel;
class QPushButton;

namespace rk::flash {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* VersionNo;
    QPushButton* OKButton;
};

} // namespace rk::flash
