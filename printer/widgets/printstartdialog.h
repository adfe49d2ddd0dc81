#pragma once
// The print-start dialog "印字開始": range, copies and direction of a print
// on its first page, the four correction bars of the work type on the
// second. Enter walks forward through the fields and Esc back; Esc in the
// first field cancels.
#include "document/settings.h"
#include "printer/printstartparams.h"

#include <QDialog>

#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace rk {

class EditDocument;
class TFloatEdit;
class TPrintForm;

class TPrintStartDialog : public QDialog {
    Q_OBJECT
public:
    // The result of the hidden "print the printer's data" button.
    static constexpr int kHeldDataResult = 4;

    // Proposes the range (the grid selection, else the whole document less an
    // empty last pole), one copy, the normal direction.
    TPrintStartDialog(EditDocument& document, Settings& settings, std::optional<GridSelection> selection = {},
                      TPrintForm* monitor = nullptr, QWidget* parent = nullptr);
    ~TPrintStartDialog() override;

    QTabWidget* Pages;
    QWidget* PrintPage;  // "印字設定"
    QWidget* DetailPage; // "詳細設定"
    TFloatEdit* PrintScopeEdit1;
    TFloatEdit* PrintScopeEdit2;
    QSpinBox* LoopEdit;
    QGroupBox* PrintAngleGrp;
    QRadioButton* PrintAngleBtn1;
    QRadioButton* PrintAngleBtn2;
    QLabel* PrnIndexWk;
    QLabel* PrnIndexHaba;
    QPushButton* ZenkaiBtn;
    QPushButton* BuffDataBtn;
    QSlider* PrintPowerBar;
    QSlider* PrintPosReviseBar;
    QSlider* PrintHeadPosReviseBar;
    QSlider* PrintOkuriReviseBar;
    QPushButton* StartBtn;
    QPushButton* CancelBtn;
    QPushButton* OpSetBtn;

    // What the operator set.
    PrintStartAnswers Answers() const;

    // Fills the bars and the work description; runs when the dialog shows.
    void FormShow();
    // The bars into the work type's PrintStart settings.
    void StoreBarSettings();

public slots:
    void PrintAngleGrpEnter();
    void ZenkaiBtnClick();
    void StartBtnClick();
    void OpSetBtnClick();
    void BuffDataBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    // The focus walk of Enter (forward) and Esc (back); true when it took the key.
    bool FormKeyPress(bool enter);
    void FocusOnPrintPage(QWidget* widget);

    EditDocument& document_;
    Settings& settings_;
    TPrintForm* monitor_;
    bool filtering_ = false;
};

// The editor's print command: asks the operator in the print-start dialog
// and, when they start the print, writes the document's PrintJobParams and
// hands the document to the monitor. Nothing happens for a document
// without poles. The dialog's result (QDialog::Accepted when a job was handed over).
int ToolPrintBtnClick(EditDocument& document, Settings& settings, TPrintForm& monitor,
                      std::optional<GridSelection> selection = {}, QWidget* parent = nullptr);

} // namespace rk
