#pragma once
// How often a worker's "let the events through" call really let them
// through: one event is posted before each call, and a call after which the
// waiting events have arrived is one pass.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <functional>

namespace rk::test {

struct EventPasses {
    int calls = 0;
    int passes = 0;
    qint64 elapsedMs = 0; // from before the first call to after the last
};

inline EventPasses CountEventPasses(const std::function<void()>& letEventsThrough, int calls) {
    class Target : public QObject {
    public:
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User) return QObject::event(e);
            ++arrived;
            return true;
        }
        int arrived = 0;
    } target;
    EventPasses result;
    QElapsedTimer clock;
    clock.start();
    for (; result.calls < calls; ++result.calls) {
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        const int before = target.arrived;
        letEventsThrough();
        if (target.arrived != before) ++result.passes;
    }
    result.elapsedMs = clock.elapsed();
    QCoreApplication::removePostedEvents(&target);
    return result;
}

} // namespace rk::test
