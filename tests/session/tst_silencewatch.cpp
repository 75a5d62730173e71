#include "session/ipcobject.h"
#include "session/silencewatch.h"
#include "tests/support/sessionlink.h"
#include "tests/support/unitticker.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using Verdict = SilenceWatch::Verdict;

// The watch on a simulated clock (a minute of ticks takes no time), then
// the session acting on it against a unit on loopback that ticks and hangs.
class TestSilenceWatch : public QObject
{
    Q_OBJECT

private slots:
    void tickingUnitGoesStaleThenDead();
    void unitThatNeverTicksIsNeverJudged();
    void jitteryTicksForAMinuteStayLive();
    void slowTickerIsJudgedByItsOwnCadence();
    void trafficBeforeTheCutMakesItLiveAgain();
    void anOutageIsNotLearnedAsTheCadence();
    void resetForgetsTheTicks();
    void tickerSlowerThanTheFloorIsLearned_data();
    void tickerSlowerThanTheFloorIsLearned();
    void tickerThatSlowsDownIsLearned();

    void sessionMarksAndCutsAHungUnit();
    void sessionKeepsAUnitThatNeverTicks();
    void trafficResumingClearsTheMark();
};

namespace {

// Ticks every `intervalMs` from `startMs` for `count` ticks; returns the
// time of the last one.
qint64 tickEvery(SilenceWatch& watch, qint64 startMs, qint64 intervalMs, int count)
{
    qint64 now = startMs;
    for (int i = 0; i < count; ++i) {
        now = startMs + i * intervalMs;
        watch.frame(now, true);
    }
    return now;
}

} // namespace

void TestSilenceWatch::tickingUnitGoesStaleThenDead()
{
    SilenceWatch watch;
    const qint64 last = tickEvery(watch, 0, 1000, 10);
    QVERIFY(watch.isWatching());
    QCOMPARE(watch.verdict(last + 4900), Verdict::Live);
    QCOMPARE(watch.verdict(last + 5100), Verdict::Stale);
    QCOMPARE(watch.silentMs(last + 5100), qint64(5100));
    QCOMPARE(watch.verdict(last + 9900), Verdict::Stale);
    QCOMPARE(watch.verdict(last + 10100), Verdict::Dead);
}

void TestSilenceWatch::unitThatNeverTicksIsNeverJudged()
{
    SilenceWatch watch;
    watch.frame(0, false);
    watch.frame(100, false);
    QVERIFY(!watch.isWatching());
    QCOMPARE(watch.verdict(3600 * 1000), Verdict::Live);
    QCOMPARE(watch.silentMs(3600 * 1000), qint64(0));
}

void TestSilenceWatch::jitteryTicksForAMinuteStayLive()
{
    QRandomGenerator random(21);
    SilenceWatch watch;
    qint64 now = 0;
    qint64 nextTick = 0;
    // Every 100 ms for a minute, ticks 0.6-1.4 s apart with other frames
    // between some of them.
    for (; now <= 60000; now += 100) {
        if (now >= nextTick) {
            watch.frame(now, true);
            nextTick = now + random.bounded(600, 1401);
        } else if (random.bounded(10) == 0) {
            watch.frame(now, false);
        }
        QCOMPARE(watch.verdict(now), Verdict::Live);
    }
    QVERIFY(watch.isWatching());
}

void TestSilenceWatch::slowTickerIsJudgedByItsOwnCadence()
{
    SilenceWatch watch;
    const qint64 last = tickEvery(watch, 0, 3000, 6);
    // Two missed ticks of a 3 s ticker are not yet silence.
    QCOMPARE(watch.verdict(last + 9000), Verdict::Live);
    QCOMPARE(watch.verdict(last + 15100), Verdict::Stale);
    QCOMPARE(watch.verdict(last + 30100), Verdict::Dead);
}

void TestSilenceWatch::trafficBeforeTheCutMakesItLiveAgain()
{
    SilenceWatch watch;
    const qint64 last = tickEvery(watch, 0, 1000, 5);
    QCOMPARE(watch.verdict(last + 8000), Verdict::Stale);
    // Any frame counts, not only a tick.
    watch.frame(last + 8000, false);
    QCOMPARE(watch.verdict(last + 8000), Verdict::Live);
    QCOMPARE(watch.verdict(last + 12000), Verdict::Live);
}

void TestSilenceWatch::anOutageIsNotLearnedAsTheCadence()
{
    SilenceWatch watch;
    qint64 last = tickEvery(watch, 0, 1000, 5);
    // Eight silent seconds, then ticks again: the next outage must still be
    // noticed after about five seconds, not forty.
    last = tickEvery(watch, last + 8000, 1000, 5);
    QCOMPARE(watch.staleAfterMs(), SilenceWatch::minStaleMs);
    QCOMPARE(watch.verdict(last + 5100), Verdict::Stale);
}

void TestSilenceWatch::resetForgetsTheTicks()
{
    SilenceWatch watch;
    tickEvery(watch, 0, 1000, 3);
    watch.reset();
    QVERIFY(!watch.isWatching());
    QCOMPARE(watch.verdict(60000), Verdict::Live);
}

