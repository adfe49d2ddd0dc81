// Reading hand-built native data files: every work type, the header checks,
// groups, the information pole, custom layouts, pictures, the tube size
// mapping, the relayout flag, the capacity and the progress dialog.
#include "components/readprogress.h"
#include "rvf_builder.h"

#include <gtest/gtest.h>

namespace rk::test {
namespace {

// Gives the font family name used for the text items below; the tests only compare it with the
// names the reader stores on poles and items.
const std::string& Plate() {
    return NameplateFamily();
}

// Two poles: the first with two lines, a free rectangle and the text items
// in file order rectangle, '2', '1'; the second with one line.
std::string TwoPoleFile(int workType) {
    // Builds a header and two pole records for one work type; the header's pole count is written
    // but never checked, since a header-only file reads as an empty document whatever count it
    // carries.
    Rvf f;
    HeaderFields h;
    h.workType = workType;
    // Width and pitch are stored as a whole part and hundredths, so {6, 50} reads back as 6.5 and
    // {15, 50} as 15.5.
    h.width[0] = 6, h.width[1] = 50;
    h.pitch[0] = 15, h.pitch[1] = 50;
    h.poleCount = 2;
    Header(f, h);
    PoleFields a;
    a.pitch[0] = 15, a.pitch[1] = 50;
    a.width = 124;
    a.quantity = 3;
    a.lines = 2;
    // A solid dividing line makes the reader add one generated line item at x = Width - 1, here
    // 123, running the full pole height.
    a.dividing = dlSolid;
    a.cut = 1;
    a.fontHeight = 24;
    Pole(f, a);
    ItemFields rect;
    rect.kind = otRect;
    rect.rect = {2, 3, 40, 30};
    rect.style = psDash;
    rect.lineWidth = 3;
    rect.fill = 0;
    // File order for the first pole is rectangle, '2', '1'; the reader returns them in the reverse
    // order, with the generated dividing line last.
    TextItem(f, rect, "");
    ItemFields line2;
    line2.tag = '2';
    line2.rect = {50, 30, 62, 54};
    line2.font = Plate();
    TextItem(f, line2, "C");
    // Copies the font and text settings of line '2' and changes only the tag and the rectangle.
    ItemFields line1 = line2;
    line1.tag = '1';
    line1.rect = {49, 4, 75, 28};
    TextItem(f, line1, "AB");
    PoleFields b;
    // Only the whole part of the pitch is set, so the pole reads back with a pitch of exactly 10.
    b.pitch[0] = 10;
    b.width = 80;
    b.fontHeight = 12;
    Pole(f, b);
    ItemFields only;
    only.tag = '1';
    only.rect = {20, 10, 50, 22};
    only.font = Plate();
    only.fontHeight = 12;
    TextItem(f, only, "XYZ");
    return f.b;
}

// Runs each test once per work type number given at instantiation.
class NativeReadTest : public NativeFileTest, public ::testing::WithParamInterface<int> {};

TEST_P(NativeReadTest, ReadsThePolesOfEveryWorkType) {
    const int type = GetParam();
    NativeReadInfo info;
    auto doc = Read(TwoPoleFile(type), &info);
    EXPECT_EQ(info.status, NativeReadStatus::Complete);
    EXPECT_EQ(info.page, npTextPage);
    EXPECT_EQ(doc->WorkType, type);
    EXPECT_DOUBLE_EQ(doc->WorkWidth, 6.5);
    EXPECT_DOUBLE_EQ(doc->WorkPitch, 15.5);
    EXPECT_EQ(doc->PoleCount, 2);
    const auto poles = Chain(*doc);
    ASSERT_EQ(poles.size(), 2u);
    EXPECT_EQ(doc->CurrentPole, poles[0]);

    // Pole heights are not stored: the width gives them, half again for tubes.
    const int height = type == wtTube ? 78 : 52;
    // Heights come from the header width at 8 dots a unit, truncated: 6.5 gives 52, and a tube
    // pole takes half again, 78. Only tube and grid-label poles come back rotated, and only plates
    // have ShowQuantity cleared.
    const bool rotated = type == wtTube || type == wtGridLabel;
    KDat& a = *poles[0];
    EXPECT_EQ(a.Height, height);
    EXPECT_EQ(a.Width, 124);
    EXPECT_DOUBLE_EQ(a.Pitch, 15.5);
    EXPECT_EQ(a.Quantity, 3);
    EXPECT_EQ(a.Lines, 2);
    EXPECT_EQ(a.Cut, 1);
    EXPECT_EQ(a.DividingLine, dlSolid);
    EXPECT_EQ(a.FontHeight, 24);
    EXPECT_EQ(a.Font.Name, Plate());
    EXPECT_EQ(a.RotateVertical, rotated ? 1 : 0);
    EXPECT_EQ(a.ShowQuantity, type == wtPlate ? 0 : 1);

    // The file lists the items from the top down; the dividing line made for
    // the record goes on top.
    const auto items = Items(a);
    // Three items come from the file and the fourth is the dividing line generated from the
    // record's dlSolid.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0]->LineTag, '1');
    EXPECT_EQ(items[0]->Text, "AB");
    EXPECT_EQ(items[0]->Rect, (TRect{49, 4, 75, 28}));
    EXPECT_EQ(items[0]->Font->Name, Plate());
    EXPECT_EQ(items[0]->Font->Height, 24);
    EXPECT_EQ(items[1]->LineTag, '2');
    EXPECT_EQ(items[1]->Text, "C");
    EXPECT_EQ(items[1]->Rect, (TRect{50, 30, 62, 54}));
    EXPECT_EQ(items[2]->ObjType, otRect);
    EXPECT_EQ(items[2]->Rect, (TRect{2, 3, 40, 30}));
    EXPECT_EQ(items[2]->LineStyle, psDash);
    EXPECT_EQ(items[2]->LineWidth, 3);
    EXPECT_EQ(items[2]->Fill, 0);
    EXPECT_EQ(items[3]->LineTag, tagDividingLine);
    // The generated dividing line sits at Width - 1 = 123 and spans the whole pole height.
    EXPECT_EQ(items[3]->Rect, (TRect{123, 0, 123, height}));

    KDat& b = *poles[1];
    EXPECT_EQ(b.Height, height);
    EXPECT_EQ(b.Width, 80);
    EXPECT_DOUBLE_EQ(b.Pitch, 10);
    EXPECT_EQ(b.FontHeight, 12);
    ASSERT_EQ(Items(b).size(), 1u);
    EXPECT_EQ(Items(b)[0]->Text, "XYZ");
    EXPECT_EQ(Items(b)[0]->Rect, (TRect{20, 10, 50, 22}));
}

// Work types 0 to 4 are read; 5 is refused as damage in the header test.
INSTANTIATE_TEST_SUITE_P(WorkTypes, NativeReadTest, ::testing::Values(0, 1, 2, 3, 4));

using NativeRead = NativeFileTest;

// Only the version text is checked: it is accepted when the text before its first NUL contains the
// program name, matched case-sensitively, anywhere in it. The id field is ignored.
TEST_F(NativeRead, VersionTextMustContainTheProgramName) {
    const struct {
        std::string version;
        bool accepted;
    } cases[] = {
        {"RK40Win Ver2.0 ", true},
        {"RK40Win Ver1.0 ", true},
        {"xRK40Win", true},
        {"RK40 Win Ver2.0", false},
        {"rk40win Ver2.0 ", false},
        {std::string("Ver\0RK40Win", 11), false}, // only the text before the NUL counts
        {"", false},
    };
    for (const auto& c : cases) {
        Rvf f;
        HeaderFields h;
        h.id = "anything at all!";
        h.version = c.version;
        Header(f, h);
        Pole(f, {});
        auto doc = NewDocument();
        ByteReader in(f.b);
        if (c.accepted) {
            EXPECT_TRUE(ReadNativeFile(in, *doc)) << c.version;
            EXPECT_EQ(doc->PoleCount, 1) << c.version;
        } else {
            // A refused version throws EReadError with a fixed message instead of returning false.
            try {
                ReadNativeFile(in, *doc);
                ADD_FAILURE() << "accepted " << c.version;
            } catch (const EReadError& e) {
                EXPECT_EQ(std::string(e.what()), Cp932("バージョンが異なります"));
            }
        }
    }
}

// A 55-byte prefix is shorter than the header and gives ShortHeader; work type 5, one past the
// types read above, gives Damaged even with a valid pole after it.
TEST_F(NativeRead, ShortHeaderAndUnknownWorkTypeFail) {
    Rvf f;
    Header(f, {});
    NativeReadInfo info;
    Read(f.b.substr(0, 55), &info, false);
    EXPECT_EQ(info.status, NativeReadStatus::ShortHeader);

    HeaderFields h;
    h.workType = 5;
    Rvf g;
    Header(g, h);
    Pole(g, {});
    Read(g.b, &info, false);
    EXPECT_EQ(info.status, NativeReadStatus::Damaged);
}

// With no records after the header the read still completes, leaving no head pole and a pole count
// of zero.
TEST_F(NativeRead, HeaderOnlyIsAnEmptyDocument) {
    Rvf f;
    HeaderFields h;
    h.poleCount = 7; // the count is not read
    Header(f, h);
    NativeReadInfo info;
    auto doc = Read(f.b, &info);
    EXPECT_EQ(info.status, NativeReadStatus::Complete);
    EXPECT_EQ(doc->PoleCount, 0);
    EXPECT_EQ(doc->HeadPole, nullptr);
}

// Page bytes 0 and 1 pass through unchanged and 7 becomes -1; none of them brings a custom layout,
// which page 2 does in the custom layout test.
TEST_F(NativeRead, PageByteTellsTheEditorPage) {
    for (const auto& [byte, page] : {std::pair{0, 0}, {1, 1}, {7, -1}}) {
        Rvf f;
        HeaderFields h;
        h.page = byte;
        Header(f, h);
        NativeReadInfo info;
        auto doc = Read(f.b, &info);
        EXPECT_EQ(info.page, page) << byte;
        EXPECT_EQ(doc->CustomLayout, 0);
    }
}

// Width {12, 100} is 12 plus 100 hundredths, 13.0; an elastic byte of 5 is read back as 1.
TEST_F(NativeRead, HeaderFieldsAreRestored) {
    Rvf f;
    HeaderFields h;
    h.width[0] = 12, h.width[1] = 100; // 13.00
    h.elastic = 5;
    h.secondLines = 2;
    h.secondFontHeight = 20;
    h.defaultLines = 3;
    Header(f, h);
    auto doc = Read(f.b);
    EXPECT_DOUBLE_EQ(doc->WorkWidth, 13.0);
    EXPECT_EQ(doc->ElasticPitch, 1);
    EXPECT_EQ(doc->SecondLines, 2);
    EXPECT_EQ(doc->SecondFontHeight, 20);
    EXPECT_EQ(doc->DefaultLines, 3);
}

TEST_F(NativeRead, StoredAndPiledUpDecorationsBecomeOneSet) {
    // Files written before always carried the generated lines, and a pole
    // read and saved again carried one more set each time.
    Rvf f;
    // Three piled-up copies of one dividing line and two split lines, on a dotted pole with three
    // lines, 100 wide and 48 high.
    Header(f, {});
    PoleFields p;
    p.lines = 3;
    p.split = 1;
    p.dividing = dlDotted;
    p.width = 100;
    Pole(f, p);
    ItemFields text;
    text.tag = '1';
    text.font = Plate();
    text.rect = {10, 2, 30, 14};
    TextItem(f, text, "A");
    for (int copy = 0; copy < 3; ++copy) {
        ItemFields line;
        line.kind = otLine;
        line.tag = tagDividingLine;
        line.rect = {99, 0, 99, 48};
        TextItem(f, line, "");
        line.tag = tagSplitLine;
        line.rect = {0, 16, 100, 16};
        TextItem(f, line, "");
        line.rect = {0, 32, 100, 32};
        TextItem(f, line, "");
    }
    auto doc = Read(f.b);
    const KDat& pole = *doc->HeadPole;
    // The stored copies are dropped and one fresh set is made: dotted gives two dividing lines at
    // x = 99 and 98, and three lines give two splits at y = 16 and 32, the thirds of 48.
    EXPECT_EQ(CountTagged(pole, tagDividingLine), 2); // dotted: two lines
    EXPECT_EQ(CountTagged(pole, tagSplitLine), 2);    // three lines: two splits
    // The set takes the place of the stored lines, below the text that the
    // file lists first.
    const auto items = Items(pole);
    // Two split lines, two dividing lines, then the text, which the file listed first and which
    // therefore comes out last.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0]->LineTag, tagSplitLine);
    EXPECT_EQ(items[2]->LineTag, tagDividingLine);
    EXPECT_EQ(items[2]->Rect, (TRect{99, 0, 99, 48}));
    EXPECT_EQ(items[3]->Rect, (TRect{98, 0, 98, 48}));
    EXPECT_EQ(items[4]->LineTag, '1');
    std::vector<int> ys;
    for (const talk* t : items)
        if (t->LineTag == tagSplitLine) ys.push_back(t->Rect.Top);
    std::sort(ys.begin(), ys.end());
    EXPECT_EQ(ys, (std::vector<int>{16, 32}));
}

TEST_F(NativeRead, PositionDotComesFromTheDocument) {
    // With the tube settings' DotPrint at 2, the two stored dots near the left edge collapse into
    // one dot placed 10 dots from the right edge.
    settings.Work[wsTube].DotPrint = 2;
    Rvf f;
    Header(f, {});
    Pole(f, {});
    ItemFields dot;
    dot.kind = otEllipse;
    dot.tag = tagPositionDot;
    dot.rect = {6, 38, 10, 42}; // a front dot from another machine
    TextItem(f, dot, "");
    TextItem(f, dot, "");
    auto doc = Read(f.b);
    const KDat& pole = *doc->HeadPole;
    ASSERT_EQ(CountTagged(pole, tagPositionDot), 1);
    EXPECT_EQ(pole.FindItemByTag(tagPositionDot)->Rect.Left, pole.Width - 10);
}

// With byte 55 set the stored rectangle is kept; with it clear the text is laid out again.
TEST_F(NativeRead, RelayoutByteLaysOutTheTextAgain) {
    // A 24-dot nameplate glyph is 12 wide; "AB" with a gap of 2 is 26 wide.
    for (const int laidOut : {1, 0}) {
        Rvf f;
        HeaderFields h;
        h.workType = wtPlate;
        h.width[0] = 8; // 64 dots
        h.laidOut = laidOut;
        Header(f, h);
        PoleFields p;
        p.width = 100;
        Pole(f, p);
        ItemFields text;
        text.tag = '1';
        text.font = Plate();
        text.rect = {1, 2, 3, 4};
        TextItem(f, text, "AB");
        auto doc = Read(f.b);
        const TRect r = doc->HeadPole->FindItemByTag('1')->Rect;
        if (laidOut)
            EXPECT_EQ(r, (TRect{1, 2, 3, 4}));
        else
            EXPECT_EQ(r, (TRect{(100 - 26) / 2 - 1, 20, (100 - 26) / 2 - 1 + 26, 44}));
    }
}

// The pole record says 26 but item '1' says 20; the pole takes its size and font name from item
// '1'.
TEST_F(NativeRead, TubeGlyphSizeComesBackFromItemOne) {
    Rvf f;
    Header(f, {});
    PoleFields p;
    p.fontHeight = 26; // 20 stored one class up
    Pole(f, p);
    ItemFields text;
    text.tag = '1';
    text.font = TubeFamily();
    text.fontHeight = 20;
    TextItem(f, text, "R1");
    auto doc = Read(f.b);
    EXPECT_EQ(doc->HeadPole->FontHeight, 20);
    EXPECT_EQ(doc->HeadPole->Font.Name, TubeFamily());
}

// A pole size of 0 stays 0 even when item '1' has 40, while the font name is still taken from the
// item.
TEST_F(NativeRead, AutomaticSizeStaysAutomatic) {
    Rvf f;
    Header(f, {});
    PoleFields p;
    p.fontHeight = 0;
    Pole(f, p);
    ItemFields text;
    text.tag = '1';
    text.font = Plate();
    text.fontHeight = 40;
    TextItem(f, text, "R1");
    auto doc = Read(f.b);
    EXPECT_EQ(doc->HeadPole->FontHeight, 0);
    EXPECT_EQ(doc->HeadPole->Font.Name, Plate());
}

// An item with a negative font height takes the pole's size, here 31, whatever font name it
// carries.
TEST_F(NativeRead, NegativeItemHeightTakesThePoleSize) {
    Rvf f;
    Header(f, {});
    PoleFields p;
    p.fontHeight = 31;
    Pole(f, p);
    ItemFields free;
    free.fontHeight = -12;
    free.font = "X";
    TextItem(f, free, "note");
    auto doc = Read(f.b);
    ASSERT_EQ(Items(*doc->HeadPole).size(), 1u);
    EXPECT_EQ(Items(*doc->HeadPole)[0]->Font->Height, 31);
}

// The 3 x 2 pixels are stored row by row: {0, 1, 255} then {255, 0, 7}; only the zeros come out
// black in a mono image.
TEST_F(NativeRead, PicturePixelZeroIsBlackAnythingElseWhite) {
    Rvf f;
    Header(f, {});
    Pole(f, {});
    ItemFields pic;
    pic.rect = {4, 4, 7, 6};
    ImageItem(f, pic, 3, 2, {0, 1, 255, 255, 0, 7});
    auto doc = Read(f.b);
    const auto items = Items(*doc->HeadPole);
    ASSERT_EQ(items.size(), 1u);
    const QImage& image = *items[0]->Image;
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.format(), QImage::Format_Mono);
    const bool black[2][3] = {{true, false, false}, {false, true, false}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, black[y][x] ? 0u : 0xFFFFFFu) << x << "," << y;
}

// A group record with two members takes the next two pole records as hidden members; the record
// after them is an ordinary pole. Worked: the group's pitch is the members' sum, 12.25 + 8.5 =
// 20.75, and with the header pitch 0 the document's pitch is the first member's, 12.25.
TEST_F(NativeRead, GroupPoleHangsItsMembers) {
    Rvf f;
    HeaderFields h;
    h.workType = wtLongLabelEdge;
    h.pitch[0] = 0; // taken from the group's first member
    Header(f, h);
    PoleFields group;
    group.members = 2;
    group.pitch[0] = 0; // so the document's pitch falls back to the first member's
    Pole(f, group);
    ItemFields g;
    g.tag = tagGroupText;
    g.font = Plate();
    TextItem(f, g, "GRP");
    PoleFields m1;
    m1.pitch[0] = 12, m1.pitch[1] = 25;
    Pole(f, m1);
    PoleFields m2;
    m2.pitch[0] = 8, m2.pitch[1] = 50;
    Pole(f, m2);
    PoleFields after;
    after.pitch[0] = 30;
    Pole(f, after);
    auto doc = Read(f.b);
    EXPECT_EQ(doc->PoleCount, 2);
    // Each group takes away members - 1 rows from the grid, here one.
    EXPECT_EQ(doc->GridRows, doc->PoleCapacity + 1 - 1);
    const auto poles = Chain(*doc);
    ASSERT_EQ(poles.size(), 2u);
    KDat& grp = *poles[0];
    EXPECT_EQ(grp.MemberCount, 2);
    ASSERT_NE(grp.FirstMember, nullptr);
    EXPECT_EQ(grp.FirstMember->PrevPole, nullptr);
    EXPECT_DOUBLE_EQ(grp.FirstMember->Pitch, 12.25);
    ASSERT_NE(grp.FirstMember->NextPole, nullptr);
    EXPECT_EQ(grp.FirstMember->NextPole->NextPole, nullptr);
    EXPECT_FALSE(grp.FirstMember->Visible);
    EXPECT_DOUBLE_EQ(grp.Pitch, 12.25 + 8.5);
    EXPECT_DOUBLE_EQ(doc->WorkPitch, 12.25);
    EXPECT_DOUBLE_EQ(poles[1]->Pitch, 30);
    EXPECT_EQ(poles[1]->PrevPole, &grp);
}

// The group claims five members but the file ends after two, so it keeps two and the document has
// one top-level pole.
TEST_F(NativeRead, GroupKeepsOnlyTheMembersTheFileHolds) {
    Rvf f;
    Header(f, {});
    PoleFields group;
    group.members = 5;
    Pole(f, group);
    Pole(f, {});
    Pole(f, {});
    auto doc = Read(f.b);
    EXPECT_EQ(doc->PoleCount, 1);
    EXPECT_EQ(doc->HeadPole->MemberCount, 2);
    EXPECT_EQ(doc->GridRows, doc->PoleCapacity + 1 - 1);
}

// A group record written with its size one class up (as earlier saves did)
// is read as it stands: the group keeps its record's size.
TEST_F(NativeRead, GroupPoleKeepsItsRecordsSize) {
    // Unlike an ordinary pole, which takes its size from item '1', this group keeps its record's
    // 31 and ignores the item's 26.
    Rvf f;
    HeaderFields h;
    h.workType = wtLongLabelEdge;
    Header(f, h);
    PoleFields group;
    group.members = 1;
    group.fontHeight = 31;
    Pole(f, group);
    ItemFields text;
    text.tag = '1';
    text.font = TubeFamily();
    text.fontHeight = 26;
    TextItem(f, text, "");
    Pole(f, {});
    auto doc = Read(f.b);
    ASSERT_EQ(doc->HeadPole->MemberCount, 1);
    EXPECT_EQ(doc->HeadPole->FontHeight, 31);
}

// With the info byte set, the first pole record becomes the information pole and is not counted
// among the poles.
TEST_F(NativeRead, InformationPoleAndMargins) {
    Rvf f;
    HeaderFields h;
    h.workType = wtPlate;
    h.info = 1;
    h.front[0] = 2, h.front[1] = 30;
    h.back[0] = 1, h.back[1] = 5;
    h.infoDividing = dlThick;
    Header(f, h);
    PoleFields info;
    info.pitch[0] = 12, info.pitch[1] = 50;
    info.width = 100;
    info.dividing = dlSolid;
    info.fontHeight = 0;
    Pole(f, info);
    ItemFields edge;
    edge.kind = otLine;
    edge.tag = tagEdgeLine;
    edge.rect = {1, 0, 1, 32};
    TextItem(f, edge, "");
    ItemFields text;
    text.tag = '1';
    text.font = Plate();
    TextItem(f, text, "INFO");
    Pole(f, {});
    auto doc = Read(f.b);
    // InfoSize is the information pole's pitch {12, 50}; front {2, 30} is 2.3 and back {1, 5} is
    // 1.05.
    EXPECT_DOUBLE_EQ(doc->InfoSize, 12.5);
    EXPECT_DOUBLE_EQ(doc->FrontSpace, 2.3);
    EXPECT_DOUBLE_EQ(doc->BackSpace, 1.05);
    EXPECT_EQ(doc->PoleCount, 1);
    const KDat& ip = *doc->InfoPole;
    EXPECT_TRUE(ip.Visible);
    EXPECT_EQ(ip.Width, 100);
    // The record's dlSolid replaces the header's dlThick and yields one dividing line; the stored
    // edge line is kept.
    EXPECT_EQ(ip.DividingLine, dlSolid); // the record's, after the header's
    ASSERT_NE(ip.FindItemByTag('1'), nullptr);
    EXPECT_EQ(ip.FindItemByTag('1')->Text, "INFO");
    EXPECT_EQ(CountTagged(ip, tagEdgeLine), 1);
    EXPECT_EQ(CountTagged(ip, tagDividingLine), 1);
    // Margin pole widths are the margins at 8 dots a unit, truncated: 2.3 gives 18 and 1.05 gives
    // 8.
    EXPECT_EQ(doc->FrontMarginPole->Width, 18);
    EXPECT_EQ(doc->BackMarginPole->Width, 8);
}

TEST_F(NativeRead, CustomLayoutBlockAndTemplate) {
    Rvf f;
    HeaderFields h;
    h.workType = wtTube;
    h.width[0] = 3, h.width[1] = 10; // 24 dots, 36 for a tube pole
    h.page = 2;
    h.secondLines = 2;
    Header(f, h);
    // After a page-2 header come an area count, six areas of five 16-bit values each (four edges,
    // then a font height) and 42 zero bytes.
    f.u16(5);
    for (int i = 0; i < 6; ++i)
        f.u16(10 * i + 1).u16(10 * i + 2).u16(10 * i + 3).u16(10 * i + 4).u16(20 + i);
    f.zeros(42);
    PoleFields tp;
    tp.width = 160;
    // The first pole record becomes the custom template: five area rectangles, whose fonts give
    // the first five area font names, and one background line.
    Pole(f, tp);
    for (int i = 1; i <= 5; ++i) {
        ItemFields area;
        area.kind = otRect;
        area.tag = i;
        area.style = psClear;
        area.fill = 0;
        area.font = "FONT" + std::to_string(i);
        TextItem(f, area, "");
    }
    ItemFields background;
    background.kind = otLine;
    background.tag = 10;
    TextItem(f, background, "");
    PoleFields p;
    p.lines = 3;
    Pole(f, p);
    ItemFields c;
    // The 'c' item of the first real pole supplies the sixth area font name.
    c.tag = 'c';
    c.font = "SIXTH";
    TextItem(f, c, "x");
    auto doc = Read(f.b);
    EXPECT_EQ(doc->CustomLayout, 1);
    EXPECT_EQ(doc->LineLabelMode, 1);
    EXPECT_EQ(doc->CustomAreaCount, 5);
    EXPECT_EQ(doc->SecondLines, 2);
    for (int i = 0; i < 6; ++i) {
        // Stored Top, Left, Right, Bottom.
        EXPECT_EQ(doc->CustomAreaRects[i], (TRect{10 * i + 2, 10 * i + 1, 10 * i + 3, 10 * i + 4})) << i;
        EXPECT_EQ(doc->CustomAreaFontHeights[i], 20 + i);
    }
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(doc->CustomAreaFontNames[i], "FONT" + std::to_string(i + 1));
    EXPECT_EQ(doc->CustomAreaFontNames[5], "SIXTH");
    const KDat& t = *doc->CustomTemplate;
    EXPECT_EQ(t.Width, 160);
    // Width {3, 10} is 24 dots, so a tube pole is 36 high, and the template takes that same
    // height.
    EXPECT_EQ(t.Height, 36); // the poles' height, not trunc(3.1 * 12) = 37
    EXPECT_EQ(Items(t).size(), 6u);
    EXPECT_EQ(doc->HeadPole->Height, 36);
    EXPECT_EQ(doc->PoleCount, 1);
}

TEST_F(NativeRead, FullDocumentStopsAndSaysSo) {
    // The reader stops at the capacity, here 3, reports Full and keeps the first three poles.
    settings.EditMax = 3;
    Rvf f;
    Header(f, {});
    for (int i = 0; i < 5; ++i)
        Pole(f, {});
    NativeReadInfo info;
    auto doc = Read(f.b, &info, false);
    EXPECT_EQ(info.status, NativeReadStatus::Full);
    EXPECT_EQ(doc->PoleCount, 3);
    EXPECT_EQ(Chain(*doc).size(), 3u);
}

TEST_F(NativeRead, InconsistentBlocksAreLeftOut) {
    Rvf f;
    Header(f, {});
    Pole(f, {});
    ItemFields pic;
    pic.kind = otImage;
    // 4 x 4 pixels announced in a block of 8 + 10 bytes.
    ItemHead(f, pic).u32(18).u32(4).u32(4).zeros(10);
    ItemFields bad = pic;
    bad.kind = 9; // no such kind
    TextItem(f, bad, "skipped");
    // An image with a negative width is dropped; together with kind 9 and the short image that
    // makes three drops.
    ItemHead(f, pic).u32(8).u32(std::uint32_t(-3)).u32(2);
    ItemFields text;
    text.tag = '1';
    ItemHead(f, text).u32(3);
    // A text block without a NUL is still read, as "ABC".
    f.b += "ABC"; // no NUL in the block
    ItemFields name = text;
    name.tag = '2';
    // A 32-byte font name without a NUL is cut to its first 31 characters.
    name.font = std::string(32, 'N'); // no NUL in the name
    TextItem(f, name, "n");
    NativeReadInfo info;
    auto doc = Read(f.b, &info);
    EXPECT_EQ(info.status, NativeReadStatus::Complete);
    EXPECT_EQ(info.droppedItems, 3);
    const auto items = Items(*doc->HeadPole);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->Font->Name, std::string(31, 'N'));
    EXPECT_EQ(items[1]->Text, "ABC");
}

