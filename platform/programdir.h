#pragma once
// The program folder: where RK40Win, its libraries and the files it expects
// beside it live. Files are found there without regard to letter case, as
// the same names were on the original file system.
#include <filesystem>
#include <string_view>

namespace rk {

// Folder of the running executable (also right inside a plug-in).
std::filesystem::path ProgramDir();

// Full path of the running executable.
std::filesystem::path ProgramPath();

// Tests point the program folder elsewhere; an empty path restores the real one.
void SetProgramDirForTesting(const std::filesystem::path& dir);

// `name` in `dir`: the exact spelling when it exists, else the first entry
// whose name matches without regard to (ASCII) case, else dir / name with the
// given spelling, so that a new file is created as named.
std::filesystem::path FindInFolder(const std::filesystem::path& dir, std::string_view name);

inline std::filesystem::path FindBesideProgram(std::string_view name) {
    return FindInFolder(ProgramDir(), name);
}

// ASCII case-insensitive comparison, for extensions, masks and file names.
bool SameNameNoCase(std::string_view a, std::string_view b);

} // namespace rk
