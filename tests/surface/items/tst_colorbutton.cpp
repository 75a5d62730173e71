#include "sceneupdates.h"
#include "surface/items/colorbutton.h"
#include "surface/items/linepanel.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

namespace {

using Mode = ColorButton::BlinkMode;
using Colour = ColorButton::LampColor;
constexpr Mode steady = ColorButton::Steady;
constexpr Mode slow = ColorButton::SlowBlink;
constexpr Mode fast = ColorButton::FastBlink;
constexpr Colour pale = ColorButton::Pale;
constexpr Colour blue = ColorButton::Blue;
constexpr Colour red = ColorButton::Red;
constexpr Colour green = ColorButton::Green;
constexpr Colour yellow = ColorButton::Yellow;

QImage render(ColorButton& button)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    button.paint(&painter, &option, nullptr);
    return image;
}

// Face colour of each set, to tell from the pixels which set is painted.
const QRgb faceOf[5] = {qRgb(221, 221, 255), qRgb(0, 110, 255), qRgb(255, 0, 0), qRgb(0, 204, 0),
                        qRgb(255, 255, 102)};

// The middle of a 54 by 27 button's face.
const QPoint faceCentre(28, 16);

// A line's panel with its tilted ANSWER lamp where a line puts them, seen
// through a view scaled as a resized unit window scales it.
struct LampScene
{
    QGraphicsScene scene{0, 0, 150, 130};
    LinePanel panel;
    ColorButton lamp{true};
    QGraphicsView view{&scene};

    LampScene(qreal scaleX, qreal scaleY)
    {
        scene.setBackgroundBrush(QColor(85, 85, 119));
        panel.setPos(5, 65);
        panel.setLineNumber(1);
        panel.setTexts(QStringLiteral("Ringing"), QString());
        lamp.setPos(5, 101);
        lamp.setZValue(1);
        lamp.setText(QStringLiteral("ANSWER"));
        scene.addItem(&panel);
        scene.addItem(&lamp);
        view.setRenderHint(QPainter::Antialiasing);
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setTransform(QTransform::fromScale(scaleX, scaleY));
        view.resize(320, 260);
    }
    ~LampScene()
    {
        scene.removeItem(&lamp);
        scene.removeItem(&panel);
    }

    QImage grab() { return view.grab().toImage().convertToFormat(QImage::Format_RGB32); }
};

// Largest difference of any channel, and how many pixels differ at all.
QString difference(const QImage& a, const QImage& b, int* worst)
{
    *worst = 0;
    int pixels = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            *worst = std::max(*worst, d);
            pixels += d > 0;
        }
    }
    return QStringLiteral("%1 pixels differ, by up to %2").arg(pixels).arg(*worst);
}

} // namespace

class TestColorButton : public QObject
{
    Q_OBJECT

private slots:
    void initialState();
    void colourSets_data();
    void colourSets();
    void blinkSequence_data();
    void blinkSequence();
    void steadyStateStopsBlinking();
    void tickOnSteadyButtonRepaintsNothing();
    void stateChangeRepaintsTheButton();
    void blinkRepaintsWhatChanges_data();
    void blinkRepaintsWhatChanges();
    void blinkingLooksMatchVectorDrawing_data();
    void blinkingLooksMatchVectorDrawing();
};

void TestColorButton::initialState()
{
    ColorButton button(true);
    QCOMPARE(button.blinkMode(), steady);
    QCOMPARE(button.primaryColor(), pale);
    QCOMPARE(button.alternateColor(), pale);
    QCOMPARE(button.shownColorSet(), pale);
    QCOMPARE(render(button).pixel(faceCentre), faceOf[pale]);
}

