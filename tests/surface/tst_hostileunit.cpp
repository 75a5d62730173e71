// A unit window against units that send garbage, misbehave or fail: the
// window must stay up, show the error in the offline view, get back to a
// ready session once the unit behaves, and show the unit's state correctly
// after that.
#include "ipc/ipcqt.h"
#include "lines/line.h"
#include "lines/lines.h"
#include "session/ipcobject.h"
#include "surface/zavigui.h"
#include "tests/support/fakeunit.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using State = IPCObject::IPC_STATE;

class TestHostileUnit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void hostileInputWhileReady_data();
    void hostileInputWhileReady();
    void unitRefusingConnectionsForAWhile();
    void unitThatNeverAnswersTheLogin();
    void unitAnsweringTheLoginTwice();
    void floodKeepsTheWindowResponsive();

private:
    QTemporaryDir configDir;
};

namespace {

bool waitForState(ZAVIGui& gui, State state, int timeoutMs = 10000)
{
    return QTest::qWaitFor([&] { return gui.ipcSession().currentState() == state; }, timeoutMs);
}

// Runs the connect timer to the tick that starts a new attempt, as the real
// timer would 12.75 s later.
void retryNow(ZAVIGui& gui)
{
    while (gui.connectProgress().value() < gui.connectProgress().maximum()) {
        gui.connectTimer();
    }
    gui.connectTimer();
}

QByteArray lineStatusFrame(int lineId, const char* status)
{
    return QByteArray("<line_status line_id=\"") + QByteArray::number(lineId) + "\" status=\"" +
           status + "\"/>" + '\0';
}

// The unit's state as the window shows it: line 4 (index 3) ringing.
bool showsRingingLine(ZAVIGui& gui)
{
    return QTest::qWaitFor(
        [&] {
            return gui.linesController() &&
                   gui.linesController()->line(3)->statusText() == QLatin1String("ringing");
        },
        10000);
}

void readyWindow(FakeUnit& unit, std::unique_ptr<ZAVIGui>& gui)
{
    unit.answerLogins();
    gui = std::make_unique<ZAVIGui>(unit.host(), unit.port(), QStringLiteral("op"),
                                    QStringLiteral("pw"));
    QVERIFY(waitForState(*gui, IPCObject::IPC_READY));
    QVERIFY(gui->surfaceWindow()->isVisible());
}

} // namespace

