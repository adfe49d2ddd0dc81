// Whole print jobs as the operator starts them: the program with its print
// monitor, the data file open in an editor, the editor's print command and
// the print-start dialog's Start, the job queued at the monitor and sent by
// its printer thread through the real serial port to the printer emulator,
// its line paced exactly at 38400 and 115200 bit/s: a 100-pole tube job and
// a 50-pole nameplate, with the default settings (buzzers on, the system's
// own sound output), five runs each.
//
// Times are taken where the bytes cross: a command starts when the PC
// starts writing it (a real port sends its first byte then), an answer is
// through when its last byte is through on the modelled line. Between the
// two ends lie a pseudo-terminal and the emulator's thread, which a real
// line does not have: the kernel hands the PC's bytes over to the emulator
// only after a while, the emulator may write an answer late on a busy
// machine (it runs under the real-time scheduler where that is allowed),
// and the kernel hands the answer over to the PC's end only after a while
// too (on a worker thread of its own). All three are measured for every
// frame and taken out (pty_ms); the last is watched from a second
// descriptor on the PC's end, which notes when the answer can be read there.
//
// Counters (milliseconds unless named otherwise):
//   line_ms      the bytes of every command and reply at the line's speed
//   waits_ms     the pauses the job must make (1200 ms after each PC copy)
//   print_ms     the emulated printer's own time for its copies
//   wall_ms      the whole job as the operator waits for it: from the
//                print-start dialog's Start to the last frame of the job
//   pty_ms       what the pseudo-terminal and the emulator added to it
//   rx_ms        of that, the pseudo-terminal's hand-over of the answers to
//                the PC's end (written by the emulator to readable there)
//   over_ms      wall_ms - pty_ms - (line_ms + waits_ms + print_ms); the
//                goal is under 100
//   job_ms       the job on the line: start of its first command to the end
//                of its last reply, pty_ms taken out
//   ratio        job_ms / (line_ms + waits_ms)
//   raster_pct   the raster phase (first raster block to the answer to the
//                closing boundary): its bytes' line time as a share of that
//                time plus the PC's turn-arounds in it (from an answer being
//                through to the next command starting); the goal is 99 or
//                more
//   turn_us      the median of those turn-arounds, in microseconds
//   emu_rt       1 when the emulator ran under the real-time scheduler
//   poll50_ms    the job with every reply waited for in 50 ms polls
//   poll50_ratio the same against line_ms + waits_ms
// The reported time of a run is wall_ms.
#include "benchprompts.h"
#include "measuredpath.h"

#include "app/editor/editframe.h"
#include "app/mainwindow.h"
#include "app/printmonitorwiring.h"
#include "document/editdocument.h"
#include "document/glyphsetlist.h"
#include "document/nativefile.h"
#include "platform/cp932.h"
#include "platform/programdir.h"
#include "printer/printerthread.h"
#include "printer/serialline.h"
#include "printer/widgets/printform.h"
#include "printer/widgets/printstartdialog.h"
#include "support/printeremulator.h"
#include "support/printerframes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern const char kMeasuredPath[] =
    "bench_printjob: the editor's print command on an open file, the print-start dialog's Start, the print "
    "monitor's queue and its printer thread over the serial port to the emulated printer, to the job's last "
    "frame";

namespace {

using namespace rk;
using rk::test::PrinterEmulator;
using Kind = PrinterEmulator::Record::Kind;
using Ms = std::chrono::duration<double, std::milli>;

constexpr auto kPoll = std::chrono::milliseconds(50);

// The printer thread's port with a clock on it: when the PC starts writing
// each frame, where a real port starts sending it.
class TimedLine : public SerialLine {
public:
    explicit TimedLine(TRSComm& port) : port_(port) {}
    int Write(const std::uint8_t* data, std::size_t size) override {
        {
            std::lock_guard lock(mutex_);
            starts_.push_back(PrinterEmulator::Clock::now());
        }
        return port_.Write(data, size);
    }
    // The moment the PC reads what has come.
    int Read(std::uint8_t* data, std::size_t size) override {
        {
            std::lock_guard lock(mutex_);
            reads_.push_back(PrinterEmulator::Clock::now());
        }
        return port_.Read(data, size);
    }
    int Waiting() override { return port_.GetRecvBytes(); }
    int WaitReadable(int wakeFd, PrinterEmulator::Clock::time_point until) override {
        return port_.WaitReceive(wakeFd, until);
    }
    std::vector<PrinterEmulator::Clock::time_point> Starts() const {
        std::lock_guard lock(mutex_);
        return starts_;
    }
    std::vector<PrinterEmulator::Clock::time_point> Reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }

private:
    TRSComm& port_;
    mutable std::mutex mutex_;
    std::vector<PrinterEmulator::Clock::time_point> starts_;
    std::vector<PrinterEmulator::Clock::time_point> reads_;
};

