// The custom layout file: header fields, the template and its data areas,
// damaged files and the writer's round trip.
#include "document/customfile.h"

#include "rvf_builder.h"
#include "support/tempdir.h"

#include <cstdio>
#include <set>

namespace rk::test {
namespace {

// The header fields Build writes, in file order: work type, width whole and hundredths, pitch
// whole and hundredths, boundary, area byte. The defaults give width 12.30, pitch 20.50 and six
// areas.
struct CustomHeaderBytes {
    int workType = wtPlate;
    int width[2] = {12, 30};
    int pitch[2] = {20, 50};
    int boundary = 0;
    int areas = 5; // byte 6: the count less one
};

struct AreaFields {
    TRect rect;
    std::string font;
    int fontHeight;
};

// Six areas unlike each other, so a mix-up of any two shows.
const AreaFields kAreas[6] = {
    {{10, 5, 90, 30}, "AreaFontA", 24},    {{10, 35, 90, 60}, "AreaFontB", 20},
    {{10, 65, 90, 95}, "AreaFontC", 31},   {{100, 5, 150, 30}, "AreaFontD", 16},
    {{100, 35, 150, 60}, "AreaFontE", 42}, {{100, 65, 150, 95}, "AreaFontF", 52},
};

// The area item for index i carries tag i + 1, so tags run from 1 to 6. The reader takes each
// area's rect, font name and font height from the item with that tag.
ItemFields AreaItem(int i) {
    ItemFields f;
    f.kind = otRect;
    f.tag = i + 1;
    f.rect = kAreas[i].rect;
    f.style = 5;
    f.fill = 0;
    f.font = kAreas[i].font;
    f.fontHeight = kAreas[i].fontHeight;
    return f;
}

// Background items carry kCustomBackgroundTag, which shows as 10 in the tag lists the tests
// expect.
ItemFields Background(int kind, TRect rect) {
    ItemFields f;
    f.kind = kind;
    f.tag = kCustomBackgroundTag;
    f.rect = rect;
    f.font = "BackFont";
    return f;
}

// A file as the wizard writes it, and where each record ends.
struct CustomFile {
    std::string bytes;
    std::vector<std::size_t> itemEnds; // offsets just past each item
    std::size_t headerEnd = 0;         // past the pole record
};

// Writes the header bytes, a zero byte and a pole record, then the chosen area items in tag order,
// then three background items: a "TITLE" text, a 2×2 image and a line. With the default set that
// makes nine items. headerEnd and itemEnds record the prefix lengths that FileCutAtEveryLength
// treats as record boundaries.
CustomFile Build(const CustomHeaderBytes& h, const std::set<int>& areas = {1, 2, 3, 4, 5, 6},
                 const PoleFields& pole = {}) {
    Rvf f;
    f.u8(h.workType).u8(h.width[0]).u8(h.width[1]).u8(h.pitch[0]).u8(h.pitch[1]).u8(h.boundary).u8(h.areas);
    // This zero byte completes the 8-byte header. The pole record must start at offset
    // kCustomFileHeaderSize, which DamagedBodyIsRefused relies on.
    f.u8(0);
    PoleFields canvas = pole;
    // Whatever pole fields the caller passes, the canvas width is forced to 400.
    canvas.width = 400;
    Pole(f, canvas);
    CustomFile out;
    out.headerEnd = f.b.size();
    for (int i = 0; i < 6; ++i) {
        // A skipped tag leaves a gap, which AreaMissingFromTemplate uses to drop a single area.
        if (!areas.count(i + 1)) continue;
        TextItem(f, AreaItem(i), "");
        out.itemEnds.push_back(f.b.size());
    }
    TextItem(f, Background(otText, {5, 100, 120, 130}), "TITLE");
    out.itemEnds.push_back(f.b.size());
    ImageItem(f, Background(otImage, {0, 0, 2, 2}), 2, 2, {0, 1, 255, 0});
    out.itemEnds.push_back(f.b.size());
    TextItem(f, Background(otLine, {0, 98, 160, 98}), "");
    out.itemEnds.push_back(f.b.size());
    out.bytes = std::move(f.b);
    return out;
}

class CustomFileTest : public NativeFileTest {
protected:
    // The document is returned even when the read fails, so a test can inspect what a refused file
    // left behind.
    std::unique_ptr<EditDocument> ReadCustom(const std::string& bytes, bool expectOk = true) {
        auto doc = NewDocument();
        ByteReader in(bytes);
        EXPECT_EQ(ReadCustomFile(in, *doc), expectOk);
        return doc;
    }
};

TEST_F(CustomFileTest, WizardFileGivesCustomLayoutDocument) {
    CustomHeaderBytes h;
    h.boundary = dlThick;
    auto doc = ReadCustom(Build(h).bytes);

    EXPECT_EQ(doc->WorkType, wtPlate);
    EXPECT_NEAR(doc->WorkWidth, 12.30, 1e-9);
    EXPECT_NEAR(doc->WorkPitch, 20.50, 1e-9);
    EXPECT_EQ(doc->CustomLayout, 1);
    EXPECT_EQ(doc->LineLabelMode, 1);
    EXPECT_EQ(doc->ElasticPitch, 0);
    // The default area byte 5 gives six areas.
    EXPECT_EQ(doc->CustomAreaCount, 6);

    ASSERT_EQ(Chain(*doc).size(), 1u);
    KDat* first = doc->HeadPole;
    EXPECT_EQ(doc->PoleCount, 1);
    EXPECT_EQ(doc->CurrentPole, first);
    EXPECT_EQ(first->DividingLine, dlThick);
    EXPECT_EQ(first->Cut, 0);
    EXPECT_GT(first->Height, 0);

    const KDat& tmpl = *doc->CustomTemplate;
    EXPECT_TRUE(tmpl.Visible);
    EXPECT_EQ(tmpl.Zoom(), 1);
    EXPECT_EQ(tmpl.Height, first->Height);
    EXPECT_EQ(tmpl.Width, first->Width);
    EXPECT_EQ(tmpl.MemberCount, 0);
    // The file lists from the top down: its first item is the template's top.
    std::vector<int> tags;
    // Walking from the last item back through Prev gives file order: the six areas, then the three
    // background items.
    for (const talk* t = tmpl.GetLastTalk(); t; t = t->Prev)
        tags.push_back(t->LineTag);
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 4, 5, 6, 10, 10, 10}));
    // GetFastTalk is the file's last item, the line. One Next up is the image and two up is the
    // "TITLE" text.
    const talk* title = tmpl.GetFastTalk()->Next->Next;
    EXPECT_EQ(title->Text, "TITLE");
    EXPECT_EQ(tmpl.GetFastTalk()->Next->ObjType, otImage);

    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc->CustomAreaRects[i], kAreas[i].rect);
        EXPECT_EQ(doc->CustomAreaFontHeights[i], kAreas[i].fontHeight);
        EXPECT_EQ(doc->CustomAreaFontNames[i], kAreas[i].font);
    }
}

