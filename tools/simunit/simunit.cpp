/*
 * Runs the simulated unit's network side. A QTcpServer accepts clients into the clients table,
 * each with its own login deadline and refusal timer. read splits every socket's bytes into
 * NUL-terminated frames, and handle parses them, routing login to login and every other message to
 * UnitState. deliver sends UnitState's deliveries through loggedIn, which maps a state id to its
 * socket. A one-second ticker drives UnitState::tick, and hang and resume freeze and restart
 * reading, sending, timers and accepting. Callers recheck the table after each send, because a
 * send can drop its client through remove.
 */
#include "simunit.h"

#include "ipc/ipcdatachannel.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QtDebug>

#include <exception>

namespace {

// Example: "abc" against "abd" leaves diff as 'c'^'d', which is nonzero. "ab" against "abc" starts
// diff at 1 from the lengths alone.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // Length first, then every byte, so the time does not tell how much of
    // the password was right.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    // Only the common length is compared; a length mismatch has already set diff.
    const int n = qMin(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    }
    return diff == 0;
}

// One log line's worth of a message: its name and attributes, except the
// password, caller data and chat text, which stay out of the log.
QString describe(const Message& message)
{
    // Both flags are computed once, because the loop below filters attributes differently for
    // these two message kinds.
    const bool callerData = message.name == UnitMessage::ancillaryData;
    const bool chat = message.name == UnitMessage::chatData;
    QString line = QString::fromStdString(message.name);
    for (const auto& attribute : message.attributes) {
        const std::string& key = attribute.first;
        QString value = QString::fromStdString(attribute.second.text());
        // The password is masked in every message that carries one, not only in login.
        if (key == UnitAttribute::password) {
            value = QStringLiteral("***");
        } else if (callerData && key != CallerInfo::lineAttribute &&
                   key != CallerInfo::localAttribute) {
            // From caller data, only the line and local attributes reach the log; every other
            // attribute is skipped entirely.
            continue;
        } else if (chat && key == UnitAttribute::text) {
            // Chat text is shown only by its byte count, for example "(12 bytes)" for twelve bytes
            // of UTF-8.
            value = QStringLiteral("(%1 bytes)").arg(attribute.second.text().size());
        } else if (value.size() > 40 || value.contains(QLatin1Char(' '))) {
            // Long or spaced values are quoted and cut to 40 characters, so a 50-character value
            // logs as its first 40 between quotes and the line stays readable as key=value pairs.
            value = QLatin1Char('"') + value.left(40) + QLatin1Char('"');
        }
        line += QLatin1Char(' ') + QString::fromStdString(key) + QLatin1Char('=') + value;
    }
    return line;
}

} // namespace

SimUnit::SimUnit(Credentials credentials, const UnitState::Options& options, QObject* parent)
    : QObject(parent), credentials(std::move(credentials)), state(options)
{
    // The ticker starts in the constructor, so the state advances each second even before listen
    // is called.
    connect(&server, &QTcpServer::newConnection, this, &SimUnit::accept);
    connect(&ticker, &QTimer::timeout, this, &SimUnit::tick);
    ticker.start(1000);
}

// The server deletes the sockets after the client table is gone; they must
// not report their disconnection to it.
SimUnit::~SimUnit()
{
    for (const auto& entry : clients) {
        entry.first->disconnect(this);
    }
}

bool SimUnit::listen(const QHostAddress& address, quint16 port)
{
    return server.listen(address, port);
}

void SimUnit::setLimits(int frame, qint64 backlog)
{
    // maxFrame bounds incoming frames in read, and backlog bounds unsent bytes per socket in send.
    maxFrame = frame;
    maxBacklog = backlog;
}

void SimUnit::setLoginTiming(int deadlineMs, int delayMs)
{
    loginDeadlineMs = deadlineMs;
    refusalDelayMs = delayMs;
}

