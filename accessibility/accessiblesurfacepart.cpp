/*
 * Gives each painted surface part the action interface through interface_cast. It places the part
 * in the surface view's native window, or in none once its unit window is gone.
 */
#include "accessibility/accessiblesurfacepart.h"

#include "accessibility/unitaccessibility.h"

#include <QWidget>
#include <QWindow>

AccessibleSurfacePart::AccessibleSurfacePart(QObject* object) : QAccessibleObject(object) {}

void* AccessibleSurfacePart::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface) {
        return static_cast<QAccessibleActionInterface*>(this);
    }
    return QAccessibleObject::interface_cast(type);
}

QWindow* AccessibleSurfacePart::window() const
{
    const UnitAccessibility* unit = context();
    return unit ? unit->surfaceView()->windowHandle() : nullptr;
}
