#include "session/ipcobject.h"

#include "ipc/ipcqt.h"
#include "session/unitvocabulary.h"

#include <QDebug>
#include <QMetaType>
#include <QTimer>

#include <exception>
#include <vector>

Q_LOGGING_CATEGORY(zaviSession, "zavi.session", QtInfoMsg)

const char* const IPCObject::passwordMask = "********";

namespace {

// Works on the tree, not on its text, so no quoting or escaping in the
// value can hide it; an explicit stack copes with any depth.
void maskPasswords(Message& root)
{
    std::vector<Message*> pending{&root};
    while (!pending.empty()) {
        Message* message = pending.back();
        pending.pop_back();
        if (message->attributes.find(UnitAttribute::password)) {
            message->attributes.set_string(UnitAttribute::password, IPCObject::passwordMask);
        }
        for (auto& group : message->children) {
            for (auto& child : group.second) {
                pending.push_back(child.get());
            }
        }
    }
}

} // namespace

IPCObject::IPCObject()
{
    qRegisterMetaType<IPCObject::IPC_STATE>("IPCObject::IPC_STATE");
    qRegisterMetaType<Message>("Message");

    // Signals are member functions too: calling one emits it.
    handlers = {
        {UnitMessage::login, &IPCObject::handleLoginResponse},
        {UnitMessage::networkInfo, &IPCObject::recvNetworkInfo},
        {UnitMessage::setConfig, &IPCObject::recvSetConfig},
        {UnitMessage::timerTick, &IPCObject::recvTimerTick},
        {UnitMessage::systemStatus, &IPCObject::recvSystemStatus},
        {UnitMessage::surfaceStatus, &IPCObject::recvSurfaceStatus},
        {UnitMessage::lineStatus, &IPCObject::recvLineStatus},
        {UnitMessage::lineStatusHw, &IPCObject::recvLineStatusHW},
        {UnitMessage::ancillaryData, &IPCObject::recvAncillaryData},
        {UnitMessage::chatData, &IPCObject::recvChatData},
        {UnitMessage::logMessage, &IPCObject::recvLogMessage},
    };

    closeTimer.setSingleShot(true);
    connect(&closeTimer, &QTimer::timeout, this, [this] {
        if (IPCQt* sock = socket()) {
            sock->abort();
        }
    });

    clock.start();
    // Fine enough for whole seconds on the surface.
    silenceTimer.setInterval(250);
    connect(&silenceTimer, &QTimer::timeout, this, &IPCObject::checkSilence);

    // No QObject parent: the endpoint alone owns the socket.
    IPCQt* channel = new IPCQt();
    set_channel(channel);

    connect(channel, &QAbstractSocket::connected, this, &IPCObject::socketConnected);
    connect(channel, &QAbstractSocket::disconnected, this, &IPCObject::socketDisconnected);
    // The channel reports its own receive failures through errorOccurred()
    // too; Qt 6 has no other error signal.
    connect(channel, &QAbstractSocket::errorOccurred, this, &IPCObject::socketError);
}

IPCObject::~IPCObject()
{
    // The endpoint base deletes the socket after this object's members are
    // gone; its final disconnected() must not reach our slots by then.
    if (QObject* sock = socket()) {
        sock->disconnect(this);
    }
}

void IPCObject::connectToUnit(const QString& host, int port, const QString& password,
                              const QString& userName)
{
    this->host = host;
    this->port = port;
    this->password = password;
    this->userName = userName;
    reconnect();
}

void IPCObject::reconnect()
{
    setState(IPC_CONNECTING);
    // The new attempt starts at once, so nothing of the old one may linger.
    endSocket(0);
    socket()->connectToHost(host, static_cast<quint16>(port), QIODevice::ReadWrite,
                            QAbstractSocket::AnyIPProtocol);
}

void IPCObject::closeConnection()
{
    setState(IPC_DISCONNECTED);
    endSocket(closeGraceMs);
}

