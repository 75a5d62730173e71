#pragma once

#include <QGraphicsItem>
#include <QStringList>

// A box of text lines laid over the surface for keyboard control: the
// reminder that a second D drops the line, and the list of keys.
class KeyHint : public QGraphicsItem
{
public:
    KeyHint(const QSizeF& size, int pointSize, QGraphicsItem* parent = nullptr);

    // Repaints only when the lines change.
    void setLines(const QStringList& lines);
    QStringList shownLines() const { return lines; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;

private:
    QSizeF size;
    int pointSize;
    QStringList lines;
};
