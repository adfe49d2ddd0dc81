// Benchmark main: Qt on the offscreen platform (fonts and images need a
// QGuiApplication, the program's windows a QApplication), then every
// registered benchmark.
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

int main(int argc, char** argv) {
    std::printf("%s\n", kMeasuredPath);
    std::fflush(stdout);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