void IPCObject::endSocket(int graceMs)
{
    IPCQt* sock = socket();
    if (graceMs <= 0) {
        closeTimer.stop();
        sock->abort();
        return;
    }
    // A connected socket with nothing queued reports disconnected() from
    // inside close(); one with a backlog goes on flushing it.
    sock->close();
    switch (sock->state()) {
    case QAbstractSocket::UnconnectedState:
        closeTimer.stop();
        break;
    case QAbstractSocket::ClosingState:
        // A peer that has stopped reading never drains the backlog, and
        // close() would wait for it for good. Later failures while it
        // flushes must not push the deadline out.
        if (!closeTimer.isActive()) {
            closeTimer.start(graceMs);
        }
        break;
    default:
        // close() leaves a lookup or an attempt under way, free to connect
        // later.
        closeTimer.stop();
        sock->abort();
        break;
    }
}

IPCQt* IPCObject::socket() const
{
    return dynamic_cast<IPCQt*>(channel());
}

void IPCObject::socketConnected()
{
    silence.reset();
    reportedSilence = 0;
    setState(IPC_LOGGING_IN);
    sendLogin();
}

void IPCObject::socketDisconnected()
{
    closeTimer.stop();
    silenceTimer.stop();
    silence.reset();
    reportedSilence = 0;
    setState(IPC_DISCONNECTED);
}

void IPCObject::socketError(QAbstractSocket::SocketError)
{
    emit error(socket()->errorString());
}

void IPCObject::setState(IPC_STATE s)
{
    if (s == state) {
        return;
    }
    state = s;
    emit changedState(s);
}

void IPCObject::sendLogin()
{
    Message login;
    login.name = UnitMessage::login;
    login.attributes.set_string(UnitAttribute::username, userName);
    login.attributes.set_string(UnitAttribute::password, password);
    login.attributes.set_string(UnitAttribute::id, UnitValue::console);
    sendMessage(login);
}

void IPCObject::sendResync()
{
    Message resync;
    resync.name = UnitMessage::resync;
    sendMessage(resync);
}

void IPCObject::handleLoginResponse(const Message&)
{
    qCDebug(zaviSession, "recv login response");
    // receive() has stored the message being dispatched before calling us.
    const Message* reply = last_received(UnitMessage::login);
    if (!reply || !reply->attributes.get_bool(UnitAttribute::success, false)) {
        setState(IPC_LOGIN_FAILED);
        return;
    }
    setState(IPC_LOGGED_IN);
    qCDebug(zaviSession, "logged in, configuring session");
    sendResync();
    setState(IPC_READY);
}

void IPCObject::receive(const Message& message)
{
    IPCClient::receive(message);
    silence.frame(clock.elapsed(), message.name == UnitMessage::timerTick);
    if (silence.isWatching() && !silenceTimer.isActive()) {
        silenceTimer.start();
    }
    if (reportedSilence != 0) {
        reportedSilence = 0;
        emit unitSilent(0);
    }
    // A unit that echoes a login must not put the password in the log. The
    // text costs a copy and an encode per frame, so it is built only when
    // the category's debug level is on, which qCDebug checks first.
    qCDebug(zaviSession).noquote().nospace()
        << "[" << host << "] "
        << "rx: " << QString::fromStdString(maskedText(message));
    const auto handler = handlers.find(message.name);
    if (handler != handlers.end()) {
        (this->*(handler->second))(message);
    }
}

void IPCObject::checkSilence()
{
    const qint64 now = clock.elapsed();
    switch (silence.verdict(now)) {
    case SilenceWatch::Verdict::Live:
        break;
    case SilenceWatch::Verdict::Stale: {
        const int seconds = int(silence.silentMs(now) / 1000);
        if (seconds != reportedSilence) {
            reportedSilence = seconds;
            emit unitSilent(seconds);
        }
        break;
    }
    case SilenceWatch::Verdict::Dead:
        // No FIN and no reset will ever come from a hung unit; the unit
        // window's retry takes over once the connection is down.
        silenceTimer.stop();
        emit error(silenceText(int(silence.silentMs(now) / 1000)));
        endSocket(0);
        break;
    }
}

QString IPCObject::silenceText(int seconds)
{
    //: A unit that stopped sending; %1 is whole seconds, "s" their symbol
    return tr("No data from the unit for %1 s").arg(seconds);
}

