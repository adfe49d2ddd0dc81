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
#include <memory>
#include <string>

namespace rk {

namespace {

// A file this large takes long enough to read that the operator sees how far
// it is and may stop it; a smaller one is read before a window could show.
constexpr std::uintmax_t kProgressFrom = 1u << 20;

void ShowRangeCut(int capacity, int lines) {
    MessageBox(QStringLiteral("データが多すぎます。\nファイルは %2 行あります。1つのデータに入るのは %1 極までなので、"
                              "読込範囲を 1 ～ %1 行にしました。")
                   .arg(capacity)
                   .arg(lines),
               QCoreApplication::applicationName(), MB_OK | MB_ICONWARNING);
}

bool LoadWithProgress(TCSVreadForm& form, const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::unique_ptr<TCancelDialog> window;
    if (!error && size >= kProgressFrom) window = import::MakeProgressWindow();
    if (!window) return form.LoadCsvFile(path);
    window->Show();
    const bool loaded = form.LoadCsvFile(path, window.get());
    window->Hide();
    return loaded;
}

} // namespace

int ImportCsvFile(const std::filesystem::path& path, PluginData& record) {
    // Both dialogs live for this one import; each reads the files afresh.
    TCsvCfgDlg options;
    TCSVreadForm form(options);
    // The grid shows the whole file, so that any part of it can be imported;
    // one import takes no more rows than a document holds poles.
    form.Capacity = std::max(import::DocumentCapacity(), 1);
    if (!LoadWithProgress(form, path)) {
        if (!form.LoadStopped()) import::ShowOpenFailure();
        return -1;
    }
    if (form.RangeCut()) ShowRangeCut(form.Capacity, form.FileLines());
    if (!CurrentPrompts().RunDialog(form)) return -1;

    const CsvImportChoice choice = form.ImportChoice();
    FillCsvRecord(choice, record);
    TWeitDialog weit;
    weit.SetRange(form.HaniEdit1->Value(), form.HaniEdit2->Value());
    weit.ShowAndDraw();
    const TMyGrid* grid = form.CSVGrid;
    RunCsvImport(
        choice, grid->ColCount(), [grid](int col, int row) { return std::string(grid->Cells(col, row)); }, record,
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
