// Filling an editor from an import record: the work properties, the poles
// with their items and pictures, group members, the information pole, the
// empty pole at the end and a document that fills up while loading.
#include "document/loaddocument.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"
#include "support/poleitems.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace rk::test {
namespace {

std::string LineOne(const KDat* pole) {
    const talk* line = pole ? pole->FindItemByTag(tagLine1) : nullptr;
    return line ? line->Text : "<none>";
}

class LoadDocumentTest : public ::testing::Test {
protected:
    // Members are built in declaration order: settings and glyphs exist before doc's constructor
    // uses them. doc is declared last, so it is destroyed first, before the plug-in poles in
    // owned.
    LoadDocumentTest() : doc(settings, glyphs.Head()) {
        doc.PreviewWidth = 400;
        doc.PreviewHeight = 200;
        doc.PanelWidth = 400;
    }

    // A pole as a plug-in makes it: one line of text in a glyph font. The
    // fixture owns it (and, through it, any members it is given).
    KDat* Source(const char* text) {
        // The unique_ptr in owned keeps the pole, and any members given to it, alive until the
        // fixture ends.
        owned.push_back(std::make_unique<KDat>());
        KDat* p = owned.back().get();
        return Fill(p, text);
    }
    // A member: owned by the group pole it is given to.
    static KDat* Member(const char* text) { return Fill(new KDat, text); }
    // Every source pole is 120x48 with pitch 15 and the tube family at 16, and holds one tagLine1
    // item at (30,16)-(62,32). NotActive clears the selection that AddPoleText made, so copies can
    // be checked for nothing active.
    static KDat* Fill(KDat* p, const char* text) {
        p->Width = 120;
        p->Height = 48;
        p->Pitch = 15;
        p->FontHeight = 16;
        p->Font.Name = TubeFamily();
        p->Font.Height = 16;
        talk* line = p->AddPoleText(text);
        line->LineTag = tagLine1;
        line->Font.SetHeight(16);
        line->Rect = {30, 16, 62, 32};
        p->NotActive();
        return p;
    }
    // Links neighbours both ways. The first pole's PrevPole and the last pole's NextPole are left
    // as they were.
    static void Chain(const std::vector<KDat*>& poles) {
        for (std::size_t i = 1; i < poles.size(); ++i) {
            poles[i - 1]->NextPole = poles[i];
            poles[i]->PrevPole = poles[i - 1];
        }
    }
    // The count is set apart from the chain length, so a test can give a group more members than
    // its chain holds.
    static void GiveMembers(KDat* group, const std::vector<KDat*>& members, int count) {
        Chain(members);
        group->FirstMember = members.front();
        group->MemberCount = count;
    }
    // Only FirstPole is set; every other field keeps the default checked in PluginDataDefaults.
    PluginData Record(const std::vector<KDat*>& poles) {
        Chain(poles);
        PluginData record;
        record.FirstPole = poles.empty() ? nullptr : poles.front();
        return record;
    }

