#include "surface/items/keyhint.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QtTest>

// The key list and the unit's notices lie over lines full of text and lamps:
// what is under them must not show through.
class TestKeyHint : public QObject
{
    Q_OBJECT

private slots:
    void nothingShowsThrough();
};

void TestKeyHint::nothingShowsThrough()
{
    // GIVEN a box over the darkest thing a line draws
    QGraphicsScene scene(0, 0, 200, 120);
    QGraphicsRectItem under(0, 0, 200, 120);
    under.setBrush(Qt::black);
    under.setPen(Qt::NoPen);
    scene.addItem(&under);
    KeyHint hint(QSizeF(180, 100), 13);
    hint.setPos(10, 10);
    hint.setZValue(1);
    hint.setLines({QStringLiteral("F1   show or hide these keys")});
    scene.addItem(&hint);

    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 200, 120), QRectF(0, 0, 200, 120));
    }
    // THEN inside its border, away from the text row in the middle, it is its
    // own pale yellow and nothing of the black
    for (const QPoint& at : {QPoint(20, 20), QPoint(180, 20), QPoint(20, 100), QPoint(100, 25)}) {
        QCOMPARE(QColor(image.pixel(at)), QColor(255, 255, 221));
    }
    QCOMPARE(image.pixel(5, 5), qRgb(0, 0, 0));
}

QTEST_MAIN(TestKeyHint)
#include "tst_keyhint.moc"
