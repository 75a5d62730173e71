#include "surface/items/lookcache.h"

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QtTest>

namespace {

// An antialiased shape with thin outlines and curves, where a look drawn at
// the wrong subpixel offset or scale would show.
void drawShape(QPainter* painter)
{
    painter->setPen(QPen(QColor(51, 51, 85), 1));
    painter->setBrush(QColor(0, 204, 0));
    painter->drawEllipse(QRectF(0, 0, 54, 27));
    painter->setPen(QPen(QColor(0, 221, 0), 1));
    painter->setBrush(QColor(221, 221, 255));
    painter->drawEllipse(QRectF(5, 3, 46, 21));
}

const QRectF inkRect(-1, -1, 56, 29);

// The two outlines of drawShape() can share an edge pixel.
constexpr int edgeRounding = 2;

// `ratio` device pixels to a pixel, as on a high-density screen.
QImage canvas(qreal ratio = 1)
{
    QImage image(int(120 * ratio), int(120 * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(204, 204, 238));
    return image;
}

// Paints through the cache with `transform`, counting renders into `draws`.
QImage paintCached(LookCache& cache, const QTransform& transform, int key, int& draws,
                   bool* cached = nullptr, qreal ratio = 1)
{
    QImage image = canvas(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(transform);
    const bool used = cache.paint(&painter, key, inkRect, [&draws](QPainter* p) {
        ++draws;
        drawShape(p);
    });
    if (cached) {
        *cached = used;
    }
    return image;
}

QImage paintDirect(const QTransform& transform, qreal ratio = 1)
{
    QImage image = canvas(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(transform);
    drawShape(&painter);
    return image;
}

// Largest difference of any channel between two images of the same size.
int maxDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

QTransform placed(qreal x, qreal y, qreal scaleX, qreal scaleY, qreal angle)
{
    return QTransform().translate(x, y).scale(scaleX, scaleY).rotate(angle);
}

} // namespace

class TestLookCache : public QObject
{
    Q_OBJECT

private slots:
    void matchesDirectDrawing_data();
    void matchesDirectDrawing();
    void wholePixelMovesReuseTheLook();
    void otherTransformsRedraw_data();
    void otherTransformsRedraw();
    void keepsTwoLooks();
    void keepsLooksPerDevicePixelRatio();
    void declinesWhatABitmapCannotMatch();
};

void TestLookCache::matchesDirectDrawing_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::newRow("plain") << placed(10, 10, 1, 1, 0);
    QTest::newRow("fractional place") << placed(10.3, 60.7, 1, 1, 0);
    QTest::newRow("scaled and tilted like a lamp") << placed(15.4, 80.6, 1.37, 1.21, -45);
    QTest::newRow("shrunk") << placed(7.75, 40.25, 0.8, 0.66, -45);
}

void TestLookCache::matchesDirectDrawing()
{
    QFETCH(QTransform, transform);
    LookCache cache;
    int draws = 0;
    bool cached = false;
    const QImage first = paintCached(cache, transform, 0, draws, &cached);
    QVERIFY(cached);
    const QImage again = paintCached(cache, transform, 0, draws);
    QCOMPARE(draws, 1);

    // A bitmap blended onto the background rounds the antialiased edge
    // pixels once more than drawing straight onto it: a step per channel
    // for each outline through the pixel.
    const QImage direct = paintDirect(transform);
    QVERIFY2(maxDifference(first, direct) <= edgeRounding,
             qPrintable(QString::number(maxDifference(first, direct))));
    QCOMPARE(again, first);
}

void TestLookCache::wholePixelMovesReuseTheLook()
{
    LookCache cache;
    int draws = 0;
    const QTransform there = placed(15.4, 80.6, 1.37, 1.21, -45);
    const QTransform moved = there * QTransform::fromTranslate(23, -17);
    paintCached(cache, there, 0, draws);
    const QImage image = paintCached(cache, moved, 0, draws);
    QCOMPARE(draws, 1);
    QVERIFY(maxDifference(image, paintDirect(moved)) <= edgeRounding);
}

void TestLookCache::otherTransformsRedraw_data()
{
    QTest::addColumn<QTransform>("other");
    const QTransform base = placed(15.4, 80.6, 1.37, 1.21, -45);
    QTest::newRow("subpixel move") << base * QTransform::fromTranslate(0.5, 0);
    QTest::newRow("new scale") << placed(15.4, 80.6, 1.5, 1.21, -45);
    QTest::newRow("new angle") << placed(15.4, 80.6, 1.37, 1.21, -30);
}

void TestLookCache::otherTransformsRedraw()
{
    QFETCH(QTransform, other);
    LookCache cache;
    int draws = 0;
    paintCached(cache, placed(15.4, 80.6, 1.37, 1.21, -45), 0, draws);
    const QImage image = paintCached(cache, other, 0, draws);
    QCOMPARE(draws, 2);
    QVERIFY(maxDifference(image, paintDirect(other)) <= edgeRounding);
    QCOMPARE(cache.size(), 1);
}

void TestLookCache::keepsTwoLooks()
{
    LookCache cache;
    int draws = 0;
    const QTransform t = placed(10.5, 60.5, 1.2, 1.2, -45);
    for (int round = 0; round < 3; ++round) {
        paintCached(cache, t, 3, draws);
        paintCached(cache, t, 0, draws);
    }
    QCOMPARE(draws, 2);
    QCOMPARE(cache.size(), 2);

    // A third key takes the slot of the look used longest ago.
    paintCached(cache, t, 2, draws);
    QCOMPARE(draws, 3);
    QCOMPARE(cache.size(), 2);
    paintCached(cache, t, 0, draws);
    QCOMPARE(draws, 3);
    paintCached(cache, t, 3, draws);
    QCOMPARE(draws, 4);

    cache.clear();
    QCOMPARE(cache.size(), 0);
    paintCached(cache, t, 0, draws);
    QCOMPARE(draws, 5);
}

void TestLookCache::keepsLooksPerDevicePixelRatio()
{
    // GIVEN one lamp painted alternately into windows on a normal and on a
    // high-density screen, with the same scene transform
    LookCache cache;
    int draws = 0;
    const QTransform t = placed(10.5, 60.5, 1.2, 1.2, -45);
    QImage normal;
    QImage dense;
    for (int round = 0; round < 3; ++round) {
        normal = paintCached(cache, t, 0, draws, nullptr, 1);
        dense = paintCached(cache, t, 0, draws, nullptr, 2);
    }
    // THEN each ratio keeps its own look, each drawn natively at its ratio,
    // not the other's enlarged or reduced
    QCOMPARE(draws, 2);
    QCOMPARE(cache.size(), 2);
    QCOMPARE(dense.size(), QSize(240, 240));
    QVERIFY(maxDifference(normal, paintDirect(t, 1)) <= edgeRounding);
    QVERIFY2(maxDifference(dense, paintDirect(t, 2)) <= edgeRounding,
             qPrintable(QString::number(maxDifference(dense, paintDirect(t, 2)))));

    // A third ratio takes the place of the one painted longest ago.
    paintCached(cache, t, 0, draws, nullptr, 1.5);
    QCOMPARE(draws, 3);
    paintCached(cache, t, 0, draws, nullptr, 2);
    QCOMPARE(draws, 3);
    paintCached(cache, t, 0, draws, nullptr, 1);
    QCOMPARE(draws, 4);

    // A new scene transform redraws only the ratio it is painted at.
    // (Half a pixel is a whole device pixel at ratio 2: a quarter.)
    const QTransform moved = t * QTransform::fromTranslate(0.25, 0);
    paintCached(cache, moved, 0, draws, nullptr, 2);
    QCOMPARE(draws, 5);
    paintCached(cache, t, 0, draws, nullptr, 1);
    QCOMPARE(draws, 5);
}

void TestLookCache::declinesWhatABitmapCannotMatch()
{
    LookCache cache;
    int draws = 0;
    const auto draw = [&draws](QPainter* p) {
        ++draws;
        drawShape(p);
    };

    // Half-transparent, the inner oval would show the outer one through it.
    QImage image = canvas();
    QPainter painter(&image);
    painter.setOpacity(0.5);
    QVERIFY(!cache.paint(&painter, 0, inkRect, draw));
    painter.setOpacity(1);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    QVERIFY(!cache.paint(&painter, 0, inkRect, draw));
    painter.end();

    // A recorded picture (or a printer) must keep the vectors.
    QPicture picture;
    QPainter recorder(&picture);
    QVERIFY(!cache.paint(&recorder, 0, inkRect, draw));
    recorder.end();

    QCOMPARE(draws, 0);
    QCOMPARE(cache.size(), 0);
}

QTEST_MAIN(TestLookCache)
#include "tst_lookcache.moc"
