#pragma once

#include <QPixmap>
#include <QPoint>
#include <QTransform>

#include <array>
#include <functional>

class QPainter;
class QRectF;

// Rendered looks of one painted item, up to two of them told apart by a key
// (a lamp's two blink phases), kept as device-pixel bitmaps and drawn again
// while the painter's device transform differs from the one they were drawn
// at by whole pixels only. Looks are drawn at the device pixel ratio of the
// device painted on and kept apart by it, so windows on screens of two
// ratios (or a screenshot at another ratio) do not redraw each other's.
// The owner clears them when what it draws changes.
class LookCache
{
public:
    // Draws the look for `key` of an item whose ink lies within `inkRect`
    // (item coordinates), calling `draw` to render it when it is not cached.
    // Returns false, having drawn nothing, where a bitmap would not match the
    // vector drawing: a device other than a raster one, painter opacity,
    // another composition mode, or a device pixel ratio that is not one
    // uniform scale. The owner then paints directly.
    bool paint(QPainter* painter, int key, const QRectF& inkRect,
               const std::function<void(QPainter*)>& draw);

    void clear();
    // Number of looks held over all ratios, for tests.
    int size() const;

private:
    struct Look
    {
        int key = 0;
        QPixmap pixmap;
        // Device position of the pixmap's top-left corner, relative to the
        // whole-pixel part of the item's origin.
        QPoint offset;
    };

    // The looks for one device pixel ratio.
    struct Bank
    {
        // 0 while the bank holds nothing.
        qreal ratio = 0;
        // What the looks were drawn for: the device transform less its
        // whole-pixel translation, and the render hints.
        QTransform drawnTransform;
        int drawnHints = 0;
        std::array<Look, 2> looks;
        int count = 0;
        int lastUsed = 0;

        void clear();
    };

    Bank& bankFor(qreal ratio);

    std::array<Bank, 2> banks;
    int lastBank = 0;
};
