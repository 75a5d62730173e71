/*
 * Presents a SurfaceButton as a childless push button. Its parent, texts, place and toggle state
 * come from the unit window found for the button. Its one action clicks the button only while the
 * unit shows it, so a reader's press and a mouse click take the same path.
 */
#include "accessibility/accessiblesurfacebutton.h"

#include "surface/items/surfacebutton.h"
#include "accessibility/unitaccessibility.h"

#include <QWidget>

AccessibleSurfaceButton::AccessibleSurfaceButton(SurfaceButton* button)
    : AccessibleSurfacePart(button)
{
}

SurfaceButton* AccessibleSurfaceButton::button() const
{
    return static_cast<SurfaceButton*>(object());
}

UnitAccessibility* AccessibleSurfaceButton::context() const
{
    return UnitAccessibility::of(button());
}

QAccessibleInterface* AccessibleSurfaceButton::parent() const
{
    const UnitAccessibility* unit = context();
    // The parent is whatever the unit names as holding the button. Without a unit there is none,
    // so the button drops out of the tree.
    return unit ? QAccessible::queryAccessibleInterface(unit->holder(button())) : nullptr;
}

int AccessibleSurfaceButton::childCount() const
{
    return 0;
}

QAccessibleInterface* AccessibleSurfaceButton::child(int) const
{
    return nullptr;
}

int AccessibleSurfaceButton::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString AccessibleSurfaceButton::text(QAccessible::Text t) const
{
    const UnitAccessibility* unit = context();
    if (!unit) {
        // Without a unit window the painted label still names the button, so a reader still
        // holding the interface reads something.
        return t == QAccessible::Name ? button()->label() : QString();
    }
    switch (t) {
    case QAccessible::Name:
        return unit->buttonName(button());
    case QAccessible::Description:
        return unit->buttonDescription(button());
    default:
        return QString();
    }
}

QRect AccessibleSurfaceButton::rect() const
{
    const UnitAccessibility* unit = context();
    return unit ? unit->screenRect(button()) : QRect();
}

QAccessible::Role AccessibleSurfaceButton::role() const
{
    return QAccessible::Button;
}

QAccessible::State AccessibleSurfaceButton::state() const
{
    QAccessible::State state;
    const UnitAccessibility* unit = context();
    state.invisible = !unit || !unit->isShown(button());
    state.offscreen = state.invisible;
    state.pressed = button()->isPressed();
    // Only toggles are checkable; for any other button, checked stays false whatever the lamp
    // shows.
    if (unit && unit->isToggle(button())) {
        state.checkable = true;
        state.checked = unit->isOn(button());
    }
    return state;
}

QStringList AccessibleSurfaceButton::actionNames() const
{
    return {pressAction()};
}

void AccessibleSurfaceButton::doAction(const QString& name)
{
    const UnitAccessibility* unit = context();
    // A hidden button cannot be clicked either.
    if (name == pressAction() && unit && unit->isShown(button())) {
        button()->click();
    }
}

QStringList AccessibleSurfaceButton::keyBindingsForAction(const QString&) const
{
    return {};
}