    Settings settings;
    GlyphList glyphs;
    std::vector<std::unique_ptr<KDat>> owned; // the plug-in's poles
    EditDocument doc;
};

TEST_F(LoadDocumentTest, PluginDataDefaults) {
    const PluginData record;
    EXPECT_EQ(record.Name[0], 0);
    EXPECT_EQ(record.WorkType, 0);
    EXPECT_DOUBLE_EQ(record.Width, 4.0);
    EXPECT_DOUBLE_EQ(record.Pitch, 20.0);
    EXPECT_EQ(record.Relayout, 1);
    EXPECT_EQ(record.CharGap, 2);
    EXPECT_EQ(record.LineGap, 2);
    EXPECT_EQ(record.InfoPole, nullptr);
    EXPECT_EQ(record.FirstPole, nullptr);
    EXPECT_EQ(record.Reserved, 1);
    EXPECT_EQ(record.Next, nullptr);
}

// Three delivered poles load as four: the loader appends an empty pole, makes it current and sizes
// it from the record's pitch. The record's PositionDot of 2 reaches both the document's DotPrint
// and each loaded pole.
TEST_F(LoadDocumentTest, ThreePolesGiveFourTheLastEmptyAndCurrent) {
    KDat* a = Source("A1");
    KDat* b = Source("B2");
    KDat* c = Source("C3");
    PluginData record = Record({a, b, c});
    const std::string name = Cp932("盤A.qn2");
    std::strcpy(record.Name, name.c_str());
    record.WorkType = wtLongLabelEdge;
    record.Width = 9;
    record.Pitch = 12.5;
    record.CharGap = 3;
    record.LineGap = 4;
    record.ElasticPitch = 1;
    record.PositionDot = 2;

    ASSERT_TRUE(LoadDocument(doc, record));
    EXPECT_EQ(doc.Caption, name);
    EXPECT_EQ(doc.WorkType, wtLongLabelEdge);
    EXPECT_DOUBLE_EQ(doc.WorkWidth, 9);
    EXPECT_DOUBLE_EQ(doc.WorkPitch, 12.5);
    EXPECT_EQ(doc.DefaultCharGap, 3);
    EXPECT_EQ(doc.DefaultLineGap, 4);
    EXPECT_EQ(doc.ElasticPitch, 1);
    EXPECT_EQ(doc.DotPrint, 2);

    ASSERT_EQ(doc.PoleCount, 4);
    EXPECT_EQ(LineOne(doc.PoleByNumber(1)), "A1");
    EXPECT_EQ(LineOne(doc.PoleByNumber(2)), "B2");
    EXPECT_EQ(LineOne(doc.PoleByNumber(3)), "C3");
    KDat* last = doc.PoleByNumber(4);
    EXPECT_FALSE(EditDocument::PoleHasText(last));
    EXPECT_EQ(doc.CurrentPole, last);
    EXPECT_EQ(last->Width, 100); // trunc(12.5 * 8): the document's pitch
    EXPECT_EQ(doc.PoleByNumber(1)->PositionDot, 2);

    // The plug-in's poles are copied, not taken.
    EXPECT_NE(doc.HeadPole, a);
    // The source chain and its poles are untouched: a still links to b and still holds its single
    // line.
    EXPECT_EQ(a->NextPole, b);
    EXPECT_EQ(a->ObjCount, 1);
    EXPECT_EQ(LineOne(a), "A1");
}

TEST_F(LoadDocumentTest, CaptionFromTheName) {
    const struct {
        std::string name;
        std::string caption;
    } cases[] = {
        {"", "C:/data/old.qn2"},                      // no name: the caption stays
        {Cp932("端子"), Cp932("端子")},               // CP932 bytes as they are
        {std::string(80, 'x'), std::string(80, 'x')}, // a full field without its end mark
    };
    // A fresh document for each case keeps one case's caption from leaking into the next. The
    // 80-byte name fills the field with no terminator, yet the caption must come out exactly 80
    // characters, so the loader reads no further than the field.
    for (const auto& c : cases) {
        EditDocument fresh(settings, glyphs.Head());
        fresh.Caption = "C:/data/old.qn2";
        PluginData record;
        std::memcpy(record.Name, c.name.data(), c.name.size());
        ASSERT_TRUE(LoadDocument(fresh, record));
        EXPECT_EQ(fresh.Caption, c.caption);
    }
}

struct InfoCase {
    std::uint8_t type;
    double infoSize;
    bool infoPole;
    double expectedSize;
};

// Google Test calls this to name a parameter in failure output instead of dumping its bytes.
void PrintTo(const InfoCase& c, std::ostream* os) {
    *os << "type " << int(c.type) << ", size " << c.infoSize << (c.infoPole ? ", with pole" : ", no pole");
}

class InfoPoleTest : public LoadDocumentTest, public ::testing::WithParamInterface<InfoCase> {};

// The size survives only for a plate with a positive InfoSize and an information pole; every other
// case ends with size 0. The document always has an information pole, hidden and without a line
// when no size is kept.
TEST_P(InfoPoleTest, OnlyANameplateWithAnInformationPoleKeepsItsSize) {
    const InfoCase c = GetParam();
    PluginData record = Record({Source("A")});
    record.WorkType = c.type;
    record.InfoSize = c.infoSize;
    if (c.infoPole) record.InfoPole = Source("INFO");
    ASSERT_TRUE(LoadDocument(doc, record));
    EXPECT_DOUBLE_EQ(doc.InfoSize, c.expectedSize);
    EXPECT_EQ(doc.InfoPole->Visible, c.expectedSize > 0);
    EXPECT_EQ(LineOne(doc.InfoPole), c.expectedSize > 0 ? "INFO" : "<none>");
}

INSTANTIATE_TEST_SUITE_P(LoadDocument, InfoPoleTest,
                         ::testing::Values(InfoCase{wtPlate, 5, false, 0}, InfoCase{wtPlate, 5, true, 5},
                                           InfoCase{wtTube, 5, true, 0}, InfoCase{wtPlate, 0, true, 0}));

// Record(A, G) loads as three poles: A, the group and the empty end pole. The group's three
// members are copied into a chain of their own in the same order, outside the main chain. GridRows
// drops by members minus one (3 gives 2), and LeafCount 5 counts A, the three members in place of
// the group, and the end pole.
TEST_F(LoadDocumentTest, AGroupPoleBringsCopiesOfItsMembersAndLowersTheGridRows) {
    KDat* group = Source("G");
    GiveMembers(group, {Member("m1"), Member("m2"), Member("m3")}, 3);
    PluginData record = Record({Source("A"), group});
    record.WorkType = wtPlate;
    const int rows = doc.GridRows;

    ASSERT_TRUE(LoadDocument(doc, record));
    ASSERT_EQ(doc.PoleCount, 3);
    KDat* copy = doc.PoleByNumber(2);
    EXPECT_EQ(LineOne(copy), "G");
    ASSERT_EQ(copy->MemberCount, 3);
    std::vector<std::string> texts;
    const KDat* previous = nullptr;
    for (KDat* m = copy->FirstMember; m; m = m->NextPole) {
        EXPECT_EQ(m->PrevPole, previous);
        EXPECT_NE(m, doc.PoleByNumber(3)) << "members stay out of the chain";
        texts.push_back(LineOne(m));
        previous = m;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"m1", "m2", "m3"}));
    EXPECT_NE(copy->FirstMember, group->FirstMember);
    EXPECT_EQ(doc.GridRows, rows - 2);
    EXPECT_EQ(doc.LeafCount(), 5);
}

