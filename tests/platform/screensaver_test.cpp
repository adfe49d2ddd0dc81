// The screen saver kept away through the desktop's inhibit interface: a
// private session bus with a stand-in for the desktop's service records the
// calls, made from another thread as the printer thread makes them.
#include "platform/screensaver.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A session bus daemon of its own, started by fork and exec: the thread
// sanitizer's runtime cannot follow the clone QProcess starts a program with.
class SessionBus {
public:
    ~SessionBus() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
    }
    // The bus's address; empty when the daemon could not be started.
    std::string Start() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return {};
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        out_ = fds[0];
        if (pid_ < 0) return {};
        std::string line;
        char c = 0;
        pollfd p{out_, POLLIN, 0};
        while (::poll(&p, 1, 5000) == 1 && ::read(out_, &c, 1) == 1 && c != '\n')
            line += c;
        return c == '\n' ? line : std::string();
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

class ScreenSaverTest : public ::testing::Test {
protected:
    void SetUp() override {
        address_ = QString::fromStdString(bus_.Start());
        if (address_.isEmpty()) GTEST_SKIP() << "no dbus-daemon";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8().constData(), 1);
        desktop_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, "desktop"));
        ASSERT_TRUE(desktop_->isConnected());
    }
    void TearDown() override {
        if (desktop_) QDBusConnection::disconnectFromBus("desktop");
    }
    void Offer(FakeScreenSaver& fake) {
        ASSERT_TRUE(desktop_->registerService("org.freedesktop.ScreenSaver"));
        ASSERT_TRUE(
            desktop_->registerObject("/org/freedesktop/ScreenSaver", &fake, QDBusConnection::ExportAllSlots));
    }

    SessionBus bus_;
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
