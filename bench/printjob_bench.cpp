// Whole print jobs through the real serial port to the printer emulator,
// its line paced at 38400 and 115200 bit/s: a 100-pole tube job and a
// 50-pole nameplate. Each job's time is set against what the line and the
// protocol's own pauses make it: the bytes both ways at 10 bits a byte, one
// exchange after the other, plus the prescribed 1200 ms after each copy the
// PC sends. The waits for replies end when the reply is there; the counters
// also show what polling every 50 ms would have cost.
//
// Counters (milliseconds unless named otherwise):
//   line_ms    the bytes of every command and reply at the line's speed
//   waits_ms   the pauses the job must make (1200 ms after each PC copy)
//   job_ms     the job on the line: start of its first command to the end of
//              its last reply
//   ratio      job_ms / (line_ms + waits_ms); the goal is at most 1.05
//   poll50_ms  the job with every reply waited for in 50 ms polls
//   poll50_ratio  the same against line_ms + waits_ms
#include "document/editdocument.h"
#include "document/glyphsetlist.h"
#include "platform/cp932.h"
#include "printer/printerthread.h"
#include "support/printeremulator.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <memory>
#include <string>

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
};

// Reads the job's timing off the emulator's records.
JobTiming Measure(const std::vector<PrinterEmulator::Record>& records, int baud,
                  std::chrono::milliseconds pause) {
    JobTiming t;
    const auto lineTime = [baud](std::size_t bytes) { return Ms(1000.0 * 10.0 * double(bytes) / baud); };
    const PrinterEmulator::Record* command = nullptr;
    bool started = false;
    PrinterEmulator::Clock::time_point start{}, end{};
    double pollExtraMs = 0;
    int pcCopies = 0;
    for (const auto& r : records) {
        if (r.kind == Kind::Command) {
            if (!started) // the job starts when its first command starts on the line
                start = r.when - std::chrono::duration_cast<PrinterEmulator::Clock::duration>(
                                     lineTime(r.bytes.size()));
            started = true;
            command = &r;
            t.bytes += double(r.bytes.size());
            if (r.letter == 'E' && r.bytes.size() > 6 && r.bytes[6] == 1) ++pcCopies;
        } else if (r.kind == Kind::Reply && command) {
            t.bytes += double(r.bytes.size());
            // A polled wait looks 50 ms after the command has gone, and every
            // 50 ms after that, until the reply is in.
            const double latency = Ms(r.when - command->when).count();
            const double polled =
                std::max(1.0, std::ceil(latency / double(kPoll.count()))) * double(kPoll.count());
            pollExtraMs += polled - latency;
            end = r.when;
            command = nullptr;
        }
    }
    t.lineMs = lineTime(std::size_t(t.bytes)).count();
    t.waitsMs = double(pcCopies) * double(pause.count());
    t.jobMs = Ms(end - start).count();
    t.poll50Ms = t.jobMs + pollExtraMs;
    return t;
}

void PumpUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void RunJob(benchmark::State& state,
            std::unique_ptr<EditDocument> (*make)(const Settings&, const GlyphsetList&)) {
    const int baud = int(state.range(0));
    GlyphsetList glyphs;
    glyphs.Load();
    Settings settings;
    settings.Buzzer = false;
    settings.EndBuzzer = false;
    JobTiming t;
    for (auto _ : state) {
        PrinterEmulator emu;
        if (!emu.ok()) {
            state.SkipWithError(emu.error().c_str());
            return;
        }
        emu.SetLineSpeed(baud);
        emu.SetPrintPace({std::chrono::milliseconds(1), 100});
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
        thread.StartJob(doc.get());
        PumpUntil([&] { return sink.finished > 0; }, 120000);
        // The job ends with transfer mode 0; wait for the printer's answer.
        PumpUntil(
            [&] {
                const auto records = emu.Records();
                return !records.empty() && records.back().kind == Kind::Reply && !emu.TransferMode();
            },
            5000);
        if (sink.finished == 0) {
            state.SkipWithError("the job did not finish");
            return;
        }
        t = Measure(emu.Records(), baud, thread.CopyPause);
        state.SetIterationTime(t.jobMs / 1000.0);
        thread.Stop();
    }
    const double ideal = t.lineMs + t.waitsMs;
    state.counters["bytes"] = t.bytes;
    state.counters["line_ms"] = t.lineMs;
    state.counters["waits_ms"] = t.waitsMs;
    state.counters["job_ms"] = t.jobMs;
    state.counters["ratio"] = t.jobMs / ideal;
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
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlateJob50Poles)
    ->Arg(38400)
    ->Arg(115200)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
