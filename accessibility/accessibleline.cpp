/*
 * Presents a Line as a selectable grouping in the surface view and looks up its unit window
 * through the line's panel on every call. Its parent, children, texts, visibility and focus all
 * come from that UnitAccessibility. A line whose panel has left its window therefore reports no
 * parent, no children and empty texts. Its single press action selects the line through the same
 * slot a click uses.
 */
#include "accessibility/accessibleline.h"

#include "lines/line.h"
#include "accessibility/unitaccessibility.h"

#include <QCoreApplication>
#include <QWidget>

AccessibleLine::AccessibleLine(Line* line) : AccessibleSurfacePart(line) {}

Line* AccessibleLine::line() const
{
    return static_cast<Line*>(object());
}

UnitAccessibility* AccessibleLine::context() const
{
    return UnitAccessibility::of(line()->linePanel());
}

QAccessibleInterface* AccessibleLine::parent() const
{
    const UnitAccessibility* unit = context();
    return unit ? QAccessible::queryAccessibleInterface(unit->surfaceView()) : nullptr;
}

int AccessibleLine::childCount() const
{
    const UnitAccessibility* unit = context();
    return unit ? unit->lineParts(line()).size() : 0;
}

QAccessibleInterface* AccessibleLine::child(int index) const
{
    const UnitAccessibility* unit = context();
    // The parts are fetched once, so the bounds check and the lookup see the same list.
    const QList<QObject*> parts = unit ? unit->lineParts(line()) : QList<QObject*>();
    if (index < 0 || index >= parts.size()) {
        return nullptr;
    }
    return QAccessible::queryAccessibleInterface(parts.at(index));
}

int AccessibleLine::indexOfChild(const QAccessibleInterface* child) const
{
    const UnitAccessibility* unit = context();
    // Children are matched by their underlying object, not by interface pointer.
    return unit && child ? unit->lineParts(line()).indexOf(child->object()) : -1;
}

QString AccessibleLine::text(QAccessible::Text t) const
{
    const UnitAccessibility* unit = context();
    if (!unit) {
        return QString();
    }
    switch (t) {
    case QAccessible::Name:
        return unit->lineName(line());
    case QAccessible::Description:
        return unit->lineDescription(line());
    default:
        return QString();
    }
}

QRect AccessibleLine::rect() const
{
    const UnitAccessibility* unit = context();
    // The line has no geometry of its own; its panel's place on screen stands for it.
    return unit ? unit->screenRect(line()->linePanel()) : QRect();
}

QAccessible::Role AccessibleLine::role() const
{
    return QAccessible::Grouping;
}

QAccessible::State AccessibleLine::state() const
{
    QAccessible::State state;
    const UnitAccessibility* unit = context();
    state.invisible = !unit || !unit->isShown(line());
    // A line not shown is reported as both invisible and offscreen, and so below as not focusable.
    state.offscreen = state.invisible;
    state.selectable = true;
    // Selection follows the panel's highlight, not the accessible focus.
    state.selected = line()->linePanel()->isHighlighted();
    // Up and Down move the keyboard from line to line.
    state.focusable = !state.invisible;
    state.focused = unit && unit->focusedLine() == line();
    return state;
}

QStringList AccessibleLine::actionNames() const
{
    return {pressAction()};
}

QString AccessibleLine::localizedActionDescription(const QString& name) const
{
    if (name == pressAction()) {
        return QCoreApplication::translate("AccessibleLine",
                                           "Select the line for the caller editor and the keys");
    }
    return QString();
}

void AccessibleLine::doAction(const QString& name)
{
    const UnitAccessibility* unit = context();
    // The press is ignored for a line that is not shown or whose panel has left its window.
    if (name == pressAction() && unit && unit->isShown(line())) {
        // What a click on the status box does.
        line()->panelSelected();
    }
}

QStringList AccessibleLine::keyBindingsForAction(const QString&) const
{
    return {};
}