void TestColorButton::colourSets_data()
{
    QTest::addColumn<Colour>("set");
    QTest::addColumn<QRgb>("ring");
    QTest::addColumn<QRgb>("face");
    QTest::addColumn<QRgb>("faceOutline");
    QTest::newRow("0 pale") << pale << qRgb(187, 187, 221) << qRgb(221, 221, 255)
                            << qRgb(238, 238, 255);
    QTest::newRow("1 blue") << blue << qRgb(0, 51, 204) << qRgb(0, 110, 255) << qRgb(0, 119, 255);
    QTest::newRow("2 red") << red << qRgb(204, 0, 0) << qRgb(255, 0, 0) << qRgb(255, 51, 51);
    QTest::newRow("3 green") << green << qRgb(0, 153, 0) << qRgb(0, 204, 0) << qRgb(0, 221, 0);
    QTest::newRow("4 yellow") << yellow << qRgb(204, 204, 0) << qRgb(255, 255, 102)
                              << qRgb(255, 255, 204);
}

void TestColorButton::colourSets()
{
    QFETCH(Colour, set);
    QFETCH(QRgb, ring);
    QFETCH(QRgb, face);
    QFETCH(QRgb, faceOutline);

    ColorButton button(false);
    button.setState(steady, set, pale);
    const QImage image = render(button);

    // Rim at the far left, ring just inside it, the face's outline at its
    // left end (5, 16) and the face in the middle.
    QCOMPARE(image.pixel(0, 13), qRgb(51, 51, 85));
    QCOMPARE(image.pixel(3, 13), ring);
    QCOMPARE(image.pixel(5, 16), faceOutline);
    QCOMPARE(image.pixel(faceCentre), face);
    QCOMPARE(button.shownColorSet(), set);
}

void TestColorButton::blinkSequence_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<Colour>("alternate");
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QList<Colour>>("shown");

    QTest::newRow("fast red and pale")
        << fast << red << pale << QList<int>{0, 1, 2, 3} << QList<Colour>{red, pale, red, pale};
    QTest::newRow("slow green and pale")
        << slow << green << pale << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}
        << QList<Colour>{green, green, pale, pale, green, green, pale, pale, green};
    // setState shows the primary set at once; the next qualifying tick goes
    // on with the counter's own phase.
    QTest::newRow("slow starting in the off phase")
        << slow << blue << yellow << QList<int>{2, 3, 4} << QList<Colour>{yellow, yellow, blue};
    QTest::newRow("fast starting on an odd tick")
        << fast << green << yellow << QList<int>{5, 6} << QList<Colour>{yellow, green};
    // The counter is taken as unsigned, so its wrap keeps the rhythm.
    QTest::newRow("fast across the counter's wrap")
        << fast << red << pale << QList<int>{2147483646, 2147483647, int(-2147483647 - 1)}
        << QList<Colour>{red, pale, red};
}

void TestColorButton::blinkSequence()
{
    QFETCH(Mode, mode);
    QFETCH(Colour, colour);
    QFETCH(Colour, alternate);
    QFETCH(QList<int>, ticks);
    QFETCH(QList<Colour>, shown);

    ColorButton button(true);
    button.setState(mode, colour, alternate);
    QCOMPARE(button.blinkMode(), mode);
    QCOMPARE(button.primaryColor(), colour);
    QCOMPARE(button.alternateColor(), alternate);
    QCOMPARE(button.shownColorSet(), colour);

    for (int i = 0; i < ticks.size(); ++i) {
        button.blink(ticks[i]);
        QVERIFY2(button.shownColorSet() == shown[i],
                 qPrintable(QStringLiteral("tick %1 shows set %2, expected %3")
                                .arg(ticks[i])
                                .arg(button.shownColorSet())
                                .arg(shown[i])));
        QCOMPARE(render(button).pixel(faceCentre), faceOf[shown[i]]);
    }
}

void TestColorButton::steadyStateStopsBlinking()
{
    // GIVEN a lamp blinking fast and caught in its off phase
    ColorButton button(true);
    button.setState(fast, red, pale);
    button.blink(1);
    QCOMPARE(button.shownColorSet(), pale);

    // WHEN it is made steady yellow
    button.setState(steady, yellow, pale);

    // THEN it shows yellow at once and the ticks no longer change it
    QCOMPARE(button.shownColorSet(), yellow);
    for (int tick = 2; tick < 8; ++tick) {
        button.blink(tick);
        QCOMPARE(button.shownColorSet(), yellow);
    }
    QCOMPARE(render(button).pixel(faceCentre), faceOf[yellow]);
}

