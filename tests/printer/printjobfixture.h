#pragma once
// Whole print jobs through the real serial port to the printer emulator: a
// printer thread on a pseudo-terminal, a monitor that records what it is
// told, a sound output that records what it is asked to play, and documents
// whose poles are small pictures with known dots, so every raster the
// printer receives can be read in its golden PBM.
//
// The printer thread hands its displays and its pole drawing to the GUI
// thread and waits; the test's main thread is that GUI thread, so it keeps
// processing events (PumpUntil) whenever it waits for the job.
#include "document/editdocument.h"
#include "fakesound.h"
#include "platform/programdir.h"
#include "printer/printerthread.h"
#include "support/framesgolden.h"
#include "support/golden.h"
#include "support/printeremulator.h"
#include "support/pump.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace rk::test {

// What the monitor is told. Every call comes on the GUI thread.
struct RecordingSink : PrintMonitorSink {
    std::vector<int> statuses;
    std::vector<int> progress;
    std::vector<int> loops;
    int finished = 0;
    int enabled = 0;
    int monitorShown = 0;
    int screenSaverOff = 0;
    int screenSaverRestored = 0;
    // Each held job: the document, poles sent, of total, the failure shown.
    struct Held {
        EditDocument* document;
        int sent, total, code;
        friend bool operator==(const Held&, const Held&) = default;
    };
    std::vector<Held> held;
    std::vector<bool> pausePrinting;
    // The monitor's end of a job (it starts the next queued job here).
    std::function<void()> onFinished;
    std::function<void(int)> onProgress;
    std::function<void(int)> onStatus;
    // The monitor's data set is the operator's again from here on.
    std::function<void(EditDocument*)> onEnabled;

    void DisplayStatus(int code) override {
        statuses.push_back(code);
        if (onStatus) onStatus(code);
    }
    void SetLoopDisplay(int n) override { loops.push_back(n); }
    void SetProgress(int percent) override {
        progress.push_back(percent);
        if (onProgress) onProgress(percent);
    }
    void ShowMonitor() override { ++monitorShown; }
    void SetPausePrinting(bool printing) override { pausePrinting.push_back(printing); }
    void JobHeld(EditDocument* document, int sent, int total, int code) override {
        held.push_back({document, sent, total, code});
    }
    void EnableDocument(EditDocument* document) override {
        ++enabled;
        if (onEnabled) onEnabled(document);
    }
    void PrintJobFinished() override {
        ++finished;
        if (onFinished) onFinished();
    }
    void ScreenSaverOff() override { ++screenSaverOff; }
    void ScreenSaverRestore() override { ++screenSaverRestored; }

    bool Showed(int code) const {
        return std::find(statuses.begin(), statuses.end(), code) != statuses.end();
    }
    // Where a code was first shown, -1 when never.
    int FirstShown(int code, std::size_t from = 0) const {
        for (std::size_t i = from; i < statuses.size(); ++i)
            if (statuses[i] == code) return int(i);
        return -1;
    }
};

// A pole's picture: a dot in the top-left corner (the picture's orientation)
// and `strokes` vertical strokes of 5 dots, two columns apart, from column 2;
// a pole shows its number that way.
inline QImage PolePicture(int width, int height, int strokes) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    for (int s = 0; s < strokes; ++s)
        for (int y = 0; y < 5 && 2 + y < height; ++y)
            if (2 + 2 * s < width) image.setPixel(2 + 2 * s, 2 + y, qRgb(0, 0, 0));
    return image;
}

// Makes `pole` that picture, as a picture item that only ever adds black.
inline void DrawPole(KDat& pole, int width, int height, int strokes) {
    pole.Width = width;
    pole.Height = height;
    pole.SetDividingLine(dlNone);
    talk* item = pole.New(otImage);
    item->Rect = {0, 0, width, height};
    item->Image = std::make_unique<QImage>(PolePicture(width, height, strokes));
    item->Fill = 0;
}

// The transcript with every run of exchanges of the same request (as while
// the PC polls the printer's status) written once, with its first answer,
// followed by "(repeated)". How many polls a wait takes, and whether the
// printer's own report of the cleared error or the answer to one more poll
// ends it, is a matter of timing, not of what the PC does.
inline std::string CollapseRepeats(const std::string& transcript) {
    std::vector<std::string> lines;
    std::istringstream in(transcript);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const auto exchangeAt = [&](std::size_t i) {
        return i + 1 < lines.size() && lines[i][0] == '>' && lines[i + 1][0] == '<';
    };
    std::string out;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (!exchangeAt(i)) {
            out += lines[i++] + '\n';
            continue;
        }
        std::size_t j = i + 2;
        while (exchangeAt(j) && lines[j] == lines[i])
            j += 2;
        out += lines[i] + '\n' + lines[i + 1] + '\n';
        if (j > i + 2) out += "(repeated)\n";
        i = j;
    }
    return out;
}

