#include "surface/items/textfit.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QRectF>
#include <QString>

namespace {

// The width the painter's text layout gives the label (its widest line), the
// width its box's clip is tested against; plain advances differ from it once
// the font is stretched.
qreal widestLine(const QFont& font, const QString& text, QPaintDevice* device)
{
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    return metrics.boundingRect(QRectF(0, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, text).width();
}

QFont fit(QFont font, const QString& text, qreal width, QPaintDevice* device)
{
    const qreal advance = widestLine(font, text, device);
    if (advance <= width || width <= 0) {
        return font;
    }
    int stretch = qMax(1, int(100 * width / advance));
    font.setStretch(stretch);
    // Stretched glyph advances are rounded; step down until it really fits.
    while (stretch > 1 && widestLine(font, text, device) > width) {
        font.setStretch(--stretch);
    }
    return font;
}

// What decides a fit: the glyphs come from the font and the device's
// resolution, so two devices alike in type and resolution share entries.
struct FitKey
{
    QFont font;
    QString text;
    qreal width;
    int deviceType;
    int dpiX;
    int dpiY;

    bool operator==(const FitKey& other) const
    {
        return width == other.width && deviceType == other.deviceType && dpiX == other.dpiX &&
               dpiY == other.dpiY && text == other.text && font == other.font;
    }
};

uint qHash(const FitKey& key, uint seed = 0)
{
    return ::qHash(key.text, seed) ^ ::qHash(key.font, seed) ^ ::qHash(key.width, seed) ^
           uint(key.dpiX * 31 + key.dpiY);
}

} // namespace

QFont fitToWidth(QFont font, const QString& text, qreal width, QPaintDevice* device)
{
    // Every lamp repaints its label at each blink; measuring it with a text
    // layout every time cost more than drawing it. Painting happens on the
    // GUI thread only, so one cache serves every item.
    static QHash<FitKey, QFont> cache;
    const FitKey key{font,
                     text,
                     width,
                     device ? device->devType() : 0,
                     device ? device->logicalDpiX() : 0,
                     device ? device->logicalDpiY() : 0};
    const auto found = cache.constFind(key);
    if (found != cache.constEnd()) {
        return *found;
    }
    // A window shows a few dozen distinct labels; edited texts must not
    // make it grow without end.
    if (cache.size() >= 1024) {
        cache.clear();
    }
    const QFont fitted = fit(std::move(font), text, width, device);
    cache.insert(key, fitted);
    return fitted;
}