TEST_F(NativeRead, NegativeBlockLengthIsDamage) {
    Rvf f;
    Header(f, {});
    Pole(f, {});
    ItemFields text;
    // As a signed length 0xFFFFFFF0 is negative, and that is treated as damage, not as a cut.
    ItemHead(f, text).u32(0xFFFFFFF0u);
    f.b += "garbage";
    NativeReadInfo info;
    Read(f.b, &info, false);
    EXPECT_EQ(info.status, NativeReadStatus::Damaged);
}

TEST_F(NativeRead, BlockLongerThanTheFileIsACut) {
    Rvf f;
    Header(f, {});
    Pole(f, {});
    Pole(f, {});
    ItemFields text;
    // A length past the end of the data is a cut: both poles are kept and the second one gets no
    // item.
    ItemHead(f, text).u32(0x7FFFFFFF);
    f.b += "short";
    NativeReadInfo info;
    auto doc = Read(f.b, &info);
    EXPECT_EQ(info.status, NativeReadStatus::Cut);
    EXPECT_EQ(doc->PoleCount, 2);
    EXPECT_EQ(Items(*doc->HeadPole->NextPole).size(), 0u);
}

TEST_F(NativeRead, NestingBeyondAnyDocumentIsDamage) {
    Rvf f;
    Header(f, {});
    // A hundred group records, each claiming one member, nest one inside the next; the reader
    // reports damage.
    for (int i = 0; i < 100; ++i) {
        PoleFields p;
        p.members = 1;
        Pole(f, p);
    }
    NativeReadInfo info;
    Read(f.b, &info, false);
    EXPECT_EQ(info.status, NativeReadStatus::Damaged);
}

