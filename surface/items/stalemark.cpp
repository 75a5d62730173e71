/*
 * Dims a settable rectangle with a translucent dark fill and centres a fixed 460 by 64 rounded box
 * holding one bold line of text. setArea changes the geometry, while setText only repaints, and
 * both return early on an unchanged value.
 */
#include "surface/items/stalemark.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace {

const QSizeF boxSize(460, 64);

} // namespace

// Clicks pass through to the buttons: a unit that is only slow still
// takes them.
StaleMark::StaleMark(QGraphicsItem* parent) : QGraphicsItem(parent) {}

void StaleMark::setArea(const QRectF& newArea)
{
    if (newArea == area) {
        return;
    }
    // This must run before area changes, since boundingRect returns area and the scene needs the
    // old rectangle to repaint what it covered.
    prepareGeometryChange();
    area = newArea;
}

void StaleMark::setText(const QString& newText)
{
    if (newText == text) {
        return;
    }
    text = newText;
    update();
}

QRectF StaleMark::boundingRect() const
{
    return area;
}

void StaleMark::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->fillRect(area, QColor(34, 34, 51, 170));

    QRectF box(QPointF(0, 0), boxSize);
    // The box follows the area's centre, so moving the area moves the box without any other call.
    box.moveCenter(area.center());
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QColor(204, 0, 0), 3));
    painter->setBrush(QColor(255, 255, 221));
    painter->drawRoundedRect(box, 8, 8);

    painter->setPen(Qt::black);
    painter->setFont(QFont(QStringLiteral("Arial"), 16, QFont::Bold));
    painter->drawText(box, Qt::AlignCenter, text);
    painter->restore();
}
