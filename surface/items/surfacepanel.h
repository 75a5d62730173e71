#pragma once

#include <QGraphicsItem>
#include <QObject>
#include <QPixmap>

#include <array>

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

protected:
    // Rounded background in the panels' common colours.
    static void paintBackground(QPainter* painter, const QRectF& rect);
    // Null for a mood outside 0-9, so no caller can index past the tables.
    const QPixmap& emoticon(int moodIndex, bool small) const;

    QPixmap makerLogoLarge;
    QPixmap productLogoLarge;
    QPixmap makerLogoSmall;
    QPixmap productLogoSmall;
    // Indexed by the mood index 0-9.
    std::array<QPixmap, 10> emoticons;
    std::array<QPixmap, 10> emoticonsSmall;
};
