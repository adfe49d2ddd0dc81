#include "printerthread.h"

#include "document/editdocument.h"
#include "platform/logging.h"
#include "platform/threadpriority.h"
#include "printer/portline.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace rk {

namespace {

constexpr int kMaxCopies = 9999;

bool FedAsStrip(std::uint8_t type) {
    return type == wtTube || type == wtLongLabelEdge || type == wtLongLabelCentre;
}

} // namespace

TPrinterThread::TPrinterThread(const Settings& settings, PrintMonitorSink* sink, SoundOutput& sound)
    : Alarm(sound), settings_(settings), sink_(sink), line_(std::make_unique<PortLine>(Port)) {
    Port.PortName = "\\\\.\\COM1";
    Port.BaudRate = 38400;
    Port.SendTimeOut = 4000;
    Port.RecvTimeOut = 3000;
    TakeSettings();
    Link.SetLine(line_.get());
    // The printer's answers are read on the port's own thread, which wakes
    // the waiting printer thread directly: the next frame goes out without
    // waiting for the GUI thread, whatever that is busy with.
    Port.ReceiveOnEventThread = true;
    Port.OnCommReceive = [this](TRSComm*, std::uint32_t size) { Link.ParseReply(int(size)); };
    Link.ShowStatus = [this](int code) { ShowPrinterStatus(code); };
    Link.SetPausePrinting = [this](bool printing) {
        // Ready while the PC still sends: the job is on its way, and a pause
        // is what the operator can ask for. A held job waits to be started
        // again.
        if (held_.load())
            printing = false;
        else if (!printing && sending_.load() && Link.Status().State() == 0)
            printing = true;
        if (sink_) OnGuiNoWait([this, printing] { sink_->SetPausePrinting(printing); });
    };
    Link.ScreenSaverOff = [this] {
        if (sink_) sink_->ScreenSaverOff();
    };

    RasterHooks hooks;
    hooks.OnGuiThread = [this](const std::function<void()>& work) { return OnGui(work); };
    hooks.JobTakenAway = [this] { return TakenAway(running_.load()); };
    hooks.StopRequested = [this] { return StopRequested(); };
    // No reset of the builder's own: a plate taken away while it is drawn
    // ends like any job taken away, whose end resets the printer once.
    hooks.ShowStatus = [this](int code) { ShowStatus(code); };
    hooks.WaitWhilePrinterError = [this] {
        if (StatusToCode(Link.Status()) < 0) WaitErrorCleared(true);
    };
    builder_ = std::make_unique<RasterBuilder>(hooks);
    sender_ = std::make_unique<RasterSender>(
        Link, [this] { return StopRequested() || TakenAway(running_.load()); });
    sender_->OnGuiThread = hooks.OnGuiThread;
}

TPrinterThread::~TPrinterThread() {
    Stop();
}

void TPrinterThread::Resume() {
    if (thread_.joinable()) return;
    stop_ = false;
    gui_.Restart();
    Link.ResumeWaits();
    sender_->SetPacker(packer_);
    thread_ = std::thread([this] { Execute(); });
}

void TPrinterThread::Stop() {
    {
        // Set under the sleeps' mutex: a thread between its check and its
        // wait would otherwise miss the wake-up and sleep its whole pause.
        std::lock_guard lock(sleepMutex_);
        stop_ = true;
    }
    // A reset waiting for the monitor's cancel is not sent at all.
    { std::lock_guard lock(cancelMutex_); }
    cancelSent_.notify_all();
    gui_.Stop();
    Link.AbortWaits();
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    Port.Close();
}

bool TPrinterThread::OnGui(const std::function<void()>& work) {
    if (IsGuiThread()) {
        work();
        return true;
    }
    return gui_.Call(work);
}

void TPrinterThread::OnGuiNoWait(std::function<void()> work) {
    if (IsGuiThread())
        work();
    else
        gui_.Post(std::move(work));
}

