// Saving and opening a full document as a native data file: 2000 poles (the
// default capacity) of three lines each, with their dividing lines. Save
// writes the file through its temporary file and rename; open reads it into
// a fresh document as the open command does, without the progress dialog.
#include "document/editdocument.h"
#include "document/glyphsetlist.h"
#include "document/nativefile.h"
#include "measuredpath.h"
#include "platform/cp932.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

extern const char kMeasuredPath[] =
    "bench_nativefile: WriteDataFile and ReadNativeFile of a 2000-pole document, the file functions the save "
    "and open commands call (no window, no progress dialog)";

namespace {

using namespace rk;

struct Fixture {
    Settings settings;
    GlyphsetList glyphs;
    std::filesystem::path file;

    Fixture() {
        glyphs.Load();
        file = std::filesystem::temp_directory_path() / ("rk40-bench-" + std::to_string(getpid()) + ".rvf");
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }

    std::unique_ptr<EditDocument> MakeDocument() {
        auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->SetWorkType(wtPlate);
        doc->WorkWidth = 12;
        doc->WorkPitch = 10;
        const std::string font = Cp932("端子文字");
        for (int i = 0; i < doc->PoleCapacity; ++i) {
            KDat* pole = doc->AppendLastPole(false);
            pole->Lines = 3;
            pole->Font.Name = font;
            const std::string texts[3] = {"TB" + std::to_string(i), "AC200V",
                                          "R" + std::to_string(i % 7) + "-S"};
            for (int line = 0; line < 3; ++line)
                pole->AddPoleText(texts[line].c_str())->LineTag = '1' + line;
            pole->SetPoleFont(font.c_str(), 0);
            pole->SetDividingLine(dlSolid);
        }
        doc->SetupMarginPoles();
        return doc;
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_SaveFullDocument(benchmark::State& state) {
    auto doc = Shared().MakeDocument();
    for (auto _ : state) {
        if (WriteDataFile(Shared().file, *doc) != 0) state.SkipWithError("write failed");
    }
    state.counters["poles"] = doc->PoleCount;
    state.counters["bytes"] = double(std::filesystem::file_size(Shared().file));
}
BENCHMARK(BM_SaveFullDocument)->Unit(benchmark::kMillisecond);

void BM_OpenFullDocument(benchmark::State& state) {
    {
        auto doc = Shared().MakeDocument();
        WriteDataFile(Shared().file, *doc);
    }
    int poles = 0;
    for (auto _ : state) {
        auto doc = std::make_unique<EditDocument>(Shared().settings, Shared().glyphs.Head());
        std::FILE* f = std::fopen(Shared().file.c_str(), "rb");
        if (!f || !ReadNativeFile(f, *doc)) state.SkipWithError("read failed");
        if (f) std::fclose(f);
        poles = doc->PoleCount;
        state.PauseTiming(); // closing the document is not part of opening it
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["poles"] = poles;
}
BENCHMARK(BM_OpenFullDocument)->Unit(benchmark::kMillisecond);

} // namespace
