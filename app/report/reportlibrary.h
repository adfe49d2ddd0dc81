#pragma once
// The pole-list report's printing is a library of its own beside the
// program, the only part of it that needs Qt's print support: the program
// starts without either and loads both when the report is first asked for.
#include <filesystem>

class QWidget;

namespace rk {

class EditDocument;

// The library, beside the program's other libraries, and the one function
// the program calls in it.
inline constexpr const char* kReportLibrary = "librkreportprint.so";
inline constexpr const char* kShowPoleReport = "RkShowPoleReport";
// The report's preview for `document`, modal; true when the operator
// printed from it.
using ShowPoleReportFunction = bool (*)(QWidget* owner, const EditDocument* document);

// Shows the report's preview for `document`, loading the library at the
// first call; it stays loaded. When it cannot be loaded the operator is told
// which file could not be read, and nothing is shown.
void ShowPoleReport(QWidget* owner, const EditDocument& document);

} // namespace rk
