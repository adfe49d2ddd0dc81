// A port whose device goes away and comes back under the same name, as a
// USB adapter pulled and plugged in again: the port knows it is lost and
// opens the device again by its name once it is there. The name is a link
// (as /dev/serial/by-id names are), pointed at one pseudo-terminal, then at
// none, then at a new one.
#include "rscomm_fixture.h"

#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace rk::test {
namespace {

class CommRecoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        link = std::filesystem::path(dir.path().toStdString()) / "ttyRK";
        ::setenv("RK40_COM7", link.c_str(), 1);
        comm.PortName = "COM7";
        first = std::make_unique<PtyPair>();
        ASSERT_TRUE(first->ok()) << first->error();
        PointAt(*first);
    }
    void TearDown() override { ::unsetenv("RK40_COM7"); }

    void PointAt(const PtyPair& pty) {
        std::filesystem::remove(link);
        std::filesystem::create_symlink(pty.slavePath(), link);
    }
    // The port hears `bytes` from the device.
    bool Hears(const PtyPair& pty, const std::string& bytes) {
        if (!WriteAllTo(pty.master(), bytes)) return false;
        std::string got(bytes.size(), '\0');
        return PumpUntil([&] { return comm.GetRecvBytes() >= int(bytes.size()); }) &&
               comm.Read(got.data(), got.size()) == 0 && got == bytes;
    }

    QTemporaryDir dir;
    std::filesystem::path link;
    TRSComm comm;
    std::unique_ptr<PtyPair> first;
};

TEST_F(CommRecoverTest, AHealthyPortIsNotLostAndRecoverLeavesItAlone) {
    ASSERT_EQ(comm.Open(), 0);
    EXPECT_FALSE(comm.Lost());
    EXPECT_EQ(comm.Recover(), 1);
    EXPECT_TRUE(comm.IsOpen());
    EXPECT_TRUE(Hears(*first, "ok"));
    comm.Close();
    EXPECT_FALSE(comm.Lost()) << "closed on purpose is not lost";
    EXPECT_EQ(comm.Recover(), 1);
    EXPECT_FALSE(comm.IsOpen());
}

TEST_F(CommRecoverTest, ADevicePulledAndPluggedInAgainIsOpenedAgainByItsName) {
    ASSERT_EQ(comm.Open(), 0);
    ASSERT_EQ(comm.Write("a", 1), 0);
    // Pulled: the device hangs up and its node goes.
    first.reset();
    std::filesystem::remove(link);
    ASSERT_TRUE(PumpUntil([&] { return comm.Lost(); }));
    EXPECT_NE(comm.Write("b", 1), 0);
    EXPECT_EQ(comm.Recover(), 2) << "not back yet";
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_TRUE(comm.Lost()) << "still lost while away";
    EXPECT_EQ(comm.Recover(), 2);

    // Plugged in again, under the same name.
    PtyPair second;
    ASSERT_TRUE(second.ok()) << second.error();
    PointAt(second);
    EXPECT_EQ(comm.Recover(), 0);
    EXPECT_TRUE(comm.IsOpen());
    EXPECT_FALSE(comm.Lost());
    ASSERT_EQ(comm.Write("c", 1), 0);
    EXPECT_EQ(ReadExactly(second.master(), 1, 5s), "c");
    EXPECT_TRUE(Hears(second, "back"));
}

TEST_F(CommRecoverTest, ANameThatLeadsToAnotherDeviceIsLost) {
    ASSERT_EQ(comm.Open(), 0);
    // The old device is still there (no hang-up), but the name now leads to
    // a new one.
    PtyPair second;
    ASSERT_TRUE(second.ok()) << second.error();
    PointAt(second);
    EXPECT_TRUE(comm.Lost());
    EXPECT_EQ(comm.Recover(), 0);
    ASSERT_EQ(comm.Write("n", 1), 0);
    EXPECT_EQ(ReadExactly(second.master(), 1, 5s), "n");
}

TEST_F(CommRecoverTest, ADeviceGoneUnderTheOpenPortMakesItLostButLeavesItOpen) {
    ASSERT_EQ(comm.Open(), 0);
    // The link stays, pointing at the node of the device that went.
    first.reset();
    ASSERT_TRUE(PumpUntil([&] { return comm.Lost(); }, 5s));
    char c;
    EXPECT_EQ(comm.Read(&c, 1), -3);
    EXPECT_TRUE(comm.IsOpen()) << "closing is the owner's choice";
}

} // namespace
} // namespace rk::test
