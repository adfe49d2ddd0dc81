#include "cutterrun.h"

#include "platform/failuretext.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "printer/printerport.h"

#include <QCoreApplication>

#include <climits>
#include <cmath>

namespace rk::cutter {

RunText ErrorTextFor(int code) {
    switch (code) {
    case -13:
    case -14:
        return RunText::StockerError;
    case -10:
        return RunText::WorkJam;
    case -9:
        return RunText::CutterError;
    case -2:
        return RunText::WorkOut;
    default:
        return RunText::Error;
    }
}

bool IsRed(RunText text) {
    switch (text) {
    case RunText::Waiting:
    case RunText::Running:
    case RunText::Paused:
    case RunText::Finished:
        return false;
    default:
        return true;
    }
}

CutterSession::CutterSession(CutterView& view, std::filesystem::path programDir, SoundOutput& sound,
                             std::ostream& log)
    : view_(view), programDir_(std::move(programDir)), sound_(sound), log_(log) {
    wake_.setInterval(int(LoopWake.count()));
}

CutterSession::~CutterSession() {
    if (link_) link_->Terminate();
}

std::filesystem::path CutterSession::CounterFile() const {
    return FindInFolder(programDir_, kCounterFileName);
}

void CutterSession::Create() {
    LoadCutterSettings();
    ReadCutCounter();
    link_ = std::make_unique<CutterLink>(sound_);
    OpenCutterPort(settings_.Port, settings_.Baudrate); // a port that fails shows at the first start
}

void CutterSession::LoadCutterSettings() {
    settings_ = cutter::LoadCutterSettings(FindInFolder(programDir_, "RK40Win.INI"));
}

void CutterSession::ReadCutCounter() {
    const CounterReading r = cutter::ReadCutCounter(CounterFile(), log_);
    pieceCounter_ = r.counter;
    counterWritable_ = r.mayWrite;
}

int CutterSession::WriteCutCounter() {
    int error = 0;
    if (counterWritable_) cutter::WriteCutCounter(CounterFile(), pieceCounter_, log_, &error);
    return error;
}

int CutterSession::OpenCutterPort(int portIndex, int speed) {
    link_->Port.PortName = CutterPortName(portIndex);
    link_->Port.BaudRate = PrinterBaudRate(speed);
    link_->Port.Close();
    return link_->Port.Open();
}

int CutterSession::CutSteps() const {
    return CutStepsFor(view_.LengthValue(), view_.DiameterValue(), settings_.Revisions);
}

void CutterSession::StartBtnClick() {
    if (cutRunState_ < 0 || !link_) return;
    // The button stays live while the printer is asked something; a press
    // then would nest a second exchange (or a second run) inside the wait.
    if (link_->Busy()) return;
    switch (cutRunState_) {
    case crsRunning:
        link_->SendControl(ccPause); // the new state shows with the next status
        break;
    case crsPaused:
        link_->SendControl(ccResume);
        break;
    default:
        if (!inRun_) RunCut();
        break;
    }
}

void CutterSession::PumpMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool CutterSession::PrinterAnswers() {
    if (CutterLink::Clock::now() - link_->LastHeard() < QuietLimit) return true;
    return link_->RequestStatus();
}

void CutterSession::EndRun(RunText text) {
    cutRunState_ = crsIdle;
    view_.SetStartCaption(StartCaption::Start);
    view_.EnableInputs(true);
    view_.ShowRunText(text);
    view_.FocusDiameter();
}

void CutterSession::RunCut() {
    if (inRun_ || cutRunState_ < 0 || !link_) return;
    struct InRun {
        bool& flag;
        QTimer& wake;
        ~InRun() {
            flag = false;
            wake.stop();
        }
    };
    inRun_ = true;
    const InRun guard{inRun_, wake_};

    view_.ShowRunText(RunText::Running);
    const int steps = CutSteps();
    const double kazu = std::trunc(view_.QuantityValue());
    const int quantity = kazu < 0 ? 0 : kazu > INT_MAX ? INT_MAX : int(kazu);
    const int started = link_->StartCut(steps, quantity);
    // Closed while the printer was asked.
    if (cutRunState_ < 0 || started == CutterLink::kStartCancelled) return;
    if (started != CutterLink::kStarted) {
        view_.ShowRunText(RunText::CommError);
        return;
    }
    view_.EnableInputs(false);
    // Counted as soon as the printer has taken the order, whatever follows.
    pieceCounter_ = pieceCounter_ > INT_MAX - quantity ? INT_MAX : pieceCounter_ + quantity;

    wake_.setInterval(int(LoopWake.count()));
    wake_.start();
    for (;;) {
        const int c = link_->PollCut();
        // PollCut processes events: the window may have closed in there.
        if (cutRunState_ < 0) return;
        if (c == 100) break;
        cutRunState_ = c == 2 ? crsPaused : crsRunning;
        view_.SetStartCaption(c == 2 ? StartCaption::Resume : StartCaption::Pause);
        if (c < 0)
            view_.ShowRunText(ErrorTextFor(c));
        else
            view_.ShowRunText(c == 2 ? RunText::Paused : RunText::Running);
        PumpMessages();
        if (cutRunState_ < 0) return;
        if (!PrinterAnswers()) {
            if (cutRunState_ < 0) return;
            // The printer is gone: end the sequence as far as it still
            // listens, and give the window back.
            link_->EndCut();
            if (cutRunState_ < 0) return;
            EndRun(RunText::CommError);
            return;
        }
        if (cutRunState_ < 0) return;
    }
    wake_.stop();
    link_->EndCut();
    if (cutRunState_ < 0) return;
    EndRun(RunText::Finished);
}

void CutterSession::FormCloseQuery() {
    if (closed_) return;
    closed_ = true;
    cutRunState_ = crsClosing;
    if (link_) link_->Cancel();
    view_.HideWindow();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const int counterError = WriteCutCounter();
    if (link_) {
        // Also when the run's own end was waiting: the close ends the waits
        // below, and the printer must still be reset.
        link_->EndCut();
        link_->StopAlarm();
        link_->Terminate();
    }
    // Once the printer is reset: the box waits for the operator.
    if (counterError)
        MessageBox(FileWriteFailureText(CounterFile(), counterError), kCutterTitle, MB_ICONERROR);
}

} // namespace rk::cutter
