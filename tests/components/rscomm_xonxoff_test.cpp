// XON/XOFF flow on a pseudo-terminal: the line discipline takes the device's
// XON and XOFF out of what is received and holds the port's output between
// them, and the port drops the NUL bytes the device sends, as a Windows
// driver does under this handshake. Without it every byte passes.
#include "rscomm_fixture.h"

#include <future>
#include <vector>

namespace rk::test {
namespace {

TEST_F(CommTest, UnderXonXoffTheHandshakeAndNulBytesAreTakenOutOfWhatIsReceived) {
    const std::string sent("\x13"
                           "A\0B\x11"
                           "C\0",
                           7);
    const struct {
        const char* name;
        TCommFlow flow;
        std::string received;
    } cases[] = {
        {"no handshake", {}, sent},
        {"RTS/CTS", {cfRtsCts}, sent},
        {"XON/XOFF", {cfXonXoff}, "ABC"},
        {"XON/XOFF with DTR/DSR", {cfXonXoff, cfDtrDsr}, "ABC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got;
        std::vector<std::uint32_t> sizes;
        comm.OnCommReceive = [&](TRSComm* s, std::uint32_t size) {
            sizes.push_back(size);
            got += ReadFromPort(*s, int(size));
        };
        comm.Flow = c.flow;
        ASSERT_EQ(comm.Open(), 0);
        MasterWrite(sent);
        ASSERT_TRUE(PumpUntil([&] { return got.size() >= c.received.size(); })) << got;
        PumpFor(50ms);
        EXPECT_EQ(got, c.received);
        std::uint32_t total = 0;
        for (auto size : sizes)
            total += size;
        EXPECT_EQ(total, c.received.size()) << "the receive handler is told only what it can read";

        // NUL bytes alone: nothing to read, so no receive event for them.
        sizes.clear();
        got.clear();
        MasterWrite(std::string(3, '\0'));
        if (c.flow.Contains(cfXonXoff)) {
            PumpFor(100ms);
            EXPECT_TRUE(sizes.empty());
            EXPECT_EQ(comm.GetRecvBytes(), 0);
        } else {
            EXPECT_TRUE(PumpUntil([&] { return got.size() == 3; }));
        }
        comm.Close();
    }
}

TEST_F(CommTest, UnderXonXoffTheDevicesXoffHoldsOutputUntilItsXon) {
    comm.Flow = TCommFlow{cfXonXoff};
    std::string got;
    comm.OnCommReceive = [&](TRSComm* s, std::uint32_t size) { got += ReadFromPort(*s, int(size)); };
    ASSERT_EQ(comm.Open(), 0);
    Watchdog watchdog("write held by XOFF");
    // The byte after the XOFF shows that the XOFF has been taken in.
    MasterWrite("\x13Z");
    ASSERT_TRUE(PumpUntil([&] { return got == "Z"; })) << got;
    auto write = std::async(std::launch::async, [this] { return comm.Write("frame", 5); });
    EXPECT_EQ(write.wait_for(200ms), std::future_status::timeout) << "the write waits for XON";
    EXPECT_EQ(MasterRead(1, 100ms), "");
    MasterWrite("\x11");
    EXPECT_EQ(MasterRead(5), "frame");
    EXPECT_EQ(write.get(), 0);
    comm.Close();
}

} // namespace
} // namespace rk::test
