#pragma once
// The serial-number dialog: the start and end values, the counting mode,
// the line that counts and the step. It keeps the range it reads them
// into, so the command counts with the dialog's own fields.
#include "document/serialrange.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rk {

class TFloatEdit;

class TRenbanForm : public QDialog {
    Q_OBJECT
public:
    explicit TRenbanForm(QWidget* owner = nullptr);

    KDat* StartPole = nullptr;
    KDat* EndPole = nullptr;
    // The counters; its mode and step are read from the controls.
    SerialRange Range;

    // Fills the line list; the command does so before showing the form.
    void SetLines(const std::vector<std::string>& items);
    // The chosen line's tag.
    int LineTag() const;
    // The mode and the step as the controls hold them, into Range.
    void ReadModeAndStep();
    // The two values as typed (CP932).
    std::string TopText() const;
    std::string LastText() const;

    QLineEdit* TopStr;
    QLineEdit* LastStr;
    QComboBox* RenModeSel;
    QComboBox* RenDanSel;
    TFloatEdit* RenStep;
    QPushButton* OkBtn;
    QPushButton* CanselBtn;

public slots:
    void FormShow();
    void RenDanSelChange();
    void OkBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Enter and Esc; false for any other key.
    bool FormKeyPress(QObject* control, int key);
};

} // namespace rk
