#include "paintrecorder.h"
#include "sceneupdates.h"
#include "surface/items/linepanel.h"
#include "tests/support/scenemouse.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <functional>

namespace {

// Where an owner puts the first line's panel.
const QPointF panelPos(5, 65);

QRectF statusBox(bool large)
{
    return large ? QRectF(130, 5, 438, 100) : QRectF(130, 5, 438, 45);
}

Recording record(LinePanel& panel)
{
    return recordPaint(panel);
}

QImage render(LinePanel& panel)
{
    QImage image(680, 110, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    panel.paint(&painter, &option, nullptr);
    return image;
}

// The recorded shape drawn in exactly this rectangle.
PaintOp shapeAt(const Recording& recorder, const QRectF& rect)
{
    for (const PaintOp& op : recorder.shapes()) {
        if (op.rect == rect) {
            return op;
        }
    }
    return PaintOp{PaintOp::Shape, {}, {}, {}, {}, {}, {}};
}

// A pointer move with no button held: the scene turns it into hover events.
void movePointer(QGraphicsScene& scene, QPointF scenePos)
{
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseMove, scenePos, Qt::NoButton, Qt::NoButton);
}

using Setter = std::function<void(LinePanel&)>;

} // namespace

Q_DECLARE_METATYPE(Setter)

class TestLinePanel : public QObject
{
    Q_OBJECT

private slots:
    void newPanel();
    void hitTest_data();
    void hitTest();
    void hoverFollowsThePointer();
    void statusFill_data();
    void statusFill();
    void emoticonOnlyForCallColours_data();
    void emoticonOnlyForCallColours();
    void moodChangeRepaintsEmoticon();
    void repaintRegions_data();
    void repaintRegions();
    void textsUseTheirFontsAndAlignment_data();
    void textsUseTheirFontsAndAlignment();
    void paintingOrder();
    void largeLayoutChangesGeometry();
    void outOfRangeMoodDrawsNoEmoticon();
    void textsKeepTheirDescendersButNotTheirOverflow();
    void exposedPartPaintsAsTheWhole_data();
    void exposedPartPaintsAsTheWhole();
    void stateTagLeadsTheDetailRow_data();
    void stateTagLeadsTheDetailRow();
    void overlongTextsEndInAnEllipsis_data();
    void overlongTextsEndInAnEllipsis();
};

void TestLinePanel::newPanel()
{
    LinePanel panel;
    QCOMPARE(panel.boundingRect(), QRectF(0, 0, 680, 55));
    QCOMPARE(panel.shownLineNumber(), 0);
    QVERIFY(panel.showsUtility());
    QCOMPARE(panel.shownColorCode(), 0);
    QCOMPARE(panel.shownMood(), 0);
    QCOMPARE(panel.rowCount(), 1);
    QVERIFY(!panel.isLarge());
    QVERIFY(!panel.isHighlighted());
    QVERIFY(!panel.isHovered());
    QVERIFY(panel.acceptHoverEvents());

    // It shows the number 0 and the "U" mark, a pale grey status box, no
    // emoticon and no texts.
    const Recording recorder = record(panel);
    QStringList texts;
    for (const PaintOp& op : recorder.texts()) {
        texts << op.text;
    }
    QCOMPARE(texts, (QStringList{"0", "U"}));
    QCOMPARE(recorder.pixmaps().size(), 0);
    QCOMPARE(render(panel).pixel(300, 30), qRgb(221, 221, 221));
}

void TestLinePanel::hitTest_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("buttonCode");
    QTest::addColumn<bool>("inside");

    const int left = int(Qt::LeftButton);
    QTest::newRow("rows 2: (300, 90)") << true << QPointF(300, 90) << left << true;
    QTest::newRow("rows 2: (300, 100) last row in") << true << QPointF(300, 100) << left << true;
    QTest::newRow("rows 2: (300, 101)") << true << QPointF(300, 101) << left << false;
    QTest::newRow("rows 2: (129, 20)") << true << QPointF(129, 20) << left << false;
    QTest::newRow("rows 1: (300, 50)") << false << QPointF(300, 50) << left << true;
    QTest::newRow("rows 1: (300, 51)") << false << QPointF(300, 51) << left << false;
    QTest::newRow("rows 1: top-left corner") << false << QPointF(130, 5) << left << true;
    QTest::newRow("rows 1: right edge") << false << QPointF(568, 30) << left << true;
    QTest::newRow("rows 1: past the right edge") << false << QPointF(568.5, 30) << left << false;
    QTest::newRow("rows 1: above the box") << false << QPointF(300, 4) << left << false;
    QTest::newRow("rows 1: on the line number") << false << QPointF(70, 10) << left << false;
    QTest::newRow("rows 1: right button counts")
        << false << QPointF(300, 30) << int(Qt::RightButton) << true;
    QTest::newRow("rows 1: middle button counts")
        << false << QPointF(300, 30) << int(Qt::MiddleButton) << true;
}

