#include "calllog/calllogstore.h"

#include "calllog/callrow.h"
#include "calllog/shared/sharedlogconnection.h"
#include "calllog/shared/sharedloglink.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <QUuid>
#include <QtDebug>

#include <utility>

Q_LOGGING_CATEGORY(zaviCallLog, "zavi.calllog", QtInfoMsg)

namespace {

// Statements that take the file from version i to version i + 1; a new
// version adds its step to migrationSteps and raises
// CallLogStore::schemaVersion.
const char* const toVersion1[] = {
    "CREATE TABLE calls ("
    " id INTEGER PRIMARY KEY,"
    " unit TEXT NOT NULL,"
    " line INTEGER NOT NULL,"
    " started INTEGER NOT NULL,"
    " rang INTEGER, answered INTEGER, on_air INTEGER, off_air INTEGER, ended INTEGER,"
    " hold_seconds INTEGER NOT NULL DEFAULT 0,"
    " air_seconds INTEGER NOT NULL DEFAULT 0,"
    " name TEXT NOT NULL DEFAULT '', location TEXT NOT NULL DEFAULT '',"
    " topic TEXT NOT NULL DEFAULT '', notes TEXT NOT NULL DEFAULT '',"
    " gender TEXT NOT NULL DEFAULT '', mood TEXT NOT NULL DEFAULT '',"
    " caller_key TEXT NOT NULL DEFAULT '')",
    "CREATE INDEX calls_by_start ON calls(started)",
    "CREATE INDEX calls_by_caller ON calls(caller_key)",
    nullptr,
};
// Ids the file hands out and never hands out again (AUTOINCREMENT), so that
// a window still holding the id of a cleared call cannot write over a newer
// one; the phase a call was last seen in, since when, and when, to find it
// again; whether its end was seen; name and location keys apart, for the
// repeat-caller match. The version 1 caller key was name, U+001F, location.
const char* const toVersion2[] = {
    "CREATE TABLE calls_v2 ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " unit TEXT NOT NULL,"
    " line INTEGER NOT NULL,"
    " started INTEGER NOT NULL,"
    " rang INTEGER, answered INTEGER, on_air INTEGER, off_air INTEGER, ended INTEGER,"
    " hold_seconds INTEGER NOT NULL DEFAULT 0,"
    " air_seconds INTEGER NOT NULL DEFAULT 0,"
    " name TEXT NOT NULL DEFAULT '', location TEXT NOT NULL DEFAULT '',"
    " topic TEXT NOT NULL DEFAULT '', notes TEXT NOT NULL DEFAULT '',"
    " gender TEXT NOT NULL DEFAULT '', mood TEXT NOT NULL DEFAULT '',"
    " phase TEXT NOT NULL DEFAULT '', phase_since INTEGER, last_seen INTEGER,"
    " end_unseen INTEGER NOT NULL DEFAULT 0,"
    " name_key TEXT NOT NULL DEFAULT '', location_key TEXT NOT NULL DEFAULT '')",
    "INSERT INTO calls_v2 (id, unit, line, started, rang, answered, on_air, off_air, ended,"
    " hold_seconds, air_seconds, name, location, topic, notes, gender, mood, last_seen,"
    " name_key, location_key)"
    " SELECT id, unit, line, started, rang, answered, on_air, off_air, ended,"
    " hold_seconds, air_seconds, name, location, topic, notes, gender, mood,"
    " COALESCE(ended, started),"
    " CASE WHEN instr(caller_key, char(31)) > 0"
    "  THEN substr(caller_key, 1, instr(caller_key, char(31)) - 1) ELSE '' END,"
    " CASE WHEN instr(caller_key, char(31)) > 0"
    "  THEN substr(caller_key, instr(caller_key, char(31)) + 1) ELSE '' END"
    " FROM calls",
    "DROP TABLE calls",
    "ALTER TABLE calls_v2 RENAME TO calls",
    "CREATE INDEX calls_by_start ON calls(started)",
    "CREATE INDEX calls_by_name ON calls(name_key)",
    "CREATE INDEX calls_by_line ON calls(unit, line, phase_since)",
    nullptr,
};
// A uuid for each call, its idempotency key on the shared server; how often
// it changed here and the change the server last acknowledged, so that the
// calls still to send (the outbox) are known and sent in the order they
// changed; this file's own id, which the server tells PCs apart by; the
// column a shared log names the PCs that saw a call in, so that both read
// alike.
const char* const toVersion3[] = {
    "ALTER TABLE calls ADD COLUMN uuid TEXT",
    "UPDATE calls SET uuid = lower(hex(randomblob(16)))",
    "CREATE UNIQUE INDEX calls_by_uuid ON calls(uuid)",
    "ALTER TABLE calls ADD COLUMN revision INTEGER NOT NULL DEFAULT 1",
    "ALTER TABLE calls ADD COLUMN sent_revision INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE calls ADD COLUMN changed_at INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE calls ADD COLUMN outbox_seq INTEGER NOT NULL DEFAULT 0",
    "UPDATE calls SET outbox_seq = id, changed_at = COALESCE(last_seen, started)",
    "CREATE INDEX calls_by_change ON calls(outbox_seq)",
    "CREATE INDEX calls_unsent ON calls(outbox_seq) WHERE revision > sent_revision",
    "ALTER TABLE calls ADD COLUMN seen_by TEXT NOT NULL DEFAULT ''",
    "CREATE TABLE station (id TEXT NOT NULL)",
    "INSERT INTO station VALUES (lower(hex(randomblob(16))))",
    nullptr,
};
// The run of a program that last wrote a call: a call left open by a run
// that has ended (killed, or quit without seeing the end) is closed when the
// next program starts, however recently it was seen.
const char* const toVersion4[] = {
    "ALTER TABLE calls ADD COLUMN run TEXT NOT NULL DEFAULT ''",
    nullptr,
};
const char* const* const migrationSteps[] = {toVersion1, toVersion2, toVersion3, toVersion4};
static_assert(sizeof migrationSteps / sizeof migrationSteps[0] == CallLogStore::schemaVersion,
              "one migration step per schema version");

// A change takes the next place in the outbox.
const char* const nextChange = "(SELECT COALESCE(MAX(outbox_seq), 0) + 1 FROM calls)";

// What went wrong in SQLite's words ("database is locked"), without Qt's
// note of the step that failed.
QString reason(const QSqlError& error)
{
    const QString text = error.databaseText();
    return text.isEmpty() ? error.text() : text;
}

// SQLite's result codes for a file that is not a database, or a damaged one.
bool isDamage(const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("26") || code == QLatin1String("11");
}

// Holds the write lock from the start (BEGIN IMMEDIATE): what is read inside
// cannot change before the write that depends on it. Rolled back unless
// committed.
class WriteTransaction
{
public:
    explicit WriteTransaction(const QSqlDatabase& db) : db(db)
    {
        QSqlQuery q(db);
        begun = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!begun) {
            lastError = q.lastError();
        }
    }
    ~WriteTransaction()
    {
        if (begun && !done) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        }
    }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    bool isBegun() const { return begun; }
    bool commit()
    {
        QSqlQuery q(db);
        done = q.exec(QStringLiteral("COMMIT"));
        if (!done) {
            lastError = q.lastError();
        }
        return done;
    }
    QSqlError error() const { return lastError; }

