// Opening the files of the five import plug-ins as the operator does: the
// main window's open command with the plug-ins installed beside the program
// (the CSV plug-in's import dialog answered at once), up to the moment the
// program is idle again with the preview drawn.
//
// BM_OpenImportedFile/kind/records: each kind at 250, 2000 and 8000 records,
// the program's capacity (EditMax) raised to hold them, every other setting
// the default. Kinds: 0 QN2 (a group run every 100 records), 1 RKT (half of
// the poles made by serial ranges of 20), 2 RKL, 3 QNB, 4 CSV (three line
// columns and a quantity column on tube poles widened to their texts).
// BM_OpenCsvAtDefaultCapacity/records: the CSV file with no settings file at
// all, its dialog's range as it comes (every row and the grid's blank last
// one); of 8000 rows the dialog takes only what a document holds, says so,
// and they open; 2000 rows end in an editor or in the capacity message,
// never in neither.
//
// Counters:
//   poles       the poles of the document that opened
//   command_ms  of the time, the open command itself (the plug-in's read,
//               the copy and the layout); the rest is the window catching up
//   dialog_ms   the time the import dialog was up, left out of the time
//   messages    the messages shown per open
//   opened      the share of the opens that ended in an editor
#include "measuredpath.h"
#include "opentiming.h"

#include "document/settings.h"
#include "platform/cp932.h"
#include "support/csvdialoganswer.h"
#include "support/importfiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

extern const char kMeasuredPath[] =
    "bench_import: the open command of the main window through each import plug-in (the CSV dialog "
    "answered, its time left out) to idle with the preview drawn";

namespace {

using namespace rk;

constexpr int kCsv = 4;

std::string Numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

std::string Qn2Bytes(int records) {
    test::Qn2File file;
    for (int i = 0; i < records; ++i) {
        const unsigned marker = i % 100 == 10 ? 0xA8 : i % 100 == 12 ? 0x9A : '3';
        file.Add('M', marker, Numbered("TB", i), "AC200V", Numbered("R", i % 7));
    }
    return file.Bytes();
}

std::string RktBytes(int records) {
    test::RktFile file;
    for (int i = 0; i < records / 2; ++i)
        file.Add('M', '2', Numbered("W", i), "AC200V", 2);
    for (int range = 0; range < records / 2 / 20; ++range) {
        const std::string prefix = Numbered("S", range) + "-";
        file.Add('M', '2', prefix + "1", "SERIAL", 1, 'n').Add('M', '2', prefix + "20", "SERIAL", 1, 'N');
    }
    return file.Bytes();
}

std::string RklBytes(int records) {
    test::RklFile file;
    for (int i = 0; i < records; ++i)
        file.Add('S', '3', Numbered("GRID", i), "AC200V", Numbered("R", i % 7));
    return file.Bytes();
}

std::string QnbBytes(int records) {
    test::QnbFile file;
    for (int i = 0; i < records; ++i)
        file.Add('M', 3, Numbered("P", i % 10000), "AC}V", Numbered("R", i % 7));
    return file.Bytes();
}

// A terminal list: three texts and a quantity per row.
std::string CsvBytes(int records) {
    std::string out;
    const std::string mark = Cp932("端子");
    for (int i = 0; i < records; ++i)
        out += Numbered("TB", i) + "," + mark + "-AC200V-" + std::to_string(i % 13) + ",\"R" +
               std::to_string(i % 7) + ",S\"," + std::to_string(1 + i % 4) + "\r\n";
    return out;
}

void InstallPlugins(const std::filesystem::path& program) {
    for (const char* plugin :
         {RK_PLUGIN_QN2READ, RK_PLUGIN_RKTREAD, RK_PLUGIN_RKLREAD, RK_PLUGIN_QNBREAD, RK_TABREAD_PLUGIN}) {
        const std::filesystem::path from(plugin);
        std::filesystem::copy_file(from, program / from.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

// Room for 8000 records and the empty last pole, for the program and the
// plug-ins alike; every other setting as the program writes it first.
void InstallPluginsWithRoom(const std::filesystem::path& program) {
    InstallPlugins(program);
    Settings settings;
    settings.EditMax = 8001;
    SaveSettings(program / "RK40Win.INI", settings);
}

struct ImportFiles {
    std::filesystem::path Make(const std::filesystem::path& folder, int kind, int records) {
        static const char* const extensions[] = {".QN2", ".RKT", ".RKL", ".QNB", ".CSV"};
        const auto path = folder / ("bench" + std::to_string(records) + extensions[kind]);
        if (std::filesystem::exists(path)) return path;
        const std::string bytes = kind == 0   ? Qn2Bytes(records)
                                  : kind == 1 ? RktBytes(records)
                                  : kind == 2 ? RklBytes(records)
                                  : kind == 3 ? QnbBytes(records)
                                              : CsvBytes(records);
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
};

struct RoomFixture : OpenBenchWindow, ImportFiles {
    RoomFixture() : OpenBenchWindow("rk40-import-bench", InstallPluginsWithRoom) {
        AnswerDialogs(test::CsvImportDialogAnswer(4));
    }
};

struct DefaultFixture : OpenBenchWindow, ImportFiles {
    DefaultFixture() : OpenBenchWindow("rk40-import-default-bench", InstallPlugins) {
        AnswerDialogs(test::CsvImportDialogAnswer(4));
    }
};

void Report(benchmark::State& state, const std::optional<OpenBenchWindow::Opens>& opens) {
    if (!opens || opens->count == 0) return;
    state.counters["poles"] = opens->poles;
    state.counters["command_ms"] = opens->commandMs / opens->count;
    state.counters["dialog_ms"] = opens->dialogMs / opens->count;
    state.counters["messages"] = double(opens->messages) / opens->count;
    state.counters["opened"] = double(opens->opened) / opens->count;
}

void BM_OpenImportedFile(benchmark::State& state) {
    RoomFixture& f = SharedFixture<RoomFixture>();
    const auto file = f.Make(f.Folder(), int(state.range(0)), int(state.range(1)));
    Report(state, f.TimeOpens(state, file));
}

void BM_OpenCsvAtDefaultCapacity(benchmark::State& state) {
    DefaultFixture& f = SharedFixture<DefaultFixture>();
    const auto file = f.Make(f.Folder(), kCsv, int(state.range(0)));
    Report(state, f.TimeOpens(state, file,
                              state.range(0) > 2000 ? OpenBenchWindow::Opened : OpenBenchWindow::Either));
}

} // namespace

BENCHMARK(BM_OpenImportedFile)
    ->ArgNames({"kind", "records"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {250, 2000, 8000}})
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCsvAtDefaultCapacity)
    ->ArgName("records")
    ->Arg(2000)
    ->Arg(8000)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
