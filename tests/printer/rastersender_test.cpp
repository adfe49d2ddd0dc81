// Rasters on the line: splitting into blocks of at most 2030 bytes, the
// fields every block carries, resending refused blocks and leaving off when
// the job ends, the lead-in columns and the information area, and the
// compressed path through a packer library built for the tests.
#include "document/editdocument.h"
#include "platform/library.h"
#include "platform/programdir.h"
#include "printer/packer.h"
#include "printer/printerlink.h"
#include "printer/rasterbuilder.h"
#include "printer/rastersender.h"
#include "rasterpicture.h"
#include "support/fifowatchdog.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace rk::test {
namespace {

// A printer that acknowledges every frame at once, through the link's own
// parser; `refuse` decides the result for the n-th raster block (0-based).
class ScriptedPrinter : public SerialLine {
public:
    // Registers itself as the link's line during construction, so every frame the sender writes
    // through `link` lands in this object's Write.
    explicit ScriptedPrinter(PrinterLink& link) : link_(link) { link.SetLine(this); }

    // Answers each frame synchronously: the reply is parsed before Write returns, so the sender
    // never waits for a printer. A Write on a broken line returns -1, which LinkFailurePropagates
    // expects to reach the caller as a PrinterLinkError reading "RS232C_ERROR".
    int Write(const std::uint8_t* data, std::size_t size) override {
        if (broken) return -1;
        written.emplace_back(data, data + size);
        std::uint8_t result = 0;
        // Byte 1 is the command letter, and 'D' marks a raster block (Decode checks the "#D00"
        // head). blocks_ counts every raster frame, resends included, so `refuse(n)` sees the n-th
        // attempt, not the n-th distinct block.
        if (data[1] == 'D') {
            if (refuse) result = refuse(blocks_) ? 1 : 0;
            ++blocks_;
        }
        // The reply mirrors a frame's layout: a four-byte head, a little-endian payload length of
        // 2, then the echoed command letter and the result (0 taken, 1 refused).
        incoming_ = {'%', 'A', '0', '0', 2, 0, data[1], result};
        link_.ParseReply(int(incoming_.size()));
        return 0;
    }

    // Hands out the queued reply from the front and consumes it, failing with -1 when more bytes
    // are asked for than remain.
    int Read(std::uint8_t* data, std::size_t size) override {
        if (size > incoming_.size()) return -1;
        std::copy_n(incoming_.begin(), size, data);
        incoming_.erase(incoming_.begin(), incoming_.begin() + std::ptrdiff_t(size));
        return 0;
    }

    std::function<bool(int block)> refuse;
    bool broken = false;
    std::vector<Bytes> written;

private:
    PrinterLink& link_;
    int blocks_ = 0;
    Bytes incoming_;
};

// A raster block taken apart, field by field.
struct Block {
    // Header fields in frame order: block number (1-based), block count, compressed flag, cut
    // flag, then the 32-bit repeat count and the raster's length before packing.
    int number = 0, count = 0, compressed = 0, cut = 0;
    std::uint32_t repeat = 0, rawLength = 0;
    Bytes data;
};

// Parses one raster frame. The 18-byte header is "#D00", a 16-bit little-endian payload length
// counting from byte 6, four one-byte fields, two 32-bit little-endian fields, then the data. For
// example, a full 2030-byte block makes a 2048-byte frame whose length field is 2042.
Block Decode(const Bytes& frame) {
    Block b;
    EXPECT_GE(frame.size(), 18u);
    // A short frame has already failed the EXPECT above, and this early return stops the reads
    // below from running past its end.
    if (frame.size() < 18) return b;
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), (Bytes{'#', 'D', '0', '0'}));
    EXPECT_EQ(std::size_t(frame[4] | (frame[5] << 8)), frame.size() - 6) << "payload length";
    b.number = frame[6];
    b.count = frame[7];
    b.compressed = frame[8];
    b.cut = frame[9];
    b.repeat =
        std::uint32_t(frame[10] | (frame[11] << 8) | (frame[12] << 16)) | (std::uint32_t(frame[13]) << 24);
    b.rawLength =
        std::uint32_t(frame[14] | (frame[15] << 8) | (frame[16] << 16)) | (std::uint32_t(frame[17]) << 24);
    b.data.assign(frame.begin() + 18, frame.end());
    return b;
}

