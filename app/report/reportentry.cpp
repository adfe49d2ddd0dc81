// What the program calls in the report's library (reportlibrary.h).
#include "app/report/reportform.h"
#include "app/report/reportlibrary.h"

#include <type_traits>

extern "C" bool RkShowPoleReport(QWidget* owner, const rk::EditDocument* document) {
    rk::TReportForm report(owner);
    report.SetDocument(document);
    return report.ShowPreview();
}

namespace rk {
// The export has the type the program looks it up as.
static_assert(std::is_same_v<decltype(&RkShowPoleReport), ShowPoleReportFunction>);
} // namespace rk
