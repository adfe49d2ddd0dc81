// The ROM data file check and its HEX records. Every file is built here byte
// by byte; the CRC reference below is the plain bitwise form of the algorithm.
#include "flash/crc16.h"
#include "flash/hexrecords.h"
#include "flash/romdatafile.h"
#include "platform/messagebox.h"
#include "support/fakeprompts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace rk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Tests the ROM data file check, the CRC-16 it relies on and the HEX records it produces, using
// files assembled here. MakeRomFile lays out a 48-byte header, then the image, then a two-byte CRC
// from BitwiseCrc. Check passes those bytes to CheckRomDataFile with a fresh table. Decode parses
// a HEX line independently, so record lists can be checked field by field and the image joined
// back together. BitwiseCrc shifts right with the reflected polynomial 0x8408, starts from 0xFFFF
// and applies no final XOR, so an empty input gives 0xFFFF.
std::uint16_t BitwiseCrc(const Bytes& data) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : data) {
        crc ^= b;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0x8408) : std::uint16_t(crc >> 1);
    }
    return crc;
}

// Copies the characters as bytes, with no terminating NUL.
Bytes Ascii(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Byte i is i*7 + (i>>8)*13 + 1, cut to 8 bits. The second term shifts each 256-byte block, so the
// data does not repeat every 256 bytes: byte 0 is 1, but byte 256 is (1792+13+1) mod 256 = 14.
Bytes Pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t(i * 7 + (i >> 8) * 13 + 1);
    return b;
}

// Writes v little-endian, lowest byte at `at`; for example, 40 becomes 28 00 00 00. The caller
// must leave room for four bytes.
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

// The defaults alone give a valid file: an empty image, program 3 and two short version texts.
struct RomFileParts {
    Bytes image;
    std::uint8_t programNo = 3;
    Bytes romVersion = Ascii("V2.00");
    Bytes startupVersion = Ascii("1.20");
    std::optional<std::uint32_t> lengthField; // the image's length when unset
};

// Header bytes the reader must not look at are filled with 0xA5.
Bytes MakeRomFile(const RomFileParts& parts) {
    // Layout: byte 8 is the program number, 16–27 the ROM version, 28–39 the startup version, and
    // 44–47 the image length, little-endian.
    Bytes file(48, 0xA5);
    file[8] = parts.programNo;
    // Each version field is 12 bytes: shorter texts are padded with zeros and longer ones are cut
    // at 12.
    for (std::size_t i = 0; i < 12; ++i) {
        file[16 + i] = i < parts.romVersion.size() ? parts.romVersion[i] : 0;
        file[28 + i] = i < parts.startupVersion.size() ? parts.startupVersion[i] : 0;
    }
    // Setting lengthField lets a test store a length that disagrees with the image actually
    // appended.
    PutU32(file, 44, parts.lengthField.value_or(std::uint32_t(parts.image.size())));
    file.insert(file.end(), parts.image.begin(), parts.image.end());
    // The CRC covers the image alone, not the header, and is stored low byte first.
    const std::uint16_t crc = BitwiseCrc(parts.image);
    file.push_back(std::uint8_t(crc & 0xFF));
    file.push_back(std::uint8_t(crc >> 8));
    return file;
}

// Builds a new table on each call, so every check starts from the library's own table.
RomFileResult Check(const Bytes& file) {
    return CheckRomDataFile(std::span<const std::uint8_t>(file.data(), file.size()), InitCrcTable());
}

// A record taken apart, with everything a loader would check.
struct DecodedRecord {
    unsigned n = 0, address = 0, type = 0;
    Bytes data;
};

