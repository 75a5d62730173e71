#pragma once

#include "surface/items/surfacebutton.h"

// The dark grey round button of the header bar (NEXT, BUSY, PRIO).
class MiscButton : public SurfaceButton
{
    Q_OBJECT

public:
    explicit MiscButton(QGraphicsItem* parent = nullptr);

    // Width and height; only before the button joins a scene.
    void setWidth(int w);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;
};
