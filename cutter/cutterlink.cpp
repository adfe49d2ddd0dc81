#include "cutterlink.h"

#include "platform/logging.h"
#include "printer/portline.h"

#include <QCoreApplication>

#include <algorithm>

namespace rk::cutter {

// Counts an exchange for Busy while it waits.
class CutterLink::Exchange {
public:
    explicit Exchange(CutterLink& link) : link_(link) { ++link_.exchanges_; }
    ~Exchange() { --link_.exchanges_; }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

private:
    CutterLink& link_;
};

CutterLink::CutterLink(SoundOutput& sound) : Alarm(sound), line_(std::make_unique<PortLine>(Port)) {
    // As the program creates it; the window then sets the port and speed
    // from the settings and reopens it.
    Port.PortName = "\\\\.\\COM1";
    Port.BaudRate = 38400;
    Port.SendTimeOut = 4000;
    Port.RecvTimeOut = 3000;
    Link.SetLine(line_.get());
    Port.OnCommReceive = [this](TRSComm*, std::uint32_t size) {
        lastHeard_ = Clock::now();
        Link.ParseReply(int(size));
    };
    Link.ShowStatus = [this](int code) { ShowStatus(code); };
    const bool device = Alarm.SoundAvailable();
    soundAvailable_ = device && !Alarm.Find("alarm01.wav").empty();
    alarm00Found_ = device && !Alarm.Find("alarm00.wav").empty();
}

CutterLink::~CutterLink() {
    Terminate();
}

void CutterLink::Terminate() {
    cancelled_ = true;
    Link.AbortWaits();
    Port.Close();
}

void CutterLink::SendControlCode(std::uint16_t code) {
    // Every wait of the cut sequence allows the full 41 polls, the control
    // acknowledgement's included.
    Link.SendAndWait(ControlFrame(code), cmdControl, PrinterLink::kReplyPolls);
}

void CutterLink::SendCutOrder(int steps, int quantity) {
    const auto pieces = std::uint16_t(std::clamp(quantity, 0, 0xFFFF));
    Link.SendAndWait(CutOrderFrame(std::int32_t(steps), pieces), cmdCutOrder);
}

int CutterLink::StartCut(int steps, int quantity) {
    Exchange exchange(*this);
    // A close that came while a step waited must not let the next step go
    // out: the printer has been reset by then.
    const auto go = [this] { return !cancelled_.load(); };
    try {
        if (!go()) return kStartCancelled;
        Link.ClearStatus();
        SendControlCode(ccReset);
        if (!go()) return kStartCancelled;
        Link.SendTransferMode(true);
        if (!go()) return kStartCancelled;
        SendCutOrder(steps, quantity);
        return kStarted;
    } catch (const PrinterLinkError& e) {
        // Terminate ends the wait with a cancel: the window is closing, and
        // the printer did nothing wrong.
        if (e.Fault() == LinkFault::Cancel || !go()) return kStartCancelled;
        qCWarning(lcCutter, "cut not started: %s", e.what());
        return kStartFailed;
    }
}

int CutterLink::PollCut() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const StatusBlock status = Link.Status();
    if (status.PercentDone() == 100) return 100;
    const int state = status.bytes[0] | (status.bytes[1] << 8);
    if (state == 3) return StatusToCode(status);
    return state;
}

void CutterLink::EndCut() {
    Exchange exchange(*this);
    try {
        Link.SendTransferMode(false);
        SendControlCode(ccReset);
    } catch (const PrinterLinkError& e) {
        // The run is over either way; the next start resets the printer first.
        qCWarning(lcCutter, "end of the cut sequence not taken: %s", e.what());
    }
}

int CutterLink::SendControl(std::uint16_t code) {
    Exchange exchange(*this);
    try {
        SendControlCode(code);
        const int result = Link.AckResultOf(cmdControl);
        Link.RequestStatus();
        return result != 0 ? 1 : 0;
    } catch (const PrinterLinkError& e) {
        qCWarning(lcCutter, "control command %u failed: %s", unsigned(code), e.what());
        return -1;
    }
}

bool CutterLink::RequestStatus() {
    Exchange exchange(*this);
    try {
        Link.RequestStatus();
        return true;
    } catch (const PrinterLinkError& e) {
        qCWarning(lcCutter, "status request failed: %s", e.what());
        return false;
    }
}

void CutterLink::ShowStatus(int code) {
    if (code < -15 || code > 5) return;
    if (code != lastShown_ && soundAvailable_ && alarm00Found_) {
        const int type = code < 0 ? 2 : code == 1 ? 3 : code == 2 ? 4 : 0;
        if (type != 0) {
            alarmType_ = type;
            PlayAlarm();
        }
    }
    lastShown_ = code;
}

void CutterLink::PlayAlarm() {
    Alarm.Play(alarmType_);
}

} // namespace rk::cutter