class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emu.ok()) << emu.error();
        SetProgramDirForTesting(dir.path().toStdString()); // no glyph library, no packer
        settings.Buzzer = false;
        settings.EndBuzzer = false;
        thread = std::make_unique<TPrinterThread>(settings, &sink, sound);
        thread->IdlePause = std::chrono::milliseconds(10);
        thread->CopyPause = std::chrono::milliseconds(10);
        thread->WatchPause = std::chrono::milliseconds(5);
        thread->Alarm.Find = [this](const std::string& name) {
            return std::find(soundFiles.begin(), soundFiles.end(), name) != soundFiles.end()
                       ? std::filesystem::path("/sounds") / name
                       : std::filesystem::path();
        };
        thread->Port.PortName = "COM7";
        ASSERT_EQ(thread->Port.Open(), 0);
        thread->Resume();
    }
    void TearDown() override {
        thread.reset();
        SetProgramDirForTesting({});
    }

    // A document of `poles` poles of `width` x `height` dots, pole n showing
    // n strokes, printing all of them once.
    std::unique_ptr<EditDocument> Document(std::uint8_t workType, int poles, int width = 12,
                                           int height = 16) {
        auto doc = std::make_unique<EditDocument>(settings, nullptr);
        doc->SetWorkType(workType);
        for (int i = 0; i < poles; ++i)
            DrawPole(*doc->AppendLastPole(false), width, height, i + 1);
        for (KDat* p = doc->HeadPole; p; p = p->NextPole)
            p->Cut = 0;
        doc->PrintJob.RangeFrom = 1;
        doc->PrintJob.RangeTo = poles;
        doc->PrintJob.Loops = 1;
        doc->PrintJob.Density = 8;
        doc->PrintJob.HeadPosition = 8;
        doc->PrintJob.StartPosition = 80;
        doc->PrintJob.FeedCorrection = 200;
        return doc;
    }

    // Keeps the GUI thread serving the printer thread's calls meanwhile.
    // Replies that do not come are given up after 41 polls of this; the
    // tests of time-outs shorten it.
    void ShortenReplyWaits() { thread->Link.PollInterval = std::chrono::milliseconds(10); }
    // Serves the printer thread for a while, whatever happens.
    bool RunUntilFinished(int jobs = 1) {
        return PumpUntil([&] { return sink.finished >= jobs; });
    }
    bool PumpUntilCommands(std::size_t count, char letter = 0) {
        return PumpUntil([&] { return emu.CommandCount(letter) >= count; });
    }
    // The job is released, the printer has been told that its data ended,
    // and its answer to that is on the line.
    bool RunUntilJobEnded(int jobs = 1) {
        return RunUntilFinished(jobs) && PumpUntil([&] {
                   return LastCommand() == 'T' && !emu.TransferMode() && LastCommandAnswered();
               });
    }
    bool LastCommandAnswered() const {
        const auto records = emu.Records();
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (it->kind == PrinterEmulator::Record::Kind::Reply) return true;
            if (it->kind == PrinterEmulator::Record::Kind::Command) return false;
        }
        return false;
    }
    char LastCommand() const {
        const auto records = emu.Records();
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            if (it->kind == PrinterEmulator::Record::Kind::Command) return it->letter;
        return 0;
    }
    // The commands the PC sent, as letters, in order.
    std::string CommandLetters() const {
        std::string letters;
        for (const auto& r : emu.Records())
            if (r.kind == PrinterEmulator::Record::Kind::Command) letters += r.letter;
        return letters;
    }
    std::vector<PrinterEmulator::Record> Commands(char letter) const {
        std::vector<PrinterEmulator::Record> found;
        for (const auto& r : emu.Records())
            if (r.kind == PrinterEmulator::Record::Kind::Command && r.letter == letter) found.push_back(r);
        return found;
    }

    PrinterEmulator emu;
    ScopedComPort com{7, emu.SlavePath()};
    QTemporaryDir dir;
    Settings settings;
    FakeSound sound;
    std::vector<std::string> soundFiles; // the alarm files that "exist"
    RecordingSink sink;
    std::unique_ptr<TPrinterThread> thread;
};

} // namespace rk::test
