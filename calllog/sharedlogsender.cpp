/*
 * Drains the outbox of the local call log file into the shared log server. wake() is the one entry
 * point, reached from start(), from the store's change notices and from the single-shot retry
 * timer, and `sending` keeps a pass from starting inside another. A pass opens the file (reading
 * the station id) and the server connection if needed, then repeats: select up to batchSize calls
 * whose revision is above sent_revision, send them, and mark them sent in one write transaction. A
 * failure reports offline and arms the retry timer, and delivered() follows any pass that sent at
 * least one batch.
 */
#include "calllog/sharedlogsender.h"

#include "calllog/calllogstore.h"
#include "calllog/callrow.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <utility>

SharedLogSender::SharedLogSender(QString filePath, SharedLogSettings settings,
                                 SharedLogConnection::Clock clock)
    : filePath(std::move(filePath)), settings(std::move(settings)), clock(std::move(clock)),
      fileConnection(QStringLiteral("zavi-outbox-%1").arg(quintptr(this), 0, 16)),
      host(QSysInfo::machineHostName()), retryTimer(this)
{
    retryTimer.setSingleShot(true);
    retryTimer.setInterval(retryDelayMs);
    // Retries pass the current `handled`, which leaves it unchanged.
    connect(&retryTimer, &QTimer::timeout, this, [this] { wake(handled); });
}

SharedLogSender::~SharedLogSender()
{
    // The server goes first, then the file handle is closed and released, because removeDatabase
    // expects no QSqlDatabase to still use the connection.
    server.reset();
    if (file.isValid()) {
        file.close();
    }
    file = QSqlDatabase();
    QSqlDatabase::removeDatabase(fileConnection);
}

void SharedLogSender::start()
{
    // Runs on the sender's thread; wake() dereferences `server`, so start() must come first.
    server =
        std::make_unique<SharedLogConnection>(fileConnection + QLatin1String("-server"), clock);
    wake(0);
}

bool SharedLogSender::openFile()
{
    if (file.isOpen()) {
        return true;
    }
    file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fileConnection);
    file.setDatabaseName(filePath);
    // A query waits up to five seconds for the store's lock before failing.
    file.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!file.open()) {
        return false;
    }
    QSqlQuery q(file);
    // A file with no station row counts as unreadable; closing it makes the next wake open it
    // again.
    if (!q.exec(QStringLiteral("SELECT id FROM station")) || !q.next()) {
        file.close();
        return false;
    }
    station = q.value(0).toString();
    return true;
}

int SharedLogSender::countWaiting()
{
    QSqlQuery q(file);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM calls WHERE revision > sent_revision")) ||
        !q.next()) {
        // A failed count reports zero waiting.
        return 0;
    }
    return q.value(0).toInt();
}

void SharedLogSender::report(bool online, const QString& problem)
{
    emit stateChanged(online, countWaiting(), problem, handled);
}

void SharedLogSender::wake(quint64 serial)
{
    // `handled` only grows, even when the pass is skipped: wake(9) then wake(7) leaves it at 9.
    handled = std::max(handled, serial);
    if (sending || QThread::currentThread()->isInterruptionRequested()) {
        return;
    }
    sending = true;
    retryTimer.stop();
    if (!openFile()) {
        sending = false;
        report(false, tr("the call log file cannot be read"));
        retryTimer.start();
        return;
    }
    // Opened only when closed; a failed send closes it, so the next pass reconnects.
    if (!server->isOpen() &&
        server->open(settings, SharedLogConnection::SchemaAccess::CreateOrMigrate) !=
            SharedLogConnection::Status::Ready) {
        sending = false;
        report(false, server->problem());
        retryTimer.start();
        return;
    }
    bool any = false;
    while (!QThread::currentThread()->isInterruptionRequested()) {
        QSqlQuery q(file);
        q.setForwardOnly(true);
        // Oldest changes first, id breaking ties, at most batchSize rows.
        q.prepare(QStringLiteral("SELECT %1, uuid, revision, changed_at FROM calls"
                                 " WHERE revision > sent_revision ORDER BY outbox_seq, id LIMIT ?")
                      .arg(CallRow::columns()));
        q.addBindValue(batchSize);
        if (!q.exec()) {
            break;
        }
        QVector<SharedLogConnection::Sighting> batch;
        while (q.next()) {
            SharedLogConnection::Sighting s;
            s.call = CallRow::read(q);
            // Columns 22 to 24 follow CallRow::columns(), which must therefore give exactly 22.
            s.uuid = q.value(22).toString();
            s.revision = q.value(23).toLongLong();
            s.changedAt = q.value(24).toLongLong();
            batch.append(s);
        }
        // Ends the read before the write transaction below.
        q.finish();
        // An empty batch means the outbox is drained.
        if (batch.isEmpty()) {
            break;
        }
        if (!server->send(batch, station, host)) {
            // Offline until the next attempt reconnects.
            const QString problem = server->problem();
            server->close();
            sending = false;
            report(false, problem);
            retryTimer.start();
            // Batches sent before the failure still count as delivered.
            if (any) {
                emit delivered();
            }
            return;
        }
        // Acknowledged by the server; a later change of a call stays unsent.
        QSqlQuery mark(file);
        // Takes the write lock at once, waiting up to the busy timeout.
        mark.exec(QStringLiteral("BEGIN IMMEDIATE"));
        mark.prepare(QStringLiteral(
            "UPDATE calls SET sent_revision = ? WHERE uuid = ? AND sent_revision < ?"));
        for (const SharedLogConnection::Sighting& s : std::as_const(batch)) {
            mark.bindValue(0, s.revision);
            mark.bindValue(1, s.uuid);
            mark.bindValue(2, s.revision);
            mark.exec();
        }
        mark.exec(QStringLiteral("COMMIT"));
        any = true;
        // Reported after each batch, so the waiting count falls as batches go out.
        report(true, QString());
    }
    sending = false;
    report(true, QString());
    if (any) {
        emit delivered();
    }
}
