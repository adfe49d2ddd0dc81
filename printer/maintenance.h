#pragma once
// The maintenance dialog's work without its window: the sensor bits as
// the eleven On/Off fields show them, the refresh that asks the printer
// every tick until the first failure, and the PC's state read from /proc.
#include "printer/printerstatus.h"

#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace rk {

// The fields in dialog order: SHead, SRibbon, SWork, SSensor, SMPitch,
// SWinder, SWorkOut (byte 0, bits 0-6), SBtn1-SBtn4 (byte 1, bits 0-3).
inline constexpr int kSensorFields = 11;
std::array<bool, kSensorFields> SensorStates(const SensorBytes& sensors);

// The sensor page's refresh. Each tick asks the printer while the sensor
// page is in front and shows the answer; the first failure (no answer, a
// broken port, a job that refuses the request, no printer link at all)
// is reported once and ends the refreshing for good.
class SensorRefresh {
public:
    // The monitor's sensor request: 0 with the bytes filled, or it throws
    // (a PrinterLinkError) or returns another value on failure.
    std::function<int(SensorBytes&)> Request;
    std::function<bool()> PageActive;
    std::function<void(const SensorBytes&)> Show;
    std::function<void()> Failed;

    // One tick; false once the refreshing has ended.
    bool Tick();
    bool Ended() const { return ended_; }

private:
    bool ended_ = false;
    bool busy_ = false; // a tick that runs while a request waits does nothing
};

// Memory as the PC-state page shows it: each figure the part still free,
// in percent and in KB. Physical memory is MemAvailable of MemTotal, the
// page file the free swap, and virtual memory the commit room left under
// the commit limit (Linux has no one "virtual memory" figure; this is the
// room that new allocations draw on).
struct MemoryState {
    bool Valid = false;
    int FreeLoad = 0; // 100 - memory load: the physical part free
    int PhysicalPercent = 0;
    std::uint64_t PhysicalKB = 0;
    int VirtualPercent = 0;
    std::uint64_t VirtualKB = 0;
    int PageFilePercent = 0;
    std::uint64_t PageFileKB = 0;
};
MemoryState MemoryStateFrom(std::string_view meminfo);
MemoryState ReadMemoryState(const std::filesystem::path& meminfo = "/proc/meminfo");

// A serial device as the PC-state page lists it, so that the operator sees
// which port of the settings to choose: the ports of COM1 to COM4 that reach
// it before the path ("COM2: /dev/ttyUSB0", "COM1, COM3: /dev/ttyS0"), the
// path alone when none does.
QString PortListText(const std::filesystem::path& device);

// "Pentium系" for the x86 family (uname's machine "i386" to "i686",
// "x86_64"), else "不明".
QString ProcessorTypeText(std::string_view machine);
QString ProcessorTypeText();

// The system: the distribution's PRETTY_NAME from os-release and the
// kernel's release, "不明" when neither can be read.
QString SystemTypeText(std::string_view osRelease, std::string_view kernelRelease);
QString SystemTypeText();

} // namespace rk
