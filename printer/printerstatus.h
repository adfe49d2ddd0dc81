#pragma once
// What the printer reports about itself: the 11-byte status block, the two
// sensor bytes, and the monitor's display code derived from them.
#include <QString>

#include <array>
#include <cstdint>

namespace rk {

struct StatusBlock {
    std::array<std::uint8_t, 11> bytes{};

    std::uint8_t State() const { return bytes[0]; } // 0 ready, 1 printing, 2 paused
    std::uint16_t CopiesLeft() const { return std::uint16_t(bytes[2] | (bytes[3] << 8)); }
    std::uint16_t PercentDone() const { return std::uint16_t(bytes[4] | (bytes[5] << 8)); }
    std::uint8_t ErrorBits() const { return bytes[6]; }
    std::uint8_t HeadBits() const { return bytes[7]; }
    std::uint8_t MachineBits() const { return bytes[8]; }
    std::uint8_t OtherError() const { return bytes[9]; }
    friend bool operator==(const StatusBlock&, const StatusBlock&) = default;
};

struct SensorBytes {
    std::array<std::uint8_t, 2> bytes{};
    friend bool operator==(const SensorBytes&, const SensorBytes&) = default;
};

// Display codes of the print monitor.
enum PrinterStatus : int {
    psComplete = 5,
    psCreatingData = 4,
    psSending = 3,
    psPaused = 2,
    psPrinting = 1,
    psReady = 0,
    psRibbonOut = -1,
    psWorkOut = -2,
    psCommError = -3,
    psPowerOff = -4,
    psSetHead = -5,
    psLabelDetect = -6,
    psHeadPosition = -7,
    psWinder = -8,
    psCutter = -9,
    psWorkJam = -10,
    psPrintMode = -11,
    psMachineValue = -12,
    psStocker = -13,
    psHardware = -14,
    psOtherError = -15,
};

// The error the status block calls for: 0, or a negative display code.
int StatusToCode(const StatusBlock& status);

// The monitor's text of a display code; empty outside -15..5.
QString PrinterStatusText(int code);

} // namespace rk
