/*
 * Picks the correction for a diameter band and turns a length into whole steps, with snapping and
 * clamping to int32.
 */
#include "cutsteps.h"

#include <cmath>
#include <limits>

namespace rk::cutter {

double CorrectionFor(double diameter, const ThickRevisions& r) {
    // Bands are tested from the thinnest up, so each upper bound is exclusive; a NaN diameter
    // fails every test and gets 100.
    if (diameter < 3) return r.ThickRevision2_3;
    if (diameter < 4) return r.ThickRevision3_4;
    if (diameter < 5) return r.ThickRevision4_5;
    if (diameter < 6) return r.ThickRevision5_6;
    if (diameter < 7) return r.ThickRevision6_7;
    if (diameter < 8) return r.ThickRevision7_8;
    return 100.0;
}

std::int32_t CutStepsFor(double length, double diameter, const ThickRevisions& revisions) {
    constexpr double kSnap = 1e-6;
    const double factor = CorrectionFor(diameter, revisions) * 0.01;
    const double exact = length * 8 * factor;
    if (std::isnan(exact)) return 0;
    double steps = std::trunc(exact);
    // For example, 10.3 mm at 4.5 mm gives 82.4, which is 0.4 from 82, so truncation keeps 82.
    if (std::fabs(exact - std::round(exact)) < kSnap) steps = std::round(exact);
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (steps < lo) return std::numeric_limits<std::int32_t>::min();
    if (steps > hi) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(steps);
}

} // namespace rk::cutter