bool TPrinterThread::Sleep(std::chrono::milliseconds pause) {
    std::unique_lock lock(sleepMutex_);
    // A job taken away ends the pause too: its release waits for the thread.
    wake_.wait_for(lock, pause, [this] { return stop_.load() || RunningJobTakenAway(); });
    return !stop_.load();
}

bool TPrinterThread::RunningJobTakenAway() const {
    const EditDocument* doc = running_.load();
    return doc && TakenAway(doc);
}

bool TPrinterThread::TakenAway(const EditDocument* doc) const {
    const EditDocument* current = job_.load();
    return !current || current != doc;
}

void TPrinterThread::CheckJob(const EditDocument* doc) const {
    if (TakenAway(doc)) throw PrinterLinkError(LinkFault::Cancel);
}

void TPrinterThread::TakeSettings() {
    buzzer_ = settings_.Buzzer;
    endBuzzer_ = settings_.EndBuzzer;
    sequentialTubes_ = settings_.Work[wsTube].SequentinalPrint;
    std::lock_guard lock(jobMutex_);
    jobSettings_ = JobSettings::Of(settings_);
}

int TPrinterThread::StartJob(EditDocument* document) {
    if (Link.JobActive.load()) return -1;
    // Taken on the GUI thread, where the settings dialog writes them; the
    // job runs with them to its end.
    TakeSettings();
    job_ = document;
    Link.JobActive = true;
    // The thread may be in its idle pause: the job starts now, not at its
    // next look.
    {
        std::lock_guard lock(sleepMutex_);
        jobHanded_ = true;
    }
    wake_.notify_all();
    if (sink_) OnGui([this] { sink_->ScreenSaverOff(); });
    return 0;
}

void TPrinterThread::ReleaseJob() {
    if (EditDocument* doc = TakeJobAway())
        HandBack(doc);
    else
        Link.JobActive = false;
}

EditDocument* TPrinterThread::TakeJobAway() {
    EditDocument* doc = nullptr;
    {
        std::lock_guard lock(jobMutex_);
        doc = job_.exchange(nullptr);
    }
    // A thread in one of its pauses looks at the job at once.
    { std::lock_guard lock(sleepMutex_); }
    wake_.notify_all();
    return doc;
}

EditDocument* TPrinterThread::CancelJob(const std::function<void()>& tellPrinter) {
    {
        std::lock_guard lock(cancelMutex_);
        ++cancelsSending_;
    }
    struct Sent {
        TPrinterThread& thread;
        ~Sent() {
            {
                std::lock_guard lock(thread.cancelMutex_);
                --thread.cancelsSending_;
            }
            thread.cancelSent_.notify_all();
        }
    } sent{*this};
    // The thread may notice at once that its job is gone; its reset waits
    // for the cancel.
    EditDocument* doc = job_.load() ? TakeJobAway() : nullptr;
    if (tellPrinter) tellPrinter();
    return doc;
}

void TPrinterThread::WaitCancelSent() {
    std::unique_lock lock(cancelMutex_);
    cancelSent_.wait(lock, [this] { return cancelsSending_ == 0 || stop_.load(); });
}

void TPrinterThread::HandBack(EditDocument* doc) {
    if (!doc) return;
    WaitLetGo(doc);
    HandOver(doc);
}

EditDocument* TPrinterThread::TakeUpJob() {
    std::lock_guard lock(jobMutex_);
    EditDocument* doc = job_.load();
    running_ = doc;
    runningSettings_ = jobSettings_;
    sender_->SetJobSettings(runningSettings_);
    return doc;
}

void TPrinterThread::LetGo(const EditDocument* doc) {
    // The next pole may be being drawn ahead, from the same document.
    builder_->DropPrefetch();
    {
        std::lock_guard lock(jobMutex_);
        if (!doc || running_.load() != doc) return;
        running_ = nullptr;
    }
    letGo_.notify_all();
}

