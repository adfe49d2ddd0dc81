/*
 * Turns the settings' port index and speed into a COM device path and baud rate, and turns a port
 * open result code into the operator's CP932 error text.
 */
#include "printerport.h"

#include "platform/cp932.h"

namespace rk {

int ComPortNumber(int portIndex) {
    return portIndex >= 1 && portIndex <= 3 ? portIndex + 1 : 1;
}

std::string PrinterPortName(int portIndex) {
    return "\\\\.\\COM" + std::to_string(ComPortNumber(portIndex));
}

std::uint32_t PrinterBaudRate(int speed) {
    // From 9600 up the value is the rate itself; below that it is an index, and 1 or any unlisted
    // value gives 38400.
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

std::string PortOpenErrorText(int code) {
    const char* reason = "";
    switch (code) {
    case 1:
        reason = "既に使われているため使えない";
        break;
    case 2:
        reason = "ハンドル取得に失敗";
        break;
    case 3:
        reason = "通信パラメータ初期化に失敗";
        break;
    case -1:
        reason = "受信オーバーラップが作成できない";
        break;
    case -2:
        reason = "送信オーバーラップが作成できない";
        break;
    default:
        break;
    }
    return "ErrorNO[" + std::to_string(code) + "]:" + Cp932(reason);
}

} // namespace rk