std::vector<Block> DecodeAll(const std::vector<Bytes>& frames) {
    std::vector<Block> blocks;
    for (const Bytes& f : frames)
        blocks.push_back(Decode(f));
    return blocks;
}

Bytes Joined(const std::vector<Block>& blocks) {
    Bytes all;
    for (const Block& b : blocks)
        all.insert(all.end(), b.data.begin(), b.data.end());
    return all;
}

// Consecutive bytes differ by 7 or 8 modulo 256, so no two neighbours are equal and run-length
// packing cannot shorten the data. For example, i = 0, 1, 2 give 0, 7, 14, and i = 251 gives (1757
// + 1) % 256 = 222.
Bytes Pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t((i * 7 + i / 251) % 256);
    return b;
}

class RasterSendTest : public ::testing::Test {
protected:
    // Members are built in declaration order: settings_ before doc_, and link_ before printer_ and
    // sender_. The stop lambda looks at stop_ on each call, so a test may replace stop_ after
    // construction.
    RasterSendTest() : doc_(settings_, nullptr), printer_(link_), sender_(link_, [this] { return stop_(); }) {
        // A zero pause lets the refusal tests resend at once rather than sleep between attempts.
        sender_.ResendDelay = std::chrono::milliseconds(0);
        doc_.PrintJob.Loops = 1;
    }

    Settings settings_;
    EditDocument doc_;
    PrinterLink link_;
    ScriptedPrinter printer_;
    std::function<bool()> stop_ = [] { return false; };
    RasterSender sender_;
};

struct Split {
    // The raster length and the data size expected in each block, in order. An empty list means no
    // frame at all.
    std::size_t length;
    std::vector<std::size_t> blocks;
};

class BlockSplitTest : public RasterSendTest, public ::testing::WithParamInterface<Split> {};

TEST_P(BlockSplitTest, BlocksOfAtMost2030Bytes) {
    const Split& c = GetParam();
    const Bytes raster = Pattern(c.length);
    ASSERT_EQ(sender_.SendRasterRaw(&doc_, raster, 0, 1), 0);
    const std::vector<Block> blocks = DecodeAll(printer_.written);
    ASSERT_EQ(blocks.size(), c.blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].number, int(i + 1));
        EXPECT_EQ(blocks[i].count, int(c.blocks.size()));
        EXPECT_EQ(blocks[i].data.size(), c.blocks[i]);
        EXPECT_EQ(blocks[i].rawLength, c.length);
        EXPECT_EQ(blocks[i].compressed, 0);
    }
    EXPECT_EQ(Joined(blocks), raster);
}

// 4061 bytes is 2 × 2030 + 1, so it needs a third block holding one byte. A zero-length raster
// sends nothing.
INSTANTIATE_TEST_SUITE_P(Raster, BlockSplitTest,
                         ::testing::Values(Split{2030, {2030}}, Split{2031, {2030, 1}},
                                           Split{4061, {2030, 2030, 1}}, Split{1, {1}}, Split{0, {}}));

