/*
 * Tests a board server that serves a web page and its files over HTTP or HTTPS and sends live line
 * data to browsers over a WebSocket on a second port. A UnitLink stands in for the unit: tests
 * deliver unit messages through it and read back the frames the server sent. init builds the link,
 * a scene, the Lines model and the BoardServer in that order, and cleanup destroys them in
 * reverse, because the later objects are handed pointers into the earlier ones. BoardClient plays
 * a browser: it keeps every JSON message it receives, in order, so a test can wait for the first
 * message of a type after a given index.
 */
#include "board/boardserver.h"
#include "lines/lines.h"
#include "tests/support/unitlink.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QtTest>

#include <memory>
#include <utility>

namespace {

// A browser's side of the board's WebSocket: every message it got, parsed.
class BoardClient : public QObject
{
public:
    // The origin string is passed to the QWebSocket, so a client can pose either as the board's
    // own page or as a page of another site.
    explicit BoardClient(const QString& origin = QString()) : socket(origin)
    {
        connect(&socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
            // A text that is not a JSON object still appends an empty object, so message indices
            // stay in arrival order and a `from` taken earlier still points to the right place.
            messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        // The tests' certificates are their own, signed by nobody.
        connect(&socket, &QWebSocket::sslErrors, this, [this] { socket.ignoreSslErrors(); });
    }
    bool open(quint16 port, const char* scheme = "ws")
    {
        socket.open(QUrl(QStringLiteral("%1://127.0.0.1:%2/").arg(QLatin1String(scheme)).arg(port)));
        // Returns false if the socket is not connected within 10 seconds, so the caller's QVERIFY
        // fails instead of hanging.
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; },
                               10000);
    }
    // The first message of that type after `from`, waiting for it.
    QJsonObject next(const QString& type, int from = 0)
    {
        QJsonObject found;
        // An empty object when it never came: the caller's check fails.
        (void)QTest::qWaitFor(
            [&] {
                // Each poll rescans from `from`, so a message of that type that arrived before
                // `from` is ignored; tests take `from = messages.size()` before acting so that
                // only the reply to that action can match.
                for (int i = from; i < messages.size(); ++i) {
                    if (messages.at(i).value(QStringLiteral("type")).toString() == type) {
                        found = messages.at(i);
                        return true;
                    }
                }
                return false;
            },
            10000);
        return found;
    }
    void send(const QJsonObject& message)
    {
        // The server receives the object as JSON text in one text frame.
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson()));
    }
    QWebSocket socket;
    QList<QJsonObject> messages;
};

// Finds the entry in a message's "lines" array whose "n" matches, and returns an empty object when
// there is none, so the field checks that follow fail.
QJsonObject lineOf(const QJsonObject& message, int number)
{
    for (const QJsonValue& value : message.value(QStringLiteral("lines")).toArray()) {
        if (value.toObject().value(QStringLiteral("n")).toInt() == number) {
            return value.toObject();
        }
    }
    return QJsonObject();
}

// Port 0 leaves the choice of port to the system, so tests read pagePort() and dataPort() back
// after start() and never assume a number.
BoardConfig loopback(const QString& password = QString())
{
    BoardConfig config;
    config.enabled = true;
    config.port = 0;
    config.password = password;
    return config;
}

} // namespace

class TestBoardServer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void servesThePageAndNothingElse();
    void followsTheLinesOnlyWhileABrowserWatches();
    void wrongPasswordCostsASecondRightOneIsAdmitted();
    void otherAddressesNeedAPassword();
    void otherSitesCannotReadTheBoard();
    void hostChatReachesTheUnitOnlyWhereAllowed_data();
    void hostChatReachesTheUnitOnlyWhereAllowed();
    void servesHttpsAndWssWithTheChosenCertificate();
    void unusableCertificatesAreRefused_data();
    void unusableCertificatesAreRefused();

