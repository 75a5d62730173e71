/*
 * Serves a talent board to browsers. start() checks the settings, opens a WebSocket server on the
 * port after the page's, then starts the HTTP page server on the configured port and tells the
 * page the data port as JSON. Each arriving socket is checked against the client limit and its
 * origin, then greeted with the page texts and whether a password is needed. It is admitted at
 * once, or after a valid token, or after a password try whose turn the gate books. Only admitted
 * clients get the feed's messages through broadcast(), and the feed watches only while at least
 * one client is admitted.
 */
#include "board/boardserver.h"

#include "session/ipcobject.h"
#include "session/unitvocabulary.h"

#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QNetworkInterface>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>

namespace {

// A browser sends a password or a token; anything longer is not one.
constexpr int maxMessageBytes = 4096;
// Tries of one connection waiting for their turn; more are not read.
constexpr int maxPendingTries = 3;

QString urlHost(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv6Protocol
               ? QStringLiteral("[%1]").arg(address.toString())
               : address.toString();
}

} // namespace

BoardServer::BoardServer(IPCObject* session, Lines* lines, QObject* parent)
    : QObject(parent), session(session), feed(session, lines)
{
    // Password tries are booked in milliseconds on this clock, which runs from construction.
    clock.start();
    // Feed changes go to browsers only through broadcast(), which drops them while nobody is
    // admitted.
    connect(&feed, &BoardFeed::outgoing, this, &BoardServer::broadcast);
}

BoardServer::~BoardServer()
{
    // Aborts every client before the servers that carried them are destroyed.
    stop();
}

bool BoardServer::start(const BoardConfig& newConfig)
{
    // A restart drops every client and both servers first, so the new settings never mix with
    // connections made under the old ones.
    stop();
    config = newConfig;
    const QHostAddress address(config.address);
    if (address.isNull()) {
        error = tr("\"%1\" is not an address to listen on.").arg(config.address);
        return false;
    }
    if (config.passwordMissing()) {
        error = tr("A board on an address other than loopback needs a password.");
        return false;
    }
    // The data port is the page port plus one, and 65535 has no port above it.
    if (config.port == 65535) {
        error = tr("The port must be below 65535: the next one carries the live data.");
        return false;
    }
    // Whether the server speaks TLS can only be chosen when it is built, so it is built here, once
    // the settings are known.
    sockets = std::make_unique<QWebSocketServer>(
        QStringLiteral("zavi-board"),
        config.isSecure() ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode);
    // The pending queue is capped at maxClients.
    sockets->setMaxPendingConnections(maxClients);
    connect(sockets.get(), &QWebSocketServer::newConnection, this, &BoardServer::connectionArrived);
    QByteArray certificatePem;
    QByteArray keyPem;
    // loadTls() needs the server to exist, because it sets the server's TLS configuration; it also
    // fills the PEM texts that the HTTP server uses.
    if (config.isSecure() && !loadTls(certificatePem, keyPem)) {
        sockets.reset();
        return false;
    }
    // Page port 8080 puts the data on 8081; page port 0 lets the system pick the data port.
    if (!sockets->listen(address, config.port ? quint16(config.port + 1) : 0)) {
        error = tr("Cannot listen on %1 port %2: %3")
                    .arg(config.address)
                    .arg(config.port + 1)
                    .arg(sockets->errorString());
        sockets.reset();
        return false;
    }
    // The port actually bound goes to the page, so a system-picked port still reaches the browser,
    // for example {"ws":8081}.
    const QJsonObject pageConfig{{QStringLiteral("ws"), int(sockets->serverPort())}};
    if (!http.start(address, config.port, QJsonDocument(pageConfig).toJson(QJsonDocument::Compact),
                    certificatePem, keyPem)) {
        // With the WebSocket server gone, dataPort() reports 0 again.
        sockets.reset();
        error = config.isSecure()
                    ? tr("Cannot serve HTTPS on %1 port %2: is the port free, and does the key "
                         "belong to the certificate?")
                          .arg(config.address)
                          .arg(config.port)
                    : tr("Cannot listen on %1 port %2.").arg(config.address).arg(config.port);
        return false;
    }
    // The gate is made for the new password only once both servers run.
    gate = BoardGate(config.password);
    error.clear();
    return true;
}

