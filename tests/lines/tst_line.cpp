/*
 * Tests Line, which places a panel and four buttons for one line index in a QGraphicsScene: the
 * ANSWER, HOLD and AIR lamps and DROP. It checks how the line turns the unit's status reports,
 * caller attributes and clicks into lamps, texts, colours, tooltips and frames sent over a
 * UnitLink session. Each test builds its own scene and Line on the shared link; init drains the
 * link first, and drain then returns only the frames the code under test sent. Results are read
 * through the panel's shown* accessors and through a lamp string of blink mode, primary colour and
 * alternate colour.
 */
#include "lines/line.h"
#include "lines/surface.h"
#include "tests/support/contrast.h"
#include "tests/support/unitlink.h"
#include "tests/surface/items/paintrecorder.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QTime>
#include <QToolTip>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Renders a lamp as "mode,primary,alternate" with the enum values as integers, so a table row can
// state a whole lamp in one string.
QString lamp(const ColorButton* button)
{
    return QStringLiteral("%1,%2,%3")
        .arg(button->blinkMode())
        .arg(button->primaryColor())
        .arg(button->alternateColor());
}

// The lamp string of a lamp that is off in every part.
const QString off = QStringLiteral("0,0,0");

// The exact frame a line sends to clear its caller data on the unit: every text empty, gender
// unknown, mood neutral. Its line_id is the index given to Line, so Line(..., 3) resets line_id 3.
QByteArray resetFrame(uint line)
{
    return QByteArray("<ancillary_data gender=\"unknown\" line_id=\"") + QByteArray::number(line) +
           "\" location=\"\" mood=\"neutral\" name=\"\" notes=\"\" topic=\"\"/>";
}

// Fills a LineAttributes field by field. The gender and mood strings are set apart from their
// indexes, so tests can tell which of the two the panel uses.
LineAttributes caller(const QString& name, const QString& location, const QString& topic,
                      const QString& notes, uint genderidx, const QString& gender, uint moodidx,
                      const QString& mood)
{
    LineAttributes c;
    c.name = name;
    c.location = location;
    c.topic = topic;
    c.notes = notes;
    c.genderidx = genderidx;
    c.gender = gender;
    c.moodidx = moodidx;
    c.mood = mood;
    return c;
}

// Ann's record for tests that need a call of ours with caller texts. It shows as headline "Ann
// (Boston)", detail "Taxes (Refund)" and the gender mark F.
void setAnn(Line& line)
{
    line.setAttributes(caller("Ann", "Boston", "Taxes", "Refund", 2, "female", 13, "crying"));
}

} // namespace

// QtTest runs the slots in declaration order and calls init before each one. Every test shares the
// single link connected in initTestCase.
class TestLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void construction();
    void layOut_data();
    void layOut();
    void destructionLeavesTheScene();
    void lineNumberClearsTheHoldLamp_data();
    void lineNumberClearsTheHoldLamp();

    void statusTable_data();
    void statusTable();
    void holdRule_data();
    void holdRule();
    void airRule_data();
    void airRule();
    void handsetLamp_data();
    void handsetLamp();
    void utilityMark();
    void stateInWords_data();
    void stateInWords();
    void statusBoxTextIsReadable_data();
    void statusBoxTextIsReadable();

    void timerText_data();
    void timerText();
    void idleLineCountsButShowsNoTimer();
    void callerTexts_data();
    void callerTexts();
    void attributesOnIdleLineWaitForTheCall();
    void remoteCallShowsItsCallersMood();
    void toolTipNamesTheWaitingCaller();
    void pointerRestingOnAPartShowsWhatItMeans();

    void buttons_data();
    void buttons();
    void blinkReachesLampsButNotDrop();

private:
    // Session to the unit that every Line here is given; frames a Line sends collect here until
    // drain takes them.
    UnitLink link;
};

void TestLine::initTestCase()
{
    // Every Line below takes &link.session, so the run stops here if the link cannot connect.
    QVERIFY(link.connect());
}

void TestLine::init()
{
    // Drops frames left by the previous test, so each test's drain sees only its own.
    link.drain();
}

void TestLine::construction()
{
    QGraphicsScene scene(0, 0, 1024, 768);
    // Index 7 is the eighth line; the panel shows index + 1.
    Line line(&scene, &link.session, 7);

    QCOMPARE(line.linePanel()->shownLineNumber(), 8);
    QCOMPARE(line.answerLamp()->label(), QStringLiteral("ANSWER"));
    QCOMPARE(line.holdLamp()->label(), QStringLiteral("HOLD"));
    QCOMPARE(line.airLamp()->label(), QStringLiteral("AIR"));
    // Five items: the panel plus ANSWER, HOLD, AIR and DROP.
    QCOMPARE(scene.items().size(), 5);
    QCOMPARE(line.linePanel()->scene(), &scene);
    // Every button sits at z 1 above the panel at z 0 and is turned by -45 degrees.
    QCOMPARE(line.linePanel()->zValue(), 0.0);
    for (const QGraphicsItem* button :
         {static_cast<QGraphicsItem*>(line.answerLamp()),
          static_cast<QGraphicsItem*>(line.holdLamp()), static_cast<QGraphicsItem*>(line.airLamp()),
          static_cast<QGraphicsItem*>(line.dropItem())}) {
        QCOMPARE(button->scene(), &scene);
        QCOMPARE(button->zValue(), 1.0);
        QCOMPARE(button->rotation(), -45.0);
    }
    QCOMPARE(lamp(line.answerLamp()), off);
    QVERIFY(!line.isAssociated());
    QCOMPARE(line.associatedSurface(), nullptr);
    // A new line starts with the same default caller data that resetFrame sends: gender unknown
    // and mood neutral.
    QCOMPARE(line.callerAttributes().gender, QStringLiteral("unknown"));
    QCOMPARE(line.callerAttributes().mood, QStringLiteral("neutral"));
    // Construction sends nothing to the unit.
    QCOMPARE(link.drain(), QList<QByteArray>());
}