private:
    // A self-signed certificate and its key, made by the openssl program.
    bool makeCertificate(const QString& name);

    // Shared by every test in this object, so certificates made for one data row are reused by the
    // next ones.
    QTemporaryDir certificates;
    // Reset explicitly in cleanup, in reverse of their creation, since the board and the lines
    // hold pointers to the session and the scene.
    std::unique_ptr<UnitLink> link;
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<Lines> lines;
    std::unique_ptr<BoardServer> board;
};

void TestBoardServer::hostChatReachesTheUnitOnlyWhereAllowed_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("admitted");
    QTest::addColumn<QString>("text");
    // Empty when the unit gets the message.
    QTest::addColumn<QString>("refusal");
    QTest::newRow("allowed") << true << true << QStringLiteral("Dana next, then news") << QString();
    QTest::newRow("allowed, not ASCII") << true << true << QStringLiteral("Señora Müller ☎") << QString();
    QTest::newRow("not allowed") << false << true << QStringLiteral("Dana next") << QStringLiteral("notAllowed");
    // With a password set and no auth yet, the chat must be dropped without any answer, so the
    // expected refusal is empty but no frame may reach the unit.
    QTest::newRow("not admitted") << true << false << QStringLiteral("Dana next") << QString();
    QTest::newRow("empty") << true << true << QString() << QStringLiteral("notText");
    // One character over the limit, so the boundary itself is what is tested.
    QTest::newRow("too long") << true << true << QString(BoardServer::maxChatLength + 1, QLatin1Char('x'))
                              << QStringLiteral("notText");
    // A NUL ends the unit's frame: what follows would be read as a command.
    QTest::newRow("NUL and a command")
        << true << true
        << QStringLiteral("hi") + QChar(0) + QStringLiteral("<change_line_state line_id=\"0\" command=\"drop\"/>")
        << QStringLiteral("notText");
    // A newline counts as unacceptable text, just like NUL.
    QTest::newRow("line break") << true << true << QStringLiteral("two\nlines") << QStringLiteral("notText");
}

void TestBoardServer::hostChatReachesTheUnitOnlyWhereAllowed()
{
    QFETCH(bool, allowed);
    QFETCH(bool, admitted);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    // Admitted rows start without a password, so a loopback browser is admitted as soon as it
    // connects; the not-admitted row uses "studio", which is sent only after the chat.
    BoardConfig config = loopback(admitted ? QString() : QStringLiteral("studio"));
    config.chatAllowed = allowed;
    QVERIFY(board->start(config));
    BoardClient browser;
    QVERIFY(browser.open(board->dataPort()));
    // The hello says whether chat is allowed before any admission, and it must match the
    // configuration.
    QCOMPARE(browser.next(QStringLiteral("hello")).value(QStringLiteral("chatAllowed")).toBool(), allowed);
    if (admitted) {
        // Waiting for the snapshot first makes `from` fall after all of the connection's opening
        // messages.
        QVERIFY(!browser.next(QStringLiteral("snapshot")).isEmpty());
    }
    const int from = browser.messages.size();

    browser.send(QJsonObject{{QStringLiteral("type"), QStringLiteral("chat")}, {QStringLiteral("text"), text}});
    if (!admitted) {
        // Read in order: once the password admits it, the chat before it
        // has been dealt with.
        browser.send(QJsonObject{{QStringLiteral("type"), QStringLiteral("auth")},
                                 {QStringLiteral("password"), QStringLiteral("studio")}});
        // Finding a snapshot after `from` proves that the server has already processed the earlier
        // chat, so the checks below are not racing it.
        QVERIFY(!browser.next(QStringLiteral("snapshot"), from).isEmpty());
    } else if (refusal.isEmpty()) {
        // For accepted chat, the wait is on the unit's side, since no reply goes to the browser.
        QVERIFY(link->unit.waitForMessage("chat_data"));
    } else {
        QCOMPARE(browser.next(QStringLiteral("chatRefused"), from).value(QStringLiteral("reason")).toString(),
                 refusal);
    }

    const QList<Message> chats = link->unit.receivedNamed("chat_data");
    // Everything the server sent to the unit during the test, gathered here to check that nothing
    // else slipped through.
    const QList<QByteArray> frames = link->drain();
    if (admitted && refusal.isEmpty()) {
        // The chat message and nothing else.
        QCOMPARE(frames.size(), 1);
        QCOMPARE(chats.size(), 1);
        const Message& sent = chats.first();
        QCOMPARE(sent.attributes.get_string("text", QString()), text);
        // Host chat is sent under the sender "console", whatever the browser is.
        QCOMPARE(sent.attributes.get_string("from", QString()), QStringLiteral("console"));
    } else {
        // On failure, the first stray frame is shown as the message.
        QVERIFY2(frames.isEmpty(), frames.value(0).constData());
        // Before admission a browser's words are not even answered.
        for (int i = from; !admitted && i < browser.messages.size(); ++i) {
            QVERIFY(browser.messages.at(i).value(QStringLiteral("type")).toString() !=
                    QLatin1String("chatRefused"));
        }
    }
}

