#pragma once
// What a print job reads of the settings on the line: the loop type of each
// work type (the printer repeats each raster, not the copy) and whether
// nameplates go packed. Taken once when the job starts, so that a change the
// settings dialog makes meanwhile reaches the next job, not this one.
#include "document/settings.h"

#include <array>
#include <cstdint>

namespace rk {

struct JobSettings {
    bool Archived = false;
    std::array<bool, kWorkSectionCount> LoopType{};

    static JobSettings Of(const Settings& settings);
    // The LoopType of the work type's section; std::out_of_range for a work
    // type without one, as Settings::ForWorkType.
    bool LoopTypeOf(std::uint8_t workType) const;
};

} // namespace rk
