#pragma once
// The drop-shadow settings of a blinking label. Each setter that changes a
// value tells the owner through OnChange, so the label repaints.
#include "platform/color.h"

#include <functional>

namespace rk {

class TShadow {
public:
    TShadow() = default;

    TColor Color() const { return color_; }
    int OffsetLeft() const { return offsetLeft_; }
    int OffsetTop() const { return offsetTop_; }
    bool Visible() const { return visible_; }

    void SetColor(TColor value);
    void SetOffsetLeft(int value);
    void SetOffsetTop(int value);
    void SetVisible(bool value);

    // Fires OnChange.
    void Invalidate();

    // Copies the settings, not the OnChange binding.
    void Assign(const TShadow& other);

    std::function<void(TShadow* sender)> OnChange;

private:
    TColor color_ = clGray;
    int offsetLeft_ = 2;
    int offsetTop_ = 2;
    bool visible_ = true;
};

} // namespace rk