// Writes <name>-cert.pem and <name>-key.pem into the temporary directory; if the certificate file
// already exists, the pair is reused instead of being made again.
bool TestBoardServer::makeCertificate(const QString& name)
{
    const QString cert = certificates.filePath(name + QStringLiteral("-cert.pem"));
    if (QFile::exists(cert)) {
        return true;
    }
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"),
                   certificates.filePath(name + QStringLiteral("-key.pem")),
                   QStringLiteral("-out"), cert});
    // Waits with no time limit; success requires a normal exit with code 0, which also fails the
    // test when openssl cannot be started.
    return openssl.waitForFinished(-1) && openssl.exitStatus() == QProcess::NormalExit &&
           openssl.exitCode() == 0;
}

void TestBoardServer::servesHttpsAndWssWithTheChosenCertificate()
{
    QVERIFY(makeCertificate(QStringLiteral("board")));
    BoardConfig config = loopback();
    config.certificateFile = certificates.filePath(QStringLiteral("board-cert.pem"));
    config.keyFile = certificates.filePath(QStringLiteral("board-key.pem"));
    QVERIFY2(board->start(config), qPrintable(board->errorString()));
    // With a certificate and key, the first URL the board reports is HTTPS.
    QVERIFY(board->urls().value(0).startsWith(QLatin1String("https://127.0.0.1:")));

    // The page over HTTPS, with the certificate chosen.
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(board->urls().value(0))));
    QList<QSslCertificate> presented;
    // The certificate is self-signed, so the reply always raises sslErrors; the peer chain is
    // recorded at that point, before the errors are ignored so that the request can go on.
    connect(reply, &QNetworkReply::sslErrors, this, [reply, &presented](const QList<QSslError>&) {
        presented = reply->sslConfiguration().peerCertificateChain();
        reply->ignoreSslErrors();
    });
    QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QVERIFY(reply->readAll().contains("board.js"));
    QFile certFile(config.certificateFile);
    QVERIFY(certFile.open(QIODevice::ReadOnly));
    // The leaf the server presented must be the exact certificate from the configured file.
    QCOMPARE(presented.value(0), QSslCertificate(certFile.readAll(), QSsl::Pem));
    delete reply;

    // The live data over WSS, with a browser's origin of that page.
    const QString origin = board->urls().value(0).chopped(1);
    BoardClient browser(origin);
    QVERIFY(browser.open(board->dataPort(), "wss"));
    QVERIFY(!browser.next(QStringLiteral("snapshot")).isEmpty());
    // A page of the plain-HTTP origin is another site, and nothing is
    // served in clear beside the secure sockets.
    for (const auto& [scheme, from] :
         {std::pair{"wss", QString(origin).replace(QLatin1String("https:"), QLatin1String("http:"))},
          std::pair{"ws", origin}}) {
        // Two refusals: wss from the http origin, and plain ws with the right origin; the server
        // must close both before it sends any message.
        BoardClient refused(from);
        QSignalSpy closed(&refused.socket, &QWebSocket::disconnected);
        refused.socket.open(QUrl(QStringLiteral("%1://127.0.0.1:%2/")
                                     .arg(QLatin1String(scheme))
                                     .arg(board->dataPort())));
        // The scheme is shown in the failure message, to tell which of the two cases failed.
        QVERIFY2(closed.wait(10000), scheme);
        QVERIFY(refused.messages.isEmpty());
    }
}

