/*
 * Opens and checks a PostgreSQL connection to the shared log, and writes sightings into it. open()
 * sets the libpq options, the search path and a statement timeout. It takes the clock offset as
 * the server's time less the midpoint of two local readings. ensureSchema() then checks the schema
 * in a transaction, creating or migrating it under an advisory lock when allowed. send() runs one
 * transaction per batch: it reads cleared_before and prepares Statements once. For each sighting,
 * sendOne() shifts its times to the server's clock, finds or creates its call, upserts the
 * sighting and rewrites the call as the merge of all its sightings. Failures go through fail(),
 * which sets the status and the user's text.
 */
#include "calllog/sharedlogconnection.h"

#include "calllog/calllogstore.h"
#include "calllog/callrow.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Written as the application in schema_info; a schema that names any other is foreign.
const char* const applicationName = "zavi-calllog";
// The advisory lock every program takes to create or migrate the schema:
// "zavi" in ASCII.
const char* const schemaLockKey = "2053207657";

// The columns a sighting and a call share besides the id.
const char* const callColumns =
    "unit text NOT NULL, line integer NOT NULL, started bigint NOT NULL,"
    " rang bigint, answered bigint, on_air bigint, off_air bigint, ended bigint,"
    " hold_seconds integer NOT NULL DEFAULT 0, air_seconds integer NOT NULL DEFAULT 0,"
    " name text NOT NULL DEFAULT '', location text NOT NULL DEFAULT '',"
    " topic text NOT NULL DEFAULT '', notes text NOT NULL DEFAULT '',"
    " gender text NOT NULL DEFAULT '', mood text NOT NULL DEFAULT '',"
    " phase text NOT NULL DEFAULT '', phase_since bigint, last_seen bigint,"
    " end_unseen integer NOT NULL DEFAULT 0,"
    " name_key text NOT NULL DEFAULT '', location_key text NOT NULL DEFAULT ''";

// Statements that take the schema from version i to i + 1. "calls" holds
// one merged row a call, what the window reads; "sightings" one row for
// each PC that saw it, what the PCs write. Ids are never reused (an
// identity), so a PC holding an old id cannot reach a newer call.
QStringList migrationStep(int toVersion)
{
    // The only step there is. The version row is written as '0' here and raised by ensureSchema
    // once every step has run. cleared_before starts at 0, so no sighting is refused before a
    // first clear.
    if (toVersion == 1) {
        return {
            QStringLiteral("CREATE TABLE zavi.schema_info (name text PRIMARY KEY,"
                           " value text NOT NULL)"),
            QStringLiteral("INSERT INTO zavi.schema_info VALUES ('application', '%1'),"
                           " ('version', '0'), ('cleared_before', '0')")
                .arg(QLatin1String(applicationName)),
            QStringLiteral("CREATE TABLE zavi.calls (id bigint GENERATED ALWAYS AS IDENTITY"
                           " PRIMARY KEY, %1, seen_by text NOT NULL DEFAULT '')")
                .arg(QLatin1String(callColumns)),
            // The window lists by start, the repeat-caller panel looks up
            // a name, a sighting a unit's line.
            QStringLiteral("CREATE INDEX calls_by_start ON zavi.calls (started)"),
            QStringLiteral("CREATE INDEX calls_by_name ON zavi.calls (name_key, started)"),
            QStringLiteral("CREATE INDEX calls_by_line ON zavi.calls (unit, line, started)"),
            QStringLiteral("CREATE TABLE zavi.sightings (uuid text PRIMARY KEY,"
                           " call_id bigint NOT NULL REFERENCES zavi.calls ON DELETE CASCADE,"
                           " station text NOT NULL, host text NOT NULL DEFAULT '',"
                           " revision bigint NOT NULL, changed_at bigint NOT NULL, %1)")
                .arg(QLatin1String(callColumns)),
            QStringLiteral("CREATE INDEX sightings_by_call ON zavi.sightings (call_id)"),
        };
    }
    // Any other version has no statements, and its step runs nothing.
    return {};
}

