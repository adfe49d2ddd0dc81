/*
 * Draws the stored layouts' shapes on a QPainter. Each shape function turns its TRect into a box
 * through ShapeBox and returns when that box is empty. Rectangles and ellipses also let Framed
 * shrink the box for inside-frame pens. PaletteView turns a finished canvas into a gray indexed
 * image that keeps index 0 for printed dots.
 */
#include "gdi.h"

#include <QPainter>

#include <algorithm>

namespace rk {

namespace {

// Pixel boxes of a shape: Right and Bottom are outside it.
QRect ShapeBox(const TRect& r) {
    const int l = std::min(r.Left, r.Right), rr = std::max(r.Left, r.Right);
    const int t = std::min(r.Top, r.Bottom), b = std::max(r.Top, r.Bottom);
    // A one-pixel outline of a QRect covers x..x+width, so Left=10, Right=20 gives width 9 and
    // pixels 10..19. Left equal to Right gives width -1, which the shape functions skip.
    return QRect(l, t, rr - l - 1, b - t - 1);
}

// An inside-frame pen keeps the whole of a wide stroke within the box.
QRect Framed(const QPainter& p, QRect box, bool insideFrame) {
    const QPen& pen = p.pen();
    if (!insideFrame || pen.style() == Qt::NoPen || pen.width() <= 1) return box;
    // A pen of width 5 moves each side in by 2.
    const int inset = pen.width() / 2;
    return box.adjusted(inset, inset, -inset, -inset);
}

} // namespace

QPen GdiPen(TColor color, std::uint8_t style, int width) {
    // Style 5 draws no outline. Style 6 gets a plain solid pen here; the shape calls do its
    // framing.
    if (style == 5) return QPen(Qt::NoPen);
    QPen pen(ToQColor(color), std::max(1, width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // Dash lengths count in pen widths, so they are pixels only at width one; wider pens stay
    // solid.
    if (pen.width() == 1) {
        switch (style) {
        case 1:
            pen.setDashPattern({18, 6});
            break;
        case 2:
            pen.setDashPattern({3, 3});
            break;
        case 3:
            pen.setDashPattern({9, 6, 3, 6});
            break;
        case 4:
            pen.setDashPattern({9, 3, 3, 3, 3, 3});
            break;
        default:
            break;
        }
    }
    return pen;
}

void GdiLine(QPainter& p, int x1, int y1, int x2, int y2) {
    if (x1 == x2 && y1 == y2) return;
    p.drawLine(x1, y1, x2, y2);
}

void GdiRectangle(QPainter& p, const TRect& r, bool insideFrame) {
    const QRect box = ShapeBox(r);
    if (box.width() < 0 || box.height() < 0) return;
    p.drawRect(Framed(p, box, insideFrame));
}

void GdiEllipse(QPainter& p, const TRect& r, bool insideFrame) {
    const QRect box = ShapeBox(r);
    if (box.width() < 0 || box.height() < 0) return;
    p.drawEllipse(Framed(p, box, insideFrame));
}

void GdiRoundRect(QPainter& p, const TRect& r, int cornerWidth, int cornerHeight) {
    const QRect box = ShapeBox(r);
    if (box.width() < 0 || box.height() < 0) return;
    // Qt takes corner radii, half the stored corner size: 20 by 10 gives radii 10 and 5.
    p.drawRoundedRect(box, cornerWidth / 2.0, cornerHeight / 2.0);
}

QImage NewCanvasImage(int width, int height, TColor fill) {
    QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
    image.fill(ToQColor(fill));
    return image;
}

QImage PaletteView(const QImage& image) {
    QImage view(image.size(), QImage::Format_Indexed8);
    QList<QRgb> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = qRgb(i, i, i);
    view.setColorTable(palette);
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        uchar* out = view.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = IsDot(in[x]) ? 0 : uchar(std::max(1, qGray(in[x])));
    }
    return view;
}

} // namespace rk
