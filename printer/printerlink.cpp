#include "printerlink.h"

#include "platform/logging.h"

#include <QCoreApplication>
#include <QThread>

#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace rk {

namespace {

constexpr std::uint8_t kWaitOrder[10] = {'R', 'D', 'M', 'C', 'T', 'O', 'G', 'E', 'S', 'F'};

bool OnGuiThread() {
    const auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool ClearsItsFlag(std::uint8_t letter) {
    switch (letter) {
    case 'C':
    case 'D':
    case 'E':
    case 'F':
    case 'G':
    case 'M':
    case 'O':
    case 'T':
        return true;
    default:
        return false;
    }
}

} // namespace

PrinterLink::PrinterLink(SerialLine* line) : line_(line), wakeFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

const char* LinkFaultText(LinkFault fault) {
    switch (fault) {
    case LinkFault::Rs232c:
        return kRs232cError;
    case LinkFault::Timeout:
        return kTimeoutError;
    case LinkFault::Printer:
        return kPrinterError;
    case LinkFault::Cancel:
        return kPrintCancel;
    case LinkFault::Raster:
        break;
    }
    return kRasterError;
}

int PrinterLink::FlagIndex(std::uint8_t letter) {
    for (int i = 0; i < 10; ++i)
        if (kWaitOrder[i] == letter) return i;
    return -1;
}

bool PrinterLink::Waiting(std::uint8_t letter) const {
    const int i = FlagIndex(letter);
    return i >= 0 && waiting_[std::size_t(i)].load();
}

int PrinterLink::AckResultOf(std::uint8_t letter) const {
    const int i = FlagIndex(letter);
    return i >= 0 ? ackResult_[std::size_t(i)].load() : 0;
}

void PrinterLink::GuardJobFrames(std::function<bool()> jobGone) {
    guardedThread_ = std::thread::id();
    jobGone_ = std::move(jobGone);
    if (jobGone_) guardedThread_ = std::this_thread::get_id();
}

bool PrinterLink::JobGone() const {
    return guardedThread_.load() == std::this_thread::get_id() && jobGone_ && jobGone_();
}

void PrinterLink::Write(const Bytes& frame) {
    std::lock_guard lock(writeMutex_);
    // Under the lock: a cancel written meanwhile took the job away before it
    // took the line, so this frame either goes before it or not at all.
    if (JobGone()) throw PrinterLinkError(LinkFault::Cancel);
    if (!line_ || line_->Write(frame.data(), frame.size()) != 0) throw PrinterLinkError(LinkFault::Rs232c);
}

void PrinterLink::AbortWaits() {
    {
        std::lock_guard lock(waitMutex_);
        aborted_ = true;
    }
    replied_.notify_all();
    WakeReader();
}

void PrinterLink::WakeReader() {
    if (!wakeFd_) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_.Get(), &one, sizeof one);
}

bool PrinterLink::WaitReading(const std::function<bool()>& done,
                              std::chrono::steady_clock::time_point deadline) {
    if (!line_ || !wakeFd_) return false;
    std::unique_lock reader(readerMutex_, std::try_to_lock);
    if (!reader) return false;
    // While this thread reads, the receive handler leaves the bytes to it,
    // so that the two do not both wake for one answer and then queue for
    // the parser; what came after the handler stepped aside is read on the
    // way out.
    reading_ = true;
    const auto read = [&] {
        for (;;) {
            // Taken before the look at the flag: a wake-up after the look is
            // still there for the wait.
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(wakeFd_.Get(), &count, sizeof count);
            {
                std::lock_guard lock(waitMutex_);
                if (done()) return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) return true;
            const int ready = line_->WaitReadable(wakeFd_.Get(), deadline);
            if (ready < 0) return false;
            // Bytes that cannot be taken (a read that failed) would keep the
            // line ready: the wait goes on as usual then.
            if (ready > 0 && Parse(line_->Waiting()) == 0 && line_->Waiting() > 0) return false;
        }
    };
    const bool waited = read();
    reading_ = false;
    Parse(line_->Waiting());
    return waited;
}

void PrinterLink::Wait(std::uint8_t letter, int polls) {
    const int i = FlagIndex(letter);
    const auto deadline = std::chrono::steady_clock::now() + PollInterval * polls;
    const auto done = [&] { return !waiting_[std::size_t(i)].load() || aborted_.load(); };
    if (!OnGuiThread() && WaitReading(done, deadline)) {
        std::lock_guard lock(waitMutex_);
        if (!done()) throw PrinterLinkError(LinkFault::Timeout);
        if (aborted_.load()) throw PrinterLinkError(LinkFault::Cancel);
        return;
    }
    std::unique_lock lock(waitMutex_);
    if (OnGuiThread()) {
        // The parser runs on this thread: keep handing it the port's events.
        // The limit is looked at before they are handed on, so that a reply
        // that came in time is parsed even when this thread was held up
        // past the limit with the reply waiting in its queue.
        while (!done()) {
            const bool expired = std::chrono::steady_clock::now() >= deadline;
            lock.unlock();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            lock.lock();
            if (expired && !done()) throw PrinterLinkError(LinkFault::Timeout);
            replied_.wait_for(lock, std::chrono::milliseconds(1), done);
        }
    } else if (!replied_.wait_until(lock, deadline, done)) {
        throw PrinterLinkError(LinkFault::Timeout);
    }
    if (aborted_.load()) throw PrinterLinkError(LinkFault::Cancel);
}

