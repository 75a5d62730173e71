/*
 * Sends the unsent changes of a call log file to the shared log, and runs posted jobs, all on the
 * sender's thread. wake() and the retry timer lead to sendOutbox(). It opens the SQLite file,
 * reading its station id, and connects to the server. It then loops: it reads up to batchSize rows
 * whose revision passed sent_revision, hands them to SharedLogConnection::send, and only
 * afterwards marks them sent in markSent(). The `sending` flag keeps a send from starting inside
 * one already running. `deadline`, set by finish(), bounds how long the loop goes on. Attempts end
 * in report(), which emits stateChanged with the count still waiting and the latest serial
 * handled.
 */
#include "calllog/shared/sharedlogsender.h"

#include "calllog/calllogstore.h"
#include "calllog/callrow.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace {

// Milliseconds since the first call, from one timer shared by every sender. deadline and
// pastDeadline() compare only values from it, so a stepped wall clock cannot stretch or cut the
// grace period.
qint64 monotonicMs()
{
    static QElapsedTimer timer;
    if (!timer.isValid()) {
        timer.start();
    }
    return timer.elapsed();
}

// The server's own message when there is one, else Qt's combined text.
QString sqlText(const QSqlError& error)
{
    const QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

} // namespace

SharedLogSender::SharedLogSender(QString filePath, SharedLogSettings settings,
                                 SharedLogConnection::SchemaAccess access,
                                 SharedLogConnection::Clock clock)
    : filePath(std::move(filePath)), settings(std::move(settings)), access(access),
      clock(std::move(clock)),
      fileConnection(QStringLiteral("zavi-outbox-%1").arg(quintptr(this), 0, 16)),
      host(QSysInfo::machineHostName()), retryTimer(this)
{
    // After a failed attempt a single retry fires retryDelayMs later. It wakes with the serial
    // already handled, so handled does not move.
    retryTimer.setSingleShot(true);
    retryTimer.setInterval(retryDelayMs);
    connect(&retryTimer, &QTimer::timeout, this, [this] { wake(handled); });
}

SharedLogSender::~SharedLogSender()
{
    // The server connection goes first, removing its own named connection, and then the file's.
    server.reset();
    if (file.isValid()) {
        file.close();
    }
    // removeDatabase expects no handle still holding the connection, hence the reset first.
    file = QSqlDatabase();
    QSqlDatabase::removeDatabase(fileConnection);
}

void SharedLogSender::start()
{
    // Created here, after moveToThread, so that the connection belongs to the sender's thread. The
    // name comes from this sender's address, so two senders in one process never share a Qt
    // connection name.
    server =
        std::make_unique<SharedLogConnection>(fileConnection + QLatin1String("-server"), clock);
    if (!filePath.isEmpty()) {
        // Rows already unsent in the file go out before any wake arrives.
        wake(0);
    }
}

bool SharedLogSender::openFile(QString* problem)
{
    if (file.isOpen()) {
        return true;
    }
    // One connection for the sender's life, opened again after a failure.
    if (!file.isValid()) {
        // Added only once; after a failure the same named connection is opened again. The busy
        // timeout makes a statement that meets another program's lock on the file wait up to 5 s
        // instead of failing at once.
        file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fileConnection);
        file.setDatabaseName(filePath);
        file.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    QSqlQuery q(file);
    // The file must hold a station row, whose id stamps every sighting. The error comes from the
    // query when the file did open, else from the open. On failure the query is released before
    // its connection closes, and the next attempt opens afresh.
    if (!file.open() || !q.exec(QStringLiteral("SELECT id FROM station")) || !q.next()) {
        *problem = tr("the call log file cannot be read: %1")
                       .arg(sqlText(file.isOpen() ? q.lastError() : file.lastError()));
        q = QSqlQuery();
        file.close();
        return false;
    }
    station = q.value(0).toString();
    return true;
}

bool SharedLogSender::connectServer()
{
    // An open connection is reused; otherwise open() runs again, which also measures the clock and
    // checks the schema.
    return server->isOpen() || server->open(settings, access) == SharedLogConnection::Status::Ready;
}

int SharedLogSender::countWaiting()
{
    // 0 when the file is closed or unreadable, so a report never fails for want of a count.
    if (!file.isOpen()) {
        return 0;
    }
    QSqlQuery q(file);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM calls WHERE revision > sent_revision")) ||
        !q.next()) {
        return 0;
    }
    return q.value(0).toInt();
}

void SharedLogSender::report(bool online, const QString& problem)
{
    emit stateChanged(online, countWaiting(), problem, handled);
}

bool SharedLogSender::pastDeadline() const
{
    // -1 means no deadline: before finish(), time never stops the sending.
    return deadline >= 0 && monotonicMs() >= deadline;
}

void SharedLogSender::wake(quint64 serial)
{
    // handled only grows, so a late or repeated serial cannot lower what stateChanged reports as
    // covered.
    handled = std::max(handled, serial);
    if (sending || filePath.isEmpty() || pastDeadline()) {
        return;
    }
    sending = true;
    retryTimer.stop();
    sendOutbox();
    sending = false;
}