TEST_F(NativeRead, HugeItemFontHeightsAreMeasured) {
    // Laying out text of a size no document uses still ends (the information
    // pole is laid out on every read, the poles when byte 55 is 0).
    Rvf f;
    HeaderFields h;
    h.workType = wtPlate;
    h.info = 1;
    h.laidOut = 0;
    Header(f, h);
    // With the info byte set, the first pole becomes the information pole, so only the second one
    // is counted, and its height of 30001 is kept.
    for (int pole = 0; pole < 2; ++pole) {
        Pole(f, {});
        ItemFields text;
        text.tag = '1';
        text.fontHeight = 30000 + pole;
        TextItem(f, text, "W");
    }
    auto doc = Read(f.b);
    EXPECT_EQ(doc->PoleCount, 1);
    EXPECT_EQ(doc->HeadPole->FindItemByTag('1')->Font->Height, 30001);
}

// A progress dialog that the operator closes after a number of poles.
struct FakeProgress : ReadProgress {
    QString caption;
    QStringList messages;
    // Starts at -1 so that a call with 0 can be seen.
    int blink = -1;
    bool visible = false;
    // Large enough that the four-pole read below never closes the dialog.
    int closeAfter = 1000;
    void SetCaption(const QString& c) override { caption = c; }
    void SetMessage(const QString& m) override { messages << m; }
    void SetBlinkRate(int r) override { blink = r; }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    bool Visible() const override { return visible; }
    void ProcessEvents() override {
        if (messages.size() > closeAfter) visible = false;
    }
};

