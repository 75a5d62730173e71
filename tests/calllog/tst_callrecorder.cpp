#include "calllog/calllogstore.h"
#include "calllog/callrecorder.h"
#include "lines/lines.h"
#include "tests/support/unitlink.h"

#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

constexpr qint64 t0 = 1800000000000;

Message lineStatus(const char* lineId, const char* status, const char* time = "0")
{
    return unitMessage("line_status", {{"line_id", lineId}, {"status", status}, {"time", time}});
}

Message callerData(const char* lineId, const char* name, const char* location, const char* topic)
{
    return unitMessage("ancillary_data", {{"line_id", lineId},
                                          {"name", name},
                                          {"location", location},
                                          {"topic", topic},
                                          {"notes", ""},
                                          {"gender", "female"},
                                          {"genderidx", "2"},
                                          {"mood", "happy"},
                                          {"moodidx", "1"}});
}

// One window watching the unit: a session logged in to a fake unit, its
// lines, and a recorder into a store of its own on the shared file (a
// second running copy of the program, or a window opened later).
struct Window
{
    Window(const QString& path, const QString& unitKey, qint64* now)
    {
        ok = link.connect();
        lines = std::make_unique<Lines>(&scene, &link.session);
        store = std::make_unique<CallLogStore>(path);
        recorder = std::make_unique<CallRecorder>(lines.get(), &link.session, unitKey, store.get());
        recorder->setClock([now] { return *now; });
    }
    ~Window()
    {
        recorder.reset();
        store.reset();
        lines.reset();
    }
    bool status(const char* line, const char* text, const char* time = "0")
    {
        return link.deliver(lineStatus(line, text, time), &IPCObject::recvLineStatus);
    }
    bool caller(const char* line, const char* name, const char* location, const char* topic)
    {
        return link.deliver(callerData(line, name, location, topic), &IPCObject::recvAncillaryData);
    }

    UnitLink link;
    QGraphicsScene scene{0, 0, 1024, 768};
    std::unique_ptr<Lines> lines;
    std::unique_ptr<CallLogStore> store;
    std::unique_ptr<CallRecorder> recorder;
    bool ok = false;
};

} // namespace

// Calls built from what a unit sends through a real session: the lines
// report, the recorder makes calls of it, the store keeps them. The clock
// is the test's, so every time and duration is exact.
class TestCallRecorder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ringAnswerHoldAirDrop();
    void droppedWhileRinging();
    void callerDataOfTheCall();
    void statesThatAreNoCall();
    void remoteAndAutoAttendantStates();
    void callSeenFirstMidWay();
    void runningTotalsWhileTheCallRuns();
    void watchedCallIsNeverTakenForAbandoned();
    void reconnectInTheMiddleOfACall();
    void lineBackIdleAfterReconnect();
    void unitRestartedNewCallerOnTheLine_data();
    void unitRestartedNewCallerOnTheLine();
    void closingTheWindowClosesOpenCallsUnseen();
    void windowOpenedAgainContinuesTheCall();
    void twoProgramsSeeOneCall();
    void windowConnectingMidCallJoinsTheRecord();
    void clearingDuringACallDoesNotBringItBack();
    void selectedLineShowsItsCaller();
    void callerHeardBeforeTheCallIsShownWithIt();
    void valuesAloneMakeACall();

private:
    void status(const char* line, const char* text, const char* time = "0");
    void caller(const char* line, const char* name, const char* location, const char* topic);
    void tick();
    void reconnect();
    QVector<CallRecord> stored();
    QString path() const { return dir->filePath(QStringLiteral("calllog.sqlite")); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<UnitLink> link;
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<Lines> lines;
    std::unique_ptr<CallLogStore> store;
    std::unique_ptr<CallRecorder> recorder;
    qint64 now = t0;
};

void TestCallRecorder::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    link = std::make_unique<UnitLink>();
    QVERIFY(link->connect());
    scene = std::make_unique<QGraphicsScene>(0, 0, 1024, 768);
    lines = std::make_unique<Lines>(scene.get(), &link->session);
    store = std::make_unique<CallLogStore>(path());
    QVERIFY(store->isOpen());
    recorder = std::make_unique<CallRecorder>(lines.get(), &link->session,
                                              QStringLiteral("studio:8080"), store.get());
    now = t0;
    recorder->setClock([this] { return now; });
}