void TestLinePanel::hitTest()
{
    QFETCH(bool, large);
    QFETCH(QPointF, point);
    QFETCH(int, buttonCode);
    QFETCH(bool, inside);

    QGraphicsScene scene(0, 0, 1024, 768);
    LinePanel panel;
    panel.setLarge(large);
    panel.setPos(panelPos);
    scene.addItem(&panel);
    QCOMPARE(panel.boundingRect().height(), large ? 110.0 : 55.0);
    QSignalSpy spy(&panel, &LinePanel::selected);

    const auto button = Qt::MouseButton(buttonCode);
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, panel.mapToScene(point), button, button);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, panel.mapToScene(point), button,
                   Qt::NoButton);

    QCOMPARE(spy.count(), inside ? 1 : 0);
}

void TestLinePanel::hoverFollowsThePointer()
{
    // GIVEN a line on hold in a scene, with a repaint watcher
    QGraphicsScene scene(0, 0, 1024, 768);
    LinePanel panel;
    panel.setPos(panelPos);
    scene.addItem(&panel);
    panel.setColorCode(2);
    SceneUpdates updates(scene);
    QVERIFY(updates.isReady());
    const QRectF hoverRegion = statusBox(false).adjusted(-2, -2, 2, 2).translated(panelPos);

    // WHEN the pointer comes onto the panel but not onto the status box
    movePointer(scene, panel.mapToScene(QPointF(20, 20)));
    // THEN nothing changes
    QVERIFY(!panel.isHovered());
    QCOMPARE(updates.take(), QRegion());

    // WHEN it moves into the status box, then within it
    movePointer(scene, panel.mapToScene(QPointF(300, 30)));
    movePointer(scene, panel.mapToScene(QPointF(310, 31)));
    // THEN the box is brightened once, and only its region is repainted
    QVERIFY(panel.isHovered());
    QCOMPARE(updates.take(), SceneUpdates::regionFor(hoverRegion));
    QCOMPARE(render(panel).pixel(300, 30), qRgb(255, 255, 238));

    // WHEN it moves off the box but stays on the panel
    movePointer(scene, panel.mapToScene(QPointF(600, 30)));
    QVERIFY(!panel.isHovered());
    QCOMPARE(updates.take(), SceneUpdates::regionFor(hoverRegion));

    // WHEN it comes back and then leaves the panel altogether
    movePointer(scene, panel.mapToScene(QPointF(300, 30)));
    QVERIFY(panel.isHovered());
    updates.take();
    movePointer(scene, QPointF(900, 700));
    QVERIFY(!panel.isHovered());
    QCOMPARE(updates.take(), SceneUpdates::regionFor(hoverRegion));
    QCOMPARE(render(panel).pixel(300, 30), qRgb(255, 255, 221));
}

void TestLinePanel::statusFill_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<QRgb>("fill");

    QTest::newRow("0 idle") << 0 << false << qRgb(221, 221, 221);
    QTest::newRow("0 idle, hover") << 0 << true << qRgb(238, 238, 238);
    QTest::newRow("1 reddish") << 1 << false << qRgb(255, 221, 221);
    QTest::newRow("1 reddish, hover") << 1 << true << qRgb(255, 238, 238);
    QTest::newRow("2 yellowish") << 2 << false << qRgb(255, 255, 221);
    QTest::newRow("2 yellowish, hover") << 2 << true << qRgb(255, 255, 238);
    QTest::newRow("3 greenish") << 3 << false << qRgb(221, 255, 221);
    QTest::newRow("3 greenish, hover") << 3 << true << qRgb(238, 255, 238);
    QTest::newRow("4 bluish") << 4 << false << qRgb(221, 221, 255);
    QTest::newRow("4 bluish, hover") << 4 << true << qRgb(238, 238, 255);
    QTest::newRow("5 grey") << 5 << false << qRgb(170, 170, 170);
    QTest::newRow("5 grey, hover") << 5 << true << qRgb(170, 170, 170);
    QTest::newRow("unknown code as idle") << 9 << false << qRgb(221, 221, 221);
    QTest::newRow("negative code as idle, hover") << -1 << true << qRgb(238, 238, 238);
}

