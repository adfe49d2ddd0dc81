// The editor at its capacity: 2000 poles of three lines each, a tube with
// elastic pitch in the printer's tube characters and a nameplate in a system
// font. What the operator waits for after typing a line: the line fitted
// into its pole, the pole laid out again and the strip placed anew, then the
// print image redrawn (1200 x 300, as a maximized editor shows it). The goal
// is under 50 ms for both together.
#include "app/editor/logic/previewrender.h"
#include "document/editdocument.h"
#include "document/glyphsetlist.h"
#include "document/textfit.h"
#include "measuredpath.h"
#include "platform/cp932.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

extern const char kMeasuredPath[] =
    "bench_editor: a typed line fitted into its pole (FitLineText, RelayoutPole, the strip laid out) and the "
    "print image redrawn, in a 2000-pole document (no window)";

namespace {

using namespace rk;

constexpr int kPoles = 2000;

struct Fixture {
    Settings settings;
    GlyphsetList glyphs;
    std::unique_ptr<EditDocument> doc;
    KDat* pole = nullptr; // the one being typed into, in the middle of the chain
    PreviewRenderer renderer;
    int round = 0;
    bool sheets = false;

    explicit Fixture(bool tube) {
        sheets = glyphs.Load() != GlyphSource::None;
        settings.EditMax = kPoles;
        settings.Work[wsTube].ElasticPitch = true;
        doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->SetWorkType(tube ? wtTube : wtPlate);
        doc->WorkWidth = tube ? 6 : 12; // poles 72 or 96 dots high
        // A tube pole is narrower than its lines, so elastic pitch sizes it.
        doc->WorkPitch = tube ? 10 : 20;
        doc->PreviewWidth = doc->PanelWidth = 1200;
        doc->PreviewHeight = 300;
        const std::string font = tube ? Cp932("チューブ文字") : Cp932("ＭＳ ゴシック");
        for (int i = 0; i < kPoles; ++i) {
            KDat* p = doc->AppendLastPole(false);
            p->Lines = 3;
            std::string third = "R";
            third += std::to_string(i % 7);
            third += "-S";
            const std::string texts[3] = {"TB" + std::to_string(i), "AC200V", third};
            for (int line = 0; line < 3; ++line)
                p->AddPoleText(texts[line].c_str())->LineTag = '1' + line;
            p->SetPoleFont(font.c_str(), tube ? 0 : 1);
            doc->CurrentPole = p;
            doc->RelayoutPole(p);
        }
        doc->SetupMarginPoles();
        doc->EditPnlResize();
        pole = doc->PoleByNumber(kPoles / 2);
        doc->SelectPole(pole);
        doc->ScrollToPole(pole, 1);
    }

    // Enter in the first line's box: a text one character longer or shorter
    // than before, so that elastic pitch widens or narrows the pole.
    void ChangeLine() {
        talk* item = pole->FindItemByTag(tagLine1);
        const std::string text = (++round % 2) ? "TB1000-X" : "TB1000";
        benchmark::DoNotOptimize(FitLineText(*doc, item, 1, text));
        doc->RelayoutPole(pole);
        doc->EditPnlResize();
    }

    void Redraw() {
        PreviewPicture picture = renderer.Render(*doc);
        benchmark::DoNotOptimize(picture.Image.constBits());
    }
};

void BM_ChangeLine(benchmark::State& state) {
    const bool tube = state.range(0) == 0;
    Fixture f(tube);
    const int before = f.pole->Width;
    f.ChangeLine();
    if (f.pole->FindItemByTag(tagLine1)->Text != "TB1000-X" || (tube && f.pole->Width == before)) {
        state.SkipWithError("the line was not changed as typed");
        return;
    }
    for (auto _ : state)
        f.ChangeLine();
}

void BM_RenderPreview(benchmark::State& state) {
    Fixture f(state.range(0) == 0);
    if (!f.sheets) {
        state.SkipWithError("no glyph sheets: the tube's characters would not be drawn");
        return;
    }
    for (auto _ : state)
        f.Redraw();
}

void BM_ChangeLineAndRedraw(benchmark::State& state) {
    Fixture f(state.range(0) == 0);
    for (auto _ : state) {
        f.ChangeLine();
        f.Redraw();
    }
}

// Argument 0: the tube with elastic pitch; 1: the nameplate.
BENCHMARK(BM_ChangeLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPreview)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeLineAndRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