void TestCallRecorder::cleanup()
{
    recorder.reset();
    store.reset();
    lines.reset();
    scene.reset();
    link.reset();
    dir.reset();
}

void TestCallRecorder::status(const char* line, const char* text, const char* time)
{
    QVERIFY(link->deliver(lineStatus(line, text, time), &IPCObject::recvLineStatus));
}

void TestCallRecorder::caller(const char* line, const char* name, const char* location,
                              const char* topic)
{
    QVERIFY(link->deliver(callerData(line, name, location, topic), &IPCObject::recvAncillaryData));
}

// One second of the unit's call timers.
void TestCallRecorder::tick()
{
    QVERIFY(link->deliver(unitMessage("timer_tick", {}), &IPCObject::recvTimerTick));
}

// The unit drops the connection; the session connects again and asks for
// the refresh, as the unit window's retry does.
void TestCallRecorder::reconnect()
{
    link->unit.abortClient();
    QTRY_COMPARE(link->session.currentState(), IPCObject::IPC_DISCONNECTED);
    link->unit.clearReceived();
    link->session.connectToUnit(link->unit.host(), link->unit.port(), QStringLiteral("pw"),
                                QStringLiteral("screener"));
    QVERIFY(link->unit.waitForMessage("resync"));
    QTRY_COMPARE(link->session.currentState(), IPCObject::IPC_READY);
}

QVector<CallRecord> TestCallRecorder::stored()
{
    return store->calls();
}

void TestCallRecorder::ringAnswerHoldAirDrop()
{
    status("3", "ringing");
    now += 5000;
    status("3", "ringing"); // the next ring changes nothing
    now += 2000;
    status("3", "on handset");
    now += 20000;
    status("3", "on screened hold");
    now += 10000;
    status("3", "on hold");
    now += 30000;
    // Still open: the call is in the file with what is known so far.
    store->flush();
    QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).ended, qint64(0));
    QCOMPARE(calls.at(0).answered, t0 + 7000);

    status("3", "on air");
    now += 90000;
    status("3", "on hold"); // back to hold after the segment
    now += 5000;
    status("3", "on air");
    now += 15000;
    status("3", "on hook (idle)");
    now += 1000;
    status("3", "on hook (idle)");

    calls = stored();
    QCOMPARE(calls.size(), 1);
    const CallRecord& c = calls.at(0);
    QCOMPARE(c.unitKey, QStringLiteral("studio:8080"));
    QCOMPARE(c.line, 3u);
    QCOMPARE(c.started, t0);
    QCOMPARE(c.rang, t0);
    QCOMPARE(c.answered, t0 + 7000);
    QCOMPARE(c.onAir, t0 + 67000);
    QCOMPARE(c.offAir, t0 + 177000);
    QCOMPARE(c.ended, t0 + 177000);
    QCOMPARE(c.holdSeconds, 10 + 30 + 5);
    QCOMPARE(c.airSeconds, 90 + 15);
    QVERIFY(c.rang <= c.answered && c.answered <= c.onAir && c.onAir <= c.offAir &&
            c.offAir <= c.ended);
    QVERIFY(!store->hasQueued());
    QCOMPARE(recorder->openCall(3).id, qint64(0));

    // The next call on the line is a new one.
    now += 60000;
    status("3", "ringing");
    now += 1000;
    status("3", "on hook (idle)");
    QCOMPARE(stored().size(), 2);
}

void TestCallRecorder::droppedWhileRinging()
{
    status("0", "ringing");
    now += 12000;
    status("0", "on hook (idle)");
    const QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 1);
    const CallRecord& c = calls.at(0);
    QCOMPARE(c.rang, t0);
    QCOMPARE(c.ended, t0 + 12000);
    QCOMPARE(c.answered, qint64(0));
    QCOMPARE(c.onAir, qint64(0));
    QCOMPARE(c.holdSeconds, 0);
    QCOMPARE(c.airSeconds, 0);
}

