/*
 * Exercises IPCObject, the session that connects to a unit over TCP, logs in, routes inbound
 * frames to per-name signals and sends commands, against a local FakeUnit server. A message
 * handler installed for the whole run copies every log line, with its type and category, into
 * logLines. init empties that list before each test, so a test can check what the session logged,
 * in what order, and that passwords are masked. QSignalSpy objects record changedState and the
 * recv signals, and statesOf turns the recorded states into plain integers. Most tests start with
 * connectAndLogin, which leaves the session in IPC_LOGGING_IN once the unit has seen its login
 * frame.
 */
#include "ipc/ipcqt.h"
#include "message/message.h"
#include "session/ipcobject.h"
#include "tests/support/debugoutput.h"
#include "tests/support/fakeunit.h"

#include <QMetaMethod>
#include <QMetaType>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <map>
#include <memory>

using State = IPCObject::IPC_STATE;

namespace {

// Every debug and warning line of the process, plus "#state N" markers that
// the tests add, so that the order of sends and state changes can be read.
struct LogLine
{
    QtMsgType type;
    QString text;
    // Copied from the context's category so a test can check which logging category a line went
    // to; the "#state" markers added by loginResponse leave it empty.
    QString category;
};
// Shared by captureMessage and every test. init clears it, and loginResponse clears it again after
// logging in so that only later lines are checked.
QList<LogLine> logLines;
// The handler that was in place before captureMessage. Each line is still forwarded to it, and
// cleanupTestCase puts it back.
QtMessageHandler previousHandler = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The full text is stored for the tests. Only the forwarded copy is cut, e.g. a 1000-character
    // line reaches the previous handler as its first 400 characters plus "...".
    logLines.append({type, text, QString::fromLatin1(context.category)});
    // Keep the test output readable when a multi-megabyte message is logged.
    if (previousHandler) {
        previousHandler(type, context, text.size() > 400 ? text.left(400) + "..." : text);
    }
}

// Returns matches in logged order. The default type is debug, so a caller looking for warnings
// must pass QtWarningMsg.
QStringList linesContaining(const QString& needle, QtMsgType type = QtDebugMsg)
{
    QStringList out;
    for (const LogLine& line : logLines) {
        if (line.type == type && line.text.contains(needle)) {
            out.append(line.text);
        }
    }
    return out;
}

// The message logged on a "TX: " or "rx: " line, decoded back.
Message loggedMessage(const QString& line, const QString& marker)
{
    // Callers pass only lines already found to contain marker, so everything after its first
    // occurrence is the serialized frame, which is parsed back into a Message.
    const int at = line.indexOf(marker);
    return Message(line.mid(at + marker.size()).toStdString());
}

QList<int> statesOf(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& args : spy) {
        // Argument 0 of each changedState emission, converted to int so that lists compare against
        // plain enum values.
        out.append(args.at(0).value<State>());
    }
    return out;
}

// "name=value" for each attribute, in the message's own order.
QStringList attributesOf(const Message& message)
{
    QStringList out;
    // The expected lists in these tests are written in name order, e.g. id, password, username.
    for (const auto& [name, value] : message.attributes) {
        out.append(QString::fromStdString(name + "=" + value.text()));
    }
    return out;
}

// Builds a frame for the unit to send. Every value goes through set_string, so numbers such as
// line_id "3" are given as text.
Message makeMessage(const std::string& name,
                    std::initializer_list<std::pair<const char*, const char*>> attrs = {})
{
    Message m;
    m.name = name;
    for (const auto& [key, value] : attrs) {
        m.attributes.set_string(key, value);
    }
    return m;
}

} // namespace

// Qt Test runs each private slot as a test. A slot named X_data supplies rows to slot X, and
// initTestCase, init and cleanupTestCase run before all tests, before each test and after all
// tests.
class TestIPCObject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void registersMetaTypes();
    void firstConnectLogsIn();
    void reconnectWhileConnected();
    void reconnectWhileConnecting();
    void reconnectWhileFlushing();
    void closeConnectionWhileConnecting();
    void closeConnectionWhenDisconnectedEmitsNothing();
    void loginResponse_data();
    void loginResponse();
    void repeatedLoginResponses();
    void inboundRouting_data();
    void inboundRouting();
    void refusedConnectionKeepsState();
    void receiveFailureReportsChannelText();
    void txLineMasksPassword_data();
    void txLineMasksPassword();
    void rxLineMasksEchoedPassword();
    void silencedDebugStreamStillDelivers();
    void sendFailureWhileConnected();
    void sendFailureToUnitThatStopsReading();
    void commandWireForm_data();
    void commandWireForm();
    void commandWhileDisconnected();
    void destructionEmitsNothing();

private:
    // Connects `session` to `unit` and waits for the login frame.
    bool connectAndLogin(IPCObject& session, FakeUnit& unit, const QString& password = "pw");
};

