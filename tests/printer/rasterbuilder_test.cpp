// Rasters of real poles: each pole draws a picture whose dots are known, is
// rendered the way the printer thread renders it, and the raster is read
// back as the printer prints it. Covers single poles, the custom template,
// the dividing-line rule of a copy, whole nameplates with their margins and
// the information area.
#include "document/editdocument.h"
#include "printer/printerstatus.h"
#include "printer/rasterbuilder.h"
#include "rasterpicture.h"

#include <gtest/gtest.h>

#include <atomic>

namespace rk::test {
namespace {

// Lays `dots` onto a pole as a picture item that only ever adds black.
void Stamp(KDat& pole, const std::vector<QPoint>& dots, int width = -1, int height = -1) {
    // A negative width or height means the pole's own size. Passing sizes lets the picture differ
    // from the pole, as for a template or a pole resized after AddPole.
    width = width < 0 ? pole.Width : width;
    height = height < 0 ? pole.Height : height;
    talk* item = pole.New(otImage);
    item->Rect = {0, 0, width, height};
    item->Image = std::make_unique<QImage>(StampImage(width, height, dots));
    item->Fill = 0;
}

class RasterBuildTest : public ::testing::Test {
protected:
    // settings_ is declared before doc_, so it is constructed first and is ready when doc_ takes
    // it.
    RasterBuildTest() : doc_(settings_, nullptr) {}

    // The dividing line is set before the picture is stamped, and every pole is appended to doc_.
    KDat* AddPole(int width, int height, const std::vector<QPoint>& dots, std::uint8_t dividing = dlNone) {
        KDat* pole = doc_.AppendPole(false);
        pole->Width = width;
        pole->Height = height;
        pole->SetDividingLine(dividing);
        Stamp(*pole, dots);
        return pole;
    }

    // An auxiliary pole of the document made into a known picture.
    static void Prepare(KDat* pole, int width, int height, const std::vector<QPoint>& dots, bool visible) {
        pole->Width = width;
        pole->Height = height;
        pole->SetDividingLine(dlNone);
        pole->Visible = visible;
        Stamp(*pole, dots);
    }

    // Writes the job record directly, so these tests skip ComputePrintJobParams. Only the range
    // and direction are set.
    void Range(int from, int to, int reverse = 0) {
        doc_.PrintJob.RangeFrom = from;
        doc_.PrintJob.RangeTo = to;
        doc_.PrintJob.Reverse = reverse;
    }

    // Reads rows 0 to height - 1 through RasterBit, with row 0 at the bottom of the column.
    static bool ColumnFull(const Raster& r, int column, int height) {
        for (int row = 0; row < height; ++row)
            if (!RasterBit(r, column, row)) return false;
        return true;
    }
    static bool ColumnEmpty(const Raster& r, int column, int height) {
        for (int row = 0; row < height; ++row)
            if (RasterBit(r, column, row)) return false;
        return true;
    }

