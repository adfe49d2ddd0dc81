// Importing a CSV file through the plug-in as the host does: LoadRkData on
// the loaded Tabread.RKI, its import dialog filled with the whole file and
// answered at once (three line columns and a quantity column on tube poles,
// so every cell is measured for widening), the progress window and the run,
// then FreeRkPlugin. Files of 250 to 2000 rows show how the time grows;
// 2000 rows should import in well under a second. Each import is the first
// of its program (the plug-in loaded, its fonts and text widths not yet
// kept): every case runs once in each of five fresh processes.
//
// Counters:
//   poles        the poles delivered
//   ms_per_1000  the time per thousand rows: flat when the growth is linear
#include "benchprompts.h"
#include "document/pluginapi.h"
#include "measuredpath.h"
#include "platform/cp932.h"
#include "platform/library.h"
#include "platform/messagebox.h"
#include "platform/programdir.h"
#include "support/csvdialoganswer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

extern const int kFreshProcesses = 5;
extern const char kMeasuredPath[] =
    "bench_tabread: the first import in a fresh program: LoadRkData of the loaded Tabread plug-in, its import dialog answered at once, to the "
    "poles delivered (no host copy, no editor)";

namespace {

using namespace rk;

struct TabreadFixture {
    // The plug-in asks the host's prompts; these answer its import dialog.
    BenchPrompts prompts;
    Prompts* previousPrompts = nullptr;
    std::filesystem::path folder;
    SharedLibrary library;
    LoadRkDataFn load = nullptr;
    FreeRkPluginFn free = nullptr;

    TabreadFixture() {
        prompts.dialog = test::CsvImportDialogAnswer(4);
        previousPrompts = SetPrompts(&prompts);
        folder = std::filesystem::temp_directory_path() / ("rk40-tabread-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "program");
        std::filesystem::copy_file(RK_TABREAD_PLUGIN, folder / "program" / "Tabread.RKI",
                                   std::filesystem::copy_options::overwrite_existing);
        SetProgramDirForTesting(folder / "program");
        if (library.Open(folder / "program" / "Tabread.RKI")) {
            load = library.Export<LoadRkDataFn>(kLoadRkData);
            free = library.Export<FreeRkPluginFn>(kFreeRkPlugin);
        }
    }
    ~TabreadFixture() {
        library.Close();
        SetProgramDirForTesting({});
        SetPrompts(previousPrompts);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // `rows` lines of a terminal list: three texts and a quantity.
    std::filesystem::path MakeFile(int rows) {
        const auto path = folder / ("rows" + std::to_string(rows) + ".csv");
        std::ofstream out(path, std::ios::binary);
        const std::string mark = Cp932("端子");
        for (int i = 0; i < rows; ++i)
            out << "TB" << i << "," << mark << "-AC200V-" << (i % 13) << ",\"R" << (i % 7) << ",S\","
                << (1 + i % 4) << "\r\n";
        return path;
    }
};

void BM_ImportCsvThroughThePlugin(benchmark::State& state) {
    static TabreadFixture fixture;
    if (!fixture.load || !fixture.free) {
        state.SkipWithError("Tabread.RKI did not load");
        return;
    }
    const int rows = int(state.range(0));
    const auto file = fixture.MakeFile(rows);
    int poles = 0;
    double totalMs = 0;
    for (auto _ : state) {
        PluginData record;
        const auto start = std::chrono::steady_clock::now();
        const int result = fixture.load(file.c_str(), &record);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        totalMs += std::chrono::duration<double, std::milli>(end - start).count();
        poles = record.PoleCount;
        fixture.free(&record);
        if (result != 0) {
            state.SkipWithError("the import failed");
            return;
        }
    }
    state.counters["poles"] = poles;
    state.counters["ms_per_1000"] = totalMs / double(state.iterations()) * 1000.0 / rows;
}

BENCHMARK(BM_ImportCsvThroughThePlugin)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