void TestLinePanel::statusFill()
{
    QFETCH(int, code);
    QFETCH(bool, hover);
    QFETCH(QRgb, fill);

    QGraphicsScene scene(0, 0, 1024, 768);
    LinePanel panel;
    panel.setPos(panelPos);
    scene.addItem(&panel);
    panel.setColorCode(code);
    QCOMPARE(panel.shownColorCode(), code);
    if (hover) {
        movePointer(scene, panel.mapToScene(QPointF(300, 30)));
        QVERIFY(panel.isHovered());
    }

    // The fill shows away from the emoticon and the texts.
    QCOMPARE(render(panel).pixel(300, 30), fill);
    const PaintOp box = shapeAt(record(panel), statusBox(false));
    QCOMPARE(box.brush.color().rgb(), fill);
    QCOMPARE(box.pen.color(), QColor(Qt::black));
    QCOMPARE(box.pen.widthF(), hover ? 3.0 : 2.0);
    QCOMPARE(box.pen.capStyle(), Qt::SquareCap);
    QCOMPARE(box.pen.joinStyle(), Qt::BevelJoin);
}

void TestLinePanel::emoticonOnlyForCallColours_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("shown");
    for (bool large : {false, true}) {
        const char* layout = large ? "large" : "normal";
        for (int code = 0; code <= 5; ++code) {
            QTest::addRow("%s, code %d", layout, code) << large << code << (code >= 1 && code <= 4);
        }
    }
}

void TestLinePanel::emoticonOnlyForCallColours()
{
    QFETCH(bool, large);
    QFETCH(int, code);
    QFETCH(bool, shown);

    // The real built-in images must be there, or nothing here could show.
    const QString file = large ? QStringLiteral(":/icons/emoticon_crying.png")
                               : QStringLiteral(":/icons/emoticon_crying_26.png");
    const QPixmap crying(file);
    QVERIFY2(!crying.isNull(), qPrintable(file));
    const int size = large ? 52 : 26;

    LinePanel panel;
    panel.setLarge(large);
    panel.setMood(3);
    panel.setColorCode(code);

    const QVector<PaintOp> pixmaps = record(panel).pixmaps();
    QCOMPARE(pixmaps.size(), shown ? 1 : 0);
    if (shown) {
        QCOMPARE(pixmaps.first().rect, QRectF(QPointF(133, 7), QSizeF(crying.size())));
    }

    // On screen: the image's own pixels appear at (133, 7) or the box's fill
    // stays plain there.
    const QImage image = render(panel);
    const QImage expected = crying.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage area = image.copy(133, 7, size, size);
    int differing = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            differing += area.pixel(x, y) != image.pixel(300, 30) ? 1 : 0;
        }
    }
    if (shown) {
        QVERIFY(differing > size * size / 4);
        const QPoint middle(size / 2, size / 2);
        if (qAlpha(expected.pixel(middle)) == 255) {
            QCOMPARE(area.pixel(middle), expected.pixel(middle));
        }
    } else {
        QCOMPARE(differing, 0);
    }
}

void TestLinePanel::moodChangeRepaintsEmoticon()
{
    // GIVEN a line on hold showing a happy caller
    QGraphicsScene scene(0, 0, 1024, 768);
    LinePanel panel;
    panel.setPos(panelPos);
    scene.addItem(&panel);
    panel.setColorCode(2);
    panel.setMood(1);
    const QImage happy = render(panel);
    SceneUpdates updates(scene);
    QVERIFY(updates.isReady());

    // WHEN only the mood changes
    panel.setMood(4);

    // THEN the status box, which holds the emoticon, is repainted at once
    // and now shows another picture
    QCOMPARE(updates.take(), SceneUpdates::regionFor(statusBox(false).translated(panelPos)));
    QCOMPARE(panel.shownMood(), 4);
    QVERIFY(render(panel).copy(133, 7, 26, 26) != happy.copy(133, 7, 26, 26));
}

