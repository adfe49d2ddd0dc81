#include "csvimportrun.h"

#include "csvcfgdlg.h"
#include "csvreadform.h"
#include "weitdialog.h"

#include "components/widgets/floatedit.h"
#include "components/widgets/mygrid.h"
#include "platform/messagebox.h"
#include "platform/prompts.h"
#include "plugins/common/importframe.h"
#include "plugins/common/importprogress.h"

#include <QCoreApplication>

#include <algorithm>

namespace rk {

namespace {

void ShowFileCut(int lines) {
    MessageBox(QStringLiteral("データが多すぎます。\nファイルの先頭から %1 行だけを読み込みました"
                              "（1つのデータに入るのは %1 極までです）。")
                   .arg(lines),
               QCoreApplication::applicationName(), MB_OK | MB_ICONWARNING);
}

} // namespace

int ImportCsvFile(const std::filesystem::path& path, PluginData& record) {
    // Both dialogs live for this one import; each reads the files afresh.
    TCsvCfgDlg options;
    TCSVreadForm form(options);
    // The grid takes no more lines than a document holds poles: the rest
    // could never be imported, and a file of millions of lines would hold
    // the window and its memory for as long as it took to show them.
    const int capacity = std::max(import::DocumentCapacity(), 1);
    if (!form.LoadCsvFile(path, std::size_t(capacity))) {
        import::ShowOpenFailure();
        return -1;
    }
    if (form.FileCut()) ShowFileCut(capacity);
    if (!CurrentPrompts().RunDialog(form)) return -1;

    const CsvImportChoice choice = form.ImportChoice();
    FillCsvRecord(choice, record);
    TWeitDialog weit;
    weit.SetRange(form.HaniEdit1->Value(), form.HaniEdit2->Value());
    weit.ShowAndDraw();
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
