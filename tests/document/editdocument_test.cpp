// The document without its window: work types, appending and selecting
// poles, the strip layout of the preview, margins and the capacity.
#include "document/editdocument.h"
#include "platform/cp932.h"
#include "support/glyphfixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace rk::test {
namespace {

// Records what the window would be told.
struct RecordingView : DocumentView {
    // Each PoleCountChanged argument is kept in call order, so a test can check the whole sequence
    // of counts, such as {1, 2} after two appends.
    std::vector<int> counts;
    // Keeps the numbers passed to PoleSelected in call order. The pole pointer is ignored.
    std::vector<int> selected;
    int refused = 0;
    int workTypeChanges = 0;
    int previewChanges = 0;
    // Each override only counts or records, so the document runs as it would with a window but
    // draws nothing.
    void WorkTypeChanged() override { ++workTypeChanges; }
    void PoleCountChanged(int count) override { counts.push_back(count); }
    void PoleSelected(KDat*, int number) override { selected.push_back(number); }
    void AppendRefused() override { ++refused; }
    void PreviewChanged() override { ++previewChanges; }
};

// Tests change settings before calling Make or building a document. Make hands the document &view,
// so every notification lands in the shared recorder.
class DocumentTest : public ::testing::Test {
protected:
    // The work type is set first, then width and pitch. The preview is fixed at 400 by 200 and the
    // panel at 400 wide. The layout expectations below rest on these sizes and on 8 dots per unit:
    // a pitch of 10 gives a pole 80 wide, and a work width of 8 gives one 64 high.
    std::unique_ptr<EditDocument> Make(std::uint8_t type, double width, double pitch) {
        auto doc = std::make_unique<EditDocument>(settings, glyphs.Head(), &view);
        doc->SetWorkType(type);
        doc->WorkWidth = width;
        doc->WorkPitch = pitch;
        doc->PreviewWidth = 400;
        doc->PreviewHeight = 200;
        doc->PanelWidth = 400;
        return doc;
    }

    // Tags the new text line '1' and returns the pole, so the call can wrap AppendLastPole
    // directly.
    static KDat* AddText(KDat* pole, const char* text) {
        pole->AddPoleText(text)->LineTag = '1';
        return pole;
    }

