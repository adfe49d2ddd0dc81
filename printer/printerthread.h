#pragma once
// The printer worker: one thread that owns the serial port, takes the job
// the monitor hands it, drives the printer through it, follows the
// printer's progress and errors and hands the end of the job back.
//
// The thread itself only talks to the port; displays, alarms, pole drawing
// and the end-of-job step run on the GUI thread, in the order the thread
// asks for them. It waits for those whose outcome it needs (pole drawing,
// the job's set-up, the end-of-job step), with calls that give up when the
// thread is told to stop, so stopping never deadlocks; displays and alarms
// are queued without waiting. The document and the job flags are shared as
// atomics.
#include "components/rscomm.h"
#include "document/settings.h"
#include "platform/guicall.h"
#include "printer/alarm.h"
#include "printer/packer.h"
#include "printer/printerlink.h"
#include "printer/printmonitorsink.h"
#include "printer/rasterbuilder.h"
#include "printer/rastersender.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace rk {

class EditDocument;
class KDat;

class TPrinterThread {
public:
    // `sound` plays the alarms; tests hand in their own.
    TPrinterThread(const Settings& settings, PrintMonitorSink* sink, SoundOutput& sound = SystemSound());
    // Stops the thread and closes the port.
    ~TPrinterThread();
    TPrinterThread(const TPrinterThread&) = delete;
    TPrinterThread& operator=(const TPrinterThread&) = delete;

    TRSComm Port;
    PrinterLink Link;
    AlarmPlayer Alarm;

    // Pauses the job loop takes; tests shorten them.
    std::chrono::milliseconds IdlePause{300};
    std::chrono::milliseconds CopyPause{1200};
    std::chrono::milliseconds WatchPause{20};

    // The compressor, loaded by the monitor; may stay empty.
    void SetPacker(const Packer* packer) { packer_ = packer; }

    // Starts the thread (it was made suspended); Stop tells it to stop,
    // waits for it and closes the port.
    void Resume();
    void Stop();
    bool StopRequested() const { return stop_.load(); }

    // GUI thread: -1 while a job runs, else takes the document and 0. The
    // settings the job runs with are taken here.
    int StartJob(EditDocument* document);
    // Ends the current job: TakeJobAway, then HandBack. Without a document
    // it only clears the job flag: there is no job to hand back.
    void ReleaseJob();
    // The monitor's cancel in two steps. TakeJobAway: the current job's
    // document, which the thread stops reading at its next look; null
    // without a job. HandBack: once the thread and its look-ahead have let
    // go of the document, it goes back to the monitor, where it can be
    // edited or closed at once. On the GUI thread the wait keeps the windows
    // alive (the thread may need the GUI thread to get there); not to be
    // called from inside a call the thread waits for.
    EditDocument* TakeJobAway();
    void HandBack(EditDocument* doc);
    // The monitor's cancel: takes the job away, when there is one, and runs
    // `tellPrinter` (the cancel on the line). The thread's own reset for the
    // job it gave up waits until `tellPrinter` has returned, so the printer
    // always hears the cancel first. The document taken away, for HandBack;
    // null without a job. GUI thread.
    EditDocument* CancelJob(const std::function<void()>& tellPrinter);

    EditDocument* JobDocument() const { return job_.load(); }
    bool JobActive() const { return Link.JobActive.load(); }

    // A job that failed on the line is held, not dropped: it stays the
    // current job, the monitor shows the failure and how far the job got,
    // and the printer is brought back to normal once it answers, until the
    // operator starts the job again (RestartHeldJob) or cancels it.
    bool JobHeld() const { return held_.load(); }
    // GUI thread: the held job starts again from its set-up.
    void RestartHeldJob();

    // Opens the port by name and speed (Close, Open, and once more when that
    // fails): TRSComm::Open's code. Never at the same time as the thread
    // recovering a lost port. Between jobs the settings are taken again: the
    // monitor opens the port after the settings dialog.
    int OpenPort(const std::string& name, std::uint32_t baudRate);

    // GUI thread: takes the settings the thread reads (the buzzers, sounded
    // for any status, sequential tube printing, and what the job's frames
    // carry: the loop type and the packing of nameplates) from the ones the
    // settings dialog writes; the thread reads only its copy, never the
    // settings themselves, so a job runs to its end with the settings it
    // started with. Done when the thread is made, when a job starts and when
    // the port is opened between jobs (the monitor reopens it after the
    // settings dialog).
    void TakeSettings();

