// Picture items: a BMP file becomes a one-bit mask placed in the middle of
// the canvas.
#include "rectobj.h"

#include "platform/cp932.h"
#include "platform/failuretext.h"
#include "platform/picturefile.h"

namespace rk {

QImage PictureMask(const QImage& picture) {
    // The one-bit form keeps exactly white as white and makes everything
    // else black; the mask of black then swaps the two.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    QImage mask(rgb.size(), QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            mask.setPixel(x, y, (line[x] & 0xFFFFFF) == 0xFFFFFF ? 0 : 1);
    }
    return mask;
}

talk* TRectObj::NewIMG(const char* path) {
    QString why;
    const std::filesystem::path file(path ? path : "");
    const QImage picture = ReadPictureFile(file, "bmp", &why);
    if (picture.isNull()) throw EReadError(MessageToCp932(FileReadFailureText(file, why)));
    talk* item = New(otImage);
    *item->Image = PictureMask(picture);
    CentreAndSelect(item, picture.width(), picture.height());
    return item;
}

} // namespace rk
