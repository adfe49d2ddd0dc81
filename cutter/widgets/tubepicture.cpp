/*
 * Paints the picture behind the cutter inputs into a transparent pixmap of the layout's size. A
 * piece of tube is drawn with lighter continuations at both sides, red dashed cut lines at its
 * ends, and dimension lines for the diameter at the left and the piece's length below. All places
 * come from TubePictureLayout, the same constants the window uses to position its inputs.
 */
#include "tubepicture.h"

#include <QPainter>
#include <QPainterPath>

namespace rk::cutter {

namespace {

using L = TubePictureLayout;

// Fills an arrowhead whose point is at tip and which faces away from `from`. It is 7 pixels long
// and 7 wide, half to each side of the unit normal n. Coincident points draw nothing.
void Arrow(QPainter& p, QPointF tip, QPointF from) {
    const QPointF d = tip - from;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0) return;
    const QPointF u = d / len, n(-u.y(), u.x());
    const QPointF a = tip - u * 7 + n * 3.5, b = tip - u * 7 - n * 3.5;
    p.drawPolygon(QPolygonF({tip, a, b}));
}

} // namespace

QPixmap TubePicture() {
    QPixmap pixmap(L::Width, L::Height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // 112 to 292 across and 22 to 58 down: 180 by 36 pixels.
    const QRectF body(L::TubeLeft, L::TubeTop, L::TubeRight - L::TubeLeft, L::TubeBottom - L::TubeTop);
    // The tube runs on beyond the piece at both sides, lighter.
    const QColor tube(250, 214, 120), shade(214, 160, 60), beyond(250, 234, 190);
    p.setPen(QPen(shade, 1));
    p.setBrush(beyond);
    // Each continuation is 60 pixels wide, outside the piece's ends.
    p.drawRect(QRectF(L::TubeLeft - 60, body.top(), 60, body.height()));
    p.drawRect(QRectF(L::TubeRight, body.top(), 60, body.height()));
    p.setBrush(tube);
    p.drawRect(body);
    // A highlight along the top makes it read as round.
    p.setPen(QPen(QColor(255, 244, 214), 3));
    p.drawLine(QPointF(body.left() + 2, body.top() + 7), QPointF(body.right() - 2, body.top() + 7));

    // The cuts at both ends of the piece.
    QPen cut(Qt::red, 1.5, Qt::DashLine);
    p.setPen(cut);
    // The cuts run from 10 pixels above the tube, at y 12, to 4 below the length line, at y 80.
    p.drawLine(QPointF(L::TubeLeft, body.top() - 10), QPointF(L::TubeLeft, L::LengthLineY + 4));
    p.drawLine(QPointF(L::TubeRight, body.top() - 10), QPointF(L::TubeRight, L::LengthLineY + 4));

    // The diameter, at the left.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    // dx = 112 - 66 = 46, 6 pixels left of the left continuation's edge at 52. The extension lines
    // run from 42 to 52.
    const double dx = L::TubeLeft - 66;
    p.drawLine(QPointF(dx, body.top()), QPointF(dx, body.bottom()));
    p.drawLine(QPointF(dx - 4, body.top()), QPointF(L::TubeLeft - 60, body.top()));
    p.drawLine(QPointF(dx - 4, body.bottom()), QPointF(L::TubeLeft - 60, body.bottom()));
    // Both arrows point outward from the tube's centre to its top and its bottom.
    Arrow(p, QPointF(dx, body.top()), QPointF(dx, body.center().y()));
    Arrow(p, QPointF(dx, body.bottom()), QPointF(dx, body.center().y()));

    // The length of one piece, below.
    const double y = L::LengthLineY;
    p.drawLine(QPointF(L::TubeLeft, y), QPointF(L::TubeRight, y));
    // Each arrow points outward to its own end of the length line.
    Arrow(p, QPointF(L::TubeLeft, y), QPointF(L::TubeRight, y));
    Arrow(p, QPointF(L::TubeRight, y), QPointF(L::TubeLeft, y));
    return pixmap;
}

} // namespace rk::cutter
