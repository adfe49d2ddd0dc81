#pragma once
// The ROM data file (".DAT"): a 48-byte header, the firmware image and the
// image's CRC. The file is untrusted: its size, length field and CRC are all
// checked before anything is taken from it.
#include "flash/crc16.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rk {

// Byte offsets of the RomDataHeader fields (little-endian).
inline constexpr std::size_t kRomProgramNoOffset = 8;
inline constexpr std::size_t kRomVersionOffset = 16;
inline constexpr std::size_t kRomStartupVersionOffset = 28;
inline constexpr std::size_t kRomVersionFieldSize = 12;
inline constexpr std::size_t kRomImageLengthOffset = 44;
inline constexpr std::size_t kRomDataHeaderSize = 48;
// Header plus the CRC behind the image.
inline constexpr std::size_t kRomFileOverhead = kRomDataHeaderSize + 2;

// The codes of the three file errors.
enum class RomFileError : int { CannotOpen = 0, BadSize = 1, BadCrc = 2 };

// What the writer keeps from a good file. Texts are CP932 bytes.
struct RomData {
    std::string romVersion;
    std::string startupVersion;
    char programNo = '0';
    std::vector<std::string> hexLines;
};

// Either the data of a good file or the error; the caller keeps its earlier
// state on an error.
struct RomFileResult {
    std::optional<RomData> data;
    RomFileError error = RomFileError::CannotOpen; // meaningful only without data

    bool ok() const { return data.has_value(); }
};

// The program number as the digit the loader's program command takes;
// numbers outside 0 to 6 fall back to '0'.
char RomProgramDigit(std::uint8_t programNo);

RomFileResult CheckRomDataFile(std::span<const std::uint8_t> file, const CrcTable& table);

// Reads a regular file and checks it. The read is bounded by the largest
// file that can pass, so a huge or endless file never fills memory.
RomFileResult ReadRomDataFile(const std::filesystem::path& path, const CrcTable& table);

// The message and caption for a file error (CP932).
std::string RomFileErrorText(RomFileError error);
std::string RomFileErrorCaption();

// Shows the file error in the suite's message box with the error icon.
void ShowRomFileError(RomFileError error);

} // namespace rk
