#include "paintrecorder.h"
#include "surface/items/colorbutton.h"
#include "surface/items/dropbutton.h"
#include "surface/items/miscbutton.h"
#include "tests/support/contrast.h"
#include "tests/support/scenemouse.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <memory>

namespace {

enum class Kind { Color, Drop, Misc };

// Builds a button of the given kind and size as its owner would.
std::unique_ptr<SurfaceButton> makeButton(Kind kind, int w, int h)
{
    switch (kind) {
    case Kind::Color: {
        auto button = std::make_unique<ColorButton>(false);
        button->setSize(w, h);
        return button;
    }
    case Kind::Drop: {
        auto button = std::make_unique<DropButton>();
        button->setWidth(w);
        return button;
    }
    case Kind::Misc: {
        auto button = std::make_unique<MiscButton>();
        button->setWidth(w);
        return button;
    }
    }
    return nullptr;
}

QImage render(QGraphicsItem& item)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
    return image;
}

// Bounding box of the pixels that pass `test`.
template <typename Test> QRect extent(const QImage& image, Test test)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(image.pixel(x, y))) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// The raster engine covers an ellipse drawn in (x, y, w, h) with an n-wide pen
// from x - n/2 to x + w inclusive (likewise vertically).
QRect expectedExtent(const QRect& r, int penWidth)
{
    return QRect(QPoint(r.x() - penWidth / 2, r.y() - penWidth / 2),
                 QPoint(r.x() + r.width(), r.y() + r.height()));
}

QPointF centreOf(const QGraphicsItem& item)
{
    return item.mapToScene(item.boundingRect().center());
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestSurfaceButton : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void nonLeftPressesDoNothing_data();
    void nonLeftPressesDoNothing();
    void dragOffStillReleases_data();
    void dragOffStillReleases();
    void otherButtonDoesNotEndThePress();
    void construction_data();
    void construction();
    void label_data();
    void label();
    void labelStandsOutFromTheFace_data();
    void labelStandsOutFromTheFace();
};

void TestSurfaceButton::geometry_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QRgb>("rimColour");
    QTest::addColumn<QRgb>("ringColour");
    QTest::addColumn<int>("outlineWidth");
    QTest::addColumn<QRect>("rim");
    QTest::addColumn<QRect>("ring");
    QTest::addColumn<QRect>("face");

    const QRgb colourRim = qRgb(51, 51, 85);
    const QRgb paleRing = qRgb(187, 187, 221);
    QTest::newRow("lamp 54x27") << Kind::Color << 54 << 27 << false << colourRim << paleRing << 1
                                << QRect(0, 0, 54, 27) << QRect(2, 2, 49, 22)
                                << QRect(5, 6, 46, 20);
    QTest::newRow("lamp 54x27 pressed")
        << Kind::Color << 54 << 27 << true << colourRim << paleRing << 1 << QRect(0, 0, 54, 27)
        << QRect(2, 2, 49, 22) << QRect(4, 4, 46, 20);
    QTest::newRow("lamp 30x30") << Kind::Color << 30 << 30 << false << colourRim << paleRing << 1
                                << QRect(0, 0, 30, 30) << QRect(1, 1, 27, 27)
                                << QRect(3, 3, 25, 25);
    QTest::newRow("lamp 30x30 pressed")
        << Kind::Color << 30 << 30 << true << colourRim << paleRing << 1 << QRect(0, 0, 30, 30)
        << QRect(1, 1, 27, 27) << QRect(2, 2, 25, 25);
    const QRgb dropRing = qRgb(153, 0, 0);
    QTest::newRow("drop 40") << Kind::Drop << 40 << 40 << false << colourRim << dropRing << 3
                             << QRect(0, 0, 40, 40) << QRect(2, 2, 36, 36) << QRect(4, 5, 34, 34);
    QTest::newRow("drop 40 pressed")
        << Kind::Drop << 40 << 40 << true << colourRim << dropRing << 3 << QRect(0, 0, 40, 40)
        << QRect(2, 2, 36, 36) << QRect(3, 3, 34, 34);
    const QRgb miscRim = qRgb(17, 17, 17);
    const QRgb miscRing = qRgb(51, 51, 51);
    QTest::newRow("misc 44") << Kind::Misc << 44 << 44 << false << miscRim << miscRing << 3
                             << QRect(0, 0, 44, 44) << QRect(2, 2, 40, 40) << QRect(4, 6, 38, 38);
    QTest::newRow("misc 44 pressed")
        << Kind::Misc << 44 << 44 << true << miscRim << miscRing << 3 << QRect(0, 0, 44, 44)
        << QRect(2, 2, 40, 40) << QRect(4, 4, 38, 38);
    QTest::newRow("misc 38") << Kind::Misc << 38 << 38 << false << miscRim << miscRing << 3
                             << QRect(0, 0, 38, 38) << QRect(1, 1, 35, 35) << QRect(4, 5, 33, 33);
    QTest::newRow("misc 38 pressed")
        << Kind::Misc << 38 << 38 << true << miscRim << miscRing << 3 << QRect(0, 0, 38, 38)
        << QRect(1, 1, 35, 35) << QRect(3, 3, 33, 33);
}

