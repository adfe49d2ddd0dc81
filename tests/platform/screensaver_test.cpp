// The screen saver kept away through the desktop's inhibit interface: a
// private session bus with a stand-in for the desktop's service records the
// calls, made from another thread as the printer thread makes them.
#include "platform/screensaver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

namespace rk {
namespace {

class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        calls << QStringLiteral("Inhibit %1 %2").arg(application, reason);
        return 42;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

// Runs `work` on its own thread while this one serves the bus.
void OnOtherThread(const std::function<void()>& work) {
    std::atomic<bool> done{false};
    std::thread t([&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    t.join();
}

class ScreenSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        bus_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address"});
        if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(5000)) GTEST_SKIP() << "no dbus-daemon";
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8().constData(), 1);
        desktop_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "desktop"));
        ASSERT_TRUE(desktop_->isConnected());
    }
    void TearDown() override {
        if (desktop_) QDBusConnection::disconnectFromBus("desktop");
        bus_.kill();
        bus_.waitForFinished(2000);
    }
    void Offer(FakeScreenSaver& fake) {
        ASSERT_TRUE(desktop_->registerService("org.freedesktop.ScreenSaver"));
        ASSERT_TRUE(
            desktop_->registerObject("/org/freedesktop/ScreenSaver", &fake, QDBusConnection::ExportAllSlots));
    }

    QProcess bus_;
    QString address_;
    std::unique_ptr<QDBusConnection> desktop_;
};

TEST_F(ScreenSaverTest, InhibitsOnceAndGivesItBackWithItsCookie) {
    FakeScreenSaver fake;
    Offer(fake);
    OnOtherThread([] {
        ScreenSaverOff();
        ScreenSaverOff(); // already off: the desktop is not asked again
    });
    EXPECT_TRUE(ScreenSaverInhibited());
    OnOtherThread([] {
        ScreenSaverRestore();
        ScreenSaverRestore();
    });
    EXPECT_FALSE(ScreenSaverInhibited());
    EXPECT_EQ(fake.calls,
              QStringList({QStringLiteral("Inhibit RK40Win 印字中"), QStringLiteral("UnInhibit 42")}));
}

TEST_F(ScreenSaverTest, WithoutTheDesktopsServiceNothingIsHeld) {
    OnOtherThread([] { ScreenSaverOff(); });
    EXPECT_FALSE(ScreenSaverInhibited());
    OnOtherThread([] { ScreenSaverRestore(); });
    EXPECT_FALSE(ScreenSaverInhibited());
}

} // namespace
} // namespace rk

#include "screensaver_test.moc"
