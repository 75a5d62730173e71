#include "session/ipcobject.h"
#include "tests/support/sessionlink.h"
#include "tests/support/unitticker.h"

#include <QSignalSpy>
#include <QTest>

// A unit ticking slower than the stale floor, on a real connection. Each row
// waits out four of its ticks (half a minute and more), so it is a test
// program of its own that runs beside the others.
class TestSlowTicker : public QObject
{
    Q_OBJECT

private slots:
    void sessionKeepsASlowTicker_data();
    void sessionKeepsASlowTicker();
};

void TestSlowTicker::sessionKeepsASlowTicker_data()
{
    QTest::addColumn<int>("interval");
    QTest::newRow("every 7 s") << 7000;
    QTest::newRow("every 12 s") << 12000;
}

// Neither marked nor cut over four of its ticks.
void TestSlowTicker::sessionKeepsASlowTicker()
{
    QFETCH(int, interval);
    UnitLink link;
    QVERIFY(link.connect());
    QSignalSpy silent(&link.session, &IPCObject::unitSilent);
    QSignalSpy ticks(&link.session, &IPCObject::recvTimerTick);
    UnitTicker ticker(link.unit);
    ticker.timer.setInterval(interval);
    ticker.timer.start();
    while (ticks.count() < 4) {
        QVERIFY(ticks.wait(2 * interval));
        QCOMPARE(link.session.currentState(), int(IPCObject::IPC_READY));
    }
    QCOMPARE(silent.count(), 0);
    QVERIFY(link.unit.hasClient());
}

QTEST_GUILESS_MAIN(TestSlowTicker)
#include "tst_slowticker.moc"