TEST_F(RasterSendTest, TwoHundredFiftyFiveBlocksAtMost) {
    // 255 × 2030 = 517650 bytes fill exactly 255 full blocks, the most the one-byte count field
    // can number.
    const Bytes largest(255 * 2030, 0x5A);
    ASSERT_EQ(sender_.SendRasterRaw(&doc_, largest, 0, 1), 0);
    ASSERT_EQ(printer_.written.size(), 255u);
    const Block last = Decode(printer_.written.back());
    EXPECT_EQ(last.number, 255);
    EXPECT_EQ(last.count, 255);
    printer_.written.clear();

    // One byte more would wrap the block count: refused before anything goes out.
    const Bytes tooLarge(255 * 2030 + 1, 0x5A);
    try {
        // The oversized raster must throw PrinterLinkError("ERROR") before any frame is written,
        // which the empty `written` check below confirms.
        sender_.SendRasterRaw(&doc_, tooLarge, 0, 1);
        ADD_FAILURE() << "a raster of 256 blocks was sent";
    } catch (const PrinterLinkError& e) {
        EXPECT_STREQ(e.what(), "ERROR");
    }
    EXPECT_TRUE(printer_.written.empty());
}

struct FieldCase {
    const char* name;
    std::uint8_t workType;
    int cutAfter;
    // The LoopType flag is set in this work type's own settings section; cut and quantity are the
    // last two arguments to SendRasterRaw.
    bool loopType; // of the work type's own section
    int cut;
    int quantity;
    int expectCut;
    std::uint32_t expectRepeat;
};

