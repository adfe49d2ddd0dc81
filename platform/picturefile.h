#pragma once
// Reading a picture file (BMP, JPEG) through the regular-file opener, so
// that a FIFO or a device in its place fails at once like a missing file
// instead of holding the window.
#include <QImage>
#include <QString>

#include <filesystem>

namespace rk {

// The picture, or a null image with `error` (when given) saying why in the
// operator's words.
// `format` names the file format; null lets the reader tell it from the
// bytes.
QImage ReadPictureFile(const std::filesystem::path& path, const char* format = nullptr,
                       QString* error = nullptr);

// A picture of the named format from Qt's file system (the program's own
// resources, ":/…"). Only when the bytes are not of that format are Qt's
// image plug-ins asked: Qt asks every one of them whenever it may guess,
// the format given or not, and keeps each one it asked loaded.
QImage ReadPicture(const QString& file, const char* format, QString* error = nullptr);

} // namespace rk