std::string IPCObject::maskedText(const Message& message)
{
    Message copy(message);
    maskPasswords(copy);
    std::string text;
    copy.write_to_string(IPCDataChannel::text_format, text, false);
    return text;
}

bool IPCObject::sendMessage(const Message& message)
{
    try {
        qCDebug(zaviSession).noquote().nospace()
            << "[" << host << "] "
            << "TX: " << QString::fromStdString(maskedText(message));
        send(message);
        return true;
    } catch (const std::exception& e) {
        endSocket(closeGraceMs);
        qCWarning(zaviSession).noquote().nospace()
            << "[" << host << "] "
            << "GUI IPC exception sending " << QString::fromStdString(message.name) << ": "
            << QString::fromUtf8(e.what());
        return false;
    }
}

bool IPCObject::sendLineCommand(const char* command, uint line)
{
    Message message;
    message.name = UnitMessage::changeLineState;
    message.attributes.set_string(UnitAttribute::command, command);
    message.attributes.set_uint(UnitAttribute::lineId, line);
    return sendMessage(message);
}

bool IPCObject::sendLinesCommand(const char* lines, const char* command)
{
    Message message;
    message.name = UnitMessage::changeLineState;
    message.attributes.set_string(UnitAttribute::lineId, lines);
    message.attributes.set_string(UnitAttribute::command, command);
    return sendMessage(message);
}

bool IPCObject::sendLineFlag(const char* flag, bool state, uint line)
{
    Message message;
    message.name = UnitMessage::changeLineFlags;
    message.attributes.set_string(UnitAttribute::flag, flag);
    message.attributes.set_bool(UnitAttribute::state, state);
    message.attributes.set_uint(UnitAttribute::lineId, line);
    return sendMessage(message);
}

bool IPCObject::dropLine(uint line)
{
    return sendLineCommand(UnitValue::drop, line);
}

bool IPCObject::holdLine(uint line)
{
    return sendLineCommand(UnitValue::hold, line);
}

bool IPCObject::airLine(uint line)
{
    return sendLineCommand(UnitValue::air, line);
}

bool IPCObject::answerLine(uint line)
{
    return sendLineCommand(UnitValue::handset, line);
}

bool IPCObject::setHandsetId(uint id)
{
    Message message;
    message.name = UnitMessage::setHandsetId;
    message.attributes.set_uint(UnitAttribute::id, id);
    return sendMessage(message);
}

bool IPCObject::clearHandsetId()
{
    Message message;
    message.name = UnitMessage::setHandsetId;
    message.attributes.set_string(UnitAttribute::id, UnitValue::none);
    return sendMessage(message);
}

bool IPCObject::setLineLocked(uint line, bool state)
{
    return sendLineFlag(UnitValue::lockedFlag, state, line);
}

bool IPCObject::sendChat(const QString& from, const QString& text)
{
    Message message;
    message.name = UnitMessage::chatData;
    message.attributes.set_string(UnitAttribute::from, from);
    message.attributes.set_string(UnitAttribute::text, text);
    return sendMessage(message);
}

bool IPCObject::setSurface(uint surface)
{
    Message message;
    message.name = UnitMessage::setConfig;
    message.attributes.set_uint(UnitAttribute::surface, surface);
    return sendMessage(message);
}

bool IPCObject::setAutoAttendant(bool enabled)
{
    Message message;
    message.name = UnitMessage::changeGlobalState;
    message.attributes.set_string(UnitAttribute::state, UnitValue::autoAttendant);
    message.attributes.set_bool(UnitAttribute::enabled, enabled);
    return sendMessage(message);
}

bool IPCObject::setBusiedOut(bool busy)
{
    return sendLinesCommand(UnitValue::unlockedLines, busy ? UnitValue::busy : UnitValue::unbusy);
}

bool IPCObject::setPriorityLine(uint line)
{
    return sendLineFlag(UnitValue::priorityFlag, true, line);
}

bool IPCObject::airPriorityLine()
{
    return sendLinesCommand(UnitValue::priorityLine, UnitValue::air);
}