    Settings settings_;
    EditDocument doc_;
    RasterBuilder builder_;
};

TEST_F(RasterBuildTest, PoleRasterHoldsExactlyItsDots) {
    // 8 x 20 dots: B = 3. Bottom-left (0, 19), top-right (7, 0), and (3, 10).
    KDat* pole = AddPole(8, 20, {{0, 19}, {7, 0}, {3, 10}});
    Range(1, 1);
    // The builder reads the direction from doc_.PrintJob, which is why setting Reverse alone later
    // switches to the turned raster.
    const auto normal = builder_.BuildPoleRaster(&doc_, pole);
    ASSERT_TRUE(normal);
    Bytes expected(24, 0);
    expected[0] = 0x80;  // bottom-left: column 0, row 0
    expected[10] = 0x40; // column 3, row 9
    expected[23] = 0x10; // top-right: column 7, row 19
    EXPECT_EQ(normal->Data, expected);

    doc_.PrintJob.Reverse = 1;
    const auto turned = builder_.BuildPoleRaster(&doc_, pole);
    ASSERT_TRUE(turned);
    Bytes expectedTurned(24, 0);
    expectedTurned[0] = 0x80;  // top-right: column 0, row 0
    expectedTurned[13] = 0x20; // (3, 10): column 4, row 10
    expectedTurned[23] = 0x10; // bottom-left: column 7, row 19
    EXPECT_EQ(turned->Data, expectedTurned);
}

TEST_F(RasterBuildTest, PoleGroundIsWhiteWhateverItsColour) {
    KDat* pole = AddPole(6, 16, {{2, 5}});
    pole->Color = clBlack; // a ground that would otherwise print as dots
    Range(1, 1);
    const auto r = builder_.BuildPoleRaster(&doc_, pole);
    ASSERT_TRUE(r);
    // The black ground does not turn into dots, and the pole's colour is the same after the build.
    EXPECT_TRUE(SamePicture(DotPicture(6, 16, {{2, 5}}), PrintedPicture(*r, 16)));
    EXPECT_EQ(pole->Color, clBlack);
}

TEST_F(RasterBuildTest, NothingWithoutAJob) {
    KDat* pole = AddPole(6, 16, {{2, 5}});
    // Without a document every builder returns an empty result rather than a raster.
    EXPECT_FALSE(builder_.BuildRaster(nullptr, StampImage(6, 16, {})));
    EXPECT_FALSE(builder_.BuildPoleRaster(nullptr, pole));
    EXPECT_FALSE(builder_.BuildCopyPoleRaster(nullptr, pole));
    EXPECT_FALSE(builder_.BuildPlateRaster(nullptr));
    EXPECT_FALSE(builder_.BuildInfoRaster(nullptr));
}

TEST_F(RasterBuildTest, CustomLayoutPoleCarriesTheTemplateDots) {
    KDat* pole = AddPole(8, 20, {{0, 19}, {5, 3}});
    doc_.CustomTemplate->Width = 8;
    doc_.CustomTemplate->Height = 20;
    Stamp(*doc_.CustomTemplate, {{1, 1}, {6, 18}});
    Range(1, 1);

    // With CustomLayout 0 the template is ignored. With 1 its dots are added to the pole's, and
    // turning applies to the combined picture.
    doc_.CustomLayout = 0;
    auto r = builder_.BuildPoleRaster(&doc_, pole);
    ASSERT_TRUE(r);
    EXPECT_TRUE(SamePicture(DotPicture(8, 20, {{0, 19}, {5, 3}}), PrintedPicture(*r, 20)));

    doc_.CustomLayout = 1;
    const Bitmap1 both = DotPicture(8, 20, {{0, 19}, {5, 3}, {1, 1}, {6, 18}});
    r = builder_.BuildPoleRaster(&doc_, pole);
    ASSERT_TRUE(r);
    EXPECT_TRUE(SamePicture(both, PrintedPicture(*r, 20)));

    doc_.PrintJob.Reverse = 1;
    r = builder_.BuildPoleRaster(&doc_, pole);
    ASSERT_TRUE(r);
    EXPECT_TRUE(SamePicture(Turned(both), PrintedPicture(*r, 20)));
}

TEST_F(RasterBuildTest, TemplateLargerThanItsPoleIsClipped) {
    KDat* pole = AddPole(8, 20, {{0, 19}});
    doc_.CustomLayout = 1;
    doc_.CustomTemplate->Width = 12;
    doc_.CustomTemplate->Height = 28;
    // (10, 2) lies right of the pole, (2, 25) below it.
    Stamp(*doc_.CustomTemplate, {{1, 1}, {10, 2}, {2, 25}});
    Range(1, 1);
    // The template is clipped to the 8 x 20 pole, so the raster stays 24 bytes and the dots
    // outside it vanish.
    const auto r = builder_.BuildPoleRaster(&doc_, pole);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Length(), 8u * 3u);
    EXPECT_TRUE(SamePicture(DotPicture(8, 20, {{0, 19}, {1, 1}}), PrintedPicture(*r, 20)));
}

// CopyDividingLine returns no value when the pole keeps its own line. It returns the predecessor's
// kind when exactly one of "range runs backwards" and "turned" holds. A plate pole without a
// predecessor gets dlNone, and a one-pole range counts as forwards.
TEST(CopyDividingLineTest, BorrowsThePredecessorsKindWhenExactlyOneTurnHolds) {
    KDat first, second;
    first.DividingLine = dlThick;
    second.DividingLine = dlDotted;
    second.PrevPole = &first;
    first.NextPole = &second;
    struct Case {
        int from, to, reverse;
        const KDat* pole;
        bool plate;
        std::optional<std::uint8_t> kind;
    } cases[] = {
        {1, 2, 0, &second, false, std::nullopt}, // forwards, not turned: as it is
        {2, 1, 1, &second, false, std::nullopt}, // both: as it is
        {2, 1, 0, &second, false, dlThick},      // backwards only
        {1, 2, 1, &second, true, dlThick},       // turned only
        {2, 1, 0, &first, false, std::nullopt},  // no predecessor, single pole: its own
        {1, 2, 1, &first, true, dlNone},         // no predecessor, plate: none
        {1, 2, 0, &first, true, std::nullopt},
        {3, 3, 1, &second, false, dlThick}, // a one-pole range runs forwards
    };
    for (const Case& c : cases) {
        PrintJobParams p;
        p.RangeFrom = c.from;
        p.RangeTo = c.to;
        p.Reverse = c.reverse;
        EXPECT_EQ(CopyDividingLine(p, *c.pole, c.plate), c.kind)
            << c.from << ".." << c.to << " reverse " << c.reverse << (c.plate ? " plate" : "");
    }
    // Unlinks the two stack poles from each other again before both go out of scope.
    second.PrevPole = nullptr;
    first.NextPole = nullptr;
}

TEST_F(RasterBuildTest, CopyPoleIsDrawnWithItsPredecessorsLineAndGetsItsOwnBack) {
    AddPole(8, 20, {}, dlSolid);
    KDat* second = AddPole(8, 20, {});
    // Turned and forwards, so the second pole is drawn with the first's solid line. Its right edge
    // becomes column 0 of the turned raster.
    Range(1, 2, 1); // turned, forwards: poles borrow their predecessor's line
    auto r = builder_.BuildCopyPoleRaster(&doc_, second);
    ASSERT_TRUE(r);
    // The line along the pole's right edge, turned to the first column.
    EXPECT_TRUE(ColumnFull(*r, 0, 20));
    // The borrowed line is handed back: no kind and no tagged line item remain on the pole.
    EXPECT_EQ(second->DividingLine, dlNone);
    EXPECT_EQ(second->FindItemByTag(tagDividingLine), nullptr);

    Range(1, 2, 0); // the rule does not apply: the pole as it is, without a line
    r = builder_.BuildCopyPoleRaster(&doc_, second);
    ASSERT_TRUE(r);
    // Neither rule holds, so the pole keeps its own line, which is none, and its empty picture
    // leaves all 24 bytes clear.
    EXPECT_EQ(r->Data, Bytes(24, 0));
}

TEST_F(RasterBuildTest, APrefetchedCopyPoleIsTheRasterABuildWouldHaveMade) {
    AddPole(8, 20, {{1, 1}}, dlSolid);
    KDat* second = AddPole(8, 20, {{2, 3}, {5, 7}});
    KDat* third = AddPole(8, 20, {{4, 4}}, dlDotted);
    Range(1, 3, 1); // turned: each pole borrows its predecessor's line
    // A separate builder with no prefetch state, so its rasters are the reference for what a
    // prefetched build must equal.
    RasterBuilder direct;
    for (KDat* pole : {second, third}) {
        const auto expected = direct.BuildCopyPoleRaster(&doc_, pole);
        ASSERT_TRUE(expected);
        builder_.PrefetchCopyPole(&doc_, pole);
        const auto r = builder_.BuildCopyPoleRaster(&doc_, pole);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Data, expected->Data);
    }
    EXPECT_EQ(second->DividingLine, dlNone) << "the borrowed line is given back";
    EXPECT_EQ(third->DividingLine, dlDotted);