private:
    QSqlDatabase db;
    bool begun = false;
    bool done = false;
    QSqlError lastError;
};

// Creates the file readable by its owner only before SQLite opens it, and
// takes group and other rights away from a file made by hand or by an
// older version (adding none: a file its owner made read-only stays so). A
// new file starts as a temporary file, which Qt creates for its owner
// alone, renamed into place: the log never exists with wider rights, and a
// file that appears meanwhile is not replaced.
bool ensurePrivateFile(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
        file.setAutoRemove(false);
        if (!file.open()) {
            return false;
        }
        file.close();
        if (!QFile::rename(file.fileName(), path)) {
            QFile::remove(file.fileName());
            if (!QFileInfo::exists(path)) {
                return false;
            }
        }
    }
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    return QFile::setPermissions(path, QFile::permissions(path) & owner);
}

} // namespace

QString CallLogStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QLatin1String("/calllog.sqlite");
}

QString CallLogStore::textKey(const QString& text)
{
    return CallRow::textKey(text);
}

CallLogStore::CallLogStore(const QString& path, QObject* parent)
    : QObject(parent), filePath(path),
      connectionName(QStringLiteral("zavi-calllog-%1").arg(quintptr(this), 0, 16)),
      maintenanceTimer(this), clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    qRegisterMetaType<QVector<CallRecord>>();
    flushTimer.setSingleShot(true);
    connect(&flushTimer, &QTimer::timeout, this, &CallLogStore::flush);
    readTimer.setSingleShot(true);
    readTimer.setInterval(readWaitMs);
    connect(&readTimer, &QTimer::timeout, this, &CallLogStore::readLate);
    maintenanceTimer.setObjectName(QStringLiteral("maintenanceTimer"));
    maintenanceTimer.setInterval(maintenanceIntervalMs);
    connect(&maintenanceTimer, &QTimer::timeout, this, &CallLogStore::maintain);

    Opened opened = openDatabase();
    if (opened == Opened::Damaged) {
        closeDatabase();
        QString aside;
        if (!moveAside(&aside)) {
            setOpenProblem(tr("The call log %1 is damaged and cannot be moved aside. Calls are "
                              "not being recorded.")
                               .arg(QDir::toNativeSeparators(filePath)));
        } else if ((opened = openDatabase()) == Opened::Yes) {
            setOpenProblem(tr("The call log was damaged. It was moved to %1 and a new log was "
                              "started.")
                               .arg(QDir::toNativeSeparators(aside)));
        }
    }
    open = opened == Opened::Yes;
    if (!open) {
        closeDatabase();
        if (openProblem.isEmpty()) {
            setOpenProblem(tr("The call log %1 cannot be used. Calls are not being recorded.")
                               .arg(QDir::toNativeSeparators(filePath)));
        }
        return;
    }
    // This run's mark, held while it runs: a program that starts later
    // tells the calls of a run that ended from those of one still going.
    const QString runs = filePath + QStringLiteral(".runs");
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    if (QDir().mkpath(runs)) {
        runLock = std::make_unique<QLockFile>(runs + QLatin1Char('/') + id);
        runLock->setStaleLockTime(0);
        if (runLock->tryLock(0)) {
            runId = id;
        } else {
            runLock.reset();
        }
    }
    // Calls left open by a program that crashed, lost power or quit.
    closeEndedRuns();
    closeAbandoned(clock());
}