// The latest non-empty value of a caller field among a call's sightings.
QString latestText(const char* column)
{
    // The values are ordered newest first, empty ones are filtered out, and element 1 is taken.
    // COALESCE gives '' when every sighting left the field empty. Example: a name typed in a
    // sighting changed at 100, and left empty in one changed at 200, gives the name from 100.
    return QStringLiteral("COALESCE((array_agg(%1 ORDER BY changed_at DESC)"
                          " FILTER (WHERE %1 <> ''))[1], '') AS %1")
        .arg(QLatin1String(column));
}

// The sightings' merge: the earliest start, ring, answer and air, the
// latest off-air; open while any PC sees it, else ended where a PC saw it
// end; the longest totals; the latest caller text typed anywhere; the
// phase of the sighting seen last; every PC that saw it.
QString mergeStatement()
{
    // ended is NULL while any sighting has the call open. If every sighting's end went unseen
    // (end_unseen = 1), it is the latest of those ends; else it is the latest end some PC saw.
    // Example: ends 500 (unseen) and 480 (seen) give 480. end_unseen is 1 only when every end was
    // unseen. The keys use the same order and the same non-empty filter on their field as
    // latestText, so each key belongs to the name or location chosen.
    QStringList merged{
        QStringLiteral("min(started) AS started"),
        QStringLiteral("min(rang) AS rang"),
        QStringLiteral("min(answered) AS answered"),
        QStringLiteral("min(on_air) AS on_air"),
        QStringLiteral("max(off_air) AS off_air"),
        QStringLiteral("CASE WHEN bool_or(ended IS NULL) THEN NULL"
                       " WHEN bool_and(end_unseen = 1) THEN max(ended)"
                       " ELSE max(ended) FILTER (WHERE end_unseen = 0) END AS ended"),
        QStringLiteral("max(hold_seconds) AS hold_seconds"),
        QStringLiteral("max(air_seconds) AS air_seconds"),
        QStringLiteral("(array_agg(phase ORDER BY last_seen DESC NULLS LAST, changed_at DESC))[1]"
                       " AS phase"),
        QStringLiteral("(array_agg(phase_since ORDER BY last_seen DESC NULLS LAST,"
                       " changed_at DESC))[1] AS phase_since"),
        QStringLiteral("max(last_seen) AS last_seen"),
        QStringLiteral("CASE WHEN bool_or(ended IS NULL) THEN 0 ELSE min(end_unseen) END"
                       " AS end_unseen"),
        QStringLiteral("COALESCE((array_agg(name_key ORDER BY changed_at DESC)"
                       " FILTER (WHERE name <> ''))[1], '') AS name_key"),
        QStringLiteral("COALESCE((array_agg(location_key ORDER BY changed_at DESC)"
                       " FILTER (WHERE location <> ''))[1], '') AS location_key"),
        QStringLiteral("string_agg(DISTINCT host, ', ') AS seen_by"),
    };
    QStringList set;
    // The six caller fields each take their latest non-empty value.
    for (const char* column : {"name", "location", "topic", "notes", "gender", "mood"}) {
        merged.append(latestText(column));
    }
    // Each column is copied by its alias from the subquery "a", so this list and the aliases in
    // merged must name the same 21 columns.
    for (const char* column :
         {"started",      "rang",         "answered", "on_air",      "off_air",   "ended",
          "hold_seconds", "air_seconds",  "name",     "location",    "topic",     "notes",
          "gender",       "mood",         "phase",    "phase_since", "last_seen", "end_unseen",
          "name_key",     "location_key", "seen_by"}) {
        set.append(QStringLiteral("%1 = a.%1").arg(QLatin1String(column)));
    }
    // Both ? take the call id: the first selects the sightings to merge, the second the row they
    // overwrite.
    return QStringLiteral("UPDATE calls SET %1 FROM (SELECT %2 FROM sightings WHERE call_id = ?)"
                          " a WHERE calls.id = ?")
        .arg(set.join(QLatin1String(", ")), merged.join(QLatin1String(", ")));
}