    // A prefetch of another pole is thrown away: the pole asked for comes.
    builder_.PrefetchCopyPole(&doc_, second);
    const auto r = builder_.BuildCopyPoleRaster(&doc_, third);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Data, direct.BuildCopyPoleRaster(&doc_, third)->Data);
}

TEST_F(RasterBuildTest, APoleDrawnAheadIsNotTouchedOnceItsJobWasTakenAway) {
    KDat* pole = AddPole(8, 20, {{2, 3}});
    Range(1, 1);
    std::atomic<bool> takenAway{false};
    RasterHooks hooks;
    hooks.JobTakenAway = [&] { return takenAway.load(); };
    RasterBuilder builder(hooks);
    // Set before the prefetch, so the drawing done ahead finds its job gone. The later build still
    // returns a raster, but an all-zero one.
    takenAway = true;
    builder.PrefetchCopyPole(&doc_, pole);
    const auto r = builder.BuildCopyPoleRaster(&doc_, pole);
    // Its document may be gone by the time the drawing comes round: the
    // pole is left alone and nothing of it reaches the raster.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Data, Bytes(r->Data.size(), 0));
}

TEST_F(RasterBuildTest, FirstPoleOfATurnedCopyKeepsItsOwnLine) {
    KDat* first = AddPole(8, 20, {}, dlSolid);
    AddPole(8, 20, {});
    Range(1, 2, 1);
    // The first pole has no predecessor, so it keeps its own solid line even when turned, which
    // lands in column 0.
    const auto r = builder_.BuildCopyPoleRaster(&doc_, first);
    ASSERT_TRUE(r);
    EXPECT_TRUE(ColumnFull(*r, 0, 20));
}

