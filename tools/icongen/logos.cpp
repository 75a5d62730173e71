#include "artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>
#include <QtMath>
#include <algorithm>
#include <cmath>

// The logos sit on the panels' pale lavender (204,204,238), so they use deep
// colours with one warm accent each and carry no background of their own.

namespace {

const QColor navy(30, 34, 92);
const QColor slate(72, 74, 128);
const QColor orange(236, 116, 26);
const QColor signalRed(206, 32, 44);

QImage blank(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPainterPath textPath(const QString& text, QFont::Weight weight, qreal spacingPercent,
                      bool italic = false)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(100);
    font.setWeight(weight);
    font.setItalic(italic);
    font.setLetterSpacing(QFont::PercentageSpacing, spacingPercent);
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

// Scales a glyph path so that its cap height (the height of the path's
// bounding box; the words below have no descenders) becomes `height`, and
// puts its left end at x and its baseline at y. Baseline and height snap to
// whole pixels so the small logos keep crisp horizontal edges.
QPainterPath placed(const QPainterPath& path, qreal x, qreal baseline, qreal height)
{
    baseline = std::round(baseline);
    height = std::floor(height + 0.5);
    const QRectF box = path.boundingRect();
    const qreal scale = height / box.height();
    QTransform t;
    t.translate(x - box.left() * scale, baseline - box.bottom() * scale);
    t.scale(scale, scale);
    return t.map(path);
}

// Telephone handset in a unit square centred on the origin, earpiece at the
// top left and mouthpiece at the bottom right, as on a phone key. Built at
// 100 units because the path boolean operations flatten curves with a fixed
// tolerance, which would leave visible facets on a unit-sized shape.
QPainterPath handset()
{
    // The handle is an arc around a centre above and to the right.
    const QPointF centre(75, 25);
    const qreal radius = 51;
    const qreal start = 166;
    const qreal end = 284;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(box, start);
    arc.arcTo(box, start, end - start);
    QPainterPathStroker stroker;
    stroker.setWidth(20);
    stroker.setCapStyle(Qt::FlatCap);
    QPainterPath shape = stroker.createStroke(arc);

    // Ear and mouth pieces point inwards from the ends of the handle.
    for (qreal angle : {start, end}) {
        const qreal rad = qDegreesToRadians(angle);
        QTransform t;
        t.translate(centre.x() + radius * std::cos(rad), centre.y() - radius * std::sin(rad));
        t.rotate(-angle);
        QPainterPath pad;
        pad.addRoundedRect(QRectF(-24, -15, 33, 30), 9, 9);
        shape = shape.united(t.map(pad));
    }
    shape = shape.simplified();
    const QRectF bounds = shape.boundingRect();
    const qreal scale = 1.0 / std::max(bounds.width(), bounds.height());
    QTransform normal;
    normal.scale(scale, scale);
    normal.translate(-bounds.center().x(), -bounds.center().y());
    return normal.map(shape);
}

// Arc waves spreading from `origin` towards the upper right.
void paintWaves(QPainter& p, QPointF origin, qreal first, qreal step, qreal width,
                const QColor& color, int count = 3)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        const qreal r = first + i * step;
        p.drawArc(QRectF(origin.x() - r, origin.y() - r, 2 * r, 2 * r), 10 * 16, 70 * 16);
    }
}

} // namespace

