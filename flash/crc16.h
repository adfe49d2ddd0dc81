#pragma once
// The ROM data file's checksum: CRC-16/MCRF4XX (reflected 0x1021, start 0xFFFF,
// no final XOR), table-driven as the loader's file format expects.
#include <array>
#include <cstddef>
#include <cstdint>

namespace rk {

using CrcTable = std::array<std::uint16_t, 256>;

CrcTable InitCrcTable();

std::uint16_t Crc16(const CrcTable& table, const std::uint8_t* data, std::size_t length);

} // namespace rk
