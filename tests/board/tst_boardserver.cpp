#include "board/boardserver.h"
#include "lines/lines.h"
#include "tests/support/unitlink.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QWebSocket>
#include <QtTest>

#include <memory>

namespace {

// A browser's side of the board's WebSocket: every message it got, parsed.
class BoardClient : public QObject
{
public:
    explicit BoardClient(const QString& origin = QString()) : socket(origin)
    {
        connect(&socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
            messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
    }
    bool open(quint16 port)
    {
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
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
        socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson()));
    }
    QWebSocket socket;
    QList<QJsonObject> messages;
};

QJsonObject lineOf(const QJsonObject& message, int number)
{
    for (const QJsonValue& value : message.value(QStringLiteral("lines")).toArray()) {
        if (value.toObject().value(QStringLiteral("n")).toInt() == number) {
            return value.toObject();
        }
    }
    return QJsonObject();
}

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

private:
    std::unique_ptr<UnitLink> link;
    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<Lines> lines;
    std::unique_ptr<BoardServer> board;
};

void TestBoardServer::init()
{
    link = std::make_unique<UnitLink>();
    QVERIFY(link->connect());
    scene = std::make_unique<QGraphicsScene>();
    lines = std::make_unique<Lines>(scene.get(), &link->session);
    board = std::make_unique<BoardServer>(&link->session, lines.get());
}

void TestBoardServer::cleanup()
{
    board.reset();
    lines.reset();
    scene.reset();
    link.reset();
}

void TestBoardServer::servesThePageAndNothingElse()
{
    QVERIFY2(board->start(loopback()), qPrintable(board->errorString()));
    QCOMPARE(board->urls(), QStringList{QStringLiteral("http://127.0.0.1:%1/").arg(board->pagePort())});
    QNetworkAccessManager net;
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
    QVERIFY(link->deliver(unitMessage("chat_data", {{"from", "Producer"}, {"text", "Line 4 next"}}),
                          &IPCObject::recvChatData));

    // WHEN a browser comes (loopback, no password): hello, then everything.
    BoardClient browser;
    QVERIFY(browser.open(board->dataPort()));
    const QJsonObject hello = browser.next(QStringLiteral("hello"));
    QCOMPARE(hello.value(QStringLiteral("needsPassword")).toBool(), false);
    QVERIFY(!hello.value(QStringLiteral("texts")).toObject().value(QStringLiteral("waiting")).toString().isEmpty());
    const QJsonObject snapshot = browser.next(QStringLiteral("snapshot"));
    QCOMPARE(int(snapshot.value(QStringLiteral("lines")).toArray().size()), 12);
    // The chat said before the browser came is there.
    const QJsonArray chat = snapshot.value(QStringLiteral("chat")).toArray();
    QCOMPARE(int(chat.size()), 1);
    QCOMPARE(chat.at(0).toObject().value(QStringLiteral("text")).toString(), QStringLiteral("Line 4 next"));
    QVERIFY(board->boardFeed().isWatching());
    QCOMPARE(board->admittedCount(), 1);

    // THEN a ring, a caller's name, a second of the timer reach it.
    int from = browser.messages.size();
    QVERIFY(link->deliver(unitMessage("line_status", {{"line_id", "3"}, {"status", "ringing"}}),
                          &IPCObject::recvLineStatus));
    QJsonObject line4 = lineOf(browser.next(QStringLiteral("lines"), from), 4);
    QCOMPARE(line4.value(QStringLiteral("phase")).toString(), QStringLiteral("ringing"));
    QCOMPARE(line4.value(QStringLiteral("state")).toString(), QStringLiteral("Ringing"));

    from = browser.messages.size();
    QVERIFY(link->deliver(unitMessage("line_status", {{"line_id", "3"}, {"status", "on screened hold"}, {"time", "40"}}),
                          &IPCObject::recvLineStatus));
    QVERIFY(link->deliver(unitMessage("ancillary_data", {{"line_id", "3"}, {"name", "Dana"}, {"location", "Columbus"},
                                                         {"genderidx", "2"}, {"moodidx", "1"}}),
                          &IPCObject::recvAncillaryData));
    QTRY_VERIFY_WITH_TIMEOUT(lineOf(browser.messages.last(), 4).value(QStringLiteral("name")).toString() ==
                                 QLatin1String("Dana"),
                             10000);
    line4 = lineOf(browser.messages.last(), 4);
    QCOMPARE(line4.value(QStringLiteral("phase")).toString(), QStringLiteral("holding"));
    QCOMPARE(line4.value(QStringLiteral("screened")).toBool(), true);
    QCOMPARE(line4.value(QStringLiteral("location")).toString(), QStringLiteral("Columbus"));
    QCOMPARE(line4.value(QStringLiteral("gender")).toString(), QStringLiteral("F"));
    QCOMPARE(line4.value(QStringLiteral("mood")).toString(), QStringLiteral("happy"));
    QCOMPARE(line4.value(QStringLiteral("elapsed")).toInt(), 40);

    from = browser.messages.size();
    QVERIFY(link->deliver(unitMessage("timer_tick", {}), &IPCObject::recvTimerTick));
    QVERIFY(!browser.next(QStringLiteral("tick"), from).isEmpty());

    // WHEN the browser leaves, the board stops following the lines.
    browser.socket.close();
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
    reloaded.send({{QStringLiteral("type"), QStringLiteral("auth")}, {QStringLiteral("token"), token}});
    QVERIFY(!reloaded.next(QStringLiteral("snapshot")).isEmpty());
    QCOMPARE(board->admittedCount(), 2);
}

void TestBoardServer::otherAddressesNeedAPassword()
{
    BoardConfig config = loopback();
    config.address = QStringLiteral("0.0.0.0");
    QVERIFY(!board->start(config));
    QVERIFY(!board->isListening());
    QVERIFY(board->errorString().contains(QLatin1String("password")));
    config.password = QStringLiteral("x");
    QVERIFY2(board->start(config), qPrintable(board->errorString()));
    config.address = QStringLiteral("not an address");
    QVERIFY(!board->start(config));
}

void TestBoardServer::otherSitesCannotReadTheBoard()
{
    QVERIFY(board->start(loopback()));
    // A page of another site open in a browser on the studio PC.
    BoardClient stranger(QStringLiteral("http://example.com"));
    stranger.socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(board->dataPort())));
    QTRY_VERIFY_WITH_TIMEOUT(stranger.socket.state() == QAbstractSocket::UnconnectedState, 10000);
    QVERIFY(stranger.messages.isEmpty());
    // The board's own page is welcome.
    BoardClient own(QStringLiteral("http://127.0.0.1:%1").arg(board->pagePort()));
    QVERIFY(own.open(board->dataPort()));
    QVERIFY(!own.next(QStringLiteral("snapshot")).isEmpty());
}

QTEST_MAIN(TestBoardServer)
#include "tst_boardserver.moc"