void SimUnit::accept()
{
    // Drains every pending connection, because one newConnection signal can stand for several.
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        // A refused connection never enters the table and takes no connection number.
        if (clients.size() >= size_t(maxClients)) {
            qInfo().noquote() << "refusing" << socket->peerAddress().toString()
                              << ": too many clients";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Client client;
        // Numbers start at 1 and count only accepted connections; they appear in the log as "#N".
        client.number = ++connections;
        qInfo().noquote() << QStringLiteral("#%1 connected from %2:%3")
                                 .arg(client.number)
                                 .arg(socket->peerAddress().toString())
                                 .arg(socket->peerPort());
        // Both timers are children of the socket, so they are deleted with it. Their lambdas look
        // the socket up again, so a timer that fires after remove does nothing.
        client.loginDeadline = new QTimer(socket);
        client.loginDeadline->setSingleShot(true);
        connect(client.loginDeadline, &QTimer::timeout, this, [this, socket] {
            const auto it = clients.find(socket);
            // Drops the client only if it is still not logged in; a login since then leaves it be.
            if (it != clients.end() && it->second.id < 0) {
                remove(socket,
                       QStringLiteral("not logged in after %1 s").arg(loginDeadlineMs / 1000.0));
            }
        });
        client.loginDeadline->start(loginDeadlineMs);
        client.refusal = new QTimer(socket);
        client.refusal->setSingleShot(true);
        connect(client.refusal, &QTimer::timeout, this, [this, socket] { answerRefusal(socket); });
        clients[socket] = client;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this,
                [this, socket] { remove(socket, QStringLiteral("disconnected")); });
    }
}

// Forgets a client before anything is sent on its behalf, so that sends
// failing further down cannot reach it again.
void SimUnit::remove(QTcpSocket* socket, const QString& why)
{
    const auto it = clients.find(socket);
    if (it == clients.end()) {
        return;
    }
    // The entry is copied before erase, which invalidates the iterator and anything referring to
    // it.
    const Client client = it->second;
    clients.erase(it);
    qInfo().noquote() << QStringLiteral("#%1 gone: %2").arg(client.number).arg(why);
    client.loginDeadline->stop();
    client.refusal->stop();
    // Disconnecting first keeps abort's disconnected signal from calling remove a second time.
    socket->disconnect(this);
    socket->abort();
    // deleteLater, because remove can run inside one of this socket's own signal handlers.
    socket->deleteLater();
    if (client.id >= 0) {
        // The id is erased from loggedIn before the leave deliveries go out, so nothing is sent to
        // the departing client.
        loggedIn.erase(client.id);
        deliver(state.leave(client.id));
    }
    emit clientGone(why);
}

void SimUnit::read(QTcpSocket* socket)
{
    // Read in pieces so that a peer that never sends a NUL costs at most two
    // frame lengths of memory before it is dropped. Frames already read stay
    // in `pending` while the client may not go on.
    while (takesFrames(socket)) {
        // No complete frame is buffered yet: either the data is too long, or there is nothing more
        // to read, or more is read and checked again.
        if (clients[socket].pending.indexOf('\0') < 0) {
            if (clients[socket].pending.size() > maxFrame) {
                remove(socket, QStringLiteral("frame longer than %1 bytes").arg(maxFrame));
                return;
            }
            if (socket->bytesAvailable() <= 0) {
                return;
            }
            // At most maxFrame + 1 bytes are read at a time. For example, with maxFrame 1000, 900
            // waiting bytes plus one read make 1901 bytes, the most that is held before the check
            // above drops the client.
            clients[socket].pending += socket->read(maxFrame + 1);
            continue;
        }
        int start = 0;
        int end;
        // takesFrames is checked before each frame, because handle can drop the client, start a
        // refusal or hang the unit.
        while (takesFrames(socket) && (end = clients[socket].pending.indexOf('\0', start)) >= 0) {
            if (end - start > maxFrame) {
                remove(socket, QStringLiteral("frame longer than %1 bytes").arg(maxFrame));
                return;
            }
            // The frame excludes its terminating NUL; start moves past it.
            const QByteArray frame = clients[socket].pending.mid(start, end - start);
            start = end + 1;
            handle(socket, frame);
        }
        if (clients.count(socket) == 0) {
            return; // dropped while handling
        }
        // Only the frames handled are removed. Frames left over when a refusal starts mid-batch
        // stay here for answerRefusal to read.
        clients[socket].pending.remove(0, start);
    }
}

