#pragma once

#include "unitstate.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <map>
#include <vector>

class QTcpSocket;

// Who may log in. With acceptAny every user name and password is taken.
struct Credentials
{
    QString userName;
    QString password;
    bool acceptAny = false;
};

// A unit on a TCP port: NUL-terminated XML frames in both directions, a
// login, a state refresh on "resync", a "timer_tick" every second and status
// broadcasts for every change. Whatever a client sends, the worst outcome is
// that this client is dropped.
class SimUnit : public QObject
{
    Q_OBJECT

public:
    explicit SimUnit(Credentials credentials, QObject* parent = nullptr);

    bool listen(quint16 port);
    QString errorString() const { return server.errorString(); }

private:
    struct Client
    {
        QByteArray pending;
        bool loggedIn = false;
        ClientRole role;
    };

    void accept();
    void read(QTcpSocket* socket);
    void drop(QTcpSocket* socket, const char* why);
    void handle(QTcpSocket* socket, Client& client, const QByteArray& frame);
    void login(QTcpSocket* socket, Client& client, const Message& message);
    bool credentialsMatch(const Message& message) const;
    void send(QTcpSocket* socket, const Message& message);
    void broadcast(const Message& message);
    std::vector<QTcpSocket*> loggedInClients() const;
    void tick();

    Credentials credentials;
    QTcpServer server;
    QTimer ticker;
    UnitState state;
    std::map<QTcpSocket*, Client> clients;
};
