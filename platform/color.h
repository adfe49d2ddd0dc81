#pragma once
#include <cstdint>

class QColor;

namespace rk {

// A colour as the files and the settings store it: 0x00BBGGRR, red in the
// lowest byte. Convert only where a QColor is needed.
using TColor = std::uint32_t;

constexpr TColor RGBColor(int r, int g, int b) {
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}
constexpr int RedOf(TColor c) {
    return int(c & 0xFF);
}
constexpr int GreenOf(TColor c) {
    return int((c >> 8) & 0xFF);
}
constexpr int BlueOf(TColor c) {
    return int((c >> 16) & 0xFF);
}

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clNavy = RGBColor(0, 0, 128);
constexpr TColor clGray = RGBColor(128, 128, 128);
constexpr TColor clAqua = RGBColor(0, 255, 255);

QColor ToQColor(TColor c);
TColor FromQColor(const QColor& c);

} // namespace rk