void TPrinterThread::WaitLetGo(const EditDocument* doc) {
    if (std::this_thread::get_id() == thread_.get_id()) return;
    std::unique_lock lock(jobMutex_);
    const auto letGo = [this, doc] { return running_.load() != doc; };
    if (!IsGuiThread()) {
        letGo_.wait(lock, letGo);
        return;
    }
    // The thread may be waiting for the GUI thread (a pole to draw, the
    // job's set-up to read): its calls are served meanwhile.
    while (!letGo()) {
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        lock.lock();
        letGo_.wait_for(lock, std::chrono::milliseconds(1), letGo);
    }
}

bool TPrinterThread::ReleaseOwnJob(EditDocument* doc) {
    // The operator's cancel may have ended this job already. Looked at
    // before letting go: once let go, the document may be closed and the
    // next job's may come at its address, and that job is not ours to end.
    EditDocument* expected = doc;
    const bool own = doc && job_.compare_exchange_strong(expected, nullptr);
    // Whether or not the job is still this call's to end, the thread is done
    // with its document.
    LetGo(doc);
    if (!own) return false;
    HandOver(doc);
    return true;
}

void TPrinterThread::HandOver(EditDocument* doc) {
    Link.JobActive = false;
    if (sink_) {
        OnGui([this, doc] {
            sink_->EnableDocument(doc);
            sink_->ScreenSaverRestore();
        });
    }
    Link.ClearStatus();
    if (sink_) OnGui([this] { sink_->PrintJobFinished(); });
}

int TPrinterThread::DisplayedCode(int code) const {
    if (code != psReady) return code;
    if (held_.load()) return heldCode_.load();
    if (sending_.load()) return psSending;
    return code;
}

int TPrinterThread::NoteStatus(int code) {
    const int shown = DisplayedCode(code);
    const int last = lastShown_.exchange(shown);
    // A code shown in place of "ready" was announced when it began.
    if (shown != last && shown == code && buzzer_.load()) {
        if (const int kind = AlarmTypeFor(code); kind >= 0) PlayAlarm(kind);
    }
    return shown;
}

// The monitor's displays are queued in order with the calls the thread
// waits for, but not waited for themselves: the next frame goes out while
// the GUI thread draws, and a busy GUI thread costs the line nothing. What
// "ready" stands for is decided when it is shown: a report queued just
// before the job's state changed (its sending ended, it was held) shows
// the state as it is by then.
void TPrinterThread::ShowStatus(int code) {
    NoteStatus(code);
    if (sink_) OnGuiNoWait([this, code] { sink_->DisplayStatus(DisplayedCode(code)); });
}

void TPrinterThread::ShowPrinterStatus(int code) {
    ShowStatus(code);
}

void TPrinterThread::SendingEnded() {
    sending_ = false;
    // A "ready" shown as sending is now what the printer last reported.
    if (const int state = Link.Status().State(); lastShown_.load() == psSending && state < psSending)
        ShowStatus(state);
}

void TPrinterThread::SetLoopDisplay(int n) {
    if (sink_) OnGuiNoWait([this, n] { sink_->SetLoopDisplay(n); });
}

void TPrinterThread::SetProgress(int percent) {
    if (sink_) OnGuiNoWait([this, percent] { sink_->SetProgress(percent); });
}

void TPrinterThread::ShowMonitor() {
    if (sink_) OnGuiNoWait([this] { sink_->ShowMonitor(); });
}

// The sound is the GUI thread's, but the job never waits for it.
void TPrinterThread::PlayAlarm(int kind) {
    gui_.Post([this, kind] { Alarm.Play(kind); });
}

void TPrinterThread::StopAlarm() {
    gui_.Post([this] { Alarm.Stop(); });
}