// Watches the PC's end of the pseudo-terminal through a descriptor of its
// own and notes each moment bytes become readable there, where a real port
// has them once they are through the line. It only looks (poll and the
// count of waiting bytes); the port reads them. Under the real-time
// scheduler where allowed, like the emulator, so that it notes the moment
// and not its own wake-up.
class ReadableProbe {
public:
    explicit ReadableProbe(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)),
          stopFd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
        if (fd_ < 0 || stopFd_ < 0) return;
        thread_ = std::thread([this] { Run(); });
        sched_param param{};
        param.sched_priority = std::max(1, sched_get_priority_min(SCHED_FIFO) + 9);
        pthread_setschedparam(thread_.native_handle(), SCHED_FIFO, &param);
    }
    ~ReadableProbe() {
        stop_ = true;
        if (stopFd_ >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
        }
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
        if (stopFd_ >= 0) ::close(stopFd_);
    }
    ReadableProbe(const ReadableProbe&) = delete;
    ReadableProbe& operator=(const ReadableProbe&) = delete;

    bool ok() const { return thread_.joinable(); }
    std::vector<PrinterEmulator::Clock::time_point> Moments() const {
        std::lock_guard lock(mutex_);
        return moments_;
    }

private:
    int Waiting() const {
        int n = 0;
        return ::ioctl(fd_, FIONREAD, &n) == 0 ? n : 0;
    }
    void Run() {
        while (!stop_) {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents != 0) return;
            if (fds[0].revents & POLLIN) {
                {
                    std::lock_guard lock(mutex_);
                    moments_.push_back(PrinterEmulator::Clock::now());
                }
                // The bytes stay readable until the port has read them; a
                // moment that falls in here is missed, and its answer's
                // hand-over is then left with the PC.
                const timespec pause{0, 20'000};
                while (!stop_ && Waiting() > 0)
                    ::nanosleep(&pause, nullptr);
            } else if (fds[0].revents != 0) {
                const timespec pause{0, 1'000'000};
                ::nanosleep(&pause, nullptr);
            }
        }
    }

    int fd_ = -1;
    int stopFd_ = -1;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<PrinterEmulator::Clock::time_point> moments_;
    std::thread thread_;
};

std::unique_ptr<EditDocument> TubeDocument(const Settings& settings, const GlyphsetList& glyphs) {
    auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
    doc->SetWorkType(wtTube);
    doc->WorkWidth = 4; // 48 dots across the tube
    doc->WorkPitch = 20;
    for (int i = 0; i < 100; ++i) {
        KDat* p = doc->AppendLastPole(false);
        p->Font.Name = Cp932("チューブ文字");
        p->FontHeight = 32;
        const std::string text = "TB" + std::to_string(i + 1);
        p->AddPoleText(text.c_str())->LineTag = '1';
        p->RebuildPole(0);
        p->Cut = 0;
    }
    doc->PrintJob.RangeFrom = 1;
    doc->PrintJob.RangeTo = 100;
    doc->PrintJob.Loops = 1;
    return doc;
}

std::unique_ptr<EditDocument> PlateDocument(const Settings& settings, const GlyphsetList& glyphs) {
    auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
    doc->SetWorkType(wtPlate);
    doc->WorkWidth = 12; // 96 dots high
    doc->WorkPitch = 10;
    for (int i = 0; i < 50; ++i) {
        KDat* p = doc->AppendLastPole(false);
        p->Font.Name = Cp932("端子文字");
        p->FontHeight = 40;
        std::string text = std::to_string(i + 1);
        text.insert(0, 1, 'R');
        p->AddPoleText(text.c_str())->LineTag = '1';
        p->RebuildPole(0);
    }
    doc->FrontMarginPole->Width = 3;
    doc->FrontMarginPole->Visible = true;
    doc->BackMarginPole->Visible = false;
    doc->PrintJob.RangeFrom = 1;
    doc->PrintJob.RangeTo = 50;
    doc->PrintJob.Loops = 1;
    return doc;
}