void TestIPCObject::initTestCase()
{
    enableDebugOutput({QStringLiteral("zavi.session")});
    // Installed after the session category is enabled, so the session's debug lines are produced
    // and then captured here.
    previousHandler = qInstallMessageHandler(captureMessage);
}

void TestIPCObject::init()
{
    logLines.clear();
}

void TestIPCObject::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

bool TestIPCObject::connectAndLogin(IPCObject& session, FakeUnit& unit, const QString& password)
{
    // Listens only when the unit has no client yet. A failed listen ends the helper with false
    // before any connect is tried.
    if (!unit.hasClient() && !unit.listen()) {
        return false;
    }
    session.connectToUnit(unit.host(), unit.port(), password, "screener");
    // True only when the login frame has arrived and the session is in IPC_LOGGING_IN. No reply is
    // sent, so callers start from that state.
    return unit.waitForMessage("login") && session.currentState() == IPCObject::IPC_LOGGING_IN;
}

void TestIPCObject::registersMetaTypes()
{
    // Queued connections and QVariant need these names.
    IPCObject session;
    // Constructing a session is enough for both names to resolve, and each name must map to the
    // same id as the compile-time type.
    QVERIFY(QMetaType::type("IPCObject::IPC_STATE") != QMetaType::UnknownType);
    QCOMPARE(QMetaType::type("IPCObject::IPC_STATE"), qMetaTypeId<State>());
    QVERIFY(QMetaType::type("Message") != QMetaType::UnknownType);
    QCOMPARE(QMetaType::type("Message"), qMetaTypeId<Message>());
}

void TestIPCObject::firstConnectLogsIn()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    IPCObject session;
    // A fresh session reports -1 until its first connect.
    QCOMPARE(session.currentState(), -1);
    QSignalSpy states(&session, &IPCObject::changedState);

    session.connectToUnit(unit.host(), unit.port(), "s3cret", "screener");
    // CONNECTING is emitted inside connectToUnit itself, before the event loop has run.
    QCOMPARE(statesOf(states), QList<int>{IPCObject::IPC_CONNECTING});

    QVERIFY(unit.waitForMessage("login"));
    QCOMPARE(statesOf(states), (QList<int>{IPCObject::IPC_CONNECTING, IPCObject::IPC_LOGGING_IN}));
    // Exactly one frame with exactly three attributes and no text body; on the wire the password
    // is not masked.
    QCOMPARE(unit.received().size(), 1);
    const Message& login = unit.received().first();
    QCOMPARE(attributesOf(login),
             (QStringList{"id=console", "password=s3cret", "username=screener"}));
    QVERIFY(login.text.empty());
}

void TestIPCObject::reconnectWhileConnected()
{
    FakeUnit unit;
    IPCObject session;
    QVERIFY(connectAndLogin(session, unit));
    QSignalSpy states(&session, &IPCObject::changedState);

    // A second connect while logging in drops the old link. That gives CONNECTING, DISCONNECTED,
    // then LOGGING_IN for the new socket, and the unit sees two logins.
    session.connectToUnit(unit.host(), unit.port(), "pw", "screener");
    QVERIFY(unit.waitForMessages("login", 2));
    QCOMPARE(statesOf(states), (QList<int>{IPCObject::IPC_CONNECTING, IPCObject::IPC_DISCONNECTED,
                                           IPCObject::IPC_LOGGING_IN}));
}

void TestIPCObject::reconnectWhileConnecting()
{
    // The unit window retries on a timer, so a second connectToUnit can find
    // the first attempt still under way; that attempt must give way.
    FakeUnit unit;
    QVERIFY(unit.listen());
    // Lets the session go past LOGGING_IN to READY.
    unit.answerLogins();
    IPCObject session;
    QSignalSpy states(&session, &IPCObject::changedState);
    QSignalSpy errors(&session, &IPCObject::error);

    session.connectToUnit(unit.host(), unit.port(), "pw", "screener");
    // Checked right after the first call, so the second call really lands while the socket is
    // still connecting.
    QCOMPARE(session.socket()->state(), QAbstractSocket::ConnectingState);
    session.connectToUnit(unit.host(), unit.port(), "pw", "screener");

    QTRY_COMPARE(session.currentState(), int(IPCObject::IPC_READY));
    QCOMPARE(errors.count(), 0);
    // Only one CONNECTING and no DISCONNECTED, with a single login at the unit, so the pending
    // attempt was replaced without any drop being reported.
    QCOMPARE(statesOf(states), (QList<int>{IPCObject::IPC_CONNECTING, IPCObject::IPC_LOGGING_IN,
                                           IPCObject::IPC_LOGGED_IN, IPCObject::IPC_READY}));
    QCOMPARE(unit.count("login"), 1);
    QVERIFY(unit.hasClient());
}