QImage drawMakerLogo(int width, int height, int ratio)
{
    QImage image = blank(width * ratio, height * ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Laid out in surface pixels, so the double shows the same snapped layout.
    p.scale(ratio, ratio);

    // Mark: a ring with an orange dot set into it at the upper right, cut
    // free of the ring by a transparent margin.
    const qreal d = height * 0.86;
    const qreal ringWidth = d * 0.18;
    const QRectF ring((height - d) / 2 + ringWidth / 2, (height - d) / 2 + ringWidth / 2,
                      d - ringWidth, d - ringWidth);
    p.setPen(QPen(navy, ringWidth));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    const qreal r = ring.width() / 2;
    const qreal a = qDegreesToRadians(45.0);
    const QPointF dot = ring.center() + QPointF(r * std::cos(a), -r * std::sin(a));
    const qreal dotRadius = ringWidth * 0.82;
    p.setPen(Qt::NoPen);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setBrush(Qt::black);
    p.drawEllipse(dot, dotRadius + ringWidth * 0.4, dotRadius + ringWidth * 0.4);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBrush(orange);
    p.drawEllipse(dot, dotRadius, dotRadius);

    // Word: spaced capitals, filling the rest of the width.
    const QPainterPath word = textPath(QStringLiteral("ORVANE"), QFont::Bold, 118);
    const qreal left = height * 1.2;
    const qreal capHeight = height * 0.50;
    QPainterPath placedWord = placed(word, left, height / 2 + capHeight / 2, capHeight);
    const qreal room = width - left - 1;
    if (placedWord.boundingRect().width() > room) {
        const qreal h = std::floor(capHeight * room / placedWord.boundingRect().width());
        placedWord = placed(word, left, height / 2 + h / 2, h);
    }
    p.setBrush(navy);
    p.drawPath(placedWord);
    return image;
}

QImage drawProductLogo(int width, int height, int ratio)
{
    QImage image = blank(width * ratio, height * ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Laid out in surface pixels, so the double shows the same snapped layout.
    p.scale(ratio, ratio);

    // Mark: a red key with a white handset, the product's studio phone.
    const qreal side = height * 0.9;
    const QRectF key((height - side) / 2, (height - side) / 2, side, side);
    QLinearGradient g(key.topLeft(), key.bottomLeft());
    g.setColorAt(0, signalRed.lighter(118));
    g.setColorAt(1, signalRed.darker(112));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(key, side * 0.22, side * 0.22);
    QTransform t;
    t.translate(key.center().x(), key.center().y());
    t.scale(side * 0.62, side * 0.62);
    p.setBrush(Qt::white);
    p.drawPath(t.map(handset()));

    // "ZAVI" heavy, "Zaverid" light, sharing one baseline.
    const qreal left = height * 1.12;
    const qreal capHeight = height * 0.56;
    const qreal baseline = height / 2 + capHeight / 2;
    const QPainterPath zavi = placed(textPath(QStringLiteral("ZAVI"), QFont::Black, 104, true),
                                     left, baseline, capHeight);
    const qreal gap = height * 0.22;
    // A heavier cut keeps the lower case legible in the 20-pixel logo.
    const QFont::Weight nameWeight = height < 40 ? QFont::DemiBold : QFont::Normal;
    const QPainterPath rawName = textPath(QStringLiteral("Zaverid"), nameWeight, 100);
    QPainterPath name = placed(rawName, zavi.boundingRect().right() + gap, baseline, capHeight);
    const qreal room = width - 1 - name.boundingRect().left();
    if (name.boundingRect().width() > room) {
        const qreal h = std::floor(capHeight * room / name.boundingRect().width());
        name = placed(rawName, zavi.boundingRect().right() + gap, baseline, h);
    }
    p.setBrush(navy);
    p.drawPath(zavi);
    p.setBrush(slate);
    p.drawPath(name);
    return image;
}

void paintAppIcon(QPainter& p, qreal size, bool small)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 128.0, size / 128.0);

    // Small icons get a thicker rim and two bolder waves in place of three:
    // at menu sizes a one-pixel wave is a blur.
    const QRectF tile(6, 6, 116, 116);
    QLinearGradient g(tile.topLeft(), tile.bottomRight());
    g.setColorAt(0, QColor(66, 80, 170));
    g.setColorAt(1, QColor(24, 28, 84));
    p.setPen(QPen(QColor(16, 18, 60), small ? 4 : 2));
    p.setBrush(g);
    p.drawRoundedRect(tile, 24, 24);

    QTransform t;
    t.translate(53, 75);
    t.scale(64, 64);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(t.map(handset()));

    if (small) {
        paintWaves(p, QPointF(61, 65), 24, 22, 11, orange, 2);
    } else {
        paintWaves(p, QPointF(61, 65), 22, 12.5, 7.5, orange, 3);
    }
    p.restore();
}

QImage drawAppIcon(int size)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    paintAppIcon(p, size, size < 32);
    return image;
}