struct JobTiming {
    double jobMs = 0;
    double lineMs = 0;
    double waitsMs = 0;
    double poll50Ms = 0;
    double bytes = 0;
    double rasterLineMs = 0;
    double rasterTurnMs = 0; // the PC's turn-arounds in the raster phase
    double turnMedianUs = 0; // their median
    double ptyMs = 0;        // the pseudo-terminal's and the emulator's delays
    double rxMs = 0;         // of them, the answers' hand-over to the PC's end
    PrinterEmulator::Clock::time_point lastFrame{};
};

// Reads the job's timing off the emulator's records, the moments the PC
// started writing its frames (one for each command, in order), the moments
// bytes became readable at the PC's end and the moments the PC read them.
// False when the frames do not pair up.
bool Measure(const std::vector<PrinterEmulator::Record>& records,
             const std::vector<PrinterEmulator::Clock::time_point>& written,
             const std::vector<PrinterEmulator::Clock::time_point>& readable,
             const std::vector<PrinterEmulator::Clock::time_point>& read, int baud,
             std::chrono::milliseconds pause, JobTiming& t) {
    using Clock = PrinterEmulator::Clock;
    t = {};
    const auto lineTime = [baud](std::size_t bytes) { return Ms(1000.0 * 10.0 * double(bytes) / baud); };
    const auto startOf = [&](const PrinterEmulator::Record& r) {
        return r.when - std::chrono::duration_cast<Clock::duration>(lineTime(r.bytes.size()));
    };
    const PrinterEmulator::Record* command = nullptr;
    std::size_t commands = 0;
    Clock::time_point start{}, end{};
    // The raster phase: from the start of the first raster block to the
    // answer to the closing boundary.
    bool inRaster = false, rasterDone = false;
    double rasterBytes = 0;
    std::vector<double> turns;
    // When the last answer was through at the PC's end: when it could be
    // read there, its line time taken (the emulator's lateness and the
    // pseudo-terminal's hand-over are theirs).
    std::optional<Clock::time_point> answered;
    double pollExtraMs = 0;
    int pcCopies = 0;
    bool closing = false;
    for (const auto& r : records) {
        if (r.kind == Kind::Command) {
            if (commands >= written.size()) return false;
            const Clock::time_point pcStart = written[commands++];
            // The pty handed the bytes over this much after the PC wrote them.
            t.ptyMs += std::max(0.0, Ms(startOf(r) - pcStart).count());
            if (commands == 1) start = pcStart;
            command = &r;
            t.bytes += double(r.bytes.size());
            const bool boundary = r.letter == 'E' && r.bytes.size() > rk::test::kFrameHeaderSize;
            if (boundary && r.bytes[6] == 1) ++pcCopies;
            closing = boundary && rk::test::ReadLe16(r.bytes, rk::test::kFrameHeaderSize) == 1;
            const bool turnInRaster = inRaster; // the turn before the first block is not the phase's
            if (r.letter == 'D' && !inRaster && !rasterDone) inRaster = true;
            if (inRaster) rasterBytes += double(r.bytes.size());
            if (turnInRaster && answered) turns.push_back(Ms(pcStart - *answered).count());
            answered.reset();
        } else if (r.kind == Kind::Reply && command) {
            t.bytes += double(r.bytes.size());
            t.ptyMs += Ms(r.late).count();
            const Clock::time_point wrote = r.when + r.late;
            answered = wrote;
            // Readable at the PC's end: the first such moment after the
            // emulator wrote it, unless the PC read before that moment (the
            // probe missed it).
            const auto ready = std::lower_bound(readable.begin(), readable.end(), wrote);
            const auto pcRead = std::lower_bound(read.begin(), read.end(), wrote);
            if (ready != readable.end() && (pcRead == read.end() || *ready <= *pcRead)) {
                const double rx = Ms(*ready - wrote).count();
                t.rxMs += rx;
                t.ptyMs += rx;
                answered = *ready;
            }
            if (inRaster) rasterBytes += double(r.bytes.size());
            if (inRaster && closing) {
                inRaster = false;
                rasterDone = true;
            }
            // A polled wait looks 50 ms after the command has gone, and every
            // 50 ms after that, until the reply is in.
            const double latency = Ms(r.when - command->when).count();
            const double polled =
                std::max(1.0, std::ceil(latency / double(kPoll.count()))) * double(kPoll.count());
            pollExtraMs += polled - latency;
            end = r.when;
            command = nullptr;
        }
        if (r.kind != Kind::Raster) t.lastFrame = std::max(t.lastFrame, r.when);
    }
    if (commands != written.size()) return false;
    t.lineMs = lineTime(std::size_t(t.bytes)).count();
    t.waitsMs = double(pcCopies) * double(pause.count());
    t.jobMs = Ms(end - start).count() - t.ptyMs;
    t.poll50Ms = t.jobMs + pollExtraMs;
    if (rasterDone) {
        t.rasterLineMs = lineTime(std::size_t(rasterBytes)).count();
        for (double turn : turns)
            t.rasterTurnMs += turn;
        if (!turns.empty()) {
            std::nth_element(turns.begin(), turns.begin() + std::ptrdiff_t(turns.size() / 2), turns.end());
            t.turnMedianUs = 1000.0 * turns[turns.size() / 2];
        }
    }
    return true;
}

