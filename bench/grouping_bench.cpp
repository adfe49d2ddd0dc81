// Grouping and serial numbers at the editor's capacity of 2000 poles: the
// whole document grouped ten poles at a time (200 groups), and a serial
// range expanded from one pole up to the capacity. The goal is under 1 s
// for each.
#include "document/editdocument.h"
#include "document/glyphsetlist.h"
#include "document/groupbuilder.h"
#include "document/serialrange.h"
#include "measuredpath.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

extern const char kMeasuredPath[] =
    "bench_grouping: the group builder and the serial range expansion on a 2000-pole document, the functions "
    "the group and serial-number commands call (no window)";

namespace {

using namespace rk;

constexpr int kPoles = 2000;

// A nameplate document of `count` two-line poles in the program's glyph
// family, or a single pole when count is 1.
std::unique_ptr<EditDocument> MakeDocument(const Settings& settings, const GlyphsetList& glyphs, int count) {
    auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
    doc->SetWorkType(wtPlate);
    doc->WorkWidth = 12;
    doc->WorkPitch = 10;
    for (int i = 1; i <= count; ++i) {
        KDat* p = doc->AppendLastPole(false);
        if (glyphs.Head()) p->Font.Name = glyphs.Head()->Name;
        p->FontHeight = std::uint8_t(glyphs.Head() ? glyphs.Head()->CellHeight : 26);
        p->Lines = 2;
        const std::string n = std::to_string(i);
        talk* a = p->AddPoleText(("TB" + n).c_str());
        a->LineTag = tagLine1;
        talk* b = p->AddPoleText(n.c_str());
        b->LineTag = tagLine2;
        doc->RelayoutPole(p);
    }
    doc->SelectPole(doc->HeadPole);
    return doc;
}

void BM_GroupByTens(benchmark::State& state) {
    Settings settings;
    settings.EditMax = kPoles + 1;
    GlyphsetList glyphs;
    glyphs.Load();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = MakeDocument(settings, glyphs, kPoles);
        state.ResumeTiming();
        GroupBuilder builder(GroupSettings::FromSettings(settings));
        for (int first = 1; first <= kPoles / 10; ++first)
            if (MakeGroup(*doc, first, 10, builder) != GroupResult::Done)
                state.SkipWithError("a group was refused");
        if (doc->PoleCount != kPoles / 10 + 1) state.SkipWithError("not 200 groups");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_ExpandToCapacity(benchmark::State& state) {
    Settings settings;
    settings.EditMax = kPoles;
    GlyphsetList glyphs;
    glyphs.Load();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = MakeDocument(settings, glyphs, 1);
        state.ResumeTiming();
        SerialRange range;
        SerialExpansion job;
        job.StartPole = doc->HeadPole;
        job.TopText = "TB1";
        job.LastText = "TB" + std::to_string(kPoles);
        int made = 0;
        if (ExpandSerialRange(*doc, range, job, &made, nullptr) != SerialResult::Done || made != kPoles - 1)
            state.SkipWithError("the series did not reach the capacity");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_GroupByTens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandToCapacity)->Unit(benchmark::kMillisecond);
