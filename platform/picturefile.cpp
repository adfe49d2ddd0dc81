#include "picturefile.h"

#include "regularfile.h"

#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <cstring>

namespace rk {

QImage ReadPictureFile(const std::filesystem::path& path, const char* format, QString* error) {
    UniqueFd fd = OpenRegularFile(path);
    if (!fd) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    QFile file;
    if (!file.open(fd.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (error) *error = file.errorString();
        return {};
    }
    fd.Release();
    QImageReader reader(&file, format);
    QImage picture = reader.read();
    if (picture.isNull() && error) *error = reader.errorString();
    return picture;
}

} // namespace rk