void TestSilenceWatch::tickerSlowerThanTheFloorIsLearned_data()
{
    QTest::addColumn<qint64>("interval");
    QTest::newRow("7 s") << qint64(7000);
    QTest::newRow("12 s") << qint64(12000);
    QTest::newRow("40 s") << qint64(40000);
}

void TestSilenceWatch::tickerSlowerThanTheFloorIsLearned()
{
    QFETCH(qint64, interval);
    SilenceWatch watch;
    // One tick shows no cadence yet: nothing is judged.
    watch.frame(0, true);
    QVERIFY(!watch.isWatching());
    QCOMPARE(watch.verdict(interval - 1), Verdict::Live);
    // Every moment between the ticks of a slow ticker is live.
    for (int i = 1; i <= 6; ++i) {
        for (qint64 at = (i - 1) * interval; at < i * interval; at += 250) {
            QCOMPARE(watch.verdict(at), Verdict::Live);
        }
        watch.frame(i * interval, true);
        QVERIFY(watch.isWatching());
    }
    // Silence is still found, by its own cadence.
    const qint64 last = 6 * interval;
    QCOMPARE(watch.verdict(last + 5 * interval + 100), Verdict::Stale);
    QCOMPARE(watch.verdict(last + 10 * interval + 100), Verdict::Dead);
}

void TestSilenceWatch::tickerThatSlowsDownIsLearned()
{
    SilenceWatch watch;
    qint64 last = tickEvery(watch, 0, 1000, 5);
    // From now on every 7 s: the first long gap is taken for an outage,
    // the second like it for the new cadence.
    last = tickEvery(watch, last + 7000, 7000, 2);
    QCOMPARE(watch.verdict(last + 6000), Verdict::Live);
    last = tickEvery(watch, last + 7000, 7000, 3);
    QCOMPARE(watch.staleAfterMs(), qint64(35000));
    QCOMPARE(watch.verdict(last + 30000), Verdict::Live);
    QCOMPARE(watch.verdict(last + 35100), Verdict::Stale);
}

namespace {

QList<int> silenceOf(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& args : spy) {
        out.append(args.at(0).toInt());
    }
    return out;
}

} // namespace

void TestSilenceWatch::sessionMarksAndCutsAHungUnit()
{
    UnitLink link;
    QVERIFY(link.connect());
    UnitTicker ticker(link.unit);
    ticker.timer.start();
    QVERIFY(QTest::qWaitFor([&] { return link.session.last_received("timer_tick"); }, 3000));
    QTest::qWait(2500);

    // WHEN the unit stops sending and reading without closing
    QSignalSpy silent(&link.session, &IPCObject::unitSilent);
    QSignalSpy states(&link.session, &IPCObject::changedState);
    QSignalSpy errors(&link.session, &IPCObject::error);
    ticker.timer.stop();
    link.unit.stopReading();
    QElapsedTimer since;
    since.start();

    // THEN the session reports the silence after about five seconds, once
    // per second, and ends the connection after about ten
    QVERIFY(silent.wait(8000));
    QVERIFY2(since.elapsed() >= 3500, qPrintable(QString::number(since.elapsed())));
    QCOMPARE(silent.first().at(0).toInt(), 5);
    QTRY_VERIFY_WITH_TIMEOUT(link.session.currentState() == IPCObject::IPC_DISCONNECTED, 8000);
    const QList<int> seconds = silenceOf(silent);
    for (int i = 1; i < seconds.size(); ++i) {
        QCOMPARE(seconds.at(i), seconds.at(i - 1) + 1);
    }
    QVERIFY(seconds.last() >= 9);
    QCOMPARE(states.count(), 1);
    QCOMPARE(errors.count(), 1);
    QVERIFY(errors.first().at(0).toString().startsWith("No data from the unit for 1"));
    QVERIFY(link.unit.waitForDisconnect());
}

void TestSilenceWatch::sessionKeepsAUnitThatNeverTicks()
{
    UnitLink link;
    QVERIFY(link.connect());
    QSignalSpy silent(&link.session, &IPCObject::unitSilent);
    link.unit.stopReading();
    QTest::qWait(12000);
    QCOMPARE(silent.count(), 0);
    QCOMPARE(link.session.currentState(), int(IPCObject::IPC_READY));
}

void TestSilenceWatch::trafficResumingClearsTheMark()
{
    UnitLink link;
    QVERIFY(link.connect());
    UnitTicker ticker(link.unit);
    ticker.timer.start();
    QTest::qWait(3500);
    ticker.timer.stop();

    QSignalSpy silent(&link.session, &IPCObject::unitSilent);
    QVERIFY(silent.wait(8000));
    // GIVEN a stale connection WHEN the unit ticks again before the cut
    ticker.timer.start();
    ticker.tick();
    QTRY_COMPARE_WITH_TIMEOUT(silenceOf(silent).last(), 0, 3000);
    // THEN the mark goes at once and the connection stays
    QTest::qWait(7000);
    QCOMPARE(silenceOf(silent).last(), 0);
    QCOMPARE(link.session.currentState(), int(IPCObject::IPC_READY));
    QVERIFY(link.unit.hasClient());
}

QTEST_GUILESS_MAIN(TestSilenceWatch)
#include "tst_silencewatch.moc"
