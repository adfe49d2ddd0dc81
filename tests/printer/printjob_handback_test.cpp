// The operator cancels a job and closes its data set as soon as it is
// handed back. Wherever the cancel finds the printer thread in the job, the
// thread and its look-ahead read nothing of the data set after the hand-
// back: such a read is a use after free, which the sanitizer build reports.
// Every build checks that the job is handed back once and the next job
// prints.
#include "printjobfixture.h"

#include <string>
#include <tuple>

namespace rk::test {
namespace {

// Long enough for the test to cancel and close while the thread waits.
constexpr auto kLateAnswer = std::chrono::milliseconds(80);

// What the printer does before the job starts.
enum class Before { Nothing, HoldPrinting, RaiseError, LoseFirstBlock };

// Where the cancel finds the job: once `count` commands of `letter` are on
// the line. With `late`, the answers to that letter come late, so the thread
// is waiting for one when the cancel comes and goes on with the job once it
// has it.
struct JobStep {
    const char* name;
    std::uint8_t workType;
    bool sequential;
    char letter;
    std::size_t count;
    bool late;
    Before before = Before::Nothing;
};

enum class Cancel {
    // Taken away and handed back at once: the thread may be anywhere in
    // its step when the data set is closed.
    Release,
    // The monitor's: the printer hears the cancel in between. It answers in
    // order, so the late answer the thread waits for comes first, and the
    // thread is mostly past its reads by the time the data set is closed.
    CancelOnLine
};
enum class Close {
    AsHandedBack,   // from inside the hand-back, when the monitor enables it
    AfterTheCancel, // once the cancel has returned
};

using HandBackCase = std::tuple<JobStep, Cancel, Close>;

std::string CaseName(const HandBackCase& c) {
    const auto& [step, cancel, close] = c;
    return std::string(step.name) + (cancel == Cancel::Release ? "_Release" : "_CancelOnLine") +
           (close == Close::AsHandedBack ? "_ClosedAsHandedBack" : "_ClosedAfterwards");
}

class HandBackTest : public PrintJobTest, public ::testing::WithParamInterface<HandBackCase> {
protected:
    void Prepare(Before before) {
        switch (before) {
        case Before::Nothing:
            break;
        case Before::HoldPrinting:
            emu.HoldPrinting(true);
            break;
        case Before::RaiseError:
            emu.RaiseError({kWorkOut});
            break;
        case Before::LoseFirstBlock:
            ShortenReplyWaits();
            emu.SilenceLetter('D', 1);
            break;
        }
    }
    void Undo(const JobStep& step) {
        emu.SetReplyDelay(std::chrono::milliseconds(0), step.letter);
        if (step.before == Before::HoldPrinting) emu.HoldPrinting(false);
        if (step.before == Before::RaiseError) emu.ClearError();
    }
    bool Reached(const JobStep& step) const {
        if (emu.CommandCount(step.letter) < step.count) return false;
        return step.before != Before::LoseFirstBlock || !sink.held.empty();
    }
};

TEST_P(HandBackTest, TheClosedDataSetIsNoLongerRead) {
    const JobStep& step = std::get<0>(GetParam());
    const Cancel cancel = std::get<1>(GetParam());
    const Close close = std::get<2>(GetParam());
    settings.Work[wsTube].SequentinalPrint = step.sequential;
    Prepare(step.before);
    if (step.late) emu.SetReplyDelay(kLateAnswer, step.letter);
    auto doc = Document(step.workType, 3);
    EditDocument* const started = doc.get();
    int handedBack = 0;
    sink.onEnabled = [&](EditDocument* document) {
        if (document != started) return;
        ++handedBack;
        if (close == Close::AsHandedBack) doc.reset();
    };

    ASSERT_EQ(thread->StartJob(started), 0);
    ASSERT_TRUE(PumpUntil([&] { return Reached(step); })) << emu.Transcript();
    if (cancel == Cancel::Release)
        thread->ReleaseJob();
    else
        thread->HandBack(thread->CancelJob([&] { thread->Link.SendControl(ccCancel); }));
    EXPECT_EQ(handedBack, 1) << "the data set is the operator's once the cancel returns";
    sink.onEnabled = nullptr; // the next data set may come at the same address
    doc.reset();
    EXPECT_EQ(thread->JobDocument(), nullptr);
    EXPECT_FALSE(thread->JobActive());

    // The thread ends the cancel and goes on to the next job without the
    // closed data set.
    Undo(step);
    settings.Work[wsTube].SequentinalPrint = false;
    auto next = Document(wtTube, 2);
    ASSERT_EQ(thread->StartJob(next.get()), 0);
    ASSERT_TRUE(RunUntilJobEnded(2)) << emu.Transcript();
    EXPECT_EQ(sink.enabled, 2);
    EXPECT_TRUE(sink.Showed(psComplete))
        << "the next job completes " << ::testing::PrintToString(sink.statuses);
    EXPECT_EQ(thread->JobDocument(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, HandBackTest,
    ::testing::Combine(
        ::testing::Values(JobStep{"SetUp", wtTube, false, 'M', 1, true},
                          JobStep{"LeadInColumns", wtTube, false, 'D', 1, true},
                          JobStep{"CopyOpened", wtTube, false, 'E', 1, true},
                          // The first pole on the line, the second drawn ahead meanwhile.
                          JobStep{"PoleWhileTheNextIsDrawnAhead", wtTube, false, 'D', 3, true},
                          JobStep{"LastPole", wtTube, false, 'D', 5, true},
                          JobStep{"CopyClosed", wtTube, false, 'E', 2, true},
                          JobStep{"PrinterPrints", wtTube, false, 'E', 2, false, Before::HoldPrinting},
                          JobStep{"PrinterError", wtTube, false, 'R', 3, false, Before::RaiseError},
                          JobStep{"HeldAfterALostBlock", wtTube, false, 'D', 1, false,
                                  Before::LoseFirstBlock},
                          JobStep{"Nameplate", wtPlate, false, 'D', 1, true},
                          JobStep{"SequentialCut", wtTube, true, 'C', 1, true},
                          JobStep{"SequentialPole", wtTube, true, 'D', 1, true},
                          // The third pole waits for the operator to append a fourth.
                          JobStep{"SequentialWaitsForAPole", wtTube, true, 'D', 2, false}),
        ::testing::Values(Cancel::Release, Cancel::CancelOnLine),
        ::testing::Values(Close::AsHandedBack, Close::AfterTheCancel)),
    [](const auto& info) { return CaseName(info.param); });

} // namespace
} // namespace rk::test