// False while the unit is hung, once the client is gone, or while a refused login is waiting out
// its delay.
bool SimUnit::takesFrames(QTcpSocket* socket) const
{
    const auto it = clients.find(socket);
    return !hung && it != clients.end() && !it->second.refusing;
}

void SimUnit::handle(QTcpSocket* socket, const QByteArray& frame)
{
    const Client& client = clients[socket];
    if (frame.isEmpty()) {
        return;
    }
    Message message;
    try {
        // A frame not starting with '<' is not parsed, leaves the name empty, and counts as
        // unreadable, just like one that fails to parse.
        if (frame.at(0) == '<') {
            message.read_from_string(frame.toStdString());
        }
    } catch (const std::exception& e) {
        message.name.clear();
    }
    if (message.name.empty()) {
        qInfo().noquote() << QStringLiteral("#%1 unreadable frame of %2 bytes ignored")
                                 .arg(client.number)
                                 .arg(frame.size());
        return;
    }
    qInfo().noquote() << QStringLiteral("#%1 rx").arg(client.number) << describe(message);

    // Login is accepted at any time, including from a client that is already logged in.
    if (message.name == UnitMessage::login) {
        login(socket, message);
        return;
    }
    if (client.id < 0) {
        qInfo().noquote() << QStringLiteral("#%1 ignored: not logged in").arg(client.number);
        return;
    }
    const int number = client.number;
    const UnitState::Result result = state.receive(client.id, message);
    if (!result.refusal.empty()) {
        qInfo().noquote() << QStringLiteral("#%1 refused:").arg(number)
                          << QString::fromStdString(result.refusal);
    }
    deliver(result.deliveries);
}

void SimUnit::login(QTcpSocket* socket, const Message& message)
{
    Client& client = clients[socket];
    // A repeated correct login only sends the reply again; the client keeps its id and does not
    // join twice.
    if (credentialsMatch(message)) {
        if (client.id < 0) {
            client.id = state.join();
            loggedIn[client.id] = socket;
            client.loginDeadline->stop();
        }
        sendLoginReply(socket, true);
        return;
    }
    // Wrong credentials from a logged-in client log it out before the refusal.
    if (client.id >= 0) {
        // Logged out at once, and held to the deadline again.
        const int id = client.id;
        client.id = -1;
        loggedIn.erase(id);
        client.loginDeadline->start(loginDeadlineMs);
        deliver(state.leave(id));
        // The leave deliveries can drop this client through send's backlog check, after which the
        // reference above would dangle. The lines below therefore look it up again.
        if (clients.count(socket) == 0) {
            return;
        }
    }
    // Guesses sent all at once wait in turn, so each costs the delay.
    clients[socket].refusing = true;
    // While refusing, takesFrames is false, so anything the client sends waits unread until the
    // reply goes out.
    clients[socket].refusal->start(refusalDelayMs);
}

void SimUnit::answerRefusal(QTcpSocket* socket)
{
    const auto it = clients.find(socket);
    // hang stops the refusal timer, and resume starts it again with the full delay.
    if (hung || it == clients.end() || !it->second.refusing) {
        return;
    }
    it->second.refusing = false;
    sendLoginReply(socket, false);
    // Handles the frames held back during the delay, so a further guess starts its own delay in
    // turn.
    read(socket); // what the client sent meanwhile
}

void SimUnit::sendLoginReply(QTcpSocket* socket, bool accepted)
{
    Message reply;
    reply.name = UnitMessage::login;
    reply.attributes.set_bool(UnitAttribute::success, accepted);
    send(socket, reply);
}

