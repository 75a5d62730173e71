#pragma once

#include <QAccessible>
#include <QGuiApplication>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// Qt passes accessibility events on only while a screen reader's bridge has
// turned accessibility on, which never happens on the offscreen platform.
// Tests turn the platform's own switch, as Qt's tests do (private API, so
// only tests use it). Link Qt${ZAVI_QT_MAJOR}::GuiPrivate.
inline bool turnAccessibilityOn()
{
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    QPlatformAccessibility* accessibility = platform ? platform->accessibility() : nullptr;
    if (accessibility) {
        accessibility->setActive(true);
    }
    return QAccessible::isActive();
}