// Rejects lines that could not hold a record: fewer than 11 characters (the colon plus count, two
// address bytes, type and checksum as hex pairs), no leading colon, or an even length, which would
// leave half a byte.
std::optional<DecodedRecord> Decode(const std::string& line) {
    if (line.size() < 11 || line[0] != ':' || line.size() % 2 == 0) return std::nullopt;
    Bytes raw;
    for (std::size_t i = 1; i < line.size(); i += 2) {
        auto digit = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1; // lower case is not what the loader is sent
        };
        const int hi = digit(line[i]), lo = digit(line[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        raw.push_back(std::uint8_t(hi * 16 + lo));
    }
    unsigned sum = 0;
    for (std::uint8_t b : raw)
        sum += b;
    // Every byte, checksum included, must sum to 0 mod 256, and the count must equal the size
    // minus the five fixed bytes. For ":020100000102FA", 02+01+00+00+01+02+FA = 0x100, and 2 data
    // bytes + 5 = 7.
    if (sum % 256 != 0 || raw.size() != std::size_t(raw[0]) + 5) return std::nullopt;
    DecodedRecord r;
    r.n = raw[0];
    // The address is big-endian, high byte first.
    r.address = raw[1] * 256u + raw[2];
    r.type = raw[3];
    // The data is what lies between the four leading bytes and the trailing checksum.
    r.data.assign(raw.begin() + 4, raw.end() - 1);
    return r;
}

// --- CRC ---

TEST(RomCrc, MatchesTheCheckValueAndTheBitwiseForm) {
    const CrcTable table = InitCrcTable();
    const Bytes check = Ascii("123456789");
    // The standard check input "123456789" must give 0x6F91 from both the table form and the
    // bitwise form.
    EXPECT_EQ(Crc16(table, check.data(), check.size()), 0x6F91);
    EXPECT_EQ(BitwiseCrc(check), 0x6F91);
    // A null pointer with length zero must return the initial value untouched.
    EXPECT_EQ(Crc16(table, nullptr, 0), 0xFFFF);
    EXPECT_EQ(table[1], 0x1189);
    // Entry 128 can be traced by hand: 0x80 shifts right seven times to 1, and the eighth shift
    // XORs in 0x8408.
    EXPECT_EQ(table[128], 0x8408);
    // The lengths sit at and around byte and 256-byte boundaries, plus one that is not a multiple
    // of 16.
    for (std::size_t n : {1u, 2u, 255u, 256u, 4097u}) {
        const Bytes data = Pattern(n);
        EXPECT_EQ(Crc16(table, data.data(), n), BitwiseCrc(data)) << n;
    }
}

// --- HEX records ---

struct RecordCase {
    Bytes data;
    std::uint16_t offset;
    const char* expected;
};

TEST(HexRecords, FormatAndChecksum) {
    // Worked checksum for the first case: 02+01+00+00+01+02 = 6, and 0x100−6 = 0xFA. In the third,
    // 01+FF+FF+00+FF = 0x2FE, which leaves FE and a checksum of 02.
    const RecordCase cases[] = {
        {{0x01, 0x02}, 0x0100, ":020100000102FA"},
        {{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F},
         0x0000,
         ":10000000000102030405060708090A0B0C0D0E0F78"},
        {{0xFF}, 0xFFFF, ":01FFFF00FF02"},
        {{0xAB}, 0xABCD, ":01ABCD00ABDC"}, // upper-case digits everywhere
        {{0xFF}, 0x0000, ":01000000FF00"}, // the sum wraps to a zero checksum
        {{0x00}, 0x0010, ":0100100000EF"},
    };
    for (const auto& c : cases) {
        // The "kept" line shows that AddHexRecord appends to the list rather than replacing it.
        std::vector<std::string> lines{"kept"};
        AddHexRecord(lines, c.data.data(), std::uint8_t(c.data.size()), c.offset);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "kept");
        EXPECT_EQ(lines[1], c.expected);
    }
}

struct ListCase {
    std::size_t length;
    std::size_t dataRecords;
};

