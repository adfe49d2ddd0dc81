#pragma once
// Reading a file the plug-in is given or keeps, piece by piece, through the
// platform's regular-file opener: a folder, a FIFO or a device in its place
// is refused, and a read that fails is reported rather than thrown.
#include <filesystem>
#include <functional>
#include <string_view>

namespace rk {

// Hands the file's bytes to `take` in pieces, in order, until the file ends
// or `take` returns false. False when the file cannot be opened or a read
// fails; `take` may then have had some of the bytes.
bool ReadFilePieces(const std::filesystem::path& path, const std::function<bool(std::string_view)>& take);

} // namespace rk
