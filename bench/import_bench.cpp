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
// BM_OpenLargeCsv/records: the CSV file at 20,000, 80,000 and 200,000 rows,
// the capacity raised to hold them: past the text widths the program keeps,
// the open should still cost the same per row.
// BM_OpenCsvAtDefaultCapacity/records: the CSV file with no settings file at
// all, its dialog's range as it comes: of 2000 rows every one (the grid's
// blank last row left out), of 8000 rows the first 2000 with a message
// saying so; both open.
//
// BM_CsvToItsDialog/file: the time from the open command to the CSV
// plug-in's import dialog with the whole file in its grid (the dialog then
// cancelled), and the memory the open took: 0 a 50 MB file of short lines,
// 1 one line of 2 MB, 2 2097 lines of 12,500 fields. Each should reach its
// dialog within seconds, in no more than ten times the file's size.
//
// Every case is the first open of its program: each runs once in each of
// five fresh processes (freshprocesses.h), medians over them.
//
// Counters:
//   poles       the poles of the document that opened
//   command_ms  of the time, the open command itself (the plug-in's read,
//               the copy and the layout); the rest is the window catching up
//   dialog_ms   the time the import dialog was up, left out of the time
//   messages    the messages shown per open
//   shapings    the texts shaped to measure them per open, the plug-in's
//               pass and the program's layout together
//   opened      the share of the opens that ended in an editor
//   file_mb     the file's size (BM_CsvToItsDialog)
//   grid_rows, grid_columns  what the dialog's grid held
//   peak_mb     the most memory the program held during the open, above
//               what it held idle before it (resident, MB)
#include "measuredpath.h"
#include "opentiming.h"

#include "document/settings.h"
#include "platform/cp932.h"
#include "platform/textwidths.h"
#include "support/csvdialoganswer.h"
#include "support/importfiles.h"

#include "app/mainwindow.h"
#include "components/widgets/mygrid.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

extern const int kFreshProcesses = 5;
extern const char kMeasuredPath[] =
    "bench_import: the first open in a fresh program: the open command of the main window through each import plug-in (the CSV dialog "
    "answered, its time left out) to idle with the preview drawn; for the large CSV files, the open command up to the CSV "
    "dialog shown";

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

// Room for the largest CSV file of BM_OpenLargeCsv.
constexpr int kLargestCsv = 200000;

void InstallPluginsWithRoomForLargeFiles(const std::filesystem::path& program) {
    InstallPlugins(program);
    Settings settings;
    settings.EditMax = kLargestCsv + 1;
    SaveSettings(program / "RK40Win.INI", settings);
}

struct LargeFixture : OpenBenchWindow, ImportFiles {
    LargeFixture() : OpenBenchWindow("rk40-import-large-bench", InstallPluginsWithRoomForLargeFiles) {
        AnswerDialogs(test::CsvImportDialogAnswer(4));
    }
};

struct DefaultFixture : OpenBenchWindow, ImportFiles {
    DefaultFixture() : OpenBenchWindow("rk40-import-default-bench", InstallPlugins) {
        AnswerDialogs(test::CsvImportDialogAnswer(4));
    }
};

void Report(benchmark::State& state, const std::optional<OpenBenchWindow::Opens>& opens,
            std::uint64_t shapings) {
    if (!opens || opens->count == 0) return;
    state.counters["poles"] = opens->poles;
    state.counters["command_ms"] = opens->commandMs / opens->count;
    state.counters["dialog_ms"] = opens->dialogMs / opens->count;
    state.counters["messages"] = double(opens->messages) / opens->count;
    state.counters["opened"] = double(opens->opened) / opens->count;
    state.counters["shapings"] = double(shapings) / opens->count;
}

// Times the opens of `file` and reports them.
void OpenAndReport(benchmark::State& state, OpenBenchWindow& window, const std::filesystem::path& file) {
    const std::uint64_t before = TextShapings();
    const auto opens = window.TimeOpens(state, file);
    Report(state, opens, TextShapings() - before);
}

void BM_OpenImportedFile(benchmark::State& state) {
    RoomFixture& f = SharedFixture<RoomFixture>();
    OpenAndReport(state, f, f.Make(f.Folder(), int(state.range(0)), int(state.range(1))));
}

