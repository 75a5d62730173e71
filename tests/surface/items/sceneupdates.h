#pragma once

// Watches what a scene really repaints: a view shows the whole 1024 by 768
// scene at scale 1, and the paint events of its viewport tell which scene
// region each pass of the event loop redrew. (The scene's changed() signal
// cannot serve: while it is connected the scene reports whole items.)

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QList>
#include <QPaintEvent>
#include <QRegion>
#include <QtTest>

class SceneUpdates : public QObject
{
public:
    explicit SceneUpdates(QGraphicsScene& scene) : view(&scene)
    {
        scene.setSceneRect(0, 0, 1024, 768);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Otherwise the view widens every region by two pixels for antialiasing.
        view.setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing);
        view.resize(1024, 768);
        view.viewport()->installEventFilter(this);
        view.show();
        ready = QTest::qWaitForWindowExposed(&view);
        take();
    }
    // The view hides while it is destroyed, after this body; a filter still
    // installed then would call into a view that is no longer one.
    ~SceneUpdates() override { view.viewport()->removeEventFilter(this); }

    // Whether the view came up; a test must check it before trusting take().
    bool isReady() const { return ready; }

    // Lets the queued repaint run and returns the scene region painted since
    // the last call (empty when nothing was repainted).
    QRegion take()
    {
        // Dirty items are processed in one queued call, the viewport update
        // request is another, and the paint a third.
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::processEvents();
        }
        QRegion result = painted;
        painted = QRegion();
        return result;
    }

    // What the view repaints for an item's update of `sceneRect`: the view
    // always takes one pixel more around the aligned rectangle.
    static QRegion regionFor(const QRectF& sceneRect)
    {
        return QRegion(sceneRect.toAlignedRect().adjusted(-1, -1, 1, 1));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == view.viewport() && event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }

private:
    QGraphicsView view;
    QRegion painted;
    bool ready = false;
};