void TestLinePanel::repaintRegions_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<Setter>("setter");
    QTest::addColumn<QRectF>("region");

    for (bool large : {false, true}) {
        const char* layout = large ? "large" : "normal";
        const QRectF whole(0, 0, 680, large ? 110 : 55);
        const QRectF box = statusBox(large);
        // A text's repaint takes in the 4 units below its box that its
        // descenders may reach.
        const auto text = [](const QRectF& box) { return box.adjusted(0, 0, 0, 4); };
        const QRectF lineNumber = text(QRectF(62, 5, 40, 18));
        const QRectF gender = text(large ? QRectF(190, 28, 30, 12) : QRectF(140, 34, 30, 12));
        const QRectF timer = text(large ? QRectF(455, 10, 100, 28) : QRectF(455, 10, 100, 18));
        const QRectF headline = text(large ? QRectF(140, 58, 420, 28) : QRectF(170, 10, 275, 18));
        const QRectF detail = text(large ? QRectF(140, 78, 420, 28) : QRectF(170, 27, 385, 18));

        QTest::addRow("%s: line number", layout)
            << large << Setter([](LinePanel& p) { p.setLineNumber(7); }) << lineNumber;
        QTest::addRow("%s: colour code", layout)
            << large << Setter([](LinePanel& p) { p.setColorCode(3); }) << box;
        QTest::addRow("%s: mood", layout)
            << large << Setter([](LinePanel& p) { p.setMood(6); }) << box;
        QTest::addRow("%s: gender mark", layout)
            << large << Setter([](LinePanel& p) { p.setGenderMark("F"); }) << gender;
        QTest::addRow("%s: timer", layout)
            << large << Setter([](LinePanel& p) { p.setTimerText("01:07"); }) << timer;
        QTest::addRow("%s: headline only", layout)
            << large << Setter([](LinePanel& p) { p.setTexts("Ringing", ""); }) << headline;
        QTest::addRow("%s: both texts", layout)
            << large << Setter([](LinePanel& p) { p.setTexts("Ann, Leeds", "Bus fares"); })
            << (headline | detail);
        QTest::addRow("%s: all four texts", layout) << large << Setter([](LinePanel& p) {
            p.setAllTexts("Ann, Leeds", "Bus fares", "F", "00:12");
        }) << (headline | detail | gender | timer);
        QTest::addRow("%s: utility", layout)
            << large << Setter([](LinePanel& p) { p.setUtility(false); }) << whole;
        QTest::addRow("%s: highlighted", layout)
            << large << Setter([](LinePanel& p) { p.setHighlighted(true); }) << whole;
        QTest::addRow("%s: unchanged texts", layout)
            << large << Setter([](LinePanel& p) { p.setAllTexts("", "", "", ""); }) << QRectF();
        QTest::addRow("%s: unchanged line number", layout)
            << large << Setter([](LinePanel& p) { p.setLineNumber(0); }) << QRectF();
        // The detail gives way to the tag in the same row.
        QTest::addRow("%s: state tag", layout)
            << large << Setter([](LinePanel& p) { p.setStateTag("AIR RED"); }) << detail;
        QTest::addRow("%s: unchanged state tag", layout)
            << large << Setter([](LinePanel& p) { p.setStateTag(""); }) << QRectF();
    }
}

void TestLinePanel::repaintRegions()
{
    QFETCH(bool, large);
    QFETCH(Setter, setter);
    QFETCH(QRectF, region);

    // GIVEN a panel placed as the first line, its first paint done
    QGraphicsScene scene(0, 0, 1024, 768);
    LinePanel panel;
    panel.setLarge(large);
    panel.setPos(panelPos);
    scene.addItem(&panel);
    SceneUpdates updates(scene);
    QVERIFY(updates.isReady());

    // WHEN one setter runs
    setter(panel);

    // THEN exactly its region is repainted (the union, when it has several)
    // (a null region: nothing at all)
    const QRegion expected =
        region.isNull() ? QRegion() : SceneUpdates::regionFor(region.translated(panelPos));
    QCOMPARE(updates.take(), expected);
}

