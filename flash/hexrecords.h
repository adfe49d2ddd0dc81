#pragma once
// The firmware image as the printer's loader takes it: Intel HEX data records
// of 16 bytes with 16-bit addresses, then the end record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rk {

inline constexpr const char* kHexEndRecord = ":00000001FF";
inline constexpr std::size_t kHexRecordBytes = 16;
// No extended-address records are made, so 16-bit addresses must cover the image.
inline constexpr std::size_t kMaxRomImageLength = 0x10000;

// Appends the data record for n bytes at the given image offset.
void AddHexRecord(std::vector<std::string>& lines, const std::uint8_t* data, std::uint8_t n,
                  std::uint16_t offset);

// The data records of the image in order, then the end record. An image too
// long for 16-bit addresses gives no records at all rather than broken ones.
std::vector<std::string> BuildHexList(const std::uint8_t* image, std::size_t length);

} // namespace rk
