/*
 * Talks to the desktop's ScreenSaver service on the session bus. ScreenSaverOff asks for an
 * inhibition and keeps the cookie the desktop returns, and ScreenSaverRestore hands that cookie
 * back. One mutex guards the cookie across threads.
 */
#include "screensaver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <mutex>
#include <optional>

namespace rk {

namespace {

constexpr int kDesktopWaitMs = 1000;
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

std::mutex g_mutex;
std::optional<quint32> g_cookie;

std::optional<QDBusMessage> Call(const QString& method, const QVariantList& args) {
    // The bus needs the application object; without a session bus there is
    // no desktop to ask.
    if (!QCoreApplication::instance()) return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    call.setArguments(args);
    // Blocks for at most kDesktopWaitMs; a timeout or an error reply becomes nullopt.
    QDBusMessage reply = bus.call(call, QDBus::Block, kDesktopWaitMs);
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    return reply;
}

} // namespace

void ScreenSaverOff() {
    // The lock is held across the bus call, so two threads cannot both inhibit.
    std::lock_guard lock(g_mutex);
    if (g_cookie) return;
    const auto reply = Call(QStringLiteral("Inhibit"), {QStringLiteral("RK40Win"), QStringLiteral("印字中")});
    // Without a reply carrying a cookie nothing is recorded, so a later call asks again.
    if (reply && !reply->arguments().isEmpty()) g_cookie = reply->arguments().first().toUInt();
}

void ScreenSaverRestore() {
    std::lock_guard lock(g_mutex);
    if (!g_cookie) return;
    Call(QStringLiteral("UnInhibit"), {QVariant::fromValue(*g_cookie)});
    // Cleared even when UnInhibit failed, so a later ScreenSaverOff asks afresh.
    g_cookie.reset();
}

bool ScreenSaverInhibited() {
    std::lock_guard lock(g_mutex);
    return g_cookie.has_value();
}

} // namespace rk