void TPrinterThread::Execute() {
    // One step below normal: the operator keeps editing while a job runs.
    LowerCurrentThreadPriority();
    // Until the thread has let go of a job taken away, none of its frames
    // but a reset go out: the monitor's cancel is the last the printer
    // hears of the job.
    Link.GuardJobFrames([this] { return !sendingReset_ && RunningJobTakenAway(); });
    const auto unguarded = qScopeGuard([this] { Link.GuardJobFrames({}); });
    while (!stop_.load()) {
        {
            std::lock_guard lock(sleepMutex_);
            jobHanded_ = false;
        }
        if (EditDocument* doc = TakeUpJob()) {
            try {
                if (sequentialTubes_.load() && doc->WorkType == wtTube)
                    PrintSequential(doc);
                else if (Link.JobActive.load())
                    PrintJob(doc);
            } catch (const std::exception& e) {
                DropJob(doc, e.what());
            } catch (...) {
                DropJob(doc, "an exception of unknown type");
            }
            LetGo(doc);
        }
        std::unique_lock lock(sleepMutex_);
        wake_.wait_for(lock, IdlePause, [this] { return stop_.load() || jobHanded_; });
    }
}

void TPrinterThread::DropJob(EditDocument* doc, const char* why) {
    qCWarning(lcPrinter, "print job dropped: %s", why);
    sending_ = false;
    held_ = false;
    try {
        ReleaseOwnJob(doc);
    } catch (const std::exception& e) {
        qCWarning(lcPrinter, "dropped job not released: %s", e.what());
    } catch (...) {
        qCWarning(lcPrinter, "dropped job not released: an exception of unknown type");
    }
    ShowStatus(psReady);
}

JobSetupFields TPrinterThread::SetupFieldsOf(const EditDocument& doc) const {
    JobSetupFields f;
    f.workCode = std::uint16_t(doc.WorkType >= wtLongLabelEdge ? 3 : doc.WorkType);
    f.density = doc.PrintJob.Density;
    f.headPosition = doc.PrintJob.HeadPosition;
    f.firstPoleHeight = std::uint16_t(FirstPoleHeight(doc));
    f.startPosition = doc.PrintJob.StartPosition;
    f.feedCorrection = doc.PrintJob.FeedCorrection;
    return f;
}

std::uint16_t TPrinterThread::ClosingRepeat(const EditDocument& doc) const {
    if (doc.WorkType == wtPlate || runningSettings_.LoopTypeOf(doc.WorkType)) return 0;
    return std::uint16_t(std::clamp(doc.PrintJob.Loops, 0, 0xFFFF));
}

bool TPrinterThread::SetUp(EditDocument* doc) {
    ShowStatus(psReady);
    Link.ClearStatus();
    // Read on the GUI thread: a sequential job's document is being edited.
    auto fields = std::make_shared<std::optional<JobSetupFields>>();
    if (!OnGui([this, doc, fields] {
            if (!TakenAway(doc)) *fields = SetupFieldsOf(*doc);
        }) ||
        !*fields)
        return false;
    try {
        Link.SendControlCode(ccReset);
        Link.SendTransferMode(true);
        Link.SendJobSetup(**fields);
        return true;
    } catch (const PrinterLinkError& e) {
        if (TakenAway(doc)) {
            EndTakenAwayJob(doc);
            return false;
        }
        // The job stays queued and starts again once the printer answers.
        qCWarning(lcPrinter, "print job not set up: %s", e.what());
        ShowStatus(Port.Lost() ? psCommError : psPowerOff);
        WaitErrorCleared(false);
        return false;
    }
}