void BoardServer::stop()
{
    // The keys are copied before clearing, so the loop does not walk a hash that is being emptied.
    const QList<QWebSocket*> open = clients.keys();
    clients.clear();
    for (QWebSocket* socket : open) {
        // Cut off before abort(), so the socket's disconnected signal cannot run dropped() and
        // count an admitted client down a second time.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    // The count is zeroed at once, with a single signal, instead of one decrement per client.
    if (admitted != 0) {
        admitted = 0;
        emit admittedChanged(0);
    }
    feed.setWatching(false);
    sockets.reset();
    http.stop();
}

QStringList BoardServer::urls() const
{
    QStringList list;
    if (!isListening()) {
        return list;
    }
    const QHostAddress address(config.address);
    QList<QHostAddress> hosts;
    if (address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6 ||
        address == QHostAddress::Any) {
        // On a wildcard address, each interface address is listed except loopback and link-local
        // ones. AnyIPv4 keeps only IPv4 addresses; Any and AnyIPv6 keep both families.
        for (const QHostAddress& host : QNetworkInterface::allAddresses()) {
            if (!host.isLoopback() && !host.isLinkLocal() &&
                (address != QHostAddress::AnyIPv4 ||
                 host.protocol() == QAbstractSocket::IPv4Protocol)) {
                hosts.append(host);
            }
        }
    } else {
        hosts.append(address);
    }
    for (const QHostAddress& host : std::as_const(hosts)) {
        // The URLs use the page's scheme and port, not the data port.
        list.append(QStringLiteral("%1://%2:%3/")
                        .arg(http.isSecure() ? QStringLiteral("https") : QStringLiteral("http"),
                             urlHost(host))
                        .arg(http.port()));
    }
    return list;
}

bool BoardServer::originAllowed(const QString& origin) const
{
    // Programs that are not browsers send no origin; a browser always does,
    // and only the board's own page may read the board, not any site a
    // browser on the studio network happens to show.
    if (origin.isEmpty()) {
        return true;
    }
    const QUrl url(origin);
    const bool secure = http.isSecure();
    if (url.scheme() != (secure ? QLatin1String("https") : QLatin1String("http")) ||
        url.port(secure ? 443 : 80) != int(http.port())) {
        return false;
    }
    // For a loopback board the origin's host must be localhost or a loopback address; on any other
    // address the host is not checked.
    if (BoardConfig::isLoopback(config.address)) {
        const QHostAddress host(url.host());
        return url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback());
    }
    return true;
}

bool BoardServer::loadTls(QByteArray& certificatePem, QByteArray& keyPem)
{
    if (config.certificateFile.isEmpty() || config.keyFile.isEmpty()) {
        error = tr("HTTPS needs both a certificate and its key.");
        return false;
    }
    if (!QSslSocket::supportsSsl()) {
        error = tr("This PC's Qt has no TLS library, so the board cannot use HTTPS.");
        return false;
    }
    QFile certificateFile(config.certificateFile);
    QFile keyFile(config.keyFile);
    if (!certificateFile.open(QIODevice::ReadOnly)) {
        error = tr("Cannot read the certificate %1: %2")
                    .arg(config.certificateFile, certificateFile.errorString());
        return false;
    }
    if (!keyFile.open(QIODevice::ReadOnly)) {
        error = tr("Cannot read the key %1: %2").arg(config.keyFile, keyFile.errorString());
        return false;
    }
    certificatePem = certificateFile.readAll();
    keyPem = keyFile.readAll();
    // A PEM file may hold a chain; its first certificate is the server's own.
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificatePem, QSsl::Pem);
    if (chain.isEmpty()) {
        error = tr("%1 holds no certificate in PEM form.").arg(config.certificateFile);
        return false;
    }
    // RSA is tried first, then EC; no passphrase is given, so an encrypted key reads as null.
    QSslKey key(keyPem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull()) {
        key = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
    }
    if (key.isNull()) {
        error = tr("%1 holds no unencrypted RSA or EC key in PEM form.").arg(config.keyFile);
        return false;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(chain.first());
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    // Browsers do not present certificates.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    sockets->setSslConfiguration(tls);
    return true;
}