TEST_F(CustomFileTest, WorkTypeFromByteZero) {
    for (int type = wtTube; type <= wtLongLabelCentre; ++type) {
        SCOPED_TRACE(type);
        CustomHeaderBytes h;
        h.workType = type;
        EXPECT_EQ(ReadCustom(Build(h).bytes)->WorkType, type);
    }
}

struct MeasureCase {
    int whole, hundredths;
    double mm;
};

TEST_F(CustomFileTest, WidthAndPitchFromWholeAndHundredths) {
    // mm is whole + hundredths / 100. {255, 100} gives 255 + 1.00 = 256.0, so 100 hundredths is
    // accepted, while 101 is refused in BadHeaderBytesAreRefused.
    const MeasureCase cases[] = {{12, 29, 12.29},   {12, 30, 12.30}, {0, 5, 0.05},
                                 {255, 100, 256.0}, {3, 0, 3.0},     {0, 0, 0.0}};
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.mm);
        CustomHeaderBytes h;
        h.width[0] = h.pitch[0] = c.whole;
        h.width[1] = h.pitch[1] = c.hundredths;
        auto doc = ReadCustom(Build(h).bytes);
        EXPECT_NEAR(doc->WorkWidth, c.mm, 1e-9);
        EXPECT_NEAR(doc->WorkPitch, c.mm, 1e-9);
    }
}

struct BoundaryCase {
    int byte;
    int dividing;
    int cut;
};

