#include "surface/customgraphicsview.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QTransform>

namespace {

constexpr double sceneWidth = 1024.0;
constexpr double sceneHeight = 768.0;

} // namespace

CustomGraphicsView::CustomGraphicsView(QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
{
}

void CustomGraphicsView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // Both the frame and the viewport report resizes here; the viewport is
    // the drawing area either way. Setting the scale outright rather than
    // undoing the previous one leaves no rounding drift. An empty area shows
    // nothing, and a zero scale would make the transform singular.
    const QSize area = viewport()->size();
    if (area.isEmpty()) {
        return;
    }
    scaleX = area.width() / sceneWidth;
    scaleY = area.height() / sceneHeight;
    setTransform(QTransform::fromScale(scaleX, scaleY));
}

void CustomGraphicsView::closeEvent(QCloseEvent* event)
{
    emit closing();
    QGraphicsView::closeEvent(event);
}
