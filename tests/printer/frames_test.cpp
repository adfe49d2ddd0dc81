// Command frames byte for byte, the reply parser's framing rules, and the
// display code a status block calls for.
#include "printer/frames.h"
#include "printer/printerstatus.h"
#include "printer/replyparser.h"

#include <gtest/gtest.h>

namespace rk {
namespace {

struct FrameCase {
    const char* name;
    Bytes frame;
    Bytes expected;
};

TEST(FramesTest, CommandsByteForByte) {
    const std::uint8_t data[3] = {0xAA, 0xBB, 0xCC};
    // Multi-byte fields are little-endian, and negative values are two's complement. 300 is
    // 0x012C, giving 0x2C,0x01. In JobSetup's 16-bit field, -2 is 0xFE,0xFF. 5000 as a 32-bit
    // field is 0x88,0x13,0,0. The raster length of 15 is a 12-byte block header plus 3 data bytes.
    // The cut order's first four bytes are just '#','F','0','0'; its step count fills four bytes
    // and its piece count two.
    const FrameCase cases[] = {
        {"status", StatusRequestFrame(), {'#', 'R', '0', '0', 0, 0}},
        {"open copy", CopyBoundaryFrame(false, 7), {'#', 'E', '0', '0', 4, 0, 0, 0, 0, 0}},
        {"close copy", CopyBoundaryFrame(true, 300), {'#', 'E', '0', '0', 4, 0, 1, 0, 0x2C, 0x01}},
        {"job setup",
         JobSetupFrame({3, 8, -2, 96, 300, 1023}),
         {'#', 'M', '0', '0', 12, 0, 3, 0, 8, 0, 0xFE, 0xFF, 96, 0, 0x2C, 0x01, 0xFF, 0x03}},
        {"raster",
         RasterBlockFrame({2, 3, 1, 1, 0x01020304, 5000}, data),
         {'#', 'D', '0', '0', 15, 0, 2, 3, 1, 1, 4, 3, 2, 1, 0x88, 0x13, 0, 0, 0xAA, 0xBB, 0xCC}},
        {"cut", CutFrame(), {'#', 'C', '0', '0', 0, 0}},
        {"pause", ControlFrame(ccPause), {'#', 'G', '0', '0', 4, 0, 2, 0, 0, 0}},
        {"transfer on", TransferModeFrame(true), {'#', 'T', '0', '0', 1, 0, 1}},
        {"transfer off", TransferModeFrame(false), {'#', 'T', '0', '0', 1, 0, 0}},
        {"sensors", SensorRequestFrame(), {'#', 'S', '0', '0', 0, 0}},
        {"cut order", CutOrderFrame(160, 5), {0x23, 0x46, 0x30, 0x30, 6, 0, 0xA0, 0, 0, 0, 5, 0}},
        {"negative cut order",
         CutOrderFrame(-2, 65535),
         {'#', 'F', '0', '0', 6, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.frame, c.expected) << c.name;
}

// An acknowledgement carries a payload of length 2: the letter being acknowledged and its result.
Bytes Ack(std::uint8_t letter, std::uint8_t result) {
    return {'%', 'A', 0, 0, 2, 0, letter, result};
}

// A status reply has a payload length of 11. It holds the state, copies 5 and percent 50 as
// two-byte fields, the error byte at payload offset 6, three zero bytes, and last as the final
// byte. The defaults give a status with no error.
Bytes Status(std::uint8_t state, std::uint8_t errors = 0, std::uint8_t last = 0) {
    return {'%', 'R', 0, 0, 11, 0, state, 0, 5, 0, 50, 0, errors, 0, 0, 0, last};
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string Letters(const std::vector<Reply>& replies) {
    std::string s;
    for (const auto& r : replies)
        s += char(r.letter);
    return s;
}

// Both frames arrive in one Feed, come out in stream order, and leave nothing pending.
TEST(ReplyParserTest, TwoFramesInOneReadInOrder) {
    ReplyParser parser;
    const auto replies = parser.Feed(Join({Status(1), Ack('D', 0)}));
    ASSERT_EQ(Letters(replies), "RA");
    EXPECT_EQ(replies[0].payload[0], 1);
    EXPECT_EQ(replies[1].payload[0], 'D');
    EXPECT_EQ(parser.Pending(), 0u);
}

TEST(ReplyParserTest, SplitFrameWaitsForItsLastByte) {
    ReplyParser parser;
    const Bytes status = Status(2);
    // Every cut point from 1 to size-1 is tried on the same parser. Each first half must yield
    // nothing, so a leftover half-frame would show up in the next round.
    for (std::size_t cut = 1; cut < status.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_TRUE(parser.Feed({status.data(), cut}).empty());
        const auto replies = parser.Feed({status.data() + cut, status.size() - cut});
        ASSERT_EQ(Letters(replies), "R");
        EXPECT_EQ(replies[0].payload[0], 2);
    }
}

TEST(ReplyParserTest, GarbageIsDroppedUpToTheNextReply) {
    struct {
        const char* name;
        Bytes bytes;
        std::string letters;
    } cases[] = {
        {"stray byte before a frame", Join({{0x55}, Ack('E', 0)}), "A"},
        {"stray bytes and a percent sign", Join({{'x', '%', 'Q'}, Status(0)}), "R"},
        {"length of 12", Join({{'%', 'R', 0, 0, 12, 0}, Ack('M', 0)}), "A"},
        {"acknowledgement without its result", Join({{'%', 'A', 0, 0, 1, 0, 'D'}, Ack('D', 1)}), "A"},
        {"short status", Join({{'%', 'R', 0, 0, 2, 0, 1, 0}, Ack('T', 0)}), "A"},
        {"status whose last byte is a percent sign", Status(1, 0, '%'), ""},
        {"unknown letter", Join({{'%', 'Z', 0, 0, 0, 0}, Ack('C', 0)}), "A"},
    };
    // A fresh parser for each case, so leftovers from one case cannot change the next. The cases
    // with lengths 12, 1 and 2 carry lengths a status or acknowledgement does not take; only the
    // valid frame after them may come out. The status ending in '%' must yield no reply at all.
    for (const auto& c : cases) {
        ReplyParser parser;
        EXPECT_EQ(Letters(parser.Feed(c.bytes)), c.letters) << c.name;
    }
}

TEST(ReplyParserTest, AFullBufferLeavesTheRestForLater) {
    ReplyParser parser;
    const Bytes partial = {'%', 'R', 0, 0, 11, 0};
    // Only the 6-byte header of a status is pending, so FreeRoom is kBufferSize minus 6. The flood
    // must not grow the buffer past kBufferSize, and Reset empties it so the next acknowledgement
    // parses.
    parser.Feed(partial);
    Bytes flood(ReplyParser::kBufferSize, 0x41);
    EXPECT_EQ(parser.FreeRoom(), ReplyParser::kBufferSize - partial.size());
    parser.Feed(flood); // garbage after the header: the frame is dropped
    EXPECT_LE(parser.Pending(), ReplyParser::kBufferSize);
    parser.Reset();
    EXPECT_EQ(Letters(parser.Feed(Ack('G', 0))), "A");
}

struct CodeCase {
    std::array<std::uint8_t, 4> bytes6to9;
    int code;
};

TEST(StatusToCodeTest, ErrorPrecedence) {
    const CodeCase cases[] = {
        {{0, 0, 0, 0}, psReady},           {{0x03, 0, 0, 0}, psRibbonOut}, // ribbon out wins over work out
        {{0x02, 0, 0, 0}, psWorkOut},      {{0x04, 0, 0, 0}, psWinder},
        {{0x08, 0, 0, 0}, psCutter},       {{0x10, 0, 0, 0}, psWorkJam},
        {{0x20, 0, 0, 0}, psLabelDetect},  {{0x40, 0, 0, 0}, psOtherError},
        {{0x01, 0, 0, 1}, psRibbonOut}, // byte 9 only counts when 6 and 7 are clear
        {{0, 0x01, 0, 0}, psSetHead},      {{0, 0x02, 0, 0}, psOtherError},
        {{0, 0, 0x01, 0}, psStocker},      {{0, 0, 0x02, 0}, psPrintMode},
        {{0, 0, 0x04, 0}, psHardware},     {{0, 0, 0x08, 0}, psMachineValue},
        {{0, 0, 0x10, 0}, psHeadPosition}, {{0, 0, 0x01, 1}, psOtherError},
        {{0, 0, 0, 7}, psOtherError},
    };
    for (const auto& c : cases) {
        // The state and a copies byte are made non-zero so a case passes only if bytes 6 to 9
        // alone decide the code.
        StatusBlock s;
        s.bytes[0] = 1; // the state plays no part
        s.bytes[2] = 9;
        std::copy(c.bytes6to9.begin(), c.bytes6to9.end(), s.bytes.begin() + 6);
        EXPECT_EQ(StatusToCode(s), c.code) << int(c.bytes6to9[0]) << "," << int(c.bytes6to9[1]) << ","
                                           << int(c.bytes6to9[2]) << "," << int(c.bytes6to9[3]);
    }
    // Every code from -15 to 5 has text, and 6, one past the range, has none.
    for (int code = -15; code <= 5; ++code)
        EXPECT_FALSE(PrinterStatusText(code).isEmpty()) << code;
    EXPECT_TRUE(PrinterStatusText(6).isEmpty());
}

} // namespace
} // namespace rk
