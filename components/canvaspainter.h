#pragma once
// The painter a drawing step on a canvas bitmap uses: the one of the paint
// in progress, or one of its own for a single step outside a paint, set up
// as a paint sets up its own (no antialiasing: every dot is a printer dot).
#include "components/rectobj.h"

#include <QPainter>

#include <optional>

namespace rk {

class CanvasPainter {
public:
    explicit CanvasPainter(TBitmap& bitmap) {
        if (bitmap.Painter) {
            p_ = bitmap.Painter;
        } else if (!bitmap.Image.isNull()) {
            own_.emplace(&bitmap.Image);
            p_ = &*own_;
            p_->setRenderHint(QPainter::Antialiasing, false);
        }
    }
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

    // False when the bitmap has no image to draw on.
    explicit operator bool() const { return p_ != nullptr; }
    QPainter& operator*() const { return *p_; }
    QPainter* operator->() const { return p_; }

private:
    std::optional<QPainter> own_;
    QPainter* p_ = nullptr;
};

} // namespace rk
