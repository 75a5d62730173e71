#include "simunit.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// A client written against the wire alone: NUL-framed XML out, decoded
// messages in.
class RawClient
{
public:
    explicit RawClient(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        connected = socket.waitForConnected(5000);
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] {
            pending += socket.readAll();
            int end;
            while ((end = pending.indexOf('\0')) >= 0) {
                received.emplace_back(pending.left(end).toStdString());
                pending.remove(0, end + 1);
            }
        });
    }
    void send(const QByteArray& xml) { socket.write(xml + '\0'); }
    // Waits for a message for which `match` holds, among those not yet
    // looked at; returns it or null.
    template <typename Match> const Message* waitFor(Match match, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            for (; checked < received.size(); ++checked) {
                if (match(received[checked])) {
                    return &received[checked++];
                }
            }
            if (timer.elapsed() > timeoutMs || socket.state() != QAbstractSocket::ConnectedState) {
                return nullptr;
            }
            QTest::qWait(10); // the unit runs in this thread's event loop
        }
    }
    const Message* waitForName(const char* name, int timeoutMs = 5000)
    {
        return waitFor([name](const Message& m) { return m.name == name; }, timeoutMs);
    }
    int count(const char* name) const
    {
        return int(std::count_if(received.begin(), received.end(),
                                 [name](const Message& m) { return m.name == name; }));
    }
    const Message* waitForLine(unsigned line, const char* status)
    {
        return waitFor([=](const Message& m) {
            return m.name == "line_status" && m.attributes.get_uint("line_id", 99) == line &&
                   m.attributes.get_string("status", "") == status;
        });
    }
    bool logIn(const char* password)
    {
        send(QByteArray("<login id=\"console\" password=\"") + password +
             "\" username=\"studio\"/>");
        const Message* reply = waitForName("login");
        return reply && reply->attributes.get_string("success", "") == "true";
    }

    QTcpSocket socket;
    bool connected = false;
    std::vector<Message> received;
    size_t checked = 0;
    QByteArray pending;
};

} // namespace

class TestSimUnit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loginIsRefusedThenAccepted();
    void aBadFrameIsSkippedAndTheClientStays();
    void anOversizeFrameDropsTheClient();
    void aClientThatStopsReadingIsDropped();
    void twoClientsSeeLocalAndRemoteForms();
    void aRefusedCommandIsExplainedToItsSenderOnly();
    void connectionsThatDoNotLogInAreDropped();
    void refusedLoginsAreAnsweredOneDelayEach();
    void hangStopsReadingAndSendingUntilResume();
    void operatorRingsSeveralLinesInOneBurst();
    void ringingCallIsTakenElsewhere();

private:
    std::unique_ptr<SimUnit> unit;
};

void TestSimUnit::initTestCase()
{
    // One line per message would bury the test output.
    QLoggingCategory::setFilterRules(QStringLiteral("default.info=false"));
}

void TestSimUnit::init()
{
    Credentials credentials;
    credentials.userName = QStringLiteral("studio");
    credentials.password = QStringLiteral("s3cret");
    unit = std::make_unique<SimUnit>(credentials, UnitState::Options());
    QVERIFY(unit->listen(QHostAddress::LocalHost, 0));
}

void TestSimUnit::cleanup()
{
    unit.reset();
}

void TestSimUnit::loginIsRefusedThenAccepted()
{
    RawClient client(unit->serverPort());
    QVERIFY(client.connected);
    QVERIFY(!client.logIn("wrong"));
    // Not logged in: a resync gets nothing back. The unit answers in order,
    // so an answer would arrive before the reply to the next login.
    client.send("<resync/>");
    QVERIFY(client.logIn("s3cret"));
    const auto answers = std::count_if(client.received.begin(), client.received.end(),
                                       [](const Message& m) { return m.name != "timer_tick"; });
    QCOMPARE(answers, 2L); // the two login replies
    client.send("<resync/>");
    const Message* system = client.waitForName("system_status");
    QVERIFY(system);
    QCOMPARE(system->attributes.get_uint("num_lines", 0), 12u);
}

void TestSimUnit::aBadFrameIsSkippedAndTheClientStays()
{
    RawClient client(unit->serverPort());
    QVERIFY(client.logIn("s3cret"));
    client.send(QByteArray("\xff\xfe not xml at all", 17));
    client.send("<<<>>>");
    client.send("<resync");
    client.send("<resync/>");
    QVERIFY(client.waitForName("system_status"));
    QCOMPARE(client.socket.state(), QAbstractSocket::ConnectedState);
}

