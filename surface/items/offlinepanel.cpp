/*
 * Paints the offline panel's background, two large logos and two centred text rows for the
 * connection status and the last error. Each setter returns early on an unchanged text and
 * otherwise repaints the whole panel.
 */
#include "surface/items/offlinepanel.h"

#include <QFont>
#include <QPainter>

OfflinePanel::OfflinePanel(QGraphicsItem* parent) : SurfacePanel(parent) {}

void OfflinePanel::setStatusText(QString text)
{
    if (text == statusText) {
        return;
    }
    statusText = std::move(text);
    update();
}

void OfflinePanel::setDetailText(QString text)
{
    if (text == detailText) {
        return;
    }
    detailText = std::move(text);
    update();
}

QRectF OfflinePanel::boundingRect() const
{
    // The box starts at (256, 240) rather than at the item's origin, and paint fills exactly this
    // area as background.
    return QRectF(256, 240, 512, 256);
}

void OfflinePanel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    paintBackground(painter, QRectF(256, 240, 512, 256));

    drawArtwork(painter, QPointF(362, 250), makerLogoLarge);
    drawArtwork(painter, QPointF(362, 310), productLogoLarge);

    painter->setPen(Qt::black);
    painter->setFont(QFont(QStringLiteral("Arial"), 20, QFont::Bold));
    // The status row spans 390 to 420 and the detail row 410 to 440, so the two rows overlap by 20
    // units.
    painter->drawText(QRectF(262, 390, 500, 30), Qt::AlignCenter, statusText);
    painter->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Normal));
    painter->drawText(QRectF(262, 410, 500, 30), Qt::AlignCenter, detailText);
    painter->restore();
}
