#include "calllog/calllogstore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <QtDebug>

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
const char* const* const migrationSteps[] = {toVersion1};
static_assert(sizeof migrationSteps / sizeof migrationSteps[0] == CallLogStore::schemaVersion,
              "one migration step per schema version");

const char* const columns = "id, unit, line, started, rang, answered, on_air, off_air, ended, "
                            "hold_seconds, air_seconds, name, location, topic, notes, gender, mood";

// 0 ("did not happen") is stored as NULL.
QVariant moment(qint64 ms)
{
    return ms ? QVariant(ms) : QVariant();
}

// Creates the file readable by its owner only before SQLite opens it, and
// takes group and other rights away from a file made by hand or by an
// older version. A new file starts as a temporary file, which Qt creates
// for its owner alone, renamed into place: the log never exists with wider
// rights, and a file that appears meanwhile is not replaced.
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
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

QString CallLogStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QLatin1String("/calllog.sqlite");
}

QString CallLogStore::callerKey(const QString& name, const QString& location)
{
    auto squeeze = [](const QString& text) {
        QString out;
        out.reserve(text.size());
        for (const QChar c : text) {
            if (!c.isSpace()) {
                out.append(c);
            }
        }
        return out.toCaseFolded();
    };
    const QString n = squeeze(name);
    if (n.isEmpty()) {
        return QString();
    }
    // A separator no one types keeps "ab"+"c" apart from "a"+"bc".
    return n + QChar(0x1f) + squeeze(location);
}

CallLogStore::CallLogStore(const QString& path, QObject* parent)
    : QObject(parent), filePath(path),
      connectionName(QStringLiteral("zavi-calllog-%1").arg(quintptr(this), 0, 16))
{
    flushTimer.setSingleShot(true);
    connect(&flushTimer, &QTimer::timeout, this, &CallLogStore::flush);
    open = openDatabase();
    if (!open) {
        qWarning().noquote() << "Call log:" << filePath
                             << "cannot be used; calls will not be recorded.";
    }
}