class BlockFieldTest : public RasterSendTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(BlockFieldTest, FixedFieldsOnEveryBlock) {
    const FieldCase& c = GetParam();
    doc_.SetWorkType(c.workType);
    settings_.ForWorkType(c.workType).LoopType = c.loopType;
    sender_.SetJobSettings(JobSettings::Of(settings_));
    doc_.PrintJob.Loops = 4;
    doc_.PrintJob.CutAfter = std::uint8_t(c.cutAfter);
    // 2500 bytes split into 2030 + 470, so every field is checked on both a full block and a
    // partial one.
    ASSERT_EQ(sender_.SendRasterRaw(&doc_, Pattern(2500), c.cut, c.quantity), 0);
    const std::vector<Block> blocks = DecodeAll(printer_.written);
    ASSERT_EQ(blocks.size(), 2u);
    for (const Block& b : blocks) {
        EXPECT_EQ(b.cut, c.expectCut);
        EXPECT_EQ(b.repeat, c.expectRepeat);
        EXPECT_EQ(b.compressed, 0);
        EXPECT_EQ(b.rawLength, 2500u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Raster, BlockFieldTest,
    ::testing::Values(FieldCase{"TubeQuantity", wtTube, 0, false, 0, 3, 0, 3},
                      FieldCase{"TubeCutPole", wtTube, 0, false, 1, 3, 1, 3},
                      FieldCase{"TubeLoopType", wtTube, 0, true, 1, 3, 1, 12},
                      FieldCase{"TubeIgnoresCutAfter", wtTube, 1, false, 0, 1, 0, 1},
                      FieldCase{"GridLabelLoopType", wtGridLabel, 0, true, 0, 2, 0, 8},
                      FieldCase{"LongLabelEdgeLoopType", wtLongLabelEdge, 0, true, 0, 2, 0, 8},
                      FieldCase{"LongLabelCentreLoopType", wtLongLabelCentre, 0, true, 0, 2, 0, 8},
                      FieldCase{"LongLabelCentreNoLoopType", wtLongLabelCentre, 0, false, 0, 2, 0, 2},
                      FieldCase{"PlateRepeatsItsCopies", wtPlate, 0, false, 0, 7, 0, 4},
                      FieldCase{"PlateCutAfterCutsEveryRaster", wtPlate, 1, false, 0, 7, 1, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RasterSendTest, LongLabelsShareTheirSection) {
    // Both long labels read LLabel; the grid label's MLabel is not theirs.
    settings_.Work[wsMLabel].LoopType = true;
    settings_.Work[wsLLabel].LoopType = false;
    doc_.SetWorkType(wtLongLabelCentre);
    doc_.PrintJob.Loops = 4;
    // With LLabel's loop type off, a centre long label repeats only its quantity of 2, even though
    // MLabel's is on.
    EXPECT_EQ(RasterBlockFields(doc_, JobSettings::Of(settings_), 10, 10, 0, 2).repeat, 2u);
    settings_.Work[wsLLabel].LoopType = true;
    EXPECT_EQ(RasterBlockFields(doc_, JobSettings::Of(settings_), 10, 10, 0, 2).repeat, 8u);
}

TEST_F(RasterSendTest, TheJobsSettingsDecideNotTheOnesTheDialogHoldsNow) {
    doc_.SetWorkType(wtTube);
    doc_.PrintJob.Loops = 4;
    for (const bool loopType : {false, true}) {
        printer_.written.clear();
        // A JobSettings snapshot holds the values the sender uses. The live settings_ are flipped
        // afterwards to show they are no longer read.
        JobSettings taken;
        taken.LoopType[wsTube] = loopType;
        sender_.SetJobSettings(taken);
        settings_.Work[wsTube].LoopType = !loopType; // changed since the job started
        ASSERT_EQ(sender_.SendRasterRaw(&doc_, Pattern(10), 0, 3), 0);
        const std::vector<Block> blocks = DecodeAll(printer_.written);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].repeat, loopType ? 12u : 3u) << "loop type " << loopType;
    }
}

TEST_F(RasterSendTest, RefusedBlockGoesAgainUnchangedUntilTaken) {
    // Frames 0 and 1 are refused and frame 2 is taken. Frame 3 is then block 2, holding bytes 2030
    // to 2999.
    printer_.refuse = [](int n) { return n < 2; }; // the first block is refused twice
    const Bytes raster = Pattern(3000);
    ASSERT_EQ(sender_.SendRasterRaw(&doc_, raster, 1, 2), 0);
    ASSERT_EQ(printer_.written.size(), 4u);
    // A resend must repeat the refused frame byte for byte, with the same number and data, rather
    // than move on to the next block.
    EXPECT_EQ(printer_.written[1], printer_.written[0]);
    EXPECT_EQ(printer_.written[2], printer_.written[0]);
    EXPECT_EQ(Decode(printer_.written[2]).number, 1);
    EXPECT_EQ(Decode(printer_.written[3]).number, 2);
    EXPECT_EQ(Decode(printer_.written[3]).data, Bytes(raster.begin() + 2030, raster.end()));
}

TEST_F(RasterSendTest, TheNextRasterStartsOnceTheFirstBlockIsOnTheLine) {
    // The work that the block's line time hides runs once, after the first
    // block has gone and before anything else does, whether that block is
    // taken, refused or the raster's only one.
    struct Case {
        const char* what;
        std::size_t length;
        std::function<bool(int)> refuse;
    };
    const Case cases[] = {
        {"one block", 100, {}},
        {"three blocks", 5000, {}},
        {"first block refused twice", 3000, [](int n) { return n < 2; }},
    };
    for (const Case& c : cases) {
        printer_.written.clear();
        printer_.refuse = c.refuse;
        std::vector<std::size_t> seenAt; // frames written when it ran
        // The fifth argument is a callback that records how many frames had been written when it
        // ran. Each case must record exactly one call, made after exactly one frame.
        ASSERT_EQ(sender_.SendRasterRaw(&doc_, Pattern(c.length), 0, 1,
                                        [&] { seenAt.push_back(printer_.written.size()); }),
                  0)
            << c.what;
        EXPECT_EQ(seenAt, std::vector<std::size_t>{1}) << c.what;
    }
}

TEST_F(RasterSendTest, EndlessRefusalEndsWhenTheJobEnds) {
    // Refusing "for ever": 50 times, so a sender that ignores the stop ends
    // this test with a failure instead of hanging it.
    printer_.refuse = [](int n) { return n < 50; };
    // The stop turns true once five frames are out. The sender must then return -1 rather than
    // keep resending the refused block.
    stop_ = [this] { return printer_.written.size() >= 5; };
    EXPECT_EQ(sender_.SendRasterRaw(&doc_, Pattern(100), 0, 1), -1);
    ASSERT_EQ(printer_.written.size(), 5u);
    for (const Bytes& f : printer_.written)
        EXPECT_EQ(f, printer_.written[0]);
}

TEST_F(RasterSendTest, StopEndsTheResendPauseEarly) {
    // A pause far longer than the stop takes to come: it must cut it short.
    sender_.ResendDelay = std::chrono::seconds(10);
    printer_.refuse = [](int n) { return n < 2; };
    int looks = 0;
    // The stop answers true on its fourth look. Only one frame is written, so the 10-second pause
    // after the refusal must keep checking the stop instead of sleeping through it.
    stop_ = [&] { return ++looks > 3; };
    EXPECT_EQ(sender_.SendRasterRaw(&doc_, Pattern(100), 0, 1), -1);
    EXPECT_EQ(printer_.written.size(), 1u);
}

TEST_F(RasterSendTest, StopBetweenBlocks) {
    // 5000 bytes need three blocks. The stop is true after the first, so the other two are never
    // sent and the call reports -1.
    stop_ = [this] { return !printer_.written.empty(); };
    EXPECT_EQ(sender_.SendRasterRaw(&doc_, Pattern(5000), 0, 1), -1);
    EXPECT_EQ(printer_.written.size(), 1u);
}

TEST_F(RasterSendTest, NothingGoesWithoutAJobOrAfterAStop) {
    // A null document returns -1 without throwing. A stop that is already true also returns -1
    // before the first frame.
    EXPECT_EQ(sender_.SendRasterRaw(nullptr, Pattern(10), 0, 1), -1);
    stop_ = [] { return true; };
    EXPECT_EQ(sender_.SendRasterRaw(&doc_, Pattern(10), 0, 1), -1);
    EXPECT_TRUE(printer_.written.empty());
}

TEST_F(RasterSendTest, LinkFailurePropagates) {
    printer_.broken = true;
    try {
        sender_.SendRasterRaw(&doc_, Pattern(10), 0, 1);
        ADD_FAILURE() << "no failure";
    } catch (const PrinterLinkError& e) {
        EXPECT_STREQ(e.what(), "RS232C_ERROR");
    }
}

TEST_F(RasterSendTest, LeadInColumnsAsTallAsTheFirstPole) {
    // The blank columns take their height from the first pole the document appends.
    KDat* pole = doc_.AppendPole(false);
    pole->Height = 48; // 6 bytes a column
    // The last argument picks the fill: false sends 0x00 and true sends 0xFF. 40 columns × 6 bytes
    // make 240 bytes, and 2 columns make 12.
    ASSERT_EQ(sender_.SendBlankColumns(&doc_, 40, false), 0);
    ASSERT_EQ(sender_.SendBlankColumns(&doc_, 2, true), 0);
    const std::vector<Block> blocks = DecodeAll(printer_.written);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].data, Bytes(240, 0x00));
    EXPECT_EQ(blocks[1].data, Bytes(12, 0xFF));
    for (const Block& b : blocks) {
        EXPECT_EQ(b.cut, 0);
        EXPECT_EQ(b.repeat, 1u);
    }
    printer_.written.clear();
    // Unlike SendRasterRaw, a null document here returns success and sends nothing.
    EXPECT_EQ(sender_.SendBlankColumns(nullptr, 40, false), 0);
    EXPECT_TRUE(printer_.written.empty());
}

