// Qn2Read.RKI as the host uses it: the nameplate files of the RK-12V and
// RK-75GH made in the test, with their group runs built into group poles.
#include "plugins/pluginfixture.h"
#include "support/importfiles.h"

#include "document/nativebytes.h"
#include "platform/cp932.h"
#include "plugins/qn2/qn2reader.h"

#include <QStringLiteral>

namespace rk::test {
namespace {

// Collects, in chain order, the text items a group pole carries under tagGroupText, skipping its
// separator lines; the runs below expect the members' own lower or upper texts first and the
// common text last.
std::vector<std::string> GroupTexts(const KDat* group) {
    std::vector<std::string> texts;
    for (const talk* t = group->Head; t; t = t->Next)
        if (t->LineTag == tagGroupText && t->ObjType == otText) texts.push_back(t->Text);
    return texts;
}

// The first group text item whose text equals `text`, or null when the group has none, so a test
// can check one text's rectangle.
const talk* GroupText(const KDat* group, const std::string& text) {
    for (const talk* t = group->Head; t; t = t->Next)
        if (t->LineTag == tagGroupText && t->ObjType == otText && t->Text == text) return t;
    return nullptr;
}

// The separator lines of a group: items under the same tag as its texts, told apart only by being
// otLine.
std::vector<TRect> Separators(const KDat* group) {
    std::vector<TRect> lines;
    for (const talk* t = group->Head; t; t = t->Next)
        if (t->LineTag == tagGroupText && t->ObjType == otLine) lines.push_back(t->Rect);
    return lines;
}

// Each test reads through the installed plug-in, whose record is named after the default file
// PLATES.QN2, or through ReadDirect when exact dot widths matter.
class Qn2ReadTest : public PluginFileTest {
protected:
    Qn2ReadTest() : PluginFileTest(RK_PLUGIN_QN2READ, "PLATES.QN2") {}
    // The reader alone, with texts ten dots a byte wide.
    int ReadDirect(const std::string& bytes, PluginData& record) {
        // The measure makes every text 10 dots a byte whatever the font, so "A" is 10 dots and
        // "XYZ" 30; no progress window is passed.
        ByteReader in(bytes);
        return ReadQn2File(in, record, nullptr,
                           [](const TFont&, const std::string& t) { return 10 * int(t.size()); });
    }
};

// The mask and the CP932 description are what the open dialog's filter list shows; HasOptions 0
// means the plug-in offers no settings.
TEST_F(Qn2ReadTest, InfoNamesTheFormat) {
    ImportInfo info;
    ASSERT_EQ(plugin.info(&info), 0);
    EXPECT_STREQ(info.Mask, "*.QN2");
    EXPECT_EQ(std::string(info.Description), Cp932("RK-12V,RK-75GH記銘板(*.qn2)"));
    EXPECT_EQ(info.HasOptions, 0);
}

TEST_F(Qn2ReadTest, RecordsBecomeNameplatePoles) {
    Qn2File file;
    file.charGap = 3;
    file.lineGap = 6;
    // Whole and fractional millimetres: {6, 5} reads as 6.5 and {15, 25} as 15.25, as the record
    // checks below confirm.
    file.width = {6, 5};
    file.pitch = {15, 25};
    file.dividing = '1';
    file.vertical = 'V';
    file.Add('S', '1', "ONE").Add('M', '3', "L1", "L2", "L3").Add('L', '5', "FIVE", "TWO", "NOT");
    file.Add('M', '0', "ZERO").Add('M', 0x9A, "CLOSE", "TWO").Add('S', '1', "ABCDEFGHI");
    Import read(plugin, File(file.Bytes()));
    ASSERT_EQ(read.result, 0);
    EXPECT_STREQ(read.record.Name, "PLATES.QN2");
    EXPECT_EQ(read.record.WorkType, 1);
    EXPECT_EQ(read.record.Relayout, 1);
    EXPECT_EQ(read.record.ElasticPitch, 0);
    EXPECT_EQ(read.record.CharGap, 3);
    EXPECT_EQ(read.record.LineGap, 6);
    EXPECT_DOUBLE_EQ(read.record.Width, 6.5);
    EXPECT_DOUBLE_EQ(read.record.Pitch, 15.25);
    const auto poles = read.Poles();
    ASSERT_EQ(poles.size(), 6u);
    // The size letter gives the font height (S 12, M 24, L 40 here), and the line count comes from
    // the second byte, so '5' gives two lines and '0' gives one.
    const struct { int size, lines; } want[] = {{12, 1}, {24, 3}, {40, 2}, {24, 1}, {24, 2}, {12, 1}};
    for (std::size_t i = 0; i < poles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(poles[i]->FontHeight, want[i].size);
        EXPECT_EQ(poles[i]->Lines, want[i].lines);
        // At 8 dots a millimetre, 6.5 mm gives 52 dots of height and the 15.25 mm pitch 122 dots
        // of width, the same for every pole.
        EXPECT_EQ(poles[i]->Height, 52);
        EXPECT_EQ(poles[i]->Width, 122);
        EXPECT_EQ(poles[i]->CharGap, 3);
        EXPECT_EQ(poles[i]->DividingLine, dlDotted);
        EXPECT_EQ(poles[i]->Vertical, 1);
        EXPECT_EQ(poles[i]->Font.Name, NameplateFamily());
        EXPECT_EQ(poles[i]->MemberCount, 0);
    }
    EXPECT_EQ(Line(poles[1], tagLine3), "L3");
    EXPECT_EQ(Line(poles[2], tagLine3), "NOT"); // the item stays; the layout shows two lines
    EXPECT_EQ(Line(poles[5], tagLine1), "ABCDEFGHI");
}

// Dividing byte to line: '2' solid, '1' dotted, while '3' and a zero byte both give no line.
TEST_F(Qn2ReadTest, DividingLineOfTheSettings) {
    const struct {
        char byte;
        std::uint8_t line;
    } cases[] = {{'2', dlSolid}, {'1', dlDotted}, {'3', dlNone}, {0, dlNone}};
    for (const auto& c : cases) {
        Qn2File file;
        file.dividing = c.byte;
        file.Add('S', '1', "A");
        Import read(plugin, File(file.Bytes()));
        ASSERT_EQ(read.result, 0);
        EXPECT_EQ(read.record.FirstPole->DividingLine, c.line) << int(c.byte);
    }
}

// Marker 0xA8 opens an upper run and 0x9A closes it; the three records between and including them
// become one pole holding three members.
TEST_F(Qn2ReadTest, AnUpperRunBecomesOneGroupPole) {
    Qn2File file; // 6 mm across: 48 dots; 15 mm pitch: 120 dots
    file.Add('S', '1', "BEFORE").Add('M', 0xA8, "X", "A").Add('S', '1', "Y", "B").Add('L', 0x9A, "Z", "C");
    file.Add('S', '1', "AFTER");
    OwnedRecord owned;
    PluginData& record = owned.record;
    ASSERT_EQ(ReadDirect(file.Bytes(), record), 0);
    const KDat* before = record.FirstPole;
    ASSERT_NE(before, nullptr);
    const KDat* group = before->NextPole;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(FirstLines(record.FirstPole), (std::vector<std::string>{"BEFORE", "<none>", "AFTER"}));
    EXPECT_EQ(before->DividingLine, dlSolid);
    EXPECT_EQ(group->PrevPole, before);

    // All three members take the first member's size, 24 dots, even though Y is 'S' and Z is 'L'.
    ASSERT_EQ(group->MemberCount, 3);
    std::vector<std::string> members;
    for (const KDat* m = group->FirstMember; m; m = m->NextPole) {
        members.push_back(Line(m, tagLine1) + "/" + Line(m, tagLine2));
        EXPECT_EQ(m->FontHeight, 24) << "the first member's size";
        EXPECT_EQ(m->Lines, 2);
    }
    EXPECT_EQ(members, (std::vector<std::string>{"X/A", "Y/B", "Z/C"}));
    const KDat* last = group->FirstMember->NextPole->NextPole;
    EXPECT_EQ(last->DividingLine, dlSolid);
    EXPECT_EQ(group->DividingLine, dlSolid);
    // The group spans its members: 3 × 120 dots wide and 3 × 15 mm of pitch, at the 48-dot height
    // of a 6 mm plate.
    EXPECT_EQ(group->Width, 360);
    EXPECT_DOUBLE_EQ(group->Pitch, 45.0);
    EXPECT_EQ(group->Height, 48);

    // The members keep line 2 in the lower half; line 1 of all of them is
    // the common text in the upper half; separators run down the lower
    // half at each boundary.
    EXPECT_EQ(GroupTexts(group), (std::vector<std::string>{"A", "B", "C", "XYZ"}));
    // One separator at each inner boundary, 120 and 240, and none at the outer edges, all in the
    // lower half from 24 to 48.
    EXPECT_EQ(Separators(group), (std::vector<TRect>{{120, 24, 120, 48}, {240, 24, 240, 48}}));
    const talk* a = GroupText(group, "A");
    ASSERT_NE(a, nullptr);
    // In the run's size, 24 dots: the whole lower half.
    EXPECT_EQ(a->Rect, (TRect{(120 - 10) / 2 + 1, 24, (120 - 10) / 2 + 1 + 10, 48}));
    const talk* c = GroupText(group, "C");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Rect.Left, 240 + (120 - 10) / 2 + 1);
    const talk* common = GroupText(group, "XYZ");
    ASSERT_NE(common, nullptr);
    const int w = 30 + 2 * 2; // three bytes and two character gaps
    // With w = 34 the common text starts at (360 − 34) / 2 − 1 = 162 and fills the upper half, 0
    // to 24.
    EXPECT_EQ(common->Rect, (TRect{(360 - w) / 2 - 1, 0, (360 - w) / 2 - 1 + w, 24}));
    // The group's kind is stored in the Left of its tagGroupKind item's rectangle, not in a field
    // of the pole.
    const talk* kind = group->FindItemByTag(tagGroupKind);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->Rect.Left, gkUpper);
    EXPECT_EQ(group->SplitLines, 1);
}