void BoardServer::connectionArrived()
{
    // Drains every connection waiting in the queue, not just one per signal.
    while (QWebSocket* socket = sockets->nextPendingConnection()) {
        socket->setParent(this);
        // A client over the limit, or from another origin, is closed with a policy violation
        // before it can send anything.
        if (clients.size() >= maxClients || !originAllowed(socket->origin())) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            socket->deleteLater();
            continue;
        }
        clients.insert(socket, Client());
        // Bounding messages and frames at the socket means an oversized message is refused before
        // it is read in full.
        socket->setMaxAllowedIncomingMessageSize(maxMessageBytes);
        socket->setMaxAllowedIncomingFrameSize(maxMessageBytes);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { textArrived(socket, text); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] { dropped(socket); });
        // The greeting carries the texts, so the login form reads in the program's language before
        // any admission.
        QJsonObject hello = textsMessage();
        hello.insert(QStringLiteral("type"), QStringLiteral("hello"));
        hello.insert(QStringLiteral("needsPassword"), gate.needsPassword());
        hello.insert(QStringLiteral("chatAllowed"), config.chatAllowed);
        send(socket, hello);
        // Without a password, every browser is admitted at once and no token is issued.
        if (!gate.needsPassword()) {
            admit(socket, QString());
        }
    }
}

QJsonObject BoardServer::textsMessage()
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("texts")},
                       {QStringLiteral("language"), QLocale().bcp47Name()},
                       {QStringLiteral("texts"), BoardFeed::texts()}};
}

void BoardServer::retranslate()
{
    // The login form is read before admission, so every browser gets the
    // texts; the lines' words come again with a fresh snapshot.
    const QJsonObject texts = textsMessage();
    for (auto it = clients.constBegin(); it != clients.constEnd(); ++it) {
        send(it.key(), texts);
    }
    // Sent through broadcast(), so only admitted browsers get the fresh snapshot.
    broadcast(feed.snapshot());
}

void BoardServer::textArrived(QWebSocket* socket, const QString& text)
{
    auto client = clients.find(socket);
    // The size is counted in UTF-16 code units. Messages from sockets no longer in clients are
    // ignored.
    if (client == clients.end() || text.size() > maxMessageBytes) {
        return;
    }
    // Text that is not a JSON object yields an empty object, so its type is empty and nothing
    // happens.
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    const QString type = message.value(QStringLiteral("type")).toString();
    // Once admitted, a browser can only chat; further auth messages are ignored.
    if (client->admitted) {
        if (type == QLatin1String("chat")) {
            hostChat(socket, message.value(QStringLiteral("text")).toString());
        }
        return;
    }
    if (type != QLatin1String("auth")) {
        return;
    }
    const QString token = message.value(QStringLiteral("token")).toString();
    // A valid token admits without booking a password try, and no new token is sent.
    if (gate.isValidToken(token)) {
        admit(socket, QString());
        return;
    }
    // At most maxPendingTries tries wait per connection; any further auth messages are dropped
    // meanwhile.
    if (client->pending >= maxPendingTries) {
        return;
    }
    const QString password = message.value(QStringLiteral("password")).toString();
    const qint64 now = clock.elapsed();
    // The gate books a turn per peer address, and the timer waits until it comes. With now at
    // 10000 and a turn of 12000, the password is judged 2000 ms later. The socket is the timer's
    // context, so a deleted socket cancels the judging.
    const qint64 turn = gate.bookTry(socket->peerAddress().toString(), now);
    ++client->pending;
    QTimer::singleShot(int(turn - now), socket,
                       [this, socket, password] { judgePassword(socket, password); });
}