void TestColorButton::tickOnSteadyButtonRepaintsNothing()
{
    QGraphicsScene scene(0, 0, 1024, 768);
    ColorButton neverBlinked(true);
    ColorButton stopped(true);
    neverBlinked.setPos(5, 101);
    stopped.setPos(75, 101);
    scene.addItem(&neverBlinked);
    scene.addItem(&stopped);
    stopped.setState(slow, green, pale);
    stopped.setState(steady, green, pale);
    SceneUpdates updates(scene);
    QVERIFY(updates.isReady());

    for (int tick = 0; tick < 8; ++tick) {
        neverBlinked.blink(tick);
        stopped.blink(tick);
    }
    QCOMPARE(updates.take(), QRegion());

    // A blinking lamp in the same scene does get repainted, so the silence
    // above is the buttons', not the scene's.
    stopped.setState(fast, green, pale);
    updates.take();
    stopped.blink(1);
    const QRegion blinked = updates.take();
    QVERIFY(!blinked.isEmpty());
    QVERIFY(SceneUpdates::regionFor(stopped.sceneBoundingRect()).contains(blinked.boundingRect()));
}

void TestColorButton::stateChangeRepaintsTheButton()
{
    QGraphicsScene scene(0, 0, 1024, 768);
    ColorButton button(false);
    button.setSize(30, 30);
    button.setPos(175, 18);
    scene.addItem(&button);
    SceneUpdates updates(scene);
    QVERIFY(updates.isReady());

    const QRegion whole = SceneUpdates::regionFor(QRectF(175, 18, 30, 30));
    button.setState(steady, green, pale);
    QCOMPARE(updates.take(), whole);
    button.setText(QStringLiteral("AA"));
    QCOMPARE(updates.take(), whole);

    // Restating what it already shows repaints nothing.
    button.setState(steady, green, pale);
    button.setText(QStringLiteral("AA"));
    QCOMPARE(updates.take(), QRegion());

    // A blinking lamp caught in its off phase goes back to its primary set
    // at once when its state is restated, so that is repainted.
    button.setState(fast, red, pale);
    updates.take();
    button.blink(1);
    QCOMPARE(button.shownColorSet(), pale);
    updates.take();
    button.setState(fast, red, pale);
    QCOMPARE(button.shownColorSet(), red);
    QCOMPARE(updates.take(), whole);
}

void TestColorButton::blinkRepaintsWhatChanges_data()
{
    QTest::addColumn<bool>("rotated");
    QTest::addColumn<QPointF>("pos");
    QTest::addColumn<QString>("label");
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<Colour>("alternate");
    QTest::newRow("ANSWER, red and pale") << true << QPointF(5, 101) << "ANSWER" << red << pale;
    QTest::newRow("HOLD, green and yellow")
        << true << QPointF(75, 101) << "HOLD" << green << yellow;
    QTest::newRow("upright, two lines") << false << QPointF(175, 70) << "AU\nTO" << blue << pale;
}

