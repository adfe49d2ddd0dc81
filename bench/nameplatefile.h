#pragma once
// The nameplate file the benchmarks open: `poles` poles of three lines each,
// with dividing lines, written as a native data file by the program's own
// writer.
#include <filesystem>

namespace rk {

class Glyphset;
struct Settings;

// Writes the file to `path`; false when it could not be written.
bool WriteNameplateFile(const std::filesystem::path& path, int poles, const Settings& settings,
                        const Glyphset* glyphsets);

} // namespace rk