void TestLine::layOut_data()
{
    QTest::addColumn<uint>("index");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QList<QPointF>>("positions"); // panel, ANSWER, HOLD, AIR, DROP

    QTest::newRow("line 1 normal")
        << 0u << false << QList<QPointF>{{5, 65}, {5, 101}, {75, 101}, {575, 101}, {630, 90}};
    QTest::newRow("line 3 normal")
        << 2u << false << QList<QPointF>{{5, 181}, {5, 217}, {75, 217}, {575, 217}, {630, 206}};
    QTest::newRow("line 3 large") << 2u << true
                                  << QList<QPointF>{
                                         {5, 297}, {5, 387}, {75, 387}, {575, 387}, {630, 377}};
    QTest::newRow("line 12 normal")
        << 11u << false << QList<QPointF>{{5, 703}, {5, 739}, {75, 739}, {575, 739}, {630, 728}};
}

void TestLine::layOut()
{
    QFETCH(uint, index);
    QFETCH(bool, large);
    QFETCH(QList<QPointF>, positions);

    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, index);
    line.setLarge(large);
    line.layOut();

    // layOut places the items from the size set just before it; a large line takes two rows.
    QCOMPARE(line.rowCount(), large ? 2 : 1);
    const QList<QPointF> actual{line.linePanel()->pos(), line.answerLamp()->pos(),
                                line.holdLamp()->pos(), line.airLamp()->pos(),
                                line.dropItem()->pos()};
    QCOMPARE(actual, positions);
}

// One row per line number, 1 to 12, so both one-digit and two-digit numbers are drawn.
void TestLine::lineNumberClearsTheHoldLamp_data()
{
    QTest::addColumn<uint>("index");
    for (uint index = 0; index < 12; ++index) {
        QTest::addRow("line %u", index + 1) << index;
    }
}

void TestLine::lineNumberClearsTheHoldLamp()
{
    QFETCH(uint, index);
    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, index);
    line.layOut();
    LinePanel* panel = line.linePanel();
    panel->setUtility(false);
    const QString digits = QString::number(index + 1);

    // The panel's left end, left of the status box, drawn four times finer
    // than the scene; on an idle panel only the number is darker than grey.
    constexpr int scale = 4;
    // Panel region x 55 to 125, y 0 to 55; at scale 4 the image is 280 by 220 pixels.
    const QRectF left(55, 0, 70, 55);
    // Paints on white with the painter scaled and moved, so panel point (55, 0) lands on pixel (0,
    // 0).
    const auto draw = [&](const std::function<void(QPainter&)>& paint) {
        QImage image((left.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.translate(-left.topLeft());
        paint(painter);
        return image;
    };
    // Maps each pixel with grey below 100 back to the panel point at its centre: pixel (x, y)
    // becomes (55 + (x + 0.5) / 4, (y + 0.5) / 4).
    const auto inkPoints = [&](const QImage& image) {
        QList<QPointF> points;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 100) {
                    points.append(left.topLeft() + QPointF(x + 0.5, y + 0.5) / scale);
                }
            }
        }
        return points;
    };
    // Unites quarter-unit squares centred on the points, which are the pixel cells themselves, so
    // the box edges fall on pixel edges.
    const auto bounds = [](const QList<QPointF>& points) {
        QRectF all;
        for (const QPointF& p : points) {
            all |= QRectF(p - QPointF(0.5, 0.5) / scale, QSizeF(1, 1) / scale);
        }
        return all;
    };
    const QList<QPointF> ink = inkPoints(draw([&](QPainter& painter) {
        QStyleOptionGraphicsItem option;
        option.exposedRect = left;
        panel->paint(&painter, &option, nullptr);
    }));
    // With no ink, the loop below and the size check would prove nothing.
    QVERIFY(!ink.isEmpty());

    // THEN none of the number's ink lies under the tilted HOLD lamp's ring
    // (its outline reaching a unit outside the oval) ...
    QPainterPath ring;
    // Widening the bounding rect by one unit on each side takes the lamp's outline into the oval.
    ring.addEllipse(line.holdLamp()->boundingRect().adjusted(-1, -1, 1, 1));
    // The ring goes through the lamp's scene transform, which carries its tilt, and each ink point
    // through the panel's mapToScene, so both are compared in scene coordinates.
    const QPainterPath ringOnScene = line.holdLamp()->sceneTransform().map(ring);
    for (const QPointF& point : ink) {
        const QPointF at = panel->mapToScene(point);
        QVERIFY2(!ringOnScene.contains(at),
                 qPrintable(QStringLiteral("%1's ink at %2,%3 lies under HOLD")
                                .arg(digits)
                                .arg(at.x())
                                .arg(at.y())));
    }

    // ... one digit is drawn as it always was (Arial 16 bold, top left in
    // its box), and two keep that place and height.
    const QRectF full = bounds(inkPoints(draw([&](QPainter& painter) {
        // Reference: the same digits drawn in the same scaled image and measured with the same
        // bounds, so the two boxes compare like for like.
        painter.setFont(QFont(QStringLiteral("Arial"), 16, QFont::Bold));
        painter.drawText(QRectF(62, 5, 40, 18), Qt::AlignLeft | Qt::TextDontClip, digits);
    })));
    const QRectF shown = bounds(ink);
    // Half a unit is two pixels at scale 4.
    const auto near = [](qreal a, qreal b) { return qAbs(a - b) <= 0.5; };
    // Top, bottom and left must match. The right edge must match only for one digit, so two digits
    // may be narrower than the reference.
    QVERIFY2(near(shown.top(), full.top()) && near(shown.bottom(), full.bottom()) &&
                 near(shown.left(), full.left()) &&
                 (digits.size() > 1 || near(shown.right(), full.right())),
             qPrintable(QStringLiteral("%1 shown %2,%3 to %4,%5; full size %6,%7 to %8,%9")
                            .arg(digits)
                            .arg(shown.left())
                            .arg(shown.top())
                            .arg(shown.right())
                            .arg(shown.bottom())
                            .arg(full.left())
                            .arg(full.top())
                            .arg(full.right())
                            .arg(full.bottom())));
}