TEST_F(NativeRead, ProgressCountsPolesAndCancelStops) {
    Rvf f;
    Header(f, {});
    for (int i = 0; i < 4; ++i)
        Pole(f, {});

    FakeProgress progress;
    auto doc = NewDocument();
    doc->Caption = Cp932("新規1");
    ByteReader in(f.b);
    EXPECT_TRUE(ReadNativeFile(in, *doc, &progress));
    // The caption is the document's caption followed by a fixed suffix; one message is added per
    // pole read, and the dialog is hidden at the end.
    EXPECT_EQ(progress.caption, QStringLiteral("新規1 を読込中．．．"));
    EXPECT_EQ(progress.blink, 0);
    EXPECT_EQ(progress.messages,
              (QStringList{"1 個読込完了", "2 個読込完了", "3 個読込完了", "4 個読込完了"}));
    EXPECT_FALSE(progress.visible);

    FakeProgress cancelling;
    // The third message makes the dialog invisible, so the read stops as Cancelled with the three
    // poles already read.
    cancelling.closeAfter = 2;
    auto doc2 = NewDocument();
    ByteReader in2(f.b);
    NativeReadInfo info;
    EXPECT_FALSE(ReadNativeFile(in2, *doc2, &cancelling, &info));
    EXPECT_EQ(info.status, NativeReadStatus::Cancelled);
    EXPECT_EQ(doc2->PoleCount, 3);
}

} // namespace
} // namespace rk::test
