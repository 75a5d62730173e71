#include "surface/items/colorbutton.h"

#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

namespace {

const QColor rimColour(51, 51, 85);
// The face's place and outline, shared by painting and repainting.
constexpr int faceOutlineWidth = 1;
constexpr int faceXDivisor = 10;
constexpr int faceYDivisor = 8;

// Scene bounds of the ellipse inscribed in `rect`, outlined by a pen reaching
// `margin` outside it, under the affine `transform`: a tilted oval's own
// bounds are much smaller than those of its tilted rectangle.
QRectF ellipseBounds(const QTransform& transform, const QRectF& rect, qreal margin)
{
    const QPointF centre = transform.map(rect.center());
    const qreal a = rect.width() / 2;
    const qreal b = rect.height() / 2;
    const qreal halfWidth = std::hypot(transform.m11() * a, transform.m21() * b) +
                            margin * std::hypot(transform.m11(), transform.m21());
    const qreal halfHeight = std::hypot(transform.m12() * a, transform.m22() * b) +
                             margin * std::hypot(transform.m12(), transform.m22());
    return QRectF(centre.x() - halfWidth, centre.y() - halfHeight, 2 * halfWidth, 2 * halfHeight);
}

// A colour cast from a number outside the enum falls back to the pale set
// rather than reading past the table.
ColorButton::LampColor validSet(ColorButton::LampColor color)
{
    return color >= ColorButton::Pale && color <= ColorButton::Yellow ? color : ColorButton::Pale;
}

} // namespace

ColorButton::ColorButton(bool rotated, QGraphicsItem* parent)
    : SurfaceButton(parent),
      colorSets{{
          {rimColour, QColor(187, 187, 221), QColor(221, 221, 255), QColor(238, 238, 255)},
          // A face light enough for the black label (WCAG's 4.5:1).
          {rimColour, QColor(0, 51, 204), QColor(0, 110, 255), QColor(0, 119, 255)},
          {rimColour, QColor(204, 0, 0), QColor(255, 0, 0), QColor(255, 51, 51)},
          {rimColour, QColor(0, 153, 0), QColor(0, 204, 0), QColor(0, 221, 0)},
          {rimColour, QColor(204, 204, 0), QColor(255, 255, 102), QColor(255, 255, 204)},
      }}
{
    width = 54;
    if (rotated) {
        // About the item's origin, its top-left corner: the oval tilts up to the right.
        setRotation(-45);
    }
}

void ColorButton::setSize(int w, int h)
{
    prepareGeometryChange();
    looks.clear();
    width = w;
    height = h;
}

void ColorButton::setState(BlinkMode newMode, LampColor newColorIndex, LampColor newAltColorIndex)
{
    // Lines restate their lamps with every status report; a lamp already
    // showing this state, in its primary phase, has nothing to repaint.
    const bool unchanged = newMode == mode && newColorIndex == colorIndex &&
                           newAltColorIndex == altColorIndex &&
                           currentColors == validSet(newColorIndex);
    const bool newColours = newColorIndex != colorIndex || newAltColorIndex != altColorIndex;
    mode = newMode;
    colorIndex = newColorIndex;
    altColorIndex = newAltColorIndex;
    blinking = mode == SlowBlink || mode == FastBlink;
    if (blinking) {
        blinkDivisor = mode == SlowBlink ? 2 : 1;
    }
    currentColors = validSet(colorIndex);
    // Only a blinking lamp keeps its looks, and only those of its two sets.
    if (!blinking || newColours) {
        looks.clear();
    }
    if (!unchanged) {
        update();
    }
}

void ColorButton::blink(int tick)
{
    if (!blinking) {
        return;
    }
    const unsigned int t = static_cast<unsigned int>(tick);
    if (t % blinkDivisor != 0) {
        return;
    }
    const LampColor next = validSet(t % (2 * blinkDivisor) != 0 ? altColorIndex : colorIndex);
    // Twelve lines tick several times a second: repaint only a real change.
    if (next == currentColors) {
        return;
    }
    currentColors = next;
    updateChangingArea();
}

void ColorButton::updateChangingArea()
{
    // The sets share the rim's colour, so a new phase changes only pixels
    // the ring or the face covers (the label is the same colour in both,
    // over the same rim elsewhere): neither the rim's edge nor what lies
    // under the lamp, a line panel's end, needs repainting.
    if (!isVisible()) {
        return;
    }
    QGraphicsScene* owner = scene();
    const QTransform toScene = sceneTransform();
    if (!owner || !toScene.isAffine()) {
        update();
        return;
    }
    owner->update(ellipseBounds(toScene, ringRect(height), 0.5) |
                  ellipseBounds(toScene, faceRect(height, faceXDivisor, faceYDivisor),
                                faceOutlineWidth / 2.0));
}

QRectF ColorButton::boundingRect() const
{
    return QRectF(0, 0, width, height);
}

void ColorButton::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!blinking) {
        paintVector(painter);
        return;
    }
    if (text != lookText || pressed != lookPressed) {
        looks.clear();
        lookText = text;
        lookPressed = pressed;
    }
    // The rim's 1-unit pen reaches half a unit outside the bounding
    // rectangle; the view repaints a margin around it for antialiasing.
    const QRectF ink = boundingRect().adjusted(-1, -1, 1, 1);
    if (!looks.paint(painter, currentColors, ink, [this](QPainter* p) { paintVector(p); })) {
        paintVector(painter);
    }
}

void ColorButton::paintVector(QPainter* painter) const
{
    paintButton(painter, height, colorSets[currentColors], faceOutlineWidth, faceXDivisor,
                faceYDivisor, 8, Qt::black, text);
}
