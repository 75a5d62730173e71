/*
 * Helpers that click through a scene: a press then a release at one scene point, so the scene's
 * own hit testing and grabbing pick the item.
 */
#pragma once

#include "tests/support/scenemouse.h"
#include "tests/support/sessionlink.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>

// A real left click (press and release) delivered through the scene.
inline void clickAt(QGraphicsScene& scene, const QPointF& scenePos)
{
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, scenePos, Qt::LeftButton,
                   Qt::LeftButton);
    // The release reports no buttons held, as a real one does, so the scene lets the press's grab
    // go.
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, scenePos, Qt::LeftButton,
                   Qt::NoButton);
}

inline void clickItem(QGraphicsScene& scene, const QGraphicsItem& item)
{
    // Aims at the centre of the bounding rectangle in scene coordinates; an item stacked above
    // that point takes the click instead.
    clickAt(scene, item.mapToScene(item.boundingRect().center()));
}