int CallLogStore::closeEndedRuns()
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT DISTINCT run FROM calls WHERE ended IS NULL AND run <> ''"
                             " AND run <> ?"));
    q.addBindValue(runId);
    QStringList ended;
    if (q.exec()) {
        while (q.next()) {
            const QString run = q.value(0).toString();
            // Only a run's own program holds its mark; a mark that can be
            // taken belongs to a run that has ended.
            QLockFile mark(filePath + QStringLiteral(".runs/") + run);
            mark.setStaleLockTime(0);
            if (mark.tryLock(0)) {
                mark.unlock();
                ended.append(run);
            }
        }
    }
    q.finish();
    int closed = 0;
    for (const QString& run : std::as_const(ended)) {
        q.prepare(
            QStringLiteral("UPDATE calls SET ended = COALESCE(last_seen, started), end_unseen = 1,"
                           " off_air = CASE WHEN phase = ? THEN COALESCE(last_seen, started)"
                           " ELSE off_air END, revision = revision + 1, changed_at = ?,"
                           " outbox_seq = %1 WHERE ended IS NULL AND run = ?")
                .arg(QLatin1String(nextChange)));
        q.addBindValue(CallRow::phaseName(CallRecord::Phase::OnAir));
        q.addBindValue(clock());
        q.addBindValue(run);
        if (!q.exec()) {
            setWriteProblem(tr("The call log cannot be written: %1.").arg(reason(q.lastError())));
            return closed;
        }
        closed += q.numRowsAffected();
    }
    if (closed > 0) {
        wrote();
    }
    return closed;
}

CallLogStore::~CallLogStore()
{
    flush();
    // The last changes go to the server if it answers at once; the program
    // does not wait for one that does not.
    retireLink(finalSendMs);
    closeDatabase();
}

QString CallLogStore::problem() const
{
    if (openProblem.isEmpty() || writeProblem.isEmpty()) {
        return openProblem + writeProblem;
    }
    return openProblem + QLatin1Char('\n') + writeProblem;
}

void CallLogStore::setOpenProblem(const QString& text)
{
    qCWarning(zaviCallLog).noquote() << "Call log:" << text;
    openProblem = text;
    emit problemChanged(problem());
}

void CallLogStore::setWriteProblem(const QString& text)
{
    if (text == writeProblem) {
        return;
    }
    if (!text.isEmpty()) {
        qCWarning(zaviCallLog).noquote() << "Call log:" << text;
    }
    writeProblem = text;
    emit problemChanged(problem());
}

CallLogStore::Opened CallLogStore::openDatabase()
{
    const QString shownPath = QDir::toNativeSeparators(filePath);
    auto fail = [&](const QString& reason) {
        setOpenProblem(tr("The call log %1 cannot be used: %2. Calls are not being recorded.")
                           .arg(shownPath, reason));
        return Opened::No;
    };
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath())) {
        return fail(tr("its folder cannot be created"));
    }
    if (!ensurePrivateFile(filePath)) {
        return fail(tr("the file cannot be created"));
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (!db.isValid()) {
        return fail(tr("the SQLite driver of Qt SQL is missing"));
    }
    db.setDatabaseName(filePath);
    // Long enough for another copy of the program to migrate the file.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        return fail(reason(db.lastError()));
    }
    QSqlQuery q(db);
    // WAL with NORMAL sync: a killed program loses nothing committed, and a
    // commit costs no fsync. Deleted caller data is overwritten, not left in
    // free pages.
    for (const char* pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA secure_delete=ON"}) {
        if (!q.exec(QLatin1String(pragma))) {
            if (isDamage(q.lastError())) {
                return Opened::Damaged;
            }
            return fail(reason(q.lastError()));
        }
    }
    QSqlError error;
    if (!migrate(&error)) {
        if (isDamage(error)) {
            return Opened::Damaged;
        }
        return fail(reason(error));
    }
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
        return isDamage(q.lastError()) ? Opened::Damaged : fail(reason(q.lastError()));
    }
    if (q.value(0).toString() != QLatin1String("ok")) {
        return Opened::Damaged;
    }
    q.finish();
    // A second program writing at the same moment waits a little, not long.
    q.exec(QStringLiteral("PRAGMA busy_timeout=500"));
    return Opened::Yes;
}