void BoardServer::judgePassword(QWebSocket* socket, const QString& password)
{
    auto client = clients.find(socket);
    if (client == clients.end()) {
        return;
    }
    // The waiting slot is freed before judging, so the browser may try again.
    --client->pending;
    // A non-empty token means the password was right; it travels with the snapshot so the browser
    // can reconnect without the password.
    const QString token = gate.tryPassword(password);
    if (!token.isEmpty()) {
        admit(socket, token);
        return;
    }
    // The wrong password is answered a second late.
    QTimer::singleShot(int(BoardGate::penaltyMs), socket, [this, socket] {
        // The socket may have been dropped but not yet deleted, so its client entry is checked
        // again.
        if (clients.contains(socket)) {
            send(socket, QJsonObject{{QStringLiteral("type"), QStringLiteral("refused")}});
        }
    });
}

void BoardServer::hostChat(QWebSocket* socket, const QString& text)
{
    QString reason;
    // The reasons are checked in order, so a board without chat reports notAllowed even while the
    // session is down.
    if (!config.chatAllowed) {
        reason = QStringLiteral("notAllowed");
    } else if (!session || session->currentState() != IPCObject::IPC_READY) {
        reason = QStringLiteral("notConnected");
    } else if (text.isEmpty() || text.size() > maxChatLength ||
               std::any_of(text.cbegin(), text.cend(),
                           [](QChar c) { return c.category() == QChar::Other_Control; })) {
        // A chat message is one line of text; a NUL would end the unit's
        // frame early and whatever followed it would read as a message of
        // its own.
        reason = QStringLiteral("notText");
    }
    if (!reason.isEmpty()) {
        send(socket, QJsonObject{{QStringLiteral("type"), QStringLiteral("chatRefused")},
                                 {QStringLiteral("reason"), reason}});
        return;
    }
    // As the unit window's own chat sends it: the studio's console.
    session->sendChat(QLatin1String(UnitValue::console), text);
}

void BoardServer::admit(QWebSocket* socket, const QString& token)
{
    auto client = clients.find(socket);
    // A second admission of the same socket is ignored, so the admitted count counts each client
    // once.
    if (client == clients.end() || client->admitted) {
        return;
    }
    client->admitted = true;
    ++admitted;
    // Watching starts before the snapshot is taken, so the first browser gets current lines.
    feed.setWatching(true);
    QJsonObject snapshot = feed.snapshot();
    // Only a password admission carries a token.
    if (!token.isEmpty()) {
        snapshot.insert(QStringLiteral("token"), token);
    }
    send(socket, snapshot);
    emit admittedChanged(admitted);
}

void BoardServer::dropped(QWebSocket* socket)
{
    const auto client = clients.constFind(socket);
    if (client == clients.constEnd()) {
        return;
    }
    const bool wasAdmitted = client->admitted;
    clients.erase(client);
    socket->deleteLater();
    // Only admitted clients were counted, so only they count down; at zero the feed stops
    // watching.
    if (wasAdmitted) {
        --admitted;
        if (admitted == 0) {
            feed.setWatching(false);
        }
        emit admittedChanged(admitted);
    }
}

void BoardServer::broadcast(const QJsonObject& message)
{
    // With nobody admitted, the message is not even serialized.
    if (admitted == 0) {
        return;
    }
    // Serialized once and the same text sent to every admitted client.
    const QString text = QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
    for (auto it = clients.constBegin(); it != clients.constEnd(); ++it) {
        if (it->admitted) {
            it.key()->sendTextMessage(text);
        }
    }
}

void BoardServer::send(QWebSocket* socket, const QJsonObject& message)
{
    // Sends regardless of admission: used for the greeting, texts and refusals.
    socket->sendTextMessage(
        QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}
