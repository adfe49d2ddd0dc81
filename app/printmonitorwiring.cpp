#include "app/printmonitorwiring.h"

#include "app/mainwindow.h"
#include "platform/screensaver.h"
#include "printer/widgets/printform.h"
#include "printer/widgets/printstartdialog.h"

namespace rk {

namespace {

// The editor window of a document, when it is in memory. A queued or
// printing document is never swapped out, so its editor is always found.
TEditFrm* EditorOf(TMainForm& owner, const EditDocument* document) {
    for (auto& entry : owner.DataSets().DataSets)
        if (entry.Editor && &entry.Editor->Document() == document)
            return static_cast<TEditFrm*>(entry.Editor);
    return nullptr;
}

} // namespace

PrintMonitorLink MakePrintForm(TMainForm& owner, const Settings& settings) {
    // Owned by the main window: it goes with it, after the window's end has
    // stopped the printer thread.
    auto* form = new TPrintForm(settings, &owner);
    owner.PrintForm = form;
    form->OnEnableEditor = [&owner](EditDocument* document, bool enabled) {
        if (TEditFrm* editor = EditorOf(owner, document)) editor->setEnabled(enabled);
    };
    form->OnScreenSaverOff = [] { ScreenSaverOff(); };
    form->OnScreenSaverRestore = [] { ScreenSaverRestore(); };
    // The rows selected in the editor's data list propose the range.
    owner.PrintStart = [&owner, form](TEditFrm& editor) {
        const RowRange rows = editor.Document().SelectedRows;
        ToolPrintBtnClick(editor.Document(), owner.AppSettings(), *form, GridSelection{rows.Top, rows.Bottom},
                          &owner);
    };

    PrintMonitorLink link;
    link.OpenPrinterPort = [form](int port, int baudrate) { return form->OpenPrinterPort(port, baudrate); };
    link.ResumePrinterThread = [form] { form->ResumePrinterThread(); };
    link.PrintJobCount = [form] { return form->PrintJobCount(); };
    link.DocumentInUse = [form](const EditDocument& document) { return form->DocumentInUse(document); };
    link.CloseWhenHandedBack = [form](const EditDocument& document, std::function<void()> close) {
        return form->CloseWhenHandedBack(document, std::move(close));
    };
    link.Show = [form] {
        form->showNormal();
        form->raise();
        form->activateWindow();
    };
    link.Hide = [form] { form->hide(); };
    link.StopPrinter = [form] { form->StopPrinter(); };
    link.GetSensorBytes = [form](SensorBytes& sensors) { return form->GetSensorBytes(sensors); };
    return link;
}

} // namespace rk
