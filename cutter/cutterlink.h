#pragma once
// The cutter program's link to the printer: the serial port and the
// printer protocol of RK40Win's link, with the cut order added, and the four
// operations the cutter window calls. Everything runs on the GUI thread: the
// window sends, and every wait for a reply keeps processing the window's
// events (the port's receive events among them), so the reply parser, the
// window's handlers and the alarm run nested inside the waits.
//
// The link has no worker thread of its own: there is nothing for one to do,
// and the port is closed by Terminate (or when the link ends).
#include "components/rscomm.h"
#include "printer/alarm.h"
#include "printer/printerlink.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace rk::cutter {

class CutterLink {
public:
    using Clock = std::chrono::steady_clock;

    // `sound` plays the alarms; tests hand in their own. Whether sounds can
    // play at all is decided here, once: "alarm01.wav" and "alarm00.wav"
    // must be found and there must be a device.
    explicit CutterLink(SoundOutput& sound = SystemSound());
    ~CutterLink();
    CutterLink(const CutterLink&) = delete;
    CutterLink& operator=(const CutterLink&) = delete;

    TRSComm Port;
    PrinterLink Link;
    AlarmPlayer Alarm;

    // Ends every wait at once and closes the port; no frame goes out after.
    void Terminate();

    // StartCut's results.
    static constexpr int kStarted = 0;
    static constexpr int kStartFailed = -4;   // a write failed or an acknowledgement did not come
    static constexpr int kStartCancelled = 1; // the window closed (Cancel or Terminate) meanwhile

    // The start of a cut sequence: reset, transfer mode 1, the cut order,
    // each after the previous one was acknowledged. kStarted when the
    // printer took them all; otherwise nothing more is sent, and a failure's
    // reason is logged.
    int StartCut(int steps, int quantity);
    // Processes pending events once (the printer's status reports arrive
    // there) and reads the last status: 100 when the order is complete; the
    // error code (0 or negative) when the state word is 3; else the state
    // word (0 ready, 1 cutting, 2 paused). Sends nothing.
    int PollCut();
    // Transfer mode 0, then a reset; failures are swallowed (a failed first
    // step skips the second).
    void EndCut();
    // Pause or resume: the control frame, then a status request so that the
    // new state shows at once. 0 accepted, 1 refused, -1 failure (logged).
    int SendControl(std::uint16_t code);
    // The cut order, and the wait for its acknowledgement; throws
    // PrinterLinkError ("RS232C_ERROR", "TIMEOUT_ERROR") on failure.
    void SendCutOrder(int steps, int quantity);
    // Asks for the printer's status; false (logged) when it does not answer.
    bool RequestStatus();

    // The window is closing: a start sequence that is waiting stops after
    // its current exchange, and no new one starts. EndCut still goes out.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_.load(); }

    // An exchange with the printer is waiting for its reply (the window's
    // handlers then run nested inside it).
    bool Busy() const { return exchanges_.load() > 0; }
    // When bytes last came from the printer.
    Clock::time_point LastHeard() const { return lastHeard_.load(); }

    // The alarm for a display code (-15..5): a new printer error, cutting or
    // paused starts its looping sound; ready starts none.
    void ShowStatus(int code);
    void PlayAlarm();
    void StopAlarm() { Alarm.Stop(); }

    bool SoundAvailable() const { return soundAvailable_; }
    bool Alarm00Found() const { return alarm00Found_; }
    int AlarmType() const { return alarmType_; }
    int LastShownStatus() const { return lastShown_; }

private:
    class Exchange;
    void SendControlCode(std::uint16_t code);

    std::unique_ptr<SerialLine> line_;
    std::atomic<bool> cancelled_{false};
    std::atomic<int> exchanges_{0};
    std::atomic<Clock::time_point> lastHeard_{Clock::now()};
    bool soundAvailable_ = false;
    bool alarm00Found_ = false;
    int alarmType_ = 0;
    int lastShown_ = -9999; // none yet: the first code always counts as a change
};

} // namespace rk::cutter
