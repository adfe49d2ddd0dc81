/*
 * Adds the file as a picture item through NewIMG. An EReadError becomes Error's text, leaving
 * Added false.
 */
#include "app/editor/logic/picturetool.h"

#include "components/rectobj.h"

namespace rk {

PictureResult AddPicture(TRectObj& canvas, const std::filesystem::path& path) {
    PictureResult out;
    try {
        out.Item = canvas.NewIMG(path.string().c_str());
        out.Added = true;
    } catch (const EReadError& e) {
        out.Error = e.what();
    }
    return out;
}

} // namespace rk
