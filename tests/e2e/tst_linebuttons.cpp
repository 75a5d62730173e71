#include "lines/line.h"
#include "lines/lines.h"
#include "surface/top.h"
#include "surface/unitnotices.h"
#include "surface/zavigui.h"
#include "tests/e2e/unitwindowprobe.h"
#include "tests/support/simunitprocess.h"

#include <QAction>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The unit's last word shown over the header, empty while none is shown.
QString shownNotice(ZAVIGui& gui)
{
    const KeyHint& box = gui.unitNotices()->notice();
    return box.isVisible() ? box.shownLines().join(QLatin1Char(' ')) : QString();
}

} // namespace

// ANSWER, HOLD, AIR and DROP pressed on the surface scene of a unit window
// connected to the simulated unit: the lamps change only when the unit
// reports the new state, and stay when it refuses, with its reason shown.
class TestLineButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void buttonsDriveTheUnit_data();
    void buttonsDriveTheUnit();

private:
    QTemporaryDir home;
    std::unique_ptr<ZAVIGui> gui;
    std::unique_ptr<SimUnitProcess> sim;
};

void TestLineButtons::initTestCase()
{
    QVERIFY(isolateEndToEnd(home));
}

void TestLineButtons::cleanup()
{
    reportUnitLogOnFailure(sim.get());
    gui.reset();
    sim.reset();
}

void TestLineButtons::buttonsDriveTheUnit_data()
{
    QTest::addColumn<int>("lineCount");
    // The two layouts put the buttons in different places.
    QTest::newRow("12 lines") << 12;
    QTest::newRow("6 lines") << 6;
}

void TestLineButtons::buttonsDriveTheUnit()
{
    QFETCH(int, lineCount);
    sim = std::make_unique<SimUnitProcess>(simUnitProgram());
    QVERIFY(sim->start({"--accept-any", "--lines", QString::number(lineCount)}));
    gui = std::make_unique<ZAVIGui>(sim->host(), sim->port(), "screener", "any");
    QVERIFY(waitForSurface(*gui));
    QGraphicsScene* scene = gui->surfaceGraphicsScene();
    Line* ringing = gui->linesController()->line(3);
    Line* onAir = gui->linesController()->line(0);
    Line* heldHere = gui->linesController()->line(2);
    QCOMPARE(ringing->statusText(), QStringLiteral("ringing"));
    // The window's own resets for calls held elsewhere are no refusal.
    QCOMPARE(shownNotice(*gui), QString());

    // Standing for no console, the window has no handset: the unit refuses
    // to answer and the line rings on.
    QVERIFY(pressOnScene(scene, ringing->answerLamp()));
    QVERIFY(settle(*gui));
    QCOMPARE(ringing->statusText(), QStringLiteral("ringing"));
    QCOMPARE(lampState(ringing->answerLamp()), QStringLiteral("1,3,0"));
    QCOMPARE(shownNotice(*gui), QStringLiteral("Line 4: this surface has no handset"));

    // Stand for studio console 1 (surface 0): the call held at "NONE:
    // Studio" now belongs to another surface.
    QAction* studio = gui->surfaceController()->surfaceAction(0);
    QVERIFY(studio->isEnabled());
    studio->trigger();
    QTRY_COMPARE(heldHere->statusText(), QStringLiteral("remote (on hold)"));
    QCOMPARE(heldHere->linePanel()->shownHeadline(), QStringLiteral("On Hold (Remote)"));

    // ANSWER: on this console's handset, steady green.
    QVERIFY(pressOnScene(scene, ringing->answerLamp()));
    QTRY_COMPARE(ringing->statusText(), QStringLiteral("on handset"));
    QCOMPARE(lampState(ringing->answerLamp()), QStringLiteral("0,3,0"));
    QCOMPARE(ringing->location(), 0);
    QCOMPARE(ringing->linePanel()->shownColorCode(), 3);
    QCOMPARE(ringing->linePanel()->shownTimerText(), QStringLiteral("00:00:00"));

    // HOLD: held at a studio console, steady yellow.
    QVERIFY(pressOnScene(scene, ringing->holdLamp()));
    QTRY_COMPARE(ringing->statusText(), QStringLiteral("on hold"));
    QCOMPARE(lampState(ringing->holdLamp()), QStringLiteral("0,4,0"));
    QCOMPARE(lampState(ringing->answerLamp()), QStringLiteral("0,0,0"));
    QCOMPARE(ringing->linePanel()->shownColorCode(), 2);

    // Both air channels are taken: AIR is refused and nothing changes but
    // the reason shown over the header.
    QVERIFY(pressOnScene(scene, ringing->airLamp()));
    QTRY_COMPARE(shownNotice(*gui), QStringLiteral("Line 4: both air channels in use"));
    QCOMPARE(ringing->statusText(), QStringLiteral("on hold"));
    QCOMPARE(lampState(ringing->airLamp()), QStringLiteral("0,0,0"));

    // DROP the call on channel 0 (line 1) to free it.
    QVERIFY(pressOnScene(scene, onAir->dropItem()));
    QTRY_COMPARE(onAir->statusText(), QStringLiteral("on hook (idle)"));
    QCOMPARE(lampState(onAir->airLamp()), QStringLiteral("0,0,0"));
    QCOMPARE(onAir->linePanel()->shownHeadline(), QStringLiteral("Idle"));
    QCOMPARE(onAir->linePanel()->shownColorCode(), 0);
    QVERIFY(onAir->callerAttributes().name.isEmpty());

    // AIR: on channel 0, fast blinking red.
    QVERIFY(pressOnScene(scene, ringing->airLamp()));
    QTRY_COMPARE(ringing->statusText(), QStringLiteral("on air"));
    QCOMPARE(ringing->location(), 0);
    QCOMPARE(lampState(ringing->airLamp()), QStringLiteral("2,2,0"));
    QCOMPARE(lampState(ringing->holdLamp()), QStringLiteral("0,0,0"));
    QCOMPARE(ringing->linePanel()->shownColorCode(), 1);

    // AIR again locks the call on air: steady red.
    QVERIFY(pressOnScene(scene, ringing->airLamp()));
    QTRY_VERIFY(ringing->isLocked());
    QCOMPARE(lampState(ringing->airLamp()), QStringLiteral("0,2,0"));

    // A locked call is not dropped.
    QVERIFY(pressOnScene(scene, ringing->dropItem()));
    QTRY_COMPARE(shownNotice(*gui), QStringLiteral("Line 4 is locked on air"));
    QCOMPARE(ringing->statusText(), QStringLiteral("on air"));
    QCOMPARE(lampState(ringing->airLamp()), QStringLiteral("0,2,0"));

    // Unlocked, it is.
    QVERIFY(pressOnScene(scene, ringing->airLamp()));
    QTRY_VERIFY(!ringing->isLocked());
    QCOMPARE(lampState(ringing->airLamp()), QStringLiteral("2,2,0"));
    QVERIFY(pressOnScene(scene, ringing->dropItem()));
    QTRY_COMPARE(ringing->statusText(), QStringLiteral("on hook (idle)"));
    QCOMPARE(lineView(ringing), QStringLiteral("4: Idle |  |  | c0 | A0,0,0 H0,0,0 R0,0,0"));
}

QTEST_MAIN(TestLineButtons)
#include "tst_linebuttons.moc"