void TestBoardServer::unusableCertificatesAreRefused_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("key");
    QTest::newRow("certificate without key") << "a-cert.pem" << "";
    QTest::newRow("key without certificate") << "" << "a-key.pem";
    QTest::newRow("another certificate's key") << "a-cert.pem" << "b-key.pem";
    QTest::newRow("no such file") << "missing.pem" << "a-key.pem";
    // A PEM key file is not a certificate, so start() must reject it even though it is a valid
    // key.
    QTest::newRow("key given as certificate") << "a-key.pem" << "a-key.pem";
}

void TestBoardServer::unusableCertificatesAreRefused()
{
    QFETCH(QString, certificate);
    QFETCH(QString, key);
    QVERIFY(makeCertificate(QStringLiteral("a")));
    QVERIFY(makeCertificate(QStringLiteral("b")));
    BoardConfig config = loopback();
    // Empty names stay empty strings rather than paths to the directory, so "without key" and
    // "without certificate" really leave that setting unset.
    config.certificateFile = certificate.isEmpty() ? QString() : certificates.filePath(certificate);
    config.keyFile = key.isEmpty() ? QString() : certificates.filePath(key);
    // After a failed start the board must report an error, not be listening, and have no data
    // port.
    QVERIFY(!board->start(config));
    QVERIFY(!board->errorString().isEmpty());
    QVERIFY(!board->isListening());
    QCOMPARE(board->dataPort(), quint16(0));
}

void TestBoardServer::init()
{
    link = std::make_unique<UnitLink>();
    // Everything below depends on a live link session; if the connection fails, the test ends
    // here.
    QVERIFY(link->connect());
    scene = std::make_unique<QGraphicsScene>();
    // Lines draws into the scene and follows the session; the board then reads the lines and the
    // session.
    lines = std::make_unique<Lines>(scene.get(), &link->session);
    board = std::make_unique<BoardServer>(&link->session, lines.get());
}

void TestBoardServer::cleanup()
{
    // The server goes first, while the lines and session it points to still exist.
    board.reset();
    lines.reset();
    scene.reset();
    link.reset();
}

void TestBoardServer::servesThePageAndNothingElse()
{
    QVERIFY2(board->start(loopback()), qPrintable(board->errorString()));
    // Without a certificate the board offers exactly one plain http URL on the page port.
    QCOMPARE(board->urls(), QStringList{QStringLiteral("http://127.0.0.1:%1/").arg(board->pagePort())});
    QNetworkAccessManager net;
    // Sends any verb to a path on the page port, waits up to 10 s unless the reply has already
    // finished, returns the body and stores the HTTP status (0 if there was none).
    const auto get = [&](const QString& path, int* status, const QByteArray& verb = "GET") {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(board->pagePort()).arg(path)));
        QNetworkReply* reply = net.sendCustomRequest(request, verb);
        QSignalSpy done(reply, &QNetworkReply::finished);
        if (!reply->isFinished()) {
            done.wait(10000);
        }
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    };
    int status = 0;
    QVERIFY(get(QStringLiteral("/"), &status).contains("board.js"));
    QCOMPARE(status, 200);
    QVERIFY(get(QStringLiteral("/board.js"), &status).contains("WebSocket"));
    QCOMPARE(status, 200);
    QVERIFY(!get(QStringLiteral("/mood/happy.png"), &status).isEmpty());
    QCOMPARE(status, 200);
    // The page learns the WebSocket port from board.json, since the two ports differ.
    const QJsonObject config = QJsonDocument::fromJson(get(QStringLiteral("/board.json"), &status)).object();
    QCOMPARE(config.value(QStringLiteral("ws")).toInt(), int(board->dataPort()));
    get(QStringLiteral("/../../etc/passwd"), &status);
    QCOMPARE(status, 404);
    get(QStringLiteral("/nothing"), &status);
    QCOMPARE(status, 404);
    get(QStringLiteral("/"), &status, "POST");
    QCOMPARE(status, 405);
}