TEST_F(RasterSendTest, InformationAreaOfAPlateCutAfterIsCut) {
    doc_.SetWorkType(wtPlate);
    KDat* pole = doc_.AppendPole(false);
    pole->Width = 8;
    pole->Height = 16;
    doc_.InfoSize = 1;
    doc_.InfoPole->Width = 8;
    doc_.InfoPole->Height = 16;
    doc_.InfoPole->Visible = true;
    doc_.PrintJob.CutAfter = 1;
    doc_.PrintJob.Loops = 3;
    RasterBuilder builder;
    ASSERT_EQ(sender_.SendInfoArea(builder, &doc_), 0);
    const std::vector<Block> blocks = DecodeAll(printer_.written);
    ASSERT_EQ(blocks.size(), 1u);
    // Height 16 gives 2 bytes per column, over the 8-column width plus 40 further columns: (8 +
    // 40) × 2 = 96 bytes.
    EXPECT_EQ(blocks[0].rawLength, (8u + 40u) * 2u);
    // On a plate, CutAfter makes the information area's block a cutting one, and it repeats Loops
    // (3) times.
    EXPECT_EQ(blocks[0].cut, 1);
    EXPECT_EQ(blocks[0].repeat, 3u);
}

TEST_F(RasterSendTest, InformationAreaThatCannotBeBuiltFails) {
    RasterBuilder builder;
    try {
        // Without a document the area cannot be built, so the call throws
        // PrinterLinkError("ERROR") and writes nothing.
        sender_.SendInfoArea(builder, nullptr);
        ADD_FAILURE() << "no failure";
    } catch (const PrinterLinkError& e) {
        EXPECT_STREQ(e.what(), "ERROR");
    }
    EXPECT_TRUE(printer_.written.empty());
}