void CallLogStore::closeDatabase()
{
    if (db.isValid()) {
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

// Renames the file, with its write-ahead log and index, to
// "<name>-damaged-<local date and time>.<suffix>" beside it.
bool CallLogStore::moveAside(QString* newName)
{
    const QFileInfo info(filePath);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = info.dir().filePath(
        QStringLiteral("%1-damaged-%2.%3").arg(info.completeBaseName(), stamp, info.suffix()));
    for (int n = 2; QFileInfo::exists(target); ++n) {
        target = info.dir().filePath(
            QStringLiteral("%1-damaged-%2-%3.%4")
                .arg(info.completeBaseName(), stamp, QString::number(n), info.suffix()));
    }
    if (!QFile::rename(filePath, target)) {
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString companion = filePath + QLatin1String(suffix);
        if (QFileInfo::exists(companion)) {
            QFile::rename(companion, target + QLatin1String(suffix));
        }
    }
    *newName = target;
    return true;
}

bool CallLogStore::migrate(QSqlError* error)
{
    // Read and changed under one write lock: two programs opening a new file
    // at once cannot both create the table.
    WriteTransaction transaction(db);
    if (!transaction.isBegun()) {
        *error = transaction.error();
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        *error = q.lastError();
        return false;
    }
    const int version = q.value(0).toInt();
    q.finish();
    if (version > schemaVersion) {
        *error = QSqlError(QString(),
                           tr("the file was written by a newer version of the program (schema "
                              "%1) and is left alone")
                               .arg(version),
                           QSqlError::UnknownError);
        return false;
    }
    for (int step = version; step < schemaVersion; ++step) {
        for (const char* const* statement = migrationSteps[step]; *statement; ++statement) {
            if (!q.exec(QLatin1String(*statement))) {
                *error = q.lastError();
                return false;
            }
        }
    }
    // Written even when nothing changed: a file that cannot be written says
    // so here, not at the first call.
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion))) {
        *error = q.lastError();
        return false;
    }
    if (version == schemaVersion) {
        return true; // rolled back: nothing to keep
    }
    if (!transaction.commit()) {
        *error = transaction.error();
        return false;
    }
    return true;
}

CallRecord CallLogStore::attach(const CallRecord& seen, bool* found)
{
    CallRecord out = seen;
    out.id = 0;
    if (found) {
        *found = false;
    }
    if (!open) {
        return out;
    }
    // Queued writes first: one may close the very call found below.
    flush();
    WriteTransaction transaction(db);
    QSqlQuery q(db);
    auto failed = [&](const QSqlError& error) {
        setWriteProblem(tr("The call log cannot be written: %1. Calls are not being recorded.")
                            .arg(reason(error)));
        out.id = 0;
        return out;
    };
    if (!transaction.isBegun()) {
        return failed(transaction.error());
    }
    q.prepare(QStringLiteral("SELECT %1 FROM calls WHERE unit = ? AND line = ? AND phase = ?"
                             " AND phase_since BETWEEN ? AND ?"
                             " AND (ended IS NULL OR end_unseen = 1)"
                             " ORDER BY abs(phase_since - ?), id DESC LIMIT 1")
                  .arg(CallRow::columns()));
    for (const QVariant& value :
         {CallRow::text(seen.unitKey), QVariant(seen.line),
          CallRow::text(CallRow::phaseName(seen.phase)),
          QVariant(seen.phaseSince - matchToleranceMs),
          QVariant(seen.phaseSince + matchToleranceMs), QVariant(seen.phaseSince)}) {
        q.addBindValue(value);
    }
    if (!q.exec()) {
        return failed(q.lastError());
    }
    if (q.next()) {
        out = CallRow::read(q);
        q.finish();
        q.prepare(QStringLiteral("UPDATE calls SET ended = NULL, end_unseen = 0, last_seen = ?,"
                                 " revision = revision + 1, changed_at = ?, outbox_seq = %1,"
                                 " run = ? WHERE id = ?")
                      .arg(QLatin1String(nextChange)));
        q.addBindValue(seen.lastSeen);
        q.addBindValue(clock());
        q.addBindValue(runId);
        q.addBindValue(out.id);
        if (!q.exec()) {
            return failed(q.lastError());
        }
        // Returned as it was stored, but open again.
        out.ended = 0;
        out.endUnseen = false;
        if (found) {
            *found = true;
        }
    } else {
        q.finish();
        QStringList names{QStringLiteral("unit"),       QStringLiteral("line"),
                          QStringLiteral("started"),    QStringLiteral("uuid"),
                          QStringLiteral("changed_at"), QStringLiteral("run")};
        QVariantList values{CallRow::text(seen.unitKey),
                            seen.line,
                            seen.started,
                            QUuid::createUuid().toString(QUuid::Id128),
                            clock(),
                            runId};
        names.append(CallRow::changeableColumns());
        values.append(CallRow::changeableValues(seen));
        const QString marks = QStringLiteral("?, ").repeated(values.size());
        q.prepare(QStringLiteral("INSERT INTO calls (%1, outbox_seq) VALUES (%2%3)")
                      .arg(names.join(QLatin1String(", ")), marks, QLatin1String(nextChange)));
        for (const QVariant& value : std::as_const(values)) {
            q.addBindValue(value);
        }
        if (!q.exec()) {
            return failed(q.lastError());
        }
        out.id = q.lastInsertId().toLongLong();
    }
    if (!transaction.commit()) {
        return failed(transaction.error());
    }
    setWriteProblem(QString());
    // Told on the next pass of the event loop, not from inside a window's
    // receive path.
    unannounced = true;
    flushTimer.start(0);
    return out;
}

