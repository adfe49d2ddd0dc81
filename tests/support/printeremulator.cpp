/*
 * A thread reads the host's bytes from the pty master, optionally releases them at a modelled byte
 * rate, and feeds them to a frame reader. Each item is recorded, and commands go to the printer
 * model. The model's rasters, replies and unasked frames are recorded and queued for writing after
 * reply delays, splits and line pacing. Controls and observers may run on any thread: they take
 * mutex_, and those that add work write the eventfd so the thread's ppoll ends early. Append
 * notifies changed_, which WaitFor blocks on. ScopedComPort sets an environment variable to the
 * device for its lifetime.
 */
#include "printeremulator.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace rk::test {

namespace {

// A frame whose rest does not come within this is given up: a real printer
// would not wait for ever either, and the next frame must not be swallowed.
constexpr std::chrono::milliseconds kFrameGapLimit{500};

using Kind = PrinterEmulator::Record::Kind;

// Any value outside the four listed kinds falls back to Garbage.
Kind KindOf(ReceivedItem::Kind kind) {
    switch (kind) {
    case ReceivedItem::Kind::Command:
        return Kind::Command;
    case ReceivedItem::Kind::Malformed:
        return Kind::Malformed;
    case ReceivedItem::Kind::Garbage:
        return Kind::Garbage;
    case ReceivedItem::Kind::Incomplete:
        return Kind::Incomplete;
    }
    return Kind::Garbage;
}

} // namespace

PrinterEmulator::PrinterEmulator() {
    // Without a pty neither the eventfd nor the thread is made, so Wake does nothing and
    // RunInRealTime returns false.
    if (!pty_.ok()) return;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    thread_ = std::thread([this] { Run(); });
}

PrinterEmulator::~PrinterEmulator() {
    // stop_ is set before Wake so the thread sees it as soon as ppoll returns. The join comes
    // before closing the eventfd because the thread polls that descriptor.
    stop_ = true;
    Wake();
    if (thread_.joinable()) thread_.join();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

bool PrinterEmulator::RunInRealTime() {
    if (!thread_.joinable()) return false;
    // Below the kernel's own threads, above every ordinary one.
    sched_param param{};
    param.sched_priority = std::max(1, sched_get_priority_min(SCHED_FIFO) + 9);
    // Returns false when the call fails, for example without the privilege to use SCHED_FIFO.
    return pthread_setschedparam(thread_.native_handle(), SCHED_FIFO, &param) == 0;
}

void PrinterEmulator::Wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    // Adding 1 to the eventfd counter makes it readable and ends the thread's ppoll. If the
    // counter is already nonzero it stays readable anyway, so the result is ignored.
    [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
}

// ---- controls (any thread) ----

void PrinterEmulator::SetLineSpeed(int baud) {
    std::lock_guard lock(mutex_);
    // Ten bit times per byte. For example, 38400 baud gives 10,000,000,000 / 38400 = 260416 ns per
    // byte. A baud rate of zero or less turns pacing off.
    byteTime_ = baud > 0 ? std::chrono::nanoseconds(10'000'000'000LL / baud) : std::chrono::nanoseconds(0);
}

void PrinterEmulator::SetReplyDelay(std::chrono::milliseconds delay, char letter) {
    std::lock_guard lock(mutex_);
    // The letter '\0' holds the delay used for letters that have none of their own.
    delays_[letter] = delay;
}

void PrinterEmulator::SilenceLetter(char letter, int count) {
    std::lock_guard lock(mutex_);
    // A positive count silences that many commands. Silenced only counts positive counts down, so
    // a negative count silences the letter until it is cleared with 0.
    if (count == 0)
        silencedLetters_.erase(letter);
    else
        silencedLetters_[letter] = count;
}

void PrinterEmulator::SilenceNext(int frames) {
    std::lock_guard lock(mutex_);
    silenceNext_ = frames;
}

void PrinterEmulator::SetSilent(bool silent) {
    std::lock_guard lock(mutex_);
    silent_ = silent;
}

void PrinterEmulator::InjectBeforeReply(std::string bytes) {
    std::lock_guard lock(mutex_);
    // The bytes are appended, and the whole string goes out as one stray just before the next
    // reply, due with it.
    inject_ += bytes;
}

void PrinterEmulator::SplitNextReply(std::size_t at, std::chrono::milliseconds gap) {
    std::lock_guard lock(mutex_);
    // Deliver resets splitAt_ after one reply. An offset of 0, or one at or past the reply's
    // length, leaves the reply whole.
    splitAt_ = at;
    splitGap_ = gap;
}

void PrinterEmulator::SendStray(std::string bytes) {
    {
        std::lock_guard lock(mutex_);
        // The stray is described before the move leaves bytes empty.
        std::string line = DescribeStray(bytes);
        Enqueue(std::move(bytes), Kind::Stray, std::move(line), Clock::now());
    }
    Wake();
}

void PrinterEmulator::SendStatus() {
    {
        std::lock_guard lock(mutex_);
        // A status frame is queued as unasked and due now, so Enqueue puts it behind anything
        // already waiting.
        std::string frame = ReplyFrame('R', model_.StatusBytes());
        std::string line = DescribeReply(frame, true);
        Enqueue(std::move(frame), Kind::Unasked, std::move(line), Clock::now());
    }
    Wake();
}

void PrinterEmulator::SetRepeatCopies(bool on) {
    std::lock_guard lock(mutex_);
    model_.SetRepeatCopies(on);
}

void PrinterEmulator::Refuse(char letter, int count, std::uint8_t result) {
    std::lock_guard lock(mutex_);
    model_.Refuse(letter, count, result);
}

void PrinterEmulator::RaiseError(const PrinterErrors& errors) {
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        // Letter 0 makes Deliver use the '\0' default delay for any reply.
        Deliver(model_.RaiseError(errors, now), 0, now);
    }
    Wake();
}

void PrinterEmulator::ClearError() {
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        Deliver(model_.ClearError(now), 0, now);
    }
    Wake();
}

