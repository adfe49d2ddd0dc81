#pragma once
// The line settings in termios form, apart from any device, so that every
// combination can be checked without one.
#include "commtypes.h"

#include <chrono>
#include <termios.h>

namespace rk {

// Puts `t` into raw binary mode with the given speed, frame and handshakes;
// reads return whatever has arrived without waiting (VMIN = VTIME = 0).
// Returns false, leaving `t` as it was, for what the line cannot do here:
// a speed without a termios rate, 4 data bits, or 1.5 stop bits with more
// than 5 data bits.
//
// XON/XOFF is the line discipline's own (IXON, IXOFF): the kernel sends
// XOFF and XON at fixed fill levels of its input buffer, not at the notify
// sizes, and does not stop its output after it has sent XOFF; neither can be
// set on Linux. Null stripping and DTR/DSR flow have no termios counterpart:
// the port does them itself (its Read drops NUL bytes, its Write watches DSR,
// and it drives DTR from how full its input queue is).
bool ApplyLineSettings(termios& t, const CommLineSettings& s);

// The termios rate constant for a speed in baud, or B0 when there is none.
speed_t TermiosSpeed(std::uint32_t baud);

// How long one character takes on the line: start bit, data bits, parity
// bit and stop bits at the line's speed. Zero for a speed of 0.
std::chrono::nanoseconds CharacterTime(const CommLineSettings& s);

// How long a writer that waits for its output queue to empty waits before
// it looks again: until the `queued` characters should be out at
// `characterTime` each, at most `pace` (and `pace` when the character time
// is unknown). A fixed pace would hold every frame up to a whole period
// after its last byte has left, and the printer's answer with it.
std::chrono::nanoseconds DrainWait(int queued, std::chrono::nanoseconds characterTime,
                                   std::chrono::nanoseconds pace);

} // namespace rk