TEST(HexRecords, ListCoversTheImageInOrderThenEnds) {
    // The lengths sit around the 16-byte record size and the 16-bit address limit. 65535 bytes
    // need 4096 records, the last holding 15, and 65536 bytes fill exactly 4096.
    const ListCase cases[] = {{0, 0},  {1, 1},  {15, 1},       {16, 1},      {17, 2},
                              {32, 2}, {33, 3}, {65535, 4096}, {65536, 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const Bytes image = Pattern(c.length);
        const auto lines = BuildHexList(image.data(), image.size());
        ASSERT_EQ(lines.size(), c.dataRecords + 1);
        // The list always ends with the end-of-file record, even for an empty image.
        EXPECT_EQ(lines.back(), ":00000001FF");
        Bytes joined;
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const auto r = Decode(lines[i]);
            ASSERT_TRUE(r) << lines[i];
            EXPECT_EQ(r->type, 0u);
            // Each record's address must equal the number of bytes already joined, so the records
            // are contiguous and in order.
            EXPECT_EQ(r->address, joined.size());
            // Every data record but the last holds 16 bytes, and the last holds the rest; 33 bytes
            // give 16, 16 and 1.
            EXPECT_EQ(r->n, i + 2 < lines.size() ? 16u : c.length - 16 * i);
            joined.insert(joined.end(), r->data.begin(), r->data.end());
        }
        EXPECT_EQ(joined, image);
    }
}

TEST(HexRecords, SeventeenBytesGiveTwoRecords) {
    const Bytes image = Pattern(17);
    const auto lines = BuildHexList(image.data(), image.size());
    ASSERT_EQ(lines.size(), 3u);
    // The first nine characters hold the colon, count, address and type. The second record carries
    // one byte at address 0x0010.
    EXPECT_EQ(lines[0].substr(0, 9), ":10000000");
    EXPECT_EQ(lines[1].substr(0, 9), ":01001000");
}

TEST(HexRecords, ImageBeyondSixteenBitAddressesGivesNoRecords) {
    const Bytes image = Pattern(65537);
    // 65537 bytes would need address 0x10000, so the list is empty rather than partial.
    EXPECT_TRUE(BuildHexList(image.data(), image.size()).empty());
}

// --- the file check ---

TEST(RomDataFile, GoodFileGivesItsValuesAndRecords) {
    RomFileParts parts;
    parts.image = Pattern(40);
    // 40 bytes give three data records (16, 16 and 8), plus the end record, which makes four
    // lines.
    const auto result = Check(MakeRomFile(parts));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.data->romVersion, "V2.00");
    EXPECT_EQ(result.data->startupVersion, "1.20");
    // The program number comes back as a character, not as the raw byte.
    EXPECT_EQ(result.data->programNo, '3');
    EXPECT_EQ(result.data->hexLines, BuildHexList(parts.image.data(), parts.image.size()));
    EXPECT_EQ(result.data->hexLines.size(), 4u);
}

TEST(RomDataFile, FiftyBytesWithAnEmptyImagePass) {
    // An empty image gives 48 + 0 + 2 = 50 bytes, and its stored CRC is the initial 0xFFFF.
    const Bytes file = MakeRomFile(RomFileParts{});
    ASSERT_EQ(file.size(), 50u);
    EXPECT_EQ(file[48], 0xFF);
    EXPECT_EQ(file[49], 0xFF);
    const auto result = Check(file);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.data->hexLines, std::vector<std::string>{":00000001FF"});
}

TEST(RomDataFile, LargestImageWithSixteenBitAddressesPasses) {
    RomFileParts parts;
    // 65536 bytes give 4096 data records plus the end record. Index 4095 is the last data record,
    // at address 0xFFF0.
    parts.image = Pattern(65536);
    const auto result = Check(MakeRomFile(parts));
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(result.data->hexLines.size(), 4097u);
    EXPECT_EQ(result.data->hexLines[4095].substr(0, 9), ":10FFF000");
}

TEST(RomDataFile, ProgramNumberBecomesItsDigitOrZero) {
    // In these cases, numbers 0 to 6 give their own digit and the larger ones give '0'.
    const std::pair<std::uint8_t, char> cases[] = {{0, '0'}, {1, '1'}, {5, '5'},    {6, '6'},
                                                   {7, '0'}, {9, '0'}, {0x30, '0'}, {255, '0'}};
    for (const auto& [number, digit] : cases) {
        RomFileParts parts;
        parts.programNo = number;
        const auto result = Check(MakeRomFile(parts));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.data->programNo, digit) << int(number);
    }
}

