/*
 * Decodes the sensor bits, runs the sensor page's refresh, and turns the text of /proc/meminfo,
 * os-release, the kernel release and uname into the PC-state page's figures and strings. The
 * parsers take plain text, and the overloads without arguments read the system files. An
 * unreadable file reads as empty text, which ends in "不明" or a MemoryState with Valid false.
 */
#include "maintenance.h"

#include "platform/regularfile.h"
#include "platform/serialports.h"
#include "printer/printerport.h"

#include <QStringList>

#include <sys/utsname.h>

#include <charconv>
#include <sstream>
#include <string>

namespace rk {

namespace {

const QString kUnknown = QStringLiteral("不明");

std::string ReadText(const std::filesystem::path& file) {
    // A file that cannot be read gives an empty string, in which no key is found.
    return ReadRegularFile(file).value_or(std::string());
}

// The value of "Key:   1234 kB"; false when the key is missing.
bool MeminfoValue(std::string_view text, std::string_view key, std::uint64_t& kb) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // The colon must follow the key at once, so "SwapFree" does not match a "SwapFreeX:" line.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != ':')
            continue;
        std::size_t p = key.size() + 1;
        while (p < line.size() && line[p] == ' ')
            ++p;
        // Only the first line with the key counts, and the number stops at " kB": "MemTotal:
        // 16384 kB" gives 16384. A keyed line without a number returns false and no later line is
        // tried.
        return std::from_chars(line.data() + p, line.data() + line.size(), kb).ec == std::errc{};
    }
    return false;
}

int Percent(std::uint64_t part, std::uint64_t whole) {
    if (whole == 0) return 0;
    // The part is capped at the whole and the result truncated, so it stays in 0 to 100: 1500 of
    // 4000 gives 37.
    return int(std::min<std::uint64_t>(part, whole) * 100 / whole);
}

} // namespace

std::array<bool, kSensorFields> SensorStates(const SensorBytes& s) {
    std::array<bool, kSensorFields> on{};
    for (int bit = 0; bit < 7; ++bit)
        on[std::size_t(bit)] = (s.bytes[0] >> bit) & 1;
    for (int bit = 0; bit < 4; ++bit)
        on[std::size_t(7 + bit)] = (s.bytes[1] >> bit) & 1;
    return on;
}

bool SensorRefresh::Tick() {
    if (ended_) return false;
    // A tick that comes while a request is still out, or while the page is not in front, skips the
    // request but keeps the refresh going.
    if (busy_ || (PageActive && !PageActive())) return true;
    busy_ = true;
    bool ok = false;
    SensorBytes sensors;
    try {
        // A missing Request, a nonzero result or any exception all count as a failure.
        ok = Request && Request(sensors) == 0;
    } catch (...) {
        ok = false;
    }
    busy_ = false;
    if (!ok) {
        // Ended before the message: the box's own event loop must not run
        // another request, nor a second message.
        ended_ = true;
        if (Failed) Failed();
        return false;
    }
    if (Show) Show(sensors);
    return true;
}

MemoryState MemoryStateFrom(std::string_view text) {
    MemoryState m;
    std::uint64_t total = 0, available = 0, swapTotal = 0, swapFree = 0, commitLimit = 0, committed = 0;
    // Without both MemTotal and MemAvailable, or with a total of 0, the state stays invalid and
    // every figure 0.
    if (!MeminfoValue(text, "MemTotal", total) || !MeminfoValue(text, "MemAvailable", available) ||
        total == 0)
        return m;
    m.Valid = true;
    m.PhysicalPercent = Percent(available, total);
    m.PhysicalKB = available;
    m.FreeLoad = m.PhysicalPercent;
    // The swap figures stay 0 unless both keys are there; a SwapTotal of 0 gives 0 percent and 0
    // KB.
    if (MeminfoValue(text, "SwapTotal", swapTotal) && MeminfoValue(text, "SwapFree", swapFree)) {
        m.PageFilePercent = Percent(swapFree, swapTotal);
        m.PageFileKB = std::min(swapFree, swapTotal);
    }
    if (MeminfoValue(text, "CommitLimit", commitLimit) && MeminfoValue(text, "Committed_AS", committed)) {
        // Committed_AS can exceed CommitLimit, and the room is then 0. A limit of 8000 with 3000
        // committed gives 5000 KB, 62 percent.
        const std::uint64_t room = committed < commitLimit ? commitLimit - committed : 0;
        m.VirtualPercent = Percent(room, commitLimit);
        m.VirtualKB = room;
    }
    return m;
}

MemoryState ReadMemoryState(const std::filesystem::path& meminfo) {
    return MemoryStateFrom(ReadText(meminfo));
}

QString ProcessorTypeText(std::string_view machine) {
    // "i586" matches, while "i786" and "aarch64" do not.
    const bool x86 = machine == "x86_64" || (machine.size() == 4 && machine[0] == 'i' && machine[2] == '8' &&
                                             machine[3] == '6' && machine[1] >= '3' && machine[1] <= '6');
    return x86 ? QStringLiteral("Pentium系") : kUnknown;
}

QString ProcessorTypeText() {
    utsname u{};
    if (::uname(&u) != 0) return kUnknown;
    return ProcessorTypeText(u.machine);
}

QString SystemTypeText(std::string_view osRelease, std::string_view kernelRelease) {
    QString name;
    std::size_t at = 0;
    while (at < osRelease.size()) {
        const std::size_t end = std::min(osRelease.find('\n', at), osRelease.size());
        std::string_view line = osRelease.substr(at, end - at);
        at = end + 1;
        constexpr std::string_view key = "PRETTY_NAME=";
        // Only the first PRETTY_NAME line is used.
        if (line.substr(0, key.size()) != key) continue;
        line.remove_prefix(key.size());
        // Matching outer quotes are stripped: PRETTY_NAME="X 1" gives X 1. A value with mismatched
        // quotes keeps them.
        if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front())
            line = line.substr(1, line.size() - 2);
        name = QString::fromUtf8(line.data(), qsizetype(line.size())).trimmed();
        break;
    }
    std::string_view kernel = kernelRelease;
    // Trailing newlines and spaces are dropped, so the kernel release file's final newline does
    // not reach the text.
    while (!kernel.empty() && (kernel.back() == '\n' || kernel.back() == ' '))
        kernel.remove_suffix(1);
    if (!kernel.empty()) {
        const QString kernelName =
            QStringLiteral("Linux ") + QString::fromUtf8(kernel.data(), qsizetype(kernel.size()));
        // Name "X" with kernel "6.1.0" gives "X (Linux 6.1.0)"; without a name it gives "Linux
        // 6.1.0".
        name = name.isEmpty() ? kernelName : name + QStringLiteral(" (") + kernelName + QLatin1Char(')');
    }
    return name.isEmpty() ? kUnknown : name;
}

QString SystemTypeText() {
    std::string os = ReadText("/etc/os-release");
    // The /usr/lib copy is read only when /etc/os-release is missing or empty.
    if (os.empty()) os = ReadText("/usr/lib/os-release");
    return SystemTypeText(os, ReadText("/proc/sys/kernel/osrelease"));
}

QString PortListText(const std::filesystem::path& device) {
    const QString path = QString::fromStdString(device.string());
    const std::vector<int> ports = ComPortsOfDevice(device, kPrinterPorts);
    if (ports.empty()) return path;
    QStringList names;
    for (int n : ports)
        names << QStringLiteral("COM%1").arg(n);
    return names.join(QStringLiteral(", ")) + QStringLiteral(": ") + path;
}

} // namespace rk
