#pragma once
// The line settings in termios form, apart from any device, so that every
// combination can be checked without one.
#include "commtypes.h"

#include <termios.h>

namespace rk {

// Puts `t` into raw binary mode with the given speed, frame and handshakes;
// reads return whatever has arrived without waiting (VMIN = VTIME = 0).
// Returns false, leaving `t` as it was, for what the line cannot do here:
// a speed without a termios rate, 4 data bits, or 1.5 stop bits with more
// than 5 data bits.
//
// Windows settings with no termios counterpart are not emulated: the XON and
// XOFF limits (the notify sizes) and null stripping. DTR/DSR output flow has
// none either; the port's Write does it by watching DSR (DTR stays a plain
// raised line).
bool ApplyLineSettings(termios& t, const CommLineSettings& s);

// The termios rate constant for a speed in baud, or B0 when there is none.
speed_t TermiosSpeed(std::uint32_t baud);

} // namespace rk