void TestIPCObject::reconnectWhileFlushing()
{
    // GIVEN a failed send that closed the socket while a large backlog was
    // still draining to the unit
    FakeUnit unit;
    IPCObject session;
    QVERIFY(connectAndLogin(session, unit));
    QVERIFY(session.sendChat("console", QString(4 * 1024 * 1024, 'a')));
    // The 4 MiB chat is accepted, and the next command is refused over the backlog. The refusal
    // leaves the socket in ClosingState rather than unconnected.
    QVERIFY(!session.holdLine(2));
    QCOMPARE(session.socket()->state(), QAbstractSocket::ClosingState);
    // The spies are created after the failure, so only the reconnect's emissions are counted.
    QSignalSpy states(&session, &IPCObject::changedState);
    QSignalSpy errors(&session, &IPCObject::error);

    // WHEN the window reconnects THEN the old connection goes at once and a
    // new one logs in
    session.connectToUnit(unit.host(), unit.port(), "pw", "screener");
    QVERIFY(unit.waitForMessages("login", 2));
    QCOMPARE(statesOf(states), (QList<int>{IPCObject::IPC_CONNECTING, IPCObject::IPC_DISCONNECTED,
                                           IPCObject::IPC_LOGGING_IN}));
    QCOMPARE(errors.count(), 0);
}

void TestIPCObject::closeConnectionWhileConnecting()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    IPCObject session;
    QSignalSpy states(&session, &IPCObject::changedState);
    session.connectToUnit(unit.host(), unit.port(), "pw", "screener");
    QCOMPARE(session.socket()->state(), QAbstractSocket::ConnectingState);

    // The attempt ends here; left running it would connect and log in
    // after the session had reported itself disconnected.
    session.closeConnection();
    // The socket is unconnected straight away, and DISCONNECTED follows CONNECTING with nothing
    // after it.
    QCOMPARE(session.socket()->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(statesOf(states),
             (QList<int>{IPCObject::IPC_CONNECTING, IPCObject::IPC_DISCONNECTED}));
}

void TestIPCObject::closeConnectionWhenDisconnectedEmitsNothing()
{
    FakeUnit unit;
    IPCObject session;
    QVERIFY(connectAndLogin(session, unit));
    QSignalSpy states(&session, &IPCObject::changedState);

    // The socket's own disconnected() must not repeat the state.
    session.closeConnection();
    // Waiting for the unit to see the close gives the socket's disconnected() time to arrive; a
    // repeated state would show up as a second entry.
    QVERIFY(unit.waitForDisconnect());
    QCOMPARE(statesOf(states), QList<int>{IPCObject::IPC_DISCONNECTED});
    QCOMPARE(session.socket()->state(), QAbstractSocket::UnconnectedState);

    states.clear();
    // A second close on an already unconnected session emits no state at all.
    session.closeConnection();
    QCOMPARE(states.count(), 0);
    QCOMPARE(session.socket()->state(), QAbstractSocket::UnconnectedState);
}

void TestIPCObject::loginResponse_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<int>>("expected");

    // Only the exact lowercase text true is accepted, e.g. "1" and "TRUE" both fail, and extra
    // attributes such as id are ignored.
    const QList<int> ready{IPCObject::IPC_LOGGED_IN, IPCObject::IPC_READY};
    const QList<int> failed{IPCObject::IPC_LOGIN_FAILED};
    QTest::newRow("true") << QByteArray("<login success=\"true\"/>") << ready;
    QTest::newRow("true with others") << QByteArray("<login id=\"x\" success=\"true\"/>") << ready;
    QTest::newRow("1") << QByteArray("<login success=\"1\"/>") << failed;
    QTest::newRow("TRUE") << QByteArray("<login success=\"TRUE\"/>") << failed;
    QTest::newRow("false") << QByteArray("<login success=\"false\"/>") << failed;
    QTest::newRow("empty") << QByteArray("<login success=\"\"/>") << failed;
    QTest::newRow("missing") << QByteArray("<login/>") << failed;
}