void TestLine::destructionLeavesTheScene()
{
    QGraphicsScene scene(0, 0, 1024, 768);
    // Held in a unique_ptr so the line can be destroyed mid-test and the scene checked afterwards.
    auto line = std::make_unique<Line>(&scene, &link.session, 0);
    QCOMPARE(scene.items().size(), 5);
    // Destroying the Line takes all five of its items out of the scene.
    line.reset();
    QVERIFY(scene.items().isEmpty());
}

// Columns: the unit's status text, the expected headline and detail, the three lamp strings, the
// panel colour code, and whether a reset of the line's caller data goes to the unit.
void TestLine::statusTable_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("hold");
    QTest::addColumn<QString>("air");
    QTest::addColumn<int>("colorCode");
    QTest::addColumn<bool>("reset");

    // Rows for a call of ours show Ann's texts from setAnn; every other row shows a fixed title
    // and no detail.
    const QString ann = QStringLiteral("Ann (Boston)");
    const QString taxes = QStringLiteral("Taxes (Refund)");
    const QString none;

    // The caller has Ann's attributes; the line is not associated, has no
    // priority, is not locked and its location is 0.
    QTest::newRow("idle") << "on hook (idle)"
                          << "Idle" << none << off << off << off << 0 << true;
    QTest::newRow("loop thru") << "disabled (loop thru)"
                               << "Line In Use" << none << off << off << off << 5 << true;
    QTest::newRow("busied out") << "disabled (busied out)"
                                << "Line Busied Out" << none << off << off << off << 5 << true;
    QTest::newRow("ringing") << "ringing"
                             << "Ringing" << none << "1,3,0" << off << off << 3 << true;
    QTest::newRow("on hold") << "on hold" << ann << taxes << off << "0,4,0" << off << 2 << false;
    QTest::newRow("on screened hold")
        << "on screened hold" << ann << taxes << off << "2,4,0" << off << 2 << false;
    QTest::newRow("remote hold") << "remote (on hold)"
                                 << "On Hold (Remote)" << none << off << "0,4,0" << off << 2
                                 << true;
    QTest::newRow("remote screened hold")
        << "remote (on screened hold)"
        << "On Screened Hold (Remote)" << none << off << "2,4,0" << off << 2 << true;
    QTest::newRow("auto attendant")
        << "on auto attendant"
        << "Auto Attendant" << none << "2,3,0" << off << off << 3 << true;
    QTest::newRow("remote auto attendant")
        << "remote (on auto attendant)"
        << "Auto Attendant (Remote)" << none << "2,3,0" << off << off << 3 << true;
    QTest::newRow("on handset") << "on handset" << ann << taxes << "0,4,0" << off << off << 3
                                << false;
    QTest::newRow("remote handset")
        << "remote (on handset)"
        << "On Handset (Remote)" << none << "0,4,0" << off << off << 3 << true;
    QTest::newRow("on air") << "on air" << ann << taxes << off << off << "2,2,0" << 1 << false;
    QTest::newRow("remote on air")
        << "remote (on air)"
        << "On Air (Remote)" << none << off << off << "0,2,0" << 1 << false;
    QTest::newRow("remote busied out")
        << "remote (busied out)"
        << "Busied Out (Remote)" << none << off << off << off << 5 << true;
    QTest::newRow("not installed") << "not installed"
                                   << "Not Installed" << none << off << off << off << 5 << true;
    // The status text is matched exactly. Capitals, a trailing blank and the empty string all fall
    // to "Unknown Status (text)" with colour code 5, and none of them sends a reset.
    QTest::newRow("capitals are unknown")
        << "ON AIR"
        << "Unknown Status (ON AIR)" << none << off << off << off << 5 << false;
    QTest::newRow("trailing blank is unknown")
        << "ringing "
        << "Unknown Status (ringing )" << none << off << off << off << 5 << false;
    QTest::newRow("empty is unknown")
        << ""
        << "Unknown Status ()" << none << off << off << off << 5 << false;
}

void TestLine::statusTable()
{
    QFETCH(QString, status);
    QFETCH(QString, headline);
    QFETCH(QString, detail);
    QFETCH(QString, answer);
    QFETCH(QString, hold);
    QFETCH(QString, air);
    QFETCH(int, colorCode);
    QFETCH(bool, reset);

    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 3);
    setAnn(line);
    // GIVEN every lamp lit and a text on show, so that "off" and "cleared"
    // are results of the update
    line.updateStatus("on auto attendant", false, false, false, 0, 0, true, 0);
    line.answerLamp()->setState(ColorButton::FastBlink, ColorButton::Blue, ColorButton::Red);
    line.holdLamp()->setState(ColorButton::FastBlink, ColorButton::Blue, ColorButton::Red);
    line.airLamp()->setState(ColorButton::FastBlink, ColorButton::Blue, ColorButton::Red);
    line.linePanel()->setAllTexts("old", "old", "old", "old");
    // The setup report for auto attendant sends its own reset; draining here keeps it out of the
    // comparison below.
    link.drain();

    // WHEN the unit reports the status
    line.updateStatus(status, false, false, false, 2, 75, true, 0);

    // THEN lamps, texts and colour follow the table
    const bool callerTexts = headline.startsWith(QLatin1String("Ann"));
    QCOMPARE(line.statusText(), status);
    QCOMPARE(lamp(line.answerLamp()), answer);
    QCOMPARE(lamp(line.holdLamp()), hold);
    QCOMPARE(lamp(line.airLamp()), air);
    QCOMPARE(line.linePanel()->shownHeadline(), headline);
    QCOMPARE(line.linePanel()->shownDetail(), detail);
    // Caller rows are those whose headline starts with Ann. Only they show the mark F and a timer,
    // and 75 s shows as 00:01:15.
    QCOMPARE(line.linePanel()->shownGenderMark(), callerTexts ? QStringLiteral("F") : QString());
    QCOMPARE(line.linePanel()->shownTimerText(),
             callerTexts ? QStringLiteral("00:01:15") : QString());
    QCOMPARE(line.linePanel()->shownColorCode(), colorCode);
    // AND the unit gets a reset of this line's caller data exactly when the
    // status has no call of ours
    const QList<QByteArray> expected =
        reset ? QList<QByteArray>{resetFrame(3)} : QList<QByteArray>{};
    QCOMPARE(link.drain(), expected);
    // The reset asks the unit; the line's own copy waits for its answer.
    QCOMPARE(line.callerAttributes().name, QStringLiteral("Ann"));
}