void TestHostileUnit::initTestCase()
{
    QVERIFY(configDir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
    // The session logs every frame; at flood rates the log alone would be
    // what is measured.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestHostileUnit::hostileInputWhileReady_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("bytewise");
    QTest::addColumn<bool>("closeAfter");
    // Empty: the connection must stay up.
    QTest::addColumn<QString>("error");

    const QByteArray ringing = lineStatusFrame(3, "ringing");

    QByteArray many;
    for (int i = 0; i < 500; ++i) {
        many += lineStatusFrame(i % 12, i % 2 ? "idle" : "on hold");
    }
    many += ringing;

    QTest::newRow("frames split into single bytes")
        << lineStatusFrame(3, "idle") + ringing << true << false << QString();
    QTest::newRow("many frames in one write") << many << false << false << QString();
    QTest::newRow("lone NULs") << QByteArray(3, '\0') + ringing + QByteArray(2, '\0') << false
                               << false << QString();
    QTest::newRow("malformed XML")
        << QByteArray("<line_status line_id=\"3\" status=\"idle") + '\0' + "<<<>>>" + '\0' +
               "</x>" + '\0' + "<a b='1' b='2'/>" + '\0' + "\xff\xfe<\x80/>" + '\0' +
               "<line_status line_id=\"-1\" status=\"on air\"/>" + '\0' +
               "<line_status line_id=\"99999999999\"/>" + '\0' + ringing
        << false << false << QString();
    QTest::newRow("oversize frame without NUL")
        << QByteArray(int(IPCQt::receive_window), 'x') << false << false
        << QStringLiteral("read_data: rx buffer overflow");
    QTest::newRow("deeply nested frame")
        << QByteArray("<a>").repeated(Message::max_depth + 1) + '\0' << false << false
        << QStringLiteral("read_from_string: message nested deeper than 256 levels");
    QTest::newRow("unit closes mid-frame")
        << QByteArray("<line_status line_id=\"3\" sta") << false << true
        << QStringLiteral("The remote host closed the connection");
}

void TestHostileUnit::hostileInputWhileReady()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, bytewise);
    QFETCH(bool, closeAfter);
    QFETCH(QString, error);

    FakeUnit unit;
    QVERIFY(unit.listen());
    std::unique_ptr<ZAVIGui> gui;
    readyWindow(unit, gui);
    QVERIFY(gui);

    // WHEN the unit sends the bytes, one write each or all in one
    if (bytewise) {
        for (const char c : bytes) {
            QVERIFY(unit.sendRaw(QByteArray(1, c)));
            QCoreApplication::processEvents();
        }
    } else {
        QVERIFY(unit.sendRaw(bytes));
    }
    if (closeAfter) {
        unit.closeClient();
    }

    if (error.isEmpty()) {
        // THEN the session stays ready and shows what the frames said
        QVERIFY(showsRingingLine(*gui));
        QCOMPARE(gui->ipcSession().currentState(), int(IPCObject::IPC_READY));
        QVERIFY(gui->surfaceWindow()->isVisible());
        QCOMPARE(gui->offlineStatus().shownDetailText(), QString());
        return;
    }

    // THEN the connection ends with the error shown in the offline view
    QVERIFY(waitForState(*gui, IPCObject::IPC_DISCONNECTED));
    QVERIFY(gui->offlineWindow()->isVisible());
    // The surface goes once the offline view is active.
    QTRY_VERIFY(!gui->surfaceWindow()->isVisible());
    QCOMPARE(gui->offlineStatus().shownDetailText(), QStringLiteral("Error: ") + error);
    QVERIFY(gui->isRetrying());

    // AND the next attempt gets a ready session that follows the unit again
    unit.clearReceived();
    retryNow(*gui);
    QVERIFY(waitForState(*gui, IPCObject::IPC_READY));
    QCOMPARE(unit.count("login"), 1);
    QVERIFY(gui->surfaceWindow()->isVisible());
    QVERIFY(unit.sendRaw(lineStatusFrame(3, "ringing")));
    QVERIFY(showsRingingLine(*gui));
}

void TestHostileUnit::unitRefusingConnectionsForAWhile()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    const quint16 port = unit.port();
    unit.stop();

    ZAVIGui gui(unit.host(), port, QStringLiteral("op"), QStringLiteral("pw"));
    QSignalSpy errors(&gui.ipcSession(), &IPCObject::error);

    // WHEN three attempts in a row are refused
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QVERIFY(QTest::qWaitFor([&] { return errors.count() >= attempt; }, 10000));
        QCOMPARE(gui.offlineStatus().shownDetailText(),
                 QStringLiteral("Error: Connection refused"));
        QVERIFY(gui.offlineWindow()->isVisible());
        QVERIFY(gui.isRetrying());
        if (attempt < 3) {
            retryNow(gui);
        }
    }
    QCOMPARE(gui.ipcSession().currentState(), int(IPCObject::IPC_CONNECTING));

    // THEN once the unit listens again, the next attempt gets ready
    QVERIFY(unit.listen(port));
    unit.answerLogins();
    retryNow(gui);
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));
    QVERIFY(gui.surfaceWindow()->isVisible());
    QVERIFY(unit.sendRaw(lineStatusFrame(3, "ringing")));
    QVERIFY(showsRingingLine(gui));
}

void TestHostileUnit::unitThatNeverAnswersTheLogin()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    ZAVIGui gui(unit.host(), unit.port(), QStringLiteral("op"), QStringLiteral("pw"));
    QVERIFY(unit.waitForMessage("login"));

    // WHILE the login goes unanswered, the window waits in the offline view
    // with the timer running
    QVERIFY(waitForState(gui, IPCObject::IPC_LOGGING_IN));
    QTest::qWait(100);
    QCOMPARE(gui.ipcSession().currentState(), int(IPCObject::IPC_LOGGING_IN));
    QVERIFY(gui.offlineWindow()->isVisible());
    QVERIFY(gui.isRetrying());

    // THEN the timer's next attempt logs in afresh, and a unit that answers
    // this time gets a ready window
    unit.answerLogins();
    retryNow(gui);
    QVERIFY(unit.waitForMessages("login", 2));
    QVERIFY(waitForState(gui, IPCObject::IPC_READY));
    QVERIFY(unit.waitForMessage("resync"));
    QCOMPARE(unit.count("resync"), 1);
    QVERIFY(unit.sendRaw(lineStatusFrame(3, "ringing")));
    QVERIFY(showsRingingLine(gui));
}