void TPrinterThread::PrintJob(EditDocument* doc) {
    if (!SetUp(doc)) return;
    polesSent_ = 0;
    polesTotal_ = int(PolesOfRange(*doc, doc->PrintJob).size());
    int copies = std::min(doc->PrintJob.Loops, kMaxCopies);
    WriteBackCopies(doc, copies);
    if (doc->WorkType == wtPlate) copies = 1; // the printer repeats the plate by its blocks' repeat counts
    copies = std::max(copies, 1);
    extra_ = copies - 1;
    share_ = 100.0 / copies;

    int pcLeft = copies;
    bool pcCounts = false;
    try {
        SetProgress(0);
        SetLoopDisplay(extra_);
        Link.PresetCounters(std::uint16_t(extra_), 0);
        sending_ = true;
        ShowStatus(psSending);
        int shownProgress = 0, shownRemaining = extra_;
        for (;;) {
            while (pcLeft > 0) {
                CheckJob(doc);
                polesSent_ = 0; // none of this copy yet, its information area included
                if (doc->InfoSize > 0 && doc->InfoPole) sender_->SendInfoArea(*builder_, doc);
                if (SendCopy(doc, pcLeft) == 0) {
                    pcLeft = 0;
                } else {
                    --pcLeft;
                    pcCounts = true;
                }
                if (pcLeft == 0) SendingEnded();
                if (!Sleep(CopyPause)) {
                    sending_ = false;
                    return;
                }
            }
            sending_ = false;
            const StatusBlock status = Link.Status();
            const int percentWord = status.PercentDone();
            const int percent = percentWord > 100 ? 99 : percentWord;
            const int remaining = pcCounts ? pcLeft : status.CopiesLeft();
            // A printer that reports more copies than the PC counted (a plate
            // repeated by its blocks) must not drive the bar below 0.
            const int counted = int(std::trunc((extra_ - remaining) * share_)) + percent / copies;
            const int progress = std::clamp(pcCounts ? percent : counted, 0, 100);
            if (progress != shownProgress) {
                shownProgress = progress;
                SetProgress(progress);
            }
            if (remaining != shownRemaining) {
                shownRemaining = remaining;
                SetLoopDisplay(remaining);
                WriteBackCopies(doc, remaining + 1);
            }
            if (remaining == 0 && percentWord == 100) break;
            if (StatusToCode(status) < 0) WaitErrorCleared(true);
            CheckJob(doc);
            if (StopRequested()) return;
            CheckLine();
            Sleep(WatchPause);
        }
        Completed(doc);
    } catch (const std::exception& e) {
        sending_ = false;
        // The copies the PC counted itself and had not finished are what is
        // left to print when the job starts again.
        if (pcCounts && pcLeft > 0 && !TakenAway(doc)) WriteBackCopies(doc, pcLeft);
        HandleJobFailure(doc, e);
    }
}

void TPrinterThread::WriteBackCopies(EditDocument* doc, int copies) {
    // The print-start dialog reads them on the GUI thread ("last print").
    OnGui([this, doc, copies] {
        if (!TakenAway(doc)) doc->PrintJob.Loops = copies;
    });
}

void TPrinterThread::Completed(EditDocument* doc) {
    ShowStatus(psComplete);
    SetProgress(100);
    SetLoopDisplay(0);
    // The end sound replaces a looping alarm; without it the loop is
    // stopped, so no alarm outlives its job.
    if (endBuzzer_.load())
        PlayAlarm(1);
    else
        StopAlarm();
    SetProgress(0);
    ReleaseOwnJob(doc);
    ShowStatus(psReady);
    Link.SendTransferMode(false);
}

void TPrinterThread::EndTakenAwayJob(EditDocument* doc) {
    ReleaseOwnJob(doc);
    WaitCancelSent();
    // The monitor showed the job being sent; with the job gone it shows the
    // printer ready, as after any cancel (the next job shows its own), or
    // why the printer could not be reset.
    ShowStatus(ResetPrinter());
}

int TPrinterThread::ResetPrinter() {
    // A reset is never cut short by a cancel: one that came while a held
    // job's reset was on the line would otherwise bring a second reset.
    sendingReset_ = true;
    const auto unguarded = qScopeGuard([this] { sendingReset_ = false; });
    try {
        Link.SendControlCode(ccReset);
        Link.SendTransferMode(false);
        return psReady;
    } catch (const PrinterLinkError& e) {
        qCWarning(lcPrinter, "printer not reset: %s", e.what());
        return LineFailureCode(e.Fault());
    }
}