// Only two members are chained, though the count says 4. The copy's count becomes the two found,
// and rows drop by 2 - 1 = 1.
TEST_F(LoadDocumentTest, AMemberCountBeyondTheMemberChainCopiesWhatIsThere) {
    KDat* group = Source("G");
    GiveMembers(group, {Member("m1"), Member("m2")}, 4);
    PluginData record = Record({group});
    const int rows = doc.GridRows;
    ASSERT_TRUE(LoadDocument(doc, record));
    EXPECT_EQ(doc.HeadPole->MemberCount, 2);
    EXPECT_EQ(doc.GridRows, rows - 1);
}

// With room for two poles, the load reports failure after A and B. No empty end pole is added,
// since the count stays 2, but a current pole is still set.
TEST_F(LoadDocumentTest, TheDocumentFillingUpStopsTheLoadAndKeepsThePolesSoFar) {
    doc.PoleCapacity = 2;
    PluginData record = Record({Source("A"), Source("B"), Source("C"), Source("D")});
    EXPECT_FALSE(LoadDocument(doc, record));
    ASSERT_EQ(doc.PoleCount, 2);
    EXPECT_EQ(LineOne(doc.PoleByNumber(1)), "A");
    EXPECT_EQ(LineOne(doc.PoleByNumber(2)), "B");
    EXPECT_NE(doc.CurrentPole, nullptr);
}

