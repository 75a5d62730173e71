/*
 * Presents a unit window's view as a window whose children are the parts its UnitAccessibility
 * lists, each asked for its interface by object. Every child query rebuilds that list, and each
 * query falls back to QAccessibleWidget when no unit window is found. Focus goes first to a
 * proxied widget holding the scene's focus, then to the focused line, then to Qt's default.
 */
#include "accessibility/accessibleunitview.h"

#include "accessibility/spokentext.h"
#include "accessibility/unitaccessibility.h"
#include "lines/line.h"

#include <QGraphicsItem>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>

AccessibleUnitView::AccessibleUnitView(QWidget* view) : QAccessibleWidget(view, QAccessible::Window)
{
}

UnitAccessibility* AccessibleUnitView::context() const
{
    return UnitAccessibility::of(widget());
}

QList<QObject*> AccessibleUnitView::parts() const
{
    const UnitAccessibility* unit = context();
    return unit ? unit->viewParts(widget()) : QList<QObject*>();
}

QString AccessibleUnitView::text(QAccessible::Text t) const
{
    const UnitAccessibility* unit = context();
    if (!unit) {
        return QAccessibleWidget::text(t);
    }
    switch (t) {
    case QAccessible::Name:
        return unit->viewName(widget());
    case QAccessible::Description:
        return unit->viewDescription(widget());
    default:
        return QAccessibleWidget::text(t);
    }
}

int AccessibleUnitView::childCount() const
{
    return context() ? parts().size() : QAccessibleWidget::childCount();
}

QAccessibleInterface* AccessibleUnitView::child(int index) const
{
    if (!context()) {
        return QAccessibleWidget::child(index);
    }
    // The list is taken once, so the bounds check and the lookup agree.
    const QList<QObject*> shown = parts();
    if (index < 0 || index >= shown.size()) {
        return nullptr;
    }
    return QAccessible::queryAccessibleInterface(shown.at(index));
}

int AccessibleUnitView::indexOfChild(const QAccessibleInterface* child) const
{
    if (!context()) {
        return QAccessibleWidget::indexOfChild(child);
    }
    // Matched by object, since the parts list holds objects rather than interfaces.
    return child ? parts().indexOf(child->object()) : -1;
}

QAccessibleInterface* AccessibleUnitView::childAt(int x, int y) const
{
    if (!context()) {
        return QAccessibleWidget::childAt(x, y);
    }
    for (QObject* part : parts()) {
        // The texts have no place of their own.
        if (qobject_cast<SpokenText*>(part)) {
            continue;
        }
        QAccessibleInterface* candidate = QAccessible::queryAccessibleInterface(part);
        // Parts are tried in list order and the first whose rectangle holds the point wins, so
        // overlapping parts resolve to the earlier one. A point on no part yields null rather than
        // the view.
        if (candidate && candidate->rect().contains(x, y)) {
            return candidate;
        }
    }
    return nullptr;
}

// The embedded widget that has the keyboard, which the view itself never
// has while one of them holds it.
QAccessibleInterface* AccessibleUnitView::focusChild() const
{
    auto* view = qobject_cast<QGraphicsView*>(widget());
    QGraphicsItem* focus = view && view->scene() ? view->scene()->focusItem() : nullptr;
    if (focus && focus->isWidget()) {
        if (auto* proxy = dynamic_cast<QGraphicsProxyWidget*>(focus)) {
            if (QWidget* embedded = proxy->widget()) {
                // Descends to the widget focused inside the embedded window, or uses the embedded
                // widget itself when nothing inside it has focus.
                QWidget* inner = embedded->focusWidget() ? embedded->focusWidget() : embedded;
                return QAccessible::queryAccessibleInterface(inner);
            }
        }
    }
    const UnitAccessibility* unit = context();
    if (const Line* line = unit ? unit->focusedLine() : nullptr) {
        return QAccessible::queryAccessibleInterface(const_cast<Line*>(line));
    }
    return QAccessibleWidget::focusChild();
}