void TestLinePanel::textsUseTheirFontsAndAlignment_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("region");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("rightAligned");

    QTest::newRow("normal: line number")
        << false << "7" << QRectF(62, 5, 40, 18) << 16 << true << false;
    QTest::newRow("normal: utility")
        << false << "U" << QRectF(62, 38, 20, 14) << 12 << false << false;
    QTest::newRow("normal: gender")
        << false << "F" << QRectF(140, 34, 30, 12) << 10 << true << false;
    QTest::newRow("normal: timer")
        << false << "03:21" << QRectF(455, 10, 100, 18) << 12 << true << true;
    QTest::newRow("normal: headline")
        << false << "Ann, Leeds" << QRectF(170, 10, 275, 18) << 12 << true << false;
    QTest::newRow("normal: detail")
        << false << "Bus fares" << QRectF(170, 27, 385, 18) << 12 << false << true;
    QTest::newRow("large: line number")
        << true << "7" << QRectF(62, 5, 40, 18) << 16 << true << false;
    QTest::newRow("large: utility")
        << true << "U" << QRectF(62, 90, 20, 14) << 12 << false << false;
    QTest::newRow("large: gender") << true << "F" << QRectF(190, 28, 30, 12) << 10 << true << false;
    QTest::newRow("large: timer") << true << "03:21" << QRectF(455, 10, 100, 28) << 16 << true
                                  << true;
    QTest::newRow("large: headline")
        << true << "Ann, Leeds" << QRectF(140, 58, 420, 28) << 18 << true << false;
    QTest::newRow("large: detail")
        << true << "Bus fares" << QRectF(140, 78, 420, 28) << 18 << false << true;
}

void TestLinePanel::textsUseTheirFontsAndAlignment()
{
    QFETCH(bool, large);
    QFETCH(QString, text);
    QFETCH(QRectF, region);
    QFETCH(int, pointSize);
    QFETCH(bool, bold);
    QFETCH(bool, rightAligned);

    LinePanel panel;
    panel.setLarge(large);
    panel.setLineNumber(7);
    panel.setAllTexts("Ann, Leeds", "Bus fares", "F", "03:21");

    const PaintOp op = record(panel).text(text);
    QCOMPARE(op.text, text);
    QCOMPARE(op.font.family(), QStringLiteral("Arial"));
    QCOMPARE(op.font.pointSize(), pointSize);
    QCOMPARE(int(op.font.weight()), int(bold ? QFont::Bold : QFont::Normal));
    QCOMPARE(op.pen.color(), QColor(Qt::black));

    // Left- or right-aligned in its region; all of them at its top.
    const qreal x = rightAligned ? op.rect.right() : op.rect.left();
    const qreal expectedX = rightAligned ? region.right() : region.left();
    QVERIFY2(qAbs(x - expectedX) <= 1.0,
             qPrintable(QStringLiteral("%1 at x %2, expected %3").arg(text).arg(x).arg(expectedX)));
    QVERIFY2(qAbs(op.rect.top() - region.top()) <= 1.0,
             qPrintable(QStringLiteral("%1 top at %2, expected %3")
                            .arg(text)
                            .arg(op.rect.top())
                            .arg(region.top())));
}

