#include "surface/items/textfit.h"

#include <QFontMetricsF>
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

} // namespace

QFont fitToWidth(QFont font, const QString& text, qreal width, QPaintDevice* device)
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
