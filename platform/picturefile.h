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

} // namespace rk
