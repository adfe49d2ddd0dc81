/*
 * Asks the operator for a BMP through the current prompts, and shows a failed addition's error
 * text in an error box with the solver caption.
 */
#include "app/editor/picturetool.h"

#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/prompts.h"

namespace rk {

std::optional<std::filesystem::path> AskPictureFile() {
    FileChoice choice;
    choice.filter = QStringLiteral("ビットマップ (*.bmp *.BMP)");
    return CurrentPrompts().OpenPath(choice);
}

void ReportPictureResult(const PictureResult& result) {
    if (!result.Added && !result.Error.empty())
        MessageBox(FromCp932(result.Error), kSolverCaption, MB_ICONERROR);
}

} // namespace rk
