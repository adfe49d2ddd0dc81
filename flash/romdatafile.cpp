#include "flash/romdatafile.h"

#include "flash/hexrecords.h"
#include "platform/cp932.h"
#include "platform/littleendian.h"
#include "platform/messagebox.h"
#include "platform/regularfile.h"

#include <cerrno>
#include <unistd.h>

namespace rk {

namespace {

constexpr std::size_t kMaxRomFileSize = kMaxRomImageLength + kRomFileOverhead;

RomFileResult Failure(RomFileError error) {
    return RomFileResult{std::nullopt, error};
}

// A version field holds at most 11 characters: its last byte ends the text
// whether or not the file put a NUL there.
std::string VersionText(const std::uint8_t* field) {
    std::size_t n = 0;
    while (n < kRomVersionFieldSize - 1 && field[n] != 0)
        ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

} // namespace

char RomProgramDigit(std::uint8_t programNo) {
    return programNo <= 6 ? char('0' + programNo) : '0';
}

RomFileResult CheckRomDataFile(std::span<const std::uint8_t> file, const CrcTable& table) {
    if (file.size() < kRomFileOverhead) return Failure(RomFileError::BadSize);
    const std::uint64_t imageLength = GetU32(file.data() + kRomImageLengthOffset);
    if (file.size() != imageLength + kRomFileOverhead) return Failure(RomFileError::BadSize);
    // 16-bit record addresses cannot carry a longer image; refusing it beats
    // sending the loader records it would misplace.
    if (imageLength > kMaxRomImageLength) return Failure(RomFileError::BadSize);

    const std::uint8_t* image = file.data() + kRomDataHeaderSize;
    const std::uint16_t storedCrc = GetU16(image + imageLength);
    if (storedCrc != Crc16(table, image, imageLength)) return Failure(RomFileError::BadCrc);

    RomData data;
    data.romVersion = VersionText(file.data() + kRomVersionOffset);
    data.startupVersion = VersionText(file.data() + kRomStartupVersionOffset);
    data.programNo = RomProgramDigit(file[kRomProgramNoOffset]);
    data.hexLines = BuildHexList(image, imageLength);
    return RomFileResult{std::move(data), RomFileError::CannotOpen};
}

RomFileResult ReadRomDataFile(const std::filesystem::path& path, const CrcTable& table) {
    // A FIFO picked by mistake cannot hang the window.
    std::uint64_t size = 0;
    const UniqueFd fd = OpenRegularFile(path, &size);
    if (!fd) return Failure(RomFileError::CannotOpen);
    if (size > kMaxRomFileSize) return Failure(RomFileError::BadSize);

    // One byte more than can pass tells a file that grew after the stat.
    std::vector<std::uint8_t> bytes(kMaxRomFileSize + 1);
    std::size_t held = 0;
    while (held < bytes.size()) {
        const ssize_t got = ::read(fd.Get(), bytes.data() + held, bytes.size() - held);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Failure(RomFileError::CannotOpen);
        }
        if (got == 0) break;
        held += std::size_t(got);
    }
    if (held > kMaxRomFileSize) return Failure(RomFileError::BadSize);
    return CheckRomDataFile(std::span<const std::uint8_t>(bytes.data(), held), table);
}

std::string RomFileErrorText(RomFileError error) {
    switch (error) {
    case RomFileError::CannotOpen:
        return Cp932("ファイルを開けませんでした");
    case RomFileError::BadSize:
        return Cp932("ファイルサイズ異常です");
    case RomFileError::BadCrc:
        return Cp932("ＣＲＣが一致しません");
    }
    return Cp932("ファイルを開けませんでした");
}

std::string RomFileErrorCaption() {
    return Cp932("ファイルエラー");
}

void ShowRomFileError(RomFileError error) {
    MessageBox(FromCp932(RomFileErrorText(error)), FromCp932(RomFileErrorCaption()), MB_OK | MB_ICONERROR);
}

} // namespace rk