void TestLinePanel::paintingOrder()
{
    LinePanel panel;
    panel.setLineNumber(4);
    panel.setColorCode(1);
    panel.setMood(2);
    panel.setHighlighted(true);
    panel.setAllTexts("Ann, Leeds", "Bus fares", "F", "03:21");

    const Recording recorder = record(panel);
    QStringList sequence;
    for (const PaintOp& op : recorder.ops) {
        switch (op.kind) {
        case PaintOp::Shape:
            sequence << QStringLiteral("shape");
            break;
        case PaintOp::Pixmap:
            sequence << QStringLiteral("emoticon");
            break;
        case PaintOp::Text:
            sequence << op.text;
            break;
        }
    }
    QCOMPARE(sequence, (QStringList{"shape", "shape", "shape", "4", "U", "emoticon", "F", "03:21",
                                    "Ann, Leeds", "Bus fares"}));

    // Background, then the band (dark while highlighted), then the status box.
    const QVector<PaintOp> shapes = recorder.shapes();
    QCOMPARE(shapes[0].rect, QRectF(0, 0, 680, 55));
    QCOMPARE(shapes[0].brush.color(), QColor(204, 204, 238));
    QCOMPARE(shapes[0].pen.color(), QColor(170, 170, 204));
    QCOMPARE(shapes[0].pen.widthF(), 2.0);
    QCOMPARE(shapes[1].rect, QRectF(55, 0, 575, 55));
    QCOMPARE(shapes[1].brush.color(), QColor(136, 136, 170));
    QCOMPARE(shapes[1].pen.color(), QColor(204, 204, 238));
    QCOMPARE(shapes[1].pen.widthF(), 2.0);
    QCOMPARE(shapes[2].rect, statusBox(false));

    panel.setHighlighted(false);
    QCOMPARE(record(panel).shapes()[1].brush.color(), QColor(170, 170, 204));
    panel.setUtility(false);
    QVERIFY(record(panel).text("U").text.isEmpty());
}

void TestLinePanel::largeLayoutChangesGeometry()
{
    // GIVEN a normal panel in a scene
    QGraphicsScene scene(0, 0, 1024, 768);
    LinePanel panel;
    panel.setPos(panelPos);
    scene.addItem(&panel);
    SceneUpdates updates(scene);
    QVERIFY(updates.isReady());

    // WHEN it becomes large
    panel.setLarge(true);

    // THEN it is twice as high, the scene knows it and repaints all of it
    QVERIFY(panel.isLarge());
    QCOMPARE(panel.rowCount(), 2);
    QCOMPARE(panel.boundingRect(), QRectF(0, 0, 680, 110));
    QCOMPARE(scene.items(panel.mapToScene(QPointF(300, 100))), QList<QGraphicsItem*>{&panel});
    QCOMPARE(updates.take(), SceneUpdates::regionFor(QRectF(0, 0, 680, 110).translated(panelPos)));
    QCOMPARE(shapeAt(record(panel), statusBox(true)).rect, statusBox(true));

    // AND back
    panel.setLarge(false);
    QCOMPARE(panel.rowCount(), 1);
    QCOMPARE(panel.boundingRect(), QRectF(0, 0, 680, 55));
    QVERIFY(scene.items(panel.mapToScene(QPointF(300, 100))).isEmpty());
}

void TestLinePanel::outOfRangeMoodDrawsNoEmoticon()
{
    // A mood the table does not have must not read past it.
    LinePanel panel;
    panel.setColorCode(2);
    for (int mood : {10, -1, 1000}) {
        panel.setMood(mood);
        QCOMPARE(record(panel).pixmaps().size(), 0);
    }
}

void TestLinePanel::textsKeepTheirDescendersButNotTheirOverflow()
{
    // Arial's lines are taller than the text boxes (16 points in the line
    // number's 18-unit box): the bottoms of the digits and the descenders must
    // still show below the box, while a text too long for its box is cut at
    // the box's side rather than painting over its neighbours. (Idle panels:
    // the status box is pale, so anything darker than grey 200 is ink.)
    const auto darkIn = [](const QImage& image, const QRect& area, int below) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += qGray(image.pixel(x, y)) < below ? 1 : 0;
            }
        }
        return count;
    };

    // The line number's box is (62, 5, 40, 18), its text top-aligned: the
    // digits' ink must reach down to their baseline, wherever that falls.
    LinePanel numbered;
    numbered.setLineNumber(12);
    numbered.setUtility(false);
    const QImage image = render(numbered);
    const QFont font(QStringLiteral("Arial"), 16, QFont::Bold);
    const QFontMetricsF metrics(font, &image);
    const qreal inkBottom = 5 + metrics.ascent() + metrics.tightBoundingRect("12").bottom();
    int lowest = -1;
    for (int y = 0; y < 55; ++y) {
        if (darkIn(image, QRect(62, y, 40, 1), 100) > 0) {
            lowest = y;
        }
    }
    QVERIFY2(
        lowest >= inkBottom - 1.5,
        qPrintable(
            QStringLiteral("digits end at row %1, their ink at %2").arg(lowest).arg(inkBottom)));

    // The detail box is (170, 27, 385, 18): nothing of it may show between
    // the status box's outline and the box's left side.
    LinePanel overlong;
    overlong.setTexts(QString(),
                      QStringLiteral("A detail far too long to fit into the panel's detail box, "
                                     "running on and on past the emoticon and the gender mark"));
    const QImage cut = render(overlong);
    QCOMPARE(darkIn(cut, QRect(133, 27, 37, 18), 200), 0);
    QVERIFY(darkIn(cut, QRect(170, 27, 130, 18), 100) > 0);
    // It keeps its beginning, where the topic is, and gives up its end.
    const Recording drawn = record(overlong);
    bool elided = false;
    for (const PaintOp& op : drawn.texts()) {
        if (op.text.startsWith(QStringLiteral("A detail far too long"))) {
            elided = op.text.endsWith(QChar(0x2026)) && !op.text.contains(QStringLiteral("mark"));
            QVERIFY(op.rect.left() >= 170 - 1);
        }
    }
    QVERIFY(elided);
}

