/*
 * Splits the printer's bytes into Reply records. Feed appends what fits to buffer_, then checks
 * the head of the buffer with Rejected: bytes that cannot start a reply are dropped up to the next
 * '%', a frame still short waits, and each complete header-plus-payload frame is cut out. Bytes
 * not yet used stay at the front of buffer_, and pending_ holds their count for the next call.
 */
#include "replyparser.h"

#include <algorithm>
#include <cstring>

namespace rk {

namespace {

bool IsReplyLetter(std::uint8_t c) {
    return c == rplAck || c == rplStatus || c == rplSensor;
}

// The payload a reply must carry to be read at all; a shorter one would
// make the reader take stale bytes for status or acknowledgement data.
std::size_t NeededPayload(std::uint8_t letter) {
    return letter == rplStatus ? kMaxReplyPayload : 2;
}

} // namespace

bool ReplyParser::Rejected(std::size_t len) const {
    const std::uint8_t* b = buffer_.data();
    if (b[0] != '%') return true;
    if (len > 1 && !IsReplyLetter(b[1])) return true;
    if (len >= kReplyHeaderSize) {
        const std::size_t n = GetU16(b + 4);
        // Checked as soon as the header is in, so a bad length is dropped at once. It also keeps n
        // within the payload array for the copy in Feed.
        if (n > kMaxReplyPayload || n < NeededPayload(b[1])) return true;
    }
    // A status frame with '%' at byte 16 is refused too, and the scan resumes at the next '%'
    // after byte 0.
    return len > 16 && b[1] == rplStatus && b[16] == '%';
}

std::vector<Reply> ReplyParser::Feed(std::span<const std::uint8_t> bytes) {
    const std::size_t take = std::min(bytes.size(), FreeRoom());
    std::memcpy(buffer_.data() + pending_, bytes.data(), take);
    std::size_t len = pending_ + take;
    std::vector<Reply> replies;
    const auto drop = [&](std::size_t count) {
        std::memmove(buffer_.data(), buffer_.data() + count, len - count);
        // Zeroing the freed tail keeps old bytes from being read as part of a later, shorter
        // frame.
        std::memset(buffer_.data() + len - count, 0, count);
        len -= count;
    };
    while (len > 0) {
        if (Rejected(len)) {
            const auto* next =
                static_cast<const std::uint8_t*>(std::memchr(buffer_.data() + 1, '%', len - 1));
            // For example, "x%..." has its '%' at index 1, so one byte is dropped. With no '%'
            // after index 0, everything pending is dropped.
            drop(next ? std::size_t(next - buffer_.data()) : len);
            continue;
        }
        if (len < kReplyHeaderSize) break;
        const std::size_t n = GetU16(buffer_.data() + 4);
        if (len < kReplyHeaderSize + n) break;
        Reply r;
        r.letter = buffer_[1];
        r.length = std::uint16_t(n);
        std::memcpy(r.payload.data(), buffer_.data() + kReplyHeaderSize, n);
        replies.push_back(r);
        drop(kReplyHeaderSize + n);
    }
    pending_ = len;
    return replies;
}

} // namespace rk
