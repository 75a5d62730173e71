#pragma once

#include <QAccessibleInterface>

class QWidget;

// A widget embedded in a unit window's scene as assistive technology sees
// it: Qt's own interface for it in every respect but its place. Qt makes an
// embedded widget a window of its own, whose parent is the application,
// which does not list it (it is part of the view), so a screen reader takes
// it for a dead object and will not follow the focus into it. Here its
// parent is the view that shows it, which lists it.
//
// Qt's interface is created through Qt's factories and owned here; both
// stand for the same widget.
class AccessibleEmbeddedWidget : public QAccessibleInterface
{
public:
    // Takes `qtInterface`, the interface Qt made for `widget`.
    AccessibleEmbeddedWidget(QWidget* widget, QAccessibleInterface* qtInterface);
    ~AccessibleEmbeddedWidget() override;

    // Whether `object` is a widget a scene shows through a proxy.
    static bool isEmbedded(const QObject* object);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override;
    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QColor foregroundColor() const override;
    QColor backgroundColor() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;
    void virtual_hook(int id, void* data) override;

private:
    // The view whose scene holds the widget's proxy; null once it has none.
    QWidget* view() const;

    QWidget* embedded;
    QAccessibleInterface* inner;
    QAccessible::Id innerId;
};
