#pragma once
// The operator's side of 図形, shared by the editor's print image and the
// wizard's custom layout page: the same file choice, and the same message
// when the picture cannot be read.
#include "app/editor/logic/picturetool.h"

#include <filesystem>
#include <optional>

namespace rk {

// The BMP file to add; nullopt when the operator cancelled.
std::optional<std::filesystem::path> AskPictureFile();

// Tells the operator why a picture was not added; nothing when it was.
void ReportPictureResult(const PictureResult& result);

} // namespace rk