void TestIPCObject::loginResponse()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<int>, expected);

    FakeUnit unit;
    IPCObject session;
    QVERIFY(connectAndLogin(session, unit));
    QSignalSpy states(&session, &IPCObject::changedState);
    // Logs a "#state N" info line for each change, so the log shows where each state change falls
    // among the TX lines.
    connect(&session, &IPCObject::changedState, this, [](State s) {
        logLines.append({QtInfoMsg, QString("#state %1").arg(s), QString()});
    });
    // Cleared after connecting, so the login's TX line stays out of the order check.
    logLines.clear();

    // The reply goes out as raw bytes, so the trailing NUL is appended here by hand.
    QVERIFY(unit.sendRaw(reply + '\0'));
    QVERIFY(states.wait());
    QCOMPARE(statesOf(states), expected);

    // A marker from the client: everything sent before it has arrived.
    QVERIFY(session.sendChat("console", "marker"));
    QVERIFY(unit.waitForMessage("chat_data"));
    // The run ended in READY exactly when the reply was accepted, and only then is a resync with
    // no attributes expected.
    const bool accepted = expected.last() == IPCObject::IPC_READY;
    QCOMPARE(unit.count("resync"), accepted ? 1 : 0);
    if (accepted) {
        const Message resync = unit.receivedNamed("resync").first();
        QVERIFY(resync.attributes.empty());
        // LOGGED_IN, then the resync goes out, then READY.
        QStringList order;
        // Keeps only markers and TX lines, with each TX line reduced to its message name, e.g. the
        // marker chat becomes chat_data.
        for (const LogLine& line : logLines) {
            if (line.text.startsWith("#state") || line.text.contains("TX: ")) {
                order.append(line.text.startsWith("#")
                                 ? line.text
                                 : QString::fromStdString(loggedMessage(line.text, "TX: ").name));
            }
        }
        QCOMPARE(order, (QStringList{"#state 4", "resync", "#state 5", "chat_data"}));
    }
    // The login steps are the session's debug lines, as its frames are.
    QCOMPARE(linesContaining("recv login response").size(), 1);
    // Both phrases are looked up among debug lines, since that is linesContaining's default type.
    QCOMPARE(linesContaining("logged in, configuring session").size(), accepted ? 1 : 0);
    // Every debug line since the clear, including the frame lines, must be in zavi.session. The
    // "#state" markers are info lines and are skipped.
    for (const LogLine& line : logLines) {
        if (line.type == QtDebugMsg) {
            QCOMPARE(line.category, QStringLiteral("zavi.session"));
        }
    }
}

void TestIPCObject::repeatedLoginResponses()
{
    FakeUnit unit;
    unit.answerLogins("true");
    IPCObject session;
    QVERIFY(unit.listen());
    QSignalSpy states(&session, &IPCObject::changedState);
    session.connectToUnit(unit.host(), unit.port(), "pw", "screener");
    // The resync shows the acceptance was handled. READY is emitted after it goes out, hence the
    // retrying compare.
    QVERIFY(unit.waitForMessage("resync"));
    QTRY_COMPARE(session.currentState(), int(IPCObject::IPC_READY));

    // A second acceptance while ready goes through LOGGED_IN again.
    states.clear();
    QVERIFY(unit.send(makeMessage("login", {{"success", "true"}})));
    QVERIFY(unit.waitForMessages("resync", 2));
    QCOMPARE(statesOf(states), (QList<int>{IPCObject::IPC_LOGGED_IN, IPCObject::IPC_READY}));

    // A refusal, then a second refusal that must not be reported again.
    QSignalSpy ticks(&session, &IPCObject::recvTimerTick);
    states.clear();
    // The timer_tick goes out after both refusals, so once its signal fires both refusals have
    // been handled, and a single LOGIN_FAILED shows the repeat was dropped.
    QVERIFY(unit.send(makeMessage("login", {{"success", "false"}})));
    QVERIFY(unit.send(makeMessage("login", {{"success", "false"}})));
    QVERIFY(unit.send(makeMessage("timer_tick")));
    QVERIFY(ticks.wait());
    QCOMPARE(statesOf(states), QList<int>{IPCObject::IPC_LOGIN_FAILED});
}

void TestIPCObject::inboundRouting_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("signal");

    // Each known name maps to one recv signal. An empty signal column means that no recv signal
    // may fire for that name.
    QTest::newRow("network_info") << QByteArray("network_info") << QByteArray("recvNetworkInfo");
    QTest::newRow("set_config") << QByteArray("set_config") << QByteArray("recvSetConfig");
    QTest::newRow("timer_tick") << QByteArray("timer_tick") << QByteArray("recvTimerTick");
    QTest::newRow("system_status") << QByteArray("system_status") << QByteArray("recvSystemStatus");
    QTest::newRow("surface_status")
        << QByteArray("surface_status") << QByteArray("recvSurfaceStatus");
    QTest::newRow("line_status") << QByteArray("line_status") << QByteArray("recvLineStatus");
    QTest::newRow("line_status_hw")
        << QByteArray("line_status_hw") << QByteArray("recvLineStatusHW");
    QTest::newRow("ancillary_data")
        << QByteArray("ancillary_data") << QByteArray("recvAncillaryData");
    QTest::newRow("chat_data") << QByteArray("chat_data") << QByteArray("recvChatData");
    QTest::newRow("log_message") << QByteArray("log_message") << QByteArray("recvLogMessage");
    // Names match exactly, byte for byte.
    QTest::newRow("capitals") << QByteArray("LINE_STATUS") << QByteArray();
    QTest::newRow("prefix") << QByteArray("line_statu") << QByteArray();
    QTest::newRow("longer") << QByteArray("line_status_x") << QByteArray();
    QTest::newRow("unknown") << QByteArray("reboot") << QByteArray();
}