TEST_F(RasterBuildTest, DrawingRunsThroughTheGuiRunner) {
    int calls = 0;
    bool refuse = false;
    RasterHooks hooks;
    // Each pole drawing is handed to this hook. Running it and returning true lets the build go
    // on; returning false without running it makes the build return nothing.
    hooks.OnGuiThread = [&](const std::function<void()>& work) {
        ++calls;
        if (refuse) return false;
        work();
        return true;
    };
    RasterBuilder builder(hooks);
    KDat* pole = AddPole(6, 16, {{1, 1}});
    Range(1, 1);
    EXPECT_TRUE(builder.BuildPoleRaster(&doc_, pole));
    EXPECT_EQ(calls, 1);
    refuse = true; // the thread was told to stop while waiting for the GUI
    EXPECT_FALSE(builder.BuildPoleRaster(&doc_, pole));
}

// A picture item still selected in the editor: its handles are the
// editor's, drawn in the canvas's handle colour, and never printed, neither
// as holes in a black picture nor as dots on a white one.
struct SelectionCase {
    const char* name;
    TColor handleColour;
    bool blackPicture;
    std::uint8_t jobType;
};

class SelectionNotPrintedTest : public RasterBuildTest,
                                public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionNotPrintedTest, ThePoleIsPrintedWithoutTheHandles) {
    const SelectionCase& c = GetParam();
    std::vector<QPoint> dots;
    if (c.blackPicture)
        for (int x = 0; x < 12; ++x)
            for (int y = 0; y < 16; ++y)
                dots.push_back({x, y});
    KDat* pole = AddPole(12, 16, dots);
    talk* picture = nullptr;
    for (talk* t = pole->GetFastTalk(); t; t = t->Next)
        if (t->ObjType == otImage) picture = t;
    ASSERT_NE(picture, nullptr);
    // The picture item is narrowed to x 1 to 10 and y 1 to 14, leaving a frame of pole around it
    // where the handles are drawn.
    picture->Rect = {1, 1, 11, 15}; // handles on the corners, inside the pole
    pole->SetPointColor(c.handleColour);
    pole->SetAllActiveObj(false);
    picture->Active = 1;
    pole->JobType = c.jobType;
    // The group box matches the picture's rectangle for the jtGroup cases.
    pole->Drag->GroupRect = {1, 1, 11, 15};
    // Only the stamped dots inside the narrowed rectangle are expected. The frame around it must
    // come out empty, with no handle marks.
    std::vector<QPoint> inside;
    for (const QPoint& d : dots)
        if (d.x() >= 1 && d.x() < 11 && d.y() >= 1 && d.y() < 15) inside.push_back(d);
    Range(1, 1);

    // Both the plain and the copy-pole path must leave the handles out.
    for (const bool copy : {false, true}) {
        const auto r =
            copy ? builder_.BuildCopyPoleRaster(&doc_, pole) : builder_.BuildPoleRaster(&doc_, pole);
        ASSERT_TRUE(r);
        EXPECT_TRUE(SamePicture(DotPicture(12, 16, inside), PrintedPicture(*r, 16)))
            << (copy ? "copy pole" : "pole");
    }
    // The editor's selection itself is left as it was.
    EXPECT_EQ(pole->JobType, c.jobType);
    EXPECT_EQ(picture->Active, 1);
}

INSTANTIATE_TEST_SUITE_P(Handles, SelectionNotPrintedTest,
                         ::testing::Values(SelectionCase{"HolesInABlackPicture", clBlue, true, jtSelected},
                                           SelectionCase{"DotsOnAWhitePicture", clBlack, false, jtSelected},
                                           SelectionCase{"GroupBoxOnABlackPicture", clBlue, true, jtGroup},
                                           SelectionCase{"GroupBoxOnAWhitePicture", clBlack, false, jtGroup}),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) {
                             return std::string(info.param.name);
                         });

// A pole whose drawing fails part-way, as one that finds no memory for an
// image.
class FailingPole : public KDat {
public:
    // Throws from inside the drawing, so every temporary change the builder made to the pole must
    // be undone on the way out.
    void DrawSelObj(talk*, bool) override { throw std::bad_alloc(); }
};

struct SetAsideCase {
    const char* name;
    std::optional<std::uint8_t> dividingLine;
    bool hidden;
};

class FailedDrawingTest : public RasterBuildTest, public ::testing::WithParamInterface<SetAsideCase> {};

