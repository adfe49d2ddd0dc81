#pragma once
// Takes the printer's byte stream apart into reply frames. Bytes that do
// not start a valid reply are dropped up to the next '%'; an incomplete
// frame waits for the rest of its bytes.
#include "printer/frames.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace rk {

struct Reply {
    std::uint8_t letter = 0;
    std::uint16_t length = 0;
    std::array<std::uint8_t, kMaxReplyPayload> payload{};
};

class ReplyParser {
public:
    static constexpr std::size_t kBufferSize = 4096;

    // Room left for bytes; the rest stays in the port's queue until the next call.
    std::size_t FreeRoom() const { return kBufferSize - pending_; }
    std::size_t Pending() const { return pending_; }

    // Appends at most FreeRoom() bytes and returns every reply completed, in
    // order. A reply found behind dropped bytes is handled at once.
    std::vector<Reply> Feed(std::span<const std::uint8_t> bytes);

    // A failed read loses whatever was pending.
    void Reset() { pending_ = 0; }

private:
    // Whether the bytes at the start of the buffer cannot begin a reply.
    bool Rejected(std::size_t len) const;

    std::array<std::uint8_t, kBufferSize> buffer_{};
    std::size_t pending_ = 0;
};

} // namespace rk
