/*
 * Checks the emulator's transcript against its golden first and returns at the first failure, then
 * checks the picture of each uncompressed raster against a golden named after that raster's
 * number.
 */
#include "framesgolden.h"

#include "golden.h"

#include <string>

namespace rk::test {

::testing::AssertionResult MatchesFramesGolden(const std::string& name, const PrinterEmulator& emulator,
                                               bool withUnasked) {
    const auto transcript = MatchesTranscriptGolden(name, emulator.Transcript(withUnasked));
    if (!transcript) return transcript;
    for (const RasterImage& raster : emulator.RasterImages()) {
        // Compressed rasters are skipped, so they have no .pbm golden of their own.
        if (raster.header.compressed) continue;
        const auto result = MatchesGolden(name + "-" + std::to_string(raster.number), raster.image);
        if (!result) return result;
    }
    return ::testing::AssertionSuccess();
}

} // namespace rk::test
