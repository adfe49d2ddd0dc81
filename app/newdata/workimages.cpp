#include "app/newdata/workimages.h"

#include <QPainter>
#include <QPainterPath>

namespace rk {

namespace {

// Short strokes standing for printed characters in a box.
void Marks(QPainter& p, const QRectF& box, int count) {
    const double step = box.width() / (count + 1);
    for (int i = 1; i <= count; ++i) {
        const double x = box.left() + i * step;
        p.drawLine(QPointF(x - step / 4, box.center().y() - box.height() / 4),
                   QPointF(x - step / 4, box.center().y() + box.height() / 4));
        p.drawLine(QPointF(x - step / 4, box.center().y() - box.height() / 4),
                   QPointF(x + step / 5, box.center().y() - box.height() / 4));
    }
}

void Tube(QPainter& p) {
    // A tube seen from the side, cut into marked pieces, with its round end.
    const QRectF body(14, 20, 92, 24);
    p.drawLine(body.topLeft(), body.topRight());
    p.drawLine(body.bottomLeft(), body.bottomRight());
    p.drawEllipse(QRectF(body.left() - 6, body.top(), 12, body.height()));
    p.drawArc(QRectF(body.right() - 6, body.top(), 12, body.height()), -90 * 16, 180 * 16);
    for (int i = 1; i < 3; ++i) {
        const double x = body.left() + i * body.width() / 3;
        p.drawArc(QRectF(x - 6, body.top(), 12, body.height()), -90 * 16, 180 * 16);
    }
    for (int i = 0; i < 3; ++i)
        Marks(p,
              QRectF(body.left() + 6 + i * body.width() / 3, body.top() + 2, body.width() / 3 - 12,
                     body.height() - 4),
              2);
}

void Plate(QPainter& p) {
    // Nameplates side by side on a terminal block.
    p.drawRect(QRectF(6, 38, 108, 18));
    for (int i = 0; i < 4; ++i) {
        const QRectF plate(12 + i * 25, 10, 21, 24);
        p.drawRect(plate);
        Marks(p, plate.adjusted(2, 4, -2, -4), 2);
        p.drawEllipse(QRectF(plate.center().x() - 3, 44, 6, 6));
    }
}

void GridLabel(QPainter& p) {
    // A sheet of labels in a grid with round corners.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            const QRectF cell(8 + col * 26, 8 + row * 25, 22, 21);
            p.drawRoundedRect(cell, 4, 4);
            Marks(p, cell.adjusted(2, 4, -2, -4), 2);
        }
}

void LongLabel(QPainter& p, bool centre) {
    // A long strip with labels printed one after the other; the centre
    // variant keeps a margin on both sides of each label.
    const QRectF strip(4, 18, 112, 28);
    p.drawLine(strip.topLeft(), strip.topRight());
    p.drawLine(strip.bottomLeft(), strip.bottomRight());
    for (int i = 0; i <= 4; ++i) {
        const double x = strip.left() + i * 28;
        QPen pen = p.pen();
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.drawLine(QPointF(x, strip.top()), QPointF(x, strip.bottom()));
        pen.setStyle(Qt::SolidLine);
        p.setPen(pen);
    }
    for (int i = 0; i < 4; ++i) {
        const double x = strip.left() + i * 28;
        const QRectF label = centre ? QRectF(x + 6, strip.top() + 4, 16, strip.height() - 8)
                                    : QRectF(x + 1, strip.top() + 4, 16, strip.height() - 8);
        Marks(p, label, 2);
    }
}

} // namespace

QImage WorkImage(int workType) {
    if (workType < 0 || workType > 4) return {};
    QImage image(kWorkImageWidth, kWorkImageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::NoBrush);
    switch (workType) {
    case 0:
        Tube(p);
        break;
    case 1:
        Plate(p);
        break;
    case 2:
        GridLabel(p);
        break;
    default:
        LongLabel(p, workType == 4);
        break;
    }
    return image;
}

} // namespace rk
