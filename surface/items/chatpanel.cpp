/*
 * Paints the studio chat's fixed 325 by 325 panel: the shared SurfacePanel background, then a bold
 * title centred in a 30-unit strip across its top.
 */
#include "surface/items/chatpanel.h"

#include <QFont>
#include <QPainter>

ChatPanel::ChatPanel(QGraphicsItem* parent) : SurfacePanel(parent) {}

QRectF ChatPanel::boundingRect() const
{
    return QRectF(0, 0, 325, 325);
}

void ChatPanel::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Saved and restored so that the font and pen set here do not carry over to items painted
    // later.
    painter->save();
    paintBackground(painter, QRectF(0, 0, 325, 325));

    QFont font(QStringLiteral("Arial"), 16, QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    painter->setFont(font);
    painter->setPen(Qt::black);
    //: Title over the studio chat on the surface, 325 px wide in Arial 16 bold
    painter->drawText(QRectF(0, 0, 325, 30), Qt::AlignCenter, tr("Studio Chat"));
    painter->restore();
}
