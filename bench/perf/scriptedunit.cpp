/*
 * Plays a unit on the loopback address for the benchmarks. The constructor listens on a free local
 * port. accept keeps the first connection and drops any later ones. readClient splits what that
 * client sends at NUL bytes, answers the first frame that opens a login and discards everything
 * else. Every frame sent is XML followed by a NUL, and ringAllLines sends its whole batch in one
 * write before starting the one-second tick.
 */
#include "bench/perf/scriptedunit.h"

#include <QTcpSocket>

namespace {

QByteArray frame(const QByteArray& xml)
{
    // Frames on the wire end in a NUL byte, the same byte readClient cuts incoming data on.
    return xml + '\0';
}

} // namespace

ScriptedUnit::ScriptedUnit(QObject* parent) : QObject(parent)
{
    connect(&server, &QTcpServer::newConnection, this, &ScriptedUnit::accept);
    server.listen(QHostAddress::LocalHost);
    tickTimer.setInterval(1000);
    connect(&tickTimer, &QTimer::timeout, this, [this] { send(frame("<timer_tick/>")); });
}

void ScriptedUnit::send(const QByteArray& frames)
{
    if (client) {
        client->write(frames);
    }
}

void ScriptedUnit::ringAllLines()
{
    QByteArray frames = frame("<system_status num_lines=\"12\"/>");
    for (int line = 0; line < 12; ++line) {
        frames += frame(QByteArray("<line_status line_id=\"") + QByteArray::number(line) +
                        "\" location=\"0\" locked=\"false\" override=\"false\" priority=\"false\" "
                        "ring_num=\"1\" status=\"ringing\" time=\"0\" utility=\"false\"/>");
    }
    send(frames);
    tickTimer.start();
}

void ScriptedUnit::accept()
{
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        if (client) {
            socket->deleteLater();
            continue;
        }
        client = socket;
        connect(client, &QTcpSocket::readyRead, this, &ScriptedUnit::readClient);
    }
}

void ScriptedUnit::readClient()
{
    pending += client->readAll();
    // Cut once per read: the client's replies must cost the sender little,
    // or the benchmark would time the sender.
    int start = 0;
    int nul;
    while ((nul = pending.indexOf('\0', start)) >= 0) {
        // Only the first login is answered, and the trailing space in the seven bytes means only a
        // tag named exactly login matches.
        if (!answered && pending.mid(start, 7) == "<login ") {
            send(frame("<login success=\"true\"/>"));
            answered = true;
        }
        start = nul + 1;
    }
    // A frame whose NUL has not arrived yet stays in pending and is completed by the next read.
    pending.remove(0, start);
}
