#pragma once

#include <QAccessibleObject>

// The program as assistive technology sees it: Qt's application, whose
// windows are the top-level windows, less the widgets embedded in a unit
// window's scene. Those are windows of their own to Qt, but their view
// lists them where they are shown; listed here too, each field of the
// caller editor would pass for a window.
class AccessibleApplication : public QAccessibleApplication
{
public:
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QList<QAccessibleInterface*> windows() const;
};
