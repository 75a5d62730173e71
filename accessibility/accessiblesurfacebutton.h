#pragma once

#include "accessibility/accessiblesurfacepart.h"

class SurfaceButton;

// A painted button as assistive technology sees it: a push button named
// for what it does ("Answer line 4", "Next"), described by its lamp and
// what a press does; AA is checkable and checked while the auto attendant
// is on. Its press does exactly what a click does: the button reports the
// press to its owner, whose rules decide and whose messages go out.
class AccessibleSurfaceButton : public AccessibleSurfacePart
{
public:
    explicit AccessibleSurfaceButton(SurfaceButton* button);

    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

private:
    SurfaceButton* button() const;
    UnitAccessibility* context() const override;
};