void TestIPCObject::inboundRouting()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, signal);

    FakeUnit unit;
    IPCObject session;
    QVERIFY(connectAndLogin(session, unit));

    std::map<QByteArray, std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject* meta = session.metaObject();
    // Starting at methodOffset finds only the signals IPCObject declares itself, not those
    // inherited from QObject.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name().startsWith("recv")) {
            spies[method.name()] = std::make_unique<QSignalSpy>(&session, method);
        }
    }
    // Ten recv signals, the same as the ten routed rows in the data table, so a new signal needs a
    // new row.
    QCOMPARE(spies.size(), size_t(10));
    QSignalSpy states(&session, &IPCObject::changedState);

    Message sent = makeMessage(name.toStdString(), {{"line_id", "3"}, {"status", "ringing"}});
    QVERIFY(unit.send(sent));
    // A second message marks the end: anything the first one caused has run.
    const QByteArray sentinel = name == "timer_tick" ? "recvLogMessage" : "recvTimerTick";
    QVERIFY(unit.send(makeMessage(name == "timer_tick" ? "log_message" : "timer_tick")));
    QVERIFY(spies[sentinel]->wait());

    for (const auto& [signalName, spy] : spies) {
        // One for the routed signal plus one if it is the sentinel, e.g. for chat_data,
        // recvChatData and recvTimerTick expect 1 and every other spy 0.
        const int expected = (signalName == signal ? 1 : 0) + (signalName == sentinel ? 1 : 0);
        QVERIFY2(spy->count() == expected, signalName.constData());
    }
    // Inbound frames with these names never change the state.
    QCOMPARE(states.count(), 0);
    if (!signal.isEmpty()) {
        // The signal's argument is the Message itself, with the name and attributes that were
        // sent.
        const Message got = spies[signal]->first().at(0).value<Message>();
        QCOMPARE(got.name, sent.name);
        QCOMPARE(attributesOf(got), (QStringList{"line_id=3", "status=ringing"}));
    }
    // Stored by name whether or not anything handles it.
    QVERIFY(session.last_received(name.toStdString()));
}

void TestIPCObject::refusedConnectionKeepsState()
{
    // A port that was just free: nothing listens there any more.
    FakeUnit unit;
    QVERIFY(unit.listen());
    const quint16 port = unit.port();
    // Stopping frees the port, so the connect that follows is refused.
    unit.stop();

    IPCObject session;
    QSignalSpy states(&session, &IPCObject::changedState);
    QSignalSpy errors(&session, &IPCObject::error);
    session.connectToUnit("127.0.0.1", port, "pw", "screener");
    QVERIFY(errors.wait());
    QCOMPARE(errors.count(), 1);
    const QString text = errors.first().at(0).toString();
    QVERIFY(!text.isEmpty());
    // error() carries the socket's own errorString unchanged.
    QCOMPARE(text, session.socket()->errorString());
    // A refusal is reported only through error(), and the state stays at CONNECTING with no
    // DISCONNECTED.
    QCOMPARE(statesOf(states), QList<int>{IPCObject::IPC_CONNECTING});
    QCOMPARE(session.currentState(), int(IPCObject::IPC_CONNECTING));
}

void TestIPCObject::receiveFailureReportsChannelText()
{
    // A full receive window with no frame end: the channel gives up and
    // its reason must reach error(), then the connection is gone.
    FakeUnit unit;
    IPCObject session;
    QVERIFY(connectAndLogin(session, unit));
    QSignalSpy errors(&session, &IPCObject::error);
    QSignalSpy states(&session, &IPCObject::changedState);

    // No NUL anywhere in the data, so no frame can ever complete.
    QVERIFY(unit.sendRaw(QByteArray(786432, 'x')));
    QVERIFY(errors.wait());
    QCOMPARE(errors.first().at(0).toString(), QString("read_data: rx buffer overflow"));
    // The disconnect can come after error(), hence the retrying compare.
    QTRY_COMPARE(session.currentState(), int(IPCObject::IPC_DISCONNECTED));
}

void TestIPCObject::txLineMasksPassword_data()
{
    QTest::addColumn<QString>("password");
    // Whether the password can be looked for as a substring of the log:
    // not when it is empty or is a word that the line holds anyway.
    QTest::addColumn<bool>("searchable");

    QTest::newRow("plain") << "s3cret-Pa55" << true;
    QTest::newRow("double quotes") << "he said \"hi\"" << true;
    QTest::newRow("single quotes") << "it's 'mine'" << true;
    QTest::newRow("entity") << "a&amp;b&quot;c" << true;
    QTest::newRow("angles") << "<b>&lt;x&gt;</b>" << true;
    // These rows look like XML pieces. The logged frame must still parse back to three attributes,
    // so masking replaces the attribute value rather than editing the text.
    QTest::newRow("attribute lookalike") << "x\" password=\"y" << true;
    QTest::newRow("closing tag") << "\"/><password>leak</password>" << true;
    QTest::newRow("the word") << "password" << false;
    QTest::newRow("the mask") << QString(IPCObject::passwordMask) << false;
    QTest::newRow("non-ascii") << QString::fromUtf8("p\xc3\xa4ssw\xc3\xb6rd \xe2\x82\xac") << true;
    QTest::newRow("empty") << QString() << false;
}

