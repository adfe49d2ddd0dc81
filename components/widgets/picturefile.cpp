/*
 * Decodes the file through QImage and converts it to a pixmap, returning a null pixmap when
 * decoding fails.
 */
#include "picturefile.h"

#include <QImage>
#include <QString>

namespace rk {

QPixmap LoadPictureFile(const std::filesystem::path& path) {
    QImage image(QString::fromStdString(path.string()));
    if (image.isNull()) return {};
    return QPixmap::fromImage(std::move(image));
}

} // namespace rk
