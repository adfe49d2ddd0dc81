#pragma once
// The printer's port as the settings name it: port index 0-3 and a speed
// that is either an index or a baud rate; and what an open of the port
// answered, as the operator reads it.
#include <cstdint>
#include <string>

namespace rk {

// The settings offer COM1 to COM4.
inline constexpr int kPrinterPorts = 4;

// The COM number of a port index: 1 → 2, 2 → 3, 3 → 4, anything else 1.
// The cutter names its port by the same number.
int ComPortNumber(int portIndex);

// 1 → "\\.\COM2", 2 → "\\.\COM3", 3 → "\\.\COM4", anything else "\\.\COM1".
std::string PrinterPortName(int portIndex);

// Below 9600 an index: 0 → 19200, 2 → 57600, 3 → 115200, any other 38400.
// 9600 and above is the rate itself.
std::uint32_t PrinterBaudRate(int speed);

// The serial port's open result (TRSComm::Open's codes, the cutter's port
// answers the same) as "ErrorNO[code]:" directly followed by the reason;
// nothing after the colon for a code without one. CP932.
std::string PortOpenErrorText(int code);

} // namespace rk