// Markers 0x97 and 0x89 open and close a lower run; here the group is the head of the chain, so it
// has no previous pole.
TEST_F(Qn2ReadTest, ALowerRunAtTheStartIsTheFirstPole) {
    Qn2File file;
    file.Add('S', 0x97, "A", "X").Add('S', 0x89, "B", "Y").Add('S', '1', "AFTER");
    Import read(plugin, File(file.Bytes()));
    ASSERT_EQ(read.result, 0);
    const KDat* group = read.record.FirstPole;
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->PrevPole, nullptr);
    EXPECT_EQ(group->MemberCount, 2);
    EXPECT_EQ(GroupTexts(group), (std::vector<std::string>{"A", "B", "XY"}));
    const talk* kind = group->FindItemByTag(tagGroupKind);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->Rect.Left, gkLower);
    // The separators of a lower group run up the upper half.
    EXPECT_EQ(Separators(group), (std::vector<TRect>{{120, 0, 120, 24}}));
    EXPECT_EQ(FirstLines(group), (std::vector<std::string>{"<none>", "AFTER"}));

    // The host copies the group with its members.
    HostDocument host(read.record);
    ASSERT_TRUE(host.loaded);
    ASSERT_NE(host.doc.HeadPole, nullptr);
    EXPECT_EQ(host.doc.HeadPole->MemberCount, 2);
    EXPECT_EQ(FirstLines(host.doc.HeadPole->FirstMember), (std::vector<std::string>{"A", "B"}));
}