void TestSurfaceButton::geometry()
{
    QFETCH(Kind, kind);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, pressed);
    QFETCH(QRgb, rimColour);
    QFETCH(QRgb, ringColour);
    QFETCH(int, outlineWidth);
    QFETCH(QRect, rim);
    QFETCH(QRect, ring);
    QFETCH(QRect, face);

    // GIVEN a button in a scene (which outlives it), pressed through a real left press when asked
    QGraphicsScene scene;
    std::unique_ptr<SurfaceButton> button = makeButton(kind, w, h);
    scene.addItem(button.get());
    if (pressed) {
        sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, centreOf(*button), Qt::LeftButton,
                       Qt::LeftButton);
    }
    QCOMPARE(button->isPressed(), pressed);
    QCOMPARE(button->boundingRect(), QRectF(0, 0, w, h));

    // WHEN it paints (without antialiasing, so the layers have crisp edges)
    const QImage image = render(*button);

    // THEN everything drawn is the rim ellipse; everything inside the ring is
    // the face ellipse with its outline (and the label); the ring shows
    // around the face, which overhangs it below and to the right while up,
    // so its far corner is checked by the pressed rows.
    const auto drawn = [](QRgb p) { return qAlpha(p) != 0; };
    const auto insideRim = [&](QRgb p) { return drawn(p) && p != rimColour; };
    const auto insideRing = [&](QRgb p) { return insideRim(p) && p != ringColour; };
    const QRect ringExtent = expectedExtent(ring, 1);
    const QRect faceExtent = expectedExtent(face, outlineWidth);
    QCOMPARE(extent(image, drawn), expectedExtent(rim, 1));
    QCOMPARE(extent(image, insideRing), faceExtent);
    QCOMPARE(extent(image, insideRim), ringExtent | faceExtent);
    const QRect ringColoured = extent(image, [&](QRgb p) { return p == ringColour; });
    QVERIFY(!ringColoured.isEmpty());
    QVERIFY(ringExtent.contains(ringColoured));
    QCOMPARE(image.pixel(0, rim.height() / 2), rimColour);
}

void TestSurfaceButton::nonLeftPressesDoNothing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("buttonCode");
    QTest::newRow("lamp right") << Kind::Color << int(Qt::RightButton);
    QTest::newRow("lamp middle") << Kind::Color << int(Qt::MiddleButton);
    QTest::newRow("drop right") << Kind::Drop << int(Qt::RightButton);
    QTest::newRow("drop middle") << Kind::Drop << int(Qt::MiddleButton);
    QTest::newRow("misc right") << Kind::Misc << int(Qt::RightButton);
    QTest::newRow("misc middle") << Kind::Misc << int(Qt::MiddleButton);
}

