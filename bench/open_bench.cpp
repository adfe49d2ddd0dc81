// Opening a native data file as the operator does: the main window's open
// command, its progress dialog, the editor it makes, up to the moment the
// program is idle again with the preview drawn. Files of 250, 500, 1000 and
// 2000 poles (three lines each, with dividing lines) show how the time
// grows; the growth should be linear, and 2000 poles should open in under
// 100 ms. Each file is the first the program opens: every case runs once in
// each of seven fresh processes (freshprocesses.h), medians over them, and
// the file is written beforehand by a program of its own
// (nameplatefile_main.cpp), so nothing in the timed process has measured a
// text before the open.
//
// Counters:
//   poles        the poles read
//   ms_per_1000  the time per thousand poles: flat when the growth is linear
//   command_ms   of that, the open command itself (reading, the progress
//                dialog, the editor); the rest is the window catching up
#include "measuredpath.h"
#include "opentiming.h"

#include "app/mainwindow.h"
#include "document/editdocument.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include <spawn.h>
#include <sys/wait.h>

extern const int kFreshProcesses = 7;
extern const char kMeasuredPath[] = "bench_open: the first open in a fresh program: the open command of the main window on a native file, "
                                    "progress dialog and editor included, to idle with the preview drawn";

namespace {

using namespace rk;

struct OpenFixture : OpenBenchWindow {
    OpenFixture() : OpenBenchWindow("rk40-open-bench") {}

    // A nameplate file of `poles` poles of three lines each, written by
    // the writer program.
    std::filesystem::path MakeFile(int poles) {
        const auto path = Folder() / ("poles" + std::to_string(poles) + ".rvf");
        if (std::filesystem::exists(path)) return path;
        std::string writer = RK_NAMEPLATE_WRITER, file = path.string(), count = std::to_string(poles);
        char* const argv[] = {writer.data(), file.data(), count.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, writer.c_str(), nullptr, nullptr, argv, environ) != 0) return {};
        int status = 0;
        pid_t waited;
        while ((waited = waitpid(pid, &status, 0)) == -1 && errno == EINTR) {
        }
        if (waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
        return path;
    }
};

void BM_OpenThroughTheOpenCommand(benchmark::State& state) {
    OpenFixture& f = SharedFixture<OpenFixture>();
    const int poles = int(state.range(0));
    const auto file = f.MakeFile(poles);
    if (file.empty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    const auto opens = f.TimeOpens(state, file);
    if (!opens) return;
    state.counters["poles"] = opens->poles;
    if (opens->count > 0) {
        state.counters["ms_per_1000"] = opens->totalMs / opens->count * 1000.0 / poles;
        state.counters["command_ms"] = opens->commandMs / opens->count;
    }
}

} // namespace

BENCHMARK(BM_OpenThroughTheOpenCommand)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