void TestSimUnit::anOversizeFrameDropsTheClient()
{
    QSignalSpy gone(unit.get(), &SimUnit::clientGone);
    RawClient client(unit->serverPort());
    QVERIFY(client.logIn("s3cret"));
    // One byte more than the limit, and the NUL not yet sent.
    client.socket.write(QByteArray(SimUnit::defaultMaxFrame + 1, 'x'));
    QVERIFY(gone.wait(5000));
    QVERIFY(gone.first().first().toString().contains(QLatin1String("frame longer")));
    QTRY_COMPARE_WITH_TIMEOUT(client.socket.state(), QAbstractSocket::UnconnectedState, 5000);

    // A frame of exactly the limit is taken.
    RawClient fine(unit->serverPort());
    QVERIFY(fine.logIn("s3cret"));
    QByteArray padded = "<resync/>";
    padded.append(QByteArray(SimUnit::defaultMaxFrame - padded.size(), ' '));
    fine.send(padded);
    QVERIFY(fine.waitForName("system_status"));
}

void TestSimUnit::aClientThatStopsReadingIsDropped()
{
    unit->setLimits(SimUnit::defaultMaxFrame, 64 * 1024);
    QSignalSpy gone(unit.get(), &SimUnit::clientGone);
    QTcpSocket client;
    client.setReadBufferSize(1024);
    client.connectToHost(QHostAddress::LocalHost, unit->serverPort());
    QVERIFY(client.waitForConnected(5000));
    client.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    QByteArray requests("<login id=\"console\" password=\"s3cret\" username=\"studio\"/>");
    requests.append('\0');
    // Each resync answers about 8 KB; far more than the kernel's buffers
    // hold while nobody reads.
    for (int i = 0; i < 2000; ++i) {
        requests.append("<resync/>");
        requests.append('\0');
    }
    client.write(requests);
    client.flush();
    QVERIFY(gone.wait(10000));
    QVERIFY(gone.first().first().toString().startsWith(QLatin1String("not reading")));
}

void TestSimUnit::twoClientsSeeLocalAndRemoteForms()
{
    RawClient studio(unit->serverPort());
    RawClient screener(unit->serverPort());
    QVERIFY(studio.logIn("s3cret"));
    QVERIFY(screener.logIn("s3cret"));
    studio.send("<set_handset_id id=\"0\"/>");
    studio.send("<set_config surface=\"0\"/>");
    screener.send("<set_handset_id id=\"1\"/>");
    screener.send("<set_config surface=\"1\"/>");
    screener.send("<resync/>");
    QVERIFY(screener.waitForName("system_status"));

    studio.send("<change_line_state command=\"handset\" line_id=\"3\"/>");
    QVERIFY(studio.waitForLine(3, "on handset"));
    QVERIFY(screener.waitForLine(3, "remote (on handset)"));

    // Caller data goes to both, local for the one that typed it.
    studio.send("<ancillary_data gender=\"male\" genderidx=\"1\" line_id=\"3\" location=\"Oslo\" "
                "mood=\"happy\" moodidx=\"1\" name=\"Erik\" notes=\"\" topic=\"Snow\"/>");
    auto caller = [](const Message& m) {
        return m.name == "ancillary_data" && m.attributes.get_uint("line_id", 99) == 3;
    };
    const Message* own = studio.waitFor(caller);
    const Message* other = screener.waitFor(caller);
    QVERIFY(own && other);
    QCOMPARE(own->attributes.get_string("local", ""), std::string("true"));
    QCOMPARE(other->attributes.get_string("local", ""), std::string("false"));
    QCOMPARE(other->attributes.get_string("name", ""), std::string("Erik"));

    // The screener's hold is screened, and remote for the studio.
    studio.send("<change_line_state command=\"hold\" line_id=\"3\"/>");
    QVERIFY(screener.waitForLine(3, "remote (on hold)"));
    screener.send("<change_line_state command=\"hold\" line_id=\"3\"/>");
    QVERIFY(screener.waitForLine(3, "on screened hold"));
    QVERIFY(studio.waitForLine(3, "remote (on screened hold)"));
}

void TestSimUnit::aRefusedCommandIsExplainedToItsSenderOnly()
{
    RawClient studio(unit->serverPort());
    RawClient screener(unit->serverPort());
    QVERIFY(studio.logIn("s3cret"));
    QVERIFY(screener.logIn("s3cret"));
    studio.send("<set_handset_id id=\"0\"/>");
    studio.send("<set_config surface=\"0\"/>");

    // GIVEN both air channels taken (lines 1 and 2), WHEN the studio puts
    // line 4 on air, THEN it is told why nothing happened
    studio.send("<change_line_state command=\"air\" line_id=\"3\"/>");
    const Message* reason = studio.waitForName("log_message");
    QVERIFY(reason);
    QCOMPARE(reason->attributes.get_string("text", ""),
             std::string("Line 4: both air channels in use"));

    // and the other client is not: its chat echo comes after anything the
    // unit sent it for the studio's command.
    studio.send("<chat_data from=\"console\" text=\"after\"/>");
    QVERIFY(screener.waitForName("chat_data"));
    QCOMPARE(screener.count("log_message"), 0);
    QCOMPARE(studio.count("log_message"), 1);
}

