#include "savedocument.h"

#include "document/recentfiles.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/failuretext.h"
#include "platform/filereplace.h"
#include "platform/messagebox.h"

#include <cerrno>

namespace rk {

namespace {

const QString& kTitle = kSolverCaption;

bool AllowReplace() {
    return MessageBox(QStringLiteral("ファイルは既に存在します．上書きしてもよろしいですか？"), kTitle,
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The file and why beneath, as every failed write has them.
void ShowCannotOpen(const std::filesystem::path& file, int error) {
    MessageBox(WithFileWriteFailure(QStringLiteral("ファイルがオープンできません"), file, error), kTitle,
               MB_OK | MB_ICONERROR);
}

bool IsRvf(const std::filesystem::path& p) {
    const std::string ext = p.extension().string();
    return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'r' && (ext[2] | 0x20) == 'v' &&
           (ext[3] | 0x20) == 'f';
}

} // namespace

std::filesystem::path SavePathFor(const std::filesystem::path& caption) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(caption, ec);
    if (ec) path = caption;
    if (!IsRvf(path)) path.replace_extension(".rvf");
    return path;
}

namespace {

enum class Replacing { Ask, Asked };

SaveStatus Save(EditDocument& doc, Settings& settings, int page, Replacing replacing) {
    const std::filesystem::path named = PathFromCp932(doc.Caption);
    const std::filesystem::path path = SavePathFor(named);
    if (replacing == Replacing::Ask) {
        // A file that is not the document's own is never replaced unasked:
        // a new data set's name can be an older data set's file.
        std::error_code ec;
        const std::filesystem::path own = std::filesystem::absolute(named, ec);
        if ((ec || own != path) && std::filesystem::exists(path, ec) && !AllowReplace())
            return SaveStatus::NotReplaced;
    }
    const std::optional<std::string> caption = PathToCp932(path);
    if (!caption) {
        // A folder whose name has no CP932 form cannot be the caption.
        ShowCannotOpen(path, EILSEQ);
        return SaveStatus::CannotCreate;
    }
    doc.Caption = *caption;

    int error = 0;
    switch (ReplaceFileContents(path, NativeFileBytes(doc, page), {}, &error)) {
    case ReplaceResult::Ok:
        break;
    case ReplaceResult::CannotCreate:
        ShowCannotOpen(path, error);
        return SaveStatus::CannotCreate;
    case ReplaceResult::WriteFailed:
        // The file could be made but not filled (a full disk, a size limit):
        // the operator is told which file and why, as for every failed write.
        MessageBox(FileWriteFailureText(path, error), kTitle, MB_OK | MB_ICONERROR);
        return SaveStatus::WriteFailed;
    }
    doc.Modified = 0;
    AddRecentFile(settings, path);
    if (auto folder = PathToCp932(path.parent_path())) settings.LastOpenEnv = *folder;
    return SaveStatus::Saved;
}

} // namespace

SaveStatus SaveDocument(EditDocument& doc, Settings& settings, int page) {
    return Save(doc, settings, page, Replacing::Ask);
}

SaveAsResult FileSaveAs(EditDocument& doc, Settings& settings, const AskSavePath& ask, int page) {
    SaveDialogRequest request;
    request.filter = QStringLiteral("RK Win版データ(*.rvf)");
    // The one question before a file is replaced is ours, about the file
    // the save really writes (the name typed may lack its ".rvf").
    request.confirmOverwrite = false;
    if (!settings.LastOpenDir.empty()) {
        const std::filesystem::path dir = PathFromCp932(settings.LastOpenDir);
        std::error_code ec;
        if (std::filesystem::is_directory(dir, ec)) request.startFolder = dir;
    }
    const std::optional<std::filesystem::path> chosen = ask ? ask(request) : std::nullopt;
    if (!chosen || chosen->empty()) return {};

    // The question is about the file the save will really write.
    std::error_code ec;
    if (std::filesystem::exists(SavePathFor(*chosen), ec) && !AllowReplace()) return {};

    const std::optional<std::string> caption = PathToCp932(*chosen);
    if (!caption) {
        ShowCannotOpen(*chosen, EILSEQ);
        return {std::nullopt, SaveStatus::CannotCreate};
    }
    doc.Caption = *caption;
    return {*chosen, Save(doc, settings, page, Replacing::Asked)};
}

} // namespace rk
