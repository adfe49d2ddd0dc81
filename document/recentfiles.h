#pragma once
// The list of recently used files: five paths, the most recent first, kept
// in the settings as UsedFile1 to UsedFile5.
#include "document/settings.h"

#include <filesystem>

namespace rk {

// Puts a path at the top of Settings::UsedFiles. A path already in the list
// moves up from its place; otherwise the oldest entry drops out. Paths compare
// exactly: on Linux two spellings that differ in case are two files. A path
// that CP932 cannot hold is not added (false).
bool AddRecentFile(Settings& settings, const std::filesystem::path& path);

} // namespace rk
