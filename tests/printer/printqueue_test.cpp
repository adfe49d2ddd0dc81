// The print monitor's queue without a window: five slots, the refusal of a
// sixth job, the work-change question between jobs and its text, and the
// port names and speeds the monitor opens.
#include "document/editdocument.h"
#include "document/worktexts.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "printer/printerport.h"
#include "printer/printqueue.h"
#include "support/fakeprompts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rk {
namespace {

// Fixture for the queue's tests. Every message box the queue raises goes through prompts.message,
// which records the request in boxes and answers IDOK, so a test checks each box's text, caption
// and flags without a window. The documents are owned by docs, while the queue is only handed
// pointers to them.
class PrintQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Answering IDOK stands for the operator pressing OK on every box, so no test waits on a
        // reply.
        prompts.message = [this](const MessageBoxRequest& r) {
            boxes.push_back(r);
            return IDOK;
        };
    }
    // The handler captures this, so it is cleared before the fixture goes away.
    void TearDown() override { prompts.message = nullptr; }

    // Each document gets the fixture's settings, a work type, a width and a pitch (20 unless
    // given), and the fixed caption "data". Width and pitch are what the work-change text shows.
    EditDocument* Document(std::uint8_t type, double width, double pitch = 20) {
        docs.push_back(std::make_unique<EditDocument>(settings, nullptr));
        EditDocument* d = docs.back().get();
        d->SetWorkType(type);
        d->WorkWidth = width;
        d->WorkPitch = pitch;
        d->Caption = "data";
        return d;
    }

    test::FakePrompts prompts;
    Settings settings;
    std::vector<std::unique_ptr<EditDocument>> docs;
    std::vector<MessageBoxRequest> boxes;
    // Declared last, so it is destroyed first, before the documents in docs that its slots point
    // to.
    PrintQueue queue;
};

// Add returns the slot taken, 0 to 4 here. Once kSlots (5) are full, Add returns -1 and leaves the
// count at 5. The job is not held, and one error box with OK only is the single prompt.
TEST_F(PrintQueueTest, FiveJobsQueueAndASixthIsRefused) {
    for (int i = 0; i < PrintQueue::kSlots; ++i)
        EXPECT_EQ(queue.Add(Document(wtTube, 4)), i);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(queue.Count(), 5);
    ASSERT_NE(queue.Slot(4), nullptr);

    EditDocument* sixth = Document(wtTube, 4);
    EXPECT_EQ(queue.Add(sixth), -1);
    EXPECT_EQ(queue.Count(), 5);
    EXPECT_FALSE(queue.Contains(sixth));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("これ以上印字登録できません"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("ソルヴァ"));
    EXPECT_EQ(boxes[0].flags, unsigned(MB_OK | MB_ICONERROR));
}

TEST_F(PrintQueueTest, RowShowsCaptionWorkNameAndWidthWithOneDecimal) {
    EditDocument* d = Document(wtLongLabelCentre, 12.34);
    d->Caption = Cp932("/data/ラベル.rvf");
    queue.Add(d);
    const PrintQueue::Row& row = queue.RowAt(0);
    EXPECT_EQ(FromCp932(row.caption), QStringLiteral("/data/ラベル.rvf"));
    EXPECT_EQ(FromCp932(row.workType), QStringLiteral("長尺ラベル(中央)"));
    EXPECT_EQ(row.width, "12.3");
}

// Advance drops slot 0, shifts the rest down one and returns the new head. After the last job it
// returns nullptr and the queue is empty. Grid labels of one width never raise a box, whatever
// their pitch, here 20.
TEST_F(PrintQueueTest, AdvanceShiftsTheSlotsAndEmptiesAtTheEnd) {
    EditDocument* a = Document(wtGridLabel, 8);
    EditDocument* b = Document(wtGridLabel, 8);
    EditDocument* c = Document(wtGridLabel, 8);
    queue.Add(a);
    queue.Add(b);
    queue.Add(c);
    EXPECT_EQ(queue.Advance(), b);
    EXPECT_EQ(queue.Slot(0), b);
    EXPECT_EQ(queue.Slot(1), c);
    EXPECT_EQ(queue.Slot(2), nullptr);
    EXPECT_EQ(queue.Advance(), c);
    EXPECT_EQ(queue.Advance(), nullptr);
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(queue.Slot(0), nullptr);
    EXPECT_TRUE(boxes.empty()) << "grid labels of one sheet need no change";
    // A freed slot takes a job again.
    EXPECT_EQ(queue.Add(a), 0);
}

