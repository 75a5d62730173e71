/*
 * Presents a progress bar as static text. Its name is the bar's accessible name, and its value and
 * description come from the countdown text of the bar's unit window; the value interface is
 * withheld.
 */
#include "accessibility/accessiblecountdown.h"

#include "accessibility/unitaccessibility.h"

#include <QProgressBar>

AccessibleCountdown::AccessibleCountdown(QProgressBar* bar)
    : QAccessibleWidget(bar, QAccessible::StaticText)
{
}

UnitAccessibility* AccessibleCountdown::context() const
{
    return UnitAccessibility::of(widget());
}

QString AccessibleCountdown::text(QAccessible::Text t) const
{
    const UnitAccessibility* unit = context();
    switch (t) {
    case QAccessible::Name:
        return widget()->accessibleName();
    case QAccessible::Value:
    case QAccessible::Description:
        // With no unit window found for the bar, both are empty rather than falling back to the
        // bar's percentage.
        return unit ? unit->countdownText() : QString();
    default:
        return QAccessibleWidget::text(t);
    }
}

void* AccessibleCountdown::interface_cast(QAccessible::InterfaceType type)
{
    // Qt's progress bar offers a value; this text offers none.
    if (type == QAccessible::ValueInterface) {
        return nullptr;
    }
    return QAccessibleWidget::interface_cast(type);
}