void TestColorButton::blinkRepaintsWhatChanges()
{
    QFETCH(bool, rotated);
    QFETCH(QPointF, pos);
    QFETCH(QString, label);
    QFETCH(Colour, colour);
    QFETCH(Colour, alternate);

    // GIVEN a blinking lamp over a line panel, as a line lays them out
    QGraphicsScene scene(0, 0, 1024, 768);
    scene.setBackgroundBrush(QColor(85, 85, 119));
    LinePanel panel;
    panel.setPos(5, 65);
    panel.setLineNumber(1);
    ColorButton lamp(rotated);
    lamp.setPos(pos);
    lamp.setZValue(1);
    lamp.setText(label);
    scene.addItem(&panel);
    scene.addItem(&lamp);
    SceneUpdates updates(scene);
    QVERIFY(updates.isReady());
    lamp.setState(fast, colour, alternate);
    updates.take();

    const auto render = [&scene] {
        QImage image(1024, 768, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(0, 0, 1024, 768), QRectF(0, 0, 1024, 768));
        return image;
    };
    for (int tick = 1; tick <= 2; ++tick) {
        // WHEN it changes phase
        const QImage before = render();
        lamp.blink(tick);
        const QRegion painted = updates.take();
        const QImage after = render();

        // THEN every pixel that changed is repainted, and no more than the
        // lamp's own bounds: the panel's band beside a tilted lamp is not
        QRegion changed;
        for (int y = 0; y < 768; ++y) {
            for (int x = 0; x < 1024; ++x) {
                if (before.pixel(x, y) != after.pixel(x, y)) {
                    changed += QRect(x, y, 1, 1);
                }
            }
        }
        QVERIFY(!changed.isEmpty());
        QVERIFY2((changed - painted).isEmpty(),
                 qPrintable(QStringLiteral("%1 changed pixels not repainted")
                                .arg((changed - painted).rectCount())));
        QVERIFY(SceneUpdates::regionFor(lamp.sceneBoundingRect()).contains(painted.boundingRect()));
        if (rotated) {
            QVERIFY(painted.boundingRect().right() < pos.x() + 54);
        }
    }
}

void TestColorButton::blinkingLooksMatchVectorDrawing_data()
{
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<Colour>("alternate");
    QTest::addColumn<qreal>("scaleX");
    QTest::addColumn<qreal>("scaleY");
    QTest::newRow("green and pale, unscaled") << green << pale << 1.0 << 1.0;
    QTest::newRow("green and pale, widened") << green << pale << 1.37 << 1.21;
    QTest::newRow("red and pale, shrunk") << red << pale << 0.83 << 0.71;
    QTest::newRow("green and yellow, widened") << green << yellow << 1.21 << 1.37;
    QTest::newRow("blue and red, odd scale") << blue << red << 1.113 << 0.977;
}

void TestColorButton::blinkingLooksMatchVectorDrawing()
{
    QFETCH(Colour, colour);
    QFETCH(Colour, alternate);
    QFETCH(qreal, scaleX);
    QFETCH(qreal, scaleY);

    // GIVEN a blinking lamp, repainted from its cached looks, and a steady
    // lamp, drawn as vectors, in the same place through the same view
    LampScene blinking(scaleX, scaleY);
    LampScene steady(scaleX, scaleY);
    blinking.lamp.setState(fast, colour, alternate);

    // WHEN each phase is shown (twice, the second time from the cache),
    // after a new label and after a rescale of the view
    int worst = 0;
    const auto compareWith = [&](Colour set, const char* when) {
        steady.lamp.setState(ColorButton::Steady, set, pale);
        QCOMPARE(blinking.lamp.shownColorSet(), set);
        const QString report = difference(blinking.grab(), steady.grab(), &worst);
        // THEN the pixels are the vector drawing's, but for rounding at
        // antialiased edges: a bitmap's edge pixels are rounded once when
        // drawn onto transparency and again when blended onto the panel,
        // the vectors' once. Where the rim's and the ring's edges share a
        // pixel that makes two steps of 255; a wrong place, scale, colour or
        // label differs by far more.
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("%1: %2").arg(when, report)));
    };
    for (int tick = 0; tick < 4; ++tick) {
        blinking.lamp.blink(tick);
        compareWith(tick % 2 ? alternate : colour, "phase");
    }
    QCOMPARE(blinking.lamp.cachedLooks(), colour == alternate ? 1 : 2);

    blinking.lamp.setText(QStringLiteral("HOLD"));
    steady.lamp.setText(QStringLiteral("HOLD"));
    compareWith(blinking.lamp.shownColorSet(), "new label");

    blinking.view.setTransform(QTransform::fromScale(scaleX * 1.25, scaleY));
    steady.view.setTransform(QTransform::fromScale(scaleX * 1.25, scaleY));
    compareWith(blinking.lamp.shownColorSet(), "rescaled");

    // A lamp made steady gives its looks up.
    blinking.lamp.setState(ColorButton::Steady, colour, pale);
    QCOMPARE(blinking.lamp.cachedLooks(), 0);
}

QTEST_MAIN(TestColorButton)
#include "tst_colorbutton.moc"
