#include "lines/line.h"
#include "lines/lines.h"
#include "surface/top.h"
#include "surface/zavigui.h"
#include "tests/e2e/unitwindowprobe.h"
#include "tests/support/simunitprocess.h"

#include <QAction>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The simulated unit dies under a connected unit window and comes back on
// the same port: the window shows the loss, retries on its own timer and
// shows the new unit's state.
class TestReconnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void windowReconnectsAfterUnitRestart();

private:
    // Advances the window's connect progress to one tick short of a new
    // attempt, so that its own timer makes the attempt shortly.
    void fillProgressAlmost();

    QTemporaryDir home;
    std::unique_ptr<ZAVIGui> gui;
    std::unique_ptr<SimUnitProcess> sim;
};

void TestReconnect::initTestCase()
{
    QVERIFY(isolateEndToEnd(home));
}

void TestReconnect::cleanup()
{
    reportUnitLogOnFailure(sim.get());
    gui.reset();
    sim.reset();
}

void TestReconnect::fillProgressAlmost()
{
    const QProgressBar& bar = gui->connectProgress();
    // The window's timer ticks on meanwhile; stopping two ticks short leaves
    // the attempt itself to it.
    while (bar.value() < bar.maximum() - 2) {
        gui->connectTimer();
    }
}

void TestReconnect::windowReconnectsAfterUnitRestart()
{
    sim = std::make_unique<SimUnitProcess>(simUnitProgram());
    QVERIFY(sim->start({"--accept-any"}));
    gui = std::make_unique<ZAVIGui>(sim->host(), sim->port(), "screener", "any");
    QVERIFY(waitForSurface(*gui));
    Lines* lines = gui->linesController();

    // Stand for studio console 1, and let the telephone network change two
    // lines, so the restarted unit's fresh state differs from what is shown.
    gui->surfaceController()->surfaceAction(0)->trigger();
    QTRY_COMPARE(lines->line(10)->statusText(), QStringLiteral("on hold"));
    QVERIFY(sim->command(QStringLiteral("hangup 4")));
    QVERIFY(sim->command(QStringLiteral("ring 10")));
    QTRY_COMPARE(lines->line(3)->statusText(), QStringLiteral("on hook (idle)"));
    QTRY_COMPARE(lines->line(9)->statusText(), QStringLiteral("ringing"));

    // The unit dies: the window shows the loss and starts counting.
    sim->kill();
    QTRY_VERIFY(gui->offlineWindow()->isVisible());
    QTRY_VERIFY(!gui->surfaceWindow()->isVisible());
    QCOMPARE(gui->offlineStatus().shownStatusText(), QStringLiteral("Disconnected."));
    QVERIFY2(gui->offlineStatus().shownDetailText().startsWith(QStringLiteral("Error: ")),
             qPrintable(gui->offlineStatus().shownDetailText()));
    QVERIFY(gui->isRetrying());

    // An attempt while it is down fails and the window keeps retrying.
    const QString lost = gui->offlineStatus().shownDetailText();
    fillProgressAlmost();
    QTRY_VERIFY(gui->offlineStatus().shownDetailText() != lost);
    QVERIFY2(gui->offlineStatus().shownDetailText().startsWith(QStringLiteral("Error: ")),
             qPrintable(gui->offlineStatus().shownDetailText()));
    QVERIFY(gui->connectProgress().value() < gui->connectProgress().maximum() - 2);
    QVERIFY(gui->isRetrying());
    QVERIFY(gui->offlineWindow()->isVisible());

    // Back on the same port: the window's next attempt gets in.
    QVERIFY(sim->restart());
    fillProgressAlmost();
    QVERIFY(waitForSurface(*gui));
    QCOMPARE(gui->offlineStatus().shownStatusText(), QStringLiteral("Ready."));
    QVERIFY(!gui->isRetrying());

    // The surface shows the new unit's state, seen from the console the
    // window still stands for.
    QVERIFY(gui->surfaceController()->surfaceAction(0)->isChecked());
    QCOMPARE(lines->line(3)->statusText(), QStringLiteral("ringing"));
    QCOMPARE(lines->line(9)->statusText(), QStringLiteral("on hook (idle)"));
    QCOMPARE(lineView(lines->line(10)),
             QStringLiteral("11: Walt Kowalski (Toledo) | Gas prices | Walt Kowalski | c2 | "
                            "A0,0,0 H0,4,0 R0,0,0"));
    QCOMPARE(lineView(lines->line(2)),
             QStringLiteral("3: On Hold (Remote) |  | Rosa Alvarez | c2 | A0,0,0 H2,3,4 R0,0,0"));
    const QString timer = lines->line(10)->linePanel()->shownTimerText();
    QTRY_VERIFY(lines->line(10)->linePanel()->shownTimerText() != timer);
}

QTEST_MAIN(TestReconnect)
#include "tst_reconnect.moc"
