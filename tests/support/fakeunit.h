#pragma once

#include "message/message.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <string>

class QTcpServer;
class QTcpSocket;
class QTimer;

// A stand-in for a unit on 127.0.0.1: reads NUL-framed XML from one client
// at a time (a newer connection replaces the older one), records every
// frame as a Message and can answer. It knows nothing of the session, so
// tests see only what actually crossed the wire.
class FakeUnit : public QObject
{
    Q_OBJECT
public:
    explicit FakeUnit(QObject* parent = nullptr);
    ~FakeUnit() override;

    // Listens on 127.0.0.1 on the given port, by default a free one; a
    // unit that comes back listens on the port it had.
    bool listen(quint16 port = 0);
    // Stops listening and drops the client; connections are then refused.
    void stop();
    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const;
    bool hasClient() const;
    bool waitForClient(int timeoutMs = 5000);
    bool waitForDisconnect(int timeoutMs = 5000);

    // Login handling: by default a "login" frame is only recorded. With
    // answerLogins() each one is answered with a "login" reply whose
    // "success" attribute holds the given text; refuseLogins() answers
    // "false"; ignoreLogins() turns the answer off again.
    void answerLogins(const std::string& success = "true");
    void refuseLogins() { answerLogins("false"); }
    void ignoreLogins();

    // Frames received since the last clear, in order.
    const QList<Message>& received() const { return frames; }
    const QList<QByteArray>& rawFrames() const { return raw; }
    int count(const std::string& name) const;
    QList<Message> receivedNamed(const std::string& name) const;
    // Frames that failed to decode (their bytes are still in rawFrames()).
    int decodeErrors() const { return badFrames; }
    void clearReceived();

    // Waits until at least `n` frames named `name` have been recorded.
    bool waitForMessage(const std::string& name, int timeoutMs = 5000)
    {
        return waitForMessages(name, 1, timeoutMs);
    }
    bool waitForMessages(const std::string& name, int n, int timeoutMs = 5000);

    // Sends the message as the unit would: text form, no declaration, NUL.
    bool send(const Message& message);
    bool sendRaw(const QByteArray& bytes);
    // Plays a unit that has stopped reading: the current client's bytes are
    // left in the kernel with a small receive buffer, so the client's own
    // transmit backlog grows and never drains.
    void stopReading();
    // As stopReading(), but about 10 KB a second are taken and thrown away:
    // the client's backlog still grows, yet its connection never stands
    // still as long as its TCP user timeout, after which its kernel would
    // cut it. For a test that waits for the backlog to overflow however
    // long the client takes to get there.
    void readSlowly();
    bool isReading() const { return reading; }

    // Graceful close and hard reset of the current client.
    void closeClient();
    void abortClient();

signals:
    void clientConnected();
    void clientDisconnected();
    void messageReceived(const Message& message);

private:
    void acceptClient();
    void readClient();
    void handleFrame(const QByteArray& frame);

    QTcpServer* server;
    QTimer* trickle;
    QPointer<QTcpSocket> client;
    QByteArray pending;
    QList<Message> frames;
    QList<QByteArray> raw;
    int badFrames = 0;
    bool answering = false;
    bool reading = true;
    std::string successText;
};