void TestLinePanel::exposedPartPaintsAsTheWhole_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<QRectF>("exposed");
    QTest::addColumn<int>("shapes");
    QTest::addColumn<int>("pixmaps");
    QTest::addColumn<QStringList>("texts");

    // Where a line's tilted lamp overlaps the panel's left end.
    QTest::newRow("under a lamp") << false << QRectF(0, 0, 58, 55) << 2 << 0 << QStringList{};
    QTest::newRow("left of the band") << false << QRectF(0, 8, 50, 40) << 1 << 0 << QStringList{};
    QTest::newRow("under a lamp, large")
        << true << QRectF(0, 40, 58, 70) << 2 << 0 << QStringList{};
    QTest::newRow("line number") << false << QRectF(70, 10, 10, 10) << 2 << 0 << QStringList{"7"};
    // Below the box, where the digits' bottoms still reach.
    QTest::newRow("line number's overhang")
        << false << QRectF(62, 24.5, 30, 2.5) << 2 << 0 << QStringList{"7"};
    QTest::newRow("emoticon") << false << QRectF(134, 8, 4, 4) << 3 << 1 << QStringList{};
    QTest::newRow("timer") << false << QRectF(500, 12, 50, 8) << 3 << 0 << QStringList{"01:23"};
    QTest::newRow("everything") << false << QRectF(0, 0, 680, 55) << 3 << 1
                                << QStringList{"7", "U", "M", "01:23", "Caller", "Topic"};
}

void TestLinePanel::exposedPartPaintsAsTheWhole()
{
    QFETCH(bool, large);
    QFETCH(QRectF, exposed);
    QFETCH(int, shapes);
    QFETCH(int, pixmaps);
    QFETCH(QStringList, texts);

    LinePanel panel;
    panel.setLarge(large);
    panel.setLineNumber(7);
    panel.setColorCode(3);
    panel.setMood(2);
    panel.setAllTexts(QStringLiteral("Caller"), QStringLiteral("Topic"), QStringLiteral("M"),
                      QStringLiteral("01:23"));

    // As a view does: the exposed device pixels, mapped back to the item and
    // cut to its bounding rectangle.
    const QTransform view = QTransform::fromScale(1.3, 1.1);
    const QRect pixels = view.mapRect(exposed).toAlignedRect();
    QStyleOptionGraphicsItem option;
    option.exposedRect = view.inverted().mapRect(QRectF(pixels)) & panel.boundingRect();

    // THEN inside those pixels it looks exactly as when painted whole
    const auto paintThrough = [&](const QStyleOptionGraphicsItem& with) {
        QImage image(900, 130, QImage::Format_RGB32);
        image.fill(QColor(85, 85, 119));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(pixels);
        painter.setTransform(view);
        panel.paint(&painter, &with, nullptr);
        return image;
    };
    QStyleOptionGraphicsItem whole;
    whole.exposedRect = panel.boundingRect();
    QCOMPARE(paintThrough(option), paintThrough(whole));

    // AND it leaves out what lies elsewhere
    PaintRecorder recorder;
    QPainter painter(&recorder);
    panel.paint(&painter, &option, nullptr);
    painter.end();
    const Recording& drawn = recorder.recording;
    QStringList drawnTexts;
    for (const PaintOp& op : drawn.texts()) {
        drawnTexts << op.text;
    }
    QCOMPARE(drawn.shapes().size(), shapes);
    QCOMPARE(drawn.pixmaps().size(), pixmaps);
    QCOMPARE(drawnTexts, texts);
}

