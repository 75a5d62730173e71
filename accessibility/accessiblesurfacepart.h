#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleObject>

class UnitAccessibility;

// What a painted part of the surface (a line, a button) has in common as
// assistive technology sees it: it lives in the surface view's window and
// has actions. Each part finds the unit window it belongs to its own way.
class AccessibleSurfacePart : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    explicit AccessibleSurfacePart(QObject* object);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QWindow* window() const override;

protected:
    // Null once the part has left its unit window, which may happen while a
    // reader still holds the interface.
    virtual UnitAccessibility* context() const = 0;
};
