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
    QPixmap picture(24, 24);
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

} // namespace

QIcon ToolBarIcon(ToolBarPicture what, const QStyle& style) {
    const auto themed = [](const char* themeName, const QIcon& fallback) {
        return QIcon::fromTheme(QLatin1String(themeName), fallback);
    };
    switch (what) {
    case ToolBarPicture::New:
        return themed("document-new", style.standardIcon(QStyle::SP_FileIcon));
    case ToolBarPicture::Open:
        return themed("document-open", style.standardIcon(QStyle::SP_DialogOpenButton));
    case ToolBarPicture::Save:
        return themed("document-save", style.standardIcon(QStyle::SP_DialogSaveButton));
    case ToolBarPicture::Close:
        return themed("document-close", style.standardIcon(QStyle::SP_DialogCloseButton));
    case ToolBarPicture::Previous:
        return themed("go-previous", style.standardIcon(QStyle::SP_ArrowBack));
    case ToolBarPicture::Next:
        return themed("go-next", style.standardIcon(QStyle::SP_ArrowForward));
    case ToolBarPicture::Printer:
        return themed("printer", DrawnToolIcon(DrawnPicture::Printer));
    case ToolBarPicture::Cut:
        return themed("edit-cut", DrawnToolIcon(DrawnPicture::Cut));
    case ToolBarPicture::Copy:
        return themed("edit-copy", DrawnToolIcon(DrawnPicture::Copy));
    case ToolBarPicture::Paste:
        return themed("edit-paste", DrawnToolIcon(DrawnPicture::Paste));
    case ToolBarPicture::Help:
        break;
    }
    return themed("help-contents", style.standardIcon(QStyle::SP_DialogHelpButton));
}

} // namespace rk
