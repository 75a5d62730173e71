#include "calllog/calllogstore.h"
#include "calllog/callrecorder.h"
#include "lines/lines.h"
#include "tests/support/unitlink.h"

#include <QGraphicsScene>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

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
    void reconnectInTheMiddleOfACall();
    void lineBackIdleAfterReconnect();
    void closingTheWindowEndsOpenCalls();
    void selectedLineShowsItsCaller();

private:
    void status(const char* line, const char* text, const char* time = "0");
    void caller(const char* line, const char* name, const char* location, const char* topic);
    void reconnect();
    QVector<CallRecord> stored();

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
    store = std::make_unique<CallLogStore>(dir->filePath(QStringLiteral("calllog.sqlite")));
    QVERIFY(store->isOpen());
    recorder =
        std::make_unique<CallRecorder>(lines.get(), QStringLiteral("studio:8080"), store.get());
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
    now += 20000;
    status("6", "on hold", "30");
    caller("6", "Dev Patel", "Columbus", "Transit levy");
    now += 10000;
    status("6", "on hook (idle)");
    // THEN it is one call, held all along
    const QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 1);
    const CallRecord& c = calls.at(0);
    QCOMPARE(c.rang, t0);
    QCOMPARE(c.answered, t0 + 4000);
    QCOMPARE(c.ended, t0 + 50000);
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
}

void TestCallRecorder::closingTheWindowEndsOpenCalls()
{
    status("0", "on air");
    status("1", "ringing");
    now += 8000;
    recorder.reset();
    const QVector<CallRecord> calls = stored();
    QCOMPARE(calls.size(), 2);
    for (const CallRecord& c : calls) {
        QCOMPARE(c.ended, t0 + 8000);
    }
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
}

QTEST_MAIN(TestCallRecorder)
#include "tst_callrecorder.moc"