TEST(RomDataFile, VersionTextsEndAtNulOrAfterElevenBytes) {
    RomFileParts parts;
    // Both fields are 12 bytes wide, but at most 11 bytes come back as text.
    parts.romVersion = Ascii("ABCDEFGHIJKL");     // no NUL in the field
    parts.startupVersion = Ascii("12345678901Z"); // the last byte is not text
    auto result = Check(MakeRomFile(parts));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.data->romVersion, "ABCDEFGHIJK");
    EXPECT_EQ(result.data->startupVersion, "12345678901");

    // A NUL ends the text and the bytes after it are ignored; a NUL in the first byte gives an
    // empty text.
    parts.romVersion = {'V', '1', 0, 'X', 'Y'};
    parts.startupVersion = {0, '9'};
    result = Check(MakeRomFile(parts));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.data->romVersion, "V1");
    EXPECT_EQ(result.data->startupVersion, "");

    parts.romVersion = {0x83, 0x6F, '1'}; // Shift-JIS bytes are kept as they are
    result = Check(MakeRomFile(parts));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.data->romVersion, "\x83\x6F"
                                       "1");
}

// The file is 48 + 37 + 2 = 87 bytes long, and every shorter length, including those under 50,
// must report BadSize.
TEST(RomDataFile, EveryPrefixAndALongerFileHaveABadSize) {
    RomFileParts parts;
    parts.image = Pattern(37);
    Bytes file = MakeRomFile(parts);
    for (std::size_t n = 0; n < file.size(); ++n) {
        const Bytes prefix(file.begin(), file.begin() + n);
        const auto result = Check(prefix);
        EXPECT_FALSE(result.ok()) << n;
        EXPECT_EQ(result.error, RomFileError::BadSize) << n;
    }
    // A single extra byte must fail as well.
    file.push_back(0);
    EXPECT_EQ(Check(file).error, RomFileError::BadSize);
    EXPECT_FALSE(Check(file).ok());
}

TEST(RomDataFile, LengthFieldThatDoesNotFitTheFileIsABadSize) {
    // The image is 10 bytes, so the file is 60. 9 and 11 are off by one. 0xFFFFFFCE is 2^32−50, so
    // adding the 50 header and CRC bytes wraps to 0 in 32 bits. 0x8000000A and 0x0001000A share
    // their low bits with the true 10.
    const std::uint32_t lengths[] = {0, 9, 11, 0xFFFFFFCEu, 0xFFFFFFFFu, 0x8000000Au, 0x0001000Au};
    for (std::uint32_t length : lengths) {
        RomFileParts parts;
        parts.image = Pattern(10);
        parts.lengthField = length;
        const auto result = Check(MakeRomFile(parts));
        EXPECT_FALSE(result.ok()) << length;
        EXPECT_EQ(result.error, RomFileError::BadSize) << length;
    }
}

TEST(RomDataFile, ImageTooLongForTheRecordsIsABadSize) {
    RomFileParts parts;
    // The stored length and the CRC both agree with the image, so only the 65536-byte limit can
    // reject it.
    parts.image = Pattern(65537);
    const auto result = Check(MakeRomFile(parts));
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, RomFileError::BadSize);
}

TEST(RomDataFile, AnyChangeToImageOrStoredCrcIsACrcError) {
    RomFileParts parts;
    parts.image = Pattern(33);
    const Bytes good = MakeRomFile(parts);
    ASSERT_TRUE(Check(good).ok());
    // The loop runs from byte 48, the first image byte, through the two stored CRC bytes.
    for (std::size_t at = 48; at < good.size(); ++at) {
        // The masks flip the lowest bit, the highest bit, and all eight bits.
        for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            Bytes bad = good;
            bad[at] ^= flip;
            const auto result = Check(bad);
            EXPECT_FALSE(result.ok()) << at;
            EXPECT_EQ(result.error, RomFileError::BadCrc) << at;
        }
    }
    // The stored CRC is little-endian; the same value big-endian does not pass.
    Bytes swapped = good;
    std::swap(swapped[swapped.size() - 2], swapped[swapped.size() - 1]);
    // This guards the swap test: if the two CRC bytes were equal, swapping them would change
    // nothing.
    ASSERT_NE(swapped, good);
    EXPECT_EQ(Check(swapped).error, RomFileError::BadCrc);
}

