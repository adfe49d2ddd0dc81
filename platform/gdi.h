#pragma once
// Drawing with the pixel rules the stored layouts were made for: a line
// leaves out its last pixel, a rectangle or ellipse (Left, Top, Right,
// Bottom) covers Left..Right-1 and Top..Bottom-1, dash patterns apply only to
// one-pixel pens, and nothing is antialiased. A printed dot is a pixel that
// is exactly black.
#include "color.h"
#include "geometry.h"

#include <QImage>
#include <QPen>

#include <cstdint>

class QPainter;

namespace rk {

// A pen of the stored style code (0 solid, 1 dash, 2 dot, 3 dash-dot,
// 4 dash-dot-dot, 5 clear, 6 inside frame) and width.
QPen GdiPen(TColor color, std::uint8_t style, int width);

void GdiLine(QPainter& p, int x1, int y1, int x2, int y2);
// insideFrame: the pen style 6, whose wide strokes stay inside the box.
void GdiRectangle(QPainter& p, const TRect& r, bool insideFrame = false);
void GdiEllipse(QPainter& p, const TRect& r, bool insideFrame = false);
void GdiRoundRect(QPainter& p, const TRect& r, int cornerWidth, int cornerHeight);

// An image the canvas draws into: 32-bit, white.
QImage NewCanvasImage(int width, int height, TColor fill = clWhite);

inline bool IsDot(QRgb pixel) {
    return (pixel & 0xFFFFFF) == 0;
}

// The 8-bit view of a canvas image: index 0 black, 255 white, and only an
// exactly black pixel gets index 0.
QImage PaletteView(const QImage& image);

} // namespace rk
