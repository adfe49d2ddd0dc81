#pragma once
// The data file of the print-road test, written apart: the native file's
// byte helpers and the printer frames' share names.
#include <filesystem>
#include <string>
#include <vector>

namespace rk::test {

// A tube data file (4 mm, pitch 10) of one text pole per text, with the
// program's own glyph sheets: WriteDataFile's result.
int WriteTubeDataFile(const std::filesystem::path& path, const std::vector<std::string>& texts);

} // namespace rk::test
