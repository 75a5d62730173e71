#pragma once

#include "board/boardconfig.h"
#include "board/boardfeed.h"
#include "board/boardgate.h"
#include "board/boardhttp.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWebSocketServer>

#include <memory>

class IPCObject;
class Lines;
class QWebSocket;

// One unit window's talent board: the page over HTTP (BoardHttp) and its
// live data over WebSocket, to browsers that gave the board's password or
// a token it issued (BoardGate). Read-only but for one write: what a browser
// sends is a password or a token and, only where the window's user allowed
// it, a studio chat message from the host. No line command ever comes from
// a browser.
// The feed watches the lines only while at least one browser is admitted.
// Lives on the GUI thread, like the sockets it owns.
class BoardServer : public QObject
{
    Q_OBJECT

public:
    // More connections than a studio has screens; the rest are turned away.
    static constexpr int maxClients = 64;

    // The longest chat message a browser may send.
    static constexpr int maxChatLength = 500;

    BoardServer(IPCObject* session, Lines* lines, QObject* parent = nullptr);
    ~BoardServer() override;

    // Listens as `config` says (stopping first if it listened already);
    // false with errorString() when it cannot, or when an address other
    // than loopback comes without a password.
    bool start(const BoardConfig& config);
    void stop();
    bool isListening() const { return http.isRunning(); }
    QString errorString() const { return error; }
    quint16 pagePort() const { return http.port(); }
    quint16 dataPort() const { return sockets ? sockets->serverPort() : 0; }
    // Where browsers open the board: the listening address, or for one
    // that takes every address, each of the machine's.
    QStringList urls() const;
    int admittedCount() const { return admitted; }
    BoardFeed& boardFeed() { return feed; }

signals:
    void admittedChanged(int count);

public slots:
    // The program's language changed: every browser gets the page's texts
    // and the lines' words in the new one.
    void retranslate();

private:
    struct Client
    {
        bool admitted = false;
        // Password tries waiting for their turn.
        int pending = 0;
    };

    void connectionArrived();
    void textArrived(QWebSocket* socket, const QString& text);
    void judgePassword(QWebSocket* socket, const QString& password);
    void hostChat(QWebSocket* socket, const QString& text);
    void admit(QWebSocket* socket, const QString& token);
    void dropped(QWebSocket* socket);
    void broadcast(const QJsonObject& message);
    static QJsonObject textsMessage();
    static void send(QWebSocket* socket, const QJsonObject& message);
    bool originAllowed(const QString& origin) const;
    // The certificate and key as PEM, and the sockets' TLS set up with
    // them; false with `error` set when a file is not usable.
    bool loadTls(QByteArray& certificatePem, QByteArray& keyPem);

    QPointer<IPCObject> session;
    BoardFeed feed;
    BoardHttp http;
    // Made by start(): whether it speaks TLS is fixed when it is made.
    std::unique_ptr<QWebSocketServer> sockets;
    BoardGate gate;
    BoardConfig config;
    QHash<QWebSocket*, Client> clients;
    int admitted = 0;
    QElapsedTimer clock;
    QString error;
};