// Reads byte pairs as (count, value) and expands each to `count` copies of `value`. For example,
// {3, 9, 1, 4} gives {9, 9, 9, 4}. A trailing odd byte is ignored.
Bytes Unpacked(const Bytes& packed) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < packed.size(); i += 2)
        out.insert(out.end(), packed[i], packed[i + 1]);
    return out;
}

// A nameplate raster that run-length packing shortens a great deal.
Raster SparseRaster() {
    Raster r = BlankRaster(1000, 10);
    // Every 97th byte gets a value from 1 to 255; the rest keep what BlankRaster gave.
    for (std::size_t i = 0; i < r.Data.size(); i += 97)
        r.Data[i] = std::uint8_t(i % 255 + 1);
    return r;
}

class PackerTest : public RasterSendTest {
protected:
    void SetUp() override {
        // Compression applies only to an archived plate, as OnlyArchivedNameplatesAreCompressed
        // checks, so both are set here. The program directory becomes the temporary one, where
        // Install puts the libraries.
        settings_.Archived = true;
        sender_.SetJobSettings(JobSettings::Of(settings_));
        doc_.SetWorkType(wtPlate);
        SetProgramDirForTesting(dir_.path());
    }
    void TearDown() override {
        // control_ is closed before the program directory is reset, so no library handle outlives
        // the test that opened it.
        control_.Close();
        SetProgramDirForTesting({});
    }

    // Puts a built packer beside the "program" under `name`.
    void Install(const char* built, const std::string& name = "Packer.so") {
        // `built` is the path of a library made by the build, copied under `name` into the
        // directory Packer::Load searches.
        std::filesystem::copy_file(built, dir_ / name);
    }
    // The library the packer loaded, for setting its mode.
    void SetMode(int mode) {
        // Opens the same library the packer loaded and calls its SetPackerMode export. An ASSERT
        // failure here returns only from SetMode.
        ASSERT_TRUE(control_.OpenBesideProgram(kPackerLibrary)) << control_.Error();
        const auto set = control_.Export<void (*)(int)>("SetPackerMode");
        ASSERT_NE(set, nullptr);
        set(mode);
    }

    TempDir dir_;
    Packer packer_;
    SharedLibrary control_;
};

TEST_F(PackerTest, FoundBesideTheProgramWhateverItsCase) {
    // The name differs in case from the default "Packer.so", yet Load still finds it.
    Install(RK_TEST_PACKER, "packer.SO");
    ASSERT_TRUE(packer_.Load());
    EXPECT_TRUE(packer_.Available());
}