void TestLinePanel::stateTagLeadsTheDetailRow_data()
{
    QTest::addColumn<bool>("large");
    QTest::newRow("normal") << false;
    QTest::newRow("large") << true;
}

// The words that tell a state without its colour start the detail row, in
// bold, and the topic keeps the rest of it: neither covers the other.
void TestLinePanel::stateTagLeadsTheDetailRow()
{
    QFETCH(bool, large);
    LinePanel panel;
    panel.setLarge(large);
    panel.setColorCode(1);
    panel.setTexts(QStringLiteral("Ann (Leeds)"), QStringLiteral("Bus fares (third call)"));
    panel.setStateTag(QStringLiteral("AIR RED LOCKED"));
    QCOMPARE(panel.shownStateTag(), QStringLiteral("AIR RED LOCKED"));

    const QRectF row = large ? QRectF(140, 78, 420, 28) : QRectF(170, 27, 385, 18);
    const Recording recording = record(panel);
    const PaintOp tag = recording.text(QStringLiteral("AIR RED LOCKED"));
    QVERIFY(!tag.text.isEmpty());
    QVERIFY(tag.font.bold());
    QVERIFY(qAbs(tag.rect.left() - row.left()) <= 2);
    QVERIFY(row.contains(tag.rect.center()));
    const PaintOp detail = recording.text(QStringLiteral("Bus fares (third call)"));
    QVERIFY(!detail.text.isEmpty());
    QVERIFY2(detail.rect.left() > tag.rect.right(),
             qPrintable(QStringLiteral("detail from %1, tag to %2")
                            .arg(detail.rect.left())
                            .arg(tag.rect.right())));
    QVERIFY(detail.rect.right() <= row.right() + 1);

    // Without a tag the row is the detail's alone again.
    panel.setStateTag(QString());
    QVERIFY(record(panel).text(QStringLiteral("AIR RED LOCKED")).text.isEmpty());
}

void TestLinePanel::overlongTextsEndInAnEllipsis_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("name");
    QTest::addColumn<QRectF>("box");
    QTest::newRow("name") << false << true << QRectF(170, 10, 275, 18);
    QTest::newRow("large name") << true << true << QRectF(140, 58, 420, 28);
    QTest::newRow("large detail") << true << false << QRectF(140, 78, 420, 28);
}

// A name or topic too long for its box gives up its end behind an ellipsis,
// never a letter cut in half; the panel still holds the whole text for the
// tooltip and the screen reader.
void TestLinePanel::overlongTextsEndInAnEllipsis()
{
    QFETCH(bool, large);
    QFETCH(bool, name);
    QFETCH(QRectF, box);
    const QString whole =
        QStringLiteral("Bartholomew Featherstonehaugh-Wolfeschlegel of Llanfairpwllgwyngyll, "
                       "Anglesey, Wales, United Kingdom");
    LinePanel panel;
    panel.setLarge(large);
    panel.setColorCode(1);
    panel.setTexts(name ? whole : QStringLiteral("Ann"), name ? QStringLiteral("Fares") : whole);
    QCOMPARE(name ? panel.shownHeadline() : panel.shownDetail(), whole);

    bool found = false;
    for (const PaintOp& op : record(panel).texts()) {
        if (op.text.startsWith(QStringLiteral("Bartholomew"))) {
            found = true;
            QVERIFY2(op.text.endsWith(QChar(0x2026)), qPrintable(op.text));
            QVERIFY(op.text.size() < whole.size());
            QVERIFY2(op.rect.left() >= box.left() - 1 && op.rect.right() <= box.right() + 1,
                     qPrintable(QStringLiteral("ink from %1 to %2")
                                    .arg(op.rect.left())
                                    .arg(op.rect.right())));
        }
    }
    QVERIFY(found);
}

QTEST_MAIN(TestLinePanel)
#include "tst_linepanel.moc"
