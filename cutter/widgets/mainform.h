#pragma once
// Slitmark's one window "チューブの定寸カット": the tube's diameter, the length
// of a piece and the number of pieces, the run state, and one button that
// starts a cut run and then pauses and resumes it. The work is done by
// CutterSession; the window shows what it is told and hands it the button
// and the close.
#include "cutter/cutterrun.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;

namespace rk {
class TFloatEdit;
}

namespace rk::cutter {

class TMainForm : public QMainWindow, public CutterView {
    Q_OBJECT
public:
    // Reads the settings and the counter beside the program in `programDir`
    // and opens the printer's port.
    explicit TMainForm(const std::filesystem::path& programDir, SoundOutput& sound = SystemSound(),
                       std::ostream& log = std::cerr, QWidget* parent = nullptr);
    ~TMainForm() override;

    QGroupBox* WorkGrp;
    QLabel* Image1;
    TFloatEdit* HabaEdit;
    TFloatEdit* PitchEdit;
    TFloatEdit* KazuEdit;
    QGroupBox* StateGrp;
    QLabel* State;
    QPushButton* StartBtn;
    QStatusBar* StatusBar;
    QAction* Exit1;

    CutterSession& Session() { return *session_; }

    void StartBtnClick() { session_->StartBtnClick(); }
    void Exit1Click() { close(); }

    // The run state's text for `text`, as the panel shows it.
    static QString RunTextCaption(RunText text);
    static QString StartCaptionText(StartCaption caption);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void FormShow();

    // CutterView
    double DiameterValue() const override;
    double LengthValue() const override;
    double QuantityValue() const override;
    void ShowRunText(RunText text) override;
    void SetStartCaption(StartCaption caption) override;
    void EnableInputs(bool enabled) override;
    void FocusDiameter() override;
    void HideWindow() override;

    std::unique_ptr<CutterSession> session_;
    bool shown_ = false;
};

} // namespace rk::cutter
