#include "surface/items/surfacebutton.h"

#include "surface/items/colorset.h"
#include "surface/items/textfit.h"

#include <QFont>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>

SurfaceButton::SurfaceButton(QGraphicsItem* parent) : QObject(nullptr), QGraphicsItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void SurfaceButton::setText(QString newText)
{
    if (newText == text) {
        return;
    }
    text = std::move(newText);
    update();
}

void SurfaceButton::click()
{
    emit buttonPressed();
    emit buttonReleased();
}

void SurfaceButton::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // While the left button holds the grab, the scene forwards other buttons'
    // presses here too; they must not count as presses.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed = true;
    emit buttonPressed();
    update();
}

void SurfaceButton::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Owners act on the press, so a release is reported wherever the pointer
    // is; only the release of the left button ends the press.
    if (event->button() != Qt::LeftButton || !pressed) {
        return;
    }
    pressed = false;
    emit buttonReleased();
    update();
}

QRect SurfaceButton::ringRect(int height) const
{
    const int w = width;
    return QRect(w / 20, w / 20, w - w / 10, height - w / 10);
}

QRect SurfaceButton::faceRect(int height, int faceXDivisor, int faceYDivisor) const
{
    const int w = width;
    const QRect ring = ringRect(height);
    const int fx = pressed ? w / 11 : w / faceXDivisor;
    const int fy = pressed ? w / 11 : w / faceYDivisor;
    return QRect(fx, fy, int(0.95 * ring.width()), int(0.95 * ring.height()));
}

void SurfaceButton::paintButton(QPainter* painter, int height, const ColorSet& colours,
                                int outlineWidth, int faceXDivisor, int faceYDivisor, int pointSize,
                                const QColor& labelColour, const QString& labelText) const
{
    painter->save();

    painter->setPen(QPen(colours.rim, 1));
    painter->setBrush(colours.rim);
    painter->drawEllipse(QRect(0, 0, width, height));

    painter->setPen(QPen(colours.ring, 1));
    painter->setBrush(colours.ring);
    painter->drawEllipse(ringRect(height));

    const QRect face = faceRect(height, faceXDivisor, faceYDivisor);
    painter->setPen(QPen(QBrush(colours.faceOutline), outlineWidth, Qt::SolidLine, Qt::SquareCap,
                         Qt::BevelJoin));
    painter->setBrush(colours.face);
    painter->drawEllipse(face);

    QFont font(QStringLiteral("Arial"), pointSize, QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    // "ANSWER" and "DROP" are wider than their faces in Arial; the face would
    // shave their first and last letters.
    painter->setFont(fitToWidth(font, labelText, face.width(), painter->device()));
    painter->setPen(labelColour);
    painter->drawText(face, Qt::AlignCenter, labelText);
    painter->restore();
}
