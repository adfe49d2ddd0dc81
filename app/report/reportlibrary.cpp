/*
 * Loads the report library on first use and calls its one export, keeping both in statics so later
 * calls skip the lookup. When loading fails it writes a warning to the log, closes the library and
 * shows the operator which file could not be read.
 */
#include "reportlibrary.h"

#include "platform/captions.h"
#include "platform/failuretext.h"
#include "platform/library.h"
#include "platform/logging.h"
#include "platform/messagebox.h"

#include <QWidget>

#include <cerrno>

namespace rk {

void ShowPoleReport(QWidget* owner, const EditDocument& document) {
    static SharedLibrary library;
    static ShowPoleReportFunction show = nullptr;
    if (!show) {
        if (library.OpenBesideOwnLibraries(kReportLibrary))
            show = library.Export<ShowPoleReportFunction>(kShowPoleReport);
        // show stays null after a failure, so the next call tries to load the library again.
        if (!show) {
            qCWarning(lcApp) << "the report library:"
                             << (library.IsOpen() ? "no export" : library.Error().c_str());
            library.Close();
            std::error_code ec;
            const std::filesystem::path& path = library.Path();
            // The error is ENOENT when the file is absent and 0 when it exists but would not load.
            MessageBox(FileReadFailureText(path, std::filesystem::exists(path, ec) ? 0 : ENOENT),
                       kSolverCaption, MB_ICONERROR, owner);
            return;
        }
    }
    show(owner, &document);
}

} // namespace rk