void TestBoardServer::followsTheLinesOnlyWhileABrowserWatches()
{
    QVERIFY(board->start(loopback()));
    // GIVEN no browser: the board does not follow the lines.
    QVERIFY(!board->boardFeed().isWatching());
    // Chat that arrives while nobody watches is still kept, because the snapshot below must
    // contain it.
    QVERIFY(link->deliver(unitMessage("chat_data", {{"from", "Producer"}, {"text", "Line 4 next"}}),
                          &IPCObject::recvChatData));

    // WHEN a browser comes (loopback, no password): hello, then everything.
    BoardClient browser;
    QVERIFY(browser.open(board->dataPort()));
    const QJsonObject hello = browser.next(QStringLiteral("hello"));
    QCOMPARE(hello.value(QStringLiteral("needsPassword")).toBool(), false);
    QVERIFY(!hello.value(QStringLiteral("texts")).toObject().value(QStringLiteral("waiting")).toString().isEmpty());
    const QJsonObject snapshot = browser.next(QStringLiteral("snapshot"));
    // The snapshot holds all twelve lines, even those that are idle.
    QCOMPARE(int(snapshot.value(QStringLiteral("lines")).toArray().size()), 12);
    // The chat said before the browser came is there.
    const QJsonArray chat = snapshot.value(QStringLiteral("chat")).toArray();
    QCOMPARE(int(chat.size()), 1);
    QCOMPARE(chat.at(0).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("Line 4 next"));
    QVERIFY(board->boardFeed().isWatching());
    QCOMPARE(board->admittedCount(), 1);

    // THEN a ring, a caller's name, a second of the timer reach it.
    int from = browser.messages.size();
    // The unit counts lines from 0 and the board from 1: line_id 3 shows up as n 4.
    QVERIFY(link->deliver(unitMessage("line_status", {{"line_id", "3"}, {"status", "ringing"}}),
                          &IPCObject::recvLineStatus));
    QJsonObject line4 = lineOf(browser.next(QStringLiteral("lines"), from), 4);
    QCOMPARE(line4.value(QStringLiteral("phase")).toString(), QStringLiteral("ringing"));
    QCOMPARE(line4.value(QStringLiteral("state")).toString(), QStringLiteral("Ringing"));

    from = browser.messages.size();
    // Status "on screened hold" with time 40 becomes phase "holding", screened true and elapsed 40
    // on the board.
    QVERIFY(link->deliver(unitMessage("line_status", {{"line_id", "3"}, {"status", "on screened hold"}, {"time", "40"}}),
                          &IPCObject::recvLineStatus));
    QVERIFY(link->deliver(unitMessage("ancillary_data", {{"line_id", "3"}, {"name", "Dana"}, {"location", "Columbus"},
                                                         {"genderidx", "2"}, {"moodidx", "1"}}),
                          &IPCObject::recvAncillaryData));
    // The status and the caller's details may arrive in separate messages, so the test polls until
    // the latest message carries the name.
    QTRY_VERIFY_WITH_TIMEOUT(lineOf(browser.messages.last(), 4).value(QStringLiteral("name")).toString() ==
                                 QLatin1String("Dana"),
                             10000);
    line4 = lineOf(browser.messages.last(), 4);
    QCOMPARE(line4.value(QStringLiteral("phase")).toString(), QStringLiteral("holding"));
    QCOMPARE(line4.value(QStringLiteral("screened")).toBool(), true);
    QCOMPARE(line4.value(QStringLiteral("location")).toString(), QStringLiteral("Columbus"));
    // The test expects genderidx 2 to be shown as "F" and moodidx 1 as "happy".
    QCOMPARE(line4.value(QStringLiteral("gender")).toString(), QStringLiteral("F"));
    QCOMPARE(line4.value(QStringLiteral("mood")).toString(), QStringLiteral("happy"));
    QCOMPARE(line4.value(QStringLiteral("elapsed")).toInt(), 40);

    from = browser.messages.size();
    QVERIFY(link->deliver(unitMessage("timer_tick", {}), &IPCObject::recvTimerTick));
    QVERIFY(!browser.next(QStringLiteral("tick"), from).isEmpty());

    // WHEN the browser leaves, the board stops following the lines.
    browser.socket.close();
    // The close reaches the server asynchronously, so the count is polled until it drops to zero.
    QTRY_COMPARE_WITH_TIMEOUT(board->admittedCount(), 0, 10000);
    QVERIFY(!board->boardFeed().isWatching());
}

