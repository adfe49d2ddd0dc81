// With the widget library loaded, a beep rings the desktop's bell, unless a
// handler (a test's counter) is already in place.
#include "platform/beep.h"

#include <QApplication>

namespace rk {
namespace {

void RingBell() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

// A plug-in can be the one that loads this library; when it is unloaded
// again, the handler must not outlive the bell's code.
struct BellInstaller {
    BellInstaller() {
        if (!HasBeepHandler()) SetBeepHandler(&RingBell);
    }
    ~BellInstaller() { RemoveBeepHandler(&RingBell); }
};

const BellInstaller kBell;

} // namespace
} // namespace rk