CallLogStore::~CallLogStore()
{
    flush();
    if (db.isValid()) {
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

bool CallLogStore::openDatabase()
{
    if (!QDir().mkpath(QFileInfo(filePath).absolutePath())) {
        qWarning().noquote() << "Call log: cannot create the folder of" << filePath;
        return false;
    }
    if (!ensurePrivateFile(filePath)) {
        qWarning().noquote() << "Call log: cannot create" << filePath << "for its owner only";
        return false;
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (!db.isValid()) {
        qWarning() << "Call log: the SQLite driver of Qt SQL is missing";
        return false;
    }
    db.setDatabaseName(filePath);
    // A second instance writing at the same moment waits a little, not long.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=500"));
    if (!db.open()) {
        qWarning().noquote() << "Call log:" << db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // WAL with NORMAL sync: a killed program loses nothing committed, and a
    // commit costs no fsync. Deleted caller data is overwritten, not left in
    // free pages.
    for (const char* pragma :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA secure_delete=ON"}) {
        q.exec(QLatin1String(pragma));
    }
    if (!migrate()) {
        db.close();
        return false;
    }
    if (q.exec(QStringLiteral("SELECT MAX(id) FROM calls")) && q.next()) {
        lastId = q.value(0).toLongLong();
    }
    return true;
}

bool CallLogStore::migrate()
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        qWarning().noquote() << "Call log: not a database:" << q.lastError().text();
        return false;
    }
    const int version = q.value(0).toInt();
    if (version > schemaVersion) {
        qWarning().noquote() << "Call log: the file was written by a newer version (schema"
                             << version << "); leaving it alone";
        return false;
    }
    if (version == schemaVersion) {
        return true;
    }
    db.transaction();
    for (int step = version; step < schemaVersion; ++step) {
        for (const char* const* statement = migrationSteps[step]; *statement; ++statement) {
            if (!q.exec(QLatin1String(*statement))) {
                qWarning().noquote() << "Call log: migration to schema" << step + 1
                                     << "failed:" << q.lastError().text();
                db.rollback();
                return false;
            }
        }
    }
    q.exec(QStringLiteral("PRAGMA user_version = %1").arg(schemaVersion));
    return db.commit();
}

qint64 CallLogStore::newCallId()
{
    return ++lastId;
}

void CallLogStore::queue(const CallRecord& call)
{
    pending.insert(call.id, call);
    if (call.ended) {
        flushTimer.start(0);
    } else if (!flushTimer.isActive()) {
        flushTimer.start(flushDelayMs);
    }
}

void CallLogStore::flush()
{
    flushTimer.stop();
    if (pending.isEmpty()) {
        return;
    }
    if (!open) {
        pending.clear();
        return;
    }
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO calls (%1, caller_key) VALUES "
                             "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(QLatin1String(columns)));
    for (const CallRecord& c : qAsConst(pending)) {
        const QVariant values[] = {c.id,
                                   c.unitKey,
                                   c.line,
                                   c.started,
                                   moment(c.rang),
                                   moment(c.answered),
                                   moment(c.onAir),
                                   moment(c.offAir),
                                   moment(c.ended),
                                   c.holdSeconds,
                                   c.airSeconds,
                                   c.name,
                                   c.location,
                                   c.topic,
                                   c.notes,
                                   c.gender,
                                   c.mood,
                                   callerKey(c.name, c.location)};
        for (int i = 0; i < int(sizeof values / sizeof values[0]); ++i) {
            q.bindValue(i, values[i]);
        }
        if (!q.exec()) {
            // Kept queued: the next change of a call tries again.
            qWarning().noquote() << "Call log: cannot write:" << q.lastError().text();
            db.rollback();
            return;
        }
    }
    if (!db.commit()) {
        qWarning().noquote() << "Call log: cannot commit:" << db.lastError().text();
        return;
    }
    pending.clear();
    emit changed();
}

QVector<CallRecord> CallLogStore::select(const QString& where, const QVariantList& values)
{
    QVector<CallRecord> out;
    if (!open) {
        return out;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM calls WHERE %2 ORDER BY started DESC, id DESC")
                  .arg(QLatin1String(columns), where));
    for (int i = 0; i < values.size(); ++i) {
        q.bindValue(i, values.at(i));
    }
    if (!q.exec()) {
        qWarning().noquote() << "Call log: cannot read:" << q.lastError().text();
        return out;
    }
    while (q.next()) {
        CallRecord c;
        c.id = q.value(0).toLongLong();
        c.unitKey = q.value(1).toString();
        c.line = q.value(2).toUInt();
        c.started = q.value(3).toLongLong();
        c.rang = q.value(4).toLongLong();
        c.answered = q.value(5).toLongLong();
        c.onAir = q.value(6).toLongLong();
        c.offAir = q.value(7).toLongLong();
        c.ended = q.value(8).toLongLong();
        c.holdSeconds = q.value(9).toInt();
        c.airSeconds = q.value(10).toInt();
        c.name = q.value(11).toString();
        c.location = q.value(12).toString();
        c.topic = q.value(13).toString();
        c.notes = q.value(14).toString();
        c.gender = q.value(15).toString();
        c.mood = q.value(16).toString();
        out.append(c);
    }
    return out;
}

QVector<CallRecord> CallLogStore::calls(const QString& filter, const QDate& from, const QDate& to)
{
    flush();
    QStringList where{QStringLiteral("1")};
    QVariantList values;
    if (from.isValid()) {
        where.append(QStringLiteral("started >= ?"));
        values.append(QDateTime(from.startOfDay()).toMSecsSinceEpoch());
    }
    if (to.isValid()) {
        where.append(QStringLiteral("started < ?"));
        values.append(QDateTime(to.addDays(1).startOfDay()).toMSecsSinceEpoch());
    }
    QVector<CallRecord> found = select(where.join(QLatin1String(" AND ")), values);
    const QString needle = filter.trimmed();
    if (needle.isEmpty()) {
        return found;
    }
    // Matched here rather than with LIKE, which folds only ASCII case.
    QVector<CallRecord> out;
    for (const CallRecord& c : qAsConst(found)) {
        for (const QString* text : {&c.name, &c.location, &c.topic, &c.notes, &c.unitKey}) {
            if (text->contains(needle, Qt::CaseInsensitive)) {
                out.append(c);
                break;
            }
        }
    }
    return out;
}

QVector<CallRecord> CallLogStore::callsOfCaller(const QString& key, qint64 exceptId)
{
    if (key.isEmpty()) {
        return {};
    }
    flush();
    return select(QStringLiteral("caller_key = ? AND id <> ?"), {key, exceptId});
}

int CallLogStore::prune(int days, qint64 now)
{
    if (!open) {
        return 0;
    }
    flush();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM calls WHERE started < ?"));
    q.addBindValue(now - qint64(days) * 24 * 3600 * 1000);
    if (!q.exec()) {
        qWarning().noquote() << "Call log: cannot prune:" << q.lastError().text();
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

bool CallLogStore::clear()
{
    flushTimer.stop();
    pending.clear();
    if (!open) {
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("DELETE FROM calls"))) {
        qWarning().noquote() << "Call log: cannot clear:" << q.lastError().text();
        return false;
    }
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    emit changed();
    return true;
}
