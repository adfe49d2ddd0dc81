// Rendering a whole nameplate document: 2000 poles (the default capacity)
// of three lines each, in the printer's glyph font and in a system font,
// each pole drawn into a bitmap lent by the caller as printing does.
#include "document/glyphsetlist.h"
#include "document/kdat.h"
#include "measuredpath.h"
#include "platform/cp932.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

// The extern keyword gives this namespace-scope constant external linkage, which a const would
// otherwise lack, so another translation unit can refer to it by name.
extern const char kMeasuredPath[] =
    "bench_render: RenderPoleBitmap of every pole of a 2000-pole nameplate into a lent bitmap, as the "
    "printer's raster thread draws them (no window, no printer)";

namespace {

using namespace rk;

constexpr int kPoles = 2000;

// Builds all kPoles poles up front, so the timed loop only renders. Pole 12, for example, gets the
// texts "TB12", "AC200V" and "R5-S", since 12 % 7 is 5.
std::vector<std::unique_ptr<KDat>> MakeDocument(const GlyphsetList& glyphs, const std::string& font,
                                                int index) {
    std::vector<std::unique_ptr<KDat>> poles;
    poles.reserve(kPoles);
    for (int i = 0; i < kPoles; ++i) {
        auto pole = std::make_unique<KDat>();
        pole->Width = 80;  // 10 mm pitch
        pole->Height = 96; // 12 mm nameplate
        pole->Glyphsets = glyphs.Head();
        pole->Lines = 3;
        pole->DividingLine = 1;
        pole->Font.Name = font;
        pole->FreePoleBitmap();
        const std::string texts[3] = {"TB" + std::to_string(i), "AC200V", "R" + std::to_string(i % 7) + "-S"};
        for (int line = 0; line < 3; ++line)
            pole->AddPoleText(texts[line].c_str())->LineTag = '1' + line;
        pole->SetPoleFont(font.c_str(), index);
        poles.push_back(std::move(pole));
    }
    return poles;
}

// Loading the glyph sets and building the document happen before the state loop, so neither is
// timed.
void RenderDocument(benchmark::State& state, const std::string& font, int index) {
    GlyphsetList glyphs;
    glyphs.Load();
    auto poles = MakeDocument(glyphs, font, index);
    // A single bitmap is lent to every pole and reused on every iteration.
    TBitmap target;
    for (auto _ : state) {
        for (auto& pole : poles) {
            pole->Color = clWhite;
            RenderPoleBitmap(pole.get(), &target);
            // Touching the pixel buffer keeps the compiler from dropping the render as unused.
            benchmark::DoNotOptimize(target.Image.constBits());
        }
    }
    // kIsIterationInvariantRate multiplies 2000 by the iteration count and divides by the elapsed
    // time, which gives a rate in poles per second.
    state.SetItemsProcessed(state.iterations() * kPoles);
    state.counters["poles/s"] =
        benchmark::Counter(double(kPoles), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RenderGlyphFont(benchmark::State& state) {
    RenderDocument(state, Cp932("端子文字"), 0);
}
void BM_RenderSystemFont(benchmark::State& state) {
    RenderDocument(state, Cp932("ＭＳ ゴシック"), 2);
}

BENCHMARK(BM_RenderGlyphFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderSystemFont)->Unit(benchmark::kMillisecond);

} // namespace