void BM_OpenLargeCsv(benchmark::State& state) {
    LargeFixture& f = SharedFixture<LargeFixture>();
    OpenAndReport(state, f, f.Make(f.Folder(), kCsv, int(state.range(0))));
}

void BM_OpenCsvAtDefaultCapacity(benchmark::State& state) {
    DefaultFixture& f = SharedFixture<DefaultFixture>();
    OpenAndReport(state, f, f.Make(f.Folder(), kCsv, int(state.range(0))));
}

// The three files that once held the dialog back for minutes, written a
// line at a time so that making them costs the benchmark no memory.
std::filesystem::path MakeBigCsv(const std::filesystem::path& folder, int file) {
    const auto path = folder / ("big" + std::to_string(file) + ".csv");
    if (std::filesystem::exists(path)) return path;
    std::ofstream out(path, std::ios::binary);
    if (file == 0) {
        // Short lines, a terminal list, up to 50 MB.
        const std::string mark = Cp932("端子");
        std::uintmax_t size = 0;
        for (int i = 0; size < 50u * 1000 * 1000; ++i) {
            const std::string line = Numbered("TB", i) + "," + mark + "-AC200V-" + std::to_string(i % 13) +
                                     ",\"R" + std::to_string(i % 7) + ",S\"," + std::to_string(1 + i % 4) +
                                     "\r\n";
            out << line;
            size += line.size();
        }
    } else if (file == 1) {
        // One line of 2 MB: fields of ten characters.
        for (int i = 0; i < 2 * 1000 * 1000 / 10; ++i)
            out << (i ? "," : "") << "F" << std::to_string(100000000 + i).substr(1);
        out << "\r\n";
    } else {
        // 2097 lines of 12,500 one-character fields.
        std::string line;
        for (int j = 0; j < 12500; ++j)
            line += j ? ",x" : "x";
        line += "\r\n";
        for (int i = 0; i < 2097; ++i)
            out << line;
    }
    return path;
}

// The program's resident memory now and the most it held since the mark was
// last reset (kB, from /proc/self/status).
long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == field) {
            in >> value;
            return value;
        }
        in.ignore(1 << 16, '\n');
    }
    return 0;
}

void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct BigCsvFixture : OpenBenchWindow {
    BigCsvFixture() : OpenBenchWindow("rk40-import-big-bench", InstallPlugins) {}
};

void BM_CsvToItsDialog(benchmark::State& state) {
    BigCsvFixture& f = SharedFixture<BigCsvFixture>();
    const auto file = MakeBigCsv(f.Folder(), int(state.range(0)));
    using Clock = std::chrono::steady_clock;
    Clock::time_point start;
    double toDialogMs = -1;
    int rows = 0, columns = 0;
    f.AnswerDialogs([&](QDialog& dialog) {
        toDialogMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (const auto* grid = dialog.findChild<TMyGrid*>("CSVGrid")) {
            rows = grid->RowCount();
            columns = grid->ColCount();
        }
        return false;
    });
    f.Answers().next = file;
    ProcessUntilIdle();
    const long idleKb = StatusKb("VmRSS:");
    ResetPeakMemory();
    for (auto _ : state) {
        toDialogMs = -1;
        start = Clock::now();
        f.Window().ActionFileOpen->trigger();
        ProcessUntilIdle();
        if (toDialogMs < 0) {
            state.SkipWithError("the dialog did not show");
            return;
        }
        state.SetIterationTime(toDialogMs / 1000.0);
    }
    const double peakKb = double(StatusKb("VmHWM:") - idleKb);
    state.counters["file_mb"] = double(std::filesystem::file_size(file)) / 1e6;
    state.counters["grid_rows"] = rows;
    state.counters["grid_columns"] = columns;
    state.counters["peak_mb"] = peakKb / 1024.0;
}

} // namespace

BENCHMARK(BM_OpenImportedFile)
    ->ArgNames({"kind", "records"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {250, 2000, 8000}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenLargeCsv)
    ->ArgName("records")
    ->Arg(20000)
    ->Arg(80000)
    ->Arg(kLargestCsv)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCsvAtDefaultCapacity)
    ->ArgName("records")
    ->Arg(2000)
    ->Arg(8000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvToItsDialog)
    ->ArgName("file")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
