// QnbRead.RKI as the host uses it: the RK-11V's nameplate files made in the
// test, their decimal header, their own code table and their end markers.
#include "plugins/pluginfixture.h"
#include "support/importfiles.h"

#include "document/nativebytes.h"
#include "platform/cp932.h"
#include "plugins/qnb/qnbreader.h"

namespace rk::test {
namespace {

// Fixture bound to the QnbRead plugin. The file name passed here is the name the tests expect back
// in record.Name after an import.
class QnbReadTest : public PluginFileTest {
protected:
    QnbReadTest() : PluginFileTest(RK_PLUGIN_QNBREAD, "PLATE.QNB") {}
};

TEST_F(QnbReadTest, InfoNamesTheFormat) {
    ImportInfo info;
    // info() fills the descriptor and returns 0. The description is compared after conversion to
    // CP932, the byte encoding the plugin hands to the host.
    ASSERT_EQ(plugin.info(&info), 0);
    EXPECT_STREQ(info.Mask, "*.QNB");
    EXPECT_EQ(std::string(info.Description), Cp932("RK-11V 記銘板データ(*.qnb)"));
    EXPECT_EQ(info.HasOptions, 0);
}

TEST_F(QnbReadTest, RecordsBecomeNameplatePoles) {
    QnbFile file;
    file.width = "12.5";
    file.pitch = "9.25";
    file.count = 9; // replaced by the poles kept
    file.Add('L', 1, "A1")
        .Add('M', 2, "B1", "B2")
        .Add('S', 3, "C1", "C2", "C3")
        .Add('?', 2, "D1", "D2", "D3");
    Import read(plugin, File(file.Bytes()));
    ASSERT_EQ(read.result, 0);
    EXPECT_STREQ(read.record.Name, "PLATE.QNB");
    // The header's count of 9 is replaced by 4, the number of poles actually linked. The record
    // with the unknown '?' letter still makes a pole.
    EXPECT_EQ(read.record.PoleCount, 4);
    // WorkType 1, Relayout 1 and both gaps of 2 are set by the reader whatever the file holds.
    EXPECT_EQ(read.record.WorkType, 1);
    EXPECT_EQ(read.record.Relayout, 1);
    EXPECT_EQ(read.record.CharGap, 2);
    EXPECT_EQ(read.record.LineGap, 2);
    EXPECT_DOUBLE_EQ(read.record.Width, 12.5);
    EXPECT_DOUBLE_EQ(read.record.Pitch, 9.25);
    const auto poles = read.Poles();
    ASSERT_EQ(poles.size(), 4u);
    // Sizes by letter: L gives 40, M 24 and S 12, and the unknown '?' falls back to 12. The line
    // count comes from the record, so the '?' record with 2 lines never shows its third text.
    const struct {
        int size, lines;
        const char* texts[3];
    } want[] = {{40, 1, {"A1", "<none>", "<none>"}},
                {24, 2, {"B1", "B2", "<none>"}},
                {12, 3, {"C1", "C2", "C3"}},
                {12, 2, {"D1", "D2", "<none>"}}}; // line 3 only as far as the count goes
    for (std::size_t i = 0; i < poles.size(); ++i) {
        SCOPED_TRACE(i);
        const KDat* p = poles[i];
        // Height is the header width in dots and Width the pitch in dots, at 8 dots per mm: 12.5 ×
        // 8 = 100 and int(9.25 × 8) = 74.
        EXPECT_EQ(p->Height, 100);
        EXPECT_EQ(p->Width, 74);
        EXPECT_DOUBLE_EQ(p->Pitch, 9.25);
        EXPECT_EQ(p->FontHeight, want[i].size);
        EXPECT_EQ(p->Font.Name, NameplateFamily());
        EXPECT_EQ(p->Lines, want[i].lines);
        EXPECT_EQ(p->Vertical, 0);
        EXPECT_EQ(p->DividingLine, dlNone);
        for (int line = 0; line < 3; ++line)
            EXPECT_EQ(Line(p, tagLine1 + line), want[i].texts[line]);
    }
    // A clean import shows no message.
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(QnbReadTest, HeaderMeasuresAndFlags) {
    const struct {
        std::string width, pitch;
        double w, p;
    } cases[] = {{"12.5", "9.25", 12.5, 9.25}, {"8.5", "10.25", 8.5, 10.25}, {"19.5", "99.99", 19.5, 99.99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width + " " + c.pitch);
        QnbFile file;
        file.width = c.width;
        file.pitch = c.pitch;
        file.horizontal = 0; // anything but '1' prints vertically
        // '1' in the dotted flag selects a dotted dividing line on every pole.
        file.dotted = '1';
        file.Add('M', 1, "X");
        Import read(plugin, File(file.Bytes()));
        ASSERT_EQ(read.result, 0);
        EXPECT_DOUBLE_EQ(read.record.Width, c.w);
        EXPECT_DOUBLE_EQ(read.record.Pitch, c.p);
        ASSERT_NE(read.record.FirstPole, nullptr);
        EXPECT_EQ(read.record.FirstPole->Vertical, 1);
        EXPECT_EQ(read.record.FirstPole->DividingLine, dlDotted);
        // Pole width truncates pitch × 8: 10.25 gives 82, and 99.99 gives int(799.92) = 799.
        EXPECT_EQ(read.record.FirstPole->Width, int(c.p * 8));
    }
}

TEST_F(QnbReadTest, TheCodeTable) {
    // The code table maps byte by byte. A NUL or 0xA5 ends the text, each of the listed high codes
    // becomes a two-byte pair, only the first five codes are kept, and any other byte passes
    // through unchanged.
    const struct {
        std::string field;
        std::string text;
    } cases[] = {
        {std::string("A\x7D"
                     "B\xA5"
                     "C",
                     5),
         "A\x81\x80"
         "B"}, // the division sign, ended by 0xA5
        {"\x87\x8C\x8D\x8E\x8F", "\x83\xD3\x81\xA8\x81\xA9\x81\xAA\x81\xAB"},
        {"ABCDEFG", "ABCDE"}, // five codes at most
        {std::string("AB\0CD", 5), "AB"},
        {"@~\x85", "@~\x85"}, // no other conversion
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(ConvertQnbText(c.field), c.text);
        QnbFile file;
        file.Add('M', 1, c.field);
        Import read(plugin, File(file.Bytes()));
        ASSERT_EQ(read.result, 0);
        EXPECT_EQ(Line(read.record.FirstPole, tagLine1), c.text);
    }
}

TEST_F(QnbReadTest, PolesWithoutTextAreDroppedAndNotCounted) {
    QnbFile file;
    file.Add('M', 3, "", "", "").Add('M', 2, "", "B2").Add('M', 1, "", "NOT READ").Add('M', 1, "D");
    Import read(plugin, File(file.Bytes()));
    ASSERT_EQ(read.result, 0);
    // Only the two kept poles are counted, whatever the header's count says.
    EXPECT_EQ(read.record.PoleCount, 2);
    EXPECT_EQ(FirstLines(read.record.FirstPole), (std::vector<std::string>{"", "D"}));
    EXPECT_EQ(Line(read.record.FirstPole, tagLine2), "B2");
}

// Records end at a 0xFF end byte, at the end of the file, or at a record cut short. The result is
// -1 only when nothing follows the header, when the header itself is short, or when a record is
// cut short under a zero count.
TEST_F(QnbReadTest, EndsOfTheRecords) {
    QnbFile ff;
    ff.end = '\xFF';
    ff.Add('M', 1, "A").Add('M', 1, "B");
    QnbFile open;
    open.endMarker = false;
    open.Add('M', 1, "A");
    QnbFile none;
    none.endMarker = false;
    QnbFile cut;
    cut.count = 5;
    cut.endMarker = false;
    cut.Add('M', 1, "A").Add('M', 1, "B");
    QnbFile cutUncounted = cut;
    cutUncounted.count = 0;
    QnbFile negative;
    // 0xFE in the count byte reads as a negative count, and the reader replaces it with the number
    // of poles it kept.
    negative.count = 0xFE;
    negative.endMarker = false;
    negative.Add('M', 1, "A");
    // After the end marker, 24 bytes form what would be another record. The reader must stop at
    // the marker and never read them.
    std::string trailing = QnbFile().Add('M', 1, "A").Bytes() + "R" + std::string(23, 'Z');
    const struct {
        const char* what;
        std::string bytes;
        int result;
        int count;
        std::vector<std::string> poles;
    } cases[] = {
        {"0xFF ends", ff.Bytes(), 0, 2, {"A", "B"}},
        {"the end of the file ends", open.Bytes(), 0, 1, {"A"}},
        {"nothing after the header", none.Bytes(), -1, 0, {}},
        {"records after an end marker are not read", trailing, 0, 1, {"A"}},
        // A record cut short keeps the header's count; the poles before the
        // cut are delivered when it is positive.
        {"cut with a positive count", cut.Bytes().substr(0, cut.Bytes().size() - 3), 0, 5, {"A"}},
        {"cut with no count", cutUncounted.Bytes().substr(0, cutUncounted.Bytes().size() - 3), -1, 0, {"A"}},
        {"negative count, clean end", negative.Bytes(), 0, 1, {"A"}},
        {"header cut short", std::string(88, '\0'), -1, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Import read(plugin, File(c.bytes));
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.record.PoleCount, c.count);
        EXPECT_EQ(FirstLines(read.record.FirstPole), c.poles);
    }
}

// Measures are parsed strictly: a comma, a stray letter, an embedded NUL or "inf" each fail the
// whole import with -1 and link no pole.
TEST_F(QnbReadTest, MeasuresThatAreNoNumbersFailQuietly) {
    const struct {
        std::string width, pitch;
    } cases[] = {{"8,5", "9.25"},
                 {"8.5", "9,25"},
                 {"1x.5", "9.25"},
                 {std::string("8\0"
                              "5",
                              3),
                  "9.25"},
                 {"inf", "9.25"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width + "|" + c.pitch);
        QnbFile file;
        file.width = c.width;
        file.pitch = c.pitch;
        file.Add('M', 1, "A");
        Import read(plugin, File(file.Bytes()));
        EXPECT_EQ(read.result, -1);
        EXPECT_EQ(read.record.FirstPole, nullptr);
    }
    // A path that does not exist also fails with -1. Messages are checked after both the bad
    // numbers and the unopened file, so neither may show anything, unlike RklRead.
    Import missing(plugin, dir / "missing.qnb");
    EXPECT_EQ(missing.result, -1);
    EXPECT_TRUE(messages.texts.empty()) << "QnbRead shows no message";
}

} // namespace
} // namespace rk::test
