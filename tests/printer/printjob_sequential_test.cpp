// Sequential tube printing: the document stays open for editing while it
// prints, and each pole goes to the printer once the operator has appended
// the one after it.
#include "printjobfixture.h"

namespace rk::test {
namespace {

class SequentialPrintTest : public PrintJobTest {
protected:
    void SetUp() override {
        settings.Work[wsTube].SequentinalPrint = true;
        PrintJobTest::SetUp();
    }
};

TEST_F(SequentialPrintTest, APoleGoesOnceItHasASuccessor) {
    auto doc = Document(wtTube, 3);
    doc->HeadPole->NextPole->Cut = 1;
    doc->HeadPole->Quantity = 2;
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntilCommands(2, 'D')) << emu.Transcript();
    PumpFor(std::chrono::milliseconds(150)); // the third pole has no successor yet: nothing more goes
    // No status request and no lead-in columns: a cut, then the pole.
    EXPECT_EQ(CommandLetters(), "GTMECDCD") << emu.Transcript();

    // The operator appends a fourth pole while the job runs.
    DrawPole(*doc->AppendLastPole(false), 12, 16, 4);
    ASSERT_TRUE(PumpUntilCommands(3, 'D')) << emu.Transcript();
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(CommandLetters(), "GTMECDCDCD");
    const auto rasters = emu.RasterImages();
    ASSERT_EQ(rasters.size(), 3u);
    EXPECT_EQ(rasters[0].header.repeat, 2u) << "the pole's quantity";
    EXPECT_EQ(rasters[1].header.cut, 1) << "the pole's cut flag";
    EXPECT_EQ(rasters[2].header.cut, 0);
    EXPECT_EQ(emu.Cuts(), 3);
    ASSERT_TRUE(PumpUntil([&] { return LastCommandAnswered(); }));
    EXPECT_TRUE(MatchesFramesGolden("printjob/sequential", emu, false));

    // Such a job ends by cancel: the printer is reset and the transfer ended.
    thread->ReleaseJob();
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    EXPECT_EQ(CommandLetters(), "GTMECDCDCDGT");
    EXPECT_EQ(sink.enabled, 1);
}

TEST_F(SequentialPrintTest, AWaitingPoleTheOperatorDeletesIsNotSent) {
    auto doc = Document(wtTube, 3);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntilCommands(2, 'D')) << emu.Transcript();
    PumpFor(std::chrono::milliseconds(50));
    // The operator deletes the pole that waits for a successor ...
    delete doc->LastPole();
    doc->SetPoleCount(doc->PoleCount - 1);
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(emu.CommandCount('D'), 2u);
    // ... and appends two others: the first of them takes its place.
    DrawPole(*doc->AppendLastPole(false), 12, 16, 5);
    DrawPole(*doc->AppendLastPole(false), 12, 16, 6);
    ASSERT_TRUE(PumpUntilCommands(3, 'D')) << emu.Transcript();
    PumpFor(std::chrono::milliseconds(100));
    const auto rasters = emu.RasterImages();
    ASSERT_EQ(rasters.size(), 3u);
    EXPECT_EQ(rasters[2].image, DotsOf(PolePicture(12, 16, 5)));
    thread->ReleaseJob();
    ASSERT_TRUE(RunUntilJobEnded());
}

// A job runs the way it was started, whatever the settings say by the time
// the thread takes it up: they are taken when the job starts, on the GUI
// thread, where the settings dialog writes them.
TEST_F(SequentialPrintTest, TheJobIsPrintedTheWayItWasStarted) {
    thread->Stop(); // not yet running, as the monitor makes it
    ASSERT_EQ(thread->Port.Open(), 0);
    auto doc = Document(wtTube, 3);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    settings.Work[wsTube].SequentinalPrint = false;
    thread->Resume();
    ASSERT_TRUE(PumpUntilCommands(2, 'D')) << emu.Transcript();
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(CommandLetters(), "GTMECDCD") << "printed pole by pole, the last waiting";
    thread->ReleaseJob();
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
}

TEST_F(SequentialPrintTest, ADocumentWithoutPolesEndsAtOnce) {
    auto doc = Document(wtTube, 0);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    EXPECT_EQ(CommandLetters(), "GTMEET");
    const auto boundaries = Commands('E');
    EXPECT_EQ(ReadLe16(boundaries[1].bytes, kFrameHeaderSize), 1);
    EXPECT_EQ(ReadLe16(boundaries[1].bytes, kFrameHeaderSize + 2), 1) << "one copy";
    EXPECT_EQ(doc->PrintJob.Loops, 1);
    EXPECT_TRUE(sink.Showed(psComplete));
}

} // namespace
} // namespace rk::test