void CallLogStore::queue(const CallRecord& call, Write when)
{
    if (!call.id) {
        return;
    }
    pending.insert(call.id, call);
    if (call.ended || when == Write::Promptly) {
        flushTimer.start(0);
    } else if (!flushTimer.isActive()) {
        flushTimer.start(flushDelayMs);
    }
}

void CallLogStore::flush()
{
    flushTimer.stop();
    if (pending.isEmpty()) {
        if (unannounced) {
            unannounced = false;
            wrote();
        }
        return;
    }
    if (!open) {
        pending.clear();
        return;
    }
    auto failed = [this](const QSqlError& error) {
        // Kept queued and tried again.
        setWriteProblem(
            tr("The call log cannot be written: %1. Recent calls may be missing from it.")
                .arg(reason(error)));
        flushTimer.start(retryDelayMs);
    };
    WriteTransaction transaction(db);
    if (!transaction.isBegun()) {
        failed(transaction.error());
        return;
    }
    QStringList assignments;
    for (const QString& column : CallRow::changeableColumns()) {
        assignments.append(column + QLatin1String(" = ?"));
    }
    // By id only: a call that is no longer in the file (cleared, pruned)
    // is not brought back.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE calls SET %1, revision = revision + 1, changed_at = ?,"
                             " run = ?, outbox_seq = %2 WHERE id = ?")
                  .arg(assignments.join(QLatin1String(", ")), QLatin1String(nextChange)));
    const qint64 now = clock();
    for (const CallRecord& c : std::as_const(pending)) {
        QVariantList values = CallRow::changeableValues(c);
        values.append(now);
        values.append(runId);
        values.append(c.id);
        for (int i = 0; i < values.size(); ++i) {
            q.bindValue(i, values.at(i));
        }
        if (!q.exec()) {
            failed(q.lastError());
            return;
        }
    }
    if (!transaction.commit()) {
        failed(transaction.error());
        return;
    }
    pending.clear();
    unannounced = false;
    setWriteProblem(QString());
    wrote();
}

void CallLogStore::wrote()
{
    if (link) {
        emit outboxChanged(++changes);
    }
    emit changed();
}

QVector<CallRecord> CallLogStore::select(const QSqlDatabase& from, const QString& where,
                                         const QVariantList& values, bool* ok)
{
    QVector<CallRecord> out;
    QSqlQuery q(from);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM calls WHERE %2 ORDER BY started DESC, id DESC")
                  .arg(CallRow::columns(), where));
    for (int i = 0; i < values.size(); ++i) {
        q.bindValue(i, values.at(i));
    }
    const bool read = q.exec();
    if (ok) {
        *ok = read;
    }
    if (!read) {
        qCWarning(zaviCallLog).noquote() << "Call log: cannot read:" << reason(q.lastError());
        return out;
    }
    while (q.next()) {
        out.append(CallRow::read(q));
    }
    return out;
}