// One pair of consecutive jobs, with the current job in slot 0 and the next in slot 1. An empty
// message means no box may appear.
struct WorkChangeCase {
    const char* name;
    std::uint8_t currentType;
    double currentWidth;
    std::uint8_t nextType;
    double nextWidth;
    double nextPitch;
    const char* message; // empty: no question
};

class WorkChangeTest : public PrintQueueTest, public ::testing::WithParamInterface<WorkChangeCase> {};

// The question comes only from Advance, when the next job becomes the head. It is an information
// box with OK only.
TEST_P(WorkChangeTest, AsksBetweenJobsUnlessTheSameGridSheetFollows) {
    const WorkChangeCase& c = GetParam();
    queue.Add(Document(c.currentType, c.currentWidth));
    queue.Add(Document(c.nextType, c.nextWidth, c.nextPitch));
    queue.Advance();
    if (std::string(c.message).empty()) {
        EXPECT_TRUE(boxes.empty());
        return;
    }
    // Exactly one box per change.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("ソルヴァ"));
    EXPECT_EQ(boxes[0].flags, unsigned(MB_OK | MB_ICONINFORMATION));
}

// Only a grid label following a grid label of the same width asks nothing, even when the pitches
// differ (20 against 12.9). Tubes of one diameter and plates of one width still ask. The text
// gives the next work's name and its width with one decimal. The unit is φ for a tube and mm
// otherwise. A grid label adds " x " and its pitch as a whole number, so 12.9 shows "12mm". Every
// text ends in a space.
INSTANTIATE_TEST_SUITE_P(
    Jobs, WorkChangeTest,
    ::testing::Values(WorkChangeCase{"GridSameWidth", wtGridLabel, 8, wtGridLabel, 8, 12.9, ""},
                      WorkChangeCase{"GridAfterWiderGrid", wtGridLabel, 10, wtGridLabel, 8, 12.9,
                                     "ワークを交換してください - マス目ラベル, 8.0mm x 12mm "},
                      WorkChangeCase{"TubesOfOneDiameter", wtTube, 4, wtTube, 4, 20,
                                     "ワークを交換してください - マークチューブ, 4.0φ "},
                      WorkChangeCase{"PlatesOfOneWidth", wtPlate, 12, wtPlate, 12, 20,
                                     "ワークを交換してください - 端子記銘板, 12.0mm "},
                      WorkChangeCase{"GridAfterTubeOfSameWidth", wtTube, 8, wtGridLabel, 8, 5,
                                     "ワークを交換してください - マス目ラベル, 8.0mm x 5mm "},
                      WorkChangeCase{"TubeAfterGridOfSameWidth", wtGridLabel, 6, wtTube, 6, 20,
                                     "ワークを交換してください - マークチューブ, 6.0φ "},
                      WorkChangeCase{"LongLabelEdge", wtTube, 4, wtLongLabelEdge, 9.5, 30,
                                     "ワークを交換してください - 長尺ラベル(端), 9.5mm "}),
    [](const ::testing::TestParamInfo<WorkChangeCase>& info) { return std::string(info.param.name); });

// The widths are compared after formatting to one decimal, so 8.04 becomes "8.0" and matches.
TEST_F(PrintQueueTest, WidthsThatShowAlikeCountAsOneSheet) {
    // The rule compares what the rows show: 8.0 and 8.04 are one width.
    queue.Add(Document(wtGridLabel, 8.0));
    queue.Add(Document(wtGridLabel, 8.04));
    queue.Advance();
    EXPECT_TRUE(boxes.empty());
}

// An unknown type such as 9 gets the tube's name. The tube's width unit is φ and the plate's is
// mm.
TEST(WorkTextsTest, NamesEveryWorkTypeAndFallsBackToTheTube) {
    EXPECT_EQ(FromCp932(WorkTypeName(wtTube)), QStringLiteral("マークチューブ"));
    EXPECT_EQ(FromCp932(WorkTypeName(wtPlate)), QStringLiteral("端子記銘板"));
    EXPECT_EQ(FromCp932(WorkTypeName(wtGridLabel)), QStringLiteral("マス目ラベル"));
    EXPECT_EQ(FromCp932(WorkTypeName(wtLongLabelEdge)), QStringLiteral("長尺ラベル(端)"));
    EXPECT_EQ(FromCp932(WorkTypeName(wtLongLabelCentre)), QStringLiteral("長尺ラベル(中央)"));
    EXPECT_EQ(FromCp932(WorkTypeName(9)), QStringLiteral("マークチューブ"));
    EXPECT_EQ(FromCp932(WidthUnit(wtTube)), QStringLiteral("φ"));
    EXPECT_EQ(WidthUnit(wtPlate), "mm");
}

