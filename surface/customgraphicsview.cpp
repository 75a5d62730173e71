#include "surface/customgraphicsview.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QScreen>
#include <QTransform>

namespace {

constexpr double sceneWidth = 1024.0;
constexpr double sceneHeight = 768.0;

} // namespace

CustomGraphicsView::CustomGraphicsView(QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
{
}

namespace {

// A title bar and borders, which the window manager adds only once the
// window is shown.
const QSize decoration(16, 48);

} // namespace

QSize CustomGraphicsView::openingSize() const
{
    const int frame = 2 * frameWidth();
    QSize area{int(sceneWidth), int(sceneHeight)};
    if (const QScreen* shownOn = screen()) {
        const QSize room = shownOn->availableGeometry().size() - decoration - QSize(frame, frame);
        area = area.scaled(room.boundedTo(area), Qt::KeepAspectRatio);
    }
    return area + QSize(frame, frame);
}

void CustomGraphicsView::applyOpeningGeometry()
{
    const QSize size = openingSize();
    const QScreen* shownOn = screen();
    if (!shownOn || size.width() >= int(sceneWidth) + 2 * frameWidth()) {
        resize(size);
        return;
    }
    // Made smaller to fit, it nearly fills the screen: its frame is centred
    // on the free area, as the window manager put it where the main window
    // was and cut off its bottom rows. move() places the frame, not the
    // drawing area.
    resize(size);
    QRect frame({}, size + decoration);
    frame.moveCenter(shownOn->availableGeometry().center());
    move(frame.topLeft());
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

void CustomGraphicsView::contextMenuEvent(QContextMenuEvent* event)
{
    event->ignore();
    QGraphicsView::contextMenuEvent(event);
    if (event->isAccepted() || actions().isEmpty()) {
        return;
    }
    event->accept();
    QMenu::exec(actions(), event->globalPos(), nullptr, this);
}

void CustomGraphicsView::changeEvent(QEvent* event)
{
    QGraphicsView::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        emit languageChanged();
    }
}
