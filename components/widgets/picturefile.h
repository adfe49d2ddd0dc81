#pragma once
// The pictures that stand beside the program (the splash's, the start
// menu's), read for the window that shows them.
#include <QPixmap>

#include <filesystem>

namespace rk {

// The picture in `path`, null when it cannot be read. Unlike QPixmap::load
// it leaves nothing in Qt's pixmap cache, which would keep every picture
// decoded for the rest of the program's life after its window has gone.
QPixmap LoadPictureFile(const std::filesystem::path& path);

} // namespace rk