// After A and B, the group needs three member rows, so it is left out whole: no pole, leaf or grid
// row of it is added.
TEST_F(LoadDocumentTest, AGroupThatDoesNotFitWholeIsNotAdded) {
    doc.PoleCapacity = 4;
    KDat* group = Source("G");
    GiveMembers(group, {Member("m1"), Member("m2"), Member("m3")}, 3);
    PluginData record = Record({Source("A"), Source("B"), group});
    const int rows = doc.GridRows;
    EXPECT_FALSE(LoadDocument(doc, record)); // 2 poles + 3 member rows > 4
    EXPECT_EQ(doc.PoleCount, 2);
    EXPECT_EQ(doc.LeafCount(), 2);
    EXPECT_EQ(doc.GridRows, rows);
}

// Work type 9 is refused before any field is written, so the document keeps its default wtTube,
// its empty caption and no poles.
TEST_F(LoadDocumentTest, AnUnknownWorkTypeIsRefusedBeforeAnythingChanges) {
    PluginData record = Record({Source("A")});
    record.WorkType = 9;
    std::strcpy(record.Name, "x");
    EXPECT_FALSE(LoadDocument(doc, record));
    EXPECT_EQ(doc.PoleCount, 0);
    EXPECT_EQ(doc.WorkType, wtTube);
    EXPECT_EQ(doc.Caption, "");
}

// CopyLoadedPole copies the pole's attributes and then each item field by field in stacking order:
// the text line first, then the line and the box. Every copied item ends up inactive.
TEST_F(LoadDocumentTest, PropertiesAndItemsAreCopiedInTheirStackingOrder) {
    KDat* source = Source("T");
    source->Lines = 2;
    source->Quantity = 7;
    source->Position = 2;
    source->Cut = 1;
    source->RotateVertical = 1;
    source->Vertical = 1;
    talk* line = source->New(otLine);
    line->Rect = {1, 2, 30, 40};
    line->LineStyle = psDash;
    line->LineWidth = 3;
    talk* box = source->New(otRect);
    box->Rect = {5, 6, 25, 26};
    box->Fill = 0;
    box->Angle = ang270;
    talk* text = source->FindItemByTag(tagLine1);
    text->Font.SetName(NameplateFamily());
    text->Font.SetHeight(24);
    text->Vertical = 1;
    text->Angle = ang90;
    KDat target;
    ASSERT_TRUE(CopyLoadedPole(target, *source));

    EXPECT_EQ(target.Width, 120);
    EXPECT_EQ(target.Height, 48);
    EXPECT_DOUBLE_EQ(target.Pitch, 15);
    EXPECT_EQ(target.Lines, 2);
    EXPECT_EQ(target.Quantity, 7);
    EXPECT_EQ(target.Position, 2);
    EXPECT_EQ(target.Cut, 1);
    EXPECT_EQ(target.Vertical, 1);
    EXPECT_EQ(target.RotateVertical, 1);
    EXPECT_EQ(target.FontHeight, 16);
    EXPECT_EQ(target.Font.Name, TubeFamily());

    ASSERT_EQ(target.ObjCount, 3);
    // Walks both item chains from Head in step. The assertion on s stops the walk if the target
    // holds more items than the source.
    const talk* s = source->Head;
    for (const talk* t = target.Head; t; t = t->Next, s = s->Next) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(t->ObjType, s->ObjType);
        EXPECT_EQ(t->LineTag, s->LineTag);
        EXPECT_EQ(t->Rect, s->Rect);
        EXPECT_EQ(t->LineStyle, s->LineStyle);
        EXPECT_EQ(t->LineWidth, s->LineWidth);
        EXPECT_EQ(t->Fill, s->Fill);
        EXPECT_EQ(t->Vertical, s->Vertical);
        EXPECT_EQ(t->Angle, s->Angle);
        EXPECT_EQ(t->Text, s->Text);
        EXPECT_EQ(t->Font->Name, s->Font->Name);
        EXPECT_EQ(t->Font->Height, s->Font->Height);
        EXPECT_EQ(t->Active, 0);
    }
    EXPECT_EQ(target.GetActiveCount(), 0);
}

class RelayoutTest : public LoadDocumentTest, public ::testing::WithParamInterface<std::uint8_t> {};

