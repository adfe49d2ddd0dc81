// The printer's reader of the PC's byte stream: frames cut out whole, garbage
// dropped up to the next '#', lengths bounded so a damaged header cannot eat
// the frames after it. Pure bytes in, items out; no line involved.
#include "support/printerframes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk::test {
namespace {

using Kind = ReceivedItem::Kind;
using namespace std::string_literals;

// One collected item, its kind and raw bytes, so whole runs can be compared as plain values.
struct Expect {
    Kind kind;
    std::string bytes;
};

// Feeds every chunk in order to one fresh reader, so a frame split across chunks is joined. Items
// still held at the end are reported only when flush is set; otherwise an unfinished frame is
// quietly left out of the result.
std::vector<Expect> Read(const std::vector<std::string>& chunks, bool flush = false) {
    CommandReader reader;
    std::vector<Expect> got;
    for (const auto& chunk : chunks)
        for (const auto& item : reader.Feed(chunk))
            got.push_back({item.kind, item.bytes});
    if (flush)
        for (const auto& item : reader.Flush())
            got.push_back({item.kind, item.bytes});
    return got;
}

void ExpectItems(const std::vector<Expect>& got, const std::vector<Expect>& want) {
    // The sizes are asserted first, so the loop below never indexes past either vector.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].kind, want[i].kind) << "item " << i;
        EXPECT_EQ(got[i].bytes, want[i].bytes) << "item " << i;
    }
}

// Each command is '#', its letter, "00" and a two-byte little-endian payload length. These two
// carry no payload. The reset carries four bytes: a two-byte code, 4, which is described as
// ccReset, and a two-byte value.
const std::string kStatusRequest = "#R00\x00\x00"s;
const std::string kSensorRequest = "#S00\x00\x00"s;
const std::string kReset = "#G00\x04\x00\x04\x00\x00\x00"s;

TEST(PrinterEmulatorReader, CutsEveryCommandOfTheProtocolAtItsLength) {
    const std::string stream = kStatusRequest + kReset + "#T00\x01\x00\x01"s +
                               "#E00\x04\x00\x01\x00\x05\x00"s + "#M00\x0c\x00"s + std::string(12, '\x01') +
                               "#C00\x00\x00"s + kSensorRequest + "#F00\x06\x00\xa0\x00\x00\x00\x05\x00"s;
    const auto got = Read({stream});
    const std::string letters = "RGTEMCSF";
    ASSERT_EQ(got.size(), letters.size());
    // at walks the stream, and each item must be exactly the next bytes. Ending on the stream's
    // size proves nothing was dropped, merged or repeated.
    std::size_t at = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, Kind::Command);
        EXPECT_EQ(got[i].bytes[1], letters[i]);
        EXPECT_EQ(got[i].bytes, stream.substr(at, got[i].bytes.size()));
        at += got[i].bytes.size();
    }
    EXPECT_EQ(at, stream.size());
}

TEST(PrinterEmulatorReader, TakesARasterBlockUpToTheLargestTheLinkSends) {
    // 2030 data bytes, plus the 6-byte frame header and the 12-byte block header, give the 2048
    // asserted below, a length field of 2042. Filling the data with '#' checks that marks inside a
    // counted payload are not taken as new frames.
    RasterBlockHeader h;
    h.rawLength = 2030;
    const std::string full = RasterBlock(h, std::string(2030, '#')); // data full of marks
    ASSERT_EQ(full.size(), 2048u);
    ExpectItems(Read({full, kStatusRequest}), {{Kind::Command, full}, {Kind::Command, kStatusRequest}});
}

TEST(PrinterEmulatorReader, AssemblesAFrameThatComesInPieces) {
    const std::string block = RasterBlock({}, "\x01\x02\x03"s);
    std::vector<std::string> bytes;
    // One Feed call per byte, so every header field arrives split.
    for (char c : block)
        bytes.emplace_back(1, c);
    ExpectItems(Read(bytes), {{Kind::Command, block}});
}

TEST(PrinterEmulatorReader, DropsGarbageUpToTheNextFrameAndResynchronises) {
    struct Case {
        const char* what;
        std::string junk;
    } cases[] = {
        {"plain bytes", "xyz"},
        {"a reply frame the PC echoes", "%A00\x02\x00G\x00"s},
        {"a mark before an unknown letter", "#Q00\x00\x00"s},
        {"a mark before a bad marker", "#R01\x00\x00"s},
        {"a lone mark", "#"},
        {"a raster block longer than 2042", "#D00\xfb\x07"s},
        {"a fixed command with a huge length", "#R00\x00\x10"s},
    };
    // Fed whole, the junk must come back as exactly one Garbage item. Fed byte by byte, it may be
    // cut into several Garbage items, so only their concatenation is compared. In the length
    // cases, 0xFB 0x07 is 2043, one over the raster limit. A length of 0x1000 on a letter with an
    // empty payload is refused at once; waiting for those bytes would swallow the status request
    // behind it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectItems(Read({c.junk + kStatusRequest}),
                    {{Kind::Garbage, c.junk}, {Kind::Command, kStatusRequest}});
        // The same, when the line hands the junk over byte by byte.
        std::vector<std::string> bytes;
        for (char ch : c.junk)
            bytes.emplace_back(1, ch);
        bytes.push_back(kStatusRequest);
        const auto got = Read(bytes);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back().kind, Kind::Command);
        EXPECT_EQ(got.back().bytes, kStatusRequest);
        std::string dropped;
        for (std::size_t i = 0; i + 1 < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, Kind::Garbage);
            dropped += got[i].bytes;
        }
        EXPECT_EQ(dropped, c.junk);
    }
}

