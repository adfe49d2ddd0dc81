// The pole-list report of a 2000-pole document written to a PDF file: the
// whole run the print button makes, from the first row to the closed file.
// The operator waits for it, so it should stay well under 5 s.
#include "app/report/reportform.h"

#include "document/glyphsetlist.h"
#include "platform/cp932.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

using namespace rk;

void BM_ReportToPdf(benchmark::State& state) {
    Settings settings;
    GlyphsetList glyphs;
    glyphs.Load();
    EditDocument doc(settings, glyphs.Head());
    doc.SetWorkType(wtTube);
    doc.Caption = Cp932("ベンチマーク");
    const int poles = int(state.range(0));
    for (int i = 0; i < poles; ++i) {
        KDat* p = doc.AppendLastPole(false);
        p->Lines = i % 3 + 1;
        p->Quantity = std::int16_t(i % 50 + 1);
        for (int k = 0; k < 3; ++k)
            p->AddPoleText(Cp932("端子" + std::to_string(i + 1) + "-" + std::to_string(k + 1)).c_str())
                ->LineTag = std::uint8_t('1' + k);
    }
    const auto path =
        std::filesystem::temp_directory_path() / ("rk40-report-bench-" + std::to_string(getpid()) + ".pdf");
    TReportForm report;
    report.SetDocument(&doc);
    for (auto _ : state) {
        if (!report.PrintToPdf(QString::fromStdString(path.string())))
            state.SkipWithError("the PDF was not written");
    }
    state.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReportToPdf)->Arg(250)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
