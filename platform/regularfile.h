#pragma once
// Opening a file the operator named, for reading, when it is a regular file.
// A FIFO, a device or a folder picked by mistake is refused at once instead
// of holding the window in open() or read() for as long as nothing comes.
#include "platform/uniquefd.h"

#include <cstdint>
#include <filesystem>

namespace rk {

// The open descriptor, or an invalid one when the path cannot be opened or
// is not a regular file. `size` receives the file's size when given.
UniqueFd OpenRegularFile(const std::filesystem::path& path, std::uint64_t* size = nullptr);

} // namespace rk
