/*
 * Opens the new-data wizard as the work's property dialog, filled from the document and from the
 * panel's font and layout choice. It runs the dialog modally and writes the result into the
 * document on OK. When the dialog is cancelled, the document is left as it was and the function
 * returns false.
 */
#include "app/newdata/workpropertiesrun.h"

#include "app/newdata/customlayoutpage.h"
#include "app/newdata/logic/newdocument.h"
#include "app/newdata/neweditform.h"
#include "document/editdocument.h"
#include "platform/prompts.h"

#include <utility>

namespace rk {

bool RunWorkProperties(EditDocument& doc, const PanelChoice& panel, const Settings& settings,
                       const Glyphset* glyphsets, std::function<void(int topic, QWidget* owner)> help,
                       QWidget* owner) {
    TNewEditForm wizard(settings, owner);
    wizard.setWindowTitle(QStringLiteral("ワークのプロパティ"));
    wizard.NewData = 0;
    wizard.Glyphsets = glyphsets;
    wizard.HelpThrough(std::move(help));
    const WizardResult shown =
        WorkPropertiesOf(doc, panel.FontName, panel.FontSizeIndex, panel.DividingLine, panel.Vertical);
    wizard.GroupsPresent = DocumentHasGroups(doc) ? 1 : 0;
    wizard.LoadValues(shown);
    // The custom page takes the document's template only when the values shown are custom and the
    // document holds a template.
    if (shown.Custom && doc.CustomTemplate)
        wizard.CustomPage->AdoptTemplate(*doc.CustomTemplate, shown.AreaCount);
    if (!CurrentPrompts().RunDialog(wizard)) return false;
    ApplyWorkProperties(doc, wizard.Result());
    // The document is marked modified only after the values have been applied.
    doc.Modified = 1;
    return true;
}

} // namespace rk
