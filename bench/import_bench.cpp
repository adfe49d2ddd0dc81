// Opening the older printers' binary data files as the operator does: the
// main window's open command with the four import plug-ins installed beside
// the program, up to the moment the program is idle again with the preview
// drawn. Each file makes 2000 poles of three (tubes: two) lines; each should
// open in under 200 ms.
//
// Arguments: 0 QN2 (with a group run every 100 poles), 1 RKT (half of the
// poles made by serial ranges of 20), 2 RKL, 3 QNB.
// Counters:
//   poles       the poles of the document that opened
//   command_ms  of the time, the open command itself (the plug-in's read,
//               the copy and the layout); the rest is the window catching up
#include "opentiming.h"

#include "document/settings.h"
#include "support/importfiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace rk;

constexpr int kPoles = 2000;

std::string Numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

std::string Qn2Bytes() {
    test::Qn2File file;
    for (int i = 0; i < kPoles; ++i) {
        const unsigned marker = i % 100 == 10 ? 0xA8 : i % 100 == 12 ? 0x9A : '3';
        file.Add('M', marker, Numbered("TB", i), "AC200V", Numbered("R", i % 7));
    }
    return file.Bytes();
}

std::string RktBytes() {
    test::RktFile file;
    for (int i = 0; i < kPoles / 2; ++i)
        file.Add('M', '2', Numbered("W", i), "AC200V", 2);
    for (int range = 0; range < kPoles / 2 / 20; ++range) {
        const std::string prefix = Numbered("S", range) + "-";
        file.Add('M', '2', prefix + "1", "SERIAL", 1, 'n').Add('M', '2', prefix + "20", "SERIAL", 1, 'N');
    }
    return file.Bytes();
}

std::string RklBytes() {
    test::RklFile file;
    for (int i = 0; i < kPoles; ++i)
        file.Add('S', '3', Numbered("GRID", i), "AC200V", Numbered("R", i % 7));
    return file.Bytes();
}

std::string QnbBytes() {
    test::QnbFile file;
    for (int i = 0; i < kPoles; ++i)
        file.Add('M', 3, Numbered("P", i % 10000), "AC}V", Numbered("R", i % 7));
    return file.Bytes();
}

// The four plug-ins beside the program, and room for the 2000 poles and the
// empty last one, for the program and the plug-ins alike.
void InstallPlugins(const std::filesystem::path& program) {
    for (const char* plugin : {RK_PLUGIN_QN2READ, RK_PLUGIN_RKTREAD, RK_PLUGIN_RKLREAD, RK_PLUGIN_QNBREAD}) {
        const std::filesystem::path from(plugin);
        std::filesystem::copy_file(from, program / from.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    Settings settings;
    settings.EditMax = 4000;
    SaveSettings(program / "RK40Win.INI", settings);
}

struct ImportFixture : OpenBenchWindow {
    ImportFixture() : OpenBenchWindow("rk40-import-bench", InstallPlugins) {}

    std::filesystem::path MakeFile(int kind) {
        static const char* const names[] = {"bench.QN2", "bench.RKT", "bench.RKL", "bench.QNB"};
        const auto path = Folder() / names[kind];
        if (std::filesystem::exists(path)) return path;
        const std::string bytes = kind == 0   ? Qn2Bytes()
                                  : kind == 1 ? RktBytes()
                                  : kind == 2 ? RklBytes()
                                              : QnbBytes();
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    }
};

void BM_OpenImportedFile(benchmark::State& state) {
    ImportFixture& f = SharedFixture<ImportFixture>();
    const auto opens = f.TimeOpens(state, f.MakeFile(int(state.range(0))));
    if (!opens) return;
    state.counters["poles"] = opens->poles;
    if (opens->count > 0) state.counters["command_ms"] = opens->commandMs / opens->count;
}

} // namespace

BENCHMARK(BM_OpenImportedFile)
    ->ArgName("kind")
    ->DenseRange(0, 3)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
