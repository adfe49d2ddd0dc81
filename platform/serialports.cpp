/*
 * Maps Windows port names to device paths, lists the serial devices in a /dev-like folder and
 * checks whether one can be opened. COMn goes to the device named in RK40_COMn when that is set,
 * else to /dev/ttyS(n-1). Devices are compared by the node they open rather than by path, so
 * several COM numbers or links can reach one device.
 */
#include "serialports.h"

#include "regularfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace rk {

namespace {

// Only s is uppercased, so prefix must be given in capitals.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != prefix[i]) return false;
    }
    return true;
}

// "123" → 123; anything else (empty, signs, other characters) → -1.
long ParseNumber(std::string_view digits) {
    long n = -1;
    // More than six digits are refused, so from_chars cannot overflow a long.
    if (digits.empty() || digits.size() > 6) return -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec != std::errc() || end != digits.data() + digits.size()) return -1;
    return n;
}

// This order is the listing order: every ttyS before any ttyUSB, then ttyACM.
constexpr std::array<std::string_view, 3> kKinds{"ttyS", "ttyUSB", "ttyACM"};

// A ttyS node exists for every possible UART; the kernel reports type 0
// (unknown) for those with nothing behind them.
bool UartPresent(const std::filesystem::path& sysDir, const std::string& name) {
    const auto text = ReadRegularFile(sysDir / name / "type");
    int type = 0;
    // A missing or unreadable type file keeps the port listed.
    if (!text || std::sscanf(text->c_str(), "%d", &type) != 1) return true; // no information: keep the device
    return type != 0;
}

// The device RK40_COMn names, empty when the variable is not set or empty.
std::filesystem::path MappedDevice(long n) {
    const std::string var = "RK40_COM" + std::to_string(n);
    const char* dev = std::getenv(var.c_str());
    return dev && *dev ? std::filesystem::path(dev) : std::filesystem::path();
}

} // namespace

bool SameSerialDevice(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (a.empty() || b.empty()) return false;
    // Paths equal after normalising, such as "/dev/./ttyS0" and "/dev/ttyS0", match without
    // touching the file system.
    if (a.lexically_normal() == b.lexically_normal()) return true;
    // std::filesystem::equivalent refuses two character devices; a device
    // node is the device it opens, whichever name or link reaches it.
    struct stat sa {};
    struct stat sb {};
    // stat follows links, so a symlink to a device compares as the device. A path that does not
    // exist matches nothing.
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    const bool deviceA = S_ISCHR(sa.st_mode) || S_ISBLK(sa.st_mode);
    const bool deviceB = S_ISCHR(sb.st_mode) || S_ISBLK(sb.st_mode);
    // Two device nodes match when both are character devices, or both block devices, with the same
    // device number. A device never matches an ordinary file.
    if (deviceA || deviceB)
        return deviceA && deviceB && (sa.st_mode & S_IFMT) == (sb.st_mode & S_IFMT) &&
               sa.st_rdev == sb.st_rdev;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::filesystem::path SerialDevicePath(std::string_view portName) {
    // Any name with '/' is already a device path and is used as given.
    if (portName.find('/') != std::string_view::npos) return std::filesystem::path(portName);
    // The "\\.\" prefix of the Windows form is dropped, so "\\.\COM10" reads like "COM10".
    if (portName.starts_with("\\\\.\\")) portName.remove_prefix(4);
    if (!StartsWithNoCase(portName, "COM")) return {};
    const long n = ParseNumber(portName.substr(3));
    if (n < 1) return {};
    if (std::filesystem::path mapped = MappedDevice(n); !mapped.empty()) return mapped;
    // E.g. "COM3" without RK40_COM3 set gives /dev/ttyS2, while "COM0" or "COMx" gives an empty
    // path.
    return "/dev/ttyS" + std::to_string(n - 1);
}

std::vector<int> ComPortsOfDevice(const std::filesystem::path& device, int lastPort) {
    std::vector<int> ports;
    for (int n = 1; n <= lastPort; ++n) {
        // A device can appear under several numbers when RK40_COM variables or links lead to it.
        if (SameSerialDevice(SerialDevicePath("COM" + std::to_string(n)), device)) ports.push_back(n);
    }
    return ports;
}

std::vector<std::filesystem::path> WithMappedSerialDevices(std::vector<std::filesystem::path> devices,
                                                           int lastPort) {
    for (long n = 1; n <= lastPort; ++n) {
        const std::filesystem::path mapped = MappedDevice(n);
        struct stat st {};
        // Only mapped names that exist and are character devices are added, after the listed ones
        // and in COM order, skipping any already listed.
        if (mapped.empty() || ::stat(mapped.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
        const bool listed = std::any_of(devices.begin(), devices.end(), [&](const std::filesystem::path& d) {
            return SameSerialDevice(d, mapped);
        });
        if (!listed) devices.push_back(mapped);
    }
    return devices;
}

std::vector<std::filesystem::path> ListSerialPorts(const std::filesystem::path& devDir,
                                                   const std::filesystem::path& sysDir) {
    struct Found {
        std::size_t kind;
        long number;
        std::filesystem::path path;
    };
    std::vector<Found> found;
    std::error_code ec;
    // A folder that cannot be read, or fails part way, yields what was found so far.
    for (std::filesystem::directory_iterator it(devDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        for (std::size_t kind = 0; kind < kKinds.size(); ++kind) {
            if (!name.starts_with(kKinds[kind])) continue;
            const long n = ParseNumber(std::string_view(name).substr(kKinds[kind].size()));
            if (n < 0) continue;
            if (kind == 0 && !UartPresent(sysDir, name)) continue;
            found.push_back({kind, n, it->path()});
        }
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Numeric order within a kind puts ttyS2 before ttyS10.
        return a.kind != b.kind ? a.kind < b.kind : a.number < b.number;
    });
    std::vector<std::filesystem::path> result;
    result.reserve(found.size());
    for (auto& f : found)
        result.push_back(std::move(f.path));
    return result;
}

bool ProbeSerialPort(const std::filesystem::path& device) {
    if (device.empty()) return false;
    // O_NONBLOCK keeps open from waiting on a modem line, and O_NOCTTY keeps the port from
    // becoming the controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    termios t{};
    // tcgetattr shows the node is a terminal. The non-blocking exclusive flock fails when another
    // process holds a lock on it, and closing releases this one at once.
    const bool usable = ::tcgetattr(fd, &t) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return usable;
}

} // namespace rk