void PrinterEmulator::SetSensors(std::uint8_t byte0, std::uint8_t byte1) {
    std::lock_guard lock(mutex_);
    model_.SetSensors(byte0, byte1);
}

void PrinterEmulator::SetPrintPace(const PrintPace& pace) {
    std::lock_guard lock(mutex_);
    model_.SetPrintPace(pace);
}

void PrinterEmulator::HoldPrinting(bool hold) {
    {
        std::lock_guard lock(mutex_);
        model_.HoldPrinting(hold, Clock::now());
    }
    Wake();
}

// ---- observation (any thread) ----

std::vector<PrinterEmulator::Record> PrinterEmulator::Records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::string PrinterEmulator::Transcript(bool withUnasked) const {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const Record& r : records_)
        if (withUnasked || r.kind != Kind::Unasked) text += r.line + '\n';
    return text;
}

std::vector<RasterImage> PrinterEmulator::RasterImages() const {
    std::lock_guard lock(mutex_);
    return rasters_;
}

std::size_t PrinterEmulator::CommandCount(char letter) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) {
        // Letter 0 counts commands of every letter.
        return r.kind == Kind::Command && (letter == 0 || r.letter == letter);
    }));
}

std::string PrinterEmulator::StatusBytes() const {
    std::lock_guard lock(mutex_);
    return model_.StatusBytes();
}

bool PrinterEmulator::TransferMode() const {
    std::lock_guard lock(mutex_);
    return model_.transferMode();
}

int PrinterEmulator::Cuts() const {
    std::lock_guard lock(mutex_);
    return model_.cuts();
}

JobSetupFields PrinterEmulator::JobSetup() const {
    std::lock_guard lock(mutex_);
    return model_.jobSetup();
}

void PrinterEmulator::ClearRecords() {
    std::lock_guard lock(mutex_);
    // The era moves on so Run does not write late times, measured for records taken before the
    // clear, into the new list.
    ++recordsEra_;
    records_.clear();
    rasters_.clear();
}

