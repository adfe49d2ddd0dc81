#pragma once
// The drawing tool 図形 without its window, as the editor's print image and
// the wizard's custom layout page both use it: a BMP file becomes a picture
// item in the middle of a canvas, or the operator is given the reason.
#include <filesystem>
#include <string>

namespace rk {

class TRectObj;
struct talk;

struct PictureResult {
    bool Added = false;
    talk* Item = nullptr; // the new item, selected
    std::string Error;    // CP932: which file could not be read, and why
};

PictureResult AddPicture(TRectObj& canvas, const std::filesystem::path& path);

} // namespace rk