void TestSurfaceButton::nonLeftPressesDoNothing()
{
    QFETCH(Kind, kind);
    QFETCH(int, buttonCode);
    const auto mouseButton = Qt::MouseButton(buttonCode);

    QGraphicsScene scene;
    std::unique_ptr<SurfaceButton> button = makeButton(kind, 44, 44);
    scene.addItem(button.get());
    const QImage before = render(*button);
    QSignalSpy pressedSpy(button.get(), &SurfaceButton::buttonPressed);
    QSignalSpy releasedSpy(button.get(), &SurfaceButton::buttonReleased);

    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, centreOf(*button), mouseButton,
                   mouseButton);
    QVERIFY(!button->isPressed());
    QCOMPARE(render(*button), before);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, centreOf(*button), mouseButton,
                   Qt::NoButton);

    QCOMPARE(pressedSpy.count(), 0);
    QCOMPARE(releasedSpy.count(), 0);
    QVERIFY(!button->isPressed());
}

void TestSurfaceButton::dragOffStillReleases_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("lamp") << Kind::Color;
    QTest::newRow("drop") << Kind::Drop;
    QTest::newRow("misc") << Kind::Misc;
}

void TestSurfaceButton::dragOffStillReleases()
{
    QFETCH(Kind, kind);

    // GIVEN a button in a scene, away from the scene's origin
    QGraphicsScene scene(0, 0, 1024, 768);
    std::unique_ptr<SurfaceButton> button = makeButton(kind, 44, 44);
    scene.addItem(button.get());
    button->setPos(300, 300);
    const QImage up = render(*button);
    QStringList events;
    connect(button.get(), &SurfaceButton::buttonPressed, this, [&] { events << "pressed"; });
    connect(button.get(), &SurfaceButton::buttonReleased, this, [&] { events << "released"; });

    // WHEN the left button goes down on it and the pointer is dragged away
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, centreOf(*button), Qt::LeftButton,
                   Qt::LeftButton);
    QCOMPARE(events, QStringList{"pressed"});
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(900, 700), Qt::NoButton,
                   Qt::LeftButton);

    // THEN it stays drawn pressed until the release, which it still receives
    QVERIFY(button->isPressed());
    QVERIFY(render(*button) != up);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(900, 700), Qt::LeftButton,
                   Qt::NoButton);
    QCOMPARE(events, (QStringList{"pressed", "released"}));
    QVERIFY(!button->isPressed());
    QCOMPARE(render(*button), up);
}

void TestSurfaceButton::otherButtonDoesNotEndThePress()
{
    // While the left button holds the grab, the scene hands the right button's
    // press and release to the button as well; neither may count.
    QGraphicsScene scene;
    MiscButton button;
    scene.addItem(&button);
    QSignalSpy pressedSpy(&button, &SurfaceButton::buttonPressed);
    QSignalSpy releasedSpy(&button, &SurfaceButton::buttonReleased);

    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, centreOf(button), Qt::LeftButton,
                   Qt::LeftButton);
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, centreOf(button), Qt::RightButton,
                   Qt::LeftButton | Qt::RightButton);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, centreOf(button), Qt::RightButton,
                   Qt::LeftButton);
    QCOMPARE(pressedSpy.count(), 1);
    QCOMPARE(releasedSpy.count(), 0);
    QVERIFY(button.isPressed());

    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, centreOf(button), Qt::LeftButton,
                   Qt::NoButton);
    QCOMPARE(releasedSpy.count(), 1);
    QVERIFY(!button.isPressed());
}

void TestSurfaceButton::construction_data()
{
    QTest::addColumn<QObject*>("object");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<qreal>("rotation");
    // Owned by the test object, so they outlive the rows.
    QTest::newRow("rotated lamp") << static_cast<QObject*>(new ColorButton(true))
                                  << QRectF(0, 0, 54, 27) << qreal(-45);
    QTest::newRow("upright lamp") << static_cast<QObject*>(new ColorButton(false))
                                  << QRectF(0, 0, 54, 27) << qreal(0);
    QTest::newRow("drop") << static_cast<QObject*>(new DropButton) << QRectF(0, 0, 40, 40)
                          << qreal(-45);
    QTest::newRow("misc") << static_cast<QObject*>(new MiscButton) << QRectF(0, 0, 44, 44)
                          << qreal(0);
}

