/*
 * Builds and reads RK-40 frames as plain bytes and cuts the PC's byte stream into command frames,
 * with no I/O. Little-endian helpers and `Frame` give every frame its six-byte header (mark,
 * letter, "00", payload length), and the command tables give each letter's payload length and
 * name. `CommandReader::Feed` uses those tables to split a stream into commands, malformed frames
 * and garbage, and keeps an unfinished frame until more bytes come or `Flush` is called. The
 * `Describe*` functions turn what was received or sent into the one-line transcript text.
 */
#include "printerframes.h"

#include <cstdio>

namespace rk::test {

namespace {

// Longest payload taken for a command of fixed size: a wrong length up to
// this is read as one malformed frame; a longer one is not a frame at all.
constexpr std::size_t kMaxFixedPayload = 16;

// Always four characters plus the terminator, e.g. 5 gives "0x05", so the eight-byte buffer never
// truncates.
std::string Hex2(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

std::string Field(std::string_view name, long long value) {
    return " " + std::string(name) + "=" + std::to_string(value);
}

} // namespace

// Low byte first: 0x1234 becomes the bytes 0x34, 0x12.
std::string Le16(std::uint16_t value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string Le32(std::uint32_t value) {
    return Le16(value & 0xFFFF) + Le16(value >> 16);
}

// The caller must make sure `bytes` holds at least at + 2 bytes; nothing is checked here.
std::uint16_t ReadLe16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

std::uint32_t ReadLe32(std::string_view bytes, std::size_t at) {
    return ReadLe16(bytes, at) | static_cast<std::uint32_t>(ReadLe16(bytes, at + 2)) << 16;
}

// The length field is the payload size cut to 16 bits, written after the fixed "00".
std::string Frame(char mark, char letter, std::string_view payload) {
    std::string frame{mark, letter, '0', '0'};
    frame += Le16(static_cast<std::uint16_t>(payload.size()));
    frame += payload;
    return frame;
}

std::string AckReply(char letter, std::uint8_t result) {
    return ReplyFrame('A', std::string{letter, static_cast<char>(result)});
}

// Layout: block, count, compressed and cut are one byte each at 0 to 3, repeat is a uint32 at 4
// and rawLength a uint32 at 8. The payload must hold all 12 bytes, which `Feed` guarantees for a
// well-formed 'D'.
RasterBlockHeader ReadRasterBlockHeader(std::string_view payload) {
    RasterBlockHeader h;
    h.block = static_cast<std::uint8_t>(payload[0]);
    h.count = static_cast<std::uint8_t>(payload[1]);
    h.compressed = static_cast<std::uint8_t>(payload[2]);
    h.cut = static_cast<std::uint8_t>(payload[3]);
    h.repeat = ReadLe32(payload, 4);
    h.rawLength = ReadLe32(payload, 8);
    return h;
}

std::string RasterBlock(const RasterBlockHeader& h, std::string_view data) {
    std::string payload{static_cast<char>(h.block), static_cast<char>(h.count),
                        static_cast<char>(h.compressed), static_cast<char>(h.cut)};
    payload += Le32(h.repeat);
    payload += Le32(h.rawLength);
    payload += data;
    return CommandFrame('D', payload);
}

// The name table is also the list of accepted letters, so a letter added to `CommandName` is
// accepted by the reader at once.
bool IsCommandLetter(char letter) {
    return !CommandName(letter).empty();
}

// 'D' falls to -1 because its length varies; `Feed` bounds it by the raster header and block data
// sizes instead.
int FixedPayloadLength(char letter) {
    switch (letter) {
    case 'R':
    case 'C':
    case 'S':
        return 0;
    case 'T':
        return 1;
    case 'E':
    case 'G':
        return 4;
    case 'F':
        return 6;
    case 'M':
        return 12;
    default:
        return -1;
    }
}

std::string_view CommandName(char letter) {
    switch (letter) {
    case 'R':
        return "StatusRequest";
    case 'E':
        return "CopyBoundary";
    case 'M':
        return "JobSetup";
    case 'D':
        return "RasterBlock";
    case 'C':
        return "CutCommand";
    case 'G':
        return "ControlCommand";
    case 'T':
        return "TransferMode";
    case 'S':
        return "SensorRequest";
    case 'F':
        return "CutOrder";
    default:
        return {};
    }
}

std::string_view ControlCodeName(std::uint16_t code) {
    switch (code) {
    case ccCancel:
        return "ccCancel";
    case ccPrintHeld:
        return "ccPrintHeld";
    case ccPause:
        return "ccPause";
    case ccResume:
        return "ccResume";
    case ccReset:
        return "ccReset";
    default:
        return {};
    }
}

// Appends to whatever was left over and takes off every item the buffer now fully holds. A frame
// cut short by the end of `bytes` stays in `buffer_` for the next call. For example, "AB#R00"
// followed by two zero bytes gives garbage "AB", then a Command 'R'.
std::vector<ReceivedItem> CommandReader::Feed(std::string_view bytes) {
    buffer_ += bytes;
    std::vector<ReceivedItem> items;
    // Adjacent garbage is merged into one item, so a rejected '#' followed by junk shows as a
    // single garbage line.
    auto garbage = [&](std::size_t n) {
        if (!items.empty() && items.back().kind == ReceivedItem::Kind::Garbage)
            items.back().bytes += buffer_.substr(0, n);
        else
            items.push_back({ReceivedItem::Kind::Garbage, 0, buffer_.substr(0, n)});
        buffer_.erase(0, n);
    };
    while (!buffer_.empty()) {
        if (buffer_[0] != kCommandMark) {
            // Everything up to the next '#', or the whole buffer when no '#' is there, is dropped
            // in one piece.
            garbage(std::min(buffer_.find(kCommandMark, 1), buffer_.size()));
            continue;
        }
        // Check the header as far as it has come; reject as soon as it fails.
        const char letter = buffer_.size() > 1 ? buffer_[1] : 0;
        // Only the '#' is dropped, so a real frame starting inside the rejected bytes is still
        // found on the next pass.
        if (buffer_.size() > 1 && !IsCommandLetter(letter)) {
            garbage(1);
            continue;
        }
        if ((buffer_.size() > 2 && buffer_[2] != '0') || (buffer_.size() > 3 && buffer_[3] != '0')) {
            garbage(1);
            continue;
        }
        // The header is not complete yet; wait for more bytes.
        if (buffer_.size() < kFrameHeaderSize) break;
        const std::size_t n = ReadLe16(buffer_, 4);
        const int fixed = FixedPayloadLength(letter);
        // A raster block may carry up to 12 + 2030 = 2042 bytes and every other command at most
        // 16. A larger length means a damaged header, so it is not allowed to swallow what
        // follows.
        const std::size_t limit = fixed < 0 ? kRasterHeaderSize + kMaxBlockData : kMaxFixedPayload;
        if (n > limit) {
            garbage(1);
            continue;
        }
        if (buffer_.size() < kFrameHeaderSize + n) break;
        // Fixed letters need the exact length; e.g. "#E00" with length 3 and three bytes becomes
        // one Malformed 'E' of 9 bytes. 'D' needs at least its 12-byte header.
        const bool wellFormed = fixed < 0 ? n >= kRasterHeaderSize : n == static_cast<std::size_t>(fixed);
        items.push_back({wellFormed ? ReceivedItem::Kind::Command : ReceivedItem::Kind::Malformed, letter,
                         buffer_.substr(0, kFrameHeaderSize + n)});
        buffer_.erase(0, kFrameHeaderSize + n);
    }
    return items;
}

// Whatever is buffered, even a lone '#', becomes a single Incomplete item, and the reader starts
// empty again.
std::vector<ReceivedItem> CommandReader::Flush() {
    std::vector<ReceivedItem> items;
    if (!buffer_.empty()) items.push_back({ReceivedItem::Kind::Incomplete, 0, std::move(buffer_)});
    buffer_.clear();
    return items;
}

// 32-bit FNV-1a, used in the transcript to fingerprint raster data so a line stays short but still
// changes with the data.
std::uint32_t Fnv1a(std::string_view bytes) {
    std::uint32_t hash = 2166136261u;
    for (const char c : bytes) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

// With the default of 16, a 20-byte input prints 16 hex pairs followed by " ...".
std::string HexBytes(std::string_view bytes, std::size_t shown) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && i < shown; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<std::uint8_t>(bytes[i]));
        if (i) text += ' ';
        text += hex;
    }
    if (bytes.size() > shown) text += " ...";
    return text;
}

std::string DescribeReceived(const ReceivedItem& item) {
    using Kind = ReceivedItem::Kind;
    if (item.kind == Kind::Garbage || item.kind == Kind::Incomplete)
        return std::string("> ") + (item.kind == Kind::Garbage ? "garbage" : "incomplete") +
               Field("length", static_cast<long long>(item.bytes.size())) + " bytes=" + HexBytes(item.bytes);
    // The fixed offsets below rely on `Feed` having checked each letter's payload length;
    // Malformed items return before any field is read.
    const std::string_view p = item.payload();
    std::string line = std::string("> ") + item.letter + " " + std::string(CommandName(item.letter));
    if (item.kind == Kind::Malformed)
        return line + " MALFORMED" + Field("length", static_cast<long long>(p.size())) +
               " bytes=" + HexBytes(p);
    switch (item.letter) {
    case 'E':
        line += Field("end", ReadLe16(p, 0)) + Field("repeat", ReadLe16(p, 2));
        break;
    case 'M':
        // head, start and feed are read as signed words, so 0xFFFF shows as -1.
        line += Field("work", ReadLe16(p, 0)) + Field("density", ReadLe16(p, 2)) +
                Field("head", static_cast<std::int16_t>(ReadLe16(p, 4))) + Field("height", ReadLe16(p, 6)) +
                Field("start", static_cast<std::int16_t>(ReadLe16(p, 8))) +
                Field("feed", static_cast<std::int16_t>(ReadLe16(p, 10)));
        break;
    case 'D': {
        const RasterBlockHeader h = ReadRasterBlockHeader(p);
        const std::string_view data = p.substr(kRasterHeaderSize);
        char hash[16];
        // Only the data after the 12-byte header is hashed, printed as eight hex digits.
        std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(Fnv1a(data)));
        line += " block=" + std::to_string(h.block) + "/" + std::to_string(h.count) +
                Field("compressed", h.compressed) + Field("cut", h.cut) + Field("repeat", h.repeat) +
                Field("raw", h.rawLength) + Field("length", static_cast<long long>(data.size())) +
                " fnv=" + hash;
        break;
    }
    case 'G': {
        const std::uint16_t code = ReadLe16(p, 0);
        const std::string_view name = ControlCodeName(code);
        line += " code=" + (name.empty() ? std::to_string(code) : std::string(name)) +
                Field("value", ReadLe16(p, 2));
        break;
    }
    case 'T':
        line += Field("data", static_cast<std::uint8_t>(p[0]));
        break;
    case 'F':
        line += Field("steps", static_cast<std::int32_t>(ReadLe32(p, 0))) + Field("pieces", ReadLe16(p, 4));
        break;
    default: // R, C, S carry nothing
        break;
    }
    return line;
}

