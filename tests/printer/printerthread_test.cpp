// Whole print jobs through the real serial port to the printer emulator.
#include "document/editdocument.h"
#include "document/glyphsetlist.h"
#include "platform/cp932.h"
#include "platform/programdir.h"
#include "printer/printerthread.h"
#include "support/printeremulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rk::test {
namespace {

struct RecordingSink : PrintMonitorSink {
    std::vector<int> statuses;
    int finished = 0;
    int enabled = 0;
    void DisplayStatus(int code) override { statuses.push_back(code); }
    void PrintJobFinished() override { ++finished; }
    void EnableDocument(EditDocument*) override { ++enabled; }
};

// The last command the printer heard had this letter.
std::function<bool(const std::vector<PrinterEmulator::Record>&)> LastCommandIs(char letter) {
    return [letter](const std::vector<PrinterEmulator::Record>& records) {
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            if (it->kind == PrinterEmulator::Record::Kind::Command)
                return it->letter == letter;
        return false;
    };
}

class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emu.ok()) << emu.error();
        SetProgramDirForTesting(dir.path().toStdString()); // no glyph library, no packer
        glyphs.Load();
        settings.Buzzer = false;
        settings.EndBuzzer = false;
        thread = std::make_unique<TPrinterThread>(settings, &sink);
        thread->IdlePause = std::chrono::milliseconds(10);
        thread->CopyPause = std::chrono::milliseconds(10);
        thread->WatchPause = std::chrono::milliseconds(5);
        thread->Port.PortName = "COM7";
        ASSERT_EQ(thread->Port.Open(), 0);
        thread->Resume();
    }
    void TearDown() override {
        thread.reset();
        SetProgramDirForTesting({});
    }

    std::unique_ptr<EditDocument> TubeDocument(int poles) {
        auto doc = std::make_unique<EditDocument>(settings, glyphs.Head());
        doc->SetWorkType(wtTube);
        doc->WorkWidth = 4;
        doc->WorkPitch = 10;
        for (int i = 0; i < poles; ++i) {
            KDat* p = doc->AppendLastPole(false);
            p->Font.Name = Cp932("チューブ文字");
            p->FontHeight = 16;
            p->AddPoleText(("P" + std::to_string(i + 1)).c_str())->LineTag = '1';
            p->RebuildPole(0);
        }
        doc->PrintJob.RangeFrom = 1;
        doc->PrintJob.RangeTo = poles;
        doc->PrintJob.Loops = 1;
        return doc;
    }

    // Keeps the GUI thread serving the printer thread's calls meanwhile.
    static bool PumpUntil(const std::function<bool()>& done, int limitMs = 20000) {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }
    bool RunUntilFinished(int jobs = 1) { return PumpUntil([&] { return sink.finished >= jobs; }); }
    bool PumpUntilPrinter(const std::function<bool(const std::vector<PrinterEmulator::Record>&)>& done) {
        return PumpUntil([&] { return done(emu.Records()); });
    }

    PrinterEmulator emu;
    ScopedComPort com{7, emu.SlavePath()};
    QTemporaryDir dir;
    GlyphsetList glyphs;
    Settings settings;
    RecordingSink sink;
    std::unique_ptr<TPrinterThread> thread;
};

TEST_F(PrintJobTest, TubeJobGoesOutPoleByPole) {
    auto doc = TubeDocument(2);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    EXPECT_EQ(thread->StartJob(doc.get()), -1) << "one job at a time";
    ASSERT_TRUE(RunUntilFinished()) << emu.Transcript();
    EXPECT_FALSE(thread->JobActive());
    EXPECT_EQ(thread->JobDocument(), nullptr);
    EXPECT_EQ(sink.enabled, 1);
    EXPECT_NE(std::find(sink.statuses.begin(), sink.statuses.end(), psComplete), sink.statuses.end());
    const auto rasters = emu.RasterImages();
    // 40 blank columns, then each pole (the first is cut, so no black lead-in).
    ASSERT_EQ(rasters.size(), 3u) << emu.Transcript();
    for (const auto& r : rasters)
        EXPECT_TRUE(r.problems.empty()) << r.problems;
    EXPECT_EQ(rasters[1].image.width, 80);
    EXPECT_EQ(rasters[1].image.height, 48);
    EXPECT_TRUE(PumpUntilPrinter(LastCommandIs('T'))) << "the job ends with transfer mode 0";
    EXPECT_FALSE(emu.TransferMode());
}

TEST_F(PrintJobTest, CancelTakesTheJobAway) {
    auto doc = TubeDocument(3);
    emu.HoldPrinting(true);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntil([&] { return emu.CommandCount('D') >= 1; })) << emu.Transcript();
    thread->ReleaseJob();
    ASSERT_TRUE(RunUntilFinished());
    EXPECT_TRUE(PumpUntilPrinter(LastCommandIs('T'))) << emu.Transcript();
    EXPECT_EQ(thread->JobDocument(), nullptr);
}

} // namespace
} // namespace rk::test
