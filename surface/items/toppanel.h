#pragma once

#include "surface/items/surfacepanel.h"

// The header bar behind the system buttons and the surfaces menu, with the
// version and the small logos.
class TopPanel : public SurfacePanel
{
    Q_OBJECT

public:
    explicit TopPanel(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;
};