TEST_P(FailedDrawingTest, LeavesThePoleAsItWasAndGivesNoPicture) {
    const SetAsideCase& c = GetParam();
    FailingPole pole;
    pole.Width = 8;
    pole.Height = 20;
    pole.New(otRect)->Rect = {1, 1, 6, 18};
    pole.SetDividingLine(dlDotted);
    pole.Color = clRed;    // the editor's tint
    pole.FreePoleBitmap(); // an editor's pole: the drawing lends it one
    // Counts the items tagged as dividing-line items, so a borrowed line's items that were left
    // behind would show up.
    const auto lineItems = [&] {
        int n = 0;
        for (talk* t = pole.GetFastTalk(); t; t = t->Next)
            n += t->LineTag == tagDividingLine ? 1 : 0;
        return n;
    };
    const int ownLineItems = lineItems();
    ASSERT_GT(ownLineItems, 0);

    TBitmap target;
    // RenderPole reports failure. Colour, visibility, the dividing line with its items, and the
    // lent bitmap must all be as before the call.
    EXPECT_FALSE(builder_.RenderPole(&pole, target, c.dividingLine, c.hidden));
    EXPECT_EQ(pole.Color, clRed);
    EXPECT_TRUE(pole.Visible);
    EXPECT_EQ(pole.DividingLine, dlDotted);
    EXPECT_EQ(lineItems(), ownLineItems);
    EXPECT_FALSE(pole.Offscreen) << "the bitmap lent for the drawing went back";

    Range(1, 1);
    // A failed drawing also yields no pole raster, so no partial picture is sent.
    EXPECT_FALSE(builder_.BuildPoleRaster(&doc_, &pole)) << "no raster from a drawing that failed";
}

INSTANTIATE_TEST_SUITE_P(SetAside, FailedDrawingTest,
                         ::testing::Values(SetAsideCase{"Colour", std::nullopt, false},
                                           SetAsideCase{"Hidden", std::nullopt, true},
                                           SetAsideCase{"BorrowedLine", dlThick, false},
                                           SetAsideCase{"HiddenWithABorrowedLine", dlSolid, true}),
                         [](const ::testing::TestParamInfo<SetAsideCase>& info) {
                             return std::string(info.param.name);
                         });

// A nameplate of three 6 x 16 poles between a 3-column front and a
// 4-column back margin.
class PlateRasterTest : public RasterBuildTest {
protected:
    // Front margin 3 wide with no front space, back margin 4 wide with half a unit of back space,
    // both visible, and range 1 to 3 forwards.
    void SetUp() override {
        doc_.SetWorkType(wtPlate);
        poles_ = {AddPole(6, 16, kPoleDots[0]), AddPole(6, 16, kPoleDots[1]), AddPole(6, 16, kPoleDots[2])};
        Prepare(doc_.FrontMarginPole, 3, 16, kFrontDots, true);
        Prepare(doc_.BackMarginPole, 4, 16, kBackDots, true);
        doc_.FrontSpace = 0;
        doc_.BackSpace = 0.5;
        Range(1, 3);
    }

    // Turns the piece within its own width, as the builder turns each window in place.
    Bitmap1 Piece(const std::vector<QPoint>& dots, int width, bool turned) const {
        const Bitmap1 b = DotPicture(width, 16, dots);
        return turned ? Turned(b) : b;
    }

    std::vector<KDat*> poles_;
    const std::vector<QPoint> kPoleDots[3] = {
        {{0, 15}, {1, 2}}, {{5, 0}, {2, 9}, {2, 10}}, {{3, 3}, {4, 14}}};
    const std::vector<QPoint> kFrontDots = {{0, 0}, {2, 8}};
    const std::vector<QPoint> kBackDots = {{3, 15}, {1, 4}};
};

TEST_F(PlateRasterTest, MarginsAndPolesInOrder) {
    for (int reverse : {0, 1}) {
        doc_.PrintJob.Reverse = reverse;
        const auto r = builder_.BuildPlateRaster(&doc_);
        ASSERT_TRUE(r);
        // 3 + 3 * 6 + 4 = 25 columns at 2 bytes each for 16 rows gives 50 bytes.
        ASSERT_EQ(r->Columns, 3 + 18 + 4);
        ASSERT_EQ(r->Length(), 2u * 25u);
        Bitmap1 expected = DotPicture(25, 16);
        // Turned or not, the pieces keep their order: the front margin stays at column 0 and only
        // each piece's contents turn.
        Paste(expected, Piece(kFrontDots, 3, reverse), 0);
        for (int i = 0; i < 3; ++i)
            Paste(expected, Piece(kPoleDots[i], 6, reverse), 3 + 6 * i);
        Paste(expected, Piece(kBackDots, 4, reverse), 21);
        EXPECT_TRUE(SamePicture(expected, PrintedPicture(*r, 16))) << "reverse " << reverse;
    }
    EXPECT_TRUE(doc_.FrontMarginPole->Visible);
    EXPECT_TRUE(doc_.BackMarginPole->Visible);
}