TEST_F(CustomFileTest, BoundaryGivesFirstPolesDividingLineOrCut) {
    // A tube pole starts with the cut flag; the boundary byte decides it.
    const BoundaryCase cases[] = {{0, dlNone, 0}, {1, dlSolid, 0}, {3, dlThick, 0}, {5, dlBothEnds, 0},
                                  {6, dlNone, 1}, {7, dlNone, 1},  {255, dlNone, 1}};
    for (const BoundaryCase& c : cases) {
        SCOPED_TRACE(c.byte);
        CustomHeaderBytes h;
        h.workType = wtTube;
        h.boundary = c.byte;
        auto doc = ReadCustom(Build(h).bytes);
        ASSERT_NE(doc->HeadPole, nullptr);
        EXPECT_EQ(doc->HeadPole->DividingLine, c.dividing);
        EXPECT_EQ(CountTagged(*doc->HeadPole, tagDividingLine) > 0, c.dividing != dlNone);
        EXPECT_EQ(doc->HeadPole->Cut, c.cut);
    }
}

struct AreaCountCase {
    int byte;
    int count, lines, secondLines;
};

TEST_F(CustomFileTest, AreaCountSplitsIntoTwoParagraphs) {
    // The count is the byte plus one. The first paragraph takes up to three lines and the rest go
    // to the second, so byte 4 gives five areas split 3 + 2.
    const AreaCountCase cases[] = {{0, 1, 1, 0}, {1, 2, 2, 0}, {2, 3, 3, 0},
                                   {3, 4, 3, 1}, {4, 5, 3, 2}, {5, 6, 3, 3}};
    for (const AreaCountCase& c : cases) {
        SCOPED_TRACE(c.byte);
        CustomHeaderBytes h;
        h.areas = c.byte;
        auto doc = ReadCustom(Build(h).bytes);
        EXPECT_EQ(doc->CustomAreaCount, c.count);
        ASSERT_NE(doc->HeadPole, nullptr);
        EXPECT_EQ(doc->HeadPole->Lines, c.lines);
        EXPECT_EQ(doc->DefaultLines, c.lines);
        EXPECT_EQ(doc->SecondLines, c.secondLines);
    }
}