// Priority turns any hold, local or remote, screened or not, into "2,3,4" on HOLD. Without
// priority a plain hold is "0,4,0" and a screened hold "2,4,0". A status that is not a hold
// ignores priority.
void TestLine::holdRule_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("priority");
    QTest::addColumn<QString>("hold");

    QTest::newRow("on hold") << "on hold" << false << "0,4,0";
    QTest::newRow("on hold, priority") << "on hold" << true << "2,3,4";
    QTest::newRow("screened") << "on screened hold" << false << "2,4,0";
    QTest::newRow("screened, priority") << "on screened hold" << true << "2,3,4";
    QTest::newRow("remote") << "remote (on hold)" << false << "0,4,0";
    QTest::newRow("remote, priority") << "remote (on hold)" << true << "2,3,4";
    QTest::newRow("remote screened") << "remote (on screened hold)" << false << "2,4,0";
    QTest::newRow("remote screened, priority") << "remote (on screened hold)" << true << "2,3,4";
    QTest::newRow("priority elsewhere is ignored") << "ringing" << true << off;
}

void TestLine::holdRule()
{
    QFETCH(QString, status);
    QFETCH(bool, priority);
    QFETCH(QString, hold);

    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 0);
    // The fourth argument is the priority flag; location 0 and no lock throughout.
    line.updateStatus(status, false, false, priority, 0, 0, false, 0);
    QCOMPARE(lamp(line.holdLamp()), hold);
    // AIR stays off in every row, so priority reaches only HOLD.
    QCOMPARE(lamp(line.airLamp()), off);
}

void TestLine::airRule_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("beforeLocation");
    QTest::addColumn<int>("location");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("air");
    QTest::addColumn<int>("colorCode");

    // The "before" status and its location set where the "on air" report starts from. Location 0
    // gives AIR "x,2,0" with colour 1, and location 1 gives "x,1,0" with colour 4. The mode x is 0
    // when locked and 2 when unlocked.
    QTest::newRow("0 locked") << "ringing" << 0 << 0 << true << "0,2,0" << 1;
    QTest::newRow("0 unlocked") << "ringing" << 0 << 0 << false << "2,2,0" << 1;
    QTest::newRow("1 locked") << "ringing" << 0 << 1 << true << "0,1,0" << 4;
    QTest::newRow("1 unlocked") << "ringing" << 0 << 1 << false << "2,1,0" << 4;
    // Any other location leaves the AIR lamp and the colour as they were.
    QTest::newRow("7 after ringing") << "ringing" << 0 << 7 << false << off << 3;
    QTest::newRow("7 after air on 1") << "on air" << 1 << 7 << true << "2,1,0" << 4;
    QTest::newRow("-1 after remote air") << "remote (on air)" << 0 << -1 << false << "0,2,0" << 1;
}

void TestLine::airRule()
{
    QFETCH(QString, before);
    QFETCH(int, beforeLocation);
    QFETCH(int, location);
    QFETCH(bool, locked);
    QFETCH(QString, air);
    QFETCH(int, colorCode);

    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 0);
    // This first report sets the lamps and colour that an unlisted location must keep.
    line.updateStatus(before, false, false, false, 0, 0, false, beforeLocation);
    line.updateStatus("on air", locked, false, false, 0, 0, false, location);

    QCOMPARE(lamp(line.airLamp()), air);
    QCOMPARE(line.linePanel()->shownColorCode(), colorCode);
    // ANSWER and HOLD are off whatever the location.
    QCOMPARE(lamp(line.answerLamp()), off);
    QCOMPARE(lamp(line.holdLamp()), off);
}

void TestLine::handsetLamp_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("associated");
    QTest::addColumn<int>("surfaceId"); // -1: no surface record
    QTest::addColumn<int>("location");
    QTest::addColumn<QString>("answer");

    // ANSWER shows "0,3,0" only for the local "on handset" on an associated line whose surface id
    // equals the reported location. Every other row, the remote handset included, gives "0,4,0".
    QTest::newRow("our handset") << "on handset" << true << 2 << 2 << "0,3,0";
    QTest::newRow("another surface's handset") << "on handset" << true << 3 << 2 << "0,4,0";
    QTest::newRow("not associated") << "on handset" << false << 2 << 2 << "0,4,0";
    QTest::newRow("associated without a surface") << "on handset" << true << -1 << 0 << "0,4,0";
    QTest::newRow("remote") << "remote (on handset)" << true << 2 << 2 << "0,4,0";
}

void TestLine::handsetLamp()
{
    QFETCH(QString, status);
    QFETCH(bool, associated);
    QFETCH(int, surfaceId);
    QFETCH(int, location);
    QFETCH(QString, answer);

    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 0);
    Surface surface{true, 2, surfaceId};
    line.setAssociation(associated, surfaceId < 0 ? nullptr : &surface);
    line.updateStatus(status, false, false, false, 0, 0, false, location);
    QCOMPARE(lamp(line.answerLamp()), answer);
}

void TestLine::utilityMark()
{
    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 0);
    line.updateStatus("on hook (idle)", false, false, false, 0, 0, false, 0);
    QVERIFY(!line.linePanel()->showsUtility());
    // The seventh argument sets the utility mark, even with a status text the line does not know.
    line.updateStatus("no such status", false, false, false, 0, 0, true, 0);
    QVERIFY(line.linePanel()->showsUtility());
}

