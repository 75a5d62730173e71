/*
 * Checks the header bar that TopPanel paints across a 1012x53 area. Its recorded paint must hold
 * two background rectangles, two logo pixmaps stacked at x 900, and exactly two texts: the version
 * number and the word "Version", with their fonts and colours.
 */
#include "paintrecorder.h"
#include "surface/items/toppanel.h"

#include <QtTest>

class TestTopPanel : public QObject
{
    Q_OBJECT

private slots:
    void paintsTheHeaderBar();
};

void TestTopPanel::paintsTheHeaderBar()
{
    TopPanel panel;
    QCOMPARE(panel.boundingRect(), QRectF(0, 0, 1012, 53));
    const Recording drawn = recordPaint(panel);

    // Two backgrounds: behind the buttons and behind the menu.
    const QVector<PaintOp> shapes = drawn.shapes();
    QCOMPARE(shapes.size(), 2);
    QCOMPARE(shapes[0].rect, QRectF(0, 0, 680, 53));
    // The menu background starts 7 units after the first one ends at 680. It runs to 1012 (687 +
    // 325), the panel's full width.
    QCOMPARE(shapes[1].rect, QRectF(687, 0, 325, 53));
    QCOMPARE(shapes[1].brush.color(), QColor(204, 204, 238));

    const QVector<PaintOp> logos = drawn.pixmaps();
    QCOMPARE(logos.size(), 2);
    // The logos use the small sizes, 100x19 and 100x20, one above the other.
    QCOMPARE(logos[0].rect, QRectF(900, 5, 100, 19));
    QCOMPARE(logos[1].rect, QRectF(900, 27, 100, 20));

    // The version reads 3.2.10 under the word "Version", both on baselines
    // starting at x 570, in the same muted colour.
    const PaintOp version = drawn.text(QStringLiteral("3.2.10"));
    // The origin is the baseline start, so the number's baseline sits 12 units below the word's at
    // y 25.
    QCOMPARE(version.origin, QPointF(570, 37));
    QCOMPARE(version.font.family(), QStringLiteral("Arial"));
    QCOMPARE(version.font.pointSize(), 10);
    QCOMPARE(int(version.font.weight()), int(QFont::Bold));
    QVERIFY(version.font.styleStrategy() & QFont::PreferAntialias);
    QCOMPARE(version.pen.color(), QColor(102, 102, 136));

    const PaintOp word = drawn.text(QStringLiteral("Version"));
    QCOMPARE(word.origin, QPointF(570, 25));
    QCOMPARE(word.font.pointSize(), 10);
    QCOMPARE(int(word.font.weight()), int(QFont::Normal));
    QVERIFY(word.font.styleStrategy() & QFont::PreferAntialias);
    QCOMPARE(word.pen.color(), QColor(102, 102, 136));
    // Exactly two texts, so nothing else is written on the bar.
    QCOMPARE(drawn.texts().size(), 2);
}

QTEST_MAIN(TestTopPanel)
#include "tst_toppanel.moc"