void TestCallRecorder::callerDataOfTheCall()
{
    // Data that came while the line was idle belongs to the call that starts.
    caller("5", "Ann Smith", "Tulsa", "Schools");
    status("5", "ringing");
    status("5", "on handset");
    QCOMPARE(recorder->openCall(5).name, QStringLiteral("Ann Smith"));
    // The last value wins.
    caller("5", "Ann Smith", "Tulsa", "Transit levy");
    // The reset sent around some state changes does not wipe it.
    caller("5", "", "", "");
    status("5", "remote (on hold)");
    status("5", "on hook (idle)");
    QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).name, QStringLiteral("Ann Smith"));
    QCOMPARE(calls.at(0).location, QStringLiteral("Tulsa"));
    QCOMPARE(calls.at(0).topic, QStringLiteral("Transit levy"));
    QCOMPARE(calls.at(0).gender, QStringLiteral("female"));
    QCOMPARE(calls.at(0).mood, QStringLiteral("happy"));

    // After the call the unit clears the line: the next call starts empty.
    caller("5", "", "", "");
    status("5", "ringing");
    status("5", "on hook (idle)");
    calls = stored();
    QCOMPARE(calls.size(), 2);
    QVERIFY(calls.at(0).name.isEmpty());
}

void TestCallRecorder::statesThatAreNoCall()
{
    for (const char* s : {"disabled (loop thru)", "disabled (busied out)", "remote (busied out)",
                          "not installed", "something new", "on hook (idle)"}) {
        status("1", s);
    }
    QVERIFY(stored().isEmpty());
    // A call that goes to busied out has ended.
    status("1", "ringing");
    now += 3000;
    status("1", "disabled (busied out)");
    const QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).ended, t0 + 3000);
}

void TestCallRecorder::remoteAndAutoAttendantStates()
{
    status("2", "ringing");
    now += 10000;
    status("2", "on auto attendant"); // not answered by anyone yet
    now += 10000;
    status("2", "remote (on handset)");
    now += 10000;
    status("2", "remote (on screened hold)");
    now += 20000;
    status("2", "remote (on air)");
    now += 40000;
    status("2", "on hook (idle)");
    const QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 1);
    const CallRecord& c = calls.at(0);
    QCOMPARE(c.answered, t0 + 20000);
    QCOMPARE(c.holdSeconds, 20);
    QCOMPARE(c.onAir, t0 + 50000);
    QCOMPARE(c.airSeconds, 40);
    QCOMPARE(c.ended, t0 + 90000);
}

void TestCallRecorder::callSeenFirstMidWay()
{
    // A window that connects during a call learns from the unit how long
    // the line has been in its state.
    status("4", "on hold", "45");
    const CallRecord& open = recorder->openCall(4);
    QCOMPARE(open.started, t0 - 45000);
    QCOMPARE(open.answered, t0 - 45000);
    QCOMPARE(open.rang, qint64(0));
    now += 15000;
    status("4", "on hook (idle)");
    QCOMPARE(stored().at(0).holdSeconds, 60);
}

void TestCallRecorder::runningTotalsWhileTheCallRuns()
{
    // GIVEN a caller who waited on hold for 50 s and has been on air for
    // eight minutes, with the unit's timer ticking
    status("1", "ringing");
    now += 10000;
    status("1", "on hold");
    for (int i = 0; i < 5; ++i) {
        now += 10000;
        tick();
    }
    status("1", "on air");
    now += 8 * 60000;
    tick();
    // THEN the log shows the totals so far while the call goes on
    store->flush();
    CallRecord c = stored().at(0);
    QCOMPARE(c.ended, qint64(0));
    QCOMPARE(c.holdSeconds, 50);
    QCOMPARE(c.airSeconds, 480);
    QCOMPARE(c.lastSeen, now);
    // AND each tick moves them on
    now += 1000;
    tick();
    store->flush();
    QCOMPARE(stored().at(0).airSeconds, 481);
}

