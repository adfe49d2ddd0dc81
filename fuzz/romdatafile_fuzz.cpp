// libFuzzer target: any bytes given as a ROM data file end in one of the
// file errors or in HEX records that carry exactly the file's image. The
// first byte asks for the length field and the CRC to be made right, so that
// the fuzzer gets past the checks; the reader from a file must agree with the
// check on bytes.
#include "flash/crc16.h"
#include "flash/hexrecords.h"
#include "flash/romdatafile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Aborting makes libFuzzer report the input that caused this fault as a crash.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "romdatafile_fuzz: %s\n", what);
    std::abort();
}

// Built once on first use; the fixer, the check and the file reader all share this one table.
const rk::CrcTable& Table() {
    static const rk::CrcTable table = rk::InitCrcTable();
    return table;
}

// Upper-case letters only: a lower-case digit gives -1, so a record written in lower case fails.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The image the records carry; fails on a record that is not well formed.
std::vector<std::uint8_t> DecodeHex(const std::vector<std::string>& lines) {
    std::vector<std::uint8_t> image;
    if (lines.empty() || lines.back() != rk::kHexEndRecord) Fail("the end record is missing");
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const std::string& line = lines[k];
        // A ':' and an odd length mean whole hex byte pairs follow; 11 characters is ':' plus five
        // bytes (length, two address bytes, type, checksum) with no data.
        if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0) Fail("a record's frame is wrong");
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 1; i < line.size(); i += 2) {
            const int hi = HexDigit(line[i]), lo = HexDigit(line[i + 1]);
            if (hi < 0 || lo < 0) Fail("a record holds a byte that is not hexadecimal");
            bytes.push_back(std::uint8_t(hi * 16 + lo));
        }
        // All bytes, checksum included, must add to zero modulo 256.
        std::uint8_t sum = 0;
        for (const std::uint8_t b : bytes)
            sum = std::uint8_t(sum + b);
        if (sum != 0) Fail("a record's checksum is wrong");
        const std::size_t n = bytes[0];
        // With n = 16 a record holds 21 bytes: length, address high and low, type, 16 data bytes,
        // checksum.
        if (bytes.size() != n + 5 || n == 0 || n > rk::kHexRecordBytes) Fail("a record's length is wrong");
        if (bytes[3] != 0) Fail("a record is not a data record");
        // The big-endian address must equal the bytes decoded so far, so records run in order from
        // 0 with no gap or overlap.
        if (std::size_t(bytes[1] * 256 + bytes[2]) != image.size()) Fail("a record's address leaves a gap");
        image.insert(image.end(), bytes.begin() + 4, bytes.begin() + 4 + long(n));
    }
    return image;
}

std::filesystem::path& FilePath() {
    static std::filesystem::path path;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string dir = (std::filesystem::temp_directory_path() / "romdatafile_fuzz.XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so dir then names the folder it made.
    if (!::mkdtemp(dir.data())) Fail("no temporary folder");
    FilePath() = std::filesystem::path(dir) / "ROM.DAT";
    std::atexit([] { std::filesystem::remove_all(FilePath().parent_path()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no first byte to read, so it is skipped.
    if (size == 0) return 0;
    std::vector<std::uint8_t> file(data + 1, data + size);
    // The low bit of the first byte asks for the fix; the size guard keeps the length below from
    // wrapping.
    if ((data[0] & 1) && file.size() >= rk::kRomFileOverhead) {
        const std::size_t length = file.size() - rk::kRomFileOverhead;
        // The image length goes in four bytes, lowest first.
        for (int i = 0; i < 4; ++i)
            file[rk::kRomImageLengthOffset + i] = std::uint8_t(length >> (8 * i));
        // The CRC covers only the image bytes after the header and is stored low byte first in the
        // last two bytes.
        const std::uint16_t crc = rk::Crc16(Table(), file.data() + rk::kRomDataHeaderSize, length);
        file[file.size() - 2] = std::uint8_t(crc);
        file[file.size() - 1] = std::uint8_t(crc >> 8);
    }
    const rk::RomFileResult checked = rk::CheckRomDataFile(file, Table());
    if (checked.ok()) {
        const rk::RomData& rom = *checked.data;
        // As in the fix above, the image is what the file holds beyond kRomFileOverhead.
        const std::size_t length = file.size() - rk::kRomFileOverhead;
        const std::vector<std::uint8_t> image(file.begin() + rk::kRomDataHeaderSize,
                                              file.begin() + long(rk::kRomDataHeaderSize + length));
        if (DecodeHex(rom.hexLines) != image) Fail("the records do not carry the image");
        // A text as long as its field counts as running past it.
        if (rom.romVersion.size() >= rk::kRomVersionFieldSize ||
            rom.startupVersion.size() >= rk::kRomVersionFieldSize)
            Fail("a version text runs past its field");
        // The program number is compared as a character.
        if (rom.programNo < '0' || rom.programNo > '6') Fail("a program number outside 0 to 6");
    }
    // The same bytes through the file reader.
    if (std::FILE* out = std::fopen(FilePath().c_str(), "wb")) {
        // When fopen fails the comparison with the file reader is skipped for this input.
        const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
        if (std::fclose(out) != 0 || !written) Fail("the temporary file cannot be written");
        const rk::RomFileResult read = rk::ReadRomDataFile(FilePath(), Table());
        // Errors are compared only when both fail; when both succeed, only the records and the ROM
        // version are compared.
        if (read.ok() != checked.ok() || (!read.ok() && read.error != checked.error))
            Fail("the file reader and the check disagree");
        if (read.ok() && (read.data->hexLines != checked.data->hexLines ||
                          read.data->romVersion != checked.data->romVersion))
            Fail("the file reader and the check give other data");
    }
    // Every fault aborts above, so reaching here means the input passed.
    return 0;
}
