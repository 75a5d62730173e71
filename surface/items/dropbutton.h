#pragma once

#include "surface/items/surfacebutton.h"

// The red round button of a line; it always reads "DROP".
class DropButton : public SurfaceButton
{
    Q_OBJECT

public:
    explicit DropButton(QGraphicsItem* parent = nullptr);

    // Width and height; only before the button joins a scene.
    void setWidth(int w);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;
};
