// Benchmark main: Qt on the offscreen platform (fonts and images need a
// QGuiApplication, the program's windows a QApplication), then every
// registered benchmark, or every case in fresh processes of its own where
// the program asks for it (kFreshProcesses).
#include "freshprocesses.h"
#include "measuredpath.h"

#include <benchmark/benchmark.h>

#ifdef RK_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#endif

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// A weak reference: programs that do not define it run in one process.
extern const int kFreshProcesses __attribute__((weak));

namespace {
int FreshProcesses() {
    return &kFreshProcesses ? kFreshProcesses : 0;
}
} // namespace

int main(int argc, char** argv) {
    std::printf("%s\n", kMeasuredPath);
    std::fflush(stdout);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (FreshProcesses() > 0 && !std::getenv(rk::bench::kChildVariable)) {
        std::vector<std::string> args(argv + 1, argv + argc);
        int processes = FreshProcesses();
        for (const std::string& a : args)
            if (a.rfind("--processes=", 0) == 0) processes = std::max(1, std::atoi(a.c_str() + 12));
        return rk::bench::RunInFreshProcesses(args, processes);
    }
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