// A moment from this PC's clock on the server's.
qint64 shifted(qint64 ms, qint64 offset)
{
    // 0 stands for no moment and stays 0, rather than becoming the offset itself. Example: 1000
    // with offset 250 gives 1250.
    return ms ? ms + offset : 0;
}

QString databaseText(const QSqlError& error)
{
    // Trimmed of surrounding whitespace before it goes into a sentence for the user.
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text() : text;
}

} // namespace

// With no clock given, the wall clock in ms since the epoch. The same clock serves the offset
// measure.
SharedLogConnection::SharedLogConnection(const QString& connectionName, Clock clock)
    : name(connectionName),
      clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
}

SharedLogConnection::~SharedLogConnection()
{
    close();
}

// Removing the named connection lets open() add one under the same name again. A status other than
// Ready is kept, so lastStatus() and problem() still tell why the last open failed.
void SharedLogConnection::close()
{
    if (db.isValid()) {
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    if (status == Status::Ready) {
        status = Status::Failed;
    }
}

// Success is set through here too: Ready clears the text.
SharedLogConnection::Status SharedLogConnection::fail(Status failed, const QString& detail)
{
    status = failed;
    const QString user = settings.user;
    const QString server = settings.host;
    switch (failed) {
    case Status::Ready:
        problemText.clear();
        return status;
    case Status::NoDriver:
        problemText =
            tr("The PostgreSQL driver of Qt SQL is missing (package %1).")
                .arg(QLatin1String(QT_VERSION_MAJOR == 6 ? "libqt6sql6-psql" : "libqt5sql5-psql"));
        break;
    case Status::Refused:
        problemText = tr("The server %1 refused the connection on port %2: the database server "
                         "is not running there, or a firewall turns the connection away.")
                          .arg(server)
                          .arg(settings.port);
        break;
    case Status::Unreachable:
        problemText =
            tr("The server %1 did not answer within %2 s.").arg(server).arg(connectTimeoutSeconds);
        break;
    case Status::UnknownHost:
        problemText = tr("The server name %1 is not known.").arg(server);
        break;
    case Status::Authentication:
        problemText = tr("The server turned the user %1 away: the user name or the password is "
                         "wrong, or the server does not let this user in from this PC.")
                          .arg(user);
        break;
    case Status::Tls:
        // detail is the driver's message, or "no such mode" from open().
        problemText =
            tr("The secure connection (TLS, mode %1) failed: %2").arg(settings.sslMode, detail);
        break;
    case Status::NoDatabase:
        problemText = tr("The database %1 does not exist on the server.").arg(settings.database);
        break;
    case Status::NoSchema:
        problemText = tr("The database %1 holds no call log yet; the program creates it when it "
                         "first connects.")
                          .arg(settings.database);
        break;
    case Status::OldSchema:
        problemText = tr("The call log on the server is from an older version (schema %1); the "
                         "program upgrades it when it connects.")
                          .arg(detail);
        break;
    case Status::NewerSchema:
        problemText = tr("The call log on the server was made by a newer version of the program "
                         "(schema %1) and is left alone.")
                          .arg(detail);
        break;
    case Status::ForeignSchema:
        problemText = tr("The schema \"zavi\" in the database %1 is not a ZAVI call log (%2); "
                         "it is left alone.")
                          .arg(settings.database, detail);
        break;
    case Status::DamagedSchema:
        problemText =
            tr("The call log on the server is damaged (%1); it is left alone.").arg(detail);
        break;
    case Status::NoRights:
        // detail is the action, so the text reads, for example, "The user … may not write to the
        // shared call log."
        problemText = tr("The user %1 may not %2.").arg(user, detail);
        break;
    case Status::Failed:
        problemText = tr("The shared call log cannot be used: %1").arg(detail);
        break;
    }
    return status;
}

// Matches the message text, in order, and the first match wins; text in any other wording falls
// through to Failed.
SharedLogConnection::Status SharedLogConnection::classifyOpenError(const QSqlError& error) const
{
    const QString text = databaseText(error);
    auto has = [&](const char* words) { return text.contains(QLatin1String(words)); };
    if (has("Connection refused")) {
        return Status::Refused;
    }
    if (has("timeout expired")) {
        return Status::Unreachable;
    }
    if (has("could not translate host name")) {
        return Status::UnknownHost;
    }
    // A missing role counts as authentication. It is tested before the database case because both
    // messages contain "does not exist".
    if (has("password authentication failed") || has("pg_hba.conf") ||
        has("authentication failed") || has("no password supplied") ||
        (has("role \"") && has("does not exist"))) {
        return Status::Authentication;
    }
    if (has("database \"") && has("does not exist")) {
        return Status::NoDatabase;
    }
    // Last, so that only an otherwise unmatched message that mentions SSL or a certificate counts
    // as TLS.
    if (has("SSL") || has("certificate")) {
        return Status::Tls;
    }
    return Status::Failed;
}

SharedLogConnection::Status SharedLogConnection::open(const SharedLogSettings& wanted,
                                                      SchemaAccess access)
{
    // Every open starts from a closed connection, whatever state came before.
    close();
    settings = wanted;
    if (settings.sslMode.isEmpty()) {
        settings.sslMode = QStringLiteral("prefer");
    }
    // The mode goes into the driver's option string, where anything after a
    // ';' would be an option of its own.
    if (!SharedLogSettings::sslModes().contains(settings.sslMode)) {
        return fail(Status::Tls, tr("no such mode"));
    }
    // An invalid handle means the QPSQL driver could not be loaded.
    db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!db.isValid()) {
        return fail(Status::NoDriver, QString());
    }
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    // Keepalives notice a server that vanished without closing the
    // connection, so that calls go to the outbox rather than hang.
    db.setConnectOptions(QStringLiteral("connect_timeout=%1;sslmode=%2;"
                                        "application_name=zavi-desktop;keepalives_idle=10;"
                                        "keepalives_interval=3;keepalives_count=3")
                             .arg(connectTimeoutSeconds)
                             .arg(settings.sslMode));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        return fail(classifyOpenError(error), databaseText(error));
    }
    QSqlQuery q(db);
    // The server's clock_timestamp is read between two local readings, and their midpoint is taken
    // as the moment it was read. Example: before 1000, after 1040, server 1300 give an offset of
    // 1300 − 1020 = 280.
    const qint64 before = clock();
    // The search path lets the unqualified table names in send, clear and prune resolve in zavi.
    // The timeout bounds every later statement on this connection.
    if (!q.exec(QStringLiteral("SET search_path TO zavi")) ||
        !q.exec(QStringLiteral("SET statement_timeout = %1").arg(statementTimeoutMs)) ||
        !q.exec(QStringLiteral("SELECT (extract(epoch FROM clock_timestamp()) * 1000)::bigint")) ||
        !q.next()) {
        return fail(Status::Failed, databaseText(q.lastError()));
    }
    const qint64 after = clock();
    offsetMs = q.value(0).toLongLong() - (before + after) / 2;
    q.finish();
    return ensureSchema(access);
}

