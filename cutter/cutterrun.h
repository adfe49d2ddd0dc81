#pragma once
// The cutter window's logic without the window: start-up, the run loop that
// orders a cut and follows the printer until it reports the order done,
// pause and resume from the start button, and closing. The window shows what
// it is told through CutterView and hands its button and close here.
//
// Everything runs on the GUI thread. The link's waits and the run loop
// process the window's events, so a press of the button or a close comes in
// nested inside a run. A press while an exchange with the printer waits does
// nothing (no second run, no second control frame); a close ends the run at
// the loop's next pass and lets no further frame of the start sequence out.
#include "cutter/cutcounter.h"
#include "cutter/cutterlink.h"
#include "cutter/cuttersettings.h"

#include <QTimer>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>

namespace rk::cutter {

// The program's title in the task bar, and the caption of its messages.
inline const QString kCutterTitle = QStringLiteral("チューブ定寸カット");

// What the run state panel shows.
enum class RunText {
    Waiting,      // after start-up
    Running,      // a run starting, or cutting
    Paused,       // the printer reports state 2
    CommError,    // the printer did not take the order, or stopped answering
    StockerError, // printer codes -13 and -14
    WorkJam,      // -10
    CutterError,  // -9
    WorkOut,      // -2
    Error,        // any other negative code
    Finished,     // the order is complete
};

// The text for a negative printer code.
RunText ErrorTextFor(int code);
// Errors show in red, everything else in white.
bool IsRed(RunText text);

// The start button's captions.
enum class StartCaption { Start, Pause, Resume };

// Run states.
enum CutRunStates { crsClosing = -1, crsIdle = 0, crsRunning = 1, crsPaused = 2 };

class CutterView {
public:
    virtual ~CutterView() = default;
    // The three inputs' values.
    virtual double DiameterValue() const = 0;
    virtual double LengthValue() const = 0;
    virtual double QuantityValue() const = 0;

    virtual void ShowRunText(RunText text) = 0;
    virtual void SetStartCaption(StartCaption caption) = 0;
    virtual void EnableInputs(bool enabled) = 0;
    virtual void FocusDiameter() = 0;
    virtual void HideWindow() = 0;
};

class CutterSession {
public:
    // `programDir` holds RK40Win.INI and cutter.txt; `sound` plays the
    // alarms; `log` takes the counter file's complaints.
    CutterSession(CutterView& view, std::filesystem::path programDir, SoundOutput& sound = SystemSound(),
                  std::ostream& log = std::cerr);
    ~CutterSession();
    CutterSession(const CutterSession&) = delete;
    CutterSession& operator=(const CutterSession&) = delete;

    // The window's creation: settings, counter, the link, the port.
    void Create();
    // The window is shown: idle.
    void Show() { cutRunState_ = crsIdle; }

    void LoadCutterSettings();
    void ReadCutCounter();
    // 0, or the errno when the counter could not be written.
    int WriteCutCounter();
    // Sets the port name and speed and reopens the port: TRSComm::Open's code.
    int OpenCutterPort(int portIndex, int speed);
    int CutSteps() const;

    // The start button: start a run, pause it, resume it.
    void StartBtnClick();
    // One cut run, from the order to the printer's 100 percent.
    void RunCut();
    // The window closes (always allowed). A counter that cannot be written
    // is lost, but the operator is told which file and why.
    void FormCloseQuery();

    int CutRunState() const { return cutRunState_; }
    int PieceCounter() const { return pieceCounter_; }
    bool InRun() const { return inRun_; }
    const CutterSettings& Settings() const { return settings_; }
    CutterLink& Link() { return *link_; }
    std::filesystem::path CounterFile() const;

    // How long the printer may stay quiet during a run before it is asked
    // for its status; no answer then ends the run as a communication error.
    std::chrono::milliseconds QuietLimit{3000};
    // How often the run loop wakes when nothing happens.
    std::chrono::milliseconds LoopWake{20};

private:
    // Processes the window's events, sleeping until one comes (or LoopWake).
    void PumpMessages();
    // After a quiet spell, whether the printer still answers.
    bool PrinterAnswers();
    void EndRun(RunText text);

    CutterView& view_;
    std::filesystem::path programDir_;
    SoundOutput& sound_;
    std::ostream& log_;
    CutterSettings settings_;
    std::unique_ptr<CutterLink> link_;
    QTimer wake_;
    int cutRunState_ = crsIdle;
    int pieceCounter_ = 0;
    bool counterWritable_ = true;
    bool inRun_ = false;
    bool closed_ = false;
};

} // namespace rk::cutter