void SharedLogSender::sendOutbox()
{
    QString problem;
    if (!openFile(&problem)) {
        report(false, problem);
        retryTimer.start();
        return;
    }
    if (!connectServer()) {
        report(false, server->problem());
        retryTimer.start();
        return;
    }
    bool any = false;
    auto done = [&](bool online, const QString& problem) {
        report(online, problem);
        if (any) {
            emit delivered();
        }
    };
    // The three extra columns follow CallRow's, so their indices start at columnCount().
    const int idColumn = CallRow::columnCount();
    while (!pastDeadline()) {
        QSqlQuery q(file);
        q.setForwardOnly(true);
        // Oldest change first, with id breaking ties, and at most batchSize rows per server
        // transaction. Each pass reads from the top again, since rows marked sent drop out of the
        // WHERE.
        if (!q.prepare(QStringLiteral("SELECT %1, uuid, revision, changed_at FROM calls"
                                      " WHERE revision > sent_revision"
                                      " ORDER BY outbox_seq, id LIMIT ?")
                           .arg(CallRow::columns()))) {
            problem = sqlText(q.lastError());
            break;
        }
        q.addBindValue(batchSize);
        if (!q.exec()) {
            problem = sqlText(q.lastError());
            break;
        }
        QVector<SharedLogConnection::Sighting> batch;
        while (q.next()) {
            SharedLogConnection::Sighting s;
            s.call = CallRow::read(q);
            s.uuid = q.value(idColumn).toString();
            s.revision = q.value(idColumn + 1).toLongLong();
            s.changedAt = q.value(idColumn + 2).toLongLong();
            batch.append(s);
        }
        // Ends the read before markSent opens a write transaction on the same file.
        q.finish();
        if (batch.isEmpty()) {
            break;
        }
        if (!server->send(batch, station, host)) {
            // Offline until the next attempt reconnects.
            problem = server->problem();
            server->close();
            retryTimer.start();
            done(false, problem);
            return;
        }
        // Acknowledged by the server; a later change of a call stays unsent.
        if (!markSent(batch, &problem)) {
            // Sent again on the next try, which the server takes as a repeat.
            problem = tr("the call log file cannot be written: %1").arg(problem);
            retryTimer.start();
            done(true, problem);
            return;
        }
        any = true;
        report(true, QString());
    }
    // Non-empty only after a failed prepare or exec of the read. A loop ended by the deadline or
    // by an empty batch leaves it empty.
    if (!problem.isEmpty()) {
        problem = tr("the call log file cannot be read: %1").arg(problem);
        retryTimer.start();
    }
    done(true, problem);
}

bool SharedLogSender::markSent(const QVector<SharedLogConnection::Sighting>& batch,
                               QString* problem)
{
    QSqlQuery q(file);
    // IMMEDIATE takes the write lock up front, so the updates cannot fail halfway for want of it.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        *problem = sqlText(q.lastError());
        return false;
    }
    auto rollBack = [&](const QSqlError& error) {
        *problem = sqlText(error);
        // Leaves no write lock held for the other programs on the file.
        QSqlQuery(file).exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    // The mark never goes backwards, and a change made after the read stays waiting. Example: a
    // call read at revision 4 and changed to 5 meanwhile gets sent_revision 4, and 5 > 4 keeps it
    // in the outbox.
    if (!q.prepare(QStringLiteral(
            "UPDATE calls SET sent_revision = ? WHERE uuid = ? AND sent_revision < ?"))) {
        return rollBack(q.lastError());
    }
    for (const SharedLogConnection::Sighting& s : batch) {
        q.bindValue(0, s.revision);
        q.bindValue(1, s.uuid);
        q.bindValue(2, s.revision);
        if (!q.exec()) {
            return rollBack(q.lastError());
        }
    }
    QSqlQuery commit(file);
    if (!commit.exec(QStringLiteral("COMMIT"))) {
        return rollBack(commit.lastError());
    }
    return true;
}

void SharedLogSender::runJob(quint64 ticket, const Job& job)
{
    // A failed connection is told only to the job's poster; stateChanged is not emitted.
    if (!connectServer()) {
        const QString problem = server->problem();
        server->close();
        emit jobDone(ticket, false, problem);
        return;
    }
    // With an outbox, a refused job also reports offline and schedules a retry, which reconnects.
    if (!job(*server)) {
        const QString problem = server->problem();
        server->close();
        emit jobDone(ticket, false, problem);
        if (!filePath.isEmpty()) {
            report(false, problem);
            retryTimer.start();
        }
        return;
    }
    emit jobDone(ticket, true, QString());
}

void SharedLogSender::finish(int graceMs)
{
    // From here pastDeadline() ends the loop between batches. With graceMs 0 no batch is read,
    // though the file and the server are still opened.
    deadline = monotonicMs() + graceMs;
    retryTimer.stop();
    if (!filePath.isEmpty() && !sending) {
        sending = true;
        sendOutbox();
        sending = false;
    }
    // Stopped again: a failed attempt inside sendOutbox restarts it.
    retryTimer.stop();
    QThread::currentThread()->quit();
}
