// What one print job puts on the line, frame by frame, for each kind of
// work: checked against the command order the job engine must keep, and
// kept as readable golden transcripts (tests/data/printjob/*.frames, the
// rasters beside them as PBMs).
#include "printjobfixture.h"

#include "support/golden.h"

#include <fstream>

namespace rk::test {
namespace {

using Kind = PrinterEmulator::Record::Kind;

// The transcript without the bytes the printer put on the line by mistake.
std::string WithoutStray(const std::string& transcript) {
    std::istringstream in(transcript);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("< stray", 0) != 0) out += line + '\n';
    return out;
}

std::string ReadGolden(const std::string& name) {
    std::ifstream in(TestDataDir() / (name + ".frames"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct WireCase {
    const char* name;
    std::uint8_t workType;
    int cutBefore;
    std::vector<std::uint8_t> cuts; // of poles 1..3
    // The commands of the whole job: set-up, the copy's status request, the
    // lead-in rasters, the copy with its poles, the end of the data.
    const char* letters;
    int workCode; // in the job set-up
    bool blankLeadIn;
    bool blackLeadIn;
    bool cut;
};

void PrintTo(const WireCase& c, std::ostream* out) {
    *out << c.name;
}

class WireOrderTest : public PrintJobTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(WireOrderTest, OneCopyInTheOrderOfItsWork) {
    const WireCase& c = GetParam();
    auto doc = Document(c.workType, 3);
    doc->PrintJob.CutBefore = std::uint8_t(c.cutBefore);
    int i = 0;
    for (KDat* p = doc->HeadPole; p; p = p->NextPole)
        p->Cut = c.cuts[std::size_t(i++)];

    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    EXPECT_EQ(CommandLetters(), c.letters) << emu.Transcript();
    EXPECT_EQ(emu.JobSetup().work, c.workCode);
    EXPECT_EQ(emu.JobSetup().height, 16);

    const auto rasters = emu.RasterImages();
    const std::size_t leadIns = (c.blankLeadIn ? 1 : 0) + (c.blackLeadIn ? 1 : 0);
    ASSERT_EQ(rasters.size(), leadIns + 3);
    std::size_t r = 0;
    if (c.blankLeadIn) {
        EXPECT_EQ(rasters[r].image.width, 40);
        EXPECT_EQ(rasters[r].image.dots, std::vector<unsigned char>(40 * 16, 0)) << "blank columns";
        EXPECT_EQ(rasters[r].copy, 0) << "before the copy opens";
        ++r;
    }
    if (c.blackLeadIn) {
        EXPECT_EQ(rasters[r].image.width, 2);
        EXPECT_EQ(rasters[r].image.dots, std::vector<unsigned char>(2 * 16, 1)) << "black columns";
        EXPECT_EQ(rasters[r].copy, 1);
        ++r;
    }
    for (int pole = 0; pole < 3; ++pole, ++r) {
        EXPECT_EQ(rasters[r].header.cut, c.cuts[std::size_t(pole)]) << "pole " << pole + 1;
        EXPECT_EQ(rasters[r].header.repeat, 1u);
        EXPECT_EQ(rasters[r].image.width, 12);
    }
    EXPECT_EQ(emu.Cuts(), c.cut ? 1 : 0);
    EXPECT_TRUE(MatchesFramesGolden(std::string("printjob/") + c.name, emu, false));
    EXPECT_EQ(sink.enabled, 1);
    EXPECT_TRUE(sink.Showed(psSending));
    EXPECT_TRUE(sink.Showed(psComplete));
    // The displays are not waited for: the last one may still be on its way.
    EXPECT_TRUE(PumpUntil([&] { return sink.statuses.back() == psReady; })) << sink.statuses.back();
}

INSTANTIATE_TEST_SUITE_P(
    Works, WireOrderTest,
    ::testing::Values(
        // A tube not cut before: 40 blank columns, then each copy opens with 2 black ones.
        WireCase{"tube_uncut", wtTube, 0, {0, 0, 0}, "GTMRDEDDDDET", 0, true, true, false},
        // Cut before: no black columns, a cut instead.
        WireCase{"tube_cut", wtTube, 1, {0, 1, 0}, "GTMRDECDDDET", 0, true, false, true},
        // A start pole that is cut counts as a cut before.
        WireCase{"tube_start_pole_cut", wtTube, 0, {1, 0, 0}, "GTMRDECDDDET", 0, true, false, true},
        // A grid label has no lead-in columns and is never cut before a copy.
        WireCase{"grid", wtGridLabel, 1, {1, 1, 0}, "GTMREDDDET", 2, false, false, false},
        WireCase{"longlabel_edge", wtLongLabelEdge, 0, {0, 0, 1}, "GTMRDEDDDDET", 3, true, true, false},
        WireCase{"longlabel_centre", wtLongLabelCentre, 1, {0, 0, 0}, "GTMRDECDDDET", 3, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintJobTest, NameplateWithItsInformationArea) {
    auto doc = Document(wtPlate, 3, 180, 32);
    doc->PrintJob.Loops = 5;
    doc->PrintJob.CutBefore = doc->PrintJob.CutAfter = 1; // the plate is cut off on both sides
    doc->FrontSpace = 1;
    DrawPole(*doc->FrontMarginPole, 8, 32, 0);
    doc->FrontMarginPole->Visible = true;
    doc->BackMarginPole->Visible = false;
    doc->InfoSize = 2.5;
    DrawPole(*doc->InfoPole, 20, 32, 7);
    doc->InfoPole->Visible = true;

    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    // The information area goes before the copy; the plate goes once, as one
    // raster in two blocks, and the printer repeats it.
    EXPECT_EQ(CommandLetters(), "GTMDRECDDET") << emu.Transcript();
    const auto rasters = emu.RasterImages();
    ASSERT_EQ(rasters.size(), 2u);
    EXPECT_EQ(rasters[0].image.width, 20 + 40) << "information area and 40 blank columns";
    EXPECT_EQ(rasters[0].copy, 0);
    EXPECT_EQ(rasters[1].image.width, 8 + 3 * 180) << "front margin and three poles";
    EXPECT_EQ(rasters[1].copy, 1);
    for (const auto& d : Commands('D')) {
        const RasterBlockHeader h = ReadRasterBlockHeader(std::string_view(d.bytes).substr(kFrameHeaderSize));
        EXPECT_EQ(h.repeat, 5u) << "every block of a nameplate carries the copies";
        EXPECT_EQ(h.cut, 1) << "a plate cut after has every raster cut";
    }
    const auto boundaries = Commands('E');
    ASSERT_EQ(boundaries.size(), 2u);
    EXPECT_EQ(ReadLe16(boundaries[1].bytes, kFrameHeaderSize + 2), 0) << "a nameplate closes with 0 copies";
    EXPECT_EQ(sink.loops.front(), 0) << "the PC makes one copy of a plate";
    EXPECT_EQ(doc->PrintJob.Loops, 5);
    EXPECT_TRUE(MatchesFramesGolden("printjob/plate_info", emu, false));
}

// A status frame as the printer sends it unasked while it prints.
std::string StatusFrame(std::uint16_t copies, std::uint16_t percent) {
    std::string status(kStatusSize, '\0');
    status[0] = 1; // printing
    status[2] = char(copies & 0xFF);
    status[3] = char(copies >> 8);
    status[4] = char(percent & 0xFF);
    status[5] = char(percent >> 8);
    return ReplyFrame('R', status);
}

TEST_F(PrintJobTest, PlateCopiesCountedDownByThePrinterKeepTheProgressInRange) {
    auto doc = Document(wtPlate, 2, 40, 32);
    doc->PrintJob.Loops = 5;
    emu.HoldPrinting(true);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntilCommands(2, 'E'));
    ASSERT_TRUE(PumpUntil([&] { return LastCommandAnswered(); }));
    // This printer counts the plate's repeats down in its reports, while the
    // PC sent the plate as its only copy.
    emu.SendStray(StatusFrame(4, 30));
    ASSERT_TRUE(PumpUntil([&] { return !sink.loops.empty() && sink.loops.back() == 4; })) << emu.Transcript();
    EXPECT_EQ(doc->PrintJob.Loops, 5) << "copies left written back as remaining + 1";
    emu.SendStray(StatusFrame(0, 100));
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    for (int p : sink.progress)
        EXPECT_TRUE(p >= 0 && p <= 100) << p;
    EXPECT_EQ(sink.loops.back(), 0);
    EXPECT_EQ(doc->PrintJob.Loops, 1);
}

TEST_F(PrintJobTest, CopiesRepeatedByThePrinter) {
    auto doc = Document(wtTube, 2);
    doc->PrintJob.Loops = 3;
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    // One copy on the line, closed with the number of copies; the rest is
    // the printer's. The job ends when its status shows no copies left and
    // the last one done.
    EXPECT_EQ(CommandLetters(), "GTMRDEDDDET") << emu.Transcript();
    const auto boundaries = Commands('E');
    EXPECT_EQ(ReadLe16(boundaries[1].bytes, kFrameHeaderSize + 2), 3);
    EXPECT_EQ(sink.loops.front(), 2) << "extra copies at the start";
    EXPECT_EQ(sink.loops.back(), 0);
    EXPECT_EQ(doc->PrintJob.Loops, 1) << "the copies left are written back";
    ASSERT_GE(sink.progress.size(), 3u);
    EXPECT_EQ(sink.progress[sink.progress.size() - 2], 100);
    EXPECT_EQ(sink.progress.back(), 0);
    for (int p : sink.progress)
        EXPECT_TRUE(p >= 0 && p <= 100) << p;
    EXPECT_TRUE(MatchesFramesGolden("printjob/copies_by_printer", emu, false));
}

TEST_F(PrintJobTest, CopiesSentByTheComputerWhenThePrinterRefusesToRepeat) {
    thread->CopyPause = std::chrono::milliseconds(60);
    emu.SetRepeatCopies(false);
    // The printer holds its copies back until all three are in, so each
    // status request of the PC finds the same state on every run.
    emu.HoldPrinting(true);
    auto doc = Document(wtTube, 2);
    doc->PrintJob.Loops = 3;
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(PumpUntilCommands(6, 'E')) << emu.Transcript();
    emu.HoldPrinting(false);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();

    // 40 blank columns before the first copy only; each copy opens with its
    // 2 black columns and its own pair of boundaries.
    EXPECT_EQ(CommandLetters(), "GTMRDEDDDE"
                                "REDDDE"
                                "REDDDE"
                                "T")
        << emu.Transcript();
    const auto rasters = emu.RasterImages();
    ASSERT_EQ(rasters.size(), 10u);
    EXPECT_EQ(rasters[0].image.width, 40);
    for (int copy = 0; copy < 3; ++copy) {
        EXPECT_EQ(rasters[std::size_t(1 + 3 * copy)].image.width, 2) << "black columns of copy " << copy + 1;
        EXPECT_EQ(rasters[std::size_t(1 + 3 * copy)].copy, copy + 1);
    }
    // The pause between copies comes after the closing boundary of one and
    // before the status request of the next.
    const auto records = emu.Records();
    std::vector<PrinterEmulator::Clock::time_point> closed, requested;
    for (const auto& r : records) {
        if (r.kind != Kind::Command) continue;
        if (r.letter == 'E' && ReadLe16(r.bytes, kFrameHeaderSize) == 1) closed.push_back(r.when);
        if (r.letter == 'R') requested.push_back(r.when);
    }
    ASSERT_EQ(closed.size(), 3u);
    ASSERT_EQ(requested.size(), 3u);
    for (std::size_t k = 1; k < 3; ++k)
        EXPECT_GE(requested[k] - closed[k - 1], thread->CopyPause) << "copy " << k + 1;
    EXPECT_TRUE(MatchesFramesGolden("printjob/copies_by_computer", emu, false));
}

TEST_F(PrintJobTest, BackwardsRangeTakesEachPoleWithTheCutFlagOfThePoleBefore) {
    auto doc = std::make_unique<EditDocument>(settings, nullptr);
    doc->SetWorkType(wtTube);
    const std::uint8_t cuts[6] = {1, 1, 0, 1, 0, 0};
    for (int n = 1; n <= 6; ++n) {
        KDat* p = doc->AppendLastPole(false);
        DrawPole(*p, 8 + 2 * n, 16, n); // pole n is 8 + 2n columns wide
        p->Cut = cuts[n - 1];
    }
    doc->PrintJob.RangeFrom = 5;
    doc->PrintJob.RangeTo = 2;
    doc->PrintJob.Loops = 1;

    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    // Pole 5 has no cut, so the copy opens with black columns; the lead cut
    // flag is its predecessor's (pole 4: cut), so the printer cuts first.
    EXPECT_EQ(CommandLetters(), "GTMRDEDCDDDDET") << emu.Transcript();
    const auto rasters = emu.RasterImages();
    ASSERT_EQ(rasters.size(), 6u);
    const int order[4] = {5, 4, 3, 2};
    for (int k = 0; k < 4; ++k) {
        const RasterImage& r = rasters[std::size_t(2 + k)];
        EXPECT_EQ(r.image.width, 8 + 2 * order[k]) << "pole " << order[k];
        EXPECT_EQ(r.header.cut, cuts[order[k] - 2])
            << "pole " << order[k] << " takes pole " << order[k] - 1 << "'s cut flag";
    }
    EXPECT_TRUE(MatchesFramesGolden("printjob/range_backwards", emu, false));
}

// Bytes that are no reply, arriving before the printer's answers, change
// nothing the PC sends: the job is the same as on a clean line.
struct NoiseCase {
    const char* name;
    std::function<void(PrinterEmulator&)> make;
};

void PrintTo(const NoiseCase& c, std::ostream* out) {
    *out << c.name;
}

class LineNoiseTest : public PrintJobTest, public ::testing::WithParamInterface<NoiseCase> {};

TEST_P(LineNoiseTest, JobStillCompletes) {
    auto doc = Document(wtTube, 3);
    GetParam().make(emu);
    ASSERT_EQ(thread->StartJob(doc.get()), 0);
    ASSERT_TRUE(RunUntilJobEnded()) << emu.Transcript();
    const std::string clean = ReadGolden("printjob/tube_uncut");
    ASSERT_FALSE(clean.empty());
    EXPECT_EQ(WithoutStray(emu.Transcript(false)), clean)
        << TranscriptDiff(clean, WithoutStray(emu.Transcript(false)));
    EXPECT_EQ(emu.RasterImages().size(), 5u);
    EXPECT_FALSE(sink.Showed(psPowerOff));
    EXPECT_FALSE(sink.Showed(psCommError));
}

INSTANTIATE_TEST_SUITE_P(
    Noise, LineNoiseTest,
    ::testing::Values(
        NoiseCase{"StrayBytes",
                  [](PrinterEmulator& e) { e.InjectBeforeReply(std::string("\xff\x00\x13", 3)); }},
        NoiseCase{"FalseFrameStart", [](PrinterEmulator& e) { e.InjectBeforeReply("%Q\x01\x02"); }},
        NoiseCase{"LoneMark", [](PrinterEmulator& e) { e.InjectBeforeReply("%"); }},
        NoiseCase{"LengthFieldTooLarge",
                  [](PrinterEmulator& e) { e.InjectBeforeReply(std::string("%A00\x0c\x00", 6)); }},
        NoiseCase{"ReplySplitOverTwoReads",
                  [](PrinterEmulator& e) { e.SplitNextReply(3, std::chrono::milliseconds(30)); }},
        NoiseCase{"NoiseWhileIdle",
                  [](PrinterEmulator& e) {
                      e.SendStray("junk");
                      e.InjectBeforeReply("\r\n");
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace rk::test
