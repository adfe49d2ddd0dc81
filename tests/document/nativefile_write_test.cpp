// Writing native data files: the exact bytes of a small document, the
// measure encodings, the item '1' a save adds, the tube size mapping, round
// trips that give the same bytes again, and writes that fail.
#include "rvf_builder.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace rk::test {
namespace {

using NativeWrite = NativeFileTest;

// A 2x2 one-bit checker: index 0 is black and index 1 white, so the top-left and bottom-right
// pixels are black. The expected image record in SmallDocumentByteForByte holds these four pixels
// as 0, 255, 255, 0.
QImage Checker2x2() {
    QImage image(2, 2, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    image.setPixel(0, 0, 0);
    image.setPixel(1, 0, 1);
    image.setPixel(0, 1, 1);
    image.setPixel(1, 1, 0);
    return image;
}

// Builds the same one-pole document twice: once through the editing API, and once as expected
// bytes with the Rvf builder. The writer must produce exactly the built bytes. Builder fields left
// unset stand for what the writer puts wherever the document was left at its defaults.
TEST_F(NativeWrite, SmallDocumentByteForByte) {
    auto doc = NewDocument();
    doc->WorkWidth = 4;
    doc->WorkPitch = 20;
    KDat* pole = doc->AppendLastPole(false);
    talk* text = pole->AddPoleText("AB");
    text->LineTag = '1';
    text->Rect = {10, 20, 40, 46};
    text->Font.SetName(NameplateFamily());
    text->Font.SetHeight(24);
    talk* rect = pole->New(otRect);
    rect->Rect = {1, 2, 3, 4};
    rect->LineStyle = psDot;
    // The line width is wider than one byte; the expected record holds 0xFF for it.
    rect->LineWidth = 0x1FF;
    rect->Fill = 0;
    talk* pic = pole->New(otImage);
    pic->Rect = {5, 6, 7, 8};
    *pic->Image = Checker2x2();

    // Items are expected top first: the image made last, then the rectangle, then the text. This
    // is the reverse of the order they were created in.
    Rvf f;
    HeaderFields h; // tube, 4 mm, 20 mm, one pole, information pole's line 1
    Header(f, h);
    PoleFields p;
    p.width = 160;
    p.cut = 1;
    p.fontHeight = 26;
    Pole(f, p);
    const std::string gothic = Cp932("ＭＳ Ｐゴシック");
    // The image and the rectangle were given no font in the document, and are expected with the
    // gothic name and a height of -12.
    ItemFields image;
    image.rect = {5, 6, 7, 8};
    image.fill = 0;
    image.font = gothic;
    image.fontHeight = -12;
    ImageItem(f, image, 2, 2, {0, 255, 255, 0});
    ItemFields shape;
    shape.kind = otRect;
    shape.rect = {1, 2, 3, 4};
    shape.style = psDot;
    shape.lineWidth = 0xFF;
    shape.fill = 0;
    shape.font = gothic;
    shape.fontHeight = -12;
    TextItem(f, shape, "");
    ItemFields line1;
    line1.tag = '1';
    line1.rect = {10, 20, 40, 46};
    line1.font = NameplateFamily();
    TextItem(f, line1, "AB");

    EXPECT_EQ(NativeFileBytes(*doc), f.b);
}

// Encoding rounds to hundredths but can leave the hundredths byte at 100: 12.996 gives {12, 100}
// rather than {13, 0}, and decoding {12, 100} gives 13.0. A value below zero encodes as {0, 0},
// and 300 clamps to {255, 99}. Pole pitches must encode the same as other measures in each case.
TEST_F(NativeWrite, MeasureEncodings) {
    const struct {
        double mm;
        MeasureBytes measure, polePitch;
    } cases[] = {
        {12.996, {12, 100}, {12, 100}}, {2.3, {2, 30}, {2, 30}}, {2.01, {2, 1}, {2, 1}},
        {15.5, {15, 50}, {15, 50}},     {4.0, {4, 0}, {4, 0}},   {0.004, {0, 0}, {0, 0}},
        {1.994, {1, 99}, {1, 99}},      {-3, {0, 0}, {0, 0}},    {300, {255, 99}, {255, 99}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeMeasure(c.mm), c.measure) << c.mm;
        EXPECT_EQ(EncodePolePitch(c.mm), c.polePitch) << c.mm;
    }
    EXPECT_DOUBLE_EQ(DecodeMeasure(12, 100), 13.0);
}

// Each whole number of hundredths must encode to its own digits, e.g. v = 1299 gives 12.99 and
// {12, 99}. Decoding must then give a value that encodes to the same bytes on the next two cycles.
TEST_F(NativeWrite, MeasuresKeepTheirValueThroughSaves) {
    // Every hundredth up to 30 mm, saved and read back three times.
    for (int v = 0; v < 3000; ++v) {
        const double mm = v / 100.0;
        double m = mm, p = mm;
        for (int cycle = 0; cycle < 3; ++cycle) {
            const MeasureBytes a = EncodeMeasure(m);
            const MeasureBytes b = EncodePolePitch(p);
            m = DecodeMeasure(a.whole, a.hundredths);
            p = DecodeMeasure(b.whole, b.hundredths);
            // ASSERT ends the test at the first drifting value instead of repeating the failure
            // for every later cycle and value.
            ASSERT_EQ(a, (MeasureBytes{std::uint8_t(v / 100), std::uint8_t(v % 100)})) << mm;
            ASSERT_EQ(b, a) << mm;
        }
    }
}

// The pole holds only an ellipse. Saving must add an empty text item tagged '1' to the document
// itself, not only to the bytes, which is why the checks after NativeFileBytes look at the pole in
// memory. That item becomes the top shape, and so the first item written.
TEST_F(NativeWrite, EmptyItemOneIsAddedAndKept) {
    auto doc = NewDocument();
    doc->WorkWidth = 4;
    doc->WorkPitch = 20;
    KDat* pole = doc->AppendLastPole(false);
    talk* free = pole->New(otEllipse);
    free->Rect = {1, 1, 9, 9};
    const std::string bytes = NativeFileBytes(*doc);
    const talk* line1 = pole->FindItemByTag('1');
    ASSERT_NE(line1, nullptr);
    EXPECT_EQ(line1, pole->GetTopShape());
    EXPECT_EQ(line1->ObjType, otText);
    EXPECT_EQ(line1->Text, "");
    // The first item of the pole in the file is that item.
    const std::size_t item = kNativeHeaderSize + kPoleRecordSize;
    // The first item starts right after the header and the one pole record; its byte 1 is the
    // object type and byte 2 the tag.
    ASSERT_GT(bytes.size(), item + 3);
    EXPECT_EQ(bytes[item], 0x12);
    EXPECT_EQ(bytes[item + 1], otText);
    EXPECT_EQ(bytes[item + 2], '1');
}

// The size byte at offset 15 of a plain pole record is stored one class up for tube glyph sizes 20
// and 26, while 16 and 31 stay as they are. For example, 20 is stored as 26 and read back as 20. A
// stored 31 reads as 26, so a pole set to 31 comes back at 26 and its file settles after one more
// save.
TEST_F(NativeWrite, TubeGlyphSizesGoOneClassUpInAPlainPolesRecord) {
    const struct {
        int height;
        bool line1; // the pole has its item '1' before the save
        int stored;
        int read; // the size read back: the one item '1' is drawn in
    } cases[] = {
        {20, true, 26, 20},
        {26, true, 31, 26},
        {16, true, 16, 16},
        {31, true, 31, 26},
        // The item '1' the save adds is in the pole's font, and the record
        // says so: the file reads back as the next save writes it.
        {20, false, 26, 20},
        {26, false, 31, 26},
        {31, false, 31, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << (c.line1 ? " with" : " without") << " item '1'");
        auto doc = NewDocument();
        doc->WorkWidth = 4;
        doc->WorkPitch = 20;
        KDat* pole = doc->AppendLastPole(false);
        pole->Font.Name = TubeFamily();
        pole->Font.Height = c.height;
        // Both the font's height and the pole's size byte are set, as the font command sets a
        // pole.
        pole->FontHeight = std::uint8_t(c.height);
        if (c.line1) pole->AddPoleText("T")->LineTag = '1';
        const std::string bytes = NativeFileBytes(*doc);
        EXPECT_EQ(std::uint8_t(bytes[kNativeHeaderSize + 15]), c.stored);
        auto back = Read(bytes);
        EXPECT_EQ(back->HeadPole->FontHeight, c.read);
        const std::string again = NativeFileBytes(*back);
        // Whatever was read back must give the same bytes when saved, read and saved again.
        EXPECT_EQ(NativeFileBytes(*Read(again)), again);
        // A size the family draws is written again as it was.
        if (c.read == c.height) EXPECT_EQ(again, bytes);
    }
}

// A long-label document whose group pole is in the tube glyph font: the
// group's record keeps its size through every save, and so does the pole
// read back, with or without an item '1' on the group.
TEST_F(NativeWrite, GroupPoleInTheTubeFontKeepsItsSizeByte) {
    // Two poles are moved under a group: the group points at m1, the group's next link and m1's
    // back link are cleared, and the pole count drops by the two members. Unlike a plain pole's,
    // the group record's size byte must equal the height unchanged in each of three save cycles.
    for (const int height : {20, 26}) {
        for (const bool line1 : {false, true}) {
            SCOPED_TRACE(testing::Message() << height << (line1 ? " with" : " without") << " item '1'");
            auto doc = NewDocument();
            doc->SetWorkType(wtLongLabelEdge);
            doc->WorkWidth = 9;
            doc->WorkPitch = 20;
            KDat* group = doc->AppendLastPole(false);
            KDat* m1 = doc->AppendLastPole(false);
            KDat* m2 = doc->AppendLastPole(false);
            for (KDat* p : {group, m1, m2}) {
                p->Font.Name = TubeFamily();
                p->Font.Height = height;
                p->FontHeight = std::uint8_t(height);
            }
            m1->AddPoleText("M1")->LineTag = '1';
            m2->AddPoleText("M2")->LineTag = '1';
            group->FirstMember = m1;
            m1->PrevPole = nullptr;
            group->NextPole = nullptr;
            group->MemberCount = 2;
            // The group's pitch is its members' pitches summed.
            group->Pitch = m1->Pitch + m2->Pitch;
            group->AddPoleText("G")->LineTag = tagGroupText;
            if (line1) group->AddPoleText("")->LineTag = '1';
            doc->GroupBuilt(2);
            doc->SetPoleCount(doc->PoleCount - 2);
            doc->SetupMarginPoles();

            std::string bytes = NativeFileBytes(*doc);
            for (int cycle = 0; cycle < 3; ++cycle) {
                ASSERT_GT(bytes.size(), kNativeHeaderSize + kPoleRecordSize);
                // Byte 16 of the first pole record must be 2, so the head pole is written as a
                // group.
                EXPECT_EQ(std::uint8_t(bytes[kNativeHeaderSize + 16]), 2) << "a group record";
                EXPECT_EQ(std::uint8_t(bytes[kNativeHeaderSize + 15]), height) << "save " << cycle;
                auto back = Read(bytes);
                ASSERT_NE(back->HeadPole, nullptr);
                ASSERT_EQ(back->HeadPole->MemberCount, 2);
                EXPECT_EQ(back->HeadPole->FontHeight, height) << "read " << cycle;
                // The members, plain poles, keep theirs through item '1'.
                EXPECT_EQ(back->HeadPole->FirstMember->FontHeight, height);
                // Each cycle checks the bytes that the previous cycle's document wrote.
                bytes = NativeFileBytes(*back);
            }
        }
    }
}

// GetFastTalk's chain runs from the bottom item up, giving "1AB" with B on top; the lambda writes
// "1" for item '1' because its text is empty. The writer stores the top item first, so B's text
// follows the first fixed-size item record. Two round trips must keep the order.
TEST_F(NativeWrite, StackingOrderIsStoredTopFirstAndReadBackUnchanged) {
    auto doc = NewDocument();
    doc->WorkWidth = 4;
    doc->WorkPitch = 20;
    KDat* pole = doc->AppendLastPole(false);
    pole->AddPoleText("")->LineTag = '1';
    pole->NewText("A");
    pole->NewText("B");
    const auto texts = [](const KDat& p) {
        std::string s;
        for (const talk* t = p.GetFastTalk(); t; t = t->Next)
            s += t->LineTag == '1' ? "1" : t->Text;
        return s;
    };
    ASSERT_EQ(texts(*pole), "1AB");
    const std::string bytes = NativeFileBytes(*doc);
    // B, the top item, comes first in the file.
    const std::size_t first = kNativeHeaderSize + kPoleRecordSize;
    EXPECT_EQ(bytes.substr(first + kItemRecordSize, 2), std::string("B\0", 2));
    auto once = Read(bytes);
    EXPECT_EQ(texts(*once->HeadPole), "1AB");
    auto twice = Read(NativeFileBytes(*once));
    EXPECT_EQ(texts(*twice->HeadPole), "1AB");
}

// Finds the first index where the strings differ, or the shorter length when one is a prefix of
// the other. It prints both strings in hex from 8 bytes before that index to 23 after; for a
// difference at 3, that is bytes 0 to 26. Each entry fits the 4-char buffer: a space, two digits
// and the terminator.
std::string DescribeDifference(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    std::string s = "first difference at " + std::to_string(i) + ":";
    for (const std::string* x : {&a, &b}) {
        s += "\n ";
        for (std::size_t k = i > 8 ? i - 8 : 0; k < std::min(x->size(), i + 24); ++k) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", unsigned(std::uint8_t((*x)[k])));
            s += hex;
        }
    }
    return s;
}

// A nameplate with every feature a document can hold.
std::unique_ptr<EditDocument> RichPlate(std::unique_ptr<EditDocument> doc) {
    doc->SetWorkType(wtPlate);
    // All measures here are whole hundredths, so they read back exactly, as RichPlateReadsBack
    // expects with DOUBLE_EQ.
    doc->WorkWidth = 8.25;
    doc->WorkPitch = 20.1;
    doc->FrontSpace = 2.3;
    doc->BackSpace = 2.01;
    doc->InfoSize = 12.5;
    doc->SecondLines = 1;
    doc->SecondFontHeight = 20;
    doc->DefaultLines = 2;
    // A size of 0 on the information pole is its automatic size.
    doc->InfoPole->FontHeight = 0;
    doc->InfoPole->AddPoleText("INFO")->LineTag = '1';
    doc->InfoPole->Visible = true;
    const char* texts[] = {"TB-1", "\x83\x65\x83\x58\x83\x67", "R1"};
    for (int i = 0; i < 3; ++i) {
        KDat* p = doc->AppendLastPole(false);
        // As the font command sets a pole: free items drawn on it then carry
        // the size too (a negative one would become the pole's on reading).
        p->Font.Name = NameplateFamily();
        p->Font.Height = 24;
        p->FontHeight = 24;
        p->Lines = i + 1;
        for (int l = 0; l <= i; ++l) {
            talk* item = p->AddPoleText(texts[l]);
            item->LineTag = PoleTags[std::size_t(l)];
            item->Rect = {8 + l, 4 + 20 * l, 60 + l, 28 + 20 * l};
        }
        p->SetDividingLine(std::uint8_t(i + 1));
        p->SetSplitLines(i == 2);
        p->Quantity = std::int16_t(5 + i);
    }
    // The second pole also gets free items: an image, an ellipse with a negative left coordinate,
    // and a text tagged 'a'.
    KDat* second = doc->HeadPole->NextPole;
    talk* pic = second->New(otImage);
    *pic->Image = Checker2x2();
    pic->Rect = {30, 30, 32, 32};
    talk* shape = second->New(otEllipse);
    shape->Rect = {-5, 3, 70, 40};
    shape->LineStyle = psDashDot;
    talk* para = second->AddPoleText("a2");
    para->LineTag = 'a';

    // A group of two members at the end.
    KDat* group = doc->AppendLastPole(false);
    // Six poles are appended in all, and the two members leave the top-level chain. That leaves
    // four, as RichPlateReadsBack expects, with the group last at a pitch of 12.25 + 7.5 = 19.75.
    KDat* m1 = doc->AppendLastPole(false);
    KDat* m2 = doc->AppendLastPole(false);
    m1->Pitch = 12.25;
    m2->Pitch = 7.5;
    m1->AddPoleText("M1")->LineTag = '1';
    group->FirstMember = m1;
    m1->PrevPole = nullptr;
    group->NextPole = nullptr;
    group->MemberCount = 2;
    group->Pitch = m1->Pitch + m2->Pitch;
    group->AddPoleText("G")->LineTag = tagGroupText;
    doc->GroupBuilt(2);
    doc->SetPoleCount(doc->PoleCount - 2);
    doc->SetupMarginPoles();
    return doc;
}

// A tube custom layout whose template holds four areas and a background.
std::unique_ptr<EditDocument> TubeCustom(std::unique_ptr<EditDocument> doc) {
    doc->WorkWidth = 3.5;
    doc->WorkPitch = 25;
    doc->CustomLayout = 1;
    doc->CustomAreaCount = 4;
    KDat& t = *doc->CustomTemplate;
    t.Width = 200;
    // int(3.5 * 8) is 28, and 28 times 1.5 is 42, the same as the background line's bottom.
    t.Height = int(int(3.5 * 8) * 1.5);
    // Four areas tagged 1 to 4, each a clear, unfilled rectangle placed 10 units apart; area 3,
    // for example, spans {30, 2, 39, 40}. Each has its font name and a height from 16 to 19, kept
    // both on the document and on the template item.
    for (int i = 0; i < 4; ++i) {
        doc->CustomAreaRects[std::size_t(i)] = {10 * i, 2, 10 * i + 9, 40};
        doc->CustomAreaFontHeights[std::size_t(i)] = 16 + i;
        doc->CustomAreaFontNames[std::size_t(i)] = "AREA" + std::to_string(i);
        talk* area = t.New(otRect);
        area->LineTag = i + 1;
        area->LineStyle = psClear;
        area->Fill = 0;
        area->Rect = doc->CustomAreaRects[std::size_t(i)];
        area->Font.SetName(doc->CustomAreaFontNames[std::size_t(i)]);
        area->Font.SetHeight(16 + i);
    }
    talk* bg = t.New(otLine);
    bg->LineTag = 10;
    bg->Rect = {0, 0, 200, 42};
    // Two tube-font poles at sizes 20 and 26, each with an item '1'.
    KDat* p = doc->AppendLastPole(false);
    p->Font.Name = TubeFamily();
    p->FontHeight = 20;
    talk* line = p->AddPoleText("CBL-01");
    line->LineTag = '1';
    line->Rect = {3, 4, 100, 24};
    KDat* q = doc->AppendLastPole(false);
    q->Font.Name = TubeFamily();
    q->FontHeight = 26;
    q->AddPoleText("X")->LineTag = '1';
    doc->SetupMarginPoles();
    return doc;
}

// A document written, read and written again must give the same bytes, and so must a third write.
// Counting dividing-line items after the second read shows that the generated items do not pile up
// across reads: none gives 0, dotted or both ends give 2, any other kind gives 1.
TEST_F(NativeWrite, WrittenFileReadAndWrittenAgainIsTheSame) {
    const auto check = [&](const char* name, EditDocument& doc) {
        const std::string first = NativeFileBytes(doc);
        auto back = Read(first);
        const std::string second = NativeFileBytes(*back);
        EXPECT_EQ(second.size(), first.size()) << name;
        EXPECT_TRUE(second == first) << name << "\n" << DescribeDifference(first, second);
        // And through more cycles, with one set of generated lines each time.
        auto third = Read(second);
        EXPECT_TRUE(NativeFileBytes(*third) == first) << name;
        for (KDat* p = third->HeadPole; p; p = p->NextPole) {
            const int expected = p->DividingLine == dlNone                                      ? 0
                                 : p->DividingLine == dlDotted || p->DividingLine == dlBothEnds ? 2
                                                                                                : 1;
            EXPECT_EQ(CountTagged(*p, tagDividingLine), expected) << name;
        }
    };
    check("plate", *RichPlate(NewDocument()));
    check("tube custom", *TubeCustom(NewDocument()));
}

// After the head pole drops to one line and the second-paragraph count to 0, the four areas must
// survive two round trips. SecondLines reads back as 1, and from the second save on the bytes stay
// the same.
TEST_F(NativeWrite, CustomAreaCountSurvivesAPoleWithFewerLines) {
    // Found by fuzzing: the count was written as the first pole's lines plus
    // the second paragraph's, so a pole that disagreed lost areas each save.
    auto doc = TubeCustom(NewDocument());
    doc->HeadPole->Lines = 1;
    doc->SecondLines = 0;
    auto once = Read(NativeFileBytes(*doc));
    EXPECT_EQ(once->CustomAreaCount, 4);
    const std::string second = NativeFileBytes(*once);
    auto twice = Read(second);
    EXPECT_EQ(twice->CustomAreaCount, 4);
    EXPECT_EQ(twice->SecondLines, 1);
    EXPECT_TRUE(NativeFileBytes(*twice) == second);
}

// Checks what a reader can see: each measure, the counts, a second-line text, the third pole's
// split lines and their two items, and the group's summed pitch. The image is compared as RGB32,
// so only pixel colours count, not the stored format or colour table.
TEST_F(NativeWrite, RichPlateReadsBackItsFeatures) {
    auto doc = RichPlate(NewDocument());
    auto back = Read(NativeFileBytes(*doc));
    EXPECT_EQ(back->WorkType, wtPlate);
    EXPECT_DOUBLE_EQ(back->WorkWidth, 8.25);
    EXPECT_DOUBLE_EQ(back->WorkPitch, 20.1);
    EXPECT_DOUBLE_EQ(back->FrontSpace, 2.3);
    EXPECT_DOUBLE_EQ(back->BackSpace, 2.01);
    EXPECT_DOUBLE_EQ(back->InfoSize, 12.5);
    EXPECT_EQ(back->SecondLines, 1);
    EXPECT_EQ(back->DefaultLines, 2);
    EXPECT_EQ(back->PoleCount, 4);
    EXPECT_EQ(back->GridRows, doc->GridRows);
    const auto poles = Chain(*back);
    ASSERT_EQ(poles.size(), 4u);
    EXPECT_EQ(poles[1]->FindItemByTag('2')->Text, "\x83\x65\x83\x58\x83\x67");
    EXPECT_EQ(poles[2]->SplitLines, 1);
    EXPECT_EQ(CountTagged(*poles[2], tagSplitLine), 2);
    EXPECT_EQ(poles[3]->MemberCount, 2);
    EXPECT_DOUBLE_EQ(poles[3]->Pitch, 19.75);
    const talk* pic = nullptr;
    for (const talk* t : Items(*poles[1]))
        if (t->ObjType == otImage) pic = t;
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Image->convertToFormat(QImage::Format_RGB32),
              Checker2x2().convertToFormat(QImage::Format_RGB32));
}

