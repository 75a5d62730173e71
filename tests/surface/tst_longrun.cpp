// Long runs of a unit window against the simulated unit in this process:
// many connect, ready, disconnect cycles, and (outside CI, when
// ZAVI_BUSY_MINUTES is set) a long stretch under the busy scenario. Memory
// must stay flat; the sanitizer build adds its leak check at exit.
#include "lines/line.h"
#include "lines/lines.h"
#include "session/ipcobject.h"
#include "simunit.h"
#include "surface/zavigui.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>

class TestLongRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectReadyDisconnectCycles();
    void busyWindowForMinutes();

private:
    QTemporaryDir configDir;
};

namespace {

// Resident set size in KiB; 0 where the system does not tell.
long residentKiB()
{
#ifdef Q_OS_LINUX
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * 4 : 0;
#else
    return 0;
#endif
}

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// Runs the event loop until `done` holds, waking on each event rather than
// polling: QTest::qWaitFor sleeps 10 ms a round, which made a thousand
// cycles last two minutes of idle time.
template <typename Predicate>
bool waitUntil(Predicate done)
{
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(10000);
    while (!done()) {
        if (!guard.isActive()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

bool waitForState(ZAVIGui& gui, IPCObject::IPC_STATE state)
{
    return waitUntil([&] { return gui.ipcSession().currentState() == state; });
}

std::unique_ptr<SimUnit> startUnit(UnitState::Scenario scenario)
{
    Credentials credentials;
    credentials.acceptAny = true;
    UnitState::Options options;
    options.scenario = scenario;
    options.seed = 7;
    auto unit = std::make_unique<SimUnit>(credentials, options);
    if (!unit->listen(QHostAddress::LocalHost, 0)) {
        return nullptr;
    }
    return unit;
}

} // namespace

void TestLongRun::initTestCase()
{
    QVERIFY(configDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
    // Both ends log every frame; thousands of sessions would drown the output.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
}

void TestLongRun::connectReadyDisconnectCycles()
{
    // The sanitizer build is about five times slower; its leak check at exit
    // needs only enough cycles to show a per-cycle leak.
    const int cycles = sanitized() ? 100 : 1000;
    const int warmUp = cycles / 10;

    int snapshots = 0;
    std::unique_ptr<SimUnit> unit = startUnit(UnitState::Scenario::Quiet);
    QVERIFY(unit);
    ZAVIGui gui(QStringLiteral("127.0.0.1"), unit->serverPort(), QStringLiteral("op"),
                QStringLiteral("pw"));

    connect(&gui.ipcSession(), &IPCObject::recvSystemStatus, this, [&] { ++snapshots; });
    long afterWarmUp = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        QVERIFY2(waitForState(gui, IPCObject::IPC_READY), qPrintable(QString::number(cycle)));
        // Each session gets the unit's full state afresh.
        QVERIFY(waitUntil([&] { return snapshots >= cycle; }));
        QVERIFY(gui.surfaceWindow()->isVisible());
        gui.disconnectFromUnit();
        QVERIFY(waitForState(gui, IPCObject::IPC_DISCONNECTED));
        QVERIFY(gui.offlineWindow()->isVisible());
        if (cycle == warmUp) {
            afterWarmUp = residentKiB();
        }
        gui.startConnecting();
    }
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));
    const long atEnd = residentKiB();
    // Printed directly: the filter above silences qInfo.
    std::printf("cycles: %d, RSS after %d: %ld KiB, after %d: %ld KiB\n", cycles, warmUp,
                afterWarmUp, cycles, atEnd);

    // A per-cycle leak of a few KiB would show as megabytes here. The
    // sanitizer build's allocator holds freed memory back on purpose; its
    // leak check stands in for this one.
    if (afterWarmUp > 0 && !sanitized()) {
        QVERIFY2(atEnd - afterWarmUp < 4096, "memory grew across the cycles");
    }
}

void TestLongRun::busyWindowForMinutes()
{
    const int minutes = qEnvironmentVariableIntValue("ZAVI_BUSY_MINUTES");
    if (minutes <= 0) {
        QSKIP("set ZAVI_BUSY_MINUTES to run a unit window under the busy scenario");
    }
    std::unique_ptr<SimUnit> unit = startUnit(UnitState::Scenario::Busy);
    QVERIFY(unit);
    ZAVIGui gui(QStringLiteral("127.0.0.1"), unit->serverPort(), QStringLiteral("op"),
                QStringLiteral("pw"));
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));

    QElapsedTimer clock;
    clock.start();
    double cpuBefore = cpuSeconds();
    for (int minute = 1; minute <= minutes; ++minute) {
        QTest::qWait(60000);
        const double cpuNow = cpuSeconds();
        std::printf("minute %d: RSS %ld KiB, CPU %.1f%% of one core, state %d\n", minute,
                    residentKiB(), 100.0 * (cpuNow - cpuBefore) / 60.0,
                    gui.ipcSession().currentState());
        std::fflush(stdout);
        cpuBefore = cpuNow;
        QCOMPARE(gui.ipcSession().currentState(), int(IPCObject::IPC_READY));
    }
}

QTEST_MAIN(TestLongRun)
#include "tst_longrun.moc"