TEST_F(PlateRasterTest, BackwardsRangeWalksThePolesBackwards) {
    // A backwards range lays pole 3 first, while the front and back margins keep their places.
    Range(3, 1);
    const auto r = builder_.BuildPlateRaster(&doc_);
    ASSERT_TRUE(r);
    Bitmap1 expected = DotPicture(25, 16);
    Paste(expected, Piece(kFrontDots, 3, false), 0);
    Paste(expected, Piece(kPoleDots[2], 6, false), 3);
    Paste(expected, Piece(kPoleDots[1], 6, false), 9);
    Paste(expected, Piece(kPoleDots[0], 6, false), 15);
    Paste(expected, Piece(kBackDots, 4, false), 21);
    EXPECT_TRUE(SamePicture(expected, PrintedPicture(*r, 16)));
}

TEST_F(PlateRasterTest, PartOfTheRange) {
    Range(2, 3);
    const auto r = builder_.BuildPlateRaster(&doc_);
    ASSERT_TRUE(r);
    // Only poles 2 and 3 are laid, so 12 pole columns between the margins.
    EXPECT_EQ(r->Columns, 3 + 12 + 4);
}

TEST_F(PlateRasterTest, WhichMarginsCount) {
    struct Case {
        bool frontVisible;
        int cutBefore;
        double frontSpace;
        bool backVisible;
        int cutAfter;
        double backSpace;
        // A margin's columns count only when it is visible and either nothing is cut at that end
        // or there is space there. Cutting both ends with no space leaves just the 18 pole
        // columns.
        int columns;
    } cases[] = {
        {true, 0, 0, true, 0, 0, 3 + 18 + 4},     {true, 1, 0, true, 1, 0, 18},
        {true, 1, 0.5, true, 1, 0.5, 3 + 18 + 4}, {true, 0, 0.5, true, 0, 0.5, 3 + 18 + 4},
        {false, 0, 0.5, false, 0, 0.5, 18},
    };
    for (const Case& c : cases) {
        doc_.FrontMarginPole->Visible = c.frontVisible;
        doc_.PrintJob.CutBefore = std::uint8_t(c.cutBefore);
        doc_.FrontSpace = c.frontSpace;
        doc_.BackMarginPole->Visible = c.backVisible;
        doc_.PrintJob.CutAfter = std::uint8_t(c.cutAfter);
        doc_.BackSpace = c.backSpace;
        const auto r = builder_.BuildPlateRaster(&doc_);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->Columns, c.columns) << "front " << c.frontVisible << c.cutBefore << c.frontSpace
                                         << " back " << c.backVisible << c.cutAfter << c.backSpace;
        EXPECT_EQ(r->Length(), std::size_t(2 * c.columns));
    }
}

TEST_F(PlateRasterTest, UncutPlateWithoutBackSpaceEndsInThreeDotColumns) {
    // The back margin is visible and nothing is cut, so it counts even without back space.
    doc_.BackSpace = 0; // the back margin still counts: it is visible and nothing is cut
    doc_.PrintJob.CutAfter = 0;
    const auto r = builder_.BuildPlateRaster(&doc_);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Columns, 25);
    Bitmap1 expected = DotPicture(25, 16);
    Paste(expected, Piece(kFrontDots, 3, false), 0);
    for (int i = 0; i < 3; ++i)
        Paste(expected, Piece(kPoleDots[i], 6, false), 3 + 6 * i);
    // The last three columns of the third pole (18 to 20) come out fully dark, overwriting that
    // pole's own dots, just before the back margin at 21.
    for (int x = 18; x < 21; ++x)
        for (int y = 0; y < 16; ++y)
            expected.dots[std::size_t(y * 25 + x)] = 1;
    Paste(expected, Piece(kBackDots, 4, false), 21);
    EXPECT_TRUE(SamePicture(expected, PrintedPicture(*r, 16)));
}

TEST_F(PlateRasterTest, DotColumnsNeedNoCutAndNoBackSpace) {
    for (const auto& [cutAfter, backSpace] : {std::pair{1, 0.0}, std::pair{0, 0.5}, std::pair{1, 0.5}}) {
        doc_.PrintJob.CutAfter = std::uint8_t(cutAfter);
        doc_.BackSpace = backSpace;
        // The hidden back margin drops out. Whether cut or spaced, column 20 is not turned dark.
        doc_.BackMarginPole->Visible = false;
        const auto r = builder_.BuildPlateRaster(&doc_);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->Columns, 21);
        EXPECT_FALSE(ColumnFull(*r, 20, 16)) << cutAfter << " " << backSpace;
    }
}

TEST_F(PlateRasterTest, PlateOfFewerThanThreeColumnsStillEndsDark) {
    doc_.FrontMarginPole->Visible = false;
    doc_.BackMarginPole->Visible = false;
    doc_.BackSpace = 0;
    poles_[0]->Width = 2;
    Range(1, 1);
    const auto r = builder_.BuildPlateRaster(&doc_);
    ASSERT_TRUE(r);
    // The single pole is only 2 columns wide, yet both columns come out fully dark: 2 columns at 2
    // bytes each, all 0xFF.
    EXPECT_EQ(r->Data, Bytes(4, 0xFF));
}

