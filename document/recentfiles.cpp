/*
 * Keeps Settings::UsedFiles newest first, moving an existing entry to the front.
 */
#include "recentfiles.h"

#include "platform/cp932.h"

#include <algorithm>

namespace rk {

bool AddRecentFile(Settings& settings, const std::filesystem::path& path) {
    const std::optional<std::string> entry = PathToCp932(path);
    if (!entry || entry->empty()) return false;
    auto& files = settings.UsedFiles;
    auto found = std::find(files.begin(), files.end(), *entry);
    if (found == files.end()) found = files.end() - 1; // the oldest drops out
    // rotate shifts the entries before found down one place. With A B C D E, adding C gives C A B
    // D E; adding X gives X A B C D.
    std::rotate(files.begin(), found, found + 1);
    files.front() = *entry;
    return true;
}

} // namespace rk
