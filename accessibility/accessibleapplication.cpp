/*
 * Lists the application's accessible windows without those whose widget a graphics proxy shows.
 * The count, the lookup by index and the index of a child each rebuild that filtered list on every
 * call, so the three always agree.
 */
#include "accessibility/accessibleapplication.h"

#include <QWidget>

QList<QAccessibleInterface*> AccessibleApplication::windows() const
{
    QList<QAccessibleInterface*> shown;
    const int count = QAccessibleApplication::childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* window = QAccessibleApplication::child(i);
        const auto* widget = window ? qobject_cast<const QWidget*>(window->object()) : nullptr;
        // Null interfaces are dropped too, so indices close up. If Qt's children 0 to 3 include an
        // embedded one at 1, child(1) here is Qt's child 2.
        if (window && !(widget && widget->graphicsProxyWidget())) {
            shown.append(window);
        }
    }
    return shown;
}

int AccessibleApplication::childCount() const
{
    return windows().size();
}

QAccessibleInterface* AccessibleApplication::child(int index) const
{
    const QList<QAccessibleInterface*> shown = windows();
    return index >= 0 && index < shown.size() ? shown.at(index) : nullptr;
}

int AccessibleApplication::indexOfChild(const QAccessibleInterface* child) const
{
    return windows().indexOf(const_cast<QAccessibleInterface*>(child));
}
