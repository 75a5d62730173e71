/*
 * Draws a fixed-size hint box: an opaque, pale rounded panel with a dark 2-unit border. Inside it,
 * the given lines of bold Arial are stacked one font height apart and centred vertically as a
 * block. setLines() repaints only when the list actually differs.
 */
#include "surface/items/keyhint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

KeyHint::KeyHint(const QSizeF& size, int pointSize, QGraphicsItem* parent)
    : QGraphicsItem(parent), size(size), pointSize(pointSize)
{
}

void KeyHint::setLines(const QStringList& newLines)
{
    if (newLines == lines) {
        return;
    }
    lines = newLines;
    update();
}

QRectF KeyHint::boundingRect() const
{
    return QRectF(QPointF(0, 0), size);
}

void KeyHint::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QColor(51, 51, 85), 2));
    // Opaque: a see-through box over the lines mixes their texts and lamps
    // into its own.
    painter->setBrush(QColor(255, 255, 221));
    // Inset by one unit so that the 2-unit pen, centred on the outline, stays within the bounding
    // rectangle.
    painter->drawRoundedRect(boundingRect().adjusted(1, 1, -1, -1), 8, 8);

    painter->setPen(Qt::black);
    const QFont font(QStringLiteral("Arial"), pointSize, QFont::Bold);
    painter->setFont(font);
    const qreal lineHeight = QFontMetricsF(font, painter->device()).height();
    // For example, a 100-unit-high box holding three 20-unit lines starts the block at (100 - 60)
    // / 2 = 20.
    const qreal top = (size.height() - lineHeight * lines.size()) / 2;
    for (int i = 0; i < lines.size(); ++i) {
        // The 12-unit margin on each side keeps the text clear of the rounded corners.
        const QRectF row(12, top + i * lineHeight, size.width() - 24, lineHeight);
        painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
    }
    painter->restore();
}
