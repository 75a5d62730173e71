/*
 * Runs a throwaway PostgreSQL server for tests inside its own directory. start() checks the
 * directory and binaries, decides whether to run the server programs as nobody, probes for a free
 * port, runs initdb and then startServer(). stop(), restart(), freeze() and thaw() act on that
 * same data directory and port afterwards. exec() and value() open a fresh QPSQL connection per
 * call, and psql() feeds a script to the psql program. Every failure leaves readable text in
 * error.
 */
#include "tests/support/postgresserver.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QUuid>

#include <cerrno>

#include <pwd.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

const char* const serverVersionDir = "/usr/lib/postgresql/15/bin";

} // namespace

// The directory holds the data cluster, server.log and the server's Unix socket (the -k option),
// so instances never share files.
PostgresServer::PostgresServer() : dir(QDir::tempPath() + QStringLiteral("/zavi-pg-XXXXXX"))
{
    binDir = QLatin1String(serverVersionDir);
}

// Only a server that is still up is stopped, so a failed start or an earlier stop() is not
// repeated.
PostgresServer::~PostgresServer()
{
    if (running) {
        stop();
    }
}

// Runs a program from binDir and waits up to timeoutMs. A timeout, a crash or a nonzero exit all
// count as failure and fill error with the command, the output and the last 3000 bytes of the
// server log.
bool PostgresServer::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args = arguments;
    QString command = binDir + QLatin1Char('/') + program;
    if (asNobody) {
        // PostgreSQL refuses to run as root.
        args.prepend(command);
        // For example "initdb -D …" becomes "setpriv --reuid=nobody --regid=nogroup --clear-groups
        // <binDir>/initdb -D …".
        args = QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                           QStringLiteral("--clear-groups")} +
               args;
        command = QStringLiteral("setpriv");
    }
    p.start(command, args);
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        QFile log(dir.filePath(QStringLiteral("server.log")));
        log.open(QIODevice::ReadOnly);
        error = QStringLiteral("%1 %2 failed (%3): %4\nserver log:\n%5")
                    .arg(command, args.join(QLatin1Char(' ')), p.errorString(),
                         QString::fromLocal8Bit(p.readAll()),
                         QString::fromLocal8Bit(log.readAll().right(3000)));
        // After a timeout the child is still running, so it is killed and briefly reaped before
        // returning.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(2000);
        }
        return false;
    }
    return true;
}

bool PostgresServer::start()
{
    if (!dir.isValid()) {
        error = QStringLiteral("no temporary directory: %1").arg(dir.errorString());
        return false;
    }
    if (!QFile::exists(binDir + QStringLiteral("/initdb"))) {
        error = QStringLiteral("%1/initdb is missing: install the package postgresql").arg(binDir);
        return false;
    }
    // Under root every later command goes through setpriv, and the directory is handed to nobody
    // first so initdb can write into it.
    asNobody = geteuid() == 0;
    if (asNobody) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody ||
            chown(dir.path().toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
            error = QStringLiteral("cannot hand %1 to the user nobody").arg(dir.path());
            return false;
        }
    }
    // Listening on port 0 lets the kernel pick a free port; the probe closes at once so the server
    // can bind that port.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) {
        error = QStringLiteral("no free port: %1").arg(probe.errorString());
        return false;
    }
    serverPort = probe.serverPort();
    probe.close();
    // Local socket logins are trusted with no password, while TCP logins need SCRAM; --no-sync
    // skips flushing the new cluster to disk.
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), dir.filePath(QStringLiteral("data")), QStringLiteral("-U"),
              superuser(), QStringLiteral("--auth-local=trust"),
              QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("--no-sync"),
              QStringLiteral("--no-locale"), QStringLiteral("-E"), QStringLiteral("UTF8")},
             120000)) {
        return false;
    }
    return startServer();
}

bool PostgresServer::startServer()
{
    // No fsync: the machine does not crash under a test, and the tests run
    // under load. Commits stay synchronous, so a server stopped at once (as
    // in stop()) keeps every commit it acknowledged, as a real one does.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off"
                                           " -c max_connections=60 -c shared_buffers=32MB")
                                .arg(serverPort)
                                .arg(dir.path());
    // With -w, pg_ctl returns only once the server accepts connections (at most 60 s), inside
    // run()'s own 90 s limit.
    running =
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
             dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
             QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
            90000);
    return running;
}