void TestCallRecorder::watchedCallIsNeverTakenForAbandoned()
{
    // GIVEN a line ringing for 30 s, the unit's timer ticking: its totals
    // do not move, its time last seen does
    status("7", "ringing");
    for (int i = 0; i < 30; ++i) {
        now += 1000;
        tick();
    }
    store->flush();
    QVERIFY(stored().at(0).lastSeen >= now - 5000);
    // WHEN another program looks for calls left open by a crash THEN this
    // one is not among them
    CallLogStore other(path());
    QCOMPARE(other.closeAbandoned(now), 0);
    QCOMPARE(stored().at(0).ended, qint64(0));
}

void TestCallRecorder::reconnectInTheMiddleOfACall()
{
    // GIVEN a caller on hold
    caller("6", "Dev Patel", "Columbus", "Transit levy");
    status("6", "ringing");
    now += 4000;
    status("6", "on handset");
    now += 6000;
    status("6", "on hold");
    now += 10000;
    // WHEN the connection drops, comes back, and the refresh reports the
    // line still on hold (held 30 s by then), and later it goes idle
    reconnect();
    // (meanwhile the log shows where it was last seen)
    QCOMPARE(stored().at(0).ended, t0 + 20000);
    QVERIFY(stored().at(0).endUnseen);
    now += 20000;
    status("6", "on hold", "30");
    caller("6", "Dev Patel", "Columbus", "Transit levy");
    QCOMPARE(stored().at(0).ended, qint64(0));
    now += 10000;
    status("6", "on hook (idle)");
    // THEN it is one call, held all along
    const QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 1);
    const CallRecord& c = calls.at(0);
    QCOMPARE(c.rang, t0);
    QCOMPARE(c.answered, t0 + 4000);
    QCOMPARE(c.ended, t0 + 50000);
    QVERIFY(!c.endUnseen);
    QCOMPARE(c.holdSeconds, 40);
    QCOMPARE(c.name, QStringLiteral("Dev Patel"));
}

void TestCallRecorder::lineBackIdleAfterReconnect()
{
    status("7", "ringing");
    now += 5000;
    status("7", "on air");
    now += 30000;
    status("8", "on handset");
    now += 10000;
    reconnect();
    now += 60000;
    // Line 7's call ended 50 s ago, by the unit's timer; line 8 came back
    // idle with a timer that reaches back before its call began.
    status("7", "on hook (idle)", "50");
    status("8", "on hook (idle)", "3600");
    QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 2);
    const CallRecord& seven = calls.at(1).line == 7 ? calls.at(1) : calls.at(0);
    const CallRecord& eight = calls.at(1).line == 8 ? calls.at(1) : calls.at(0);
    QCOMPARE(seven.ended, now - 50000);
    QCOMPARE(seven.offAir, now - 50000);
    QCOMPARE(seven.airSeconds, 50);
    // Never before the last change seen.
    QCOMPARE(eight.ended, eight.started);
    QCOMPARE(eight.started, t0 + 35000);
    // The unit's timer told when they ended.
    QVERIFY(!seven.endUnseen && !eight.endUnseen);
}

void TestCallRecorder::unitRestartedNewCallerOnTheLine_data()
{
    QTest::addColumn<bool>("callerFirst");
    QTest::newRow("caller data before the status") << true;
    QTest::newRow("status before the caller data") << false;
}