TEST_F(PackerTest, MissingLibraryOrExportLeavesRastersUncompressed) {
    // Nothing is installed yet, so the first Load fails. The second fails on a library that lacks
    // the expected export.
    EXPECT_FALSE(packer_.Load());
    EXPECT_FALSE(packer_.Available());
    Install(RK_TEST_PACKER_NO_EXPORT);
    EXPECT_FALSE(packer_.Load());
    EXPECT_FALSE(packer_.Available());
    // An unavailable packer yields an empty result instead of packed data.
    EXPECT_FALSE(packer_.Compress(SparseRaster().Data));

    sender_.SetPacker(&packer_);
    const Raster raster = SparseRaster();
    // The sender is given the unloaded packer, and the raster still goes out raw, with the
    // compressed flag 0.
    ASSERT_EQ(sender_.SendJobRaster(&doc_, raster, 0, 1), 0);
    const std::vector<Block> blocks = DecodeAll(printer_.written);
    EXPECT_EQ(Joined(blocks), raster.Data);
    EXPECT_EQ(blocks[0].compressed, 0);
}

// A FIFO under the library's name must not hold the print monitor's creation.
TEST_F(PackerTest, AFifoInTheLibrarysPlaceIsNoPacker) {
    const std::filesystem::path fifo = dir_ / "Packer.so";
    // Opening a FIFO for reading blocks until a writer appears. The watchdog reports whether the
    // load sat in that wait.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    test::FifoWatchdog watchdog(fifo, 5);
    EXPECT_FALSE(packer_.Load());
    // The watchdog is stopped before Fired is read, so its answer covers only the Load call.
    watchdog.Done();
    EXPECT_FALSE(watchdog.Fired()) << "the load waited for a writer";
    EXPECT_FALSE(packer_.Available());
}

TEST_F(PackerTest, PlateRasterGoesCompressedWithItsRawLength) {
    Install(RK_TEST_PACKER);
    ASSERT_TRUE(packer_.Load());
    sender_.SetPacker(&packer_);
    const Raster raster = SparseRaster();
    ASSERT_EQ(sender_.SendJobRaster(&doc_, raster, 0, 1), 0);
    const std::vector<Block> blocks = DecodeAll(printer_.written);
    ASSERT_FALSE(blocks.empty());
    const Bytes packed = Joined(blocks);
    // The packed data must come out shorter than the raster, and the blocks are counted from the
    // packed length.
    EXPECT_LT(packed.size(), raster.Length());
    EXPECT_EQ(blocks.size(), RasterBlockCount(packed.size()));
    for (const Block& b : blocks) {
        EXPECT_EQ(b.compressed, 1);
        // Every block carries the raster's unpacked length, and the packed data unpacks back to
        // the raster.
        EXPECT_EQ(b.rawLength, raster.Length());
        EXPECT_EQ(b.count, int(blocks.size()));
    }
    EXPECT_EQ(Unpacked(packed), raster.Data);
}

TEST_F(PackerTest, OnlyArchivedNameplatesAreCompressed) {
    Install(RK_TEST_PACKER);
    ASSERT_TRUE(packer_.Load());
    sender_.SetPacker(&packer_);
    const Raster raster = SparseRaster();
    // The two cases cover an unarchived plate and an archived tube. Each is one condition short of
    // compressing, so each must go raw.
    for (const auto& [workType, archived] : {std::pair{wtPlate, false}, std::pair{wtTube, true}}) {
        printer_.written.clear();
        settings_.Archived = archived;
        sender_.SetJobSettings(JobSettings::Of(settings_));
        doc_.SetWorkType(workType);
        ASSERT_EQ(sender_.SendJobRaster(&doc_, raster, 0, 1), 0);
        const std::vector<Block> blocks = DecodeAll(printer_.written);
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks[0].compressed, 0) << int(workType);
        EXPECT_EQ(Joined(blocks), raster.Data) << int(workType);
    }
}

