#pragma once
// Replacing a file's contents without ever leaving a half-written file: the
// bytes go to a temporary file in the target's folder and are renamed over
// the target in one step. Every writer of the suite's own files goes through
// here, so that none of them can leave a torn file behind. A program killed
// mid-write leaves its temporary file; the next replace in that folder, by
// any program of the suite on the same host, removes it. A leftover of
// another host (a folder shared over the network) stays: whether its
// writer still runs cannot be told from here.
#include <filesystem>
#include <string_view>

namespace rk {

enum class ReplaceResult {
    Ok,
    // The file may not be written as it stands (no write permission for
    // this process, or no write bit at all, which holds for root too), its
    // links never end (ELOOP), or the temporary file could not be made
    // (folder missing, no permission).
    CannotCreate,
    WriteFailed, // a write, the flush or the rename failed (disk full, size limit)
};

struct ReplaceOptions {
    // Flush the bytes to disk before the rename, and the folder after it, so
    // that a power cut leaves the old or the new contents, and the new ones
    // once the replace has returned. A writer that writes often and small
    // (the settings, key by key) leaves it off: the rename alone keeps a
    // program that dies mid-write from leaving a partial file.
    bool FlushToDisk = true;
    // A target that is a symbolic link: replace the file it names (made
    // when the link dangles) and keep the link. Off puts a plain file in
    // the link's place.
    bool FollowLink = true;
};

// On failure the temporary file is removed, the target is as it was, and
// `error` (when given) receives the errno of the step that failed (EACCES
// for a file that may not be written). A new file gets the usual
// permissions (0666 less the umask); an existing one keeps its own, and its
// owner and group where this process may give them (root may; others keep
// at least a group of their own).
ReplaceResult ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes,
                                  const ReplaceOptions& options = {}, int* error = nullptr);

} // namespace rk