bool SimUnit::credentialsMatch(const Message& message) const
{
    if (credentials.acceptAny) {
        return true;
    }
    const QByteArray user =
        QByteArray::fromStdString(message.attributes.get_string(UnitAttribute::username, ""));
    const QByteArray password =
        QByteArray::fromStdString(message.attributes.get_string(UnitAttribute::password, ""));
    // Both comparisons always run, not short-circuited, so the reply time does not show whether
    // the user name alone was right.
    const bool userOk = sameBytes(user, credentials.userName.toUtf8());
    const bool passwordOk = sameBytes(password, credentials.password.toUtf8());
    return userOk && passwordOk;
}

bool SimUnit::recordCalls(const QString& path)
{
    callRecord.setFileName(path);
    // Append mode, so several runs can write to one file.
    if (!callRecord.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        return false;
    }
    // Writes the events the state queued before the file was opened.
    writeCallEvents();
    return true;
}

void SimUnit::writeCallEvents()
{
    // Events are taken even without a file, so they do not pile up in the state.
    const std::vector<UnitState::CallEvent> events = state.takeCallEvents();
    if (!callRecord.isOpen()) {
        return;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const UnitState::CallEvent& e : events) {
        // The time is backdated by secondsAgo and the line is written 1-based. For example, an
        // event 30 s old on index 2 at time T writes "T−30000 begin 3".
        QByteArray line = QByteArray::number(now - qint64(e.secondsAgo) * 1000) +
                          (e.begun ? " begin " : " end ") + QByteArray::number(e.line + 1);
        if (!e.begun) {
            line += ' ' + QByteArray::fromStdString(e.name);
        }
        callRecord.write(line + '\n');
    }
    // Read by a test while the unit runs, and kept whole if it is killed.
    callRecord.flush();
}

void SimUnit::deliver(const std::vector<Delivery>& deliveries)
{
    // Call events are recorded even while hung, though nothing is sent.
    writeCallEvents();
    if (hung) {
        return; // a hung unit says nothing; a resync sets a client right
    }
    for (const Delivery& delivery : deliveries) {
        // Deliveries for an id with no logged-in socket are dropped.
        const auto it = loggedIn.find(delivery.client);
        if (it != loggedIn.end()) {
            send(it->second, delivery.message);
        }
    }
}

void SimUnit::send(QTcpSocket* socket, const Message& message)
{
    const auto it = clients.find(socket);
    if (it == clients.end()) {
        return; // dropped earlier in this round
    }
    // A client that does not read is dropped here, before the write, instead of having its buffer
    // grow without bound.
    if (socket->bytesToWrite() > maxBacklog) {
        remove(socket, QStringLiteral("not reading (%1 bytes unsent)").arg(socket->bytesToWrite()));
        return;
    }
    qInfo().noquote() << QStringLiteral("#%1 tx").arg(it->second.number) << describe(message);
    std::string text;
    message.write_to_string(IPCDataChannel::text_format, text, false);
    QByteArray bytes = QByteArray::fromStdString(strip_xml_declaration(text));
    // The NUL terminator is the frame boundary that read splits on at the other end.
    bytes.append('\0');
    socket->write(bytes);
}

void SimUnit::tick()
{
    deliver(state.tick());
}

bool SimUnit::hang()
{
    if (hung) {
        return false;
    }
    hung = true;
    ticker.stop();
    // New connections wait in the system's backlog until resumeAccepting.
    server.pauseAccepting();
    for (const auto& entry : clients) {
        entry.second.loginDeadline->stop();
        entry.second.refusal->stop();
        // Qt stops taking bytes from the kernel once this much is buffered,
        // so the client's sends back up as they would to a hung unit.
        entry.first->setReadBufferSize(1);
    }
    qInfo().noquote() << "hung: nothing is read or sent until \"resume\"";
    return true;
}

bool SimUnit::resume()
{
    if (!hung) {
        return false;
    }
    hung = false;
    qInfo().noquote() << "resumed";
    // The waits start afresh: the time the unit stood still does not count.
    std::vector<QTcpSocket*> sockets;
    for (const auto& entry : clients) {
        sockets.push_back(entry.first);
        // A read buffer size of 0 means unlimited in Qt, which undoes the limit set in hang.
        entry.first->setReadBufferSize(0);
        if (entry.second.id < 0) {
            entry.second.loginDeadline->start(loginDeadlineMs);
        }
        if (entry.second.refusing) {
            entry.second.refusal->start(refusalDelayMs);
        }
    }
    ticker.start(1000);
    server.resumeAccepting();
    // What arrived meanwhile; a client may be dropped on the way.
    for (QTcpSocket* socket : sockets) {
        read(socket);
    }
    return true;
}