// Serves the printer thread's calls onto the GUI thread until `done`,
// sleeping in the event loop meanwhile: a loop that spun here would take a
// processor from the very threads whose pace is measured.
void ServeUntil(const std::function<bool()>& done, int limitMs) {
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(limitMs);
    while (!done() && deadline.isActive())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The same until the emulator's records show `done`: the records wake
// no event loop, so the wait alternates between them and the events.
void ServeUntilRecords(const PrinterEmulator& emu,
                       const std::function<bool(const std::vector<PrinterEmulator::Record>&)>& done,
                       int limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < limitMs) {
        if (emu.WaitFor(done, std::chrono::milliseconds(2))) return;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The emulated printer takes this long per percent of a copy.
constexpr rk::test::PrintPace kPace{std::chrono::milliseconds(1), 100};

// Writes the document as the file the operator opens.
std::filesystem::path JobFile(const std::filesystem::path& folder, const char* name,
                              std::unique_ptr<EditDocument> (*make)(const Settings&, const GlyphsetList&)) {
    const auto path = folder / name;
    if (std::filesystem::exists(path)) return path;
    GlyphsetList glyphs;
    glyphs.Load();
    const Settings settings;
    auto doc = make(settings, glyphs);
    doc->SetupMarginPoles();
    if (WriteDataFile(path, *doc) != 0) return {};
    return path;
}

// Answers the print-start dialog as the operator does: the whole document,
// one copy, Start. The moment of the click is the job's hand-over.
bool PressStart(QDialog& shown, PrinterEmulator::Clock::time_point& handOver) {
    auto* dialog = dynamic_cast<TPrintStartDialog*>(&shown);
    if (!dialog) return false;
    dialog->setResult(QDialog::Rejected);
    dialog->show();
    handOver = PrinterEmulator::Clock::now();
    dialog->StartBtn->click();
    const bool accepted = dialog->result() == QDialog::Accepted;
    dialog->hide();
    return accepted;
}

void RunJob(benchmark::State& state, const char* name,
            std::unique_ptr<EditDocument> (*make)(const Settings&, const GlyphsetList&)) {
    const int baud = int(state.range(0));
    const auto folder =
        std::filesystem::temp_directory_path() / ("rk40-printjob-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "program");
    const auto file = JobFile(folder, name, make);
    if (file.empty()) {
        state.SkipWithError("the job's file could not be written");
        return;
    }
    // The defaults (both buzzers on, the system's own sound output), the
    // printer on COM1 at the line's speed.
    Settings settings;
    settings.Port = 0;
    settings.Baudrate = baud == 115200 ? 3 : 1;
    SaveSettings(folder / "program" / "RK40Win.INI", settings);
    SetProgramDirForTesting(folder / "program");
    BenchPrompts prompts;
    SetPrompts(&prompts);
    PrinterEmulator::Clock::time_point handOver{};
    prompts.dialog = [&handOver](QDialog& shown) { return PressStart(shown, handOver); };

    JobTiming t;
    double wallMs = 0, printMs = 0;
    bool realTime = false;
    for (auto _ : state) {
        PrinterEmulator emu;
        if (!emu.ok()) {
            state.SkipWithError(emu.error().c_str());
            break;
        }
        emu.SetLineSpeed(baud);
        emu.SetPrintPace(kPace);
        realTime = emu.RunInRealTime();
        rk::test::ScopedComPort com(1, emu.SlavePath());
        // Before the port opens, which keeps every later opener out.
        ReadableProbe probe(emu.SlavePath());
        if (!probe.ok()) {
            state.SkipWithError("the PC's end of the line cannot be watched");
            break;
        }
        std::unique_ptr<TimedLine> line; // outlives the printer thread, which reads through it
        MainFormParts parts;
        parts.MakePrintMonitor = &MakePrintForm;
        auto window = std::make_unique<TMainForm>(folder / "program" / "RK40Win.INI", std::move(parts));
        window->show();
        TPrintForm* monitor = window->PrintForm;
        if (!monitor || window->OpenDataFile(file) != 0 || !window->ActiveEditor()) {
            state.SkipWithError("the program did not come up with the job's file");
            break;
        }
        TPrinterThread& thread = monitor->PrinterThread();
        line = std::make_unique<TimedLine>(thread.Port);
        thread.Link.SetLine(line.get());
        // Whatever the program does before the operator's command is not the job's.
        ServeUntil([] { return false; }, 50);
        EditDocument& doc = window->ActiveEditor()->Document();
        window->ActiveEditor()->ToolPrintBtn->click();
        if (monitor->PrintJobCount() == 0 && !thread.JobDocument()) {
            state.SkipWithError("the print command queued no job");
            break;
        }
        ServeUntil([&] { return monitor->PrintJobCount() == 0 && !thread.JobDocument(); }, 120000);
        // The job ends with transfer mode 0; wait for the printer's answer.
        ServeUntilRecords(
            emu,
            [](const std::vector<PrinterEmulator::Record>& records) {
                bool answered = false;
                for (auto it = records.rbegin(); it != records.rend(); ++it) {
                    if (it->kind == Kind::Reply) answered = true;
                    if (it->kind != Kind::Command) continue;
                    return answered && it->letter == 'T' && it->bytes.size() > rk::test::kFrameHeaderSize &&
                           it->bytes[rk::test::kFrameHeaderSize] == 0;
                }
                return false;
            },
            5000);
        if (monitor->PrintJobCount() != 0 || thread.JobDocument()) {
            state.SkipWithError("the job did not finish");
            break;
        }
        const int loops = std::max(1, int(doc.PrintJob.Loops));
        const auto pause = thread.CopyPause;
        window.reset(); // stops the printer thread: nothing more is written
        if (!Measure(emu.Records(), line->Starts(), probe.Moments(), line->Reads(), baud, pause, t)) {
            state.SkipWithError("the frames written and the frames received do not pair up");
            break;
        }
        wallMs = Ms(t.lastFrame - handOver).count();
        // Every copy the printer prints takes 100 / step ticks.
        printMs = double(loops) * double(kPace.tick.count()) * std::ceil(100.0 / kPace.percentStep);
        state.SetIterationTime(wallMs / 1000.0);
    }
    SetPrompts(nullptr);
    SetProgramDirForTesting({});
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    const double ideal = t.lineMs + t.waitsMs;
    state.counters["bytes"] = t.bytes;
    state.counters["line_ms"] = t.lineMs;
    state.counters["waits_ms"] = t.waitsMs;
    state.counters["print_ms"] = printMs;
    state.counters["wall_ms"] = wallMs;
    state.counters["pty_ms"] = t.ptyMs;
    state.counters["rx_ms"] = t.rxMs;
    state.counters["over_ms"] = wallMs - t.ptyMs - (ideal + printMs);
    state.counters["job_ms"] = t.jobMs;
    state.counters["ratio"] = t.jobMs / ideal;
    state.counters["raster_pct"] =
        t.rasterLineMs > 0 ? 100.0 * t.rasterLineMs / (t.rasterLineMs + t.rasterTurnMs) : 0;
    state.counters["turn_us"] = t.turnMedianUs;
    state.counters["emu_rt"] = realTime ? 1 : 0;
    state.counters["poll50_ms"] = t.poll50Ms;
    state.counters["poll50_ratio"] = t.poll50Ms / ideal;
}

void BM_TubeJob100Poles(benchmark::State& state) {
    RunJob(state, "tube.rvf", TubeDocument);
}
void BM_PlateJob50Poles(benchmark::State& state) {
    RunJob(state, "plate.rvf", PlateDocument);
}

} // namespace

BENCHMARK(BM_TubeJob100Poles)
    ->Arg(38400)
    ->Arg(115200)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlateJob50Poles)
    ->Arg(38400)
    ->Arg(115200)
    ->Iterations(1)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
