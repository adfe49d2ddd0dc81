#pragma once
// Opening a file for reading when it is a regular file. A FIFO, a device or
// a folder in a file's place (picked by mistake, or put there) is refused at
// once instead of holding the program in open() or read() for as long as
// nothing comes. Every file the suite reads is opened here.
#include "platform/uniquefd.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace rk {

// The open descriptor, or an invalid one when the path cannot be opened or
// is not a regular file; errno then says why (EINVAL for a file that is not
// a regular file, EISDIR for a folder). `size` receives the file's size when
// given.
UniqueFd OpenRegularFile(const std::filesystem::path& path, std::uint64_t* size = nullptr);

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The same as a stdio stream, for readers that take one; null on failure.
FilePtr OpenRegularFileStream(const std::filesystem::path& path, const char* mode = "rb");

// Why an open above failed, in the log's words (English, as the system's
// own texts there): "not a regular file" for EINVAL, else strerror.
const char* OpenFailureLogText(int error);

// The whole file, or nullopt when it cannot be opened or read or is not a
// regular file; `error` (when given) then receives the errno, ENOENT for a
// file that is not there.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, int* error = nullptr);

} // namespace rk
