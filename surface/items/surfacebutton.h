#pragma once

#include <QGraphicsItem>
#include <QObject>
#include <QString>

class QColor;
class QRect;
struct ColorSet;

// Base of the painted round buttons: left-button press/release handling and
// the shared drawing of rim, ring, face and label.
class SurfaceButton : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    explicit SurfaceButton(QGraphicsItem* parent = nullptr);

    // Stores the label and repaints the button; a '\n' gives centred lines.
    void setText(QString text);

    // Reports a press and its release as a mouse click does, for keyboard
    // control: owners act on the press.
    void click();

    bool isPressed() const { return pressed; }
    QString label() const { return text; }

signals:
    void buttonPressed();
    void buttonReleased();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

    // Draws the three nested ellipses and the label for a button of `width` by
    // `height`. The face sits at (width / faceXDivisor, width / faceYDivisor)
    // when up and at (width / 11, width / 11) when pressed.
    void paintButton(QPainter* painter, int height, const ColorSet& colours, int outlineWidth,
                     int faceXDivisor, int faceYDivisor, int pointSize, const QColor& labelColour,
                     const QString& labelText) const;
    // Where paintButton() puts the ring and the face.
    QRect ringRect(int height) const;
    QRect faceRect(int height, int faceXDivisor, int faceYDivisor) const;

    bool pressed = false;
    QString text;
    int width = 0;
};
