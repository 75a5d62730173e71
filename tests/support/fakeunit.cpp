#include "tests/support/fakeunit.h"

#include <QHostAddress>
#include <QMetaType>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <exception>

FakeUnit::FakeUnit(QObject* parent)
    : QObject(parent), server(new QTcpServer(this)), trickle(new QTimer(this))
{
    qRegisterMetaType<Message>("Message");
    connect(server, &QTcpServer::newConnection, this, &FakeUnit::acceptClient);
    // Each round takes what Qt holds (at most its 1 KiB read buffer), and Qt
    // then refills it from the kernel: enough free room that the kernel
    // advertises a window again (a few bytes would not), so the client's
    // kernel sees its data taken and never counts the connection as stuck.
    trickle->setInterval(100);
    connect(trickle, &QTimer::timeout, this, [this] {
        if (client) {
            client->readAll();
        }
    });
}

FakeUnit::~FakeUnit() = default;

bool FakeUnit::listen(quint16 port)
{
    return server->listen(QHostAddress::LocalHost, port);
}

void FakeUnit::stop()
{
    server->close();
    abortClient();
}

quint16 FakeUnit::port() const
{
    return server->serverPort();
}

bool FakeUnit::hasClient() const
{
    return client && client->state() == QAbstractSocket::ConnectedState;
}

bool FakeUnit::waitForClient(int timeoutMs)
{
    return QTest::qWaitFor([this] { return hasClient(); }, timeoutMs);
}

bool FakeUnit::waitForDisconnect(int timeoutMs)
{
    return QTest::qWaitFor([this] { return !hasClient(); }, timeoutMs);
}

void FakeUnit::answerLogins(const std::string& success)
{
    answering = true;
    successText = success;
}

void FakeUnit::ignoreLogins()
{
    answering = false;
}

int FakeUnit::count(const std::string& name) const
{
    int n = 0;
    for (const Message& m : frames) {
        n += m.name == name ? 1 : 0;
    }
    return n;
}

QList<Message> FakeUnit::receivedNamed(const std::string& name) const
{
    QList<Message> out;
    for (const Message& m : frames) {
        if (m.name == name) {
            out.append(m);
        }
    }
    return out;
}

void FakeUnit::clearReceived()
{
    frames.clear();
    raw.clear();
    badFrames = 0;
}

bool FakeUnit::waitForMessages(const std::string& name, int n, int timeoutMs)
{
    return QTest::qWaitFor([&] { return count(name) >= n; }, timeoutMs);
}

bool FakeUnit::send(const Message& message)
{
    std::string text;
    message.write_to_string(1, text, false);
    QByteArray bytes = QByteArray::fromStdString(strip_xml_declaration(text));
    bytes.append('\0');
    return sendRaw(bytes);
}

bool FakeUnit::sendRaw(const QByteArray& bytes)
{
    if (!hasClient()) {
        return false;
    }
    if (client->write(bytes) != bytes.size()) {
        return false;
    }
    // Push what the kernel takes now; the rest goes out from the event loop.
    client->flush();
    return true;
}

void FakeUnit::stopReading()
{
    reading = false;
    if (client) {
        client->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1024);
        // Qt stops pulling from the kernel once this much is buffered.
        client->setReadBufferSize(1024);
    }
}

void FakeUnit::readSlowly()
{
    stopReading();
    trickle->start();
}

void FakeUnit::closeClient()
{
    if (client) {
        client->disconnectFromHost();
    }
}

void FakeUnit::abortClient()
{
    if (client) {
        client->abort();
    }
}

void FakeUnit::acceptClient()
{
    while (QTcpSocket* next = server->nextPendingConnection()) {
        // A reconnecting client may arrive before its old connection is
        // seen to close; the newest one is the client.
        if (client) {
            client->disconnect(this);
            client->abort();
            client->deleteLater();
        }
        pending.clear();
        reading = true;
        trickle->stop();
        client = next;
        connect(next, &QTcpSocket::readyRead, this, &FakeUnit::readClient);
        connect(next, &QTcpSocket::disconnected, this, [this, next] {
            if (next == client) {
                emit clientDisconnected();
            }
            next->deleteLater();
        });
        emit clientConnected();
    }
}

void FakeUnit::readClient()
{
    if (!client || !reading) {
        return;
    }
    // Resume the NUL search where the previous chunk ended so that a large
    // frame arriving in many segments is not rescanned each time.
    int from = pending.size();
    pending.append(client->readAll());
    int start = 0;
    int end;
    while ((end = pending.indexOf('\0', from)) >= 0) {
        const QByteArray frame = pending.mid(start, end - start);
        start = end + 1;
        from = start;
        if (!frame.isEmpty()) {
            handleFrame(frame);
        }
    }
    pending.remove(0, start);
}

void FakeUnit::handleFrame(const QByteArray& frame)
{
    raw.append(frame);
    Message message;
    try {
        message.read_from_string(frame.toStdString());
    } catch (const std::exception&) {
        ++badFrames;
        return;
    }
    frames.append(message);
    emit messageReceived(message);
    if (answering && message.name == "login") {
        Message reply;
        reply.name = "login";
        reply.attributes.set_string("success", successText);
        send(reply);
    }
}