void TestSurfaceButton::construction()
{
    QFETCH(QObject*, object);
    QFETCH(QRectF, bounds);
    QFETCH(qreal, rotation);
    std::unique_ptr<SurfaceButton> button(qobject_cast<SurfaceButton*>(object));
    QVERIFY(button);

    QCOMPARE(button->boundingRect(), bounds);
    QCOMPARE(button->rotation(), rotation);
    // Rotated about the top-left corner: the origin stays put and the far
    // end of the top edge rises up to the right.
    QCOMPARE(button->transformOriginPoint(), QPointF(0, 0));
    QCOMPARE(button->mapToScene(QPointF(0, 0)), QPointF(0, 0));
    if (rotation != 0) {
        const QPointF topRight = button->mapToScene(QPointF(bounds.width(), 0));
        QVERIFY(topRight.x() > 0);
        QVERIFY(topRight.y() < 0);
    }
    QVERIFY(!button->isPressed());
    QCOMPARE(button->label(), QString());
    QCOMPARE(button->acceptedMouseButtons(), Qt::MouseButtons(Qt::LeftButton));
}

void TestSurfaceButton::label_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("drawn");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QRectF>("face");
    QTest::addColumn<int>("dpi");
    // Rows at the sizes the owners use. In Arial "ANSWER", "DROP", "BUSY"
    // and "PRIO" are wider than their faces.
    const QColor grey(221, 221, 221);
    QTest::newRow("lamp ANSWER") << Kind::Color << 54 << 27 << "ANSWER" << QStringList{"ANSWER"}
                                 << 8 << QColor(Qt::black) << QRectF(5, 6, 46, 20) << 96;
    QTest::newRow("lamp AIR") << Kind::Color << 54 << 27 << "AIR" << QStringList{"AIR"} << 8
                              << QColor(Qt::black) << QRectF(5, 6, 46, 20) << 96;
    QTest::newRow("header lamp AA") << Kind::Color << 30 << 30 << "AA" << QStringList{"AA"} << 8
                                    << QColor(Qt::black) << QRectF(3, 3, 25, 25) << 96;
    QTest::newRow("drop ignores its text")
        << Kind::Drop << 40 << 40 << "HOLD" << QStringList{"DROP"} << 9 << QColor(Qt::white)
        << QRectF(4, 5, 34, 34) << 96;
    QTest::newRow("misc NEXT") << Kind::Misc << 44 << 44 << "NEXT" << QStringList{"NEXT"} << 10
                               << grey << QRectF(4, 6, 38, 38) << 96;
    QTest::newRow("misc BUSY") << Kind::Misc << 44 << 44 << "BUSY" << QStringList{"BUSY"} << 10
                               << grey << QRectF(4, 6, 38, 38) << 96;
    QTest::newRow("misc two lines")
        << Kind::Misc << 44 << 44 << "UN-\nBUSY" << QStringList{"UN-", "BUSY"} << 10 << grey
        << QRectF(4, 6, 38, 38) << 96;
    QTest::newRow("misc PRIO at 38") << Kind::Misc << 38 << 38 << "PRIO" << QStringList{"PRIO"}
                                     << 10 << grey << QRectF(4, 5, 33, 33) << 96;
    // On a denser screen than the primary one the label is larger in scene
    // units and must still be fitted on that screen.
    QTest::newRow("lamp ANSWER at 144 dpi")
        << Kind::Color << 54 << 27 << "ANSWER" << QStringList{"ANSWER"} << 8 << QColor(Qt::black)
        << QRectF(5, 6, 46, 20) << 144;
}

