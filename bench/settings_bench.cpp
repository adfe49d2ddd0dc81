// Loading the settings file: the file the program writes (about 1.6 KB),
// and the same file grown to about 100 KB and 1 MB by sections of other
// programs' keys after it, as a shared ini file can be. The file is read and
// parsed once per load, so the time grows with the file's size alone, not
// with the size times the number of keys.
#include "document/settings.h"
#include "measuredpath.h"
#include "platform/inifile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern const char kMeasuredPath[] =
    "bench_settings: LoadSettings of the settings file, as the program and its plug-ins read it at start";

namespace {

using namespace rk;

std::filesystem::path SettingsFile(std::size_t bytes) {
    const auto path =
        std::filesystem::temp_directory_path() /
        ("rk40-settings-bench-" + std::to_string(getpid()) + "-" + std::to_string(bytes) + ".ini");
    std::filesystem::remove(path);
    SaveSettings(path, Settings());
    std::ofstream out(path, std::ios::binary | std::ios::app);
    for (int section = 0; std::filesystem::file_size(path) < bytes; ++section) {
        out << "[Other" << section << "]\r\n";
        for (int key = 0; key < 50; ++key)
            out << "Key" << key << "=some value of another program " << key << "\r\n";
        out.flush();
    }
    return path;
}

void BM_LoadSettings(benchmark::State& state) {
    const auto path = SettingsFile(std::size_t(state.range(0)));
    for (auto _ : state) {
        Settings s;
        LoadSettings(path, s);
        benchmark::DoNotOptimize(s.EditMax);
    }
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadSettings)->Arg(0)->Arg(100 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

void BM_SaveSettings(benchmark::State& state) {
    const auto path = SettingsFile(std::size_t(state.range(0)));
    const Settings s;
    for (auto _ : state)
        SaveSettings(path, s);
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveSettings)->Arg(0)->Arg(100 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond);

} // namespace