TEST_F(CustomFileTest, BadHeaderBytesAreRefused) {
    struct Case {
        const char* what;
        void (*change)(CustomHeaderBytes&);
    };
    const Case cases[] = {
        {"work type 5", [](CustomHeaderBytes& h) { h.workType = 5; }},
        {"work type 255", [](CustomHeaderBytes& h) { h.workType = 255; }},
        {"seven areas", [](CustomHeaderBytes& h) { h.areas = 6; }},
        {"255 areas", [](CustomHeaderBytes& h) { h.areas = 255; }},
        {"width hundredths 101", [](CustomHeaderBytes& h) { h.width[1] = 101; }},
        {"pitch hundredths 255", [](CustomHeaderBytes& h) { h.pitch[1] = 255; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CustomHeaderBytes h;
        c.change(h);
        auto doc = ReadCustom(Build(h).bytes, false);
        // After a refusal, WorkType is still no higher than wtLongLabelCentre, so a refused byte
        // such as 5 or 255 is not left in the document.
        EXPECT_LE(doc->WorkType, wtLongLabelCentre);
    }
}

TEST_F(CustomFileTest, DamagedBodyIsRefused) {
    const CustomFile good = Build({});
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string wrongMarker = good.bytes;
    // An item marker is put where the pole marker must follow the header.
    wrongMarker[kCustomFileHeaderSize] = char(kItemMarker);
    std::string trailing = good.bytes + char(kPoleMarker);
    // A last item whose block runs past the end of the file.
    Rvf runsPast;
    runsPast.b = good.bytes;
    // An extra text item claims a block of 1000 bytes, but only 3 bytes follow it.
    ItemHead(runsPast, Background(otText, {0, 0, 10, 10})).u32(1000);
    runsPast.b += "abc";
    Rvf picturePast;
    picturePast.b = good.bytes;
    // An image block claims 8 + 100 bytes for a 10 by 10 picture, but only 20 bytes follow.
    ItemHead(picturePast, Background(otImage, {0, 0, 10, 10})).u32(8 + 100).u32(10).u32(10);
    picturePast.b += std::string(20, '\1');
    Rvf negative;
    // The second area's item is rebuilt with a block length of 0xFFFFFFFF, which is -1 as a signed
    // 32-bit value. The rest of the file is spliced back unchanged around it.
    negative.b = good.bytes.substr(0, good.itemEnds[0]);
    ItemHead(negative, AreaItem(1)).u32(0xFFFFFFFF);
    negative.b += good.bytes.substr(good.itemEnds[1]);
    const Case cases[] = {
        {"no pole marker", wrongMarker},         {"byte after the items", trailing},
        {"text block past the end", runsPast.b}, {"picture past the end", picturePast.b},
        {"negative block length", negative.b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadCustom(c.bytes, false);
    }
}

// A prefix of a file is either refused or, when it ends just behind an item
// and still holds every area the header counts, a whole file of fewer items.
TEST_F(CustomFileTest, FileCutAtEveryLength) {
    CustomHeaderBytes h;
    h.areas = 4; // five areas; the sixth and the background may be missing
    const CustomFile file = Build(h);
    // For each prefix length n, whole counts the items that end within n, and boundary marks
    // whether n ends exactly on the header or on an item. For example, n equal to itemEnds[4]
    // gives whole 5 on a boundary and succeeds with the sixth area empty. n equal to headerEnd has
    // whole 0 and is refused.
    for (std::size_t n = 0; n <= file.bytes.size(); ++n) {
        SCOPED_TRACE(n);
        std::size_t whole = 0;
        bool boundary = n == file.headerEnd;
        for (std::size_t end : file.itemEnds) {
            if (end <= n) ++whole;
            boundary = boundary || end == n;
        }
        const bool expected = boundary && whole >= 5;
        auto doc = NewDocument();
        ByteReader in(std::string_view(file.bytes).substr(0, n));
        ASSERT_EQ(ReadCustomFile(in, *doc), expected);
        if (!expected) continue;
        EXPECT_EQ(Items(*doc->CustomTemplate).size(), whole);
        EXPECT_EQ(doc->CustomAreaRects[4], kAreas[4].rect);
        // The sixth area is filled only when its item lies inside the prefix; otherwise its rect
        // stays default.
        EXPECT_EQ(doc->CustomAreaRects[5], whole >= 6 ? kAreas[5].rect : TRect{});
    }
}

TEST_F(CustomFileTest, AreaMissingFromTemplate) {
    // One the header counts: refused.
    CustomHeaderBytes five;
    five.areas = 4;
    // Leaving out area 5 while the header counts five areas makes the read fail. The later read
    // without area 6 succeeds with that slot zeroed, while area 5's font is still read.
    ReadCustom(Build(five, {1, 2, 3, 4, 6}).bytes, false);
    // One beyond the count: left empty.
    auto doc = ReadCustom(Build(five, {1, 2, 3, 4, 5}).bytes);
    EXPECT_EQ(doc->CustomAreaRects[5], TRect{});
    EXPECT_EQ(doc->CustomAreaFontHeights[5], 0);
    EXPECT_EQ(doc->CustomAreaFontNames[5], "");
    EXPECT_EQ(doc->CustomAreaFontNames[4], kAreas[4].font);
}

TEST_F(CustomFileTest, TemplateDecorationsFitTheFirstPole) {
    PoleFields canvas;
    canvas.dividing = dlSolid;
    // A solid dividing line on the pole adds one line to the template. It runs down x = Width - 1
    // over the head pole's height and sits below the nine file items, giving 10 items in all.
    auto doc = ReadCustom(Build({}, {1, 2, 3, 4, 5, 6}, canvas).bytes);
    const KDat& tmpl = *doc->CustomTemplate;
    ASSERT_EQ(CountTagged(tmpl, tagDividingLine), 1);
    const talk* line = tmpl.FindItemByTag(tagDividingLine);
    EXPECT_EQ(line->Rect, (TRect{tmpl.Width - 1, 0, tmpl.Width - 1, doc->HeadPole->Height}));
    // The pole's own line lies below the file's items, which keep their order.
    EXPECT_EQ(tmpl.GetFastTalk(), line);
    EXPECT_EQ(tmpl.GetLastTalk()->LineTag, 1);
    EXPECT_EQ(Items(tmpl).size(), 10u);
}

TEST_F(CustomFileTest, ReadsFromAnOpenFile) {
    const std::string bytes = Build({}).bytes;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
    ASSERT_TRUE(file);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
    // The file is rewound after writing so that the read starts at byte 0. A null FILE* makes the
    // read fail.
    std::rewind(file.get());
    auto doc = NewDocument();
    EXPECT_TRUE(ReadCustomFile(file.get(), *doc));
    EXPECT_EQ(doc->CustomAreaFontNames[5], kAreas[5].font);
    auto none = NewDocument();
    EXPECT_FALSE(ReadCustomFile(static_cast<std::FILE*>(nullptr), *none));
}

// ---- Writer ---------------------------------------------------------------

TEST(CustomFileHeaderTest, BytesAsTheReaderTakesThem) {
    CustomFileHeader h;
    h.WorkType = wtLongLabelEdge;
    h.Width = 12.3; // a plain truncation would store 12 and 29
    h.Pitch = 7.05;
    h.Boundary = kCustomBoundaryCut;
    h.AreaCount = 5;
    ByteWriter out;
    WriteCustomFileHeader(out, h);
    // Expected bytes: type 3, width 12 and 30, pitch 7 and 5, boundary 6 for kCustomBoundaryCut
    // (which the reader turns into a cut), area byte 5 - 1 = 4, and the closing zero.
    EXPECT_EQ(out.Data(), std::string({3, 12, 30, 7, 5, 6, 4, 0}));
}

TEST(CustomFileHeaderTest, AreaCountKeptToOneToSix) {
    // The byte is the count kept to 1..6, less one: counts 0 and 1 write 0, and counts 6 and 9
    // write 5.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {6, 5}, {9, 5}};
    for (const auto& [count, byte] : cases) {
        CustomFileHeader h;
        h.AreaCount = count;
        ByteWriter out;
        WriteCustomFileHeader(out, h);
        EXPECT_EQ(out.Data()[6], char(byte)) << count;
    }
}

class CustomFileRoundTrip : public CustomFileTest {};

TEST_F(CustomFileRoundTrip, WizardLayoutComesBackAsDocument) {
    KDat canvas;
    canvas.Width = 400;
    canvas.Height = 200;
    // Bottom first: a background text, then the areas, the last on top.
    talk* back = canvas.New(otText);
    back->LineTag = kCustomBackgroundTag;
    back->Text = "BACK";
    back->Rect = {1, 2, 50, 20};
    for (int i = 0; i < 6; ++i) {
        talk* area = canvas.New(otRect);
        area->LineTag = i + 1;
        area->Rect = kAreas[i].rect;
        area->LineStyle = 5;
        area->Fill = 0;
        area->Font.SetName(kAreas[i].font);
        area->Font.SetHeight(kAreas[i].fontHeight);
    }
    CustomFileHeader h;
    h.WorkType = wtGridLabel;
    h.Width = 12.3;
    h.Pitch = 30.07;
    h.Boundary = dlCentre;
    // An area count of 4 gives one line in the second paragraph. All six area rects still come
    // back, because areas past the count are read when they are present.
    h.AreaCount = 4;

    TempDir dir;
    const auto path = dir / "LAYOUT.RCX";
    // WriteCustomFile returns 0 on success and -1 on failure.
    ASSERT_EQ(WriteCustomFile(path, h, canvas), 0);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    ASSERT_TRUE(file);
    auto doc = NewDocument();
    ASSERT_TRUE(ReadCustomFile(file.get(), *doc));

    EXPECT_EQ(doc->WorkType, wtGridLabel);
    EXPECT_NEAR(doc->WorkWidth, 12.3, 1e-9);
    EXPECT_NEAR(doc->WorkPitch, 30.07, 1e-9);
    EXPECT_EQ(doc->HeadPole->DividingLine, dlCentre);
    EXPECT_EQ(doc->CustomAreaCount, 4);
    EXPECT_EQ(doc->SecondLines, 1);
    std::vector<int> tags;
    for (const talk* t = doc->CustomTemplate->GetFastTalk(); t; t = t->Next)
        tags.push_back(t->LineTag);
    EXPECT_EQ(tags, (std::vector<int>{10, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(doc->CustomTemplate->GetFastTalk()->Text, "BACK");
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(doc->CustomAreaRects[i], kAreas[i].rect);
        EXPECT_EQ(doc->CustomAreaFontHeights[i], kAreas[i].fontHeight);
        EXPECT_EQ(doc->CustomAreaFontNames[i], kAreas[i].font);
    }
}

TEST_F(CustomFileRoundTrip, UnwritableTargetReportsFailure) {
    KDat canvas;
    TempDir dir;
    // When the parent directory does not exist, the write fails with -1 and the directory is not
    // created.
    EXPECT_EQ(WriteCustomFile(dir / "missing" / "LAYOUT.RCX", {}, canvas), -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

} // namespace
} // namespace rk::test