// Each case is read through the plug-in, and the Import's destructor then checks the plug-in frees
// whatever poles were left, even after a failure.
TEST_F(Qn2ReadTest, DamagedFilesFail) {
    const std::string head = Qn2File().Bytes();
    Qn2File open;
    open.Add('S', '1', "P").Add('S', 0xA8, "A").Add('S', '1', "B");
    Qn2File badMember;
    badMember.Add('S', 0xA8, "A").Add('Q', '1', "B").Add('S', 0x9A, "C");
    Qn2File badLetter;
    badLetter.Add('S', '1', "A").Add('s', '1', "B");
    const std::string cutRun = Qn2File().Add('S', 0xA8, "A").Add('S', 0x9A, "B").Bytes();
    const std::string two = Qn2File().Add('S', '1', "A").Add('S', '1', "B").Bytes();
    const struct {
        const char* what;
        std::string bytes;
        int result;
        std::vector<std::string> poles; // left in the record for the host to free
    } cases[] = {
        {"header and settings only", head, 0, {}},
        {"a record cut short at the end", two.substr(0, two.size() - 5), 0, {"A"}},
        {"settings cut short", head.substr(0, 40), -1, {}},
        {"the file ends inside a run", open.Bytes(), -1, {"P", "A", "B"}},
        {"the closing record cut short", cutRun.substr(0, cutRun.size() - 1), -1, {"A"}},
        // The pole of the bad record is linked before its letter is read.
        {"an unknown size letter in a run", badMember.Bytes(), -1, {"A", "<none>"}},
        {"an unknown size letter", badLetter.Bytes(), -1, {"A", "<none>"}},
    };
    // A failing read still leaves its poles linked in the record, so the chain is compared as well
    // as the result.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Import read(plugin, File(c.bytes));
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(FirstLines(read.record.FirstPole), c.poles);
    }
    // None of the damaged files brings up a message box; only a file that can't be opened shows
    // one.
    EXPECT_TRUE(messages.texts.empty());
    Import missing(plugin, dir / "missing.qn2");
    EXPECT_EQ(missing.result, -1);
    EXPECT_EQ(messages.texts, std::vector<QString>{QStringLiteral("ファイルを開くことができませんでした")});
}

} // namespace
} // namespace rk::test