void TestIPCObject::txLineMasksPassword()
{
    QFETCH(QString, password);
    QFETCH(bool, searchable);

    FakeUnit unit;
    IPCObject session;
    QVERIFY(connectAndLogin(session, unit, password));

    // The wire carries the real password, byte for byte.
    const Message& wire = unit.received().first();
    // The "<absent>" default makes a missing attribute fail the comparison, even for the empty
    // password.
    QCOMPARE(QString::fromStdString(wire.attributes.get_string("password", "<absent>")), password);

    const QStringList tx = linesContaining("TX: ");
    QCOMPARE(tx.size(), 1);
    // TX lines begin with the peer address in brackets.
    QVERIFY(tx.first().startsWith("[127.0.0.1] TX: "));
    const Message logged = loggedMessage(tx.first(), "TX: ");
    QCOMPARE(logged.name, std::string("login"));
    QCOMPARE(attributesOf(logged),
             (QStringList{"id=console", QString("password=") + IPCObject::passwordMask,
                          "username=screener"}));
    if (searchable) {
        for (const LogLine& line : logLines) {
            QVERIFY2(!line.text.contains(password), qPrintable(line.text));
            // Also checked in HTML-escaped form, since serialized XML escapes ampersands, angle
            // brackets and double quotes.
            QVERIFY2(!line.text.contains(password.toHtmlEscaped()), qPrintable(line.text));
        }
    }
}

void TestIPCObject::silencedDebugStreamStillDelivers()
{
    FakeUnit unit;
    IPCObject session;
    QVERIFY(connectAndLogin(session, unit));
    logLines.clear();

    // GIVEN the session's debug lines off, as a studio PC runs
    // The category is handed out const; switching it is what rules do.
    auto& category = const_cast<QLoggingCategory&>(zaviSession());
    category.setEnabled(QtDebugMsg, false);
    // WHEN a frame arrives and a command goes out
    QSignalSpy status(&session, &IPCObject::recvLineStatus);
    QVERIFY(unit.send(makeMessage("line_status", {{"line_id", "4"}})));
    QVERIFY(status.wait());
    QVERIFY(session.dropLine(4));
    // The result is kept, and the category is switched back on before any QVERIFY can return, so a
    // failure cannot leave debug output off for later tests.
    const bool sent = unit.waitForMessage("change_line_state");
    category.setEnabled(QtDebugMsg, true);

    // THEN both still happen, and neither wrote a line
    QVERIFY(sent);
    // line_id reads back as 4, so the frame was parsed and delivered while logging was off.
    QCOMPARE(status.first().first().value<Message>().attributes.get_uint("line_id", 0), 4u);
    QVERIFY(linesContaining("rx: ").isEmpty());
    QVERIFY(linesContaining("TX: ").isEmpty());

    // AND switched on again, the lines are back
    QVERIFY(session.dropLine(5));
    QVERIFY(unit.waitForMessages("change_line_state", 2));
    // Only one TX line, because the first command went out while the category was silenced.
    QCOMPARE(linesContaining("TX: ").size(), 1);
}

void TestIPCObject::rxLineMasksEchoedPassword()
{
    FakeUnit unit;
    IPCObject session;
    QVERIFY(connectAndLogin(session, unit));
    QSignalSpy states(&session, &IPCObject::changedState);

    // The failed login causes one state change, which marks the point where the frame, with its
    // echoed password, has been handled.
    QVERIFY(
        unit.send(makeMessage("login", {{"success", "false"}, {"password", "echoed&\"secret"}})));
    QVERIFY(states.wait());

    const QStringList rx = linesContaining("rx: ");
    QCOMPARE(rx.size(), 1);
    const Message logged = loggedMessage(rx.first(), "rx: ");
    QCOMPARE(attributesOf(logged),
             (QStringList{QString("password=") + IPCObject::passwordMask, "success=false"}));
    // Also deeper in the tree.
    QSignalSpy info(&session, &IPCObject::recvNetworkInfo);
    // The nested password arrives escaped in the raw XML. The logged line is found by its
    // "<network_info>" text, and the password must show only the mask.
    QVERIFY(unit.sendRaw(QByteArray("<network_info><user><account password=\"deep&amp;secret\"/>"
                                    "</user></network_info>") +
                         '\0'));
    QVERIFY(info.wait());
    const QStringList deep = linesContaining("<network_info>");
    QCOMPARE(deep.size(), 1);
    QVERIFY2(deep.first().contains(QString("password=\"") + IPCObject::passwordMask + "\""),
             qPrintable(deep.first()));

    for (const LogLine& line : logLines) {
        // No line may hold secret, whether from the echoed login or the nested attribute.
        QVERIFY2(!line.text.contains("secret"), qPrintable(line.text));
    }
    // Only the log line is masked; the stored message is what arrived.
    QCOMPARE(session.last_received("login")->attributes.get_string("password", ""),
             std::string("echoed&\"secret"));
}