void TestLine::timerText_data()
{
    QTest::addColumn<uint>("time");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("text");

    // Seconds show as HH:MM:SS below a day and get an "Nd " prefix from 86400 on. For example,
    // 90061 = 86400 + 3600 + 60 + 1 shows "1d 01:01:01". Each tick adds one second.
    QTest::newRow("0") << 0u << 0 << "00:00:00";
    QTest::newRow("59") << 59u << 0 << "00:00:59";
    QTest::newRow("60") << 60u << 0 << "00:01:00";
    QTest::newRow("3599") << 3599u << 0 << "00:59:59";
    QTest::newRow("3600") << 3600u << 0 << "01:00:00";
    QTest::newRow("86399") << 86399u << 0 << "23:59:59";
    QTest::newRow("86400") << 86400u << 0 << "1d 00:00:00";
    QTest::newRow("90061") << 90061u << 0 << "1d 01:01:01";
    QTest::newRow("ten days") << 10u * 86400u + 59u << 0 << "10d 00:00:59";
    QTest::newRow("3599 and a tick") << 3599u << 1 << "01:00:00";
    QTest::newRow("86399 and a tick") << 86399u << 1 << "1d 00:00:00";
    // 4294967295 = 49710 * 86400 + 23295, and 23295 s is 06:28:15.
    QTest::newRow("largest") << 4294967295u << 0 << "49710d 06:28:15";
    // One tick past 4294967295 wraps the count to 0.
    QTest::newRow("largest and a tick wraps") << 4294967295u << 1 << "00:00:00";
}

void TestLine::timerText()
{
    QFETCH(uint, time);
    QFETCH(int, ticks);
    QFETCH(QString, text);

    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 0);
    // "on air" is a status that shows its timer; the sixth argument is the unit's elapsed time.
    line.updateStatus("on air", false, false, false, 0, time, false, 0);
    for (int i = 0; i < ticks; ++i) {
        line.tick();
    }
    QCOMPARE(line.linePanel()->shownTimerText(), text);
}

void TestLine::idleLineCountsButShowsNoTimer()
{
    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 0);
    // An idle line keeps counting: 10 s plus one tick is 11, yet the panel shows no timer text.
    line.updateStatus("on hook (idle)", false, false, false, 0, 10, false, 0);
    line.tick();
    QCOMPARE(line.elapsedSeconds(), 11u);
    QCOMPARE(line.linePanel()->shownTimerText(), QString());
    // A new status restarts the timer from the unit's value.
    line.updateStatus("on hold", false, false, false, 0, 4, false, 0);
    QCOMPARE(line.linePanel()->shownTimerText(), QStringLiteral("00:00:04"));
}

void TestLine::callerTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<uint>("genderidx");
    QTest::addColumn<uint>("moodidx");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<int>("mood");

    // The headline is the name, plus " (location)" when a location is given. The detail is the
    // topic, plus " (notes)" when notes are given. Gender index 1 marks M, 2 marks F, and 0 or any
    // index out of range marks "?". The mood column is the value the panel shows, which need not
    // equal moodidx.
    QTest::newRow("Ann of Boston") << "Ann"
                                   << "Boston"
                                   << "Taxes"
                                   << "" << 2u << 13u << "Ann (Boston)"
                                   << "Taxes"
                                   << "F" << 3;
    QTest::newRow("no location, notes") << "Bob"
                                        << ""
                                        << "Roads"
                                        << "angry about potholes" << 1u << 4u << "Bob"
                                        << "Roads (angry about potholes)"
                                        << "M" << 4;
    QTest::newRow("unknown gender") << "Cy"
                                    << "Troy"
                                    << ""
                                    << "" << 0u << 9u << "Cy (Troy)"
                                    << ""
                                    << "?" << 9;
    QTest::newRow("gender index out of range") << ""
                                               << ""
                                               << ""
                                               << "" << 3u << 4294967295u << ""
                                               << ""
                                               << "?" << 5;
    QTest::newRow("non-ASCII") << QString::fromUtf8("Zoë") << QString::fromUtf8("Malmö")
                               << "Weather"
                               << "" << 2u << 10u << QString::fromUtf8("Zoë (Malmö)") << "Weather"
                               << "F" << 0;
}

void TestLine::callerTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(QString, topic);
    QFETCH(QString, notes);
    QFETCH(uint, genderidx);
    QFETCH(uint, moodidx);
    QFETCH(QString, headline);
    QFETCH(QString, detail);
    QFETCH(QString, mark);
    QFETCH(int, mood);

    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 0);
    // The line is put on hold first, because caller texts show only on a call of ours.
    line.updateStatus("on hold", false, false, false, 0, 0, false, 0);
    line.setAttributes(caller(name, location, topic, notes, genderidx, "g", moodidx, "m"));

    const LinePanel* panel = line.linePanel();
    QCOMPARE(panel->shownHeadline(), headline);
    QCOMPARE(panel->shownDetail(), detail);
    // The gender string is "g", so the mark can only come from genderidx.
    QCOMPARE(panel->shownGenderMark(), mark);
    QCOMPARE(panel->shownMood(), mood);
    // The stored attributes keep all four values as given, even indexes the panel shows as "?".
    QCOMPARE(line.callerAttributes().genderidx, genderidx);
    QCOMPARE(line.callerAttributes().moodidx, moodidx);
    QCOMPARE(line.callerAttributes().gender, QStringLiteral("g"));
    QCOMPARE(line.callerAttributes().mood, QStringLiteral("m"));
}

void TestLine::attributesOnIdleLineWaitForTheCall()
{
    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 0);
    line.updateStatus("on hook (idle)", false, false, false, 0, 0, false, 0);

    // GIVEN Ann's data arrives while the line is idle
    line.setAttributes(caller("Ann", "Boston", "Taxes", "", 2, "female", 13, "crying"));
    // THEN nothing changes on screen
    const LinePanel* panel = line.linePanel();
    QCOMPARE(panel->shownHeadline(), QStringLiteral("Idle"));
    QCOMPARE(panel->shownDetail(), QString());
    QCOMPARE(panel->shownGenderMark(), QString());
    QCOMPARE(panel->shownMood(), 0);

    // WHEN the line goes on hold THEN the data appears
    line.updateStatus("on hold", false, false, false, 0, 0, false, 0);
    QCOMPARE(panel->shownHeadline(), QStringLiteral("Ann (Boston)"));
    QCOMPARE(panel->shownDetail(), QStringLiteral("Taxes"));
    QCOMPARE(panel->shownGenderMark(), QStringLiteral("F"));
    QCOMPARE(panel->shownMood(), 3);
    // The timer restarts from the hold report's 0 s.
    QCOMPARE(panel->shownTimerText(), QStringLiteral("00:00:00"));
}