namespace {

// Calls whose texts hold `filter`, matched here rather than with LIKE,
// which folds only ASCII case.
QVector<CallRecord> holding(const QVector<CallRecord>& calls, const QString& filter)
{
    const QString needle = filter.trimmed();
    if (needle.isEmpty()) {
        return calls;
    }
    QVector<CallRecord> out;
    for (const CallRecord& c : calls) {
        for (const QString* text : {&c.name, &c.location, &c.topic, &c.notes, &c.unitKey}) {
            if (text->contains(needle, Qt::CaseInsensitive)) {
                out.append(c);
                break;
            }
        }
    }
    return out;
}

// The condition on calls() dates, and its values.
QString startedWithin(const QDate& from, const QDate& to, QVariantList* values)
{
    QStringList where{QStringLiteral("TRUE")};
    if (from.isValid()) {
        where.append(QStringLiteral("started >= ?"));
        values->append(QDateTime(from.startOfDay()).toMSecsSinceEpoch());
    }
    if (to.isValid()) {
        where.append(QStringLiteral("started < ?"));
        values->append(QDateTime(to.addDays(1).startOfDay()).toMSecsSinceEpoch());
    }
    return where.join(QLatin1String(" AND "));
}

} // namespace

QVector<CallRecord> CallLogStore::calls(const QString& filter, const QDate& from, const QDate& to)
{
    if (!open) {
        return {};
    }
    flush();
    QVariantList values;
    const QString condition = startedWithin(from, to, &values);
    return holding(select(db, condition, values), filter);
}

quint64 CallLogStore::askCalls(const QString& filter, const QDate& from, const QDate& to)
{
    if (!mayRead()) {
        return 0;
    }
    QVariantList values;
    const QString condition = startedWithin(from, to, &values);
    auto fromServer = std::make_shared<QVector<CallRecord>>();
    auto ticket = std::make_shared<quint64>(0);
    *ticket = read(
        [fromServer, condition, values](SharedLogConnection& server) {
            bool ok = false;
            *fromServer = select(server.database(), condition, values, &ok);
            return ok;
        },
        [this, fromServer, filter, ticket](bool ok) {
            if (ok) {
                emit callsRead(*ticket, holding(*fromServer, filter));
            }
        });
    return *ticket;
}

QVector<CallRecord> CallLogStore::earlierCalls(const QString& unitKey, const QString& name,
                                               const QString& location, qint64 callId)
{
    const QString nameKey = textKey(name);
    if (nameKey.isEmpty() || !open) {
        return {};
    }
    flush();
    const QVector<CallRecord> current = select(db, QStringLiteral("id = ?"), {callId});
    return callsBefore(db, nameKey, textKey(location), unitKey, callId, current);
}

quint64 CallLogStore::askEarlierCalls(const QString& unitKey, const QString& name,
                                      const QString& location, qint64 callId)
{
    const QString nameKey = textKey(name);
    if (nameKey.isEmpty() || !mayRead()) {
        return 0;
    }
    flush();
    // The line's call as this file holds it; on the shared log, the merged
    // call its uuid was matched to, once sent.
    const QVector<CallRecord> current = select(db, QStringLiteral("id = ?"), {callId});
    QString uuid;
    QSqlQuery local(db);
    local.prepare(QStringLiteral("SELECT uuid FROM calls WHERE id = ?"));
    local.addBindValue(callId);
    if (local.exec() && local.next()) {
        uuid = local.value(0).toString();
    }
    const QString locationKey = textKey(location);
    auto fromServer = std::make_shared<QVector<CallRecord>>();
    auto ticket = std::make_shared<quint64>(0);
    *ticket = read(
        [=](SharedLogConnection& server) {
            const QSqlDatabase from = server.database();
            qint64 merged = -1;
            QVector<CallRecord> call = current;
            if (!uuid.isEmpty()) {
                QSqlQuery q(from);
                q.prepare(QStringLiteral("SELECT call_id FROM sightings WHERE uuid = ?"));
                q.addBindValue(uuid);
                if (!q.exec()) {
                    return false;
                }
                if (q.next()) {
                    merged = q.value(0).toLongLong();
                    bool ok = false;
                    call = select(from, QStringLiteral("id = ?"), {merged}, &ok);
                    if (!ok) {
                        return false;
                    }
                }
            }
            if (merged == -1) {
                // Not sent yet: its times on the server's clock.
                for (CallRecord& c : call) {
                    c.started += server.clockOffset();
                }
            }
            bool ok = false;
            *fromServer = callsBefore(from, nameKey, locationKey, unitKey, merged, call, &ok);
            return ok;
        },
        [this, fromServer, ticket](bool ok) {
            if (ok) {
                emit earlierCallsRead(*ticket, *fromServer);
            }
        });
    return *ticket;
}