    // The display code: stores it, sounds its alarm when it changed, shows it.
    void ShowStatus(int code);
    int LastShownStatus() const { return lastShown_.load(); }

private:
    void Execute();
    void PrintJob(EditDocument* doc);
    void PrintSequential(EditDocument* doc);
    bool SetUp(EditDocument* doc);
    int SendCopy(EditDocument* doc, int copiesLeft);
    struct SequentialWalk;
    // The next pole of a sequential job, drawn: on the GUI thread, where the
    // operator edits the chain. False when the thread was told to stop.
    bool NextSequentialPole(EditDocument* doc, const std::shared_ptr<SequentialWalk>& walk);
    void SendSequentialPole(EditDocument* doc, const SequentialWalk& walk);
    bool WaitErrorCleared(bool alarm);
    // After a job failed on the line: asks the printer for its status until
    // it answers without error, whether or not a job is there.
    bool WaitPrinterAnswers();
    // Asks the printer for its status: the error it reports, or psPowerOff
    // when the line refused the request and psCommError when no answer came.
    int PolledStatusCode();
    // Ends `doc`'s job unless the operator has ended it already (the next job
    // may then be running); true when this call ended it.
    bool ReleaseOwnJob(EditDocument* doc);
    // A job that threw past its own handlers: logged, released, the monitor
    // back to ready; the loop goes on with the next one.
    void DropJob(EditDocument* doc, const char* why);
    void HandOver(EditDocument* doc);
    // The copies left, into the document's job parameters.
    void WriteBackCopies(EditDocument* doc, int copies);
    void Completed(EditDocument* doc);
    void HandleJobFailure(EditDocument* doc, const std::exception& e);
    // Holds `doc` after it failed on the line with `code` shown; returns when
    // the operator has acted or the thread is told to stop.
    void HoldFailedJob(EditDocument* doc, int code);
    // A job taken away from the thread: released when it is still this
    // call's to release, the printer reset once the monitor's cancel is out,
    // and the monitor back to ready, or showing why the reset failed.
    void EndTakenAwayJob(EditDocument* doc);
    // Reset and transfer mode off: psReady, or the code of the failure when
    // the printer did not take them.
    int ResetPrinter();
    // Until the monitor's cancel being sent is on the line (or the thread is
    // told to stop): the reset for a job taken away follows it.
    void WaitCancelSent();
    // The port says its device went away (hung up, failed, or its name leads
    // elsewhere): a failure of the line, as a frame that could not be written.
    void CheckLine() const;

    // The code a failure on the line shows: psPowerOff when the port
    // refused the write, else psCommError.
    int LineFailureCode(LinkFault fault) const;
    // The code the monitor is to show for `code`: a printer that reports
    // itself ready while the PC still sends, or while a failed job is held,
    // is not shown idle.
    int DisplayedCode(int code) const;
    // A port whose device went away: closed and opened again by its name.
    // True while it stays lost.
    bool PortStillLost();

    void SetLoopDisplay(int n);
    void SetProgress(int percent);
    void ShowMonitor();
    void PlayAlarm(int kind);
    void StopAlarm();
    bool OnGui(const std::function<void()>& work);
    // Queues `work` for the GUI thread, in order with OnGui's; runs it at
    // once on the GUI thread itself.
    void OnGuiNoWait(std::function<void()> work);
    // Stores the code and sounds its alarm; the code to show.
    int NoteStatus(int code);
    // The same for what the printer reports, from the port's thread: shown
    // without waiting for the GUI thread, which may be closing the port and
    // waiting for that thread.
    void ShowPrinterStatus(int code);
    // The PC has sent the whole job: the display follows the printer.
    void SendingEnded();

    // The job's document, taken up for the thread: it reads it until LetGo.
    EditDocument* TakeUpJob();
    // The thread is done with `doc`: the pole drawn ahead is finished and
    // thrown away, and whoever waits to hand the document back goes on.
    void LetGo(const EditDocument* doc);
    // Until the thread has let go of `doc`; at once on the thread itself.
    void WaitLetGo(const EditDocument* doc);
    // The document the thread works on was taken away from it.
    bool RunningJobTakenAway() const;

    bool TakenAway(const EditDocument* doc) const;
    void CheckJob(const EditDocument* doc) const;
    bool Sleep(std::chrono::milliseconds pause);
    JobSetupFields SetupFieldsOf(const EditDocument& doc) const;
    std::uint16_t ClosingRepeat(const EditDocument& doc) const;

    const Settings& settings_;
    // What the thread reads of them, taken by TakeSettings.
    std::atomic<bool> buzzer_{false};
    std::atomic<bool> endBuzzer_{false};
    std::atomic<bool> sequentialTubes_{false};
    // The job's frame settings (guarded by jobMutex_): the running job takes
    // them up with its document.
    JobSettings jobSettings_;
    PrintMonitorSink* sink_;
    std::unique_ptr<SerialLine> line_;
    const Packer* packer_ = nullptr;
    GuiCaller gui_;
    std::unique_ptr<RasterBuilder> builder_;
    std::unique_ptr<RasterSender> sender_;

    std::atomic<EditDocument*> job_{nullptr};
    // The document the thread works on, from TakeUpJob to LetGo; the job is
    // taken away when job_ no longer names it. Taken up and released under
    // jobMutex_, so that a release either finds it taken up and waits, or
    // the thread never takes it up.
    std::atomic<EditDocument*> running_{nullptr};
    std::mutex jobMutex_;
    std::condition_variable letGo_;
    std::atomic<bool> stop_{false};
    std::atomic<int> lastShown_{-9999};
    // Set while the PC sends the job's copies.
    std::atomic<bool> sending_{false};
    std::atomic<bool> held_{false};
    // A reset is being sent: it goes whole although the job is gone. The
    // thread's own.
    bool sendingReset_ = false;
    std::atomic<bool> restart_{false};
    std::atomic<int> heldCode_{0};
    // Cancels whose frames the monitor is sending (guarded by cancelMutex_).
    int cancelsSending_ = 0;
    std::mutex cancelMutex_;
    std::condition_variable cancelSent_;
    // Opening the port: the monitor's (new settings) and the thread's (a
    // lost device back) never overlap.
    std::mutex portMutex_;
    std::thread thread_;
    std::mutex sleepMutex_;
    std::condition_variable wake_;
    // A job was handed over since the loop last looked (guarded by sleepMutex_).
    bool jobHanded_ = false;

    // The frame settings of the running job, taken up with it.
    JobSettings runningSettings_;
    // Copy counters of the running job.
    int extra_ = 0;
    double share_ = 100.0;
    int highestShown_ = 0;
    // Poles of the copy being sent that the printer took, of how many; a
    // total below 0 stands for the document's pole count (sequential jobs).
    int polesSent_ = 0;
    int polesTotal_ = 0;
};

} // namespace rk
