/*
 * Setters store a value and call Invalidate only when it differs, so OnChange fires once for each
 * real change; Assign copies the four settings without firing OnChange.
 */
#include "shadow.h"

namespace rk {

namespace {
// Returns whether the field changed; an equal value writes nothing.
template <typename T> bool Store(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}
} // namespace

void TShadow::SetColor(TColor value) {
    if (Store(color_, value)) Invalidate();
}

void TShadow::SetOffsetLeft(int value) {
    if (Store(offsetLeft_, value)) Invalidate();
}

void TShadow::SetOffsetTop(int value) {
    if (Store(offsetTop_, value)) Invalidate();
}

void TShadow::SetVisible(bool value) {
    if (Store(visible_, value)) Invalidate();
}

void TShadow::Invalidate() {
    if (OnChange) OnChange(this);
}

void TShadow::Assign(const TShadow& other) {
    color_ = other.color_;
    offsetLeft_ = other.offsetLeft_;
    offsetTop_ = other.offsetTop_;
    visible_ = other.visible_;
}

} // namespace rk
