/*
 * Tests for OfflinePanel: its default size and texts, what one paint draws (read back from a
 * recordPaint Recording), the fonts and positions of the status and detail texts, and which scene
 * areas its setters mark for repaint. Repaints are collected through SceneUpdates on a real
 * QGraphicsScene, and take() is called after each setter so every comparison sees only that
 * setter's region.
 */
#include "paintrecorder.h"
#include "sceneupdates.h"
#include "surface/items/offlinepanel.h"

#include <QtTest>

class TestOfflinePanel : public QObject
{
    Q_OBJECT

private slots:
    void newPanel();
    void statusAndDetailTexts();
    void settersRepaintThePanel();
};

void TestOfflinePanel::newPanel()
{
    OfflinePanel panel;
    // The panel is 512 wide from x 256, so its horizontal middle is 256 + 256 = 512, the centre
    // the text checks below expect.
    QCOMPARE(panel.boundingRect(), QRectF(256, 240, 512, 256));
    QCOMPARE(panel.shownStatusText(), QStringLiteral("Connecting..."));
    QCOMPARE(panel.shownDetailText(), QString());

    const Recording drawn = recordPaint(panel);
    QCOMPARE(drawn.shapes().size(), 1);
    // The single shape is the panel background and covers the whole bounding rectangle.
    QCOMPARE(drawn.shapes().first().rect, QRectF(256, 240, 512, 256));
    // The two large logos, one above the other.
    const QVector<PaintOp> logos = drawn.pixmaps();
    QCOMPARE(logos.size(), 2);
    // Both logos are 300 wide from x 362, so each is centred on 362 + 150 = 512.
    QCOMPARE(logos[0].rect, QRectF(362, 250, 300, 56));
    QCOMPARE(logos[1].rect, QRectF(362, 310, 300, 61));
    QCOMPARE(drawn.texts().size(), 1);
    QCOMPARE(drawn.texts().first().text, QStringLiteral("Connecting..."));
}

void TestOfflinePanel::statusAndDetailTexts()
{
    OfflinePanel panel;
    panel.setStatusText(QStringLiteral("Login failed"));
    panel.setDetailText(QStringLiteral("Connection refused"));
    QCOMPARE(panel.shownStatusText(), QStringLiteral("Login failed"));
    QCOMPARE(panel.shownDetailText(), QStringLiteral("Connection refused"));

    const Recording drawn = recordPaint(panel);
    const PaintOp status = drawn.text(QStringLiteral("Login failed"));
    QCOMPARE(status.font.family(), QStringLiteral("Arial"));
    QCOMPARE(status.font.pointSize(), 20);
    QCOMPARE(int(status.font.weight()), int(QFont::Bold));
    QCOMPARE(status.pen.color(), QColor(Qt::black));
    // Centred in (262, 390, 500, 30).
    QVERIFY(qAbs(status.rect.center().x() - 512) <= 1.0);
    // The rectangle's middle is 390 + 30 / 2 = 405.
    QVERIFY(qAbs(status.rect.center().y() - 405) <= 2.0);

    const PaintOp detail = drawn.text(QStringLiteral("Connection refused"));
    QCOMPARE(detail.font.pointSize(), 12);
    QCOMPARE(int(detail.font.weight()), int(QFont::Normal));
    QCOMPARE(detail.pen.color(), QColor(Qt::black));
    // Centred in (262, 410, 500, 30).
    QVERIFY(qAbs(detail.rect.center().x() - 512) <= 1.0);
    QVERIFY(qAbs(detail.rect.center().y() - 425) <= 2.0);
}

void TestOfflinePanel::settersRepaintThePanel()
{
    QGraphicsScene scene;
    OfflinePanel panel;
    scene.addItem(&panel);
    SceneUpdates updates(scene);
    QVERIFY(updates.isReady());
    const QRegion whole = SceneUpdates::regionFor(QRectF(256, 240, 512, 256));

    // A new status is repainted where it shows, inside the panel's area.
    panel.setStatusText(QStringLiteral("Connected"));
    const QRegion repainted = updates.take();
    // The whole panel is repainted, not only the status row, which the next check confirms lies
    // inside it.
    QCOMPARE(repainted, whole);
    QVERIFY(repainted.contains(QRect(262, 390, 500, 30)));
    panel.setDetailText(QStringLiteral("Host unreachable"));
    QCOMPARE(updates.take(), whole);
    // Setting the same detail text a second time must leave nothing to repaint, as the empty
    // region shows.
    panel.setDetailText(QStringLiteral("Host unreachable"));
    QCOMPARE(updates.take(), QRegion());
}

QTEST_MAIN(TestOfflinePanel)
#include "tst_offlinepanel.moc"
