// The pole-list report as the operator asks for it: the main window's
// report command (ファイル ▸ データリスト印刷) on an open tube document of
// 250, 1000 and 2000 poles, up to its preview with every page drawn, then
// the preview closed. The operator waits for it, so it should stay well
// under 5 s.
//
// Counters:
//   pages  the pages the preview drew
#include "measuredpath.h"
#include "opentiming.h"

#include "app/mainwindow.h"
#include "document/editdocument.h"
#include "document/nativefile.h"
#include "platform/cp932.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QDialog>
#include <QPrintPreviewWidget>

#include <chrono>
#include <filesystem>
#include <string>

extern const char kMeasuredPath[] =
    "bench_report: the report command of the main window on an open document, to its preview with "
    "every page drawn";

namespace {

using namespace rk;

struct ReportFixture : OpenBenchWindow {
    ReportFixture() : OpenBenchWindow("rk40-report-bench") {}

    // A tube file of `poles` poles of one to three lines and a quantity.
    std::filesystem::path MakeFile(int poles) {
        const auto path = Folder() / ("report" + std::to_string(poles) + ".rvf");
        if (std::filesystem::exists(path)) return path;
        EditDocument doc(Window().AppSettings(), Window().Glyphsets().Head());
        doc.SetWorkType(wtTube);
        doc.WorkWidth = 4;
        doc.WorkPitch = 20;
        doc.Caption = Cp932("ベンチマーク");
        for (int i = 0; i < poles; ++i) {
            KDat* p = doc.AppendLastPole(false);
            p->Lines = i % 3 + 1;
            p->Quantity = std::int16_t(i % 50 + 1);
            for (int k = 0; k < 3; ++k)
                p->AddPoleText(Cp932("端子" + std::to_string(i + 1) + "-" + std::to_string(k + 1)).c_str())
                    ->LineTag = std::uint8_t('1' + k);
            p->RebuildPole(0);
        }
        doc.SetupMarginPoles();
        if (WriteDataFile(path, doc) != 0) return {};
        return path;
    }
};

void BM_ReportCommand(benchmark::State& state) {
    ReportFixture& f = SharedFixture<ReportFixture>();
    const auto file = f.MakeFile(int(state.range(0)));
    // The document opens once, untimed.
    if (file.empty() || f.Window().OpenDataFile(file) != 0 || !f.Window().ActiveEditor()) {
        state.SkipWithError("the document did not open");
        return;
    }
    ProcessUntilIdle();
    int pages = 0;
    std::chrono::steady_clock::time_point drawn;
    // The preview draws every page when it is shown; the operator then
    // closes it.
    f.AnswerDialogs([&](QDialog& preview) {
        preview.show();
        ProcessUntilIdle();
        drawn = std::chrono::steady_clock::now();
        if (auto* widget = preview.findChild<QPrintPreviewWidget*>()) pages = widget->pageCount();
        preview.hide();
        return false;
    });
    for (auto _ : state) {
        pages = 0;
        const auto start = std::chrono::steady_clock::now();
        f.Window().FilePrintItem->trigger();
        state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
        ProcessUntilIdle();
        if (pages == 0) {
            state.SkipWithError("the preview drew no page");
            break;
        }
    }
    state.counters["pages"] = pages;
    f.AnswerDialogs({});
    f.Window().ActionFileCloseExecute();
    ProcessUntilIdle();
}

} // namespace

BENCHMARK(BM_ReportCommand)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