void TestIPCObject::sendFailureWhileConnected()
{
    FakeUnit unit;
    IPCObject session;
    QVERIFY(connectAndLogin(session, unit));
    QSignalSpy states(&session, &IPCObject::changedState);

    // GIVEN a transmit backlog above the channel's limit
    QVERIFY(session.sendChat("console", QString(4 * 1024 * 1024, 'a')));
    // WHEN another command is sent
    QVERIFY(!session.holdLine(2));
    // THEN it is refused with a warning naming the message and the reason,
    const QStringList warnings = linesContaining("GUI IPC exception", QtWarningMsg);
    QCOMPARE(warnings.size(), 1);
    // Peer prefix, the name of the refused message, then the channel's reason after a colon.
    QCOMPARE(warnings.first(), QString("[127.0.0.1] GUI IPC exception sending change_line_state: "
                                       "outgoing_data: tx buffer overflow"));
    // in the session's category, whose warnings no rule has to turn on.
    for (const LogLine& line : logLines) {
        if (line.type == QtWarningMsg) {
            QCOMPARE(line.category, QStringLiteral("zavi.session"));
        }
    }
    // and the connection ends once the backlog has drained.
    QTRY_COMPARE_WITH_TIMEOUT(session.currentState(), int(IPCObject::IPC_DISCONNECTED), 10000);
    QCOMPARE(statesOf(states), QList<int>{IPCObject::IPC_DISCONNECTED});
    QVERIFY(unit.waitForDisconnect());
    // The chat reached the unit and the refused command never did.
    QCOMPARE(unit.count("chat_data"), 1);
    QCOMPARE(unit.count("change_line_state"), 0);
}

void TestIPCObject::sendFailureToUnitThatStopsReading()
{
    FakeUnit unit;
    IPCObject session;
    QVERIFY(connectAndLogin(session, unit));
    // GIVEN a unit that has stopped reading
    unit.stopReading();
    QSignalSpy states(&session, &IPCObject::changedState);

    // WHEN commands pile up until one cannot be queued any more
    const QString bulk(256 * 1024, QLatin1Char('x'));
    int sent = 0;
    while (session.sendChat("console", bulk)) {
        QVERIFY(++sent < 100);
    }

    // THEN the connection ends although the backlog can never drain, and the
    // fall back is reported exactly once
    QTRY_COMPARE_WITH_TIMEOUT(session.currentState(), int(IPCObject::IPC_DISCONNECTED), 10000);
    QCOMPARE(session.socket()->state(), QAbstractSocket::UnconnectedState);
    // A pause lets any late disconnected() arrive before the state list is checked for a single
    // entry.
    QTest::qWait(100);
    QCOMPARE(statesOf(states), QList<int>{IPCObject::IPC_DISCONNECTED});
    // and the session can connect again.
    unit.clearReceived();
    session.connectToUnit(unit.host(), unit.port(), "pw", "screener");
    QVERIFY(unit.waitForMessage("login"));
    QCOMPARE(session.currentState(), int(IPCObject::IPC_LOGGING_IN));
}

