#include "csvimportrun.h"

#include "csvcfgdlg.h"
#include "csvreadform.h"
#include "weitdialog.h"

#include "components/widgets/floatedit.h"
#include "components/widgets/mygrid.h"
#include "platform/prompts.h"
#include "plugins/common/importprogress.h"

namespace rk {

int ImportCsvFile(const std::filesystem::path& path, PluginData& record) {
    // Both dialogs live for this one import; each reads the files afresh.
    TCsvCfgDlg options;
    TCSVreadForm form(options);
    if (!form.LoadCsvFile(path)) {
        import::ShowOpenFailure();
        return -1;
    }
    if (!CurrentPrompts().RunDialog(form)) return -1;

    const CsvImportChoice choice = form.ImportChoice();
    FillCsvRecord(choice, record);
    TWeitDialog weit;
    weit.SetRange(form.HaniEdit1->Value(), form.HaniEdit2->Value());
    weit.show();
    const TMyGrid* grid = form.CSVGrid;
    RunCsvImport(
        choice, grid->ColCount(), [grid](int col, int row) { return grid->Cells(col, row); }, record,
        [&weit](int row) { weit.ShowRow(row); });
    weit.close();
    return 0;
}

int ShowCsvOptions() {
    TCsvCfgDlg options;
    CurrentPrompts().RunDialog(options);
    return 0;
}

} // namespace rk