QString SimUnit::operatorCommand(const QString& line)
{
    const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
        return QString();
    }
    const QString& verb = words.first();
    bool numbered = false;
    // numbered is set only for exactly two words whose second is a number above 0. For example,
    // "hangup 3" gives shown 3, which means line index 2.
    const unsigned shown = words.size() == 2 ? words.at(1).toUInt(&numbered) : 0;
    if (numbered && shown == 0) {
        numbered = false;
    }
    if (verb == QLatin1String("hang") && words.size() == 1) {
        return hang() ? QStringLiteral("done") : QStringLiteral("already hung");
    }
    if (verb == QLatin1String("resume") && words.size() == 1) {
        return resume() ? QStringLiteral("done") : QStringLiteral("not hung");
    }
    // Every command other than hang and resume is refused while hung.
    if (hung) {
        return QStringLiteral("hung; \"resume\" first");
    }
    UnitState::Result result;
    if (verb == QLatin1String("ring") && words.size() == 1) {
        // The refusal is preset so the loop starts, and it tries lines from index 0 until one
        // rings. If all refuse, the last line's refusal is returned; "no idle line" remains only
        // when there are no lines at all.
        result.refusal = "no idle line";
        for (unsigned index = 0; index < state.lineCount() && !result.refusal.empty(); ++index) {
            result = state.ring(index);
        }
    } else if (verb == QLatin1String("ring") && numbered) {
        result = state.ring(shown - 1);
    } else if (verb == QLatin1String("ring") && words.size() > 2) {
        // Several lines at once: their reports go out together, as one
        // burst on every connection. A line that cannot ring stops the rest;
        // those that rang before it are told.
        for (int i = 1; i < words.size() && result.refusal.empty(); ++i) {
            bool ok = false;
            const unsigned line = words.at(i).toUInt(&ok);
            // A word that is not a number, or is 0, gives "bad line" and stops the burst.
            UnitState::Result one = ok && line > 0 ? state.ring(line - 1)
                                                   : UnitState::Result{{}, "bad line"};
            result.refusal = one.refusal;
            result.deliveries.insert(result.deliveries.end(), one.deliveries.begin(),
                                     one.deliveries.end());
        }
        // Unlike the single commands, deliveries go out even after a refusal, so the lines that
        // rang before it are reported.
        deliver(result.deliveries);
        return result.refusal.empty() ? QStringLiteral("done")
                                      : QString::fromStdString(result.refusal);
    } else if (verb == QLatin1String("hangup") && numbered) {
        result = state.hangUp(shown - 1);
    } else if (verb == QLatin1String("attendant") && numbered) {
        result = state.toAutoAttendant(shown - 1);
    } else if (verb == QLatin1String("answer") && words.size() == 3) {
        // Both as shown: the line 1-12, the surface as the Surfaces menu
        // numbers it.
        bool lineOk = false;
        bool surfaceOk = false;
        const unsigned line = words.at(1).toUInt(&lineOk);
        const unsigned surface = words.at(2).toUInt(&surfaceOk);
        // Both values are shown 1-based and converted to indexes here; 0 or non-numbers are
        // refused.
        result = lineOk && surfaceOk && line > 0 && surface > 0
                     ? state.answerAt(line - 1, surface - 1)
                     : UnitState::Result{{}, "bad line or surface"};
    } else {
        // Any unknown verb or wrong word count ends here with the usage summary.
        return QStringLiteral("commands: ring [LINE...], hangup LINE, answer LINE SURFACE, "
                              "attendant LINE, hang, resume");
    }
    // A refused single command sends none of its deliveries.
    if (!result.refusal.empty()) {
        return QString::fromStdString(result.refusal);
    }
    deliver(result.deliveries);
    return QStringLiteral("done");
}