bool PostgresServer::stop()
{
    // Immediate mode ends the server without waiting for clients, the way a crash would.
    const bool stopped =
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
            60000);
    // running is cleared only when pg_ctl reports success, so the destructor tries again after a
    // failed stop.
    running = running && !stopped;
    return stopped;
}

// Reuses the data directory and port from start(), so start() must have succeeded once before.
bool PostgresServer::restart()
{
    return startServer();
}

// Suspends the postmaster and its direct children, so connections stay open but nothing answers
// until thaw().
bool PostgresServer::freeze()
{
    return signalAll(SIGSTOP);
}

bool PostgresServer::thaw()
{
    return signalAll(SIGCONT);
}

bool PostgresServer::signalAll(int signal)
{
    // The postmaster's pid heads its pid file; its backends are its children.
    QFile pidFile(dir.filePath(QStringLiteral("data/postmaster.pid")));
    if (!pidFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("no pid file: %1").arg(pidFile.errorString());
        return false;
    }
    // The first line of postmaster.pid is the postmaster's pid.
    const qint64 postmaster = pidFile.readLine().trimmed().toLongLong();
    QList<qint64> pids{postmaster};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces.
        const QByteArray text = stat.readAll();
        // For example "1234 (postgres: walwriter) S 1200 …" yields fields "S" and "1200", and
        // field 1 is the parent pid.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == postmaster) {
            pids.append(pid);
        }
    }
    for (const qint64 pid : pids) {
        // A backend may end between the listing and the signal (its client
        // gone, the postmaster already going on).
        if (kill(pid_t(pid), signal) != 0 && errno != ESRCH) {
            error = QStringLiteral("cannot signal process %1").arg(pid);
            return false;
        }
    }
    return true;
}

bool PostgresServer::exec(const QString& database, const QStringList& statements)
{
    // A unique connection name per call keeps calls apart. The inner scope ends the QSqlDatabase
    // handle before removeDatabase(), which needs no handle left alive.
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        // A host that is a directory path makes libpq use the Unix socket there, where initdb set
        // trust, so no password is needed.
        db.setHostName(dir.path());
        db.setPort(serverPort);
        db.setUserName(superuser());
        db.setDatabaseName(database);
        if (!db.open()) {
            error = db.lastError().text();
            ok = false;
        }
        // Statements run in order, and the first failure stops the rest and names the failing
        // statement in error.
        for (const QString& statement : statements) {
            if (!ok) {
                break;
            }
            QSqlQuery q(db);
            if (!q.exec(statement)) {
                error = statement + QStringLiteral(": ") + q.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString PostgresServer::value(const QString& database, const QString& query)
{
    const QString name = QUuid::createUuid().toString();
    QString out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(dir.path());
        db.setPort(serverPort);
        db.setUserName(superuser());
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(query) && q.next()) {
                out = q.value(0).toString();
                // A SQL NULL becomes an empty but non-null string, so callers can tell it from a
                // failure, which returns a null QString.
                if (out.isNull()) {
                    out = QStringLiteral("");
                }
            } else {
                error = q.lastError().text();
            }
        } else {
            error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

bool PostgresServer::psql(const QString& database, const QString& script)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // No ~/.psqlrc: the script runs as a new administrator's psql would.
    p.start(binDir + QStringLiteral("/psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
             QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), dir.path(),
             QStringLiteral("-p"), QString::number(serverPort), QStringLiteral("-U"), superuser(),
             QStringLiteral("-d"), database});
    if (!p.waitForStarted(30000)) {
        error = QStringLiteral("psql: %1").arg(p.errorString());
        return false;
    }
    // The script arrives on stdin. ON_ERROR_STOP makes psql exit nonzero on the first failing
    // statement, which the exit check then reports.
    p.write(script.toUtf8());
    p.closeWriteChannel();
    const bool finished = p.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(p.readAll());
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QStringLiteral("psql failed: %1").arg(output);
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(2000);
        }
        return false;
    }
    return true;
}

// Returns an empty string when there is no log yet, for example before start().
QString PostgresServer::log() const
{
    QFile file(dir.filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}