TEST_F(PackerTest, TheJobsArchivedSettingDecidesNotTheOneTheDialogHoldsNow) {
    Install(RK_TEST_PACKER);
    ASSERT_TRUE(packer_.Load());
    sender_.SetPacker(&packer_);
    const Raster raster = SparseRaster();
    for (const bool archived : {false, true}) {
        printer_.written.clear();
        JobSettings taken;
        taken.Archived = archived;
        sender_.SetJobSettings(taken);
        settings_.Archived = !archived; // changed since the job started
        ASSERT_EQ(sender_.SendJobRaster(&doc_, raster, 0, 1), 0);
        const std::vector<Block> blocks = DecodeAll(printer_.written);
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(blocks[0].compressed, archived ? 1 : 0) << "archived " << archived;
    }
}

TEST_F(PackerTest, UntrustworthyResultsSendTheUntouchedRaster) {
    Install(RK_TEST_PACKER);
    ASSERT_TRUE(packer_.Load());
    sender_.SetPacker(&packer_);
    const Raster raster = SparseRaster();
    struct Case {
        int mode;
        const char* what;
    } cases[] = {{1, "declined after spoiling the buffer"},
                 {2, "longer than the raster"},
                 {3, "negative"},
                 {4, "as long as the raster, buffer spoilt"}};
    for (const Case& c : cases) {
        // The mode is set before `written` is cleared; each case then checks only its own frames.
        SetMode(c.mode);
        printer_.written.clear();
        ASSERT_EQ(sender_.SendJobRaster(&doc_, raster, 0, 1), 0) << c.what;
        const std::vector<Block> blocks = DecodeAll(printer_.written);
        ASSERT_FALSE(blocks.empty());
        EXPECT_EQ(Joined(blocks), raster.Data) << c.what;
        for (const Block& b : blocks) {
            EXPECT_EQ(b.compressed, 0) << c.what;
            EXPECT_EQ(b.rawLength, raster.Length()) << c.what;
        }
    }
}

TEST_F(PackerTest, DataThePackerCannotShortenGoesRaw) {
    Install(RK_TEST_PACKER);
    ASSERT_TRUE(packer_.Load());
    // 600 bytes with no runs would become 1200 bytes in (count, value) pairs, so Compress returns
    // nothing.
    const Bytes noisy = Pattern(600); // no two neighbours alike
    EXPECT_FALSE(packer_.Compress(noisy));
    const Bytes sparse = SparseRaster().Data;
    const auto packed = packer_.Compress(sparse);
    ASSERT_TRUE(packed);
    EXPECT_EQ(Unpacked(*packed), sparse);
}

TEST_F(PackerTest, PackingRunsThroughTheGuiRunnerAndGivesUpOnStop) {
    Install(RK_TEST_PACKER);
    ASSERT_TRUE(packer_.Load());
    sender_.SetPacker(&packer_);
    int calls = 0;
    bool stopped = false;
    // Packing is handed to this runner as `work`. Returning false without running it stands for a
    // stop, after which SendJobRaster returns -1 and sends nothing.
    sender_.OnGuiThread = [&](const std::function<void()>& work) {
        ++calls;
        if (stopped) return false;
        work();
        return true;
    };
    ASSERT_EQ(sender_.SendJobRaster(&doc_, SparseRaster(), 0, 1), 0);
    // One raster makes one call to the runner, and its packed result goes out compressed.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Decode(printer_.written.at(0)).compressed, 1);

    printer_.written.clear();
    stopped = true;
    EXPECT_EQ(sender_.SendJobRaster(&doc_, SparseRaster(), 0, 1), -1);
    EXPECT_TRUE(printer_.written.empty());
}

} // namespace
} // namespace rk::test
