#include "app/dialogs/toolbaricons.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace rk {

namespace {

// The pictures the tool bar draws itself where neither the desktop theme
// nor the style has one.
enum class DrawnPicture { Printer, Cut, Copy, Paste };

QIcon DrawnToolIcon(DrawnPicture what) {
    QPixmap picture(kToolBarIconSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 48);
    p.setPen(QPen(ink, 1.2));
    switch (what) {
    case DrawnPicture::Printer:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 2.5, 11, 7)); // paper in
        p.setBrush(QColor(150, 156, 170));
        p.drawRoundedRect(QRectF(2.5, 8.5, 19, 9), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 14.5, 11, 7)); // paper out
        p.drawLine(QPointF(8.5, 17.5), QPointF(15.5, 17.5));
        p.setBrush(QColor(60, 200, 90));
        p.drawEllipse(QPointF(18, 11), 1, 1);
        break;
    case DrawnPicture::Cut:
        p.drawLine(QPointF(8, 3), QPointF(15.5, 15));
        p.drawLine(QPointF(16, 3), QPointF(8.5, 15));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(7, 18), 3, 3);
        p.drawEllipse(QPointF(17, 18), 3, 3);
        break;
    case DrawnPicture::Copy:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 3.5, 11, 13));
        p.drawRect(QRectF(9.5, 7.5, 11, 13));
        for (double y : {11.5, 14.5, 17.5})
            p.drawLine(QPointF(11.5, y), QPointF(18.5, y));
        break;
    case DrawnPicture::Paste:
        p.setBrush(QColor(200, 160, 100));
        p.drawRoundedRect(QRectF(3.5, 4.5, 14, 17), 1.5, 1.5);
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(7.5, 2.5, 6, 4));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10.5, 9.5, 10, 12));
        break;
    }
    return QIcon(picture);
}

// The style's picture as the tool bar draws it. The style's icons hold each
// picture read in three sizes (16, 32 and 128 pixels), of which the bar only
// ever shows one, scaled to its own size: that one alone is kept.
QIcon StylePicture(const QStyle& style, QStyle::StandardPixmap which, qreal pixelRatio) {
    return QIcon(style.standardIcon(which).pixmap(kToolBarIconSize, pixelRatio));
}

} // namespace

QIcon ToolBarIcon(ToolBarPicture what, const QStyle& style, qreal pixelRatio) {
    // The desktop theme's icon reads its pictures when they are drawn; the
    // fallback is only made when there is none.
    const auto themed = [](const char* themeName, const auto& fallback) {
        QIcon icon = QIcon::fromTheme(QLatin1String(themeName));
        if (!icon.isNull() && !icon.availableSizes().isEmpty()) return icon;
        return fallback();
    };
    const auto standard = [&](QStyle::StandardPixmap which) {
        return [&style, which, pixelRatio] { return StylePicture(style, which, pixelRatio); };
    };
    const auto drawn = [](DrawnPicture which) { return [which] { return DrawnToolIcon(which); }; };
    switch (what) {
    case ToolBarPicture::New:
        return themed("document-new", standard(QStyle::SP_FileIcon));
    case ToolBarPicture::Open:
        return themed("document-open", standard(QStyle::SP_DialogOpenButton));
    case ToolBarPicture::Save:
        return themed("document-save", standard(QStyle::SP_DialogSaveButton));
    case ToolBarPicture::Close:
        return themed("document-close", standard(QStyle::SP_DialogCloseButton));
    case ToolBarPicture::Previous:
        return themed("go-previous", standard(QStyle::SP_ArrowBack));
    case ToolBarPicture::Next:
        return themed("go-next", standard(QStyle::SP_ArrowForward));
    case ToolBarPicture::Printer:
        return themed("printer", drawn(DrawnPicture::Printer));
    case ToolBarPicture::Cut:
        return themed("edit-cut", drawn(DrawnPicture::Cut));
    case ToolBarPicture::Copy:
        return themed("edit-copy", drawn(DrawnPicture::Copy));
    case ToolBarPicture::Paste:
        return themed("edit-paste", drawn(DrawnPicture::Paste));
    case ToolBarPicture::Help:
        break;
    }
    return themed("help-contents", standard(QStyle::SP_DialogHelpButton));
}

} // namespace rk
