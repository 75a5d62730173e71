/*
 * Draws a fixed-size rounded box split into two half-height rows: the identity in bold above and
 * the state in normal weight below. Each text is cut with an ellipsis to fit its row. The setters
 * compare first, so a repeated identical text schedules no repaint.
 */
#include "surface/items/unitbadge.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

UnitBadge::UnitBadge(const QSizeF& size, QGraphicsItem* parent) : QGraphicsItem(parent), size(size)
{
}

void UnitBadge::setIdentity(const QString& text)
{
    if (text == identity) {
        return;
    }
    identity = text;
    update();
}

void UnitBadge::setState(const QString& text)
{
    if (text == state) {
        return;
    }
    state = text;
    update();
}

QRectF UnitBadge::boundingRect() const
{
    return QRectF(QPointF(0, 0), size);
}

void UnitBadge::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    // Readable on the dark scene background as on the light header.
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QColor(153, 153, 187), 1));
    painter->setBrush(QColor(232, 232, 255));
    // Inset by half a pixel so the antialiased 1-pixel border lies wholly inside the bounding rect
    // and is not cut off.
    painter->drawRoundedRect(boundingRect().adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    const qreal half = size.height() / 2;
    // Each row leaves 4 units on either side, so a badge 200 wide gives rows 192 wide.
    const QRectF top(4, 0, size.width() - 8, half);
    const QRectF bottom(4, half, size.width() - 8, half);

    QFont font(QStringLiteral("Arial"), 10, QFont::Bold);
    painter->setFont(font);
    painter->setPen(QColor(34, 34, 68));
    const QFontMetricsF metrics(font, painter->device());
    // A long address must not run into the neighbours.
    painter->drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(identity, Qt::ElideMiddle, top.width()));
    font.setBold(false);
    painter->setFont(font);
    painter->drawText(
        bottom, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(font, painter->device()).elidedText(state, Qt::ElideRight, bottom.width()));
    painter->restore();
}
