/*
 * Pump does nothing until Due, then processes events and restarts the clock.
 */
#include "eventpump.h"

#include <QCoreApplication>

namespace rk {

void EventPump::Pump() {
    if (!Due()) return;
    QCoreApplication::processEvents(flags_);
    since_.start();
}

} // namespace rk
