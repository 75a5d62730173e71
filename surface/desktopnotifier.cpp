/*
 * Hands a title and text to the desktop. On Linux it sends a Notify call to the freedesktop.org
 * service on the session bus. Elsewhere it shows a balloon from a tray icon, made on the first
 * call and kept as a child. The notified signal follows either way, even when no bus or tray was
 * there to show anything.
 */
#include "surface/desktopnotifier.h"

#include <QCoreApplication>

#if defined(Q_OS_LINUX)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#else
#include <QGuiApplication>
#include <QSystemTrayIcon>
#endif

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent) {}

DesktopNotifier::~DesktopNotifier() = default;

void DesktopNotifier::notify(const QString& title, const QString& text)
{
#if defined(Q_OS_LINUX)
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no session bus, nothing is shown, but the signal is still emitted below.
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // app name, replaces id, icon, summary, body, actions, hints, timeout
        call << QCoreApplication::applicationName() << 0u << QStringLiteral("zavi-desktop") << title
             << text << QStringList() << QVariantMap() << -1;
        // Sent without waiting for the reply: a slow notification service
        // must not stall the surface.
        bus.send(call);
    }
#else
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!tray) {
            tray = new QSystemTrayIcon(QGuiApplication::windowIcon(), this);
        }
        tray->show();
        tray->showMessage(title, text);
    }
#endif
    emit notified(title, text);
}
