/*
 * Builds the 256-entry table once, then folds each byte through it with one lookup, lowest bit
 * first.
 */
#include "flash/crc16.h"

namespace rk {

CrcTable InitCrcTable() {
    CrcTable table{};
    for (unsigned i = 0; i < table.size(); ++i) {
        std::uint16_t crc = std::uint16_t(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0x8408) : std::uint16_t(crc >> 1);
        table[i] = crc;
    }
    return table;
}

std::uint16_t Crc16(const CrcTable& table, const std::uint8_t* data, std::size_t length) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i)
        crc = std::uint16_t((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
    return crc;
}

} // namespace rk
