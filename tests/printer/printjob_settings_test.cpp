// What a job's frames follow of the settings (the loop type, the packing of
// nameplates) is what the settings said when the job started: a change the
// settings dialog makes while the job runs reaches the next job, not this
// one.
#include "printer/packer.h"
#include "printjobfixture.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <tuple>

namespace rk::test {
namespace {

// What one job put on the line: each raster's fields, and the repeat count
// of its closing copy boundary.
struct JobOnLine {
    std::vector<RasterBlockHeader> rasters;
    int closingRepeat = -1;
};

constexpr int kCopies = 3;

// Whether a job's frames show the setting on or off; nothing when they show
// neither (some of one, some of the other).
using Followed = std::optional<bool>;

Followed FollowedLoopType(const JobOnLine& job) {
    // On: each raster repeated for every copy, the copy closed without
    // repeat. Off: the copy closed with the copies, each raster once.
    const auto repeated = [&](std::uint32_t n) {
        return std::all_of(job.rasters.begin(), job.rasters.end(),
                           [n](const RasterBlockHeader& h) { return h.repeat == n; });
    };
    if (job.rasters.empty()) return std::nullopt;
    if (repeated(kCopies) && job.closingRepeat == 0) return true;
    if (repeated(1) && job.closingRepeat == kCopies) return false;
    return std::nullopt;
}

Followed FollowedArchived(const JobOnLine& job) {
    const auto packed = [&](int compressed) {
        return std::all_of(job.rasters.begin(), job.rasters.end(),
                           [compressed](const RasterBlockHeader& h) { return h.compressed == compressed; });
    };
    if (job.rasters.empty()) return std::nullopt;
    if (packed(1)) return true;
    if (packed(0)) return false;
    return std::nullopt;
}

struct SettingCase {
    const char* name;
    std::uint8_t workType;
    void (*set)(Settings&, bool on);
    Followed (*followed)(const JobOnLine&);
};

class JobSettingsTest : public PrintJobTest,
                        public ::testing::WithParamInterface<std::tuple<SettingCase, bool>> {
protected:
    void SetUp() override {
        PrintJobTest::SetUp();
        // The packer beside the program, loaded as the monitor loads it.
        std::filesystem::copy_file(RK_TEST_PACKER,
                                   std::filesystem::path(dir.path().toStdString()) / kPackerLibrary);
        ASSERT_TRUE(packer.Load());
        thread->Stop();
        thread->SetPacker(&packer);
        ASSERT_EQ(thread->Port.Open(), 0);
        thread->Resume();
    }

    // The jobs on the line so far, each from its set-up on.
    std::vector<JobOnLine> Jobs() const {
        std::vector<JobOnLine> jobs;
        for (const auto& r : emu.Records()) {
            if (r.kind != PrinterEmulator::Record::Kind::Command) continue;
            const std::string_view payload = std::string_view(r.bytes).substr(kFrameHeaderSize);
            if (r.letter == 'M') {
                jobs.emplace_back();
            } else if (jobs.empty()) {
                continue;
            } else if (r.letter == 'D') {
                const RasterBlockHeader h = ReadRasterBlockHeader(payload);
                if (h.block == 1) jobs.back().rasters.push_back(h);
            } else if (r.letter == 'E' && ReadLe16(payload, 0) == 1) {
                jobs.back().closingRepeat = ReadLe16(payload, 2);
            }
        }
        return jobs;
    }

    Packer packer; // outlives the thread, which TearDown ends
};

TEST_P(JobSettingsTest, AChangeWhileTheJobRunsReachesTheNextJob) {
    const auto& [setting, onAtStart] = GetParam();
    setting.set(settings, onAtStart);
    auto first = Document(setting.workType, 2);
    auto next = Document(setting.workType, 2);
    for (auto* doc : {first.get(), next.get()})
        doc->PrintJob.Loops = kCopies;
    sink.onFinished = [&] {
        if (sink.finished == 1) { // the queue's next job
            EXPECT_EQ(thread->StartJob(next.get()), 0);
        }
    };
    ASSERT_EQ(thread->StartJob(first.get()), 0);
    // The settings dialog, while the job runs.
    setting.set(settings, !onAtStart);
    ASSERT_TRUE(RunUntilJobEnded(2)) << emu.Transcript();

    const std::vector<JobOnLine> jobs = Jobs();
    ASSERT_EQ(jobs.size(), 2u) << emu.Transcript();
    EXPECT_EQ(setting.followed(jobs[0]), Followed(onAtStart)) << "the job that ran\n" << emu.Transcript();
    EXPECT_EQ(setting.followed(jobs[1]), Followed(!onAtStart)) << "the next job\n" << emu.Transcript();
}

INSTANTIATE_TEST_SUITE_P(
    LoopTypeAndArchived, JobSettingsTest,
    ::testing::Combine(
        ::testing::Values(
            SettingCase{"TubeLoopType", wtTube, [](Settings& s, bool on) { s.Work[wsTube].LoopType = on; },
                        FollowedLoopType},
            SettingCase{"LongLabelLoopType", wtLongLabelCentre,
                        [](Settings& s, bool on) { s.Work[wsLLabel].LoopType = on; }, FollowedLoopType},
            SettingCase{"NameplateArchived", wtPlate, [](Settings& s, bool on) { s.Archived = on; },
                        FollowedArchived}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "_OnAtStart" : "_OffAtStart");
    });

} // namespace
} // namespace rk::test
