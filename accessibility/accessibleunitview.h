#pragma once

#include <QAccessibleWidget>

class UnitAccessibility;

// A unit window's view as assistive technology sees it: a window whose
// children are what the window's UnitAccessibility lists for it (the lines,
// the header's buttons and menu, the embedded widgets, the notices) rather
// than the view's viewport. A view without one behaves as a plain widget.
class AccessibleUnitView : public QAccessibleWidget
{
public:
    explicit AccessibleUnitView(QWidget* view);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

private:
    UnitAccessibility* context() const;
    QList<QObject*> parts() const;
};
