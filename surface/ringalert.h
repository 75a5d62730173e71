#pragma once

#include "surface/desktopnotifier.h"

#include <QObject>
#include <QString>

class Lines;
class QWidget;

// Asks for attention when a line starts ringing while its unit window is
// not the active window: the desktop's alert on the window, and, when the
// user has turned it on (settings key "notifyRinging"), a desktop
// notification naming the unit and the line. Nothing while the window is
// active. Stands beside the surface: it draws and sends nothing.
class RingAlert : public QObject
{
    Q_OBJECT

public:
    static const char* const settingKey;

    RingAlert(QWidget* window, Lines* lines, QString unitKey);

    const DesktopNotifier& notifier() const { return desktop; }

signals:
    // The window was asked to draw the user's attention for this line.
    void attentionRequested(uint index);

public slots:
    void lineRinging(uint index);

private:
    QWidget* window;
    QString unitKey;
    DesktopNotifier desktop;
};
