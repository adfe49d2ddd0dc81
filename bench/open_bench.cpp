// Opening a native data file as the operator does: the main window's open
// command, its progress dialog, the editor it makes, up to the moment the
// program is idle again with the preview drawn. Files of 250, 500, 1000 and
// 2000 poles (three lines each, with dividing lines) show how the time
// grows; the fitted complexity should be linear, and 2000 poles should open
// in under 100 ms.
//
// Counters:
//   poles        the poles read
//   ms_per_1000  the time per thousand poles: flat when the growth is linear
//   command_ms   of that, the open command itself (reading, the progress
//                dialog, the editor); the rest is the window catching up
#include "benchprompts.h"
#include "app/mainwindow.h"
#include "document/editdocument.h"
#include "document/nativefile.h"
#include "platform/cp932.h"
#include "platform/programdir.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace rk;

// Handles what is waiting, then stops: the program is idle.
void ProcessUntilIdle() {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    for (int rounds = 0; rounds < 1000; ++rounds) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) break;
    }
}

struct OpenFixture {
    std::filesystem::path folder;
    BenchPrompts prompts;
    std::unique_ptr<TMainForm> window;
    std::filesystem::path& next = prompts.next; // what the open dialog answers

    OpenFixture() {
        folder = std::filesystem::temp_directory_path() / ("rk40-open-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "program");
        SetProgramDirForTesting(folder / "program");
        SetPrompts(&prompts);
        window = std::make_unique<TMainForm>(folder / "RK40Win.INI");
        window->resize(1200, 800);
        window->show();
        ProcessUntilIdle();
    }
    ~OpenFixture() {
        window.reset();
        SetPrompts(nullptr);
        SetProgramDirForTesting({});
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // A nameplate file of `poles` poles of three lines each.
    std::filesystem::path MakeFile(int poles) {
        const auto path = folder / ("poles" + std::to_string(poles) + ".rvf");
        if (std::filesystem::exists(path)) return path;
        EditDocument doc(window->AppSettings(), window->Glyphsets().Head());
        doc.SetWorkType(wtPlate);
        doc.WorkWidth = 12;
        doc.WorkPitch = 10;
        const std::string font = Cp932("端子文字");
        for (int i = 0; i < poles; ++i) {
            KDat* pole = doc.AppendLastPole(false);
            pole->Lines = 3;
            pole->Font.Name = font;
            std::string texts[3] = {"TB", "AC200V", "R"};
            texts[0] += std::to_string(i);
            texts[2] += std::to_string(i % 7);
            texts[2] += "-S";
            for (int line = 0; line < 3; ++line)
                pole->AddPoleText(texts[line].c_str())->LineTag = '1' + line;
            pole->SetPoleFont(font.c_str(), 0);
            pole->SetDividingLine(dlSolid);
        }
        doc.SetupMarginPoles();
        if (WriteDataFile(path, doc) != 0) return {};
        return path;
    }
};

OpenFixture* g_fixture = nullptr;

// Its window must go before the application does.
void DropFixture() {
    delete g_fixture;
    g_fixture = nullptr;
}

OpenFixture& Shared() {
    if (!g_fixture) {
        g_fixture = new OpenFixture;
        qAddPostRoutine(DropFixture);
    }
    return *g_fixture;
}

void BM_OpenThroughTheOpenCommand(benchmark::State& state) {
    OpenFixture& f = Shared();
    const int poles = int(state.range(0));
    f.next = f.MakeFile(poles);
    if (f.next.empty()) {
        state.SkipWithError("the file could not be written");
        return;
    }
    int read = 0;
    double totalMs = 0, commandMs = 0;
    int opened = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        f.window->ActionFileOpen->trigger();
        const auto commandEnd = std::chrono::steady_clock::now();
        ProcessUntilIdle();
        f.window->OnIdle();
        ProcessUntilIdle();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        totalMs += std::chrono::duration<double, std::milli>(end - start).count();
        commandMs += std::chrono::duration<double, std::milli>(commandEnd - start).count();
        ++opened;

        TEditFrm* editor = f.window->ActiveEditor();
        if (!editor) {
            state.SkipWithError("the file did not open");
            return;
        }
        read = editor->Document().PoleCount;
        // Closing is not part of opening.
        f.window->ActionFileCloseExecute();
        ProcessUntilIdle();
    }
    state.counters["poles"] = read;
    if (opened > 0) {
        state.counters["ms_per_1000"] = totalMs / opened * 1000.0 / poles;
        state.counters["command_ms"] = commandMs / opened;
    }
    state.SetComplexityN(poles);
}

} // namespace

BENCHMARK(BM_OpenThroughTheOpenCommand)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Repetitions(7)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
