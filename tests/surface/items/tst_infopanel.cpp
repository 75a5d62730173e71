/*
 * Qt Test cases for InfoPanel, a 325 by 360 graphics item: the title it paints for the chosen
 * line, the fonts and placement of its field labels, its mood pixmap, and what a scene repaints
 * when its setters run. recordPaint paints a panel into a Recording of shapes, texts and pixmaps,
 * each with its rect, font and pen. SceneUpdates watches a scene, and take() hands over the
 * repainted region collected so far. Every test builds its own panel, so no state passes between
 * rows.
 */
#include "paintrecorder.h"
#include "sceneupdates.h"
#include "surface/items/infopanel.h"

#include <QtTest>

class TestInfoPanel : public QObject
{
    Q_OBJECT

private slots:
    void titleFollowsTheLine_data();
    void titleFollowsTheLine();
    void labelsLineUpWithTheEditor_data();
    void labelsLineUpWithTheEditor();
    void moodEmoticonBesideTheMoodBox();
    void settersRepaintTheWholePanel();
};

void TestInfoPanel::titleFollowsTheLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("title");
    // Row -1 never calls setLine, so the panel keeps its no-line state and shows "Select a Line".
    QTest::newRow("no line yet") << -1 << "Select a Line";
    QTest::newRow("first line") << 0 << "Line 1 Information";
    QTest::newRow("index 11") << 11 << "Line 12 Information";
}

void TestInfoPanel::titleFollowsTheLine()
{
    QFETCH(int, line);
    QFETCH(QString, title);

    InfoPanel panel;
    QCOMPARE(panel.boundingRect(), QRectF(0, 0, 325, 360));
    QVERIFY(panel.showsNoLine());
    if (line >= 0) {
        panel.setLine(line);
        QVERIFY(!panel.showsNoLine());
        QCOMPARE(panel.shownLine(), line);
    }

    const Recording drawn = recordPaint(panel);
    // The first shape painted is the background, filling the whole bounding rectangle.
    QCOMPARE(drawn.shapes().first().rect, QRectF(0, 0, 325, 360));
    const PaintOp op = drawn.texts().first();
    QCOMPARE(op.text, title);
    QCOMPARE(op.font.family(), QStringLiteral("Arial"));
    QCOMPARE(op.font.pointSize(), 16);
    QCOMPARE(int(op.font.weight()), int(QFont::Bold));
    QVERIFY(op.font.styleStrategy() & QFont::PreferAntialias);
    QCOMPARE(op.pen.color(), QColor(Qt::black));
    // Centred in (0, 0, 325, 30).
    QVERIFY(qAbs(op.rect.center().x() - 162.5) <= 1.0);
    QVERIFY(qAbs(op.rect.center().y() - 15) <= 2.0);
}

void TestInfoPanel::labelsLineUpWithTheEditor_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("top");
    QTest::addColumn<int>("dpi");
    QTest::newRow("Name") << "Name" << 50 << false << 96;
    QTest::newRow("Location") << "Location" << 80 << false << 96;
    QTest::newRow("Topic") << "Topic" << 110 << false << 96;
    QTest::newRow("Gender") << "Gender" << 150 << false << 96;
    QTest::newRow("Mood") << "Mood" << 190 << false << 96;
    QTest::newRow("Notes") << "Notes" << 230 << true << 96;
    // Painted on a denser screen than the primary one: still whole.
    QTest::newRow("Location at 144 dpi") << "Location" << 80 << false << 144;
    QTest::newRow("Gender at 144 dpi") << "Gender" << 150 << false << 144;
}

void TestInfoPanel::labelsLineUpWithTheEditor()
{
    QFETCH(QString, label);
    QFETCH(int, y);
    QFETCH(bool, top);
    QFETCH(int, dpi);

    InfoPanel panel;
    // text(label) picks the recorded text with that string; if none was drawn it comes back with
    // empty text, and the next check fails.
    const PaintOp op = recordPaint(panel, dpi).text(label);
    QCOMPARE(op.text, label);
    QCOMPARE(op.font.family(), QStringLiteral("Arial"));
    QCOMPARE(op.font.pointSize(), 14);
    QCOMPARE(int(op.font.weight()), int(QFont::Bold));
    QVERIFY(op.font.styleStrategy() & QFont::PreferAntialias);
    // Right-aligned in (5, y, 70, 25): ends at x 75, just left of the editors,
    // and, however wide the label, whole within the box.
    QVERIFY2(qAbs(op.rect.right() - 75) <= 1.0, qPrintable(QString::number(op.rect.right())));
    // 4.5 allows half a unit past the box's left edge at x 5.
    QVERIFY2(op.rect.left() >= 4.5, qPrintable(QString::number(op.rect.left())));
    // Notes sits at the top of its box, while the other labels are centred in a 25-high box:
    // Location at y 80 centres at 92.5.
    if (top) {
        QVERIFY(qAbs(op.rect.top() - y) <= 1.0);
    } else {
        QVERIFY(qAbs(op.rect.center().y() - (y + 12.5)) <= 2.0);
    }
}

void TestInfoPanel::moodEmoticonBesideTheMoodBox()
{
    InfoPanel panel;
    panel.setMood(7);
    QCOMPARE(panel.shownMood(), 7);
    const QVector<PaintOp> pixmaps = recordPaint(panel).pixmaps();
    QCOMPARE(pixmaps.size(), 1);
    // The pixmap shares the Mood row's y of 190 and is 26 square.
    QCOMPARE(pixmaps.first().rect, QRectF(272, 190, 26, 26));

    panel.setMood(12);
    // Mood 12 draws no pixmap at all.
    QCOMPARE(recordPaint(panel).pixmaps().size(), 0);
}

void TestInfoPanel::settersRepaintTheWholePanel()
{
    QGraphicsScene scene;
    InfoPanel panel;
    panel.setPos(692, 398);
    scene.addItem(&panel);
    SceneUpdates updates(scene);
    QVERIFY(updates.isReady());
    // The expected region is the bounding rectangle moved to the panel's position (692, 398).
    const QRegion whole = SceneUpdates::regionFor(QRectF(692, 398, 325, 360));

    panel.setLine(3);
    QCOMPARE(updates.take(), whole);
    panel.setMood(2);
    QCOMPARE(updates.take(), whole);
    // Line index 0 after "Select a Line" is a change, though the index was 0.
    InfoPanel fresh;
    fresh.setPos(692, 398);
    scene.addItem(&fresh);
    // Throws away the repaint caused by adding the second panel, so only setLine(0) is measured.
    updates.take();
    fresh.setLine(0);
    QVERIFY(!fresh.showsNoLine());
    QCOMPARE(updates.take(), whole);
}

// QTEST_MAIN supplies main(), which runs every private slot, each data row in turn.
QTEST_MAIN(TestInfoPanel)
#include "tst_infopanel.moc"
