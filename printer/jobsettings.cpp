/*
 * Copies Archived and each work section's LoopType out of Settings; LoopTypeOf then indexes this
 * copy by the work type's section.
 */
#include "jobsettings.h"

namespace rk {

JobSettings JobSettings::Of(const Settings& settings) {
    JobSettings s;
    s.Archived = settings.Archived;
    for (int i = 0; i < kWorkSectionCount; ++i)
        s.LoopType[std::size_t(i)] = settings.Work[std::size_t(i)].LoopType;
    return s;
}

bool JobSettings::LoopTypeOf(std::uint8_t workType) const {
    return LoopType[std::size_t(WorkSectionOf(workType))];
}

} // namespace rk
