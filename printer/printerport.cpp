#include "printerport.h"

namespace rk {

std::string PrinterPortName(int portIndex) {
    const int n = portIndex >= 1 && portIndex <= 3 ? portIndex + 1 : 1;
    return "\\\\.\\COM" + std::to_string(n);
}

std::uint32_t PrinterBaudRate(int speed) {
    if (speed >= 9600) return std::uint32_t(speed);
    switch (speed) {
    case 0:
        return 19200;
    case 2:
        return 57600;
    case 3:
        return 115200;
    default:
        return 38400;
    }
}

} // namespace rk