SharedLogConnection::Status SharedLogConnection::ensureSchema(SchemaAccess access)
{
    // CheckOnly only reports a missing or old schema; CreateOrMigrate builds or upgrades it.
    const bool create = access == SchemaAccess::CreateOrMigrate;
    QSqlQuery q(db);
    // Rolled back unless committed below, releasing the lock either way.
    struct Transaction
    {
        QSqlDatabase db;
        bool open;
        ~Transaction()
        {
            // open starts as the result of BEGIN and is cleared only after COMMIT, so every early
            // return rolls back.
            if (open) {
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            }
        }
    } transaction{db, q.exec(QStringLiteral("BEGIN"))};
    // The raw text is kept in problemText first; fail() then replaces it with the full sentence.
    auto failed = [&](Status s, const QSqlError& error) {
        problemText = databaseText(error);
        // Rights refused: say which.
        if (error.nativeErrorCode() == QLatin1String("42501")) {
            fail(Status::NoRights,
                 tr("create or upgrade the call log's schema \"zavi\" (%1)").arg(problemText));
            return Status::NoRights;
        }
        fail(s, problemText);
        return s;
    };
    if (!transaction.open) {
        return failed(Status::Failed, q.lastError());
    }
    // Two PCs upgrading at once take turns: the second finds the work done.
    if (create &&
        !q.exec(
            QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(QLatin1String(schemaLockKey)))) {
        return failed(Status::Failed, q.lastError());
    }
    // In one query: whether schema zavi exists, whether zavi.schema_info exists, and how many
    // tables, views, materialized views, partitioned and foreign tables it holds.
    if (!q.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_namespace WHERE nspname = 'zavi'),"
                               " to_regclass('zavi.schema_info') IS NOT NULL,"
                               " (SELECT count(*) FROM pg_class c JOIN pg_namespace n"
                               "  ON n.oid = c.relnamespace WHERE n.nspname = 'zavi'"
                               "  AND c.relkind IN ('r', 'v', 'm', 'p', 'f'))")) ||
        !q.next()) {
        return failed(Status::Failed, q.lastError());
    }
    const bool hasSchema = q.value(0).toBool();
    const bool hasInfo = q.value(1).toBool();
    const int relations = q.value(2).toInt();
    q.finish();
    int version = 0;
    // Rows other than application and version are ignored here. A missing application row leaves
    // it empty, which makes the schema foreign. A missing version row fails toInt, which makes it
    // damaged.
    if (hasInfo) {
        if (!q.exec(QStringLiteral("SELECT name, value FROM zavi.schema_info"))) {
            // Ours would be readable by the roles the README sets up.
            if (q.lastError().nativeErrorCode() == QLatin1String("42501")) {
                return fail(Status::ForeignSchema, tr("its table schema_info cannot be read: %1")
                                                       .arg(databaseText(q.lastError())));
            }
            return fail(Status::DamagedSchema, databaseText(q.lastError()));
        }
        QString application;
        QString versionText;
        while (q.next()) {
            if (q.value(0).toString() == QLatin1String("application")) {
                application = q.value(1).toString();
            } else if (q.value(0).toString() == QLatin1String("version")) {
                versionText = q.value(1).toString();
            }
        }
        if (application != QLatin1String(applicationName)) {
            return fail(Status::ForeignSchema,
                        tr("its table schema_info names the application \"%1\"").arg(application));
        }
        bool ok = false;
        version = versionText.toInt(&ok);
        if (!ok || version < 1) {
            return fail(Status::DamagedSchema,
                        tr("the schema version \"%1\" is not a version").arg(versionText));
        }
    } else if (relations > 0) {
        // Without schema_info, any relation makes the schema foreign. An absent or empty schema
        // counts as version 0.
        return fail(Status::ForeignSchema,
                    tr("it holds %n table(s) but no schema_info", nullptr, relations));
    }
    // Tested before access, so even CreateOrMigrate leaves a newer schema alone.
    if (version > schemaVersion) {
        return fail(Status::NewerSchema, QString::number(version));
    }
    if (version < schemaVersion && !create) {
        return version == 0 ? fail(Status::NoSchema, QString())
                            : fail(Status::OldSchema, QString::number(version));
    }
    if (version < schemaVersion) {
        // An existing empty schema zavi is used as it is; only a missing one is created.
        if (!hasSchema && !q.exec(QStringLiteral("CREATE SCHEMA zavi"))) {
            return failed(Status::Failed, q.lastError());
        }
        // Every step runs inside the one transaction, so a failing statement rolls back the whole
        // migration, the new schema included.
        for (int step = version + 1; step <= schemaVersion; ++step) {
            for (const QString& statement : migrationStep(step)) {
                if (!q.exec(statement)) {
                    return failed(Status::Failed, q.lastError());
                }
            }
        }
        // The version is raised only after every step succeeded.
        if (!q.exec(QStringLiteral("UPDATE zavi.schema_info SET value = '%1'"
                                   " WHERE name = 'version'")
                        .arg(schemaVersion))) {
            return failed(Status::Failed, q.lastError());
        }
    }
    // Every column the program reads and writes is there.
    const QString probe =
        QStringLiteral("SELECT %1, name_key, location_key FROM zavi.calls LIMIT 0")
            .arg(CallRow::columns());
    // LIMIT 0 reads no rows but fails on a missing table or column, so a schema with the right
    // version and missing columns is DamagedSchema. The probes run on every open, CheckOnly
    // included.
    const QString probeSightings =
        QStringLiteral("SELECT uuid, call_id, station, host, revision, changed_at, started, %1"
                       " FROM zavi.sightings LIMIT 0")
            .arg(CallRow::changeableColumns().join(QLatin1String(", ")));
    for (const QString& statement : {probe, probeSightings}) {
        if (!q.exec(statement)) {
            return fail(Status::DamagedSchema, databaseText(q.lastError()));
        }
    }
    // The commit also releases the advisory lock.
    if (!q.exec(QStringLiteral("COMMIT"))) {
        return failed(Status::Failed, q.lastError());
    }
    transaction.open = false;
    return fail(Status::Ready, QString());
}

