/*
 * Turns a ROM image into Intel HEX text lines. Each record is written in uppercase hex digits: its
 * length, the big-endian offset, type 00, the data and a checksum. BuildHexList cuts the image
 * into records of at most kHexRecordBytes bytes and closes the list with the end record.
 */
#include "flash/hexrecords.h"

#include <algorithm>

namespace rk {

namespace {

void AppendHexByte(std::string& line, unsigned value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    line += kDigits[(value >> 4) & 0xF];
    line += kDigits[value & 0xF];
}

} // namespace

void AddHexRecord(std::vector<std::string>& lines, const std::uint8_t* data, std::uint8_t n,
                  std::uint16_t offset) {
    std::string line;
    line.reserve(11 + 2 * std::size_t(n));
    line += ':';
    AppendHexByte(line, n);
    AppendHexByte(line, offset >> 8);
    AppendHexByte(line, offset & 0xFF);
    AppendHexByte(line, 0);
    // Adding the whole offset is enough, since only the sum's low byte is used: 0x1234 adds 0x12
    // and 0x34 modulo 256.
    unsigned sum = n + (offset >> 8) + offset;
    for (unsigned i = 0; i < n; ++i) {
        AppendHexByte(line, data[i]);
        sum += data[i];
    }
    // This is the two's complement of the byte sum: one byte 0x01 at offset 0 gives a sum of 2 and
    // the checksum FE.
    AppendHexByte(line, (0u - sum) & 0xFF);
    lines.push_back(std::move(line));
}

std::vector<std::string> BuildHexList(const std::uint8_t* image, std::size_t length) {
    std::vector<std::string> lines;
    // A length above 0x10000 gives an empty list, without even the end record.
    if (length > kMaxRomImageLength) return lines;
    lines.reserve((length + kHexRecordBytes - 1) / kHexRecordBytes + 1);
    for (std::size_t offset = 0; offset < length;) {
        // Only the last record can be short: 20 bytes give records of 16 and 4 bytes.
        const std::size_t n = std::min(kHexRecordBytes, length - offset);
        AddHexRecord(lines, image + offset, std::uint8_t(n), std::uint16_t(offset));
        offset += n;
    }
    lines.emplace_back(kHexEndRecord);
    return lines;
}

} // namespace rk
