#pragma once
// Replacing a file's contents without ever leaving a half-written file: the
// bytes go to a temporary file in the target's folder, are flushed to disk
// and renamed over the target in one step.
#include <filesystem>
#include <string_view>

namespace rk {

enum class ReplaceResult {
    Ok,
    CannotCreate, // the temporary file could not be made (folder missing, no permission)
    WriteFailed,  // a write, the flush or the rename failed (disk full, size limit)
};

// On failure the temporary file is removed and the target is as it was. A
// new file gets the usual permissions (0666 less the umask); an existing one
// keeps its own.
ReplaceResult ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);

} // namespace rk
