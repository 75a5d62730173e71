#pragma once

#include "accessibility/accessiblesurfacepart.h"

class Line;

// One telephone line as assistive technology sees it: a group named "Line
// N", described by its state, caller and timer, selected while the line is,
// holding its ANSWER, HOLD, AIR and DROP buttons. Its action selects the
// line, as a click on its status box does.
class AccessibleLine : public AccessibleSurfacePart
{
public:
    explicit AccessibleLine(Line* line);

    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    QStringList actionNames() const override;
    QString localizedActionDescription(const QString& name) const override;
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString& name) const override;

private:
    Line* line() const;
    UnitAccessibility* context() const override;
};
