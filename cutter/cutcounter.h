#pragma once
// The piece counter file "cutter.txt" beside the program: the total number
// of pieces ordered over all runs, as decimal text without a line break.
#include <filesystem>
#include <ostream>
#include <string_view>

namespace rk::cutter {

inline constexpr const char* kCounterFileName = "cutter.txt";
inline constexpr const char* kCounterBackupName = "cutter.bak";

struct CounterReading {
    int counter = 0;
    // False when a file that is not a counter could not be moved aside:
    // writing the counter would then destroy it.
    bool mayWrite = true;
};

// The counter in `file`. A missing file gives 0. A file that cannot be read
// or whose first line is not a decimal integer also gives 0; it is then
// renamed to cutter.bak beside it, so that writing the counter later does
// not destroy it, and one line on `log` says so. A single line break after
// the digits is taken, as an editor leaves it.
CounterReading ReadCutCounter(const std::filesystem::path& file, std::ostream& log);

// Replaces `file` with the counter's text through a temporary file, so that
// a failed write leaves the old counter as it was. False, with one line on
// `log` and the errno in `error` (when given), when it could not be written.
bool WriteCutCounter(const std::filesystem::path& file, int counter, std::ostream& log, int* error = nullptr);

// The counter's text when `line` (a first line, its break removed) holds
// exactly a decimal integer in the range of int.
bool ParseCounterLine(std::string_view line, int& counter);

} // namespace rk::cutter
