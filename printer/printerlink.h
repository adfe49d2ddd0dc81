#pragma once
// The PC's half of the printer protocol: senders that write one whole
// frame and wait for its reply, and the reply parser that the port's
// receive handler runs (on the GUI thread, or on the port's event thread).
//
// The printer thread and the GUI thread send on the same line. A frame is
// written whole under a lock, each command letter keeps its own wait flag
// and its own acknowledgement, and the status block is copied whole, so
// neither thread can read the other's answer. A wait keeps the protocol's
// limit (41 polls of 50 ms, 40 for the control command) but ends as soon
// as its reply is there; on the GUI thread it keeps the window alive.
//
// A waiting worker thread reads the answer itself where the line lets it
// wait for bytes: the answer then costs one thread's wake-up, not the port
// thread's and then the worker's. The receive handler still runs; whichever
// comes first parses what has come, one at a time.
#include "platform/failuretext.h"
#include "platform/uniquefd.h"
#include "printer/frames.h"
#include "printer/printerstatus.h"
#include "printer/replyparser.h"
#include "printer/serialline.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace rk {

inline constexpr const char* kRs232cError = "RS232C_ERROR";
inline constexpr const char* kTimeoutError = "TIMEOUT_ERROR";
inline constexpr const char* kPrinterError = "PRINTER_ERROR";
inline constexpr const char* kPrintCancel = "PRINT_CANCEL";
// The failure of a raster that cannot be made or sent (no memory, too
// large for 255 blocks); it fails the copy like a link failure.
inline constexpr const char* kRasterError = "ERROR";

// What went wrong on the link. The printer thread steers a failed job by
// it; the fixed texts stay the exception's what() for whoever shows or
// logs one.
enum class LinkFault {
    Rs232c,  // the frame could not be written
    Timeout, // no reply within the wait
    Printer, // refused while a job runs
    Cancel,  // the job was stopped or taken away
    Raster,  // the job's raster cannot be made or sent
};

const char* LinkFaultText(LinkFault fault);

class PrinterLinkError : public OperatorError {
public:
    explicit PrinterLinkError(LinkFault fault) : OperatorError(LinkFaultText(fault)), fault_(fault) {}
    LinkFault Fault() const { return fault_; }

private:
    LinkFault fault_;
};

class PrinterLink {
public:
    static constexpr int kReplyPolls = 41;
    static constexpr int kControlPolls = 40;

    explicit PrinterLink(SerialLine* line = nullptr);
    void SetLine(SerialLine* line) { line_ = line; }

    // One poll of a wait; tests shorten it.
    std::chrono::milliseconds PollInterval{50};

    // Called by the parser, on the thread of the port's receive handler
    // (ShowStatus and SetPausePrinting), and by SendControl on the GUI
    // thread (ScreenSaverOff). Called before the waiting sender is woken.
    std::function<void(int code)> ShowStatus;
    // true: the printer prints, the pause button offers "一時停止";
    // false: it offers "印字再開".
    std::function<void(bool printing)> SetPausePrinting;
    std::function<void()> ScreenSaverOff;

    // Set while a job runs; the sensor request is refused then.
    std::atomic<bool> JobActive{false};

    // Ends every wait at once with "PRINT_CANCEL", and makes the next ones
    // fail, until ResumeWaits: how a stopping printer thread lets go.
    void AbortWaits();
    void ResumeWaits() { aborted_ = false; }

    // Called on the thread that sends the jobs' frames: from then on each
    // frame of that thread asks `jobGone` before it goes out (under the
    // write lock) and once its answer is in, and gives up with
    // "PRINT_CANCEL" when it says so. Whichever frame waited when the job
    // was cancelled, nothing more of the job follows the cancel; frames of
    // other threads (the monitor's cancel) go as always. Empty: no checks.
    void GuardJobFrames(std::function<bool()> jobGone);

    void RequestStatus();
    // 0 when the printer accepted the boundary, -1 when it refused it.
    int SendCopyBoundary(bool open, std::uint16_t repeat);
    void SendJobSetup(const JobSetupFields& fields);
    void SendCut();
    void SendControlFrame(std::uint16_t code, std::uint16_t value);
    void SendControlCode(std::uint16_t code) { SendControlFrame(code, 0); }
    void SendTransferMode(bool on);
    SensorBytes RequestSensors();
    // The monitor's pause, resume and cancel: 0 accepted, 1 refused, -1 failed.
    int SendControl(std::uint16_t code);

    // Writes a frame and waits for the reply of `letter`; the acknowledgement
    // result of that letter afterwards (0 for replies without one).
    // `written` runs once the frame is written, before the wait: work that
    // the frame's time on the line can hide.
    int SendAndWait(const Bytes& frame, std::uint8_t letter, int polls = kReplyPolls,
                    const std::function<void()>& written = {});

    // The port's receive handler: `count` bytes are waiting (fewer when a
    // waiting thread has read some meanwhile). Any thread. The bytes taken:
    // none while a waiting worker reads the line itself.
    int ParseReply(int count);

    StatusBlock Status() const;
    void ClearStatus();
    // Presets the copies and percent words a job then watches.
    void PresetCounters(std::uint16_t copies, std::uint16_t percent);
    SensorBytes Sensors() const;
    int AckResultOf(std::uint8_t letter) const;
    int LastAckResult() const { return lastAck_.load(); }
    bool Waiting(std::uint8_t letter) const;

private:
    static int FlagIndex(std::uint8_t letter);
    // The guarded thread's job is gone; false on any other thread.
    bool JobGone() const;
    void Write(const Bytes& frame);
    void Wait(std::uint8_t letter, int polls);
    // A worker's wait that reads the answers itself; false when the line
    // cannot be waited on that way (the wait then goes on as usual).
    bool WaitReading(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);
    void WakeReader();
    // Reads up to `count` waiting bytes and handles the replies in them.
    int Parse(int count);
    void Cleared(std::uint8_t letter);
    void Handle(const Reply& reply);

    SerialLine* line_;
    std::mutex writeMutex_;
    // Read only on guardedThread_, which alone sets it.
    std::function<bool()> jobGone_;
    std::atomic<std::thread::id> guardedThread_{};

    // One flag and one acknowledgement per awaited letter: R D M C T O G E S F.
    std::array<std::atomic<bool>, 10> waiting_{};
    std::array<std::atomic<int>, 10> ackResult_{};
    std::atomic<int> lastAck_{0};
    std::atomic<bool> aborted_{false};
    std::mutex waitMutex_;
    std::condition_variable replied_;
    // Wakes the thread that waits on the line when a wait ends; one such
    // thread at a time, the others wait on replied_.
    UniqueFd wakeFd_;
    std::mutex readerMutex_;
    std::atomic<bool> reading_{false}; // a worker waits on the line

    mutable std::mutex statusMutex_;
    StatusBlock status_;
    SensorBytes sensors_;

    std::mutex parseMutex_;
    ReplyParser parser_; // under parseMutex_
};

} // namespace rk
