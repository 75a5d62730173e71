/*
 * Paints a square button whose side is the inherited width, 44 unless setWidth changes it, through
 * SurfaceButton::paintButton with fixed dark greys.
 */
#include "surface/items/miscbutton.h"

#include "surface/items/colorset.h"

#include <QPainter>

MiscButton::MiscButton(QGraphicsItem* parent) : SurfaceButton(parent)
{
    width = 44;
}

void MiscButton::setWidth(int w)
{
    prepareGeometryChange();
    width = w;
}

QRectF MiscButton::boundingRect() const
{
    return QRectF(0, 0, width, width);
}

void MiscButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    static const ColorSet colours{QColor(17, 17, 17), QColor(51, 51, 51), QColor(68, 68, 68),
                                  QColor(72, 72, 72)};
    // Height is passed as width, so all three ellipses are circles.
    paintButton(painter, width, colours, 3, 9, 7, 10, QColor(221, 221, 221), text);
}
