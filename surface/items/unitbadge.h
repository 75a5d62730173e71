#pragma once

#include <QGraphicsItem>
#include <QSizeF>
#include <QString>

// Two short lines that tell one unit window from another at a glance: who
// is logged in where and as which surface, and how the connection stands.
// The window title is the same for every unit, so this is where the eye
// finds which window is which.
class UnitBadge : public QGraphicsItem
{
public:
    explicit UnitBadge(const QSizeF& size, QGraphicsItem* parent = nullptr);

    // Repaint only on a change.
    void setIdentity(const QString& text);
    void setState(const QString& text);
    QString shownIdentity() const { return identity; }
    QString shownState() const { return state; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;

private:
    QSizeF size;
    QString identity;
    QString state;
};
