#pragma once
// The pictures of the five work types beside the wizard's work-type list:
// plain line drawings made at run time, so the program carries no bitmaps.
#include <QImage>

namespace rk {

inline constexpr int kWorkImageWidth = 120;
inline constexpr int kWorkImageHeight = 64;

// The picture of a work type 0-4; a null image for any other value.
QImage WorkImage(int workType);

} // namespace rk
