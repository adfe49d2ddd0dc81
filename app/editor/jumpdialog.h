#pragma once
// Asks for the number of the pole to move to. The box takes only numbers
// from 1 to the highest pole number; Enter in it moves to the move button.
#include <QDialog>

class QLabel;
class QPushButton;

namespace rk {

class TFloatEdit;

class TJumpDialog : public QDialog {
    Q_OBJECT
public:
    explicit TJumpDialog(QWidget* owner = nullptr);

    QLabel* MsgLbl2; // the highest number
    TFloatEdit* Select;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    // The chosen number, set by OK.
    int JumpNumber = 0;

    // What the jump command fills in: the number of poles as the highest
    // number and the current pole's number as the proposal.
    void SetPoleRange(int count, int current);

public slots:
    void OkBtnClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SelectKeyPress(QChar& key);
};

} // namespace rk
