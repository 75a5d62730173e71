#pragma once

// Collects what a scene reports as repainted: the scene rectangles of its
// changed() signal. Repaints that one item asks for within one pass of the
// event loop arrive as the union of its rectangles.

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QList>
#include <QObject>
#include <QRectF>

class SceneUpdates : public QObject
{
public:
    explicit SceneUpdates(QGraphicsScene& scene)
    {
        connect(&scene, &QGraphicsScene::changed, this,
                [this](const QList<QRectF>& rects) { collected += rects; });
        take();
    }

    // Runs the queued repaint processing and returns what it reported since
    // the last call.
    QList<QRectF> take()
    {
        // The scene processes dirty items in one queued call and reports them
        // in another.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
        }
        QList<QRectF> result;
        result.swap(collected);
        return result;
    }

private:
    QList<QRectF> collected;
};
