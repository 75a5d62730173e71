#pragma once

#include "calllog/callrecord.h"
#include "calllog/shared/sharedlogsettings.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include <functional>

class QSqlError;
class QSqlQuery;

// One connection to the station's shared call log on a PostgreSQL server,
// for use on the thread that opened it. It says plainly what stands in the
// way (refused, authentication, TLS, a missing, old, foreign or damaged
// schema), creates and migrates the schema "zavi" under an advisory lock,
// and writes calls as sightings: one sighting is one PC's view of a call,
// known by the uuid its local file gave it; the server matches sightings of
// one call from several PCs to one row of "calls" and keeps that row the
// merge of them all.
class SharedLogConnection
{
    Q_DECLARE_TR_FUNCTIONS(SharedLogConnection)

public:
    static constexpr int schemaVersion = 1;
    // How long a connection attempt and a statement may take.
    static constexpr int connectTimeoutSeconds = 3;
    static constexpr int statementTimeoutMs = 15000;
    // The clock offset is measured again before a write this long after
    // the last measure: a PC's clock may be stepped while it runs.
    static constexpr qint64 clockCheckIntervalMs = 3 * 60 * 1000;

    enum class Status {
        Ready,
        NoDriver,
        Refused,
        Unreachable,
        UnknownHost,
        Authentication,
        Tls,
        NoDatabase,
        NoSchema,
        OldSchema,
        NewerSchema,
        ForeignSchema,
        DamagedSchema,
        NoRights,
        Failed,
    };
    enum class SchemaAccess { CheckOnly, CreateOrMigrate };

    // One PC's latest view of a call: its local record, the uuid the local
    // file gave it, and how many times it changed there (a resend of an
    // older view changes nothing).
    struct Sighting
    {
        CallRecord call;
        QString uuid;
        qint64 revision = 0;
        qint64 changedAt = 0;
    };

    using Clock = std::function<qint64()>;

    explicit SharedLogConnection(const QString& connectionName, Clock clock = Clock());
    ~SharedLogConnection();
    SharedLogConnection(const SharedLogConnection&) = delete;
    SharedLogConnection& operator=(const SharedLogConnection&) = delete;

    // Connects, measures the clock offset and checks (or creates and
    // migrates) the schema. Ready means the log can be read and written.
    Status open(const SharedLogSettings& settings, SchemaAccess access);
    void close();
    bool isOpen() const { return status == Status::Ready; }
    Status lastStatus() const { return status; }
    // What is wrong, in words for the user; empty when Ready.
    QString problem() const { return problemText; }
    QSqlDatabase database() const { return db; }
    // The server's clock less this PC's, in milliseconds, measured at open
    // and again every clockCheckIntervalMs.
    qint64 clockOffset() const { return offsetMs; }

    // Writes the sightings in one transaction, in their order, stamping
    // them as coming from `station` (the local file's id) on `host`.
    // Each is matched to a call: its own earlier sightings', else a call
    // of the same unit and line that another station saw, started or in
    // the same phase since the same moment within
    // CallLogStore::matchToleranceMs by the server's clock, else a new one.
    // False with problem() set when the server refused or went away.
    bool send(const QVector<Sighting>& sightings, const QString& station, const QString& host);
    // Deletes every call; later sightings of calls that started before
    // the clear are refused. False with problem() set.
    bool clear();
    // Deletes calls that started before `before` (server time); -1 when
    // refused, with problem() set.
    int prune(qint64 before);

private:
    Status fail(Status status, const QString& detail);
    Status classifyOpenError(const QSqlError& error) const;
    Status ensureSchema(SchemaAccess access);
    struct Statements;
    bool sendOne(Statements& statements, const Sighting& s, const QString& station,
                 const QString& host, qint64 clearedBefore);
    bool failStatement(const QSqlError& error, const QString& what);
    bool refused(const QSqlError& error, const QString& what);
    bool measureClock();
    bool lockLines(QSqlQuery& q, const QVector<Sighting>& sightings);
    QString futureClearText(qint64 clearedBefore) const;

    QString name;
    Clock clock;
    QSqlDatabase db;
    SharedLogSettings settings;
    Status status = Status::Failed;
    QString problemText;
    qint64 offsetMs = 0;
    qint64 measuredAt = 0;
};
