#pragma once
// The RK-40 frame protocol as the printer sees it: command frames coming in
// from the PC, reply frames going out. Building and reading are pure
// functions over bytes (no I/O), so the emulator, its transcript and the
// tests that hand-build byte sequences all share one definition.
//
// Command frame: '#', letter, "00", uint16 payload length N, N bytes.
// Reply frame:   '%', 'A' | 'R' | 'S', "00", uint16 N (at most 11), N bytes.
// Numbers are little-endian; there is no checksum and no terminator.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rk::test {

constexpr char kCommandMark = '#';
constexpr char kReplyMark = '%';
constexpr std::size_t kFrameHeaderSize = 6;
constexpr std::size_t kRasterHeaderSize = 12;
constexpr std::size_t kMaxBlockData = 2030;
constexpr std::size_t kStatusSize = 11;
constexpr std::size_t kSensorSize = 2;

// `ControlCode` of the 'G' command.
enum ControlCode : std::uint16_t { ccCancel = 0, ccPrintHeld = 1, ccPause = 2, ccResume = 3, ccReset = 4 };

std::string Le16(std::uint16_t value);
std::string Le32(std::uint32_t value);
std::uint16_t ReadLe16(std::string_view bytes, std::size_t at);
std::uint32_t ReadLe32(std::string_view bytes, std::size_t at);

// Any frame: mark, letter, "00", N, payload.
std::string Frame(char mark, char letter, std::string_view payload);
inline std::string CommandFrame(char letter, std::string_view payload = {}) {
    return Frame(kCommandMark, letter, payload);
}
inline std::string ReplyFrame(char letter, std::string_view payload) {
    return Frame(kReplyMark, letter, payload);
}

// `AckReply`: '%A' with the acknowledged letter and the `AckResult` (0 accepted).
std::string AckReply(char letter, std::uint8_t result);

// The fixed fields at the start of every `RasterBlock` payload.
struct RasterBlockHeader {
    std::uint8_t block = 1; // 1 for the first block of a raster
    std::uint8_t count = 1; // blocks of this raster
    std::uint8_t compressed = 0;
    std::uint8_t cut = 0;
    std::uint32_t repeat = 1;
    std::uint32_t rawLength = 0; // raster length before compression
    friend bool operator==(const RasterBlockHeader&, const RasterBlockHeader&) = default;
};
RasterBlockHeader ReadRasterBlockHeader(std::string_view payload); // payload of at least 12 bytes
// A whole 'D' command frame.
std::string RasterBlock(const RasterBlockHeader& header, std::string_view data);

// Letters the printer takes, the payload length each must have (-1: a
// `RasterBlock`, 12 + k with k at most 2030), and its name.
bool IsCommandLetter(char letter);
int FixedPayloadLength(char letter);
std::string_view CommandName(char letter);
std::string_view ControlCodeName(std::uint16_t code); // "" for a code without a name

// One thing the reader took off the line.
struct ReceivedItem {
    enum class Kind {
        Command,   // a well-formed command frame
        Malformed, // a frame of a known letter whose payload length is wrong for it
        Garbage,   // bytes that start no frame, dropped up to the next '#'
        Incomplete // the start of a frame that the line left unfinished
    };
    Kind kind = Kind::Garbage;
    char letter = 0;   // command letter for Command and Malformed
    std::string bytes; // the whole frame, or the dropped bytes

    std::string_view payload() const {
        return std::string_view(bytes).substr(std::min(bytes.size(), kFrameHeaderSize));
    }
};

// Cuts a byte stream into command frames. A frame starts at '#' followed by
// a command letter and "00"; anything else is garbage up to the next '#'.
// Lengths are bounded (a raster block at most 12 + 2030 bytes, every other
// command at most 16), so a damaged header cannot swallow the frames after it.
class CommandReader {
public:
    std::vector<ReceivedItem> Feed(std::string_view bytes);
    // Gives up on an unfinished frame (the line went quiet in its middle).
    std::vector<ReceivedItem> Flush();
    bool HasPartialFrame() const { return !buffer_.empty(); }

private:
    std::string buffer_;
};

// Transcript helpers.
std::uint32_t Fnv1a(std::string_view bytes);
std::string HexBytes(std::string_view bytes, std::size_t shown = 16); // "23 52 ..." ("..." beyond `shown`)

// One transcript line (without newline) for an item from the PC ("> ...")
// and for a frame or stray bytes sent to it ("< ...").
std::string DescribeReceived(const ReceivedItem& item);
std::string DescribeReply(std::string_view frame, bool unasked);
std::string DescribeStray(std::string_view bytes);

} // namespace rk::test
