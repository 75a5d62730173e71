#pragma once

#include <QAccessibleWidget>

class QProgressBar;
class UnitAccessibility;

// The offline view's countdown to the next connection attempt, which a
// screen reader would take for a progress bar: "Progress bar, 80 percent",
// and Orca repeats the percentage as the bar fills. Here it is a text named
// by the bar's accessible name ("Next connection attempt") whose value and
// description say how long is left in seconds. It has no numeric value, so
// the bar's ticks are not passed on as changes.
class AccessibleCountdown : public QAccessibleWidget
{
public:
    explicit AccessibleCountdown(QProgressBar* bar);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

private:
    UnitAccessibility* context() const;
};
