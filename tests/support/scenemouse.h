#pragma once

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPointF>

// Delivers one mouse event through the scene, as a view would: the scene
// finds the item under the point, grabs and hovers exactly as in real use.
inline void sendSceneMouse(QGraphicsScene& scene, QEvent::Type type, const QPointF& scenePos,
                           Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    event.setScreenPos(scenePos.toPoint());
    event.setButtonDownScenePos(button, scenePos);
    event.setButtonDownScreenPos(button, scenePos.toPoint());
    event.setButton(button);
    event.setButtons(buttons);
    event.setLastScenePos(scenePos);
    event.setLastScreenPos(scenePos.toPoint());
    QApplication::sendEvent(&scene, &event);
}
