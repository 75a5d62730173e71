#pragma once

#include <QAccessibleObject>

class SpokenText;

// What assistive technology sees of a SpokenText: static text for a status,
// a notification for announcements, named by the text; a child of the view
// that holds it.
class AccessibleSpokenText : public QAccessibleObject
{
public:
    explicit AccessibleSpokenText(SpokenText* text);

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

private:
    SpokenText* spoken() const;
};