TEST_F(PlateRasterTest, LastPoleOfAPlateCutRightAfterItHasNoDividingLine) {
    poles_[2]->SetDividingLine(dlSolid);
    doc_.BackMarginPole->Visible = false;
    doc_.PrintJob.CutAfter = 1;
    doc_.BackSpace = 0;
    auto r = builder_.BuildPlateRaster(&doc_);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Columns, 21);
    // With a cut right after the last pole and no back space, its solid line is left out of the
    // raster. The pole keeps the line and its item afterwards.
    EXPECT_TRUE(ColumnEmpty(*r, 20, 16));
    EXPECT_EQ(poles_[2]->DividingLine, dlSolid);
    EXPECT_NE(poles_[2]->FindItemByTag(tagDividingLine), nullptr);

    doc_.BackSpace = 0.5; // space after the plate: the line stays
    r = builder_.BuildPlateRaster(&doc_);
    ASSERT_TRUE(r);
    // With space after the plate, the line is printed again in column 20.
    EXPECT_TRUE(ColumnFull(*r, 20, 16));
}

TEST_F(PlateRasterTest, TurnedPlateDrawsEachPoleWithItsPredecessorsLine) {
    poles_[0]->SetDividingLine(dlSolid);
    doc_.FrontMarginPole->Visible = false;
    doc_.BackMarginPole->Visible = false;
    Range(1, 3, 1);
    const auto r = builder_.BuildPlateRaster(&doc_);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Columns, 18);
    // Turned, a pole's right edge is its window's first column.
    EXPECT_FALSE(ColumnFull(*r, 0, 16)); // the first pole has no predecessor: no line
    EXPECT_TRUE(ColumnFull(*r, 6, 16));  // the second borrows the first's solid line
    EXPECT_FALSE(ColumnFull(*r, 12, 16));
    EXPECT_EQ(poles_[0]->DividingLine, dlSolid);
    // The second pole's borrowed line is given back, so it ends with none and no line item.
    EXPECT_EQ(poles_[1]->DividingLine, dlNone);
    EXPECT_EQ(poles_[1]->FindItemByTag(tagDividingLine), nullptr);
}

TEST_F(PlateRasterTest, TemplateUnderEveryPoleClippedToIt) {
    doc_.CustomLayout = 1;
    // Wider than the poles: (8, 15) would fall into the next pole.
    doc_.CustomTemplate->Width = 10;
    doc_.CustomTemplate->Height = 16;
    // The template is 10 columns wide. Each 6-wide pole clips it, so (8, 15) is lost and (0, 0)
    // appears under every pole.
    Stamp(*doc_.CustomTemplate, {{0, 0}, {8, 15}});
    const auto r = builder_.BuildPlateRaster(&doc_);
    ASSERT_TRUE(r);
    Bitmap1 expected = DotPicture(25, 16);
    Paste(expected, Piece(kFrontDots, 3, false), 0);
    for (int i = 0; i < 3; ++i) {
        Paste(expected, Piece(kPoleDots[i], 6, false), 3 + 6 * i);
        Paste(expected, Piece({{0, 0}}, 6, false), 3 + 6 * i);
    }
    Paste(expected, Piece(kBackDots, 4, false), 21);
    EXPECT_TRUE(SamePicture(expected, PrintedPicture(*r, 16)));
}

TEST_F(PlateRasterTest, PoleTallerThanTheFirstIsCutToTheRaster) {
    poles_[1]->Height = 24;
    // The first pole's 16 rows set the raster height, giving 2 bytes a column. The taller second
    // pole's rows from 16 upward fall away.
    Stamp(*poles_[1], {{1, 23}, {4, 0}}, 6, 24); // (4, 0) lies above the 16 rows
    const auto r = builder_.BuildPlateRaster(&doc_);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->BytesPerColumn, 2);
    ASSERT_EQ(r->Columns, 25);
    // Dot (1, 23) of the 24-row second pole is its row 0; the pole starts at column 9, so it lands
    // at column 10.
    EXPECT_TRUE(RasterBit(*r, 9 + 1, 0));
    // The third pole is where it belongs, untouched.
    Bitmap1 third = DotPicture(6, 16);
    const Bitmap1 printed = PrintedPicture(*r, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 6; ++x)
            third.dots[std::size_t(y * 6 + x)] = printed.Dot(15 + x, y);
    EXPECT_TRUE(SamePicture(Piece(kPoleDots[2], 6, false), third));
}