    Settings settings;
    GlyphList glyphs;
    RecordingView view;
};

// This document gets no view. Capacity comes from EditMax, and GridRows is one more (77 gives 78).
TEST_F(DocumentTest, NewDocumentDefaults) {
    settings.EditMax = 77;
    EditDocument doc(settings, glyphs.Head());
    EXPECT_EQ(doc.WorkType, wtTube);
    EXPECT_EQ(doc.PoleCapacity, 77);
    EXPECT_EQ(doc.GridRows, 78);
    EXPECT_EQ(doc.HeadPole, nullptr);
    EXPECT_EQ(doc.CurrentPole, nullptr);
    EXPECT_FALSE(doc.PrintJob.PrintedBefore());
    EXPECT_EQ(doc.FrontMarginPole->Width, 3);
    EXPECT_TRUE(doc.FrontMarginPole->Visible);
    EXPECT_FALSE(doc.BackMarginPole->Visible);
    EXPECT_EQ(doc.InfoPole->FontHeight, 0);
    EXPECT_EQ(doc.FrontMarginPole->FindItemByTag(tagDividingLine)->LineWidth, 3);
}

TEST_F(DocumentTest, FirstTubePoleIsCutAndOneAndAHalfTimesTheWidthHigh) {
    auto doc = Make(wtTube, 4.3, 20.06);
    KDat* first = doc->AppendLastPole(false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(doc->HeadPole, first);
    EXPECT_EQ(doc->CurrentPole, first);
    EXPECT_EQ(first->Cut, 1);
    EXPECT_EQ(first->Height, 51); // trunc(trunc(4.3 * 8) * 1.5) = trunc(34 * 1.5)
    EXPECT_EQ(first->Width, 160); // trunc(20.06 * 8) = trunc(160.48)
    EXPECT_EQ(first->RotateVertical, 1);
    EXPECT_EQ(first->ShowQuantity, 1);
    EXPECT_FALSE(first->EditEnabled());
    EXPECT_FALSE(first->Visible);
    EXPECT_EQ(first->Offscreen, nullptr) << "the preview lends poles a bitmap";
    doc->SetupMarginPoles();
    EXPECT_FALSE(doc->FrontMarginPole->Visible);
    doc->LayoutPoles(0, 5);
    EXPECT_EQ(first->StripPos, (TPoint{8, 5})) << "no front margin, 8 dots for the cut";
}

// Each wsMLabel setting lands in its own pole field: PrintPos in Position, BetweenLine in
// SplitLines, DotPrint in PositionDot, FontSplit in CharGap. A grid label has no cut, and its
// height is 8 times 8 with no factor of 1.5.
TEST_F(DocumentTest, FirstPoleTakesTheWorkTypeSettings) {
    settings.Work[wsMLabel].PrintPos = 2;
    settings.Work[wsMLabel].BetweenLine = true;
    settings.Work[wsMLabel].DotPrint = 1;
    settings.Work[wsMLabel].FontSplit = 5;
    auto doc = Make(wtGridLabel, 8, 17);
    KDat* first = doc->AppendLastPole(false);
    EXPECT_EQ(first->Height, 64);
    EXPECT_EQ(first->Cut, 0);
    EXPECT_EQ(first->Position, 2);
    EXPECT_EQ(first->SplitLines, 1);
    EXPECT_EQ(first->PositionDot, 1);
    EXPECT_EQ(first->CharGap, 5);
    EXPECT_EQ(first->Style(), rsRound);
}

TEST_F(DocumentTest, AppendedPolesCopyTheLastOne) {
    auto doc = Make(wtPlate, 12, 10);
    KDat* first = doc->AppendLastPole(false);
    first->FontHeight = 24;
    first->Font.Name = NameplateFamily();
    first->Lines = 2;
    first->Quantity = 3;
    first->Position = 0;
    first->SetDividingLine(dlDotted);
    first->SetSplitLines(1);
    first->SetVertical(1);
    first->Cut = 1;
    // The pitch changes between the two appends, so the second width of 100 (12.5 times 8) shows
    // it is taken from the document and not copied from the first pole.
    doc->WorkPitch = 12.5;
    KDat* second = doc->AppendLastPole(false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->NextPole, second);
    EXPECT_EQ(second->PrevPole, first);
    EXPECT_EQ(second->Width, 100);
    EXPECT_EQ(second->Height, first->Height);
    EXPECT_EQ(second->FontHeight, 24);
    EXPECT_EQ(second->Font.Name, NameplateFamily());
    EXPECT_EQ(second->Lines, 2);
    EXPECT_EQ(second->Quantity, 3);
    EXPECT_EQ(second->Position, 0);
    EXPECT_EQ(second->DividingLine, dlDotted);
    EXPECT_EQ(second->SplitLines, 1);
    EXPECT_NE(second->FindItemByTag(tagSplitLine), nullptr);
    EXPECT_EQ(second->Vertical, 1);
    EXPECT_EQ(second->Cut, 1);
    // A nameplate's appended pole shows no quantity, although the other fields are copied.
    EXPECT_EQ(second->ShowQuantity, 0);
    EXPECT_EQ(doc->PoleCount, 2);
    // One count notification per append, in order.
    EXPECT_EQ(view.counts, (std::vector<int>{1, 2}));
}

TEST_F(DocumentTest, AutomaticSizeTakesTheDocumentLineCount) {
    auto doc = Make(wtPlate, 12, 10);
    doc->DefaultLines = 3;
    KDat* first = doc->AppendLastPole(false);
    EXPECT_EQ(first->Lines, 1) << "a fixed size keeps its own count";
    // A FontHeight of 0 on the last pole is what makes the next append take DefaultLines.
    first->FontHeight = 0;
    EXPECT_EQ(doc->AppendLastPole(false)->Lines, 3);
}

TEST_F(DocumentTest, CustomLayoutSplitsItsAreasIntoParagraphs) {
    // Each tuple is (areas, lines of the first pole, SecondLines). Up to three areas all become
    // lines of the first pole. With 5 areas the first pole takes 3 and the remaining 2 go to
    // SecondLines.
    for (auto [areas, lines, second] : {std::tuple{2, 2, 0}, std::tuple{3, 3, 0}, std::tuple{5, 3, 2}}) {
        auto doc = Make(wtPlate, 12, 10);
        doc->CustomLayout = 1;
        doc->CustomAreaCount = areas;
        KDat* first = doc->AppendLastPole(false);
        EXPECT_EQ(first->Lines, lines) << areas;
        EXPECT_EQ(doc->SecondLines, second) << areas;
    }
}

// With EditMax 2, the third append returns null, leaves the count and the numbering at 2, and
// tells the view exactly once.
TEST_F(DocumentTest, AFullDocumentRefusesToAppend) {
    settings.EditMax = 2;
    auto doc = Make(wtTube, 4, 20);
    ASSERT_NE(doc->AppendLastPole(false), nullptr);
    ASSERT_NE(doc->AppendLastPole(true), nullptr);
    EXPECT_EQ(doc->AppendLastPole(true), nullptr);
    EXPECT_EQ(doc->PoleCount, 2);
    EXPECT_EQ(doc->PoleNumber(doc->LastPole()), 2);
    EXPECT_EQ(view.refused, 1);
}

// Pole numbers start at 1. JumpToPole(0) selects the head, and a number past the last pole changes
// nothing.
TEST_F(DocumentTest, SelectionColoursAndNumbers) {
    auto doc = Make(wtTube, 4, 20);
    for (int i = 0; i < 4; ++i)
        doc->AppendLastPole(false);
    doc->EditPnlResize();
    doc->JumpToPole(3);
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(3));
    EXPECT_EQ(doc->CurrentPole->Color, kPoleSelectedColor);
    EXPECT_EQ(doc->PoleByNumber(1)->Color, kPoleColor);
    doc->JumpToPole(5); // beyond the last pole: nothing
    EXPECT_EQ(doc->CurrentPole, doc->PoleByNumber(3));
    doc->JumpToPole(0);
    EXPECT_EQ(doc->CurrentPole, doc->HeadPole);
    EXPECT_EQ(doc->PoleByNumber(3)->Color, kPoleColor);
    doc->SelectPreviousPole(); // none before the first
    EXPECT_EQ(doc->CurrentPole, doc->HeadPole);
    doc->SelectNextPole();
    doc->SelectNextPole();
    // Trace: the jump to 3, the jump to 0 reported as 1, the refused previous adds nothing, then
    // the two nexts report 2 and 3.
    EXPECT_EQ(view.selected, (std::vector<int>{3, 1, 2, 3}));
    // Selecting no pole sends no notification.
    doc->SelectPole(nullptr);
    EXPECT_EQ(view.selected.size(), 4u);
}

// Only the nameplate keeps the information area and both spaces. Every other type zeroes them and
// hides the information pole. The front margin stays visible for all types but the grid label.
TEST_F(DocumentTest, WorkTypeSwitchKeepsNameplateMarginsOnly) {
    auto doc = Make(wtPlate, 12, 10);
    doc->InfoSize = 20;
    doc->FrontSpace = 3;
    doc->BackSpace = 4;
    doc->SetWorkType(wtPlate);
    EXPECT_EQ(doc->InfoSize, 20);
    EXPECT_TRUE(doc->InfoPole->Visible);
    EXPECT_EQ(doc->DotPrint, 0);
    for (std::uint8_t type : {wtTube, wtGridLabel, wtLongLabelEdge, wtLongLabelCentre}) {
        doc->InfoSize = 20;
        doc->FrontSpace = 3;
        doc->BackSpace = 4;
        doc->SetWorkType(type);
        EXPECT_EQ(doc->InfoSize, 0) << int(type);
        EXPECT_EQ(doc->FrontSpace, 0);
        EXPECT_EQ(doc->BackSpace, 0);
        EXPECT_FALSE(doc->InfoPole->Visible);
        EXPECT_EQ(doc->FrontMarginPole->Visible, type != wtGridLabel);
    }
}

// The long label centre type reads DotPrint and ElasticPitch from the wsLLabel settings. Every
// existing pole is reset by the switch, not only poles appended afterwards.
TEST_F(DocumentTest, WorkTypeSwitchResetsThePoles) {
    settings.Work[wsLLabel].DotPrint = 2;
    settings.Work[wsLLabel].ElasticPitch = true;
    auto doc = Make(wtTube, 4, 20);
    doc->AppendLastPole(false);
    doc->AppendLastPole(false);
    doc->SetWorkType(wtLongLabelCentre);
    EXPECT_EQ(doc->DotPrint, 2);
    EXPECT_EQ(doc->ElasticPitch, 1);
    for (KDat* p = doc->HeadPole; p; p = p->NextPole) {
        EXPECT_EQ(p->RotateVertical, 0);
        EXPECT_EQ(p->ShowQuantity, 1);
        EXPECT_EQ(p->PositionDot, 2);
        EXPECT_NE(p->FindItemByTag(tagPositionDot), nullptr);
    }
    // Going back to a nameplate drops the position-dot item and hides the quantity again.
    doc->SetWorkType(wtPlate);
    EXPECT_EQ(doc->HeadPole->ShowQuantity, 0);
    EXPECT_EQ(doc->HeadPole->FindItemByTag(tagPositionDot), nullptr);
}

TEST_F(DocumentTest, NameplateStripWithMarginsAndAnEmptyLastPole) {
    settings.Work[wsPlate].PlateCut = true;
    auto doc = Make(wtPlate, 12, 10);
    doc->InfoSize = 5;
    doc->FrontSpace = 2;
    doc->BackSpace = 1.5;
    KDat* a = AddText(doc->AppendLastPole(false), "A");
    KDat* b = AddText(doc->AppendLastPole(false), "B");
    KDat* empty = doc->AppendLastPole(false);
    doc->SetupMarginPoles();
    // Each width is the space times 8: 5 gives 40, 2 gives 16, and 1.5 gives 12.
    EXPECT_EQ(doc->InfoPole->Width, 40);
    EXPECT_EQ(doc->FrontMarginPole->Width, 16);
    EXPECT_EQ(doc->BackMarginPole->Width, 12);
    EXPECT_TRUE(doc->BackMarginPole->Visible);
    EXPECT_EQ(doc->InfoPole->Height, a->Height);
    EXPECT_EQ(doc->BackMarginPole->DividingLine, dlNone) << "cut nameplates have no back edge";
    // Trace of the x positions: cut 8, information pole 8 to 48 plus a 40 gap, front margin 88 to
    // 104, a 104 to 184, b 184 to 264, back margin 264 to 276, a 24 gap, the empty pole 300 to
    // 380.
    doc->LayoutPoles(0, 0);
    // 8 for the cut, the information area and 40, the front margin, the poles.
    EXPECT_EQ(doc->InfoPole->StripPos.x, 8);
    EXPECT_EQ(doc->FrontMarginPole->StripPos.x, 8 + 40 + 40);
    EXPECT_EQ(a->StripPos.x, 88 + 16);
    EXPECT_EQ(b->StripPos.x, 104 + 80);
    EXPECT_EQ(doc->BackMarginPole->StripPos.x, 184 + 80);
    EXPECT_EQ(empty->StripPos.x, 264 + 12 + 24) << "the empty last pole stands apart";
    EXPECT_EQ(doc->ScrollMax, 0) << "the strip, 380 wide, fits the 400-wide preview";
    // With PlateCut, only the information pole gets an edge line. The uncut nameplate in the next
    // test gives the front margin one.
    ASSERT_NE(doc->InfoPole->FindItemByTag(tagEdgeLine), nullptr);
    EXPECT_EQ(doc->InfoPole->FindItemByTag(tagEdgeLine)->LineWidth, 2);
    EXPECT_EQ(doc->FrontMarginPole->FindItemByTag(tagEdgeLine), nullptr);
}

TEST_F(DocumentTest, MarginEdgeLinesAreMadeOnce) {
    auto doc = Make(wtPlate, 12, 10);
    doc->AppendLastPole(false);
    doc->SetupMarginPoles();
    doc->SetupMarginPoles();
    int edges = 0;
    // Counts the edge items by walking the margin pole's whole talk list, since FindItemByTag
    // would only find one of them.
    for (talk* t = doc->FrontMarginPole->GetFastTalk(); t; t = t->Next)
        edges += t->LineTag == tagEdgeLine;
    EXPECT_EQ(edges, 1);
    // The line runs at x 1 down the full pole height, 12 times 8 = 96.
    EXPECT_EQ(doc->FrontMarginPole->FindItemByTag(tagEdgeLine)->Rect, (TRect{1, 0, 1, 96}));
}

// While a file loads, appends and elastic fits that would lay out the strip
// only note it; the strip is laid out once, when the outermost load ends,
// as a layout at that moment would place it.
TEST_F(DocumentTest, ALoadLaysTheStripOutOnceAtItsEnd) {
    auto doc = Make(wtTube, 4, 20);
    // Elastic pitch makes RelayoutPole size each pole to its text, so the long "W" text gives a
    // wider pole.
    doc->ElasticPitch = 1;
    std::vector<KDat*> poles;
    {
        const LoadingLayout loading(*doc);
        for (const char* text : {"A", "WWWWWWWWWWWW", "B"}) {
            KDat* pole = AddText(doc->AppendLastPole(true), text);
            doc->RelayoutPole(pole);
            poles.push_back(pole);
        }
        {
            // The nested guard ends while the outer one is still open, so its end lays nothing
            // out.
            const LoadingLayout nested(*doc);
            doc->EditPnlResize();
        }
        for (const KDat* p : poles)
            EXPECT_EQ(p->StripPos.x, 0) << "laid out before the load ended";
    }
    EXPECT_GT(poles[1]->Width, poles[0]->Width) << "the elastic fit still sizes the pole";
    std::vector<int> atEnd;
    for (const KDat* p : poles)
        atEnd.push_back(p->StripPos.x);
    EXPECT_EQ(atEnd[0], 8) << "after the cut";
    // A fresh layout after the load gives the same positions, so the deferred layout is the same
    // as a direct one.
    doc->EditPnlResize();
    for (std::size_t i = 0; i < poles.size(); ++i)
        EXPECT_EQ(poles[i]->StripPos.x, atEnd[i]);

    // A load that asked for no layout leaves the strip as it was.
    poles[0]->StripPos.x = 1234;
    { const LoadingLayout quiet(*doc); }
    // The empty guard requested no layout, so its end leaves the hand-set position alone.
    EXPECT_EQ(poles[0]->StripPos.x, 1234);
}

TEST_F(DocumentTest, GridLabelStripLeavesGaps) {
    auto doc = Make(wtGridLabel, 8, 10);
    KDat* a = doc->AppendLastPole(false);
    KDat* b = doc->AppendLastPole(false);
    doc->SetupMarginPoles();
    doc->LayoutPoles(0, 0);
    // On a grid label each 80-wide pole is followed by a 16-dot gap.
    EXPECT_EQ(b->StripPos.x - a->StripPos.x, 80 + 16);
}

// Hits are half-open: pole a covers x from ax to ax + 79 and y from 10 to 73, and b starts right
// at ax + 80 with no gap. ax + 160 lies past b.
TEST_F(DocumentTest, PoleAtFindsThePoleUnderAPoint) {
    auto doc = Make(wtLongLabelEdge, 8, 10);
    KDat* a = doc->AppendLastPole(false);
    KDat* b = doc->AppendLastPole(false);
    doc->SetupMarginPoles();
    doc->LayoutPoles(0, 10);
    const int ax = a->StripPos.x;
    EXPECT_EQ(doc->PoleAt(ax, 10), a);
    EXPECT_EQ(doc->PoleAt(ax + 79, 10 + 63), a);
    EXPECT_EQ(doc->PoleAt(ax + 80, 10), b);
    EXPECT_EQ(doc->PoleAt(ax, 9), nullptr);
    EXPECT_EQ(doc->PoleAt(ax, 10 + 64), nullptr);
    EXPECT_EQ(doc->PoleAt(ax - 1, 10), nullptr);
    EXPECT_EQ(doc->PoleAt(ax + 160, 10), nullptr);
}

TEST_F(DocumentTest, ScrollingFollowsTheCurrentPole) {
    // A pitch of 50 gives poles 400 wide, wider than the 300-wide panel.
    auto doc = Make(wtLongLabelEdge, 8, 50); // poles 400 wide
    doc->PanelWidth = 300;
    doc->PreviewWidth = 300;
    for (int i = 0; i < 5; ++i)
        doc->AppendLastPole(false);
    doc->EditPnlResize();
    KDat* third = doc->PoleByNumber(3);
    doc->ScrollToPole(third, 0);
    EXPECT_EQ(doc->ScrollPos, third->StripPos.x) << "wider than the panel: its start shows";
    doc->ScrollToPole(doc->HeadPole, 0);
    EXPECT_EQ(doc->ScrollPos, doc->HeadPole->StripPos.x);
    doc->ScrollToPole(third, 1);
    // Mode 1 centres the pole: 300 - 400 is -100, halved to -50, so the scroll lands 50 dots past
    // the pole's start.
    EXPECT_EQ(doc->ScrollPos, third->StripPos.x - (300 - 400) / 2);
    doc->ScrollToPole(doc->LastPole(), 1);
    // Centring the last pole would pass the strip's end, so the position is clamped to ScrollMax.
    EXPECT_LE(doc->ScrollPos, doc->ScrollMax);
}

TEST_F(DocumentTest, PoleHasTextLooksAtEveryLine) {
    auto doc = Make(wtPlate, 12, 10);
    KDat* p = doc->AppendLastPole(false);
    // A pole with no lines has no text. An empty string does not count as text either, and a
    // non-empty line counts whatever its tag.
    EXPECT_FALSE(EditDocument::PoleHasText(p));
    p->AddPoleText("")->LineTag = '1';
    EXPECT_FALSE(EditDocument::PoleHasText(p));
    p->AddPoleText("x")->LineTag = 'b';
    EXPECT_TRUE(EditDocument::PoleHasText(p));
}

TEST_F(DocumentTest, GroupsTakeGridRows) {
    // EditMax 10 gives 11 grid rows. A group of 4 takes 3 rows away, and dissolving it gives them
    // back.
    settings.EditMax = 10;
    auto doc = Make(wtPlate, 12, 10);
    doc->GroupBuilt(4);
    EXPECT_EQ(doc->GridRows, 11 - 3);
    doc->GroupDissolved(4);
    EXPECT_EQ(doc->GridRows, 11);
}

// A global so the destructor can report. It is reset at the start of each test that reads it.
int g_destroyed = 0;
struct CountedPole : KDat {
    ~CountedPole() override { ++g_destroyed; }
};

// Members hang off the group pole through FirstMember and are linked by NextPole and PrevPole.
// Only the two CountedPole members add to the count, so a count of 2 shows the document frees
// group members along with its poles.
TEST_F(DocumentTest, DestroyingTheDocumentFreesPolesAndGroupMembers) {
    g_destroyed = 0;
    auto doc = Make(wtPlate, 12, 10);
    KDat* group = doc->AppendLastPole(false);
    doc->AppendLastPole(false);
    auto* m1 = new CountedPole;
    auto* m2 = new CountedPole;
    m1->NextPole = m2;
    m2->PrevPole = m1;
    group->FirstMember = m1;
    group->MemberCount = 2;
    doc.reset();
    EXPECT_EQ(g_destroyed, 2);
}

} // namespace
} // namespace rk::test