QVector<CallRecord> CallLogStore::callsBefore(const QSqlDatabase& from, const QString& nameKey,
                                              const QString& locationKey, const QString& unitKey,
                                              qint64 excluded, const QVector<CallRecord>& current,
                                              bool* ok)
{
    QString where = QStringLiteral("c.name_key = ? AND c.id <> ?"
                                   " AND ((? <> '' AND c.location_key = ?)"
                                   "  OR (c.unit = ? AND (c.location_key = '' OR ? = '')))");
    QVariantList values{CallRow::text(nameKey),     excluded,
                        CallRow::text(locationKey), CallRow::text(locationKey),
                        CallRow::text(unitKey),     CallRow::text(locationKey)};
    if (!current.isEmpty()) {
        const CallRecord& now = current.first();
        // Only calls before this one; on its own line, not one still open
        // (another record of this very call), nor the call just before it
        // if that was cut off unseen: the line may have gone on with it.
        where += QStringLiteral(
            " AND c.started < ?"
            " AND NOT (c.unit = ? AND c.line = ? AND (c.ended IS NULL OR (c.end_unseen = 1"
            "  AND NOT EXISTS (SELECT 1 FROM calls m WHERE m.unit = c.unit AND m.line = c.line"
            "   AND m.started > c.started AND m.started < ?))))");
        values << now.started << CallRow::text(now.unitKey) << int(now.line) << now.started;
    }
    const QString query = QStringLiteral("id IN (SELECT c.id FROM calls c WHERE %1)").arg(where);
    return select(from, query, values, ok);
}

int CallLogStore::prune(int days, qint64 now)
{
    if (!open) {
        return 0;
    }
    flush();
    const qint64 before = now - qint64(days) * 24 * 3600 * 1000;
    if (link) {
        auto pruned = std::make_shared<int>(0);
        auto refusal = std::make_shared<QString>();
        onServer(
            [before, pruned, refusal](SharedLogConnection& server) {
                *pruned = server.prune(before + server.clockOffset());
                if (*pruned < 0) {
                    *refusal = server.problem();
                }
                return server.isOpen();
            },
            [pruned, refusal, this](bool ok, const QString& problem) {
                if (!ok) {
                    qCWarning(zaviCallLog).noquote()
                        << "Call log: old calls were not deleted from the shared log:" << problem;
                } else if (*pruned < 0) {
                    // A PC whose user may not delete leaves pruning to one
                    // that may.
                    qCWarning(zaviCallLog).noquote() << "Call log:" << *refusal;
                } else {
                    qCInfo(zaviCallLog).noquote()
                        << "Call log:" << *pruned << "old calls deleted from the shared log";
                    if (*pruned > 0) {
                        emit changed();
                    }
                }
            });
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM calls WHERE started < ?"));
    q.addBindValue(before);
    if (!q.exec()) {
        setWriteProblem(
            tr("Old calls cannot be deleted from the call log: %1.").arg(reason(q.lastError())));
        return 0;
    }
    const int removed = q.numRowsAffected();
    if (removed > 0) {
        // The removed pages leave the write-ahead log too.
        q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        emit changed();
    }
    return removed;
}

void CallLogStore::setRetention(int days)
{
    retentionDays = days;
    maintenanceTimer.start();
    prune(days, clock());
}

void CallLogStore::maintain()
{
    const qint64 now = clock();
    closeAbandoned(now);
    if (retentionDays > 0) {
        prune(retentionDays, now);
    }
}

int CallLogStore::closeAbandoned(qint64 now)
{
    if (!open) {
        return 0;
    }
    flush();
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral(
            "UPDATE calls SET ended = COALESCE(last_seen, started), end_unseen = 1,"
            " off_air = CASE WHEN phase = ? THEN COALESCE(last_seen, started) ELSE off_air END,"
            " revision = revision + 1, changed_at = ?, outbox_seq = %1"
            " WHERE ended IS NULL AND COALESCE(last_seen, started) < ?")
            .arg(QLatin1String(nextChange)));
    q.addBindValue(CallRow::phaseName(CallRecord::Phase::OnAir));
    q.addBindValue(now);
    q.addBindValue(now - abandonedAfterMs);
    if (!q.exec()) {
        setWriteProblem(tr("The call log cannot be written: %1.").arg(reason(q.lastError())));
        return 0;
    }
    const int closed = q.numRowsAffected();
    if (closed > 0) {
        wrote();
    }
    return closed;
}

bool CallLogStore::clear()
{
    flushTimer.stop();
    pending.clear();
    if (!open) {
        return false;
    }
    if (!isShared()) {
        return clearFile();
    }
    if (!online || !link) {
        setWriteProblem(tr("The shared call log cannot be cleared while the server cannot "
                           "be reached."));
        return false;
    }
    auto refusal = std::make_shared<QString>();
    onServer(
        [refusal](SharedLogConnection& server) {
            if (!server.clear()) {
                *refusal = server.problem();
            }
            return server.isOpen();
        },
        [this, refusal](bool ok, const QString& failure) {
            QString why = ok ? *refusal : failure;
            if (ok && why.isEmpty()) {
                // What the server no longer holds goes from the file too.
                if (clearFile()) {
                    emit cleared();
                    return;
                }
                why = this->problem();
            } else {
                setWriteProblem(tr("The shared call log cannot be cleared: %1").arg(why));
            }
            emit clearRefused(why);
        });
    return true;
}

