// With the widget library loaded, a beep rings the desktop's bell, unless a
// handler (a test's counter) is already in place.
#include "platform/beep.h"

#include <QApplication>

namespace rk {
namespace {

const bool kBellInstalled = [] {
    if (!HasBeepHandler())
        SetBeepHandler([] {
            if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
        });
    return true;
}();

} // namespace
} // namespace rk
