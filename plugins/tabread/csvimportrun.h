#pragma once
// What the plug-in's exports do, with the dialogs: one whole import of a CSV
// file into the host's record, and the options dialog on its own.
#include "document/plugindata.h"

#include <filesystem>

namespace rk {

// Shows the file in the import dialog and, on OK, builds the poles under the
// progress window. 0 when the record holds the poles; -1 when the file
// cannot be read (after saying so) or the operator cancelled, with nothing
// in the record.
int ImportCsvFile(const std::filesystem::path& path, PluginData& record);

// Shows the options dialog modally; OK saves tabread.ini. Returns 0.
int ShowCsvOptions();

} // namespace rk
