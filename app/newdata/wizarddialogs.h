#pragma once
// The two small dialogs of the new-data wizard: the second paragraph's line
// count and character size, and the total length that gives a nameplate's
// pitch.
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace rk {

class TFloatEdit;

class TSecGrpDialog : public QDialog {
    Q_OBJECT
public:
    explicit TSecGrpDialog(QWidget* owner = nullptr);

    // Sets the controls from the wizard's values before showing.
    void Load(int secondLines, int secondFontHeight);
    int SelectedLines() const;
    int SelectedFontHeight() const;

    QRadioButton* LineNoBtn20;
    QRadioButton* LineNoBtn21;
    QRadioButton* LineNoBtn22;
    QRadioButton* LineNoBtn23;
    QButtonGroup* LineNoGroup;
    QComboBox* FontSize;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

class TZenDlg : public QDialog {
    Q_OBJECT
public:
    explicit TZenDlg(QWidget* owner = nullptr);

    // total / count within 3 and 100 mm, shown in PitchEdit.
    void UpdatePitch();
    double Pitch() const;

    TFloatEdit* ZencyoEdit;
    TFloatEdit* KyokuEdit;
    TFloatEdit* PitchEdit;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace rk