std::string DescribeReply(std::string_view frame, bool unasked) {
    // `min` keeps a frame shorter than a header from throwing; its payload is then empty.
    const std::string_view p = frame.substr(std::min(frame.size(), kFrameHeaderSize));
    const char letter = frame.size() > 1 ? frame[1] : 0;
    std::string line = std::string("< ") + letter;
    if (letter == 'A' && p.size() == 2)
        return line + " AckReply letter=" + p[0] + Field("result", static_cast<std::uint8_t>(p[1]));
    if (letter == 'S' && p.size() == kSensorSize)
        return line + " SensorReply byte0=" + Hex2(static_cast<std::uint8_t>(p[0])) +
               " byte1=" + Hex2(static_cast<std::uint8_t>(p[1]));
    if (letter == 'R' && p.size() == kStatusSize) {
        line += " StatusReply";
        if (unasked) line += " unasked";
        return line + Field("state", static_cast<std::uint8_t>(p[0])) + Field("copies", ReadLe16(p, 2)) +
               Field("percent", ReadLe16(p, 4)) + " error=" + Hex2(static_cast<std::uint8_t>(p[6])) +
               " head=" + Hex2(static_cast<std::uint8_t>(p[7])) +
               " machine=" + Hex2(static_cast<std::uint8_t>(p[8])) +
               " other=" + Hex2(static_cast<std::uint8_t>(p[9]));
    }
    // A reply letter with an unexpected payload length is not decoded and is shown like stray
    // bytes, whole frame included.
    return DescribeStray(frame);
}

std::string DescribeStray(std::string_view bytes) {
    return "< stray" + Field("length", static_cast<long long>(bytes.size())) + " bytes=" + HexBytes(bytes);
}

} // namespace rk::test