void TPrinterThread::CheckLine() const {
    // While the printer works through what it was sent, or a sequential job
    // waits for the operator, nothing goes on the line that could fail; a
    // printer that is merely silent meanwhile is no failure.
    if (Port.Lost()) throw PrinterLinkError(LinkFault::Rs232c);
}

int TPrinterThread::LineFailureCode(LinkFault fault) const {
    // A device that went away is a line failure, not a printer switched off.
    if (Port.Lost()) return psCommError;
    return fault == LinkFault::Rs232c ? psPowerOff : psCommError;
}

void TPrinterThread::HandleJobFailure(EditDocument* doc, const std::exception& e) {
    sending_ = false;
    // Anything but a link failure (no memory for a raster) gives the job up
    // like a raster that cannot be made.
    const auto* linkError = dynamic_cast<const PrinterLinkError*>(&e);
    const LinkFault fault = linkError ? linkError->Fault() : LinkFault::Raster;
    qCWarning(lcPrinter, "print job broken off: %s", e.what());
    if (fault == LinkFault::Cancel || TakenAway(doc)) {
        EndTakenAwayJob(doc);
    } else if (fault == LinkFault::Rs232c || fault == LinkFault::Timeout) {
        // A job the line broke off is not dropped: the printer holds an open
        // copy in transfer mode and only part of the job, and the operator
        // has to know.
        HoldFailedJob(doc, LineFailureCode(fault));
    } else {
        // The job itself cannot be sent (its raster): it is given up, and
        // the printer's state awaited.
        ReleaseOwnJob(doc);
        ShowStatus(psPowerOff);
        WaitPrinterAnswers();
    }
}

void TPrinterThread::HoldFailedJob(EditDocument* doc, int code) {
    heldCode_ = code;
    restart_ = false;
    held_ = true;
    const int sent = polesSent_;
    const int total = polesTotal_;
    if (sink_) {
        OnGui([this, doc, sent, total, code] {
            if (!TakenAway(doc)) sink_->JobHeld(doc, sent, total < 0 ? doc->PoleCount : total, code);
        });
    }
    ShowStatus(code);
    ShowMonitor();
    // Until the printer answers it is asked for its status at the pace of
    // any wait; then it is reset and left alone.
    bool reset = false;
    while (!StopRequested() && !TakenAway(doc) && !restart_.load()) {
        if (!reset) {
            const int polled = PolledStatusCode();
            if (TakenAway(doc)) break; // its answer is not shown
            ShowStatus(polled);
            if (polled == psReady) reset = ResetPrinter() == psReady;
            if (!reset) ShowMonitor();
        }
        Sleep(reset ? IdlePause : Link.PollInterval);
    }
    const bool restart = restart_.exchange(false) && !TakenAway(doc);
    held_ = false;
    if (restart) {
        // Execute starts the job again from its set-up.
        StopAlarm();
        return;
    }
    if (StopRequested()) return;
    // Cancelled: the monitor has sent its cancel; a printer that was not
    // reset yet gets the thread's reset as after any cancel. The document
    // goes back first: the reset needs nothing of it.
    LetGo(doc);
    if (!reset) {
        WaitCancelSent();
        ResetPrinter();
    }
    ShowStatus(psReady);
    StopAlarm();
}

void TPrinterThread::RestartHeldJob() {
    if (held_.load()) restart_ = true;
}

int TPrinterThread::OpenPort(const std::string& name, std::uint32_t baudRate) {
    if (!Link.JobActive.load()) TakeSettings();
    std::lock_guard lock(portMutex_);
    Port.PortName = name;
    Port.BaudRate = baudRate;
    Port.Close();
    int result = Port.Open();
    if (result != 0) {
        Port.Close();
        result = Port.Open();
    }
    return result;
}

