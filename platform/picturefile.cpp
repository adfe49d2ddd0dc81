#include "picturefile.h"

#include "failuretext.h"
#include "jpegdecoder.h"
#include "regularfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <optional>
#include <string>

namespace rk {

namespace {

// The format the bytes say they are in, for the formats Qt reads itself.
const char* FormatOf(std::string_view bytes) {
    if (bytes.starts_with("BM")) return "bmp";
    if (bytes.starts_with("\x89PNG")) return "png";
    return nullptr;
}

// Qt's built-in reader for `format` alone first; guessing only when that
// cannot read the bytes.
QImage ReadFrom(QIODevice& device, const char* format, QString* error) {
    const qint64 start = device.pos();
    if (format) {
        QImageReader reader(&device, format);
        reader.setAutoDetectImageFormat(false);
        QImage picture = reader.read();
        if (!picture.isNull()) return picture;
        device.seek(start);
    }
    QImageReader reader(&device, format);
    QImage picture = reader.read();
    if (picture.isNull() && error) *error = reader.errorString();
    return picture;
}

} // namespace

QImage ReadPicture(const QString& file, const char* format, QString* error) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return {};
    }
    return ReadFrom(in, format, error);
}

QImage ReadPictureFile(const std::filesystem::path& path, const char* format, QString* error) {
    int failure = 0;
    const std::optional<std::string> bytes = ReadRegularFile(path, &failure);
    if (!bytes) {
        if (error) *error = SystemErrorReason(failure);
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
    QImage picture = ReadFrom(buffer, format ? format : FormatOf(*bytes), nullptr);
    if (picture.isNull() && error) *error = QStringLiteral("画像の形式が正しくありません");
    return picture;
}

} // namespace rk
