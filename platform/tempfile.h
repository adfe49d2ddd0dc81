#pragma once
// Temporary files named with a prefix, as the data-set list's swap files
// ("RVT…") are: the name is unique, the file is made exclusively and only
// its owner may read it.
#include <filesystem>
#include <string_view>

namespace rk {

// The system's temporary folder ($TMPDIR, else /tmp).
std::filesystem::path TempFolder();

// Creates a new empty file "<prefix><unique>.tmp" in `folder` (the temporary
// folder when empty). An empty path when no file could be made.
std::filesystem::path CreateTempFile(std::string_view prefix, const std::filesystem::path& folder = {});

} // namespace rk
