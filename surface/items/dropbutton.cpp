#include "surface/items/dropbutton.h"

#include "surface/items/colorset.h"

#include <QPainter>

DropButton::DropButton(QGraphicsItem* parent) : SurfaceButton(parent)
{
    width = 40;
    setRotation(-45);
}

void DropButton::setWidth(int w)
{
    prepareGeometryChange();
    width = w;
}

QRectF DropButton::boundingRect() const
{
    return QRectF(0, 0, width, width);
}

void DropButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // A face dark enough for the white label (WCAG's 4.5:1).
    static const ColorSet colours{QColor(51, 51, 85), QColor(153, 0, 0), QColor(220, 0, 44),
                                  QColor(204, 0, 0)};
    //: Line's end-call button on the surface: a round face about 36 px wide, Arial 9 bold
    paintButton(painter, width, colours, 3, 9, 7, 9, Qt::white, tr("DROP"));
}