bool SharedLogConnection::failStatement(const QSqlError& error, const QString& what)
{
    // NoRights names the action; any other error gives the server's text. Either way the status
    // leaves Ready, so send, clear and prune refuse until the connection is opened again. The
    // rollback ends a failed transaction, in which PostgreSQL would refuse every later statement.
    if (error.nativeErrorCode() == QLatin1String("42501")) {
        fail(Status::NoRights, what);
    } else {
        fail(Status::Failed, databaseText(error));
    }
    // Qt closes a connection the server dropped.
    if (db.isOpen()) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    }
    return false;
}

// The statements of a write, prepared once for a whole batch: a prepared
// statement costs the server a round trip of its own.
struct SharedLogConnection::Statements
{
    explicit Statements(const QSqlDatabase& db)
        : findSighting(db), lockLine(db), findCall(db), insertCall(db), upsert(db), merge(db)
    {
    }
    bool prepare()
    {
        // The order counts: these nine match the first values bound in sendOne, then come the
        // changeable columns. The updates start at index 4 (revision), so uuid, call_id, station
        // and host stay as they were first inserted.
        QStringList names{
            QStringLiteral("uuid"), QStringLiteral("call_id"),  QStringLiteral("station"),
            QStringLiteral("host"), QStringLiteral("revision"), QStringLiteral("changed_at"),
            QStringLiteral("unit"), QStringLiteral("line"),     QStringLiteral("started")};
        names.append(CallRow::changeableColumns());
        QStringList updates;
        for (int i = 4; i < names.size(); ++i) {
            updates.append(QStringLiteral("%1 = EXCLUDED.%1").arg(names.at(i)));
        }
        // The advisory lock on the unit's hash and the line lasts until commit, so concurrent
        // batches of one line match their sightings in turn rather than each inserting a call.
        // findCall takes a call of the same unit and line, of the same phase since within
        // tolerance or started within tolerance, not ended before that window unless its end went
        // unseen, and not yet seen by this station. The nearest start wins, then the lowest id.
        // The upsert's WHERE leaves an equal or newer stored view unchanged.
        return findSighting.prepare(
                   QStringLiteral("SELECT call_id, revision FROM sightings WHERE uuid = ?")) &&
               // Sightings of one line are matched one at a time across PCs.
               lockLine.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?), ?)")) &&
               findCall.prepare(QStringLiteral(
                   "SELECT id FROM calls WHERE unit = ? AND line = ?"
                   " AND ((phase <> '' AND phase = ? AND phase_since BETWEEN ? AND ?)"
                   "  OR started BETWEEN ? AND ?)"
                   " AND (ended IS NULL OR end_unseen = 1 OR ended >= ?)"
                   " AND NOT EXISTS (SELECT 1 FROM sightings s WHERE s.call_id = calls.id"
                   "  AND s.station = ?)"
                   " ORDER BY abs(started - ?), id LIMIT 1")) &&
               insertCall.prepare(QStringLiteral(
                   "INSERT INTO calls (unit, line, started) VALUES (?, ?, ?) RETURNING id")) &&
               // Idempotent: a view older than the stored one changes nothing.
               upsert.prepare(
                   QStringLiteral("INSERT INTO sightings (%1) VALUES (%2) ON CONFLICT (uuid)"
                                  " DO UPDATE SET %3 WHERE sightings.revision < EXCLUDED.revision")
                       .arg(names.join(QLatin1String(", ")),
                            QStringLiteral("?, ").repeated(names.size() - 1) + QLatin1Char('?'),
                            updates.join(QLatin1String(", ")))) &&
               merge.prepare(mergeStatement());
    }
    QSqlError error() const
    {
        // The first statement holding an error, in declaration order.
        for (const QSqlQuery* q :
             {&findSighting, &lockLine, &findCall, &insertCall, &upsert, &merge}) {
            if (q->lastError().isValid()) {
                return q->lastError();
            }
        }
        return QSqlError();
    }

    QSqlQuery findSighting;
    QSqlQuery lockLine;
    QSqlQuery findCall;
    QSqlQuery insertCall;
    QSqlQuery upsert;
    QSqlQuery merge;
};

