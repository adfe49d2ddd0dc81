#include "picturefile.h"

#include "jpegdecoder.h"
#include "regularfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace rk {

namespace {

// The format the bytes say they are in, for the formats Qt reads itself:
// without one Qt asks every image plug-in it has, and each one it asks
// stays loaded.
const char* FormatOf(std::string_view bytes) {
    if (bytes.starts_with("BM")) return "bmp";
    if (bytes.starts_with("\x89PNG")) return "png";
    return nullptr;
}

} // namespace

QImage ReadPictureFile(const std::filesystem::path& path, const char* format, QString* error) {
    int failure = 0;
    const std::optional<std::string> bytes = ReadRegularFile(path, &failure);
    if (!bytes) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(failure));
        return {};
    }
    // A JPEG picture is decoded by the system's library, which goes again
    // once it is done; what it cannot decode goes to Qt's reader.
    if ((!format || qstricmp(format, "jpg") == 0 || qstricmp(format, "jpeg") == 0) && LooksLikeJpeg(*bytes)) {
        QImage picture = DecodeJpeg(*bytes);
        if (!picture.isNull()) return picture;
    }
    QByteArray data = QByteArray::fromRawData(bytes->data(), qsizetype(bytes->size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray(FormatOf(*bytes)));
    QImage picture = reader.read();
    if (picture.isNull() && error) *error = reader.errorString();
    return picture;
}

} // namespace rk
