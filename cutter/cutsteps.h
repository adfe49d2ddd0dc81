#pragma once
// Turning a tube length into cutter steps: 8 steps per millimetre, stretched
// or shrunk by a percentage that depends on the tube's outside diameter
// (a thin tube is cut a little long, a thick one a little short).
#include <cstdint>

namespace rk::cutter {

// The corrections in percent for the six diameter bands, as the settings
// file holds them.
struct ThickRevisions {
    double ThickRevision2_3 = 102.3; // below 3 mm
    double ThickRevision3_4 = 100.8; // 3 mm up to below 4 mm
    double ThickRevision4_5 = 100.0;
    double ThickRevision5_6 = 98.2;
    double ThickRevision6_7 = 97.6;
    double ThickRevision7_8 = 95.9; // 7 mm up to below 8 mm
};

// The correction for `diameter`; 100 from 8 mm up.
double CorrectionFor(double diameter, const ThickRevisions& revisions);

// length × 8 × (correction × 0.01), truncated toward zero. The product of
// decimal fractions lands a hair below a whole number in binary (1000 mm at
// 2.0 mm is 8183.999…), so a result within a millionth of a step of a whole
// number counts as that number. A result beyond the order's signed 32-bit
// field (only a wild correction in the settings file gets there) is held at
// its limit.
std::int32_t CutStepsFor(double length, double diameter, const ThickRevisions& revisions);

} // namespace rk::cutter
