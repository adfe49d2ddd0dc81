// Port names onto devices, the list of serial devices, and the probe.
#include "platform/serialports.h"
#include "support/fifowatchdog.h"
#include "support/pty.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace rk {
namespace {

class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() { ::unsetenv(name_); }

private:
    const char* name_;
};

TEST(SerialPortsTest, PortNamesMapOntoDevices) {
    EnvVar com3("RK40_COM3", "/dev/ttyUSB0");
    EnvVar com4("RK40_COM4", ""); // empty: as if not set
    EnvVar com1("RK40_COM1", nullptr);
    struct Case {
        const char* name;
        const char* device;
    };
    const Case cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"\\\\.\\COM1", "/dev/ttyS0"},
        {"com2", "/dev/ttyS1"},
        {"COM12", "/dev/ttyS11"},
        {"COM3", "/dev/ttyUSB0"},
        {"\\\\.\\COM3", "/dev/ttyUSB0"},
        {"COM4", "/dev/ttyS3"},
        {"/dev/pts/7", "/dev/pts/7"},
        {"./relative/tty", "./relative/tty"},
        {"COM0", ""},
        {"COM", ""},
        {"COM1x", ""},
        {"COM-1", ""},
        {"LPT1", ""},
        {"", ""},
        {"\\\\.\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialDevicePath(c.name), std::filesystem::path(c.device)) << c.name;
}

