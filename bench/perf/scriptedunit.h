#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// A unit played on 127.0.0.1 by the benchmark itself: accepts one client,
// answers its login, and then sends what the benchmark asks for. Whatever
// the client sends is read and dropped, so its backlog never grows.
class ScriptedUnit : public QObject
{
    Q_OBJECT

public:
    explicit ScriptedUnit(QObject* parent = nullptr);

    quint16 port() const { return server.serverPort(); }
    bool loggedIn() const { return answered; }
    void send(const QByteArray& frames);
    // Twelve lines, all ringing, then one timer tick a second.
    void ringAllLines();

private:
    void accept();
    void readClient();

    QTcpServer server;
    QTcpSocket* client = nullptr;
    QByteArray pending;
    QTimer tickTimer;
    bool answered = false;
};