bool SharedLogConnection::send(const QVector<Sighting>& sightings, const QString& station,
                               const QString& host)
{
    // A connection that is not Ready refuses at once, leaving the earlier problem in place.
    if (status != Status::Ready) {
        return false;
    }
    const QString writing = tr("write to the shared call log");
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN"))) {
        return failStatement(q.lastError(), writing);
    }
    // Read once, inside the batch's transaction.
    if (!q.exec(QStringLiteral(
            "SELECT value::bigint FROM schema_info WHERE name = 'cleared_before'")) ||
        !q.next()) {
        return failStatement(q.lastError(), tr("read the shared call log"));
    }
    const qint64 clearedBefore = q.value(0).toLongLong();
    q.finish();
    Statements statements(db);
    if (!statements.prepare()) {
        return failStatement(statements.error(), writing);
    }
    // One failing sighting fails the batch: the rollback keeps none of it, and the sender resends
    // all of it.
    for (const Sighting& s : sightings) {
        if (!sendOne(statements, s, station, host, clearedBefore)) {
            return failStatement(statements.error(), writing);
        }
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        return failStatement(q.lastError(), writing);
    }
    return true;
}

bool SharedLogConnection::sendOne(Statements& st, const Sighting& s, const QString& station,
                                  const QString& host, qint64 clearedBefore)
{
    // A copy is shifted to the server's clock, so that matching, clearing and merging compare
    // moments on one clock.
    CallRecord c = s.call;
    for (qint64* t : {&c.started, &c.rang, &c.answered, &c.onAir, &c.offAir, &c.ended,
                      &c.phaseSince, &c.lastSeen}) {
        *t = shifted(*t, offsetMs);
    }
    const qint64 changedAt = shifted(s.changedAt, offsetMs);
    // Binds by position, in the order of the statement's placeholders.
    auto run = [](QSqlQuery& q, const QVariantList& values) {
        for (int i = 0; i < values.size(); ++i) {
            q.bindValue(i, values.at(i));
        }
        return q.exec();
    };
    if (!run(st.findSighting, {s.uuid})) {
        return false;
    }
    qint64 callId = 0;
    // A known uuid keeps its call and is never matched again. Its stored revision decides whether
    // this view is newer.
    if (st.findSighting.next()) {
        if (st.findSighting.value(1).toLongLong() >= s.revision) {
            st.findSighting.finish();
            return true; // a resend: the server has this or a later view
        }
        callId = st.findSighting.value(0).toLongLong();
    }
    st.findSighting.finish();
    if (!callId) {
        // Example: after a clear at 5000 server time, the first sighting of a call that started at
        // 4990 is dropped. It returns true, so the rest of the batch still goes.
        if (c.started < clearedBefore) {
            return true; // the log was cleared after this call began
        }
        // Taken before findCall, so the search sees a call that another station's transaction on
        // this line inserted and committed.
        if (!run(st.lockLine, {CallRow::text(c.unitKey), int(c.line)})) {
            return false;
        }
        st.lockLine.finish();
        const qint64 tolerance = CallLogStore::matchToleranceMs;
        // The values follow findCall's placeholders: the phase window, the start window, the lower
        // bound on ended, the station excluded, and the start to be nearest to.
        if (!run(st.findCall,
                 {CallRow::text(c.unitKey), int(c.line), CallRow::text(CallRow::phaseName(c.phase)),
                  c.phaseSince - tolerance, c.phaseSince + tolerance, c.started - tolerance,
                  c.started + tolerance, c.started - tolerance, station, c.started})) {
            return false;
        }
        if (st.findCall.next()) {
            callId = st.findCall.value(0).toLongLong();
        }
        st.findCall.finish();
        if (!callId) {
            // Only unit, line and started are set here; the merge below fills in the rest.
            if (!run(st.insertCall, {CallRow::text(c.unitKey), int(c.line), c.started}) ||
                !st.insertCall.next()) {
                return false;
            }
            callId = st.insertCall.value(0).toLongLong();
            st.insertCall.finish();
        }
    }
    QVariantList values{
        s.uuid,      callId,   station, host, s.revision, changedAt, CallRow::text(c.unitKey),
        int(c.line), c.started};
    values.append(CallRow::changeableValues(c));
    // The merge recomputes the call from all its sightings, this one included. It also runs when
    // the upsert changed nothing.
    return run(st.upsert, values) && run(st.merge, {callId, callId});
}