TEST(SerialPortsTest, TheListShowsTheSerialDevicesThatExistInOrder) {
    test::TempDir dev;
    test::TempDir sys;
    for (const char* name : {"ttyS10", "ttyS2", "ttyS0", "ttyS1", "ttyUSB1", "ttyUSB0", "ttyACM0", "tty5",
                             "ttyS", "ttySX", "ttyprintk", "null", "ttyUSB1.bak"})
        test::WriteAll(dev / name, "");
    // ttyS1 is a node without a UART behind it; ttyS10 has no information,
    // nor has ttyS2, whose information is a FIFO that is not waited on.
    for (const auto& [name, type] : {std::pair{"ttyS0", "4"}, {"ttyS1", "0"}}) {
        std::filesystem::create_directories(sys / name);
        test::WriteAll(sys / name / "type", std::string(type) + "\n");
    }
    std::filesystem::create_directories(sys / "ttyS2");
    ASSERT_EQ(::mkfifo((sys / "ttyS2" / "type").c_str(), 0600), 0);
    test::FifoWatchdog watchdog(sys / "ttyS2" / "type", 5);
    const auto ports = ListSerialPorts(dev.path(), sys.path());
    watchdog.Done();
    EXPECT_FALSE(watchdog.Fired()) << "the list waited for a writer";
    std::vector<std::string> names;
    for (const auto& p : ports) {
        EXPECT_EQ(p.parent_path(), dev.path());
        names.push_back(p.filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ttyS0", "ttyS2", "ttyS10", "ttyUSB0", "ttyUSB1", "ttyACM0"}));
}

TEST(SerialPortsTest, AMissingDeviceFolderGivesAnEmptyList) {
    test::TempDir dir;
    EXPECT_TRUE(ListSerialPorts(dir / "none", dir / "none").empty());
}

// Serial adapters are reached through links such as /dev/serial/by-id/…:
// a port mapped onto the link names the device the link reaches, and the
// other way round. Two device nodes are told apart by their device, not
// their folder or name.
TEST(SerialPortsTest, APortReachedThroughALinkNamesItsDevice) {
    test::PtyPair adapter;
    test::PtyPair other;
    ASSERT_TRUE(adapter.ok() && other.ok());
    test::TempDir dir;
    std::filesystem::create_directories(dir / "by-id");
    const std::filesystem::path link = dir / "by-id" / "usb-adapter-if00-port0";
    std::filesystem::create_symlink(adapter.slavePath(), link);
    std::filesystem::create_symlink(link, dir / "second-link");
    test::WriteAll(dir / "plain", "");
    std::filesystem::create_symlink(dir / "plain", dir / "plain-link");

    struct Case {
        std::filesystem::path a, b;
        bool same;
    };
    const Case cases[] = {
        {link, adapter.slavePath(), true},
        {adapter.slavePath(), link, true},
        {dir / "second-link", adapter.slavePath(), true},
        {link, other.slavePath(), false},
        {link, dir / "plain", false},
        {dir / "plain-link", dir / "plain", true},
        {dir / "missing", adapter.slavePath(), false},
        {dir / "missing", dir / "missing", true},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameSerialDevice(c.a, c.b), c.same) << c.a << " / " << c.b;

    EnvVar com1("RK40_COM1", adapter.slavePath().c_str());
    EnvVar com2("RK40_COM2", other.slavePath().c_str());
    EnvVar com3("RK40_COM3", link.c_str());
    EnvVar com4("RK40_COM4", nullptr);
    EXPECT_EQ(ComPortsOfDevice(adapter.slavePath(), 4), (std::vector<int>{1, 3}));
    EXPECT_EQ(ComPortsOfDevice(dir / "second-link", 4), (std::vector<int>{1, 3}));
    EXPECT_EQ(ComPortsOfDevice(other.slavePath(), 4), (std::vector<int>{2}));
    EXPECT_EQ(ComPortsOfDevice(other.slavePath(), 1), (std::vector<int>{}));
}

// A port mapped onto a device of any name is offered too, once, under the
// name the mapping gives; a device already in the list, a missing device
// and a file that is no device add nothing, and the list keeps its order.
TEST(SerialPortsTest, EveryDeviceAPortIsMappedOntoIsListed) {
    test::PtyPair listed;
    test::PtyPair unlisted;
    ASSERT_TRUE(listed.ok() && unlisted.ok());
    test::TempDir dir;
    const std::filesystem::path link = dir / "link-to-listed";
    std::filesystem::create_symlink(listed.slavePath(), link);
    test::WriteAll(dir / "plain", "");

    EnvVar com1("RK40_COM1", (dir / "plain").c_str());
    EnvVar com2("RK40_COM2", unlisted.slavePath().c_str());
    EnvVar com3("RK40_COM3", link.c_str());
    EnvVar com4("RK40_COM4", (dir / "missing").c_str());
    EnvVar com5("RK40_COM5", unlisted.slavePath().c_str()); // the same device again
    const std::vector<std::filesystem::path> found{"/dev/null-first", listed.slavePath()};
    EXPECT_EQ(
        WithMappedSerialDevices(found, 5),
        (std::vector<std::filesystem::path>{"/dev/null-first", listed.slavePath(), unlisted.slavePath()}));
    // Only the ports the caller offers count; with nothing found by name,
    // every mapped device is offered in port order.
    EXPECT_EQ(WithMappedSerialDevices(found, 1), found);
    EXPECT_EQ(WithMappedSerialDevices({}, 3),
              (std::vector<std::filesystem::path>{unlisted.slavePath(), link}));
}

TEST(SerialPortsTest, TheProbeTellsFreeTerminalsFromHeldOrUnusableOnesAndLeavesTheLineAsItWas) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.master(), &before), 0);

    EXPECT_TRUE(ProbeSerialPort(pty.slavePath()));
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.master(), &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);

    // Held by another opener that locks it, as the port component does.
    const int holder = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(ProbeSerialPort(pty.slavePath()));
    ::close(holder);
    EXPECT_TRUE(ProbeSerialPort(pty.slavePath()));

    test::TempDir dir;
    test::WriteAll(dir / "plain", "x");
    EXPECT_FALSE(ProbeSerialPort(dir / "plain"));
    EXPECT_FALSE(ProbeSerialPort(dir / "missing"));
    EXPECT_FALSE(ProbeSerialPort("/dev/null"));
    EXPECT_FALSE(ProbeSerialPort(""));
}

} // namespace
} // namespace rk