void TestCallRecorder::unitRestartedNewCallerOnTheLine()
{
    QFETCH(bool, callerFirst);
    // GIVEN Zoë on air on line 3 for 1:08
    caller("3", "Zoë", "Malmö", "Ferries");
    status("3", "ringing");
    now += 2000;
    status("3", "on air");
    now += 68000;
    const qint64 zoeId = recorder->openCall(3).id;
    // WHEN the unit restarts, and after the reconnect line 3 holds José,
    // on air for 5 s
    reconnect();
    now += 40000;
    if (callerFirst) {
        caller("3", "José", "Cádiz", "Fishing");
        status("3", "on air", "5");
    } else {
        status("3", "on air", "5");
        caller("3", "José", "Cádiz", "Fishing");
    }
    now += 30000;
    status("3", "on hook (idle)");
    // THEN Zoë keeps her call, closed where she was last seen and marked so,
    // and José has a call of his own
    const QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 2);
    const CallRecord& jose = calls.at(0);
    const CallRecord& zoe = calls.at(1);
    QCOMPARE(zoe.id, zoeId);
    QCOMPARE(zoe.name, QStringLiteral("Zoë"));
    QCOMPARE(zoe.airSeconds, 68);
    QCOMPARE(zoe.ended, t0 + 70000);
    QCOMPARE(zoe.offAir, t0 + 70000);
    QVERIFY(zoe.endUnseen);
    QVERIFY(jose.id != zoeId);
    QCOMPARE(jose.name, QStringLiteral("José"));
    QCOMPARE(jose.topic, QStringLiteral("Fishing"));
    QCOMPARE(jose.started, t0 + 105000);
    QCOMPARE(jose.airSeconds, 35);
    QVERIFY(!jose.endUnseen);
}

void TestCallRecorder::closingTheWindowClosesOpenCallsUnseen()
{
    status("0", "on air");
    status("1", "ringing");
    now += 8000;
    recorder.reset();
    const QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 2);
    for (const CallRecord& c : calls) {
        QCOMPARE(c.ended, t0 + 8000);
        QVERIFY(c.endUnseen);
    }
    const CallRecord& aired = calls.at(0).line == 0 ? calls.at(0) : calls.at(1);
    QCOMPARE(aired.airSeconds, 8);
    QCOMPARE(aired.offAir, t0 + 8000);
}

void TestCallRecorder::windowOpenedAgainContinuesTheCall()
{
    // GIVEN Ann on air in a window that is then closed
    caller("4", "Ann Smith", "Tulsa", "Levy");
    status("4", "ringing");
    now += 5000;
    status("4", "on air");
    now += 30000;
    const qint64 id = recorder->openCall(4).id;
    recorder.reset();
    lines.reset();
    // WHEN a window is opened again a minute later and the unit says line
    // 4 has been on air for 90 s
    now += 60000;
    lines = std::make_unique<Lines>(scene.get(), &link->session);
    recorder = std::make_unique<CallRecorder>(lines.get(), &link->session,
                                              QStringLiteral("studio:8080"), store.get());
    recorder->setClock([this] { return now; });
    status("4", "on air", "90");
    // THEN it is the same call, open again
    QCOMPARE(recorder->openCall(4).id, id);
    QCOMPARE(recorder->openCall(4).name, QStringLiteral("Ann Smith"));
    QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).ended, qint64(0));
    QVERIFY(!calls.at(0).endUnseen);
    // AND no earlier call of hers is this one
    QVERIFY(store->earlierCalls(QStringLiteral("studio:8080"), "Ann Smith", "Tulsa", id).isEmpty());
    now += 10000;
    status("4", "on hook (idle)");
    calls = stored();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).rang, t0);
    QCOMPARE(calls.at(0).airSeconds, 100);
    QCOMPARE(calls.at(0).ended, now);
    QVERIFY(!calls.at(0).endUnseen);
}

void TestCallRecorder::twoProgramsSeeOneCall()
{
    // GIVEN a studio and a screener program on one PC, sharing the log,
    // the second a second behind
    qint64 later = t0 + 1000;
    Window screener(path(), QStringLiteral("studio:8080"), &later);
    QVERIFY(screener.ok);
    // WHEN both see a call ring, answered at the screener, put on air at
    // the studio, and dropped
    status("3", "ringing");
    QVERIFY(screener.status("3", "ringing"));
    now += 4000;
    later += 4000;
    QVERIFY(screener.status("3", "on handset"));
    status("3", "remote (on handset)");
    caller("3", "Zoë", "Malmö", "Ferries");
    QVERIFY(screener.caller("3", "Zoë", "Malmö", "Ferries"));
    now += 20000;
    later += 20000;
    status("3", "on air");
    QVERIFY(screener.status("3", "remote (on air)"));
    now += 68000;
    later += 68000;
    QVERIFY(screener.status("3", "on hook (idle)"));
    status("3", "on hook (idle)");
    // THEN the log holds the call once
    const QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).name, QStringLiteral("Zoë"));
    QCOMPARE(calls.at(0).airSeconds, 68);
    QVERIFY(calls.at(0).ended != 0);
    // AND it is no earlier call of her own
    QVERIFY(store->earlierCalls(QStringLiteral("studio:8080"), "Zoë", "Malmö", calls.at(0).id)
                .isEmpty());
}