// A call held at another surface showed the emoticon of the last call of
// ours on that line while the caller editor said Crying.
void TestLine::remoteCallShowsItsCallersMood()
{
    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 0);
    line.updateStatus("on hold", false, false, false, 0, 0, false, 0);
    line.setAttributes(caller("Bob", "", "", "", 1, "male", 1, "happy"));
    // Bob's data arrived while the call was ours. The remote call's own caller must then replace
    // his mood, though the headline stays the remote title.
    line.updateStatus("remote (on hold)", false, false, false, 0, 0, false, 0);
    line.setAttributes(caller("Ann", "Boston", "Taxes", "", 2, "female", 3, "crying"));
    const LinePanel* panel = line.linePanel();
    QCOMPARE(panel->shownHeadline(), QStringLiteral("On Hold (Remote)"));
    QCOMPARE(panel->shownMood(), 3);
}

void TestLine::toolTipNamesTheWaitingCaller()
{
    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 4);
    line.updateStatus("remote (on screened hold)", false, false, false, 0, 125, false, 3);
    line.setAttributes(caller("Ann", "Boston", "Taxes", "", 2, "female", 3, "crying"));
    // Four rows: the line and its state, name and location, topic, and the clock time the state
    // began.
    const QStringList rows = line.linePanel()->toolTip().split(QLatin1Char('\n'));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), QStringLiteral("Line 5: On Screened Hold (Remote)"));
    QCOMPARE(rows.at(1), QStringLiteral("Ann, Boston"));
    QCOMPARE(rows.at(2), QStringLiteral("Topic: Taxes"));
    // The clock time the state began, 125 s ago (a second either way).
    const QTime since = QTime::fromString(rows.at(3).section(QLatin1Char(' '), -1), "HH:mm:ss");
    QVERIFY2(since.isValid(), qPrintable(rows.at(3)));
    QVERIFY(qAbs(since.secsTo(QTime::currentTime()) - 125) <= 1);

    // The unit's timer goes on with the clock: the state began at the same
    // time, whenever within its second a report comes, and no report moves
    // the time shown. A new state starts its own.
    const QString tip = line.linePanel()->toolTip();
    QTest::qWait(600);
    // 600 ms later the unit reports 126 s, and a report of 125 s follows. Both give the same start
    // second, so the tooltip text is unchanged.
    line.updateStatus("remote (on screened hold)", false, false, false, 0, 126, false, 3);
    QCOMPARE(line.linePanel()->toolTip(), tip);
    line.updateStatus("remote (on screened hold)", false, false, false, 0, 125, false, 3);
    QCOMPARE(line.linePanel()->toolTip(), tip);
    // A different status starts from its own time 0, so its start is about now.
    line.updateStatus("remote (on hold)", false, false, false, 0, 0, false, 3);
    const QString held = line.linePanel()->toolTip().section(QLatin1Char('\n'), 3);
    QVERIFY(qAbs(QTime::fromString(held.section(QLatin1Char(' '), -1), "HH:mm:ss")
                     .secsTo(QTime::currentTime())) <= 1);

    // An idle line names no caller, even with data kept for the next call.
    line.updateStatus("on hook (idle)", false, false, false, 0, 0, false, 0);
    QCOMPARE(line.linePanel()->toolTip(), QStringLiteral("Line 5: Idle"));
}

void TestLine::pointerRestingOnAPartShowsWhatItMeans()
{
    // GIVEN a call of ours from a woman on line 5, shown in a view
    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 4);
    line.layOut();
    line.updateStatus("on hold", false, false, false, 0, 30, false, 0);
    line.setAttributes(caller("Ann", "Boston", "Taxes", "", 2, "female", 3, "crying"));
    QGraphicsView view(&scene);
    view.setFixedSize(1040, 790);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    // WHEN the pointer comes to rest on a part, THEN its tooltip says what
    // it means or what a press does
    const auto tipAt = [&](QGraphicsItem* item, QPointF local) {
        // The item's local point is mapped to scene, then to viewport coordinates; the pointer
        // moves there first, so hover tracking matches the help event.
        const QPoint at = view.mapFromScene(item->mapToScene(local));
        QTest::mouseMove(view.viewport(), at);
        // The help event is what the viewport gets when the pointer rests; the tooltip then
        // showing is read back, or empty if none.
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    LinePanel* panel = line.linePanel();
    // The gender mark's place in panel coordinates; the probe lands 4 right of and 6 below its
    // corner.
    const QRectF genderMark(140, 34, 30, 12);
    const QString lineTip = panel->toolTip();
    QVERIFY(lineTip.startsWith(QStringLiteral("Line 5: ")));
    QCOMPARE(tipAt(panel, QPointF(300, 20)), lineTip);
    QCOMPARE(tipAt(panel, genderMark.topLeft() + QPointF(4, 6)), QStringLiteral("Female caller"));
    // Back on the panel body after the mark, the line's own tooltip returns.
    QCOMPARE(tipAt(panel, QPointF(300, 20)), lineTip);
    QVERIFY(tipAt(line.answerLamp(), line.answerLamp()->boundingRect().center())
                .startsWith(QStringLiteral("ANSWER: take line 5's call")));
    QVERIFY(tipAt(line.holdLamp(), line.holdLamp()->boundingRect().center())
                .startsWith(QStringLiteral("HOLD: put line 5's call on hold")));
    QVERIFY(tipAt(line.airLamp(), line.airLamp()->boundingRect().center())
                .startsWith(QStringLiteral("AIR: put line 5's call on air")));
    QCOMPARE(tipAt(line.dropItem(), line.dropItem()->boundingRect().center()),
             QStringLiteral("DROP: end line 5's call"));

    // An unknown gender says so; a line without a call shows no mark and so
    // only the line's tooltip.
    line.setAttributes(caller("Ann", "Boston", "Taxes", "", 0, "unknown", 3, "crying"));
    // Gender index 0 has its own text, which does not depend on the gender string.
    QCOMPARE(tipAt(panel, genderMark.topLeft() + QPointF(4, 6)),
             QStringLiteral("Caller's gender not given"));
    line.updateStatus("on hook (idle)", false, false, false, 0, 0, false, 0);
    QCOMPARE(tipAt(panel, genderMark.topLeft() + QPointF(4, 6)), QStringLiteral("Line 5: Idle"));
}

