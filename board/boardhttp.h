#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QString>

struct MHD_Daemon;

// Serves the talent board's page (HTML, CSS, JavaScript and the mood
// images, all from the program's resources) over HTTP, or HTTPS with a
// certificate, with libmicrohttpd,
// which parses the requests and runs on a thread of its own. What it serves
// is fixed before it starts and only read afterwards, so that thread shares
// nothing that changes. GET and HEAD only; nothing a browser sends reaches
// the unit this way.
class BoardHttp
{
public:
    BoardHttp();
    ~BoardHttp();

    BoardHttp(const BoardHttp&) = delete;
    BoardHttp& operator=(const BoardHttp&) = delete;

    // Listens on `address` and `port` (0: a free one) and serves the page,
    // with `config` (JSON) as /board.json; over HTTPS when `certificate` and
    // `key` (PEM, the key unencrypted) are given. False with errorString()
    // when the address cannot be bound or the pair is not usable.
    bool start(const QHostAddress& address, quint16 port, const QByteArray& config,
               const QByteArray& certificate = QByteArray(), const QByteArray& key = QByteArray());
    void stop();
    bool isRunning() const { return daemon != nullptr; }
    bool isSecure() const { return !certificatePem.isEmpty(); }
    quint16 port() const { return boundPort; }
    QString errorString() const { return error; }

    struct Resource
    {
        QByteArray type;
        QByteArray body;
    };
    // What a path serves; null for none. Read from the server's thread.
    const Resource* resource(const QByteArray& path) const;

private:
    QHash<QByteArray, Resource> resources;
    // Read by the server while it runs; NUL-terminated, as it wants them.
    QByteArray certificatePem;
    QByteArray keyPem;
    MHD_Daemon* daemon = nullptr;
    quint16 boundPort = 0;
    QString error;
};
