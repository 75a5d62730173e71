#pragma once

#include <QObject>
#include <QString>

class QSystemTrayIcon;

// Shows a short message through the desktop's notification service: the
// freedesktop.org service over D-Bus on Linux, a tray balloon elsewhere.
// Nothing happens where the desktop has no such service.
class DesktopNotifier : public QObject
{
    Q_OBJECT

public:
    explicit DesktopNotifier(QObject* parent = nullptr);
    ~DesktopNotifier() override;

    void notify(const QString& title, const QString& text);

signals:
    // Every message handed to the desktop, for those who log or test it.
    void notified(const QString& title, const QString& text);

private:
    // Made on first use where there is no D-Bus service; a child.
    QSystemTrayIcon* tray = nullptr;
};