bool TPrinterThread::PortStillLost() {
    std::lock_guard lock(portMutex_);
    if (!Port.Lost()) return false;
    return Port.Recover() != 0;
}

int TPrinterThread::SendCopy(EditDocument* doc, int copiesLeft) {
    const PrintJobParams& params = doc->PrintJob;
    const bool backwards = RangeRunsBackwards(params);
    KDat* start = doc->PoleByNumber(params.RangeFrom);
    // How far this copy gets, for a failure on the way.
    const auto poles = PolesOfRange(*doc, params);
    polesSent_ = 0;
    polesTotal_ = int(poles.size());

    Link.RequestStatus();
    if (StatusToCode(Link.Status()) < 0) WaitErrorCleared(true);
    CheckJob(doc);

    const bool strip = FedAsStrip(doc->WorkType);
    if (copiesLeft == extra_ + 1 && strip) sender_->SendBlankColumns(doc, 40, false);
    Link.SendCopyBoundary(true, 0);
    if (strip && !params.CutBefore && !(start && start->Cut)) sender_->SendBlankColumns(doc, 2, true);

    std::uint8_t leadCut = start ? start->Cut : 0;
    if (backwards && start && start->PrevPole) leadCut = start->PrevPole->Cut;
    if ((params.CutBefore || leadCut) && doc->WorkType != wtGridLabel) Link.SendCut();

    highestShown_ = 0;
    for (std::size_t i = 0; i < poles.size(); ++i) {
        KDat* pole = poles[i];
        if (StatusToCode(Link.Status()) < 0) WaitErrorCleared(true);
        CheckJob(doc);
        if (StopRequested()) return -1;
        std::optional<Raster> raster = doc->WorkType == wtPlate ? builder_->BuildPlateRaster(doc)
                                                                : builder_->BuildCopyPoleRaster(doc, pole);
        CheckJob(doc);
        if (StopRequested()) return -1;
        if (!raster) throw PrinterLinkError(LinkFault::Raster);
        // The next pole is drawn while this one is on the line; started once
        // the block is written, so that the start costs the line nothing.
        KDat* next = doc->WorkType != wtPlate && i + 1 < poles.size() ? poles[i + 1] : nullptr;
        const auto drawNext = [this, doc, next] {
            if (next) builder_->PrefetchCopyPole(doc, next);
        };
        const int cut = backwards && pole->PrevPole ? pole->PrevPole->Cut : pole->Cut;
        if (sender_->SendJobRaster(doc, *raster, cut, pole->Quantity, drawNext) != 0) {
            CheckJob(doc);
            return -1;
        }
        polesSent_ = doc->WorkType == wtPlate ? polesTotal_ : polesSent_ + 1;
        if (copiesLeft <= extra_) {
            const int word = Link.Status().PercentDone();
            const int percent = word > 100 ? 99 : word;
            const int progress = int(std::trunc((extra_ - copiesLeft + 2) * share_)) * percent / 100;
            if (progress > highestShown_) {
                highestShown_ = progress;
                SetProgress(progress);
            }
        }
        if (doc->WorkType == wtPlate) break; // the plate is one raster
    }
    return Link.SendCopyBoundary(false, ClosingRepeat(*doc));
}

// Where a sequential job stands in the chain the operator edits. The GUI
// thread fills it; it is shared so that a call the printer thread stopped
// waiting for still has it.
struct TPrinterThread::SequentialWalk {
    enum class Step { Wait, Send, Empty, TakenAway };
    KDat* next = nullptr; // the pole to send next, as last seen in the chain
    int sent = 0;
    Step step = Step::Wait;
    std::optional<Raster> raster;
    int cut = 0;
    int quantity = 1;
    std::uint16_t closingRepeat = 0;
};

