/*
 * Tests that CustomGraphicsView stretches a fixed 1024x768 scene so its corners meet the
 * viewport's corners, scaling each axis on its own, that the scale does not creep over many
 * resizes, and that closing emits closing and hides the view without deleting it. Each test builds
 * its own scene and view, and switches scroll bars off wherever viewport sizes are compared.
 */
#include "surface/customgraphicsview.h"

#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTest>

class TestCustomGraphicsView : public QObject
{
    Q_OBJECT

private slots:
    void stretchesSceneOverDrawingArea_data();
    void stretchesSceneOverDrawingArea();
    void repeatedResizesLeaveNoDrift();
    void closeReportsAndHidesWithoutDeleting();
};

namespace {

// Resizes the view so that its drawing area (the viewport) gets `area`.
void resizeDrawingArea(CustomGraphicsView& view, QSize area)
{
    // The frame is what the widget has beyond its viewport, measured before resizing; adding it
    // back gives the viewport exactly area only while the frame keeps its size, hence scroll bars
    // off.
    const QSize frame = view.size() - view.viewport()->size();
    view.resize(area + frame);
}

} // namespace

void TestCustomGraphicsView::stretchesSceneOverDrawingArea_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");

    // 512/1024 and 384/768 both give 0.5.
    QTest::newRow("half") << QSize(512, 384) << 0.5 << 0.5;
    QTest::newRow("double width only") << QSize(2048, 768) << 2.0 << 1.0;
    QTest::newRow("scene size") << QSize(1024, 768) << 1.0 << 1.0;
    // 256/1024 gives 0.25 while 768/768 gives 1, so the aspect ratio is not kept.
    QTest::newRow("taller than wide") << QSize(256, 768) << 0.25 << 1.0;
}

void TestCustomGraphicsView::stretchesSceneOverDrawingArea()
{
    QFETCH(QSize, area);
    QFETCH(double, scaleX);
    QFETCH(double, scaleY);

    QGraphicsScene scene(0, 0, 1024, 768);
    CustomGraphicsView view(&scene, nullptr);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.show();
    // Waits for the window to be exposed before resizing it.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    resizeDrawingArea(view, area);
    QCOMPARE(view.viewport()->size(), area);

    QCOMPARE(view.horizontalScale(), scaleX);
    QCOMPARE(view.verticalScale(), scaleY);
    QCOMPARE(view.transform(), QTransform::fromScale(scaleX, scaleY));
    // The whole scene, corner to corner, fills the drawing area.
    QCOMPARE(view.mapFromScene(QPointF(0, 0)), QPoint(0, 0));
    // For "half" the scene corner (1024, 768) lands at (512, 384).
    QCOMPARE(view.mapFromScene(QPointF(1024, 768)), QPoint(area.width(), area.height()));
}

void TestCustomGraphicsView::repeatedResizesLeaveNoDrift()
{
    QGraphicsScene scene(0, 0, 1024, 768);
    CustomGraphicsView view(&scene, nullptr);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.show();

    // Thirds do not round-trip exactly through 1/x; the scale must not creep.
    for (int i = 0; i < 50; ++i) {
        resizeDrawingArea(view, QSize(333 + i, 777 - i));
        resizeDrawingArea(view, QSize(700, 300));
    }
    resizeDrawingArea(view, QSize(768, 576));
    // After 100 resizes the transform must equal a fresh scale: 768/1024 and 576/768 both give
    // 0.75.
    QCOMPARE(view.transform(), QTransform::fromScale(0.75, 0.75));

    // An empty area keeps a usable, invertible transform.
    resizeDrawingArea(view, QSize(0, 0));
    // A scale of 0/1024 would make the matrix singular; the view must avoid that.
    QVERIFY(view.transform().isInvertible());
}

void TestCustomGraphicsView::closeReportsAndHidesWithoutDeleting()
{
    QGraphicsScene scene(0, 0, 1024, 768);
    auto* view = new CustomGraphicsView(&scene, nullptr);
    // QPointer turns null if the view is deleted, which shows whether close scheduled a deletion.
    QPointer<CustomGraphicsView> guard(view);
    QSignalSpy closing(view, &CustomGraphicsView::closing);
    view->show();

    QVERIFY(view->close());
    QCOMPARE(closing.count(), 1);
    QVERIFY(!view->isVisible());

    // Flushes any pending deleteLater so the guard check below means something.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard.isNull());
    delete view;
}

QTEST_MAIN(TestCustomGraphicsView)
#include "tst_customgraphicsview.moc"