// Unlike WorkTypeName, KnownWorkTypeName has no fallback. Every type from 0 to WorkTypeCount - 1
// gets the same name from both, while -1, WorkTypeCount, 9 and 255 get an empty string.
TEST(WorkTextsTest, KnownNamesAreTheSameAndNothingForAnUnknownType) {
    for (int type = 0; type < WorkTypeCount; ++type) {
        EXPECT_FALSE(KnownWorkTypeName(type).empty()) << type;
        EXPECT_EQ(KnownWorkTypeName(type), WorkTypeName(type)) << type;
    }
    for (const int type : {-1, WorkTypeCount, 9, 255})
        EXPECT_EQ(KnownWorkTypeName(type), "") << type;
}

// There are exactly kWorkSectionCount captions, one per section in index order. An out-of-range
// section gets an empty string.
TEST(WorkTextsTest, EachWorkSectionHasItsShortCaption) {
    const QString expected[] = {QStringLiteral("チューブ"), QStringLiteral("記銘板"),
                                QStringLiteral("マス目ラベル"), QStringLiteral("長尺ラベル")};
    static_assert(std::size(expected) == kWorkSectionCount);
    for (int section = 0; section < kWorkSectionCount; ++section)
        EXPECT_EQ(FromCp932(WorkSectionCaption(section)), expected[section]) << section;
    for (const int section : {-1, kWorkSectionCount, 9})
        EXPECT_EQ(WorkSectionCaption(section), "") << section;
}

// Indexes 0 to 3 map to COM1 to COM4 as Windows device paths. Any other index, above or below that
// range, maps to COM1.
TEST(PrinterPortTest, PortIndexNamesComOneToFour) {
    EXPECT_EQ(PrinterPortName(0), "\\\\.\\COM1");
    EXPECT_EQ(PrinterPortName(1), "\\\\.\\COM2");
    EXPECT_EQ(PrinterPortName(2), "\\\\.\\COM3");
    EXPECT_EQ(PrinterPortName(3), "\\\\.\\COM4");
    EXPECT_EQ(PrinterPortName(7), "\\\\.\\COM1");
    EXPECT_EQ(PrinterPortName(-1), "\\\\.\\COM1");
}

// A value below 9600 is an index: 0 to 3 pick 19200, 38400, 57600 and 115200, and any other index
// gives 38400. From 9600 up, the value is taken as the rate itself.
TEST(PrinterPortTest, SpeedIsAnIndexBelow9600AndARateFromThere) {
    EXPECT_EQ(PrinterBaudRate(0), 19200u);
    EXPECT_EQ(PrinterBaudRate(1), 38400u);
    EXPECT_EQ(PrinterBaudRate(2), 57600u);
    EXPECT_EQ(PrinterBaudRate(3), 115200u);
    EXPECT_EQ(PrinterBaudRate(4), 38400u);
    EXPECT_EQ(PrinterBaudRate(9599), 38400u);
    EXPECT_EQ(PrinterBaudRate(9600), 9600u);
    EXPECT_EQ(PrinterBaudRate(19200), 19200u);
}

// Each text is "ErrorNO[code]:" followed by that code's reason. An unknown code such as 7 keeps
// the prefix with an empty reason.
TEST(PrinterPortTest, OpenErrorsNameTheCodeAndItsReason) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {1, "ErrorNO[1]:既に使われているため使えない"},
        {2, "ErrorNO[2]:ハンドル取得に失敗"},
        {3, "ErrorNO[3]:通信パラメータ初期化に失敗"},
        {-1, "ErrorNO[-1]:受信オーバーラップが作成できない"},
        {-2, "ErrorNO[-2]:送信オーバーラップが作成できない"},
        {7, "ErrorNO[7]:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortOpenErrorText(c.code), Cp932(c.text)) << c.code;
}

} // namespace
} // namespace rk