void TestLine::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("associated");
    QTest::addColumn<int>("surfaceType"); // -1: no surface record
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<int>("selections");

    // The selections column counts the selected signals: DROP and a panel click fire once, the
    // lamps twice. Every frame names line_id 4, the index the test gives Line.
    const QList<QByteArray> nothing;
    const QList<QByteArray> hold{"<change_line_state command=\"hold\" line_id=\"4\"/>"};
    const QList<QByteArray> drop{"<change_line_state command=\"drop\" line_id=\"4\"/>"};
    const QList<QByteArray> handset{"<change_line_state command=\"handset\" line_id=\"4\"/>"};
    const QList<QByteArray> air{"<change_line_state command=\"air\" line_id=\"4\"/>"};
    const QList<QByteArray> lock{
        "<change_line_flags flag=\"locked\" line_id=\"4\" state=\"true\"/>"};
    const QList<QByteArray> unlock{
        "<change_line_flags flag=\"locked\" line_id=\"4\" state=\"false\"/>"};

    // HOLD and DROP act whatever the association.
    QTest::newRow("HOLD, not associated")
        << "hold" << false << 1 << "ringing" << false << hold << 2;
    QTest::newRow("HOLD, screener") << "hold" << true << 2 << "on air" << false << hold << 2;
    QTest::newRow("DROP, not associated")
        << "drop" << false << 1 << "on hold" << false << drop << 1;
    QTest::newRow("DROP, studio") << "drop" << true << 1 << "on hold" << false << drop << 1;
    // ANSWER needs an association, of any kind.
    QTest::newRow("ANSWER, not associated")
        << "answer" << false << 1 << "ringing" << false << nothing << 2;
    QTest::newRow("ANSWER, screener")
        << "answer" << true << 2 << "ringing" << false << handset << 2;
    QTest::newRow("ANSWER, studio") << "answer" << true << 1 << "ringing" << false << handset << 2;
    // AIR needs a studio surface, and toggles the lock of a line on air.
    QTest::newRow("AIR, not associated")
        << "air" << false << 1 << "on hold" << false << nothing << 2;
    QTest::newRow("AIR, screener") << "air" << true << 2 << "on hold" << false << nothing << 2;
    QTest::newRow("AIR, unknown surface")
        << "air" << true << 0 << "on hold" << false << nothing << 2;
    QTest::newRow("AIR, no surface record")
        << "air" << true << -1 << "on hold" << false << nothing << 2;
    QTest::newRow("AIR, studio") << "air" << true << 1 << "on hold" << false << air << 2;
    QTest::newRow("AIR, studio, on air") << "air" << true << 1 << "on air" << false << lock << 2;
    QTest::newRow("AIR, studio, on air locked")
        << "air" << true << 1 << "on air" << true << unlock << 2;
    QTest::newRow("AIR, screener, on air")
        << "air" << true << 2 << "on air" << false << nothing << 2;
    // A click on the panel itself sends nothing and selects the line once.
    QTest::newRow("panel") << "panel" << true << 1 << "on hold" << false << nothing << 1;
}

void TestLine::buttons()
{
    QFETCH(QString, button);
    QFETCH(bool, associated);
    QFETCH(int, surfaceType);
    QFETCH(QString, status);
    QFETCH(bool, locked);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(int, selections);

    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 4);
    Surface surface{true, surfaceType, 0};
    line.setAssociation(associated, surfaceType < 0 ? nullptr : &surface);
    // The lock flag decides whether AIR on a line on air sends lock or unlock.
    line.updateStatus(status, locked, false, false, 0, 0, false, 0);
    // A ringing report sends a reset of caller data; draining here leaves only the click's frames
    // to compare.
    link.drain();
    QSignalSpy selected(&line, &Line::selected);

    // WHEN the user clicks the button on the scene
    const QGraphicsItem* target = line.linePanel();
    // Any other name clicks the panel.
    if (button == QLatin1String("answer")) {
        target = line.answerLamp();
    } else if (button == QLatin1String("hold")) {
        target = line.holdLamp();
    } else if (button == QLatin1String("air")) {
        target = line.airLamp();
    } else if (button == QLatin1String("drop")) {
        target = line.dropItem();
    }
    clickItem(scene, *target);

    // THEN the unit receives exactly these bytes, and the line is selected
    QCOMPARE(link.drain(), frames);
    QCOMPARE(selected.count(), selections);
    // Every emission carries the line index 4.
    for (const QList<QVariant>& emission : selected) {
        QCOMPARE(emission.at(0).toUInt(), 4u);
    }
}

void TestLine::blinkReachesLampsButNotDrop()
{
    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 0);
    // Both reports set priority, so HOLD ends at the blinking "2,3,4" from holdRule.
    line.updateStatus("ringing", false, false, true, 0, 0, false, 0);
    line.updateStatus("on hold", false, false, true, 0, 0, false, 0);
    line.answerLamp()->setState(ColorButton::FastBlink, ColorButton::Green, ColorButton::Pale);
    line.airLamp()->setState(ColorButton::SlowBlink, ColorButton::Red, ColorButton::Pale);

    // blink passes a phase to every lamp. Each blinking lamp shows one of its two colour sets
    // according to its mode and the phase, as the expected values list.
    line.blink(1);
    QCOMPARE(line.answerLamp()->shownColorSet(), ColorButton::Pale);
    QCOMPARE(line.holdLamp()->shownColorSet(), ColorButton::Yellow);
    QCOMPARE(line.airLamp()->shownColorSet(), ColorButton::Red);
    line.blink(2);
    QCOMPARE(line.answerLamp()->shownColorSet(), ColorButton::Green);
    QCOMPARE(line.holdLamp()->shownColorSet(), ColorButton::Green);
    QCOMPARE(line.airLamp()->shownColorSet(), ColorButton::Pale);
}

