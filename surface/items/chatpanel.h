#pragma once

#include "surface/items/surfacepanel.h"

// Background and title of the studio chat.
class ChatPanel : public SurfacePanel
{
    Q_OBJECT

public:
    explicit ChatPanel(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;
};
