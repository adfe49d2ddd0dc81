#pragma once
// Serial port names. The programs name their ports "COM1" to "COM4" (RK40Win
// with the device prefix, "\\.\COM1"); here each maps onto a device file.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

// The device behind a port name: "COMn" or "\\.\COMn" (any letter case) is
// the device named by the environment variable RK40_COMn when it is set and
// not empty, else /dev/ttyS(n-1). A name containing "/" is a device path
// already and is returned as it is. Any other name gives an empty path,
// which no open finds.
std::filesystem::path SerialDevicePath(std::string_view portName);

// Whether two paths reach the same device: the same path, or, through any
// name or link, the same device node (by device number) or the same file.
// False when either does not exist under a different path.
bool SameSerialDevice(const std::filesystem::path& a, const std::filesystem::path& b);

// The port numbers n of "COM1" to "COM`lastPort`" whose device is `device`
// (SameSerialDevice). Ascending; empty when none of them names it.
std::vector<int> ComPortsOfDevice(const std::filesystem::path& device, int lastPort);

// The serial devices that exist: ttyS<n>, ttyUSB<n> and ttyACM<n> in
// `devDir`, in that order of kinds and by number within a kind. A ttyS node
// whose UART type in `sysDir` is 0 has no hardware behind it and is left out.
// Nothing is opened, so no port is disturbed by the listing.
std::vector<std::filesystem::path> ListSerialPorts(const std::filesystem::path& devDir = "/dev",
                                                   const std::filesystem::path& sysDir = "/sys/class/tty");

// `devices` followed by every character device that RK40_COM1 to
// RK40_COM`lastPort` names and `devices` does not reach yet, in port order,
// each once under the name the variable gives: a port may be mapped onto a
// device of any name (a pseudo-terminal, a link under /dev/serial).
std::vector<std::filesystem::path> WithMappedSerialDevices(std::vector<std::filesystem::path> devices,
                                                           int lastPort);

// Whether the port could be opened for this program now: the device opens
// for reading and writing, is a terminal and no other holder has locked it.
// The line settings are not touched.
bool ProbeSerialPort(const std::filesystem::path& device);

} // namespace rk
