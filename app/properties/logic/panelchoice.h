#pragma once
// What the property panel shows for the current pole: its font, size,
// dividing line and direction, which the work-property dialog starts from.
#include <string>

namespace rk {

struct PanelChoice {
    std::string FontName; // CP932
    int FontSizeIndex = 0;
    int DividingLine = 0;
    bool Vertical = false;
};

} // namespace rk