void TestHostileUnit::unitAnsweringTheLoginTwice()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    std::unique_ptr<ZAVIGui> gui;
    readyWindow(unit, gui);
    QVERIFY(gui);
    QVERIFY(unit.waitForMessage("resync"));
    QSignalSpy states(&gui->ipcSession(), &IPCObject::changedState);

    // WHEN a second successful answer arrives unasked
    QVERIFY(unit.sendRaw(QByteArray("<login success=\"true\"/>") + '\0'));

    // THEN the session passes through logged in to ready again, asking for a
    // second refresh, and the surface stays up and current
    QVERIFY(unit.waitForMessages("resync", 2));
    QVERIFY(QTest::qWaitFor([&] { return states.count() >= 2; }));
    QCOMPARE(states.at(0).at(0).value<State>(), IPCObject::IPC_LOGGED_IN);
    QCOMPARE(states.at(1).at(0).value<State>(), IPCObject::IPC_READY);
    QVERIFY(gui->surfaceWindow()->isVisible());
    QVERIFY(unit.sendRaw(lineStatusFrame(3, "ringing")));
    QVERIFY(showsRingingLine(*gui));
    QCOMPARE(unit.count("login"), 1);
}

void TestHostileUnit::floodKeepsTheWindowResponsive()
{
    // 10,000 messages a second for 10 seconds, sent in batches every 10 ms.
    constexpr int batches = 1000;
    constexpr int perBatch = 100;

    int delivered = 0;
    bool chatSeenDuringFlood = false;
    int sentBatches = 0;
    FakeUnit unit;
    QVERIFY(unit.listen());
    std::unique_ptr<ZAVIGui> gui;
    readyWindow(unit, gui);
    QVERIFY(gui);

    connect(&gui->ipcSession(), &IPCObject::recvLineStatus, this, [&] { ++delivered; });
    connect(&unit, &FakeUnit::messageReceived, this, [&](const Message& message) {
        if (message.name == "chat_data" && sentBatches < batches) {
            chatSeenDuringFlood = true;
        }
    });

    QByteArray batch;
    for (int i = 0; i < perBatch; ++i) {
        batch += lineStatusFrame(i % 12, i % 2 ? "idle" : "on hold");
    }
    QTimer pump;
    pump.setInterval(10);
    connect(&pump, &QTimer::timeout, this, [&] {
        if (sentBatches == batches) {
            pump.stop();
            return;
        }
        unit.sendRaw(batch);
        // The replies the window sends are not kept: only the chat matters.
        unit.clearReceived();
        ++sentBatches;
    });
    pump.start();

    // WHEN the user sends a chat line in the middle of the flood
    QVERIFY(QTest::qWaitFor([&] { return sentBatches >= batches / 2; }, 240000));
    QVERIFY(gui->ipcSession().sendChat(QStringLiteral("op"), QStringLiteral("still here?")));

    // THEN it reaches the unit while the flood goes on, every message is
    // delivered and the window ends up showing the last state sent
    QVERIFY(QTest::qWaitFor([&] { return sentBatches == batches; }, 240000));
    QVERIFY(chatSeenDuringFlood);
    QVERIFY(unit.sendRaw(lineStatusFrame(3, "ringing")));
    QVERIFY(showsRingingLine(*gui));
    QCOMPARE(delivered, batches * perBatch + 1);
    QCOMPARE(gui->ipcSession().currentState(), int(IPCObject::IPC_READY));
    QCOMPARE(gui->offlineStatus().shownDetailText(), QString());
}

QTEST_MAIN(TestHostileUnit)
#include "tst_hostileunit.moc"
