#pragma once

#include "surface/items/colorset.h"
#include "surface/items/lookcache.h"
#include "surface/items/surfacebutton.h"

#include <array>

// An oval lamp button whose colours come from one of five sets and which can
// blink between two sets, driven by the owner's blink ticks.
class ColorButton : public SurfaceButton
{
    Q_OBJECT

public:
    // Colour set indexes; Pale is a lamp that is off.
    enum LampColor { Pale = 0, Blue = 1, Red = 2, Green = 3, Yellow = 4 };
    Q_ENUM(LampColor)
    enum BlinkMode { Steady = 0, SlowBlink = 1, FastBlink = 2 };
    Q_ENUM(BlinkMode)

    explicit ColorButton(bool rotated, QGraphicsItem* parent = nullptr);

    // Only before the button joins a scene.
    void setSize(int w, int h);
    // Shows `colorIndex` at once; a blinking mode then alternates with
    // `altColorIndex` on the following ticks.
    void setState(BlinkMode mode, LampColor colorIndex, LampColor altColorIndex);

    BlinkMode blinkMode() const { return mode; }
    LampColor primaryColor() const { return colorIndex; }
    LampColor alternateColor() const { return altColorIndex; }
    LampColor shownColorSet() const { return currentColors; }
    // Bitmaps of blink phases held for repainting, for tests.
    int cachedLooks() const { return looks.size(); }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget = nullptr) override;

public slots:
    void blink(int tick);

private:
    void paintVector(QPainter* painter) const;
    void updateChangingArea();

    int height = 27;
    BlinkMode mode = Steady;
    LampColor colorIndex = Pale;
    LampColor altColorIndex = Pale;
    bool blinking = false;
    unsigned int blinkDivisor = 1;
    std::array<ColorSet, 5> colorSets;
    LampColor currentColors = Pale;
    // A blinking lamp repaints the same two looks over and over; they are
    // kept while it blinks, for the label and press state below.
    LookCache looks;
    QString lookText;
    bool lookPressed = false;
};
