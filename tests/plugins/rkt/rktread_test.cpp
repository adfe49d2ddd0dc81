// RKTRead.RKI as the host uses it: the tube files of the RK-75G and RK-75GH
// made in the test, with their serial ranges expanded into the poles
// between the two marked records.
#include "plugins/pluginfixture.h"
#include "support/importfiles.h"

#include "document/nativebytes.h"
#include "platform/cp932.h"
#include "plugins/rkt/rktreader.h"

#include <QStringLiteral>

namespace rk::test {
namespace {

// The colour the reader gives to poles it generates inside a serial range; poles read from records
// get a different colour.
constexpr TColor kSilver = 0xC0C0C0;

class RktReadTest : public PluginFileTest {
protected:
    RktReadTest() : PluginFileTest(RK_PLUGIN_RKTREAD, "TUBES.RKT") {}
    // Runs ReadRktFile on in-memory bytes with a chosen pole capacity, 2000 unless given, going
    // round the plugin entry point so the capacity can be varied.
    static int ReadDirect(const std::string& bytes, PluginData& record, int capacity = 2000) {
        ByteReader in(bytes);
        return ReadRktFile(in, record, nullptr, capacity);
    }
};

TEST_F(RktReadTest, InfoNamesTheFormat) {
    ImportInfo info;
    ASSERT_EQ(plugin.info(&info), 0);
    EXPECT_STREQ(info.Mask, "*.RKT");
    EXPECT_EQ(std::string(info.Description), Cp932("RK-75G(GH)チューブ(*.rkt)"));
    EXPECT_EQ(info.HasOptions, 0);
}

TEST_F(RktReadTest, RecordsBecomeTubePoles) {
    RktFile file;
    // 'B' for the dot and 'R' for the position give 2 and 2 below.
    file.positionDot = 'B';
    file.position = 'R';
    file.charGap = 1;
    file.lineGap = 3;
    file.width = {2, 1}; // 2.1 mm: trunc(2.1 * 8 * 1.5) = 25 dots across
    file.pitchWhole = 300;
    // Pitch is a whole part plus tenths: 300 and 5 make 300.5 mm.
    file.pitchFraction = 5;
    file.vertical = 'V';
    // Letters S, M and L give heights 16, 20 and 26. The quantity 40000 is clamped to 32767, and
    // the 'x' line count gives one line.
    file.Add('S', '1', "S1", "HIDDEN", 1000).Add('M', '2', "M1", "M2", 40000).Add('L', 'x', "L1", "", 0);
    Import read(plugin, File(file.Bytes()));
    ASSERT_EQ(read.result, 0);
    EXPECT_STREQ(read.record.Name, "TUBES.RKT");
    EXPECT_EQ(read.record.WorkType, 0);
    EXPECT_EQ(read.record.Relayout, 1);
    EXPECT_EQ(read.record.ElasticPitch, 1);
    EXPECT_EQ(read.record.PositionDot, 2);
    EXPECT_EQ(read.record.CharGap, 1);
    EXPECT_EQ(read.record.LineGap, 3);
    EXPECT_DOUBLE_EQ(read.record.Width, 2.1);
    EXPECT_DOUBLE_EQ(read.record.Pitch, 300.5);
    const auto poles = read.Poles();
    ASSERT_EQ(poles.size(), 3u);
    const struct { int size, lines, quantity; } want[] = {{16, 1, 1000}, {20, 2, 32767}, {26, 1, 0}};
    for (std::size_t i = 0; i < poles.size(); ++i) {
        SCOPED_TRACE(i);
        const KDat* p = poles[i];
        EXPECT_EQ(p->FontHeight, want[i].size);
        EXPECT_EQ(p->Lines, want[i].lines);
        EXPECT_EQ(p->Quantity, want[i].quantity);
        EXPECT_EQ(p->Height, 25);
        // 300.5 × 8 = 2404 dots along. The 1.5 factor applies only to the width across.
        EXPECT_EQ(p->Width, 2404);
        EXPECT_EQ(p->Font.Name, TubeFamily());
        EXPECT_EQ(p->Position, 2);
        EXPECT_EQ(p->PositionDot, 2);
        EXPECT_EQ(p->Vertical, 1);
        // Every tube pole is cut and has no dividing line, whatever the header says.
        EXPECT_EQ(p->Cut, 1);
        EXPECT_EQ(p->DividingLine, dlNone);
        EXPECT_NE(p->Color, kSilver);
    }
    EXPECT_EQ(Line(poles[0], tagLine2), "HIDDEN");
    EXPECT_EQ(Line(poles[2], tagLine2), "<none>");
}

TEST_F(RktReadTest, HeaderPlacesAndTheSkippedBlock) {
    const struct {
        char dot, position;
        int wantDot, wantPosition;
        bool block;
    } cases[] = {{'F', 'L', 1, 0, true}, {'B', 'R', 2, 2, false}, {'x', 'C', 0, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dot);
        RktFile file;
        file.positionDot = c.dot;
        file.position = c.position;
        file.block = c.block;
        file.Add('M', '1', "A");
        Import read(plugin, File(file.Bytes()));
        ASSERT_EQ(read.result, 0);
        EXPECT_EQ(read.record.PositionDot, c.wantDot);
        ASSERT_NE(read.record.FirstPole, nullptr);
        EXPECT_EQ(read.record.FirstPole->PositionDot, c.wantDot);
        EXPECT_EQ(read.record.FirstPole->Position, c.wantPosition);
        EXPECT_EQ(Line(read.record.FirstPole, tagLine1), "A");
    }
}

// A range runs from a record with a lowercase marker to the next record with the same letter in
// uppercase: n is decimal, x hexadecimal, a letters. The poles between are generated and coloured
// silver; "A1" to "A4" keeps the prefix and counts the trailing digits, up or down.
TEST_F(RktReadTest, SerialRangesFillInThePolesBetween) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, char>> records; // line 1 and marker
        std::vector<std::string> poles;
        std::vector<bool> generated;
    } cases[] = {
        {"decimal upward",
         {{"X", 0}, {"A1", 'n'}, {"A4", 'N'}},
         {"X", "A1", "A2", "A3", "A4"},
         {0, 0, 1, 1, 0}},
        {"decimal downward", {{"A4", 'n'}, {"A1", 'N'}}, {"A4", "A3", "A2", "A1"}, {0, 1, 1, 0}},
        {"hexadecimal", {{"0A", 'x'}, {"0D", 'X'}}, {"0A", "0B", "0C", "0D"}, {0, 1, 1, 0}},
        {"letters", {{"A", 'a'}, {"D", 'A'}}, {"A", "B", "C", "D"}, {0, 1, 1, 0}},
        {"two ranges",
         {{"1", 'n'}, {"3", 'N'}, {"7", 'n'}, {"9", 'N'}},
         {"1", "2", "3", "7", "8", "9"},
         {0, 1, 0, 0, 1, 0}},
        {"an end without a start", {{"A1", 0}, {"A4", 'N'}}, {"A1", "A4"}, {0, 0}},
        {"mismatched markers", {{"A1", 'n'}, {"A4", 'X'}}, {"A1", "A4"}, {0, 0}},
        {"the same text", {{"A1", 'n'}, {"A1", 'N'}}, {"A1", "A1"}, {0, 0}},
        {"no counter", {{"AB", 'n'}, {"CD", 'N'}}, {"AB", "CD"}, {0, 0}},
        {"neighbours", {{"5", 'n'}, {"6", 'N'}}, {"5", "6"}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RktFile file;
        for (const auto& [text, marker] : c.records)
            file.Add('M', '2', text, "TWO", 7, marker);
        Import read(plugin, File(file.Bytes()));
        ASSERT_EQ(read.result, 0);
        EXPECT_EQ(FirstLines(read.record.FirstPole), c.poles);
        std::vector<bool> generated;
        for (const KDat* p : read.Poles()) {
            generated.push_back(p->Color == kSilver);
            EXPECT_EQ(Line(p, tagLine2), "TWO");
            EXPECT_EQ(p->Quantity, 7);
            EXPECT_EQ(p->FontHeight, 20);
            EXPECT_EQ(p->Lines, 2);
        }
        EXPECT_EQ(generated, c.generated);
    }
}

TEST_F(RktReadTest, RangesThatDoNotResolveStayPlain) {
    RktFile file;
    // Two lines differ; a line in another size; a missing second line.
    file.Add('M', '2', "A1", "B1", 1, 'n').Add('M', '2', "A4", "B4", 1, 'N');
    file.Add('M', '1', "C1", "", 1, 'n').Add('L', '1', "C4", "", 1, 'N');
    file.Add('M', '2', "D1", "E", 1, 'n').Add('M', '1', "D4", "", 1, 'N');
    Import read(plugin, File(file.Bytes()));
    ASSERT_EQ(read.result, 0);
    // A range resolves only when both ends agree on everything but the counter. Otherwise both
    // records stay as read and nothing is inserted between them.
    EXPECT_EQ(FirstLines(read.record.FirstPole),
              (std::vector<std::string>{"A1", "A4", "C1", "C4", "D1", "D4"}));
}

// A series that would pass the capacity fails with -1 rather than linking more poles. 1 to 5 makes
// exactly five poles and fits a capacity of 5.
TEST_F(RktReadTest, ASeriesPastTheCapacityIsRefused) {
    const struct {
        const char* what;
        std::string end;
        int capacity;
        int result;
    } cases[] = {
        {"fits exactly", "5", 5, 0},
        {"one too many", "6", 5, -1},
        {"a huge series", "99999999", 2000, -1},
        {"a counter past 32 bits", "99999999999999999999", 2000, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnedRecord owned;
        RktFile file;
        file.Add('M', '1', "1", "", 1, 'n').Add('M', '1', c.end, "", 1, 'N');
        EXPECT_EQ(ReadDirect(file.Bytes(), owned.record, c.capacity), c.result);
        int poles = 0;
        for (const KDat* p = owned.record.FirstPole; p; p = p->NextPole)
            ++poles;
        // Even when refused, the chain never holds more than the capacity; OwnedRecord frees
        // whatever was linked.
        EXPECT_LE(poles, c.capacity);
    }
}

// RKT reads exactly the header's record count. Fewer records than counted, a record cut short, or
// a block or settings cut short each fail with -1, keeping the poles read in full before the
// damage.
TEST_F(RktReadTest, DamagedFilesFail) {
    RktFile full;
    full.Add('M', '1', "A").Add('M', '1', "B").Add('M', '1', "C");
    const std::string bytes = full.Bytes();
    RktFile overcounted;
    overcounted.count = 5;
    overcounted.Add('M', '1', "A").Add('M', '1', "B");
    RktFile blockCut;
    blockCut.block = true;
    const std::string blockBytes = blockCut.Bytes();
    RktFile bad;
    // 'Z' is not a size letter.
    bad.Add('M', '1', "A").Add('Z', '1', "B");
    RktFile empty;
    const struct {
        const char* what;
        std::string bytes;
        int result;
        std::vector<std::string> poles;
    } cases[] = {
        {"no records counted", empty.Bytes(), 0, {}},
        {"records past the count are not read", full.Bytes().substr(0, bytes.size()), 0, {"A", "B", "C"}},
        {"fewer records than counted", overcounted.Bytes(), -1, {"A", "B"}},
        {"the last record cut short", bytes.substr(0, bytes.size() - 1), -1, {"A", "B"}},
        {"the block cut short", blockBytes.substr(0, blockBytes.size() - 1), -1, {}},
        {"settings cut short", bytes.substr(0, 30), -1, {}},
        {"an unknown size letter", bad.Bytes(), -1, {"A", "<none>"}}, // linked before its letter is read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Import read(plugin, File(c.bytes));
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(FirstLines(read.record.FirstPole), c.poles);
    }
}

// Width 4 mm gives 4 × 8 × 1.5 = 48 dots across; pitch 10 mm gives 80 dots along.
TEST_F(RktReadTest, TheHostLaysTheSeriesOutInTheGlyphCells) {
    RktFile file;
    file.width = {4, 0};  // 48 dots across
    file.pitchWhole = 10; // 80 dots along
    file.Add('S', '1', "A1", "", 1, 'n').Add('S', '1', "A3", "", 1, 'N');
    Import read(plugin, File(file.Bytes()));
    ASSERT_EQ(read.result, 0);
    HostDocument host(read.record);
    ASSERT_TRUE(host.loaded);
    EXPECT_EQ(FirstLines(host.doc.HeadPole), (std::vector<std::string>{"A1", "A2", "A3", "<none>"}));
    const talk* line = host.doc.HeadPole->NextPole->FindItemByTag(tagLine1);
    ASSERT_NE(line, nullptr);
    // Size S gives a 16-dot cell, and the line's rectangle is exactly that high.
    EXPECT_EQ(line->Font->Height, 16);
    EXPECT_EQ(line->Rect.Bottom - line->Rect.Top, 16);
}

} // namespace
} // namespace rk::test
