// RKLRead.RKI as the host uses it: the RK-12V's grid-label files made in the
// test, read into poles, and those poles as the host lays them out.
#include "plugins/pluginfixture.h"
#include "support/importfiles.h"

#include "platform/cp932.h"

#include <QStringLiteral>

namespace rk::test {
namespace {

// Fixture bound to RklRead. "LABELS.RKL" comes back as record.Name after a successful import.
class RklReadTest : public PluginFileTest {
protected:
    RklReadTest() : PluginFileTest(RK_PLUGIN_RKLREAD, "LABELS.RKL") {}
};

TEST_F(RklReadTest, InfoNamesTheFormat) {
    ImportInfo info;
    ASSERT_EQ(plugin.info(&info), 0);
    EXPECT_STREQ(info.Mask, "*.RKL");
    EXPECT_EQ(std::string(info.Description), Cp932("RK-12Vマス目ラベル(*.rkl)"));
    EXPECT_EQ(info.HasOptions, 0);
    // A null descriptor is refused with -1. The plugin exports no read-options symbol, in line
    // with HasOptions being 0.
    EXPECT_EQ(plugin.info(nullptr), -1);
    EXPECT_EQ(plugin.Symbol(kShowReadOptions), nullptr);
}

TEST_F(RklReadTest, RecordsBecomeGridLabelPoles) {
    RklFile file;
    file.charGap = 3;
    file.lineGap = 5;
    // Measures are written as whole and tenths: {9, 5} is 9.5 mm and {12, 5} is 12.5 mm.
    file.width = {9, 5};
    file.pitch = {12, 5};
    file.Add('S', '1', "A1").Add('M', '2', "B1", "B2").Add('L', '3', "C1", "C2", "C3");
    Import read(plugin, File(file.Bytes()));
    ASSERT_EQ(read.result, 0);
    EXPECT_STREQ(read.record.Name, "LABELS.RKL");
    // RKL sets WorkType 2 with ElasticPitch 0. Unlike QnbRead, the character and line gaps are
    // taken from the file.
    EXPECT_EQ(read.record.WorkType, 2);
    EXPECT_EQ(read.record.Relayout, 1);
    EXPECT_EQ(read.record.ElasticPitch, 0);
    EXPECT_EQ(read.record.CharGap, 3);
    EXPECT_EQ(read.record.LineGap, 5);
    EXPECT_DOUBLE_EQ(read.record.Width, 9.5);
    EXPECT_DOUBLE_EQ(read.record.Pitch, 12.5);

    const auto poles = read.Poles();
    ASSERT_EQ(poles.size(), 3u);
    // Sizes by letter here are S 12, M 24 and L 40, and the line count comes from the record's
    // digit.
    const struct {
        int size, lines;
        const char* texts[3];
    } want[] = {
        {12, 1, {"A1", "<none>", "<none>"}}, {24, 2, {"B1", "B2", "<none>"}}, {40, 3, {"C1", "C2", "C3"}}};
    for (std::size_t i = 0; i < poles.size(); ++i) {
        SCOPED_TRACE(i);
        const KDat* p = poles[i];
        // 9.5 mm × 8 gives 76 dots high and 12.5 mm × 8 gives 100 dots wide, every pole alike.
        EXPECT_EQ(p->Height, 76);
        EXPECT_EQ(p->Width, 100);
        EXPECT_DOUBLE_EQ(p->Pitch, 12.5);
        EXPECT_EQ(p->CharGap, 3);
        EXPECT_EQ(p->LineGap, 5);
        EXPECT_EQ(p->FontHeight, want[i].size);
        EXPECT_EQ(p->Font.Name, NameplateFamily());
        EXPECT_EQ(p->Lines, want[i].lines);
        EXPECT_EQ(p->Quantity, 1);
        EXPECT_EQ(p->Position, 1);
        EXPECT_EQ(p->Cut, 0);
        EXPECT_EQ(p->DividingLine, dlNone);
        EXPECT_EQ(p->Vertical, 0);
        for (int line = 0; line < 3; ++line) {
            EXPECT_EQ(Line(p, tagLine1 + line), want[i].texts[line]);
            // Each line item that exists carries the pole's size in its own font as well.
            if (const talk* item = p->FindItemByTag(tagLine1 + line)) {
                EXPECT_EQ(item->Font->Height, want[i].size);
            }
        }
    }
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(RklReadTest, PitchLinesFieldsAndDirection) {
    RklFile file;
    file.pitch = {20, 0};
    file.vertical = 'V';
    // Line digits outside the usable range give one line: '0' and '7' both make one-line poles, so
    // "HIDDEN" is never a shown line.
    file.Add('M', '0', "ZERO").Add('M', '7', "SEVEN", "HIDDEN");
    file.Add('M', '1', "ABCDEFGHIJKLM").Add('M', '1', std::string("\0XYZ", 4), "L2");
    file.Add('M', '1', "A@B~C");
    Import read(plugin, File(file.Bytes()));
    ASSERT_EQ(read.result, 0);
    EXPECT_DOUBLE_EQ(read.record.Pitch, 20.0);
    const auto poles = read.Poles();
    ASSERT_EQ(poles.size(), 5u);
    EXPECT_EQ(poles[0]->Lines, 1);
    EXPECT_EQ(poles[1]->Lines, 1);
    // Pitch {20, 0} is 20.0 mm, which is 160 dots along.
    EXPECT_EQ(poles[0]->Width, 160);
    EXPECT_EQ(Line(poles[2], tagLine1), "ABCDEFGHIJKLM"); // a full field, no NUL
    EXPECT_EQ(Line(poles[3], tagLine1), "<none>");        // first byte 0: no item
    EXPECT_EQ(Line(poles[3], tagLine2), "L2");
    // Both '@' and '~' become the same two-byte pair, whereas QnbRead leaves them unchanged.
    EXPECT_EQ(Line(poles[4], tagLine1), "A\x84\xA0"
                                        "B\x84\xA0"
                                        "C");
    // 'V' in the header makes every pole vertical.
    for (const KDat* p : poles)
        EXPECT_EQ(p->Vertical, 1);
}

// Header and settings with no records is a valid empty import. Cutting the header or the settings
// fails, while a last record cut short is dropped without failing.
TEST_F(RklReadTest, EndsOfTheFile) {
    const std::string head = RklFile().Bytes();
    const std::string two = RklFile().Add('S', '1', "A").Add('S', '1', "B").Bytes();
    const struct {
        const char* what;
        std::string bytes;
        int result;
        std::size_t poles;
    } cases[] = {
        {"header and settings only", head, 0, 0},
        {"a record cut short at the end", two.substr(0, two.size() - 1), 0, 1},
        {"settings cut short", head.substr(0, head.size() - 1), -1, 0},
        {"header cut short", head.substr(0, 10), -1, 0},
        {"empty file", "", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Import read(plugin, File(c.bytes));
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.Poles().size(), c.poles);
    }
}

TEST_F(RklReadTest, UnknownSizeLetterFailsAndLeavesThePolesToFree) {
    Import read(plugin, File(RklFile().Add('S', '1', "A").Add('X', '1', "B").Add('S', '1', "C").Bytes()));
    EXPECT_EQ(read.result, -1);
    EXPECT_EQ(FirstLines(read.record.FirstPole), (std::vector<std::string>{"A", "<none>"}));
}

TEST_F(RklReadTest, AFileThatDoesNotOpenIsToldAndLeavesTheRecord) {
    const struct {
        const char* what;
        std::filesystem::path path;
    } cases[] = {{"missing", dir / "missing.rkl"}, {"a folder", dir.path()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.texts.clear();
        Import read(plugin, c.path);
        EXPECT_EQ(read.result, -1);
        EXPECT_EQ(read.record.FirstPole, nullptr);
        // After a failed open the record has no poles and an empty name, and exactly one message
        // is shown.
        EXPECT_EQ(read.record.Name[0], 0);
        EXPECT_EQ(messages.texts,
                  std::vector<QString>{QStringLiteral("ファイルを開くことができませんでした")});
    }
}

TEST_F(RklReadTest, TheHostLaysThePolesOutInTheGlyphCells) {
    RklFile file;
    file.width = {9, 0};  // 72 dots across
    file.pitch = {12, 5}; // 100 dots along
    file.lineGap = 4;
    file.Add('M', '2', "AB", "CDE");
    Import read(plugin, File(file.Bytes()));
    ASSERT_EQ(read.result, 0);
    // HostDocument hands the imported record to the host, which does the layout checked below.
    HostDocument host(read.record);
    ASSERT_TRUE(host.loaded);
    const KDat* pole = host.doc.HeadPole;
    ASSERT_NE(pole, nullptr);
    EXPECT_EQ(pole->Lines, 2);
    // 24-dot cells 12 wide with the 2-dot character gap between them: two
    // lines 24 high and the 4-dot line gap, centred across 72; each line
    // centred along 100, one dot to the front.
    const talk* l1 = pole->FindItemByTag(tagLine1);
    const talk* l2 = pole->FindItemByTag(tagLine2);
    ASSERT_TRUE(l1 && l2);
    const int w1 = 2 * 12 + 2, w2 = 3 * 12 + 2 * 2, top = (72 - (24 + 4 + 24)) / 2;
    EXPECT_EQ(l1->Rect, (TRect{(100 - w1) / 2 - 1, top, (100 - w1) / 2 - 1 + w1, top + 24}));
    EXPECT_EQ(l2->Rect, (TRect{(100 - w2) / 2 - 1, top + 28, (100 - w2) / 2 - 1 + w2, top + 52}));
}

} // namespace
} // namespace rk::test