// Both failing writes must return -1: one into a missing directory, and one cut short by a
// file-size limit. The cut-short write must leave the old file's bytes and no other file in the
// directory. Twenty poles of text make the file larger than the 200-byte limit.
TEST_F(NativeWrite, FailedWritesLeaveTheOldFile) {
    TempDir dir;
    auto doc = NewDocument();
    doc->WorkWidth = 4;
    doc->WorkPitch = 20;
    for (int i = 0; i < 20; ++i)
        doc->AppendLastPole(false)->AddPoleText("SOME TEXT")->LineTag = '1';

    EXPECT_EQ(WriteDataFile(dir / "missing" / "a.rvf", *doc), -1);

    const auto target = dir / "a.rvf";
    WriteAll(target, "OLD");
    // A file-size limit stands in for a full disk.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored, so passing the limit makes the write fail with an error instead of
    // ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so it can be raised back to the old value afterwards.
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = WriteDataFile(target, *doc);
    // The limit and the handler are restored before any check, so a failing expectation cannot
    // leave the process limited.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadAll(target), "OLD");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // With the limit gone, the same write succeeds and the file holds what NativeFileBytes gives.
    EXPECT_EQ(WriteDataFile(target, *doc), 0);
    EXPECT_EQ(ReadAll(target), NativeFileBytes(*doc));
}

} // namespace
} // namespace rk::test
