#include "eventpump.h"

#include <QCoreApplication>

namespace rk {

void EventPump::Pump() {
    if (since_.isValid() && since_.elapsed() < interval_.count()) return;
    QCoreApplication::processEvents(flags_);
    since_.start();
}

} // namespace rk
