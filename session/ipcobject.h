#pragma once

#include "ipc/ipcclient.h"
#include "message/message.h"
#include "session/silencewatch.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QTimer>

#include <map>
#include <string>

class IPCQt;

// "zavi.session": every frame in and out (password masked) and the login
// steps at debug level, off unless QT_LOGGING_RULES or --verbose turn it on,
// since frames carry callers' names, notes and chat; failures as warnings,
// always on.
Q_DECLARE_LOGGING_CATEGORY(zaviSession)

// One connection to one unit: state machine, login, routing of inbound
// messages to signals and the single exit for outbound messages. Lives on
// the GUI thread; the unit window owns it and drives retries.
class IPCObject : public QObject, public IPCClient
{
    Q_OBJECT
public:
    enum IPC_STATE {
        IPC_DISCONNECTED = 0,
        IPC_CONNECTING = 1,
        IPC_LOGGING_IN = 2,
        IPC_LOGIN_FAILED = 3,
        IPC_LOGGED_IN = 4,
        IPC_READY = 5
    };
    Q_ENUM(IPC_STATE)

    IPCObject();
    ~IPCObject() override;

    void connectToUnit(const QString& host, int port, const QString& password,
                       const QString& userName);
    void reconnect();
    void closeConnection();

    // Logs (password masked) and sends; false when the transport threw, in
    // which case the connection is being ended.
    bool sendMessage(const Message& message);

    IPCQt* socket() const;
    // -1 before the first transition.
    int currentState() const { return state; }
    // How long the unit may stay silent before its data counts as stale, by
    // the cadence learned on this connection.
    qint64 staleAfterMs() const { return silence.staleAfterMs(); }

    bool dropLine(uint line);
    bool holdLine(uint line);
    bool airLine(uint line);
    bool answerLine(uint line);
    bool setHandsetId(uint id);
    bool clearHandsetId();
    bool setLineLocked(uint line, bool state);
    bool sendChat(const QString& from, const QString& text);
    // The header's commands and the association's "set_config".
    bool setSurface(uint surface);
    bool setAutoAttendant(bool enabled);
    // Busies out every line that is not locked, or frees them again.
    bool setBusiedOut(bool busy);
    // Flags the line whose call NEXT puts on air.
    bool setPriorityLine(uint line);
    // Puts the call on the priority line on air.
    bool airPriorityLine();

    void receive(const Message& message) override;

    // The text form used in log lines: every "password" attribute value,
    // at any depth, is replaced by a fixed mask.
    static std::string maskedText(const Message& message);
    // The one wording of a unit that has sent nothing for `seconds`: the
    // session's error, the mark over the lines and the screen reader's
    // announcement all say it so.
    static QString silenceText(int seconds);
    static const char* const passwordMask;

signals:
    void error(QString);
    void recvNetworkInfo(const Message&);
    void recvSetConfig(const Message&);
    void recvTimerTick(const Message&);
    void recvSystemStatus(const Message&);
    void recvSurfaceStatus(const Message&);
    void recvLineStatus(const Message&);
    void recvLineStatusHW(const Message&);
    void recvAncillaryData(const Message&);
    void recvChatData(const Message&);
    void recvLogMessage(const Message&);
    void changedState(IPCObject::IPC_STATE state);
    // A unit that ticks has sent nothing for `seconds` (whole seconds, once
    // per change) while the connection stays open; 0 when it sends again.
    // A silence that lasts ends the connection, with error() saying so.
    void unitSilent(int seconds);

public slots:
    void socketConnected();
    void socketDisconnected();
    void socketError(QAbstractSocket::SocketError sockErr);

private:
    using Handler = void (IPCObject::*)(const Message&);

    // How long a closing connection may go on flushing what was queued
    // before it is cut.
    static constexpr int closeGraceMs = 2000;

    void setState(IPC_STATE s);
    // The one way a connection ends, always with one disconnected() for a
    // connection that was up. A graceful close lets a reading peer take
    // what was queued, for at most `graceMs`; 0 cuts it at once.
    void endSocket(int graceMs);
    void sendLogin();
    void sendResync();
    void handleLoginResponse(const Message& message);
    bool sendLineCommand(const char* command, uint line);
    // "change_line_state" for the lines named by a word, not a number.
    bool sendLinesCommand(const char* lines, const char* command);
    bool sendLineFlag(const char* flag, bool state, uint line);
    void checkSilence();

    int state = -1;
    QString host;
    int port = 0;
    QString password;
    QString userName;
    std::map<std::string, Handler> handlers;
    // Cuts a graceful close that has not finished in time.
    QTimer closeTimer;
    SilenceWatch silence;
    QElapsedTimer clock;
    // Runs while the watch judges the connection.
    QTimer silenceTimer;
    int reportedSilence = 0;
};

Q_DECLARE_METATYPE(IPCObject::IPC_STATE)
