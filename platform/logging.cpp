#include "logging.h"

namespace rk {

// Enabled from QtFatalMsg on: no debug, info, warning or critical message is
// written until a rule turns the category on.
Q_LOGGING_CATEGORY(lcDocument, "rk.document", QtFatalMsg)
Q_LOGGING_CATEGORY(lcPrinter, "rk.printer", QtFatalMsg)
Q_LOGGING_CATEGORY(lcApp, "rk.app", QtFatalMsg)
Q_LOGGING_CATEGORY(lcCutter, "rk.cutter", QtFatalMsg)
Q_LOGGING_CATEGORY(lcPlatform, "rk.platform", QtFatalMsg)

} // namespace rk
