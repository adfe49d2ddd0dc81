#pragma once
// The group settings dialog: the run of poles to group, the kind of group,
// and for the custom kinds the centre line, the separators, the bracket
// characters and the handling of texts that do not fit. A small image shows
// the choice. It hands its values to the builder as a GroupSettings record.
#include "document/groupbuilder.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace rk {

class TFloatEdit;

class TGroupDialog : public QDialog {
    Q_OBJECT
public:
    explicit TGroupDialog(QWidget* owner = nullptr);

    // The run: its first pole (1..poleCount) and the proposed count.
    void SetScope(int first, int poleCount, int count);
    // The number of poles to group, truncated.
    int Count() const;
    void LoadSettings(const GroupSettings& settings);
    GroupSettings Settings() const;
    // Enables the custom kinds' controls (2, 3) or disables them (0, 1);
    // their values stay.
    void SetGroupKind(int kind);

    TFloatEdit* GroupScopeTop;
    TFloatEdit* GroupScopeSiz;
    QComboBox* GrpName;
    QComboBox* CenterLine;
    QComboBox* SplitLine;
    QComboBox* CharCode1;
    QComboBox* CharCode2;
    QComboBox* SplitChar;
    QCheckBox* ChkDataCut;
    QCheckBox* ChkFontSml;
    QCheckBox* ChkLineSplit;
    QLabel* CharRetLbl;
    QComboBox* CharRet;
    QWidget* PBox;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChkLineSplitClick();
    // Enter and Esc; false for any other key.
    bool FormKeyDown(QObject* control, int key);
};

} // namespace rk
