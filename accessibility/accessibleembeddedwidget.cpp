/*
 * Wraps Qt's own interface for a proxied widget and forwards nearly every query to it. The parent,
 * window and rectangle come instead from the first graphics view showing the widget's scene, and
 * the object is the wrapped widget. While no view shows it, those fall back to Qt's interface as
 * well. Qt's interface is held by its cache id as well as its pointer, so the destructor can
 * remove it from the cache.
 */
#include "accessibility/accessibleembeddedwidget.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPolygon>
#include <QWidget>

AccessibleEmbeddedWidget::AccessibleEmbeddedWidget(QWidget* widget,
                                                   QAccessibleInterface* qtInterface)
    : embedded(widget), inner(qtInterface), innerId(QAccessible::uniqueId(qtInterface))
{
}

AccessibleEmbeddedWidget::~AccessibleEmbeddedWidget()
{
    // Qt's interface went into Qt's cache as it was made; it goes with this.
    QAccessible::deleteAccessibleInterface(innerId);
}

bool AccessibleEmbeddedWidget::isEmbedded(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    // A widget inside an embedded window is not itself a window, so it fails this test and keeps
    // Qt's plain interface.
    return widget && widget->isWindow() && widget->graphicsProxyWidget();
}

QWidget* AccessibleEmbeddedWidget::view() const
{
    QGraphicsProxyWidget* proxy = embedded->graphicsProxyWidget();
    QGraphicsScene* scene = proxy ? proxy->scene() : nullptr;
    if (!scene || scene->views().isEmpty()) {
        return nullptr;
    }
    // When several views share one scene, the first one listed is taken.
    return scene->views().first();
}

bool AccessibleEmbeddedWidget::isValid() const
{
    return inner->isValid();
}

QObject* AccessibleEmbeddedWidget::object() const
{
    return embedded;
}

QWindow* AccessibleEmbeddedWidget::window() const
{
    QWidget* shownIn = view();
    // The view's top-level window gives the handle, since the view itself may be a child widget
    // without a native window.
    return shownIn ? shownIn->window()->windowHandle() : inner->window();
}

QVector<QPair<QAccessibleInterface*, QAccessible::Relation>>
AccessibleEmbeddedWidget::relations(QAccessible::Relation match) const
{
    return inner->relations(match);
}

QAccessibleInterface* AccessibleEmbeddedWidget::focusChild() const
{
    return inner->focusChild();
}

QAccessibleInterface* AccessibleEmbeddedWidget::childAt(int x, int y) const
{
    return inner->childAt(x, y);
}

QAccessibleInterface* AccessibleEmbeddedWidget::parent() const
{
    QWidget* shownIn = view();
    return shownIn ? QAccessible::queryAccessibleInterface(shownIn) : inner->parent();
}

QAccessibleInterface* AccessibleEmbeddedWidget::child(int index) const
{
    return inner->child(index);
}

int AccessibleEmbeddedWidget::childCount() const
{
    return inner->childCount();
}

int AccessibleEmbeddedWidget::indexOfChild(const QAccessibleInterface* child) const
{
    return inner->indexOfChild(child);
}

QString AccessibleEmbeddedWidget::text(QAccessible::Text t) const
{
    return inner->text(t);
}

void AccessibleEmbeddedWidget::setText(QAccessible::Text t, const QString& text)
{
    inner->setText(t, text);
}

// Where the view shows it: the widget itself lies in no window on screen.
QRect AccessibleEmbeddedWidget::rect() const
{
    auto* shownIn = qobject_cast<QGraphicsView*>(view());
    QGraphicsProxyWidget* proxy = embedded->graphicsProxyWidget();
    if (!shownIn || !proxy) {
        return inner->rect();
    }
    // For an unscrolled, unscaled view, a proxy at scene (10,20) sized 100x30 with the viewport at
    // screen (300,200) yields (310,220) sized 100x30.
    const QRect local = shownIn->mapFromScene(proxy->sceneBoundingRect()).boundingRect();
    return QRect(shownIn->viewport()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role AccessibleEmbeddedWidget::role() const
{
    return inner->role();
}

QAccessible::State AccessibleEmbeddedWidget::state() const
{
    return inner->state();
}

QColor AccessibleEmbeddedWidget::foregroundColor() const
{
    return inner->foregroundColor();
}

QColor AccessibleEmbeddedWidget::backgroundColor() const
{
    return inner->backgroundColor();
}

void* AccessibleEmbeddedWidget::interface_cast(QAccessible::InterfaceType type)
{
    return inner->interface_cast(type);
}

void AccessibleEmbeddedWidget::virtual_hook(int id, void* data)
{
    inner->virtual_hook(id, data);
}