bool TPrinterThread::NextSequentialPole(EditDocument* doc, const std::shared_ptr<SequentialWalk>& walk) {
    using Step = SequentialWalk::Step;
    return OnGui([this, doc, walk] {
        walk->step = Step::Wait;
        walk->raster.reset();
        if (TakenAway(doc)) {
            walk->step = Step::TakenAway; // the document may be closed already
            return;
        }
        if (!doc->HeadPole) {
            doc->PrintJob.Loops = 1;
            walk->closingRepeat = ClosingRepeat(*doc);
            walk->step = Step::Empty;
            return;
        }
        // Follow the pole that was next; when the operator has deleted it,
        // take the one now in its place.
        KDat* pole =
            walk->next && doc->PoleNumber(walk->next) > 0 ? walk->next : doc->PoleByNumber(walk->sent + 1);
        walk->next = pole;
        // A pole goes once it has a successor; the last one waits for the
        // operator to append another.
        if (!pole || !pole->NextPole) return;
        walk->cut = pole->Cut;
        walk->quantity = pole->Quantity;
        walk->raster = builder_->BuildPoleRaster(doc, pole);
        walk->next = pole->NextPole;
        ++walk->sent;
        walk->step = Step::Send;
    });
}

void TPrinterThread::PrintSequential(EditDocument* doc) {
    using Step = SequentialWalk::Step;
    polesSent_ = 0;
    polesTotal_ = -1;
    if (!SetUp(doc)) return;
    try {
        Link.SendCopyBoundary(true, 0);
        auto walk = std::make_shared<SequentialWalk>();
        for (;;) {
            if (StatusToCode(Link.Status()) < 0) {
                ShowMonitor();
                WaitErrorCleared(true);
            }
            CheckJob(doc);
            if (StopRequested() || !NextSequentialPole(doc, walk)) return;
            if (walk->step == Step::TakenAway) throw PrinterLinkError(LinkFault::Cancel);
            if (walk->step == Step::Empty) break;
            if (walk->step == Step::Send) {
                SendSequentialPole(doc, *walk);
                ++polesSent_;
            } else {
                CheckLine();
                Sleep(WatchPause);
            }
        }
        Link.SendCopyBoundary(false, walk->closingRepeat);
        Completed(doc);
    } catch (const std::exception& e) {
        HandleJobFailure(doc, e);
    }
}

void TPrinterThread::SendSequentialPole(EditDocument* doc, const SequentialWalk& walk) {
    Link.SendCut();
    if (!walk.raster) throw PrinterLinkError(LinkFault::Raster);
    sender_->SendRasterRaw(doc, walk.raster->Data, walk.cut, walk.quantity);
}

int TPrinterThread::PolledStatusCode() {
    // Nothing to ask while the device is away; its coming back is looked
    // for once a round.
    if (PortStillLost()) return psCommError;
    try {
        Link.RequestStatus();
        return StatusToCode(Link.Status());
    } catch (const PrinterLinkError& e) {
        return LineFailureCode(e.Fault());
    }
}

bool TPrinterThread::WaitErrorCleared(bool alarm) {
    bool alarmStarted = false;
    while (!StopRequested()) {
        int code = PolledStatusCode();
        // A job taken away meanwhile has nothing left to wait for (its
        // status request did not go out).
        if (!job_.load() || RunningJobTakenAway()) code = 0;
        ShowStatus(code);
        if (code == 0) {
            StopAlarm();
            return true;
        }
        if (!Link.JobActive.load()) {
            ShowStatus(psReady);
            StopAlarm();
            return false;
        }
        if (alarm && buzzer_.load()) {
            if (!Alarm.SoundAvailable() || !alarmStarted) PlayAlarm(2);
            alarmStarted = true;
        }
        ShowMonitor();
        Sleep(Link.PollInterval);
    }
    return false;
}

bool TPrinterThread::WaitPrinterAnswers() {
    while (!StopRequested()) {
        const int code = PolledStatusCode();
        ShowStatus(code);
        if (code == 0) {
            StopAlarm();
            return true;
        }
        ShowMonitor();
        Sleep(Link.PollInterval);
    }
    return false;
}

} // namespace rk
