#pragma once
// The record of one print start: which poles, which direction, how many
// copies, and the corrections that go to the printer with the job. Every
// document keeps the one of its last print; a new document's is all zero,
// so RangeFrom > 0 means the document has been printed since it was made
// or opened. It is never written to a data file.
#include <cstdint>

namespace rk {

struct PrintJobParams {
    std::int32_t RangeFrom = 0;      // first pole, 1-based
    std::int32_t RangeTo = 0;        // last pole; below RangeFrom the range runs backwards
    std::int32_t Reverse = 0;        // 1: the raster turned by 180 degrees
    std::int32_t Loops = 0;          // copies; the printer thread writes the remainder back
    std::int32_t Density = 0;        // density bar position 0-16
    std::int32_t HeadPosition = 0;   // dots
    std::int32_t StartPosition = 0;  // dots
    std::int32_t FeedCorrection = 0; // tenths of a percent plus an offset
    std::uint8_t CutBefore = 0;      // 1: cut before each copy
    std::uint8_t CutAfter = 0;       // 1: cut after the nameplate

    bool PrintedBefore() const { return RangeFrom > 0; }
    friend bool operator==(const PrintJobParams&, const PrintJobParams&) = default;
};

} // namespace rk