void TestSimUnit::connectionsThatDoNotLogInAreDropped()
{
    unit->setLoginTiming(1500, 100);
    QSignalSpy gone(unit.get(), &SimUnit::clientGone);
    // GIVEN every place taken: one client that logs in, one that only
    // guesses wrong, and the rest silent
    RawClient member(unit->serverPort());
    QVERIFY(member.logIn("s3cret"));
    RawClient guesser(unit->serverPort());
    QVERIFY(!guesser.logIn("guess"));
    std::vector<std::unique_ptr<RawClient>> silent;
    for (int i = 2; i < SimUnit::maxClients; ++i) {
        silent.push_back(std::make_unique<RawClient>(unit->serverPort()));
        QVERIFY(silent.back()->connected);
    }
    RawClient turnedAway(unit->serverPort());
    QTRY_COMPARE_WITH_TIMEOUT(turnedAway.socket.state(), QAbstractSocket::UnconnectedState, 5000);
    QCOMPARE(gone.count(), 0);

    // WHEN the login deadline passes
    // THEN all but the member are dropped, and a newcomer gets in
    QTRY_COMPARE_WITH_TIMEOUT(gone.count(), SimUnit::maxClients - 1, 5000);
    for (const QList<QVariant>& why : gone) {
        QCOMPARE(why.first().toString(), QStringLiteral("not logged in after 1.5 s"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(guesser.socket.state(), QAbstractSocket::UnconnectedState, 5000);
    for (const auto& client : silent) {
        QTRY_COMPARE_WITH_TIMEOUT(client->socket.state(), QAbstractSocket::UnconnectedState, 5000);
    }
    RawClient newcomer(unit->serverPort());
    QVERIFY(newcomer.logIn("s3cret"));
    QCOMPARE(member.socket.state(), QAbstractSocket::ConnectedState);
    const int ticks = member.count("timer_tick");
    QVERIFY(member.waitFor([&](const Message&) { return member.count("timer_tick") > ticks; }));
    QCOMPARE(gone.count(), SimUnit::maxClients - 1);
}

void TestSimUnit::refusedLoginsAreAnsweredOneDelayEach()
{
    const int delayMs = 300;
    unit->setLoginTiming(10000, delayMs);
    RawClient client(unit->serverPort());
    QVERIFY(client.connected);
    // GIVEN three guesses and the right password sent at once, then a request
    QElapsedTimer clock;
    clock.start();
    const QByteArray wrong("<login id=\"console\" password=\"guess\" username=\"studio\"/>");
    client.send(wrong);
    client.send(wrong);
    client.send(wrong);
    client.send("<login id=\"console\" password=\"s3cret\" username=\"studio\"/>");
    client.send("<resync/>");

    // THEN the answers come in order, each refusal a delay after the one
    // before, and nothing after a refusal is handled before its answer
    std::vector<qint64> at;
    for (int i = 0; i < 4; ++i) {
        const Message* reply = client.waitForName("login");
        QVERIFY(reply);
        at.push_back(clock.elapsed());
        QCOMPARE(reply->attributes.get_string("success", ""),
                 std::string(i < 3 ? "false" : "true"));
    }
    QVERIFY(client.waitForName("system_status"));
    // Timers may fire a little early; three delays in a row cannot fit in
    // much less than three.
    QVERIFY2(at[0] >= delayMs * 9 / 10, qPrintable(QString::number(at[0])));
    QVERIFY2(at[3] >= 3 * delayMs * 9 / 10, qPrintable(QString::number(at[3])));
    QCOMPARE(client.socket.state(), QAbstractSocket::ConnectedState);
}

void TestSimUnit::hangStopsReadingAndSendingUntilResume()
{
    unit->setLoginTiming(1000, 100);
    QSignalSpy gone(unit.get(), &SimUnit::clientGone);
    RawClient client(unit->serverPort());
    QVERIFY(client.logIn("s3cret"));
    QVERIFY(client.waitForName("timer_tick"));
    RawClient silent(unit->serverPort());
    QVERIFY(silent.connected);

    // GIVEN a hung unit
    QCOMPARE(unit->operatorCommand(QStringLiteral("hang")), QStringLiteral("done"));
    QVERIFY(unit->isHung());
    QCOMPARE(unit->operatorCommand(QStringLiteral("hang")), QStringLiteral("already hung"));
    QCOMPARE(unit->operatorCommand(QStringLiteral("ring 10")),
             QStringLiteral("hung; \"resume\" first"));
    const int ticks = client.count("timer_tick");
    const size_t seen = client.received.size();
    // WHEN a client asks something and a newcomer logs in, for longer than
    // the login deadline
    client.send("<chat_data from=\"console\" text=\"anyone there?\"/>");
    RawClient newcomer(unit->serverPort());
    QVERIFY(newcomer.connected);
    newcomer.send("<login id=\"console\" password=\"s3cret\" username=\"studio\"/>");
    QTest::qWait(2500);

    // THEN nothing came back, no tick either, and nobody was dropped
    QCOMPARE(client.received.size(), seen);
    QCOMPARE(client.count("timer_tick"), ticks);
    QVERIFY(newcomer.received.empty());
    QCOMPARE(client.socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(silent.socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(gone.count(), 0);

    // WHEN it resumes, THEN what was sent meanwhile is answered, the ticks
    // come again, and the silent connection meets its deadline after all
    QCOMPARE(unit->operatorCommand(QStringLiteral("resume")), QStringLiteral("done"));
    QCOMPARE(unit->operatorCommand(QStringLiteral("resume")), QStringLiteral("not hung"));
    const Message* echo = client.waitForName("chat_data");
    QVERIFY(echo);
    QCOMPARE(echo->attributes.get_string("text", ""), std::string("anyone there?"));
    QVERIFY(client.waitFor([&](const Message&) { return client.count("timer_tick") > ticks; }));
    const Message* welcome = newcomer.waitForName("login");
    QVERIFY(welcome);
    QCOMPARE(welcome->attributes.get_string("success", ""), std::string("true"));
    QTRY_COMPARE_WITH_TIMEOUT(silent.socket.state(), QAbstractSocket::UnconnectedState, 5000);
}

void TestSimUnit::operatorRingsSeveralLinesInOneBurst()
{
    RawClient client(unit->serverPort());
    QVERIFY(client.logIn("s3cret"));

    // Lines 10 and 12 are idle in the demo state; both ring at once.
    QCOMPARE(unit->operatorCommand(QStringLiteral("ring 10 12")), QStringLiteral("done"));
    QVERIFY(client.waitForLine(9, "ringing"));
    QVERIFY(client.waitForLine(11, "ringing"));

    // A line that cannot ring is refused; none after it rings.
    QCOMPARE(unit->operatorCommand(QStringLiteral("hangup 1")), QStringLiteral("done"));
    QCOMPARE(unit->operatorCommand(QStringLiteral("ring 10 1")),
             QStringLiteral("line not idle"));
    QCOMPARE(unit->operatorCommand(QStringLiteral("ring 1")), QStringLiteral("done"));
    QVERIFY(client.waitForLine(0, "ringing"));
}

// A ring that ends at another surface or the auto attendant, as a busy
// studio does, on the operator's word.
void TestSimUnit::ringingCallIsTakenElsewhere()
{
    RawClient client(unit->serverPort());
    QVERIFY(client.logIn("s3cret"));

    QCOMPARE(unit->operatorCommand(QStringLiteral("answer 10 4")),
             QStringLiteral("line not ringing"));
    QCOMPARE(unit->operatorCommand(QStringLiteral("ring 10 12")), QStringLiteral("done"));
    QCOMPARE(unit->operatorCommand(QStringLiteral("answer 10 4")), QStringLiteral("done"));
    const Message* taken = client.waitFor([](const Message& m) {
        return m.name == "line_status" && m.attributes.get_uint("line_id", 99) == 9 &&
               m.attributes.get_string("status", "") != "ringing";
    });
    QVERIFY(taken);
    QCOMPARE(taken->attributes.get_int("location", -1), 3);
    QCOMPARE(unit->operatorCommand(QStringLiteral("attendant 12")), QStringLiteral("done"));
    QVERIFY(client.waitForLine(11, "on auto attendant"));
    QCOMPARE(unit->operatorCommand(QStringLiteral("attendant 12")),
             QStringLiteral("line not ringing"));
    QCOMPARE(unit->operatorCommand(QStringLiteral("answer 0 4")),
             QStringLiteral("bad line or surface"));
    QCOMPARE(unit->operatorCommand(QStringLiteral("answer 1 7")),
             QStringLiteral("bad line or surface"));
}

QTEST_GUILESS_MAIN(TestSimUnit)
#include "tst_simunit.moc"
