#pragma once
// Little-endian numbers in byte buffers, as the data files and the printer
// protocol store them.
#include <cstdint>

namespace rk {

inline std::uint16_t GetU16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}
inline std::int16_t GetI16(const std::uint8_t* p) {
    return std::int16_t(GetU16(p));
}
inline std::uint32_t GetU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
inline std::int32_t GetI32(const std::uint8_t* p) {
    return std::int32_t(GetU32(p));
}

} // namespace rk
