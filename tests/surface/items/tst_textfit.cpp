#include "surface/items/textfit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>

// Labels are drawn into boxes that clip them. These are the real labels in
// the raster engine's (hinted) widths, which the unit window's view paints
// with; some are wider than their boxes in Arial.
class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    void labelFitsItsBox_data();
    void labelFitsItsBox();
    void fitFollowsTheDevice();
};

void TestTextFit::labelFitsItsBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<int>("dpi");

    QTest::newRow("lamp ANSWER") << "ANSWER" << 8 << qreal(46) << 96;
    QTest::newRow("lamp AIR") << "AIR" << 8 << qreal(46) << 96;
    QTest::newRow("DROP") << "DROP" << 9 << qreal(34) << 96;
    QTest::newRow("BUSY") << "BUSY" << 10 << qreal(38) << 96;
    QTest::newRow("UN- over BUSY") << "UN-\nBUSY" << 10 << qreal(38) << 96;
    QTest::newRow("PRIO at 38") << "PRIO" << 10 << qreal(33) << 96;
    QTest::newRow("info Name") << "Name" << 14 << qreal(70) << 96;
    QTest::newRow("info Location") << "Location" << 14 << qreal(70) << 96;
    // A denser screen than the primary one: the glyphs are larger in scene
    // units there, so the fit must measure on the device drawn on.
    QTest::newRow("info Location at 144 dpi") << "Location" << 14 << qreal(70) << 144;
    QTest::newRow("lamp ANSWER at 144 dpi") << "ANSWER" << 8 << qreal(46) << 144;
}

void TestTextFit::labelFitsItsBox()
{
    QFETCH(QString, text);
    QFETCH(int, pointSize);
    QFETCH(qreal, width);
    QFETCH(int, dpi);

    QImage device(200, 100, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMeter);
    device.setDotsPerMeterY(dotsPerMeter);
    QFont font(QStringLiteral("Arial"), pointSize, QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);

    const QFont fitted = fitToWidth(font, text, width, &device);

    // The same font, at most narrowed.
    QCOMPARE(fitted.family(), font.family());
    QCOMPARE(fitted.pointSize(), pointSize);
    QCOMPARE(int(fitted.weight()), int(QFont::Bold));
    QCOMPARE(fitted.styleStrategy(), font.styleStrategy());

    // What the painter lays out there is no wider than the box, so the box's
    // clip cuts nothing off.
    QPainter painter(&device);
    const QRectF box(0, 0, width, 60);
    painter.setFont(font);
    const bool fitsAlready = painter.boundingRect(box, Qt::AlignCenter, text).width() <= width;
    painter.setFont(fitted);
    const QRectF laidOut = painter.boundingRect(box, Qt::AlignCenter, text);
    QVERIFY2(
        laidOut.width() <= width,
        qPrintable(
            QStringLiteral("%1 is %2 wide in a %3 box").arg(text).arg(laidOut.width()).arg(width)));
    if (fitsAlready) {
        QCOMPARE(fitted, font);
    } else {
        // Narrowed just enough, not shrunk out of proportion.
        QVERIFY2(laidOut.width() >= 0.93 * width, qPrintable(QString::number(laidOut.width())));
    }
}

void TestTextFit::fitFollowsTheDevice()
{
    // Fits are remembered; one made for a screen must not be handed to a
    // denser one, nor the other way round.
    QFont font(QStringLiteral("Arial"), 14, QFont::Bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    const auto deviceAt = [](int dpi) {
        QImage device(200, 100, QImage::Format_ARGB32_Premultiplied);
        device.setDotsPerMeterX(qRound(dpi / 0.0254));
        device.setDotsPerMeterY(qRound(dpi / 0.0254));
        return device;
    };
    QImage dense = deviceAt(144);
    QImage normal = deviceAt(96);
    const QFont denseFit = fitToWidth(font, "Location", 70, &dense);
    const QFont normalFit = fitToWidth(font, "Location", 70, &normal);
    QVERIFY(denseFit.stretch() < normalFit.stretch());
    QCOMPARE(fitToWidth(font, "Location", 70, &dense), denseFit);
    QCOMPARE(fitToWidth(font, "Location", 70, &normal), normalFit);
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
