// Whole print jobs through the real serial port to the printer emulator,
// its line paced exactly at 38400 and 115200 bit/s: a 100-pole tube job and
// a 50-pole nameplate, with the default settings (buzzers on, the system's
// own sound output), five runs each. Times are taken where the bytes cross
// the modelled line: a command when its last byte has arrived, an answer
// when its last byte is through.
//
// Counters (milliseconds unless named otherwise):
//   line_ms      the bytes of every command and reply at the line's speed
//   waits_ms     the pauses the job must make (1200 ms after each PC copy)
//   print_ms     the emulated printer's own time for its copies
//   wall_ms      the whole job as the operator waits for it: from the hand-
//                over to the printer thread to the last frame of the job
//   over_ms      wall_ms - (line_ms + waits_ms + print_ms); the goal is
//                under 100
//   job_ms       the job on the line: start of its first command to the end
//                of its last reply
//   ratio        job_ms / (line_ms + waits_ms)
//   raster_pct   the raster phase (first raster block to the answer to the
//                closing boundary): its bytes' line time as a share of its
//                duration; the goal is 99 or more
//   poll50_ms    the job with every reply waited for in 50 ms polls
//   poll50_ratio the same against line_ms + waits_ms
// The reported time of a run is wall_ms.
#include "document/editdocument.h"
#include "document/glyphsetlist.h"
#include "platform/cp932.h"
#include "printer/printerthread.h"
#include "support/printeremulator.h"
#include "support/printerframes.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace rk;
using rk::test::PrinterEmulator;
using Kind = PrinterEmulator::Record::Kind;
using Ms = std::chrono::duration<double, std::milli>;

constexpr auto kPoll = std::chrono::milliseconds(50);

struct JobSink : PrintMonitorSink {
    int finished = 0;
    void PrintJobFinished() override { ++finished; }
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
    double rasterMs = 0;
    PrinterEmulator::Clock::time_point lastFrame{};
};

// Reads the job's timing off the emulator's records.
JobTiming Measure(const std::vector<PrinterEmulator::Record>& records, int baud,
                  std::chrono::milliseconds pause) {
    JobTiming t;
    const auto lineTime = [baud](std::size_t bytes) { return Ms(1000.0 * 10.0 * double(bytes) / baud); };
    const auto startOf = [&](const PrinterEmulator::Record& r) {
        return r.when -
               std::chrono::duration_cast<PrinterEmulator::Clock::duration>(lineTime(r.bytes.size()));
    };
    const PrinterEmulator::Record* command = nullptr;
    bool started = false;
    PrinterEmulator::Clock::time_point start{}, end{};
    // The raster phase: from the start of the first raster block to the
    // answer to the closing boundary.
    bool inRaster = false, rasterDone = false;
    PrinterEmulator::Clock::time_point rasterStart{}, rasterEnd{};
    double rasterBytes = 0;
    double pollExtraMs = 0;
    int pcCopies = 0;
    bool closing = false;
    for (const auto& r : records) {
        if (r.kind == Kind::Command) {
            if (!started) start = startOf(r); // the job starts when its first command starts on the line
            started = true;
            command = &r;
            t.bytes += double(r.bytes.size());
            const bool boundary = r.letter == 'E' && r.bytes.size() > rk::test::kFrameHeaderSize;
            if (boundary && r.bytes[6] == 1) ++pcCopies;
            closing = boundary && rk::test::ReadLe16(r.bytes, rk::test::kFrameHeaderSize) == 1;
            if (r.letter == 'D' && !inRaster && !rasterDone) {
                inRaster = true;
                rasterStart = startOf(r);
            }
            if (inRaster) rasterBytes += double(r.bytes.size());
        } else if (r.kind == Kind::Reply && command) {
            t.bytes += double(r.bytes.size());
            if (inRaster) rasterBytes += double(r.bytes.size());
            if (inRaster && closing) {
                inRaster = false;
                rasterDone = true;
                rasterEnd = r.when;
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
    t.lineMs = lineTime(std::size_t(t.bytes)).count();
    t.waitsMs = double(pcCopies) * double(pause.count());
    t.jobMs = Ms(end - start).count();
    t.poll50Ms = t.jobMs + pollExtraMs;
    if (rasterDone) {
        t.rasterLineMs = lineTime(std::size_t(rasterBytes)).count();
        t.rasterMs = Ms(rasterEnd - rasterStart).count();
    }
    return t;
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

void RunJob(benchmark::State& state,
            std::unique_ptr<EditDocument> (*make)(const Settings&, const GlyphsetList&)) {
    const int baud = int(state.range(0));
    GlyphsetList glyphs;
    glyphs.Load();
    const Settings settings; // the defaults: both buzzers on
    JobTiming t;
    double wallMs = 0, printMs = 0;
    for (auto _ : state) {
        PrinterEmulator emu;
        if (!emu.ok()) {
            state.SkipWithError(emu.error().c_str());
            return;
        }
        emu.SetLineSpeed(baud);
        emu.SetPrintPace(kPace);
        rk::test::ScopedComPort com(7, emu.SlavePath());
        JobSink sink;
        TPrinterThread thread(settings, &sink);
        thread.Port.PortName = "COM7";
        thread.Port.BaudRate = std::uint32_t(baud);
        if (thread.Port.Open() != 0) {
            state.SkipWithError("the emulator's port does not open");
            return;
        }
        thread.Resume();
        auto doc = make(settings, glyphs);
        // Whatever the thread does before its first look is not the job's.
        ServeUntil([] { return false; }, 50);
        const auto handOver = PrinterEmulator::Clock::now();
        thread.StartJob(doc.get());
        ServeUntil([&] { return sink.finished > 0; }, 120000);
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
        if (sink.finished == 0) {
            state.SkipWithError("the job did not finish");
            return;
        }
        t = Measure(emu.Records(), baud, thread.CopyPause);
        wallMs = Ms(t.lastFrame - handOver).count();
        // Every copy the printer prints takes 100 / step ticks.
        printMs = double(std::max(1, doc->PrintJob.Loops)) * double(kPace.tick.count()) *
                  std::ceil(100.0 / kPace.percentStep);
        state.SetIterationTime(wallMs / 1000.0);
        thread.Stop();
    }
    const double ideal = t.lineMs + t.waitsMs;
    state.counters["bytes"] = t.bytes;
    state.counters["line_ms"] = t.lineMs;
    state.counters["waits_ms"] = t.waitsMs;
    state.counters["print_ms"] = printMs;
    state.counters["wall_ms"] = wallMs;
    state.counters["over_ms"] = wallMs - (ideal + printMs);
    state.counters["job_ms"] = t.jobMs;
    state.counters["ratio"] = t.jobMs / ideal;
    state.counters["raster_pct"] = t.rasterMs > 0 ? 100.0 * t.rasterLineMs / t.rasterMs : 0;
    state.counters["poll50_ms"] = t.poll50Ms;
    state.counters["poll50_ratio"] = t.poll50Ms / ideal;
}

void BM_TubeJob100Poles(benchmark::State& state) {
    RunJob(state, TubeDocument);
}
void BM_PlateJob50Poles(benchmark::State& state) {
    RunJob(state, PlateDocument);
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
