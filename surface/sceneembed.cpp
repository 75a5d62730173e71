#include "surface/sceneembed.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QWidget>

QGraphicsProxyWidget* embedWidget(QGraphicsScene* scene, QWidget* widget, const QPointF& pos,
                                  qreal z)
{
    // The proxy takes the widget's explicit minimum as its own, in place of
    // the size hint.
    if (widget->testAttribute(Qt::WA_Resized)) {
        widget->setMinimumSize(widget->size());
    }
    QGraphicsProxyWidget* proxy = scene->addWidget(widget);
    proxy->setPos(pos);
    proxy->setZValue(z);
    return proxy;
}
