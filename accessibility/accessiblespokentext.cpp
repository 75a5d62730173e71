/*
 * Presents a SpokenText as a childless, read-only accessible whose name is its text. It is placed
 * in, and sized as, the widget that is its QObject parent. The kind decides the role: a
 * notification for announcements, static text otherwise.
 */
#include "accessibility/accessiblespokentext.h"

#include "accessibility/spokentext.h"

#include <QWidget>
#include <QWindow>

AccessibleSpokenText::AccessibleSpokenText(SpokenText* text) : QAccessibleObject(text) {}

SpokenText* AccessibleSpokenText::spoken() const
{
    return static_cast<SpokenText*>(object());
}

QWindow* AccessibleSpokenText::window() const
{
    auto* view = qobject_cast<QWidget*>(object()->parent());
    // This is null when the parent is not a widget. The top-level window's handle is used because
    // the view itself may have none.
    return view ? view->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AccessibleSpokenText::parent() const
{
    return QAccessible::queryAccessibleInterface(object()->parent());
}

int AccessibleSpokenText::childCount() const
{
    return 0;
}

QAccessibleInterface* AccessibleSpokenText::child(int) const
{
    return nullptr;
}

int AccessibleSpokenText::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString AccessibleSpokenText::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? spoken()->text() : QString();
}

// No place on screen of its own: it reads what the view shows.
QRect AccessibleSpokenText::rect() const
{
    auto* view = qobject_cast<QWidget*>(object()->parent());
    return view ? QRect(view->mapToGlobal(QPoint(0, 0)), view->size()) : QRect();
}

QAccessible::Role AccessibleSpokenText::role() const
{
    return spoken()->kind() == SpokenText::Kind::Announcement ? QAccessible::Notification
                                                              : QAccessible::StaticText;
}

QAccessible::State AccessibleSpokenText::state() const
{
    QAccessible::State state;
    state.readOnly = true;
    auto* view = qobject_cast<QWidget*>(object()->parent());
    // The text hides with its view, and counts as invisible when its parent is not a widget at
    // all.
    state.invisible = !view || !view->isVisible();
    state.offscreen = state.invisible;
    return state;
}