TEST(PrinterEmulatorReader, AKnownLetterWithTheWrongLengthIsOneMalformedFrame) {
    // A known letter is consumed at its stated length as one Malformed item, and the next frame
    // still reads. The block's length of 4 is below the 12 bytes its block header needs.
    const std::string shortBoundary = "#E00\x03\x00\x01\x00\x05"s;  // 3 bytes where 4 belong
    const std::string shortBlock = "#D00\x04\x00\x01\x01\x00\x00"s; // no room for the block header
    ExpectItems(Read({shortBoundary + kSensorRequest + shortBlock + kStatusRequest}),
                {{Kind::Malformed, shortBoundary},
                 {Kind::Command, kSensorRequest},
                 {Kind::Malformed, shortBlock},
                 {Kind::Command, kStatusRequest}});
}

TEST(PrinterEmulatorReader, GivesUpAnUnfinishedFrameOnlyWhenFlushed) {
    CommandReader reader;
    // The header announces 12 payload bytes and only 2 arrive, so Feed holds them and returns
    // nothing.
    EXPECT_TRUE(reader.Feed("#M00\x0c\x00\x01\x00"s).empty());
    EXPECT_TRUE(reader.HasPartialFrame());
    // Flush hands the held bytes back as Incomplete and clears the partial state, so the next Feed
    // starts on a fresh frame.
    const auto flushed = reader.Flush();
    ASSERT_EQ(flushed.size(), 1u);
    EXPECT_EQ(flushed[0].kind, Kind::Incomplete);
    EXPECT_EQ(flushed[0].bytes, "#M00\x0c\x00\x01\x00"s);
    EXPECT_FALSE(reader.HasPartialFrame());
    const auto next = reader.Feed(kStatusRequest);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].kind, Kind::Command);
}

// Fields are little-endian and signed where negative: 0x270F is repeat=9999, 0xFFFD is head=-3,
// and 0x2710 is raw=10000. The raster literal is split before "a" because 'a' is a hex digit and
// would otherwise be swallowed into the preceding \x00 escape.
TEST(PrinterEmulatorReader, DescribesEachCommandByItsFields) {
    struct Case {
        std::string frame;
        std::string line;
    } cases[] = {
        {kStatusRequest, "> R StatusRequest"},
        {kSensorRequest, "> S SensorRequest"},
        {"#C00\x00\x00"s, "> C CutCommand"},
        {kReset, "> G ControlCommand code=ccReset value=0"},
        {"#G00\x04\x00\x09\x00\x00\x00"s, "> G ControlCommand code=9 value=0"},
        {"#T00\x01\x00\x01"s, "> T TransferMode data=1"},
        {"#E00\x04\x00\x01\x00\x0f\x27"s, "> E CopyBoundary end=1 repeat=9999"},
        {"#M00\x0c\x00\x01\x00\x08\x00\xfd\xff\x60\x00\x0a\x00\xff\xff"s,
         "> M JobSetup work=1 density=8 head=-3 height=96 start=10 feed=-1"},
        {"#F00\x06\x00\xa0\x00\x00\x00\x05\x00"s, "> F CutOrder steps=160 pieces=5"},
        // FNV-1a of the bytes "a": 0xe40c292c.
        {"#D00\x0d\x00\x02\x03\x01\x01\x05\x00\x00\x00\x10\x27\x00\x00"
         "a"s,
         "> D RasterBlock block=2/3 compressed=1 cut=1 repeat=5 raw=10000 length=1 fnv=e40c292c"},
        {"#E00\x03\x00\x01\x00\x05"s, "> E CopyBoundary MALFORMED length=3 bytes=01 00 05"},
    };
    for (const auto& c : cases) {
        CommandReader reader;
        const auto items = reader.Feed(c.frame);
        ASSERT_EQ(items.size(), 1u) << c.line;
        EXPECT_EQ(DescribeReceived(items[0]), c.line);
    }
    // A garbage description gives the length and at most 16 bytes in hex, then "...".
    EXPECT_EQ(DescribeReceived({Kind::Garbage, 0, std::string(20, 'x')}),
              "> garbage length=20 bytes=78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 78 ...");
}

TEST(PrinterEmulatorReader, DescribesEachReplyByItsFields) {
    // Split because 'D' is a hex digit: written as "\x00D", it would become one escape. The second
    // argument marks a reply as unasked, as the status line below shows.
    EXPECT_EQ(DescribeReply("%A00\x02\x00"
                            "D\x01"s,
                            false),
              "< A AckReply letter=D result=1");
    EXPECT_EQ(DescribeReply("%S00\x02\x00\x41\x0f"s, false), "< S SensorReply byte0=0x41 byte1=0x0f");
    // The status payload holds two-byte state, copies and percent fields (0x0102 is 258, 0x64 is
    // 100), then the error, head, machine and other bytes and one final byte.
    EXPECT_EQ(DescribeReply("%R00\x0b\x00\x03\x00\x02\x01\x64\x00\x22\x01\x10\x07\x00"s, true),
              "< R StatusReply unasked state=3 copies=258 percent=100 error=0x22 head=0x01 machine=0x10 "
              "other=0x07");
    // A status reply whose length field says 1 is not parsed as a status, so all 7 bytes are
    // listed as a stray.
    EXPECT_EQ(DescribeReply("%R00\x01\x00\x00"s, false), "< stray length=7 bytes=25 52 30 30 01 00 00");
}

} // namespace
} // namespace rk::test
