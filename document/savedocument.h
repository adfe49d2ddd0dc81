#pragma once
// Saving a document to its own path, and Save As, without a window: the
// main window hands in the file dialog as a callback, and the questions and
// errors go through MessageBox.
#include "document/editdocument.h"
#include "document/nativefile.h"
#include "platform/prompts.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>

namespace rk {

enum class SaveStatus {
    Saved,
    CannotCreate, // the file could not be made in its folder
    WriteFailed,  // the file could not be written completely; the old one is untouched
    NotReplaced,  // another file has the name; the operator would not replace it
};

// The path a save writes: the caption made absolute, with the extension
// ".rvf" (kept as it is when it already is ".rvf" in any letter case, so the
// file the operator chose is the one written).
std::filesystem::path SavePathFor(const std::filesystem::path& caption);

// The save command: writes the document to its caption's path (see
// SavePathFor) through a temporary file beside it, then clears Modified,
// adds the path to the recent files and remembers its folder as LastOpenEnv.
// A file that cannot be made (or may not be written: read-only) shows
// "ファイルがオープンできません"; one that cannot be written shows the file and
// the reason (FileWriteFailureText), which the first has beneath it too.
// Either way the old file stays and the document stays modified. The
// caption becomes the written path whether the save succeeds or not.
// When that path is not the document's own file (a new data set's "新規N",
// a printer text file's name with ".rvf") and a file is there already, the
// operator is asked before it is replaced; No writes nothing and gives
// NotReplaced, the caption unchanged. `page` is the editor page shown.
SaveStatus SaveDocument(EditDocument& doc, Settings& settings, int page = npTextPage);

// What the save dialog is opened with: the start folder is LastOpenDir when
// that folder exists, else empty; the filter "RK Win版データ(*.rvf)".
using SaveDialogRequest = FileChoice;
// Shows the save dialog; nothing when the operator cancelled.
using AskSavePath = std::function<std::optional<std::filesystem::path>(const SaveDialogRequest&)>;

struct SaveAsResult {
    // The path chosen, or nothing when the command ended without a save.
    std::optional<std::filesystem::path> path;
    SaveStatus status = SaveStatus::Saved;
};

// Save As: asks for a path, asks before overwriting the file that will be
// written, makes the path the caption and saves with SaveDocument.
SaveAsResult FileSaveAs(EditDocument& doc, Settings& settings, const AskSavePath& ask, int page = npTextPage);

} // namespace rk