void TestSurfaceButton::label()
{
    QFETCH(Kind, kind);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QString, text);
    QFETCH(QStringList, drawn);
    QFETCH(int, pointSize);
    QFETCH(QColor, colour);
    QFETCH(QRectF, face);
    QFETCH(int, dpi);

    std::unique_ptr<SurfaceButton> button = makeButton(kind, w, h);
    button->setText(text);
    QCOMPARE(button->label(), text);
    const QVector<PaintOp> texts = recordPaint(*button, dpi).texts();
    QCOMPARE(texts.size(), drawn.size());
    for (int i = 0; i < texts.size(); ++i) {
        const PaintOp& op = texts[i];
        QCOMPARE(op.text, drawn[i]);
        QCOMPARE(op.font.family(), QStringLiteral("Arial"));
        QCOMPARE(op.font.pointSize(), pointSize);
        QCOMPARE(int(op.font.weight()), int(QFont::Bold));
        QVERIFY(op.font.styleStrategy() & QFont::PreferAntialias);
        QCOMPARE(op.pen.color(), colour);
        QVERIFY2(qAbs(op.rect.center().x() - face.center().x()) <= 1.0,
                 qPrintable(QStringLiteral("%1 not centred").arg(op.text)));
        // Whole within the face: the face clips the label, so a wider label
        // would lose the edges of its first and last letters.
        QVERIFY2(op.rect.left() >= face.left() - 0.5 && op.rect.right() <= face.right() + 0.5,
                 qPrintable(QStringLiteral("%1 spans x %2 to %3, the face %4 to %5")
                                .arg(op.text)
                                .arg(op.rect.left())
                                .arg(op.rect.right())
                                .arg(face.left())
                                .arg(face.right())));
    }
    // Lines stack from top to bottom around the face's middle.
    const qreal top = texts.first().rect.top();
    const qreal bottom = texts.last().rect.bottom();
    QVERIFY(qAbs((top + bottom) / 2 - face.center().y()) <= 2.0);
}

void TestSurfaceButton::labelStandsOutFromTheFace_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("lampColour");
    QTest::addColumn<QString>("text");
    // Every face a label is drawn on: the lamps in each of their colours,
    // DROP and the header's buttons.
    QTest::newRow("lamp off") << Kind::Color << int(ColorButton::Pale) << "HOLD";
    QTest::newRow("lamp blue") << Kind::Color << int(ColorButton::Blue) << "AIR";
    QTest::newRow("lamp red") << Kind::Color << int(ColorButton::Red) << "AIR";
    QTest::newRow("lamp green") << Kind::Color << int(ColorButton::Green) << "ANSWER";
    QTest::newRow("lamp yellow") << Kind::Color << int(ColorButton::Yellow) << "HOLD";
    QTest::newRow("drop") << Kind::Drop << 0 << "DROP";
    QTest::newRow("misc") << Kind::Misc << 0 << "NEXT";
}

// WCAG 2 asks 4.5:1 of text and its background: a label that fails it is
// lost to many low-vision users, the more so on a blinking lamp.
void TestSurfaceButton::labelStandsOutFromTheFace()
{
    QFETCH(Kind, kind);
    QFETCH(int, lampColour);
    QFETCH(QString, text);

    std::unique_ptr<SurfaceButton> button =
        makeButton(kind, kind == Kind::Color ? 54 : 40, kind == Kind::Color ? 27 : 40);
    button->setText(text);
    if (kind == Kind::Color) {
        static_cast<ColorButton*>(button.get())->setState(ColorButton::Steady, ColorButton::LampColor(lampColour), ColorButton::Pale);
    }
    const Recording recording = recordPaint(*button);
    // Rim, ring, face: the label lies on the third.
    const QVector<PaintOp> shapes = recording.shapes();
    QCOMPARE(shapes.size(), 3);
    const QColor face = shapes.at(2).brush.color();
    const QVector<PaintOp> texts = recording.texts();
    QVERIFY(!texts.isEmpty());
    for (const PaintOp& label : texts) {
        const double ratio = contrastRatio(label.pen.color(), face);
        QVERIFY2(ratio >= 4.5,
                 qPrintable(QStringLiteral("%1 in %2 on %3: %4:1")
                                .arg(label.text, label.pen.color().name(), face.name())
                                .arg(ratio, 0, 'f', 2)));
    }
}

QTEST_MAIN(TestSurfaceButton)
#include "tst_surfacebutton.moc"
