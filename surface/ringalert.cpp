/*
 * Reacts to each ring of a line while its window is inactive. It alerts the window through the
 * desktop, emits a signal, and, if the setting is on, raises a desktop notification with the line
 * numbered from one.
 */
#include "surface/ringalert.h"

#include "lines/lines.h"
#include "settings/usersettings.h"

#include <QApplication>
#include <QWidget>

const char* const RingAlert::settingKey = "notifyRinging";

RingAlert::RingAlert(QWidget* window, Lines* lines, QString unitKey)
    : window(window), unitKey(std::move(unitKey))
{
    connect(lines, &Lines::lineRinging, this, &RingAlert::lineRinging);
}

void RingAlert::lineRinging(uint index)
{
    if (window->isActiveWindow()) {
        return;
    }
    QApplication::alert(window);
    emit attentionRequested(index);
    // Read at each ring, so the main window's switch reaches open windows.
    const UserSettings settings;
    if (settings.value(QLatin1String(settingKey), false).toBool()) {
        desktop.notify(tr("Line %1 is ringing").arg(index + 1),
                       tr("Unit %1, line %2").arg(unitKey).arg(index + 1));
    }
}
