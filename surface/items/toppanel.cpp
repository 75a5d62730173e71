/*
 * Paints the fixed 1012 by 53 header: two rounded backgrounds with a 7-unit gap between them, the
 * small logos stacked at the right, and the version number in bold with its label in normal weight
 * just above it.
 */
#include "surface/items/toppanel.h"

#include <QFont>
#include <QPainter>

TopPanel::TopPanel(QGraphicsItem* parent) : SurfacePanel(parent) {}

QRectF TopPanel::boundingRect() const
{
    return QRectF(0, 0, 1012, 53);
}

void TopPanel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Saved and restored around everything, so the pen, brush and font set here do not reach items
    // painted after this one.
    painter->save();
    paintBackground(painter, QRectF(0, 0, 680, 53));
    paintBackground(painter, QRectF(687, 0, 325, 53));

    drawArtwork(painter, QPointF(900, 5), makerLogoSmall);
    drawArtwork(painter, QPointF(900, 27), productLogoSmall);

    QFont font(QStringLiteral("Arial"), 10, QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    painter->setFont(font);
    painter->setPen(QColor(102, 102, 136));
    painter->drawText(QPointF(570, 37),
                      QStringLiteral("%1.%2").arg(QStringLiteral("3.2"), QStringLiteral("10")));
    font.setWeight(QFont::Normal);
    painter->setFont(font);
    //: Over the version number in the surface's header, about 100 px free, Arial 10
    painter->drawText(QPointF(570, 25), tr("Version"));
    painter->restore();
}