bool PrinterEmulator::WaitFor(const std::function<bool(const std::vector<Record>&)>& done,
                              std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked under the lock first and again after each notify. The result is
    // false if it still fails when the limit runs out.
    return changed_.wait_for(lock, limit, [&] { return done(records_); });
}

bool PrinterEmulator::WaitForCommands(std::size_t count, char letter, std::chrono::milliseconds limit) const {
    return WaitFor(
        [&](const std::vector<Record>& records) {
            return static_cast<std::size_t>(
                       std::count_if(records.begin(), records.end(), [&](const Record& r) {
                           return r.kind == Kind::Command && (letter == 0 || r.letter == letter);
                       })) >= count;
        },
        limit);
}

// ---- the emulator's thread ----

void PrinterEmulator::Run() {
    char buffer[4096];
    while (!stop_) {
        auto now = Clock::now();
        std::vector<std::string> due;
        std::vector<Written> written;
        {
            std::lock_guard lock(mutex_);
            // Paced bytes that have come through by now are released first, so a frame they
            // complete is handled before the gap check.
            ReleaseArrived(now);
            // A partial frame is flushed as it stands only when no paced bytes are still on the
            // way and none has come for kFrameGapLimit.
            if (reader_.HasPartialFrame() && inbound_.empty() && now - lastByte_ >= kFrameGapLimit)
                for (const ReceivedItem& item : reader_.Flush())
                    Handle(item, now);
            if (model_.NextTick() && *model_.NextTick() <= now) Deliver(model_.Tick(now), 0, now);
            while (!outgoing_.empty() && outgoing_.front().due <= now) {
                // Recorded before it is written, so whoever has read it finds it recorded.
                Outgoing& out = outgoing_.front();
                if (out.recorded) {
                    // The moment its last byte is through on the modelled
                    // line, not the moment this thread got round to it.
                    out.record.when = out.due;
                    Append(std::move(out.record));
                    // The record's index and era are kept so the late time can be set after the
                    // write, outside the lock.
                    written.push_back({records_.size() - 1, recordsEra_, out.due});
                }
                // Every part is written, including the first part of a split reply, which carries
                // no record.
                due.push_back(std::move(out.bytes));
                outgoing_.pop_front();
            }
        }
        // Written without the lock: a full line must not block the controls.
        for (const std::string& bytes : due)
            WriteAllTo(pty_.master(), bytes, std::chrono::seconds(2));
        if (!written.empty()) {
            // How late the bytes went out: a measure of the emulator, which
            // the PC is not to be charged with.
            const auto sent = Clock::now();
            std::lock_guard lock(mutex_);
            for (const Written& w : written)
                if (w.era == recordsEra_ && w.record < records_.size())
                    records_[w.record].late = std::max(Clock::duration::zero(), sent - w.due);
        }

        // To the nanosecond: a wait rounded up to whole milliseconds would
        // make every answer on a paced line late by up to one.
        timespec timeout{};
        {
            std::lock_guard lock(mutex_);
            now = Clock::now();
            // The wait is clamped to between zero and one second, so a past due time polls without
            // waiting.
            const auto wait = std::clamp<Clock::duration>(NextWake(now) - now, Clock::duration::zero(),
                                                          std::chrono::seconds(1));
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
            timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        }
        pollfd fds[2] = {{pty_.master(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        // Any ppoll error other than an interrupt ends the thread.
        if (::ppoll(fds, 2, &timeout, nullptr) < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) {
            std::uint64_t count;
            // Reading resets the eventfd counter, so the descriptor does not stay readable and
            // spin the loop.
            [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &count, sizeof count);
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(pty_.master(), buffer, sizeof buffer);
            if (n > 0) {
                std::lock_guard lock(mutex_);
                TakeIn(std::string(buffer, static_cast<std::size_t>(n)), Clock::now());
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Should not happen while the pair holds its slave; do not spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// For example, 10 bytes at 260416 ns each take about 2.6 ms.
PrinterEmulator::Clock::duration PrinterEmulator::LineTime(std::size_t bytes) const {
    return std::chrono::duration_cast<Clock::duration>(byteTime_ * static_cast<std::int64_t>(bytes));
}

// The wake is the earliest of one second ahead, the front outgoing part, the model's tick, the end
// of the front inbound chunk, and the gap limit for a partial frame.
PrinterEmulator::Clock::time_point PrinterEmulator::NextWake(Clock::time_point now) const {
    auto wake = now + std::chrono::seconds(1);
    if (!outgoing_.empty()) wake = std::min(wake, outgoing_.front().due);
    if (model_.NextTick()) wake = std::min(wake, *model_.NextTick());
    if (!inbound_.empty()) {
        const Inbound& in = inbound_.front();
        wake = std::min(wake, in.start + LineTime(in.bytes.size()));
    }
    if (reader_.HasPartialFrame()) wake = std::min(wake, lastByte_ + kFrameGapLimit);
    return wake;
}

void PrinterEmulator::TakeIn(std::string bytes, Clock::time_point now) {
    // When pacing is off and nothing is queued, bytes go to the reader at once. Otherwise they
    // queue behind earlier chunks so the order holds.
    if (byteTime_.count() == 0 && inbound_.empty()) {
        lastByte_ = now;
        for (const ReceivedItem& item : reader_.Feed(bytes))
            Handle(item, now);
        return;
    }
    // Paced: the bytes arrive one byte time after another once the line is free.
    const auto start = std::max(now, inLineFree_);
    inLineFree_ = start + LineTime(bytes.size());
    inbound_.push_back({std::move(bytes), start, 0});
    ReleaseArrived(now);
}

void PrinterEmulator::ReleaseArrived(Clock::time_point now) {
    while (!inbound_.empty()) {
        Inbound& in = inbound_.front();
        std::size_t arrived = in.bytes.size();
        if (byteTime_.count() > 0 && now < in.start + LineTime(in.bytes.size()))
            arrived = now < in.start ? 0 : static_cast<std::size_t>((now - in.start) / byteTime_);
        if (arrived > in.released) {
            // What came is handled as of the moment its last byte arrived on
            // the modelled line, so the answer's timing does not depend on
            // how late this thread woke.
            const auto arrival = byteTime_.count() > 0 ? std::min(now, in.start + LineTime(arrived)) : now;
            lastByte_ = arrival;
            const std::string part = in.bytes.substr(in.released, arrived - in.released);
            in.released = arrived;
            for (const ReceivedItem& item : reader_.Feed(part))
                Handle(item, arrival);
        }
        // A chunk that has only partly arrived holds back the chunks behind it.
        if (in.released < in.bytes.size()) return;
        inbound_.pop_front();
    }
}

bool PrinterEmulator::Silenced(char letter) {
    // A global silence wins first, then the silenceNext_ count, then the per-letter counts.
    if (silent_) return true;
    if (silenceNext_ > 0) {
        --silenceNext_;
        return true;
    }
    const auto it = silencedLetters_.find(letter);
    if (it == silencedLetters_.end()) return false;
    // A positive count is used up and erased at zero. A negative one stays.
    if (it->second > 0 && --it->second == 0) silencedLetters_.erase(it);
    return true;
}

void PrinterEmulator::Handle(const ReceivedItem& item, Clock::time_point now) {
    Record record{KindOf(item.kind), item.letter, item.bytes, now, true, 0, DescribeReceived(item)};
    // Consecutive garbage items are merged into the last record, and its line is described again.
    if (item.kind == ReceivedItem::Kind::Garbage && !records_.empty() &&
        records_.back().kind == Kind::Garbage) {
        // One run of garbage is one line, however the line cut it up.
        Record& last = records_.back();
        last.bytes += item.bytes;
        last.line = DescribeReceived({ReceivedItem::Kind::Garbage, 0, last.bytes});
        changed_.notify_all();
        return;
    }
    // Malformed, incomplete and garbage items are recorded but never reach the model.
    if (item.kind != ReceivedItem::Kind::Command) {
        Append(std::move(record));
        return;
    }
    // A silenced command does not reach the model either, so the model's state stays unchanged.
    if (Silenced(item.letter)) {
        record.answered = false;
        record.line += " unanswered";
        Append(std::move(record));
        return;
    }
    // The command is recorded before Deliver, so its record comes before the rasters and reply it
    // causes.
    Append(std::move(record));
    Deliver(model_.Handle(item, now), item.letter, now);
}

void PrinterEmulator::Deliver(PrinterModel::Output out, char letter, Clock::time_point now) {
    // Rasters are recorded even while the emulator is silent.
    for (RasterImage& raster : out.rasters) {
        const int number = raster.number;
        std::string line = DescribeRaster(raster);
        rasters_.push_back(std::move(raster));
        Append({Kind::Raster, 0, {}, now, true, number, std::move(line)});
    }
    // Silence drops both the reply and the unasked frames.
    if (silent_) return;
    if (!out.reply.empty()) {
        auto delay = std::chrono::milliseconds(0);
        // The delay is the letter's own, else the '\0' default, else none.
        if (auto it = delays_.find(letter); it != delays_.end())
            delay = it->second;
        else if (auto all = delays_.find('\0'); all != delays_.end())
            delay = all->second;
        const auto due = now + delay;
        // The injected bytes share the reply's due time and are queued first, and Enqueue keeps
        // that order on the line.
        if (!inject_.empty()) {
            std::string line = DescribeStray(inject_);
            Enqueue(std::move(inject_), Kind::Stray, std::move(line), due);
            inject_.clear();
        }
        std::string line = DescribeReply(out.reply, false);
        Enqueue(std::move(out.reply), Kind::Reply, std::move(line), due, splitAt_, splitGap_);
        // Only the next reply is split.
        splitAt_ = 0;
    }
    for (std::string& frame : out.unasked) {
        std::string line = DescribeReply(frame, true);
        Enqueue(std::move(frame), Kind::Unasked, std::move(line), now);
    }
}

void PrinterEmulator::Enqueue(std::string bytes, Record::Kind kind, std::string line, Clock::time_point due,
                              std::size_t splitAt, std::chrono::milliseconds gap) {
    // The second byte of a frame is taken as its letter. Strays, and frames shorter than two
    // bytes, get 0.
    const char letter = kind == Kind::Stray || bytes.size() < 2 ? '\0' : bytes[1];
    Record record{kind, letter, bytes, {}, true, 0, std::move(line)};
    std::vector<std::pair<std::string, Clock::time_point>> parts;
    // For example, an 8-byte reply split at 3 with a 50 ms gap sends 3 bytes when due and 5 bytes
    // 50 ms later.
    if (splitAt > 0 && splitAt < bytes.size()) {
        parts.emplace_back(bytes.substr(0, splitAt), due);
        parts.emplace_back(bytes.substr(splitAt), due + gap);
    } else {
        parts.emplace_back(std::move(bytes), due);
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto& [part, when] = parts[i];
        // Answers leave in the order they were made, and a paced line sends
        // one byte after another.
        if (!outgoing_.empty()) when = std::max(when, outgoing_.back().due);
        if (byteTime_.count() > 0) {
            // With pacing on, a part is due when its last byte is through the line. That is after
            // the line is free and after the part's own time, plus its byte times.
            outLineFree_ = std::max(when, outLineFree_) + LineTime(part.size());
            when = outLineFree_;
        }
        const bool last = i + 1 == parts.size();
        // Only the last part carries the record, so a reply is recorded once it is wholly out.
        outgoing_.push_back({std::move(part), when, last, last ? std::move(record) : Record{}});
    }
}

void PrinterEmulator::Append(Record record) {
    // Every new record wakes the WaitFor callers.
    records_.push_back(std::move(record));
    changed_.notify_all();
}

// The variable is RK40_COM followed by n. Any value it already had is kept so the destructor can
// restore it.
ScopedComPort::ScopedComPort(int n, const std::string& device) : name_("RK40_COM" + std::to_string(n)) {
    if (const char* old = std::getenv(name_.c_str())) {
        had_ = true;
        old_ = old;
    }
    setenv(name_.c_str(), device.c_str(), 1);
}

ScopedComPort::~ScopedComPort() {
    // The variable is restored if it existed before, and removed otherwise.
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

} // namespace rk::test