TEST(RomDataFile, HeaderBytesOutsideTheFieldsAreNotRead) {
    RomFileParts parts;
    parts.image = Pattern(20);
    Bytes file = MakeRomFile(parts);
    // These offsets lie outside the program number (8), the version fields (16–39) and the length
    // field (44–47).
    for (std::size_t at : {0u, 7u, 9u, 15u, 40u, 43u})
        file[at] = std::uint8_t(at);
    const auto result = Check(file);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.data->programNo, '3');
    EXPECT_EQ(result.data->romVersion, "V2.00");
}

// --- reading from disk ---

class RomDataFileOnDisk : public ::testing::Test {
protected:
    // The stream closes when the function returns, so the bytes are on disk before the caller
    // reads the path.
    std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path path = std::filesystem::path(dir_.path().toStdString()) / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::filesystem::path Dir() const { return dir_.path().toStdString(); }

    // The directory and the files written into it are removed when the fixture is destroyed.
    QTemporaryDir dir_;
    CrcTable table_ = InitCrcTable();
};

TEST_F(RomDataFileOnDisk, GoodFileIsReadWhole) {
    RomFileParts parts;
    parts.image = Pattern(65536);
    const auto result = ReadRomDataFile(Write("rom.DAT", MakeRomFile(parts)), table_);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.data->hexLines.size(), 4097u);
}

TEST_F(RomDataFileOnDisk, FilesThatCannotBeReadAreTold) {
    EXPECT_EQ(ReadRomDataFile(Dir() / "missing.DAT", table_).error, RomFileError::CannotOpen);
    EXPECT_EQ(ReadRomDataFile(Dir(), table_).error, RomFileError::CannotOpen);
    const auto fifo = Dir() / "fifo.DAT";
    // A blocking open of a FIFO that has no writer waits for one, so the reader has to refuse it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ReadRomDataFile(fifo, table_).error, RomFileError::CannotOpen); // and does not block
    for (const auto& path : {Dir() / "missing.DAT", Dir(), fifo})
        EXPECT_FALSE(ReadRomDataFile(path, table_).ok());
}

TEST_F(RomDataFileOnDisk, EmptyAndOversizedFilesHaveABadSize) {
    // An existing but empty file reports BadSize, not CannotOpen.
    EXPECT_EQ(ReadRomDataFile(Write("empty.DAT", {}), table_).error, RomFileError::BadSize);
    RomFileParts parts;
    parts.image = Pattern(65537);
    EXPECT_EQ(ReadRomDataFile(Write("big.DAT", MakeRomFile(parts)), table_).error, RomFileError::BadSize);
    // An image far beyond the 65536-byte limit is still reported as a size error.
    parts.image = Pattern(300000);
    EXPECT_EQ(ReadRomDataFile(Write("huge.DAT", MakeRomFile(parts)), table_).error, RomFileError::BadSize);
}

// --- the operator's messages ---

TEST(RomFileMessages, EachErrorShowsItsTextInAnErrorBox) {
    const std::pair<RomFileError, const char*> cases[] = {
        {RomFileError::CannotOpen, "ファイルを開けませんでした"},
        {RomFileError::BadSize, "ファイルサイズ異常です"},
        {RomFileError::BadCrc, "ＣＲＣが一致しません"},
    };
    for (const auto& [error, text] : cases) {
        std::vector<MessageBoxRequest> shown;
        test::FakePrompts prompts;
        // Captures each box and answers as if OK had been pressed.
        prompts.message = [&](const MessageBoxRequest& r) {
            shown.push_back(r);
            return int(IDOK);
        };
        ShowRomFileError(error);
        prompts.message = nullptr;
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(text));
        EXPECT_EQ(shown[0].caption, QString::fromUtf8("ファイルエラー"));
        // Masking the flags with 0xF0 keeps only the icon bits.
        EXPECT_EQ(shown[0].flags & 0xF0, unsigned(MB_ICONERROR));
        EXPECT_EQ(shown[0].Buttons(), unsigned(MB_OK));
    }
}

} // namespace
} // namespace rk