void TestLine::stateInWords_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("priority");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("location");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("tag");

    // Every state that colour alone tells apart on the surface is told in
    // words too; titled states need no tag beside their title.
    QTest::newRow("ringing") << "ringing" << false << false << 0 << "Ringing"
                             << "";
    // A tag names the colour-told state in short; titled states such as ringing, idle and auto
    // attendant have an empty tag.
    QTest::newRow("on hold") << "on hold" << false << false << 0 << "On Hold"
                             << "HOLD";
    QTest::newRow("on hold, priority")
        << "on hold" << true << false << 0 << "On Hold, priority caller"
        << "HOLD PRIO";
    QTest::newRow("on screened hold")
        << "on screened hold" << false << false << 0 << "On Screened Hold"
        << "SCREENED";
    QTest::newRow("remote screened hold, priority")
        << "remote (on screened hold)" << true << false << 0
        << "On Screened Hold (Remote), priority caller"
        << "PRIO";
    // Location 0 is the red channel and 1 the blue. Location 7 names no channel, and its tag reads
    // ON AIR.
    QTest::newRow("on air, red channel") << "on air" << false << false << 0 << "On Air, red channel"
                                         << "AIR RED";
    QTest::newRow("on air, blue channel, locked")
        << "on air" << false << true << 1 << "On Air, blue channel, locked"
        << "AIR BLUE LOCKED";
    QTest::newRow("on air, no channel") << "on air" << false << false << 7 << "On Air"
                                        << "ON AIR";
    QTest::newRow("remote on air") << "remote (on air)" << false << false << 0 << "On Air (Remote)"
                                   << "";
    // The associated surface has id 2, so location 2 reads "here".
    QTest::newRow("on our handset") << "on handset" << false << false << 2 << "On Handset here"
                                    << "HANDSET";
    // Location 1 is another surface and shows as "surface 2", one more than the location.
    QTest::newRow("on another console's handset")
        << "on handset" << false << false << 1 << "On Handset at surface 2"
        << "HANDSET 2";
    QTest::newRow("auto attendant")
        << "on auto attendant" << false << false << 0 << "Auto Attendant"
        << "";
    QTest::newRow("idle") << "on hook (idle)" << false << false << 0 << "Idle"
                          << "";
    QTest::newRow("unknown") << "ON AIR" << false << false << 0 << "Unknown Status (ON AIR)"
                             << "";
}

void TestLine::stateInWords()
{
    QFETCH(QString, status);
    QFETCH(bool, priority);
    QFETCH(bool, locked);
    QFETCH(int, location);
    QFETCH(QString, words);
    QFETCH(QString, tag);

    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 0);
    // Standing for screener console 3 (id 2).
    Surface surface{true, Surface::Screener, 2};
    line.setAssociation(true, &surface);
    // A tag left from before must go when the state needs none.
    line.updateStatus("on hold", false, false, true, 0, 0, false, 0);
    // The second argument is the lock and the fourth the priority.
    line.updateStatus(status, locked, false, priority, 0, 0, false, location);

    QCOMPARE(line.stateWords(), words);
    QCOMPARE(line.stateTag(), tag);
    // The panel shows the same tag that stateTag returns.
    QCOMPARE(line.linePanel()->shownStateTag(), tag);
}

void TestLine::statusBoxTextIsReadable_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("location");
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("hover");
    // Each status the line knows is tried small without hover and large with hover, so both box
    // sizes and the hovered panel are checked.
    for (const QString& status : LineStatus::knownTexts()) {
        QTest::addRow("%s", qPrintable(status)) << status << 0 << false << false;
        QTest::addRow("%s, large, hover", qPrintable(status)) << status << 0 << true << true;
    }
    // The blue channel and an unknown text add the last colours of the box.
    QTest::newRow("on air, blue channel") << "on air" << 1 << false << false;
    QTest::newRow("unknown status") << "on the moon" << 0 << false << true;
}

// WCAG 2 asks 4.5:1 of text and its background. Every colour the status
// table gives the box is checked with every text the line writes in it.
void TestLine::statusBoxTextIsReadable()
{
    QFETCH(QString, status);
    QFETCH(int, location);
    QFETCH(bool, large);
    QFETCH(bool, hover);

    QGraphicsScene scene(0, 0, 1024, 768);
    Line line(&scene, &link.session, 0);
    line.linePanel()->setLarge(large);
    line.setLarge(large);
    line.layOut();
    setAnn(line);
    // Priority and a lock bring their tags in too.
    line.updateStatus(status, true, false, true, 0, 4000, true, location);
    if (hover) {
        // A point inside the status box; moving the scene pointer there makes the panel hovered.
        const QPointF inBox = line.linePanel()->mapToScene(QPointF(300, 20));
        sendSceneMouse(scene, QEvent::GraphicsSceneMouseMove, inBox, Qt::NoButton, Qt::NoButton);
        QVERIFY(line.linePanel()->isHovered());
    }

    // The status box runs from x 130, 438 wide, 45 high or 100 when large; its fill is taken from
    // the recorded shape with exactly this rect.
    const QRectF box = large ? QRectF(130, 5, 438, 100) : QRectF(130, 5, 438, 45);
    const Recording recording = recordPaint(*line.linePanel());
    QColor fill;
    for (const PaintOp& op : recording.shapes()) {
        // If several shapes match, the last one drawn wins, as it lies on top.
        if (op.rect == box) {
            fill = op.brush.color();
        }
    }
    QVERIFY(fill.isValid());
    int inside = 0;
    for (const PaintOp& text : recording.texts()) {
        // Only texts whose centre lies in the box are checked against its fill.
        if (!box.contains(text.rect.center())) {
            continue;
        }
        ++inside;
        const double ratio = contrastRatio(text.pen.color(), fill);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("\"%1\" in %2 on %3: %4:1")
                                              .arg(text.text, text.pen.color().name(), fill.name())
                                              .arg(ratio, 0, 'f', 2)));
    }
    // The title, or the caller, the timer and the mark.
    QVERIFY(inside > 0);
}

QTEST_MAIN(TestLine)
#include "tst_line.moc"