TEST_F(PlateRasterTest, RangeOutsideTheDocumentBuildsNothing) {
    // A range end past the last pole, or pole 0, builds nothing.
    Range(2, 9);
    EXPECT_FALSE(builder_.BuildPlateRaster(&doc_));
    Range(0, 2);
    EXPECT_FALSE(builder_.BuildPlateRaster(&doc_));
}

TEST_F(PlateRasterTest, JobTakenAwayResetsThePrinterAndBuildsNothing) {
    int looks = 0, resets = 0, errorWaits = 0;
    std::vector<int> shown;
    RasterHooks hooks;
    // True on the second look, so the build stops part-way.
    hooks.JobTakenAway = [&] { return ++looks == 2; };
    hooks.ResetPrinter = [&] { ++resets; };
    hooks.WaitWhilePrinterError = [&] { ++errorWaits; };
    hooks.ShowStatus = [&](int code) { shown.push_back(code); };
    RasterBuilder builder(hooks);
    EXPECT_FALSE(builder.BuildPlateRaster(&doc_));
    // A job taken away resets the printer once and yields no raster. By then two printer-error
    // waits and the creating-data status have happened.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(errorWaits, 2);
    EXPECT_EQ(shown, std::vector<int>{psCreatingData});
}

TEST_F(PlateRasterTest, StopBuildsNothingWithoutReset) {
    int resets = 0;
    RasterHooks hooks;
    // A stop request ends the build without a raster and without resetting the printer.
    hooks.StopRequested = [] { return true; };
    hooks.ResetPrinter = [&] { ++resets; };
    RasterBuilder builder(hooks);
    EXPECT_FALSE(builder.BuildPlateRaster(&doc_));
    EXPECT_EQ(resets, 0);
}

TEST_F(PlateRasterTest, EveryPoleWaitsForPrinterErrorsFirst) {
    int errorWaits = 0;
    RasterHooks hooks;
    hooks.WaitWhilePrinterError = [&] { ++errorWaits; };
    RasterBuilder builder(hooks);
    EXPECT_TRUE(builder.BuildPlateRaster(&doc_));
    // One printer-error wait for each of the three poles in range.
    EXPECT_EQ(errorWaits, 3);
}

class InfoRasterTest : public RasterBuildTest {
protected:
    void SetUp() override {
        doc_.SetWorkType(wtPlate);
        AddPole(6, 16, {});
        Prepare(doc_.InfoPole, 5, 16, kInfoDots, true);
        // A non-zero InfoSize makes the 5-column info pole count.
        doc_.InfoSize = 2;
        Range(1, 1);
    }
    const std::vector<QPoint> kInfoDots = {{0, 15}, {4, 0}, {2, 7}};
};

TEST_F(InfoRasterTest, InfoPoleThenFortyBlankColumns) {
    for (int reverse : {0, 1}) {
        doc_.PrintJob.Reverse = reverse;
        const auto r = builder_.BuildInfoRaster(&doc_);
        ASSERT_TRUE(r);
        // 5 info columns followed by 40 blank ones. Turning affects only the info picture.
        ASSERT_EQ(r->Columns, 45);
        Bitmap1 expected = DotPicture(45, 16);
        const Bitmap1 info = DotPicture(5, 16, kInfoDots);
        Paste(expected, reverse ? Turned(info) : info, 0);
        EXPECT_TRUE(SamePicture(expected, PrintedPicture(*r, 16))) << "reverse " << reverse;
    }
    EXPECT_TRUE(doc_.InfoPole->Visible);
}

TEST_F(InfoRasterTest, WithoutAnInformationAreaFortyBlankColumns) {
    doc_.InfoSize = 0;
    auto r = builder_.BuildInfoRaster(&doc_);
    ASSERT_TRUE(r);
    // InfoSize 0 leaves just 40 blank columns at 2 bytes each.
    EXPECT_EQ(r->Data, Bytes(40 * 2, 0));

    doc_.InfoSize = 2; // an area, but its pole hidden: its width stays blank
    doc_.InfoPole->Visible = false;
    r = builder_.BuildInfoRaster(&doc_);
    ASSERT_TRUE(r);
    // A hidden info pole still takes its 5 columns, but they stay blank, giving 45.
    EXPECT_EQ(r->Data, Bytes(45 * 2, 0));
}

TEST_F(RasterBuildTest, WithoutPolesRastersAreNinetySixDotsHigh) {
    doc_.SetWorkType(wtPlate);
    const auto r = builder_.BuildInfoRaster(&doc_);
    ASSERT_TRUE(r);
    // With no poles to take the height from, rasters are 96 dots high: 12 bytes a column.
    EXPECT_EQ(r->BytesPerColumn, 12);
}

} // namespace
} // namespace rk::test
