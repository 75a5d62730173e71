#include "surface/zavigui.h"
#include "tests/e2e/unitwindowprobe.h"
#include "tests/support/simunitprocess.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The simulated unit hangs (stops sending and reading, the connection stays
// open) under a connected window: the window marks the lines stale, ends
// the connection, and is live again on its own once the unit resumes.
class TestUnitHang : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void hungUnitIsMarkedCutAndRejoined();

private:
    QTemporaryDir home;
    std::unique_ptr<ZAVIGui> gui;
    std::unique_ptr<SimUnitProcess> sim;
};

void TestUnitHang::initTestCase()
{
    QVERIFY(isolateEndToEnd(home));
}

void TestUnitHang::cleanup()
{
    reportUnitLogOnFailure(sim.get());
    gui.reset();
    sim.reset();
}

void TestUnitHang::hungUnitIsMarkedCutAndRejoined()
{
    sim = std::make_unique<SimUnitProcess>(simUnitProgram());
    QVERIFY(sim->start({"--accept-any"}));
    gui = std::make_unique<ZAVIGui>(sim->host(), sim->port(), "screener", "any");
    QVERIFY(waitForSurface(*gui));
    // Ticks must have been seen before silence means anything.
    QTest::qWait(2500);
    QSignalSpy states(&gui->ipcSession(), &IPCObject::changedState);

    QElapsedTimer clock;
    QVERIFY(sim->command(QStringLiteral("hang")));
    clock.start();

    QTRY_VERIFY_WITH_TIMEOUT(gui->staleMark().isVisible(), 9000);
    const qint64 markedAt = clock.elapsed();
    QVERIFY(gui->surfaceWindow()->isVisible());
    QVERIFY(gui->surfaceBadge().shownState().startsWith(QStringLiteral("No data for ")));

    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty(), 9000);
    const qint64 cutAt = clock.elapsed();
    QCOMPARE(states.first().at(0).value<IPCObject::IPC_STATE>(), IPCObject::IPC_DISCONNECTED);
    QVERIFY(!gui->staleMark().isVisible());

    QVERIFY(sim->command(QStringLiteral("resume")));
    QVERIFY(waitForSurface(*gui));
    const qint64 liveAt = clock.elapsed();
    QVERIFY(!gui->staleMark().isVisible());
    QCOMPARE(gui->connectionSummary(), QStringLiteral("Live"));
    qInfo("hang to stale mark %lld ms, to cut %lld ms, live again %lld ms", markedAt, cutAt,
          liveAt);
}

QTEST_MAIN(TestUnitHang)
#include "tst_unithang.moc"