void TestIPCObject::commandWireForm_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QStringList>("attributes");

    // Non-ASCII characters, angle brackets, an ampersand and quotes check that chat text survives
    // encoding and escaping.
    const QString chat = QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                           "e \xf0\x9f\x93\x9e <on> & \"air\"");
    // The number picks a case in commandWireForm's switch. Each row lists the expected attributes
    // in name order, matching attributesOf.
    QTest::newRow("drop") << 0 << QByteArray("change_line_state")
                          << QStringList{"command=drop", "line_id=5"};
    QTest::newRow("hold") << 1 << QByteArray("change_line_state")
                          << QStringList{"command=hold", "line_id=3"};
    QTest::newRow("air") << 2 << QByteArray("change_line_state")
                         << QStringList{"command=air", "line_id=11"};
    QTest::newRow("answer") << 3 << QByteArray("change_line_state")
                            << QStringList{"command=handset", "line_id=0"};
    QTest::newRow("handset id") << 4 << QByteArray("set_handset_id") << QStringList{"id=2"};
    QTest::newRow("no handset id") << 5 << QByteArray("set_handset_id") << QStringList{"id=none"};
    QTest::newRow("lock") << 6 << QByteArray("change_line_flags")
                          << QStringList{"flag=locked", "line_id=0", "state=true"};
    QTest::newRow("unlock") << 7 << QByteArray("change_line_flags")
                            << QStringList{"flag=locked", "line_id=7", "state=false"};
    QTest::newRow("chat") << 8 << QByteArray("chat_data")
                          << QStringList{"from=console", "text=" + chat};
    // The header's commands, by line selector words rather than numbers.
    QTest::newRow("surface") << 9 << QByteArray("set_config") << QStringList{"surface=5"};
    QTest::newRow("auto attendant on")
        << 10 << QByteArray("change_global_state") << QStringList{"enabled=true", "state=aa"};
    QTest::newRow("auto attendant off")
        << 11 << QByteArray("change_global_state") << QStringList{"enabled=false", "state=aa"};
    // Here line_id carries the word unlocked rather than a number.
    QTest::newRow("busy out") << 12 << QByteArray("change_line_state")
                              << QStringList{"command=busy", "line_id=unlocked"};
    QTest::newRow("un-busy") << 13 << QByteArray("change_line_state")
                             << QStringList{"command=unbusy", "line_id=unlocked"};
    QTest::newRow("priority") << 14 << QByteArray("change_line_flags")
                              << QStringList{"flag=priority", "line_id=6", "state=true"};
    QTest::newRow("priority to air")
        << 15 << QByteArray("change_line_state") << QStringList{"command=air", "line_id=priority"};
}

void TestIPCObject::commandWireForm()
{
    QFETCH(int, command);
    QFETCH(QByteArray, name);
    QFETCH(QStringList, attributes);

    FakeUnit unit;
    IPCObject session;
    QVERIFY(connectAndLogin(session, unit));
    // Drops the login record so that only the command's frame is counted.
    unit.clearReceived();

    bool sent = false;
    switch (command) {
    case 0:
        sent = session.dropLine(5);
        break;
    case 1:
        sent = session.holdLine(3);
        break;
    case 2:
        sent = session.airLine(11);
        break;
    case 3:
        sent = session.answerLine(0);
        break;
    case 4:
        sent = session.setHandsetId(2);
        break;
    case 5:
        sent = session.clearHandsetId();
        break;
    case 6:
        sent = session.setLineLocked(0, true);
        break;
    case 7:
        sent = session.setLineLocked(7, false);
        break;
    case 8:
        // The chat text is taken from the row's last attribute with its five-character "text="
        // prefix removed, so the sent and expected text are the same string.
        sent = session.sendChat("console", attributes.last().mid(5));
        break;
    case 9:
        sent = session.setSurface(5);
        break;
    case 10:
        sent = session.setAutoAttendant(true);
        break;
    case 11:
        sent = session.setAutoAttendant(false);
        break;
    case 12:
        sent = session.setBusiedOut(true);
        break;
    case 13:
        sent = session.setBusiedOut(false);
        break;
    case 14:
        sent = session.setPriorityLine(6);
        break;
    case 15:
        sent = session.airPriorityLine();
        break;
    }
    QVERIFY(sent);
    QVERIFY(unit.waitForMessage(name.toStdString()));
    QCOMPARE(unit.received().size(), 1);
    const Message& got = unit.received().first();
    // Attributes decoded as UTF-8 text: a chat text arrives as its UTF-8 bytes.
    QCOMPARE(attributesOf(got), attributes);
    // Frames go out without an XML declaration.
    QVERIFY(!unit.rawFrames().first().startsWith("<?xml"));
}

void TestIPCObject::commandWhileDisconnected()
{
    IPCObject session;
    QSignalSpy states(&session, &IPCObject::changedState);
    // The transport refuses; nothing escapes the command.
    QVERIFY(!session.holdLine(1));
    QCOMPARE(
        linesContaining("] GUI IPC exception sending change_line_state: ", QtWarningMsg).size(), 1);
    QCOMPARE(states.count(), 0);
    // A refused command leaves the state at -1, the value a session has before any connect.
    QCOMPARE(session.currentState(), -1);
}

void TestIPCObject::destructionEmitsNothing()
{
    FakeUnit unit;
    auto session = std::make_unique<IPCObject>();
    QVERIFY(connectAndLogin(*session, unit));
    int emitted = 0;
    // The lambda's receiver is a local object, so the connection is removed when the test ends.
    QObject watcher;
    connect(session.get(), &IPCObject::changedState, &watcher, [&emitted] { ++emitted; });

    // The socket dies with the session; its last disconnected() must not
    // reach a half-destroyed session.
    session.reset();
    // Checked right after reset, so no changedState was emitted during destruction.
    QCOMPARE(emitted, 0);
    // The unit still sees the connection close.
    QVERIFY(unit.waitForDisconnect());
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestIPCObject)
#include "tst_ipcobject.moc"