void TestCallRecorder::windowConnectingMidCallJoinsTheRecord()
{
    // GIVEN a caller on hold for 40 s, then on air for 20 s in this window
    status("2", "ringing");
    caller("2", "Dev Patel", "Columbus", "Fares");
    now += 2000;
    status("2", "on hold");
    now += 40000;
    status("2", "on air");
    now += 20000;
    tick();
    // WHEN another program connects and its refresh says line 2 has been
    // on air for 21 s (its clock a second ahead)
    qint64 other = now + 1000;
    Window late(path(), QStringLiteral("studio:8080"), &other);
    QVERIFY(late.ok);
    QVERIFY(late.status("2", "on air", "21"));
    // THEN it writes into the same call, with what it held before
    QCOMPARE(late.recorder->openCall(2).id, recorder->openCall(2).id);
    QCOMPARE(late.recorder->openCall(2).name, QStringLiteral("Dev Patel"));
    QCOMPARE(late.recorder->openCall(2).holdSeconds, 40);
    // AND both see the end
    other += 30000;
    now += 30000;
    QVERIFY(late.status("2", "on hook (idle)"));
    status("2", "on hook (idle)");
    late.store->flush();
    const QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).holdSeconds, 40);
    // As this window wrote it last (the other, a second ahead, counted 51).
    QCOMPARE(calls.at(0).airSeconds, 50);
    QCOMPARE(calls.at(0).rang, t0);
}

void TestCallRecorder::clearingDuringACallDoesNotBringItBack()
{
    // GIVEN a call on hold, and the log cleared
    status("5", "ringing");
    caller("5", "Ann Smith", "Tulsa", "Levy");
    now += 3000;
    status("5", "on hold");
    QCOMPARE(stored().size(), 1);
    QVERIFY(store->clear());
    // WHEN the call goes on: ticks, new caller data, on air, dropped
    now += 1000;
    tick();
    caller("5", "Ann Smith", "Tulsa", "Levy vote");
    now += 5000;
    status("5", "on air");
    now += 5000;
    status("5", "on hook (idle)");
    // THEN it stays out of the log
    QVERIFY(stored().isEmpty());
    // AND the next call is logged
    status("5", "ringing");
    QCOMPARE(stored().size(), 1);
}

void TestCallRecorder::selectedLineShowsItsCaller()
{
    QSignalSpy shown(recorder.get(), &CallRecorder::callerShown);
    status("2", "ringing");
    status("2", "on handset");
    caller("2", "Ann Smith", "Tulsa", "Schools");
    // Line 2 is not selected yet: nothing shown.
    QCOMPARE(shown.count(), 0);
    lines->panelSelected(2);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toString(), QStringLiteral("studio:8080"));
    QCOMPARE(shown.at(0).at(1).toUInt(), 2u);
    QCOMPARE(shown.at(0).at(2).toString(), QStringLiteral("Ann Smith"));
    QCOMPARE(shown.at(0).at(3).toString(), QStringLiteral("Tulsa"));
    QCOMPARE(shown.at(0).at(4).toLongLong(), recorder->openCall(2).id);
    QVERIFY(recorder->openCall(2).id != 0);
    // The screener types a new name on the selected line.
    caller("2", "Ann Smyth", "Tulsa", "Schools");
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.at(1).at(2).toString(), QStringLiteral("Ann Smyth"));

    // A recorder made later (the log set on an open window) starts from the
    // lines' selection, not from line 0.
    CallRecorder later(lines.get(), &link->session, QStringLiteral("studio:8080"), store.get());
    QSignalSpy laterShown(&later, &CallRecorder::callerShown);
    caller("2", "Ann Smith", "Tulsa", "Schools");
    QCOMPARE(laterShown.count(), 1);
    QCOMPARE(laterShown.at(0).at(2).toString(), QStringLiteral("Ann Smith"));
}

