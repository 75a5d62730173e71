#pragma once

#include "unitstate.h"

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <map>

class QTcpSocket;

// Who may log in. With acceptAny every user name and password is taken.
struct Credentials
{
    QString userName;
    QString password;
    bool acceptAny = false;
};

// The sockets of the simulated unit: NUL-terminated XML frames in both
// directions, the login, and a UnitState that decides everything else. It
// ticks the state once a second and delivers what the state returns to the
// client each message is for. Whatever a client sends, the worst outcome is
// that this client is dropped; a client that does not log in in time is
// dropped too, and guessing passwords costs a second a guess.
class SimUnit : public QObject
{
    Q_OBJECT

public:
    // A client's frames are a few hundred bytes; a longer one is refused and
    // its sender dropped.
    static constexpr int defaultMaxFrame = 64 * 1024;
    // Unsent bytes to one client beyond this mean it stopped reading.
    static constexpr qint64 defaultMaxBacklog = 1024 * 1024;
    static constexpr int maxClients = 16;
    // A connection must log in within this time; until then it holds one of
    // the places above.
    static constexpr int defaultLoginDeadlineMs = 10000;
    // The answer to a refused login waits this long, and everything the
    // client sent after it waits too.
    static constexpr int defaultRefusalDelayMs = 1000;

    SimUnit(Credentials credentials, const UnitState::Options& options, QObject* parent = nullptr);
    ~SimUnit() override;

    bool listen(const QHostAddress& address, quint16 port);
    QHostAddress serverAddress() const { return server.serverAddress(); }
    quint16 serverPort() const { return server.serverPort(); }
    QString errorString() const { return server.errorString(); }
    void setLimits(int maxFrame, qint64 maxBacklog);
    // For connections accepted from now on.
    void setLoginTiming(int deadlineMs, int refusalDelayMs);

    // A unit whose software has hung: nothing more is read, sent or ticked,
    // no connection is taken or closed, until resume() carries on where it
    // stopped. False when it was already in that state.
    bool hang();
    bool resume();
    bool isHung() const { return hung; }

    // Runs one operator line: "ring" (first idle line), "ring N", "ring N
    // M ..." (several lines in one burst) or "hangup N", N as shown on screen (1 for line_id 0), "hang" or
    // "resume". Returns what it did or why not.
    QString operatorCommand(const QString& line);
    // Appends the unit's own record of its calls to `path`, one line per
    // call beginning or ending: "<ms since the epoch> begin <line>" or
    // "<ms> end <line> <caller's name>", lines as on screen (1 for
    // line_id 0). False when the file cannot be opened.
    bool recordCalls(const QString& path);

signals:
    // A client left or was dropped, with the reason.
    void clientGone(const QString& reason);

private:
    struct Client
    {
        int number = 0; // connection count, for the log
        int id = -1;    // the state's client id once logged in
        QByteArray pending;
        // Both are children of the client's socket. The deadline runs while
        // the client is not logged in; the refusal while the answer to a
        // refused login waits, and with it the client's later frames.
        QTimer* loginDeadline = nullptr;
        QTimer* refusal = nullptr;
        bool refusing = false;
    };

    void accept();
    void read(QTcpSocket* socket);
    bool takesFrames(QTcpSocket* socket) const;
    void answerRefusal(QTcpSocket* socket);
    void sendLoginReply(QTcpSocket* socket, bool accepted);
    void remove(QTcpSocket* socket, const QString& why);
    void handle(QTcpSocket* socket, const QByteArray& frame);
    void login(QTcpSocket* socket, const Message& message);
    bool credentialsMatch(const Message& message) const;
    void deliver(const std::vector<Delivery>& deliveries);
    void send(QTcpSocket* socket, const Message& message);
    void tick();
    void writeCallEvents();

    Credentials credentials;
    QTcpServer server;
    QTimer ticker;
    UnitState state;
    std::map<QTcpSocket*, Client> clients;
    std::map<int, QTcpSocket*> loggedIn;
    int connections = 0;
    int maxFrame = defaultMaxFrame;
    qint64 maxBacklog = defaultMaxBacklog;
    int loginDeadlineMs = defaultLoginDeadlineMs;
    int refusalDelayMs = defaultRefusalDelayMs;
    bool hung = false;
    QFile callRecord;
};
