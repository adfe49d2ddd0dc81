// The editor at its capacity: 2000 poles of three lines each, a tube with
// elastic pitch in the printer's tube characters and a nameplate in a system
// font, opened through the main window. What the operator waits for after
// typing a line into the first line's input box and pressing Enter: the
// line fitted into its pole, the pole laid out again and the strip placed
// anew, the data list and the print image redrawn, up to the moment the
// program is idle again. The goal is under 50 ms.
//
// The line is the first the program takes: each case runs once in each of
// seven fresh processes (freshprocesses.h), medians over them.
//
// Counters:
//   widened  1 when the tube's pole grew to the longer line (elastic pitch)
#include "measuredpath.h"
#include "opentiming.h"

#include "app/editor/editframe.h"
#include "app/editor/inputpanel.h"
#include "app/inputbox/inputbox.h"
#include "app/mainwindow.h"
#include "document/editdocument.h"
#include "document/nativefile.h"
#include "document/settings.h"
#include "platform/cp932.h"

#include <benchmark/benchmark.h>

#include <QTest>

#include <chrono>
#include <filesystem>
#include <string>

extern const int kFreshProcesses = 7;
extern const char kMeasuredPath[] =
    "bench_editor: Enter after a line typed into the editor's input box, in a 2000-pole document opened "
    "through the main window, to idle with the data list and the print image drawn (first line of a fresh "
    "program)";

namespace {

using namespace rk;

constexpr int kPoles = 2000;

// The document of the case as a native file, written by the program's own
// writer.
bool WriteDocument(const std::filesystem::path& path, bool tube, const Settings& appSettings,
                   const Glyphset* glyphs) {
    Settings settings = appSettings;
    settings.Work[wsTube].ElasticPitch = true;
    EditDocument doc(settings, glyphs);
    doc.SetWorkType(tube ? wtTube : wtPlate);
    doc.WorkWidth = tube ? 6 : 12; // poles 72 or 96 dots high
    // A tube pole is narrower than its lines, so elastic pitch sizes it.
    doc.WorkPitch = tube ? 10 : 20;
    const std::string font = tube ? Cp932("チューブ文字") : Cp932("ＭＳ ゴシック");
    for (int i = 0; i < kPoles; ++i) {
        KDat* p = doc.AppendLastPole(false);
        p->Lines = 3;
        std::string third = "R";
        third += std::to_string(i % 7);
        third += "-S";
        const std::string texts[3] = {"TB" + std::to_string(i), "AC200V", third};
        for (int line = 0; line < 3; ++line)
            p->AddPoleText(texts[line].c_str())->LineTag = '1' + line;
        p->SetPoleFont(font.c_str(), tube ? 0 : 1);
    }
    doc.SetupMarginPoles();
    return WriteDataFile(path, doc) == 0;
}

struct EditorFixture : OpenBenchWindow {
    EditorFixture()
        : OpenBenchWindow("rk40-editor-bench", [](const std::filesystem::path& program) {
              Settings settings;
              settings.Work[wsTube].ElasticPitch = true;
              SaveSettings(program / "RK40Win.INI", settings);
          }) {}
};

void BM_TypeLineThroughTheInputBox(benchmark::State& state) {
    const bool tube = state.range(0) == 0;
    EditorFixture& f = SharedFixture<EditorFixture>();
    const auto file = f.Folder() / (tube ? "tube.rvf" : "plate.rvf");
    if (!WriteDocument(file, tube, f.Window().AppSettings(), f.Window().Glyphsets().Head())) {
        state.SkipWithError("the file could not be written");
        return;
    }
    f.AnswerDialogs({});
    f.Answers().next = file;
    f.Window().ActionFileOpen->trigger();
    ProcessUntilIdle();
    TEditFrm* editor = f.Window().ActiveEditor();
    if (!editor) {
        state.SkipWithError("the file did not open");
        return;
    }
    EditDocument& doc = editor->Document();
    doc.JumpToPole(kPoles / 2);
    ProcessUntilIdle();
    KDat* pole = doc.CurrentPole;
    const int widthBefore = pole ? pole->Width : 0;
    TInputBox* box = editor->InputPanel->TextEdit1;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "TB1000-XYZ");
    ProcessUntilIdle();

    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(box, Qt::Key_Return);
        ProcessUntilIdle();
        f.Window().OnIdle();
        ProcessUntilIdle();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const talk* line = pole ? pole->FindItemByTag(tagLine1) : nullptr;
    if (!line || line->Text != "TB1000-XYZ") {
        state.SkipWithError("the line was not taken as typed");
        return;
    }
    state.counters["widened"] = pole->Width > widthBefore ? 1 : 0;
}

} // namespace

// Argument 0: the tube with elastic pitch; 1: the nameplate.
BENCHMARK(BM_TypeLineThroughTheInputBox)
    ->ArgName("nameplate")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
