#pragma once
// Decoding a JPEG picture with the system's JPEG library, loaded for the
// call and unloaded after it. The pictures are read a few times in a run
// (the splash, the start menu); Qt's own JPEG reader, once asked, stays
// loaded with the library for the rest of the run.
#include <QImage>
#include <QString>

#include <string_view>

namespace rk {

// Whether `bytes` begin as a JPEG file does (the start-of-image marker).
bool LooksLikeJpeg(std::string_view bytes);

// The picture in QImage::Format_RGB32, or a null image with `error` (when
// given) saying why: the library's message for damaged data, or that the
// library or the picture's colour space is not supported.
QImage DecodeJpeg(std::string_view bytes, QString* error = nullptr);

} // namespace rk
