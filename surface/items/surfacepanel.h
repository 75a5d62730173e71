#pragma once

#include <QGraphicsItem>
#include <QObject>
#include <QPixmap>

#include <array>

class QPainter;
class QPointF;
class QRectF;

// Base of the painted panels: holds the built-in images and draws the common
// rounded background. An image that cannot be loaded stays null and draws
// nothing.
class SurfacePanel : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    explicit SurfacePanel(QGraphicsItem* parent = nullptr);

    // One built-in image at its size on the surface and, for high-density
    // screens, at twice it (device pixel ratio 2).
    struct Artwork
    {
        QPixmap normal;
        QPixmap doubled;
    };

    // The version of `art` that `painter` draws: the double wherever the
    // painter maps a scene pixel to more than one device pixel, so no screen
    // shows the normal one enlarged.
    static const QPixmap& artworkFor(const Artwork& art, const QPainter* painter);
    // Draws `art` with its top-left corner at `at`, at its normal size.
    static void drawArtwork(QPainter* painter, const QPointF& at, const Artwork& art);

protected:
    // Rounded background in the panels' common colours.
    static void paintBackground(QPainter* painter, const QRectF& rect);
    // Null for a mood outside 0-9, so no caller can index past the tables.
    const Artwork& emoticon(int moodIndex, bool small) const;

    Artwork makerLogoLarge;
    Artwork productLogoLarge;
    Artwork makerLogoSmall;
    Artwork productLogoSmall;
    // Indexed by the mood index 0-9.
    std::array<Artwork, 10> emoticons;
    std::array<Artwork, 10> emoticonsSmall;
};
