#pragma once
// One logging category per subsystem, named after its folder ("rk.printer",
// "rk.cutter", …). They are silent unless turned on, for instance with
//     QT_LOGGING_RULES="rk.*=true"
// so that an operator's terminal stays quiet while a failure that a handler
// swallows on purpose can still be followed. A subsystem's category is
// declared here when it first logs.
#include <QLoggingCategory>

namespace rk {

Q_DECLARE_LOGGING_CATEGORY(lcDocument)
Q_DECLARE_LOGGING_CATEGORY(lcPrinter)
Q_DECLARE_LOGGING_CATEGORY(lcApp)
Q_DECLARE_LOGGING_CATEGORY(lcCutter)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

} // namespace rk
