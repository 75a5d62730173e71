#include "artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QtMath>

QImage drawGear(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.translate(16, 16);

    // Eight tapered teeth on a ring; built as one path so the outline is
    // continuous where the teeth meet the body.
    QPainterPath body;
    body.addEllipse(QPointF(0, 0), 11.2, 11.2);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.moveTo(-3.6, -9);
        tooth.lineTo(-2.5, -14.6);
        tooth.lineTo(2.5, -14.6);
        tooth.lineTo(3.6, -9);
        tooth.closeSubpath();
        body = body.united(QTransform().rotate(i * 45.0 + 22.5).map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 0), 4.6, 4.6);
    body = body.subtracted(hole);

    QLinearGradient g(QPointF(-12, -14), QPointF(12, 14));
    g.setColorAt(0, QColor(132, 138, 170));
    g.setColorAt(1, QColor(58, 62, 96));
    p.setPen(QPen(QColor(38, 40, 70), 1.2));
    p.setBrush(g);
    p.drawPath(body);

    // A raised inner ring gives the flat shape some depth.
    p.setPen(QPen(QColor(255, 255, 255, 70), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 7.6, 7.6);
    return image;
}
