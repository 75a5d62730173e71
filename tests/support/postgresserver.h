#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real PostgreSQL server of its own for a test: a new cluster in a
// temporary directory, listening on a free port of 127.0.0.1 and on a unix
// socket in that directory. The superuser "zavi_admin" gets in over the
// socket without a password; everyone else over TCP with a password. Run
// as root, the server runs as "nobody" (PostgreSQL refuses root). The
// server is stopped and its files removed with this object.
class PostgresServer
{
public:
    static QString superuser() { return QStringLiteral("zavi_admin"); }

    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Creates the cluster and starts it; false with errorString() saying
    // why (the server's log included).
    bool start();
    // Stops it at once, as a server taken down in the middle of a show.
    bool stop();
    // Starts it again on the same port.
    bool restart();
    // Stops every process of the server where it stands, as a hung server
    // does: connections stay open, the kernel still acknowledges what is
    // sent, nothing answers. thaw() lets them go on.
    bool freeze();
    bool thaw();
    QString errorString() const { return error; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return serverPort; }

    // Runs statements as the superuser in `database`, each on its own;
    // false with errorString() at the first that fails.
    bool exec(const QString& database, const QStringList& statements);
    // The first column of the first row of a query as the superuser, as
    // text; null when it fails.
    QString value(const QString& database, const QString& query);
    // Runs a script through psql as the superuser, connected to
    // `database` first, stopping at the first error; false with
    // errorString() holding psql's output.
    bool psql(const QString& database, const QString& script);
    // What the server has logged so far.
    QString log() const;

private:
    bool run(const QString& program, const QStringList& arguments, int timeoutMs);
    bool startServer();
    bool signalAll(int signal);

    QTemporaryDir dir;
    QString binDir;
    int serverPort = 0;
    bool asNobody = false;
    bool running = false;
    QString error;
};