bool CallLogStore::clearFile()
{
    flushTimer.stop();
    pending.clear();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("DELETE FROM calls"))) {
        setWriteProblem(tr("The call log cannot be cleared: %1.").arg(reason(q.lastError())));
        return false;
    }
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    setWriteProblem(QString());
    emit changed();
    return true;
}

void CallLogStore::setClock(Clock newClock)
{
    clock = std::move(newClock);
}

void CallLogStore::setShared(const SharedLogSettings& settings)
{
    if (settings == shared && (link || !settings.enabled)) {
        return;
    }
    // The old link sends what it still can on its own; the windows do not
    // wait for it.
    retireLink(0);
    shared = settings;
    online = false;
    waiting = 0;
    sharedProblem.clear();
    changes = reportedChange = 0;
    if (open && shared.enabled) {
        link = std::make_unique<SharedLogLink>(
            filePath, shared, SharedLogConnection::SchemaAccess::CreateOrMigrate, clock);
        connect(this, &CallLogStore::outboxChanged, link.get(), &SharedLogLink::wake);
        connect(link.get(), &SharedLogLink::stateChanged, this, &CallLogStore::senderState);
        connect(link.get(), &SharedLogLink::delivered, this, &CallLogStore::changed);
        connect(link.get(), &SharedLogLink::jobDone, this, &CallLogStore::jobDone);
    }
    emit sharedStateChanged(sharedState());
    emit changed();
}

void CallLogStore::retireLink(int waitMs)
{
    if (!link) {
        return;
    }
    link->retire(finalSendMs, waitMs);
    link.reset();
    // What the old link owed is no one's answer now.
    jobs.clear();
    readsOwed = 0;
    readsLate = false;
    readTimer.stop();
}

void CallLogStore::senderState(bool nowOnline, int nowWaiting, const QString& problem,
                               quint64 serial)
{
    reportedChange = serial;
    const QString before = sharedState();
    const bool cameBack = nowOnline && !online;
    online = nowOnline;
    waiting = nowWaiting;
    sharedProblem = problem;
    if (sharedState() != before) {
        emit sharedStateChanged(sharedState());
    }
    if (cameBack) {
        emit changed(); // the window reads the shared history again
    }
}

QString CallLogStore::sharedState() const
{
    if (!shared.enabled) {
        return QString();
    }
    if (!online || readsLate) {
        const QString text = tr("Shared log offline, %n calls waiting", nullptr, waiting);
        const QString why = online
                                ? tr("the server did not answer within %1 s").arg(readWaitMs / 1000)
                                : sharedProblem;
        return why.isEmpty() ? text
                             : tr("%1: %2", "shared log state: how it stands, then what is wrong")
                                   .arg(text, why);
    }
    if (waiting > 0) {
        return tr("Shared log on %1, sending %n calls", nullptr, waiting).arg(shared.where());
    }
    return tr("Shared log on %1").arg(shared.where());
}

quint64 CallLogStore::onServer(const std::function<bool(SharedLogConnection&)>& job,
                               std::function<void(bool ok, const QString& problem)> done)
{
    const quint64 ticket = link->post(job);
    jobs.insert(ticket, std::move(done));
    return ticket;
}

void CallLogStore::jobDone(quint64 ticket, bool ok, const QString& problem)
{
    const auto done = jobs.take(ticket);
    if (done) {
        done(ok, problem);
    }
}

bool CallLogStore::mayRead() const
{
    return open && link && online && !readsLate;
}

quint64 CallLogStore::read(const std::function<bool(SharedLogConnection&)>& job,
                           std::function<void(bool ok)> done)
{
    ++readsOwed;
    if (!readTimer.isActive()) {
        readTimer.start();
    }
    return onServer(job, [this, done](bool ok, const QString&) {
        readsOwed = std::max(0, readsOwed - 1);
        if (readsOwed == 0) {
            readTimer.stop();
        } else {
            readTimer.start();
        }
        if (readsLate) {
            readsLate = false;
            emit sharedStateChanged(sharedState());
        }
        done(ok);
    });
}

void CallLogStore::readLate()
{
    // The file answers alone until the server answers what it owes.
    readsLate = true;
    qCWarning(zaviCallLog).noquote()
        << "Call log: the shared log did not answer a read within" << readWaitMs << "ms";
    emit sharedStateChanged(sharedState());
}