void TestBoardServer::wrongPasswordCostsASecondRightOneIsAdmitted()
{
    QVERIFY(board->start(loopback(QStringLiteral("on-air"))));
    BoardClient browser;
    QVERIFY(browser.open(board->dataPort()));
    QCOMPARE(browser.next(QStringLiteral("hello")).value(QStringLiteral("needsPassword")).toBool(), true);
    // Nothing of the lines for a browser that gave no password.
    QVERIFY(!board->boardFeed().isWatching());

    QElapsedTimer clock;
    clock.start();
    browser.send({{QStringLiteral("type"), QStringLiteral("auth")}, {QStringLiteral("password"), QStringLiteral("guess")}});
    QVERIFY(!browser.next(QStringLiteral("refused")).isEmpty());
    // The refusal comes only after the penalty delay, so guessing costs the guesser time.
    QVERIFY2(clock.elapsed() >= BoardGate::penaltyMs, "a wrong password was answered at once");
    QCOMPARE(board->admittedCount(), 0);

    // The right one, on the next turn: the snapshot with a token.
    browser.send({{QStringLiteral("type"), QStringLiteral("auth")}, {QStringLiteral("password"), QStringLiteral("on-air")}});
    const QJsonObject snapshot = browser.next(QStringLiteral("snapshot"));
    const QString token = snapshot.value(QStringLiteral("token")).toString();
    QVERIFY(!token.isEmpty());
    QCOMPARE(board->admittedCount(), 1);

    // A reloaded page comes back with its token, without the password.
    BoardClient reloaded;
    QVERIFY(reloaded.open(board->dataPort()));
    reloaded.next(QStringLiteral("hello"));
    // A token alone admits a second connection with no password, and both stay admitted.
    reloaded.send({{QStringLiteral("type"), QStringLiteral("auth")}, {QStringLiteral("token"), token}});
    QVERIFY(!reloaded.next(QStringLiteral("snapshot")).isEmpty());
    QCOMPARE(board->admittedCount(), 2);
}

void TestBoardServer::otherAddressesNeedAPassword()
{
    BoardConfig config = loopback();
    config.address = QStringLiteral("0.0.0.0");
    // Listening on all interfaces without a password must fail, with an error string that mentions
    // the password.
    QVERIFY(!board->start(config));
    QVERIFY(!board->isListening());
    QVERIFY(board->errorString().contains(QLatin1String("password")));
    config.password = QStringLiteral("x");
    QVERIFY2(board->start(config), qPrintable(board->errorString()));
    config.address = QStringLiteral("not an address");
    // An address that cannot be parsed makes start() fail.
    QVERIFY(!board->start(config));
}

void TestBoardServer::otherSitesCannotReadTheBoard()
{
    QVERIFY(board->start(loopback()));
    // A page of another site open in a browser on the studio PC.
    BoardClient stranger(QStringLiteral("http://example.com"));
    stranger.socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(board->dataPort())));
    // The server closes the socket of a foreign origin without sending it anything, not even a
    // hello.
    QTRY_VERIFY_WITH_TIMEOUT(stranger.socket.state() == QAbstractSocket::UnconnectedState, 10000);
    QVERIFY(stranger.messages.isEmpty());
    // The board's own page is welcome.
    BoardClient own(QStringLiteral("http://127.0.0.1:%1").arg(board->pagePort()));
    QVERIFY(own.open(board->dataPort()));
    QVERIFY(!own.next(QStringLiteral("snapshot")).isEmpty());
}

QTEST_MAIN(TestBoardServer)
#include "tst_boardserver.moc"
