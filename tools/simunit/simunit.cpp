#include "simunit.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QtDebug>

#include <exception>

namespace {

// A client's frames are small; anything longer without a NUL is garbage.
constexpr int maxPending = 64 * 1024;
// A client that stops reading is dropped before its backlog grows large.
constexpr qint64 maxBacklog = 4 * 1024 * 1024;
constexpr size_t maxClients = 16;

bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // Length first, then every byte, so the time does not tell how much of
    // the password was right.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    const int n = qMin(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    }
    return diff == 0;
}

QString peerOf(const QTcpSocket* socket)
{
    return QStringLiteral("%1:%2").arg(socket->peerAddress().toString()).arg(socket->peerPort());
}

} // namespace

SimUnit::SimUnit(Credentials credentials, QObject* parent)
    : QObject(parent), credentials(std::move(credentials))
{
    connect(&server, &QTcpServer::newConnection, this, &SimUnit::accept);
    connect(&ticker, &QTimer::timeout, this, &SimUnit::tick);
    ticker.start(1000);
}

bool SimUnit::listen(quint16 port)
{
    return server.listen(QHostAddress::LocalHost, port);
}

void SimUnit::accept()
{
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        if (clients.size() >= maxClients) {
            qInfo() << "refusing" << peerOf(socket) << ": too many clients";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        qInfo() << "client" << peerOf(socket) << "connected";
        clients[socket] = Client();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (clients.erase(socket) > 0) {
                qInfo() << "client disconnected";
                socket->deleteLater();
            }
        });
    }
}

void SimUnit::drop(QTcpSocket* socket, const char* why)
{
    qInfo() << "dropping" << peerOf(socket) << ":" << why;
    clients.erase(socket);
    socket->abort();
    socket->deleteLater();
}

void SimUnit::read(QTcpSocket* socket)
{
    auto it = clients.find(socket);
    if (it == clients.end()) {
        return;
    }
    Client& client = it->second;
    client.pending += socket->readAll();
    int start = 0;
    int end;
    while ((end = client.pending.indexOf('\0', start)) >= 0) {
        const QByteArray frame = client.pending.mid(start, end - start);
        start = end + 1;
        handle(socket, client, frame);
        if (clients.find(socket) == clients.end()) {
            return; // dropped while handling
        }
    }
    client.pending.remove(0, start);
    if (client.pending.size() > maxPending) {
        drop(socket, "frame too long");
    }
}

void SimUnit::handle(QTcpSocket* socket, Client& client, const QByteArray& frame)
{
    // A frame never starts with a NUL, so only the text reader is reached.
    if (frame.isEmpty() || frame.at(0) != '<') {
        return;
    }
    Message message;
    try {
        message.read_from_string(frame.toStdString());
    } catch (const std::exception& e) {
        qInfo() << "unreadable frame:" << e.what();
        return;
    }

    if (message.name == "login") {
        login(socket, client, message);
        return;
    }
    if (!client.loggedIn) {
        return;
    }
    // Names only: caller data and chat stay off the log.
    qInfo().noquote() << "rx:" << QString::fromStdString(message.name);

    if (message.name == "resync") {
        for (const Message& m : state.snapshot()) {
            send(socket, m);
        }
    } else if (message.name == "set_handset_id") {
        const std::string id = message.attributes.get_string("id", "none");
        client.role.handset = id == "none" ? -1 : int(message.attributes.get_uint("id", 0) % 6);
    } else if (message.name == "set_config") {
        const unsigned surface = message.attributes.get_uint("surface", 4);
        client.role.surface = surface > 5 ? 4 : surface;
    } else if (message.name == "chat_data") {
        Message chat;
        chat.name = "chat_data";
        chat.attributes.set_string("from", message.attributes.get_string("from", ""));
        chat.attributes.set_string("text", message.attributes.get_string("text", ""));
        broadcast(chat);
    } else if (message.name == "ancillary_data") {
        Message echo;
        if (state.storeCallerData(message, echo)) {
            // The echo of a client's own edit is marked local for it.
            for (QTcpSocket* target : loggedInClients()) {
                echo.attributes.set_bool("local", target == socket);
                send(target, echo);
            }
        }
    } else {
        for (const Message& m : state.apply(message, client.role)) {
            broadcast(m);
        }
    }
}

void SimUnit::login(QTcpSocket* socket, Client& client, const Message& message)
{
    client.loggedIn = credentialsMatch(message);
    qInfo().noquote() << "login from" << peerOf(socket) << "as"
                      << QString::fromStdString(message.attributes.get_string("username", ""))
                      << (client.loggedIn ? "accepted" : "refused");
    Message reply;
    reply.name = "login";
    reply.attributes.set_bool("success", client.loggedIn);
    send(socket, reply);
}

bool SimUnit::credentialsMatch(const Message& message) const
{
    if (credentials.acceptAny) {
        return true;
    }
    const QByteArray user =
        QByteArray::fromStdString(message.attributes.get_string("username", ""));
    const QByteArray password =
        QByteArray::fromStdString(message.attributes.get_string("password", ""));
    const bool userOk = sameBytes(user, credentials.userName.toUtf8());
    const bool passwordOk = sameBytes(password, credentials.password.toUtf8());
    return userOk && passwordOk;
}

void SimUnit::send(QTcpSocket* socket, const Message& message)
{
    if (clients.count(socket) == 0) {
        return; // dropped earlier in this round
    }
    if (socket->bytesToWrite() > maxBacklog) {
        drop(socket, "not reading");
        return;
    }
    std::string text;
    message.write_to_string(1, text, false);
    QByteArray bytes = QByteArray::fromStdString(strip_xml_declaration(text));
    bytes.append('\0');
    socket->write(bytes);
}

// A copy: send() may drop clients while the caller walks the list.
std::vector<QTcpSocket*> SimUnit::loggedInClients() const
{
    std::vector<QTcpSocket*> targets;
    for (const auto& entry : clients) {
        if (entry.second.loggedIn) {
            targets.push_back(entry.first);
        }
    }
    return targets;
}

void SimUnit::broadcast(const Message& message)
{
    for (QTcpSocket* socket : loggedInClients()) {
        send(socket, message);
    }
}

void SimUnit::tick()
{
    state.tick();
    Message tick;
    tick.name = "timer_tick";
    broadcast(tick);
}