// A window connecting mid-call gets the caller data before the line's
// status: the selected line is first shown with no call, then with the one
// the status brings, so the repeat panel does not take it for an earlier one.
void TestCallRecorder::callerHeardBeforeTheCallIsShownWithIt()
{
    lines->panelSelected(4);
    QSignalSpy shown(recorder.get(), &CallRecorder::callerShown);
    caller("4", "Margaret Hill", "Dayton", "Bridges");
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(4).toLongLong(), 0);
    status("4", "on hold");
    const qint64 id = recorder->openCall(4).id;
    QVERIFY(id != 0);
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.at(1).at(1).toUInt(), 4u);
    QCOMPARE(shown.at(1).at(2).toString(), QStringLiteral("Margaret Hill"));
    QCOMPARE(shown.at(1).at(3).toString(), QStringLiteral("Dayton"));
    QCOMPARE(shown.at(1).at(4).toLongLong(), id);
    // A change within the same call shows nothing new; the end shows no call.
    status("4", "on air");
    QCOMPARE(shown.count(), 2);
    status("4", "on hook (idle)");
    QCOMPARE(shown.count(), 3);
    QCOMPARE(shown.at(2).at(4).toLongLong(), 0);
}

// The recorder needs no scene, lines or connection: a line's index, its
// status, the unit's timer of it and its caller are enough.
void TestCallRecorder::valuesAloneMakeACall()
{
    QTemporaryDir own;
    QVERIFY(own.isValid());
    CallLogStore file(own.filePath(QStringLiteral("calllog.sqlite")));
    QVERIFY(file.isOpen());
    // Before the recorder: it reads the clock until it is gone.
    qint64 clock = t0;
    CallRecorder bare(QStringLiteral("booth:9000"), &file);
    bare.setClock([&clock] { return clock; });
    bare.ipcChangedState(IPCObject::IPC_READY);

    CallerInfo ann;
    ann.name = QStringLiteral("Ann Smith");
    ann.location = QStringLiteral("Tulsa");
    // Rang for 4 s before it was seen; then answered and held.
    bare.lineStatusReported(5, LineStatus(QStringLiteral("ringing")), 4);
    bare.ancillaryChanged(5, ann);
    clock += 3000;
    bare.lineStatusReported(5, LineStatus(QStringLiteral("on hold")), 0);
    clock += 20000;
    bare.ipcRecvTimerTick(Message());
    clock += 1000;
    bare.lineStatusReported(5, LineStatus(QStringLiteral("on hook (idle)")), 0);

    // A state the unit says began two days ago is taken as a day old: the
    // unit's timer is trusted for at most a day.
    clock += 60000;
    bare.lineStatusReported(7, LineStatus(QStringLiteral("on air")), 2 * 86400);

    file.flush();
    const QVector<CallRecord> calls = file.calls();
    QCOMPARE(calls.size(), 2);
    const auto ofLine = [&calls](uint line) {
        return *std::find_if(calls.begin(), calls.end(),
                             [line](const CallRecord& c) { return c.line == line; });
    };
    const CallRecord first = ofLine(5);
    QCOMPARE(first.unitKey, QStringLiteral("booth:9000"));
    QCOMPARE(first.started, t0 - 4000);
    QCOMPARE(first.rang, t0 - 4000);
    QCOMPARE(first.answered, t0 + 3000);
    QCOMPARE(first.ended, t0 + 24000);
    QCOMPARE(first.holdSeconds, 21);
    QCOMPARE(first.name, QStringLiteral("Ann Smith"));
    QCOMPARE(first.location, QStringLiteral("Tulsa"));
    const CallRecord second = ofLine(7);
    QCOMPARE(second.started, clock - 86400 * 1000LL);
    QCOMPARE(second.onAir, second.started);
    QCOMPARE(second.ended, qint64(0));
}

QTEST_MAIN(TestCallRecorder)
#include "tst_callrecorder.moc"