bool SharedLogConnection::clear()
{
    if (status != Status::Ready) {
        return false;
    }
    QSqlQuery q(db);
    const QString what = tr("delete calls from the shared call log");
    // The mark, in server time, and the delete commit together. Sightings go with their calls
    // through ON DELETE CASCADE, so every later sighting arrives as a new uuid and meets the
    // cleared_before test.
    if (!q.exec(QStringLiteral("BEGIN")) ||
        !q.exec(QStringLiteral("UPDATE schema_info SET value ="
                               " (extract(epoch FROM clock_timestamp()) * 1000)::bigint::text"
                               " WHERE name = 'cleared_before'")) ||
        !q.exec(QStringLiteral("DELETE FROM calls")) || !q.exec(QStringLiteral("COMMIT"))) {
        return failStatement(q.lastError(), what);
    }
    return true;
}

int SharedLogConnection::prune(qint64 before)
{
    if (status != Status::Ready) {
        return -1;
    }
    QSqlQuery q(db);
    // Sightings of the pruned calls go with them by cascade, so a later sighting of such a call is
    // handled as a new one.
    q.prepare(QStringLiteral("DELETE FROM calls WHERE started < ?"));
    q.addBindValue(before);
    if (!q.exec()) {
        failStatement(q.lastError(), tr("delete old calls from the shared call log"));
        return -1;
    }
    // Counts the calls deleted, not their sightings.
    return q.numRowsAffected();
}
