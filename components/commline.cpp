/*
 * Turns the component's line settings into termios flags, rate constants and character timings
 * without touching a device; ApplyLineSettings rejects speeds TermiosSpeed cannot map, and
 * CharacterTime feeds the waits DrainWait paces.
 */
#include "commline.h"

#include <algorithm>
#include <array>
#include <utility>

namespace rk {

std::uint32_t CommEventMaskFor(TCommEvents events) {
    // evRxChar and evTxEmpty in the set change nothing, since both bits are always on; evPerr,
    // evRx80full, evEvent1 and evEvent2 add no bit.
    std::uint32_t mask = EV_RXCHAR | EV_TXEMPTY;
    if (events.Contains(evBreak)) mask |= EV_BREAK;
    if (events.Contains(evCts)) mask |= EV_CTS;
    if (events.Contains(evDsr)) mask |= EV_DSR;
    if (events.Contains(evErr)) mask |= EV_ERR;
    if (events.Contains(evRing)) mask |= EV_RING;
    if (events.Contains(evRlsd)) mask |= EV_RLSD;
    if (events.Contains(evRxFlag)) mask |= EV_RXFLAG;
    return mask;
}

speed_t TermiosSpeed(std::uint32_t baud) {
    static constexpr std::array<std::pair<std::uint32_t, speed_t>, 30> kRates{{
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    }};
    // Only an exact match counts: a speed between two listed rates, or 0, gives B0.
    for (const auto& [rate, code] : kRates)
        if (rate == baud) return code;
    return B0;
}

std::chrono::nanoseconds CharacterTime(const CommLineSettings& s) {
    if (s.BaudRate == 0) return std::chrono::nanoseconds(0);
    // In half bits, for the one and a half stop bits.
    const int dataBits = 4 + int(s.ByteSize);
    const int stopHalves = s.StopBits == csb1 ? 2 : s.StopBits == csb15 ? 3 : 4;
    // Example: 9600 baud, eight data bits, no parity, one stop bit: 2 + 16 + 0 + 2 = 20 halves,
    // and 20e9 / 19200 is about 1.04 ms per character.
    const long long halves = 2 + 2 * dataBits + (s.Parity == cpNone ? 0 : 2) + stopHalves;
    return std::chrono::nanoseconds(halves * 1'000'000'000LL / (2LL * s.BaudRate));
}

std::chrono::nanoseconds DrainWait(int queued, std::chrono::nanoseconds characterTime,
                                   std::chrono::nanoseconds pace) {
    if (characterTime.count() <= 0) return pace;
    // An empty queue still waits one character time; 100 characters at 1.04 ms wait 104 ms unless
    // pace is shorter.
    return std::min(characterTime * std::max(queued, 1), pace);
}

bool ApplyLineSettings(termios& t, const CommLineSettings& s) {
    const speed_t speed = TermiosSpeed(s.BaudRate);
    if (speed == B0) return false;

    tcflag_t size = CS8;
    switch (s.ByteSize) {
    case cbs4:
        return false;
    case cbs5:
        size = CS5;
        break;
    case cbs6:
        size = CS6;
        break;
    case cbs7:
        size = CS7;
        break;
    case cbs8:
        size = CS8;
        break;
    }
    // Linux sends 1.5 stop bits for CSTOPB with 5 data bits, as the UART
    // does; with more data bits there is no 1.5.
    if (s.StopBits == csb15 && s.ByteSize != cbs5) return false;

    // Every change goes to a copy, and `t` is assigned only after both speeds are set, so a
    // failing cfset call leaves it as it was.
    termios n = t;
    // Binary mode: every byte passes unchanged in both directions.
    n.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                           IXOFF | IXANY | IUCLC | IMAXBEL);
    n.c_oflag &= ~tcflag_t(OPOST);
    n.c_lflag &= ~tcflag_t(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN | TOSTOP);
    n.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // CREAD turns the receiver on; CLOCAL keeps the modem status lines from controlling the line.
    n.c_cflag |= size | CREAD | CLOCAL;
    n.c_cc[VMIN] = 0;
    n.c_cc[VTIME] = 0;

    switch (s.Parity) {
    case cpNone:
        break;
    case cpOdd:
        n.c_cflag |= PARENB | PARODD;
        break;
    case cpEven:
        n.c_cflag |= PARENB;
        break;
    case cpMark:
        // CMSPAR fixes the parity bit: set, with PARODD, for mark; clear, without it, for space.
        n.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case cpSpace:
        n.c_cflag |= PARENB | CMSPAR;
        break;
    }
    // Received bytes are checked exactly when the line has parity.
    if (s.Parity != cpNone) n.c_iflag |= INPCK;
    // Both csb15 and csb2 set CSTOPB; which one the line sends follows from the data size accepted
    // above.
    if (s.StopBits != csb1) n.c_cflag |= CSTOPB;

    if (s.Flow.Contains(cfXonXoff)) {
        n.c_iflag |= IXON | IXOFF;
        n.c_cc[VSTART] = 0x11;
        n.c_cc[VSTOP] = 0x13;
    }
    if (s.Flow.Contains(cfRtsCts)) n.c_cflag |= CRTSCTS;

    if (::cfsetispeed(&n, speed) != 0 || ::cfsetospeed(&n, speed) != 0) return false;
    t = n;
    return true;
}

} // namespace rk
