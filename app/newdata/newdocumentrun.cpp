/*
 * Runs the new-data wizard modally and, only when it is accepted, allocates an EditDocument,
 * captions it from the caller's running counter, fills it from the wizard's result and makes its
 * first pole current. Cancel and an allocation failure both return null without touching the
 * counter.
 */
#include "app/newdata/newdocumentrun.h"

#include "app/newdata/logic/newdocument.h"
#include "app/newdata/neweditform.h"
#include "document/editdocument.h"
#include "platform/captions.h"
#include "platform/cp932.h"
#include "platform/messagebox.h"
#include "platform/prompts.h"

#include <new>
#include <string>
#include <utility>

namespace rk {

std::unique_ptr<EditDocument> RunNewDocument(const Settings& settings, const Glyphset* glyphsets, int& number,
                                             std::function<void(int topic, QWidget* owner)> help,
                                             QWidget* owner) {
    TNewEditForm wizard(settings, owner);
    wizard.setWindowTitle(QStringLiteral("新規作成"));
    wizard.Glyphsets = glyphsets;
    wizard.HelpThrough(std::move(help));
    // A cancelled wizard ends the run before any document is allocated, so nothing is created and
    // the counter stays as it was.
    if (!CurrentPrompts().RunDialog(wizard)) return nullptr;
    std::unique_ptr<EditDocument> doc;
    try {
        doc = std::make_unique<EditDocument>(settings, glyphsets);
    } catch (const std::bad_alloc&) {
        MessageBox(QStringLiteral("メモリ不足のため、新しくデータを作成することができません"), kSolverCaption,
                   MB_ICONERROR);
        return nullptr;
    }
    // The counter advances only once the document exists: with number 3 the caption reads 新規3 and
    // the caller's counter becomes 4.
    doc->Caption = Cp932("新規") + std::to_string(number++);
    KDat* first = FillNewDocument(*doc, wizard.Result());
    doc->EditPnlResize();
    doc->SelectPole(first);
    return doc;
}

} // namespace rk
