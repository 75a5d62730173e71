#include "accessibility/spokentext.h"

#include <QAccessible>

SpokenText::SpokenText(Kind kind, QObject* view) : QObject(view), textKind(kind) {}

SpokenText::~SpokenText() = default;

void SpokenText::setText(const QString& text)
{
    if (text == current) {
        return;
    }
    current = text;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void SpokenText::announce(const QString& text)
{
    setText(text);
    // Linux screen readers speak a notification that shows (the AT-SPI
    // bridge passes ObjectShow on and drops Alert); other platforms take
    // the alert.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