int PrinterLink::SendAndWait(const Bytes& frame, std::uint8_t letter, int polls,
                             const std::function<void()>& written) {
    if (aborted_.load()) throw PrinterLinkError(LinkFault::Cancel);
    const int i = FlagIndex(letter);
    waiting_[std::size_t(i)] = true;
    Write(frame);
    if (written) written();
    Wait(letter, polls);
    // The answer came, but the job it belongs to was cancelled meanwhile.
    if (JobGone()) throw PrinterLinkError(LinkFault::Cancel);
    return ackResult_[std::size_t(i)].load();
}

void PrinterLink::RequestStatus() {
    SendAndWait(StatusRequestFrame(), 'R');
}

int PrinterLink::SendCopyBoundary(bool open, std::uint16_t repeat) {
    return SendAndWait(CopyBoundaryFrame(!open, repeat), 'E') == 0 ? 0 : -1;
}

void PrinterLink::SendJobSetup(const JobSetupFields& fields) {
    SendAndWait(JobSetupFrame(fields), 'M');
}

void PrinterLink::SendCut() {
    SendAndWait(CutFrame(), 'C');
}

void PrinterLink::SendControlFrame(std::uint16_t code, std::uint16_t value) {
    SendAndWait(ControlFrame(code, value), 'G', kControlPolls);
}

void PrinterLink::SendTransferMode(bool on) {
    SendAndWait(TransferModeFrame(on), 'T');
}

SensorBytes PrinterLink::RequestSensors() {
    if (JobActive.load()) throw PrinterLinkError(LinkFault::Printer);
    SendAndWait(SensorRequestFrame(), 'S');
    return Sensors();
}

int PrinterLink::SendControl(std::uint16_t code) {
    try {
        SendControlCode(code);
        const int result = AckResultOf('G');
        if (result == 0) {
            if (code == ccCancel) {
                SendTransferMode(false);
            } else if (code == ccPrintHeld) {
                SendTransferMode(true);
                JobActive = true;
                if (ScreenSaverOff) ScreenSaverOff();
            }
        }
        RequestStatus();
        return result != 0 ? 1 : 0;
    } catch (const std::exception& e) {
        // The monitor only learns that it failed; why is kept in the log.
        qCWarning(lcPrinter, "control command %u failed: %s", unsigned(code), e.what());
        return -1;
    } catch (...) {
        qCWarning(lcPrinter, "control command %u failed: an exception of unknown type", unsigned(code));
        return -1;
    }
}

void PrinterLink::Cleared(std::uint8_t letter) {
    const int i = FlagIndex(letter);
    if (i < 0) return;
    {
        std::lock_guard lock(waitMutex_);
        waiting_[std::size_t(i)] = false;
    }
    replied_.notify_all();
    WakeReader();
}

void PrinterLink::Handle(const Reply& r) {
    switch (r.letter) {
    case rplAck: {
        const std::uint8_t acked = r.payload[0];
        const int result = r.payload[1];
        if (const int i = FlagIndex(acked); i >= 0) ackResult_[std::size_t(i)] = result;
        lastAck_ = result;
        if (ClearsItsFlag(acked)) Cleared(acked);
        break;
    }
    case rplStatus: {
        StatusBlock status;
        std::memcpy(status.bytes.data(), r.payload.data(), status.bytes.size());
        {
            std::lock_guard lock(statusMutex_);
            status_ = status;
        }
        // Shown before the waiting sender goes on, so that what it shows
        // next comes after this.
        if (status.State() < 3) {
            if (ShowStatus) ShowStatus(status.State());
            if (SetPausePrinting) SetPausePrinting(status.State() == 1);
        }
        if (const int code = StatusToCode(status); code != 0 && ShowStatus) ShowStatus(code);
        Cleared('R');
        break;
    }
    case rplSensor: {
        {
            std::lock_guard lock(statusMutex_);
            std::memcpy(sensors_.bytes.data(), r.payload.data(), sensors_.bytes.size());
        }
        Cleared('S');
        break;
    }
    default:
        break;
    }
}

int PrinterLink::ParseReply(int count) {
    // Left to the reading worker only where it can tell what is left over
    // when it stops.
    if (reading_.load() && line_ && line_->Waiting() >= 0) return 0;
    return Parse(count);
}

int PrinterLink::Parse(int count) {
    if (count <= 0 || !line_) return 0;
    std::lock_guard parsing(parseMutex_);
    // Another thread may have read some of them meanwhile; a read of more
    // than is there would wait for the next answer's bytes.
    if (const int waiting = line_->Waiting(); waiting >= 0) count = std::min(count, waiting);
    if (count <= 0) return 0;
    Bytes bytes(std::min<std::size_t>(std::size_t(count), parser_.FreeRoom()));
    if (bytes.empty()) return 0;
    if (line_->Read(bytes.data(), bytes.size()) != 0) {
        parser_.Reset();
        return 0;
    }
    for (const Reply& r : parser_.Feed(bytes))
        Handle(r);
    return int(bytes.size());
}

StatusBlock PrinterLink::Status() const {
    std::lock_guard lock(statusMutex_);
    return status_;
}

void PrinterLink::ClearStatus() {
    std::lock_guard lock(statusMutex_);
    status_ = StatusBlock{};
}

void PrinterLink::PresetCounters(std::uint16_t copies, std::uint16_t percent) {
    std::lock_guard lock(statusMutex_);
    status_.bytes[2] = std::uint8_t(copies & 0xFF);
    status_.bytes[3] = std::uint8_t(copies >> 8);
    status_.bytes[4] = std::uint8_t(percent & 0xFF);
    status_.bytes[5] = std::uint8_t(percent >> 8);
}

SensorBytes PrinterLink::Sensors() const {
    std::lock_guard lock(statusMutex_);
    return sensors_;
}

} // namespace rk
