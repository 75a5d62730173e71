#pragma once

#include <QGraphicsItem>
#include <QRectF>
#include <QString>

// Laid over the lines while the unit sends nothing: dims them so that no
// one takes the last lamps and timers for live ones, and says for how long.
class StaleMark : public QGraphicsItem
{
public:
    explicit StaleMark(QGraphicsItem* parent = nullptr);

    // Repaint only on a change.
    void setArea(const QRectF& area);
    void setText(const QString& text);
    QString shownText() const { return text; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;

private:
    QRectF area;
    QString text;
};
