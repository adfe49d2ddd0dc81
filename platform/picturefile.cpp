#include "picturefile.h"

#include "failuretext.h"
#include "regularfile.h"

#include <QFile>
#include <QImageReader>

#include <cerrno>

namespace rk {

QImage ReadPictureFile(const std::filesystem::path& path, const char* format, QString* error) {
    UniqueFd fd = OpenRegularFile(path);
    if (!fd) {
        if (error) *error = SystemErrorReason(errno);
        return {};
    }
    QFile file;
    if (!file.open(fd.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (error) *error = SystemErrorReason(EIO);
        return {};
    }
    fd.Release();
    QImageReader reader(&file, format);
    QImage picture = reader.read();
    if (picture.isNull() && error) *error = QStringLiteral("画像の形式が正しくありません");
    return picture;
}

} // namespace rk