// Three lines with a dotted dividing line and split lines make two items each. Loading with or
// without relayout must leave exactly two of each and one text line, so generated items are not
// added a second time. Without relayout the text keeps the rectangle it was delivered with.
TEST_P(RelayoutTest, GeneratedLinesAreNotThereTwice) {
    KDat* source = Source("A");
    source->Lines = 3;
    source->SetDividingLine(dlDotted); // two items
    source->SetSplitLines(1);          // two items
    PluginData record = Record({source});
    record.WorkType = wtLongLabelEdge;
    record.Relayout = GetParam();
    ASSERT_TRUE(LoadDocument(doc, record));
    EXPECT_EQ(CountTagged(doc.HeadPole, tagDividingLine), 2);
    EXPECT_EQ(CountTagged(doc.HeadPole, tagSplitLine), 2);
    EXPECT_EQ(CountTagged(doc.HeadPole, tagLine1), 1);
    if (GetParam() == 0) {
        EXPECT_EQ(doc.HeadPole->FindItemByTag(tagLine1)->Rect, (TRect{30, 16, 62, 32}))
            << "laid out as delivered";
    }
}

INSTANTIATE_TEST_SUITE_P(LoadDocument, RelayoutTest, ::testing::Values(0, 1));

// 13 pixels wide: the second byte of each row holds pixels 8 to 12.
QImage Picture13() {
    // One bit per pixel, where index 0 is black and index 1 is white. Setting column 12 on every
    // row, besides the diagonal pattern, puts set bits in the second byte of each row.
    QImage picture(13, 3, QImage::Format_Mono);
    picture.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    picture.fill(0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x)
            if ((x + y) % 3 == 0 || x == 12) picture.setPixel(x, y, 1);
    return picture;
}

// The copy must keep the one-bit format, size, color table, row bytes, rectangle and fill, and the
// source's picture must stay unchanged.
TEST_F(LoadDocumentTest, APicture13PixelsWideIsCopiedWithTwoBytesARow) {
    KDat* source = Source("P");
    talk* item = source->New(otImage);
    *item->Image = Picture13();
    item->Rect = {4, 4, 17, 7};
    item->Fill = 1;
    const QImage before = item->Image->copy();

    KDat target;
    ASSERT_TRUE(CopyLoadedPole(target, *source));
    const talk* copy = target.GetLastTalk();
    ASSERT_EQ(copy->ObjType, otImage);
    ASSERT_TRUE(copy->Image);
    const QImage& picture = *copy->Image;
    EXPECT_EQ(picture.format(), QImage::Format_Mono);
    EXPECT_EQ(picture.size(), QSize(13, 3));
    EXPECT_EQ(picture.colorTable(), before.colorTable());
    for (int y = 0; y < 3; ++y) {
        // Only the first two bytes of each row are compared, the ones that hold pixels 0 to 12;
        // padding after them is not compared.
        EXPECT_EQ(std::memcmp(picture.constScanLine(y), before.constScanLine(y), 2), 0) << "row " << y;
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(picture.pixelIndex(x, y), before.pixelIndex(x, y)) << x << "," << y;
    }
    EXPECT_EQ(copy->Rect, (TRect{4, 4, 17, 7}));
    EXPECT_EQ(copy->Fill, 1);
    EXPECT_EQ(*item->Image, before) << "the source keeps its picture";
}

// A 32-bit source picture is copied as one bit per pixel while the source keeps its own format.
// Because the picture holds only black and white, the colors read at every pixel must still match.
TEST_F(LoadDocumentTest, APictureInAnotherFormIsCopiedAsOneBitAndTheSourceKeepsItsForm) {
    KDat* source = Source("P");
    talk* item = source->New(otImage);
    *item->Image = Picture13().convertToFormat(QImage::Format_RGB32);
    KDat target;
    ASSERT_TRUE(CopyLoadedPole(target, *source));
    const QImage& picture = *target.GetLastTalk()->Image;
    EXPECT_EQ(picture.format(), QImage::Format_Mono);
    EXPECT_EQ(item->Image->format(), QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(picture.pixel(x, y), item->Image->pixel(x, y)) << x << "," << y;
}

} // namespace
} // namespace rk::test
