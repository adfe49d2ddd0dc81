#pragma once
// Golden transcripts of the printer line: tests/data/<name>.frames holds the
// emulator's transcript, tests/data/<name>-<n>.pbm the picture of its n-th
// raster. A change in what goes on the line shows as a readable diff. With
// UPDATE_GOLDEN=1 a missing or different golden is written instead of
// failing, which is only ever done on purpose.
#include "golden.h"
#include "printeremulator.h"

#include <gtest/gtest.h>

#include <string>

namespace rk::test {

::testing::AssertionResult MatchesFramesGolden(const std::string& name, const PrinterEmulator& emulator,
                                               bool withUnasked = true);

} // namespace rk::test
