/*
 * Connects this PC to a PostgreSQL database whose schema "zavi" holds a shared call log, checks,
 * creates or migrates that schema, and writes this PC's views of calls ("sightings") into it.
 * open() drops any earlier connection, connects through the QPSQL driver, sets the search path and
 * statement timeout, measures how far the server's clock is from this PC's, then lets
 * ensureSchema() check or build the schema inside one transaction. send() writes a batch in one
 * transaction: it checks cleared_before, locks the batch's lines, prepares Statements once and
 * hands each sighting to sendOne(), which finds or creates the call, upserts the sighting and
 * re-merges the call's row. Every outcome passes through fail(), which sets status and
 * problemText; send(), clear() and prune() act only while the status is Ready.
 */
#include "calllog/shared/sharedlogconnection.h"

#include "calllog/calllogstore.h"
#include "calllog/callrow.h"

#include <QDateTime>
#include <QLocale>
#include <QPair>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Written into schema_info when the schema is created and compared there by ensureSchema(): a
// schema_info naming any other application makes the schema foreign and untouched.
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
    // Version 1 builds the whole schema from nothing, schema_info included; its version row starts
    // at '0' and ensureSchema() sets it to the target after the last step.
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
    // A version with no step yields no statements, so ensureSchema() runs nothing for it.
    return {};
}

// The latest non-empty value of a caller field among a call's sightings.
QString latestText(const char* column)
{
    // Example: sightings with name '' changed at 20 and 'B' changed at 10 give 'B', because the
    // FILTER drops the empty one before [1] takes the newest; when every sighting is empty,
    // array_agg yields NULL and COALESCE gives ''.
    return QStringLiteral("COALESCE((array_agg(%1 ORDER BY changed_at DESC)"
                          " FILTER (WHERE %1 <> ''))[1], '')")
        .arg(QLatin1String(column));
}

// The sightings' merge, each column of a call with the aggregate that
// makes it: the earliest start, ring, answer and air, the latest off-air;
// ended where a PC saw it end, else open while any PC sees it; the longest
// totals; the latest caller text typed anywhere; the phase of the sighting
// seen last; every PC that saw it.
QString mergeStatement()
{
    // Each pair is an output column and its aggregate over one call's sightings. For ended: A
    // ended at 100 having seen it (end_unseen 0) and B still open give 100; A open and B ended at
    // 100 unseen give NULL; two unseen ends at 90 and 100 give 100 with end_unseen 1. phase and
    // phase_since come from the one sighting seen last, so the two always stay a pair.
    const QPair<const char*, QString> merged[] = {
        {"started", QStringLiteral("min(started)")},
        {"rang", QStringLiteral("min(rang)")},
        {"answered", QStringLiteral("min(answered)")},
        {"on_air", QStringLiteral("min(on_air)")},
        {"off_air", QStringLiteral("max(off_air)")},
        // A PC that saw the line go idle saw the call end, whatever a PC
        // that lost sight of it (killed, cut off) still holds open.
        {"ended", QStringLiteral("CASE WHEN bool_or(ended IS NOT NULL AND end_unseen = 0)"
                                 " THEN max(ended) FILTER (WHERE ended IS NOT NULL"
                                 " AND end_unseen = 0) WHEN bool_or(ended IS NULL) THEN NULL"
                                 " ELSE max(ended) END")},
        {"hold_seconds", QStringLiteral("max(hold_seconds)")},
        {"air_seconds", QStringLiteral("max(air_seconds)")},
        {"name", latestText("name")},
        {"location", latestText("location")},
        {"topic", latestText("topic")},
        {"notes", latestText("notes")},
        {"gender", latestText("gender")},
        {"mood", latestText("mood")},
        {"phase", QStringLiteral("(array_agg(phase ORDER BY last_seen DESC NULLS LAST,"
                                 " changed_at DESC))[1]")},
        {"phase_since", QStringLiteral("(array_agg(phase_since ORDER BY last_seen DESC NULLS"
                                       " LAST, changed_at DESC))[1]")},
        {"last_seen", QStringLiteral("max(last_seen)")},
        {"end_unseen", QStringLiteral("CASE WHEN bool_or(ended IS NOT NULL AND end_unseen = 0)"
                                      " THEN 0 WHEN bool_or(ended IS NULL) THEN 0 ELSE 1 END")},
        {"name_key", QStringLiteral("COALESCE((array_agg(name_key ORDER BY changed_at DESC)"
                                    " FILTER (WHERE name <> ''))[1], '')")},
        {"location_key", QStringLiteral("COALESCE((array_agg(location_key ORDER BY changed_at"
                                        " DESC) FILTER (WHERE location <> ''))[1], '')")},
        {"seen_by", QStringLiteral("string_agg(DISTINCT host, ', ')")},
    };
    // One pass builds both lists in the same column order: "aggregate AS column" for the subquery
    // and "column = a.column" for the SET.
    QStringList select;
    QStringList set;
    for (const auto& column : merged) {
        select.append(QStringLiteral("%1 AS %2").arg(column.second, QLatin1String(column.first)));
        set.append(QStringLiteral("%1 = a.%1").arg(QLatin1String(column.first)));
    }
    // Both placeholders take the call's id, the first picking its sightings and the second its
    // calls row. The aggregate subquery has no GROUP BY, so it yields exactly one row, a. The
    // unqualified names resolve to zavi's tables through the search_path that open() sets.
    return QStringLiteral("UPDATE calls SET %1 FROM (SELECT %2 FROM sightings WHERE call_id = ?)"
                          " a WHERE calls.id = ?")
        .arg(set.join(QLatin1String(", ")), select.join(QLatin1String(", ")));
}

// A moment from this PC's clock on the server's.
qint64 shifted(qint64 ms, qint64 offset)
{
    // 0 means "did not happen" and stays 0, so it still goes out as NULL; any other moment moves
    // by the offset, e.g. 1000 with an offset of 250 becomes 1250.
    return ms ? ms + offset : 0;
}

QString databaseText(const QSqlError& error)
{
    // Prefers the server's own message and falls back to Qt's whole error text when the database
    // text is empty.
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text() : text;
}

} // namespace

// Without a clock, the wall clock in milliseconds since the epoch is used; the clock drives both
// the offset measurement and the check for when to measure again.
SharedLogConnection::SharedLogConnection(const QString& connectionName, Clock clock)
    : name(connectionName),
      clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
}

SharedLogConnection::~SharedLogConnection()
{
    close();
}

void SharedLogConnection::close()
{
    // The handle is dropped before removeDatabase(), so no QSqlDatabase for this name is still
    // held when Qt removes it.
    if (db.isValid()) {
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    // A Ready connection becomes Failed so that send(), clear() and prune() refuse it; any other
    // status keeps the problem text that explains it.
    if (status == Status::Ready) {
        status = Status::Failed;
    }
}

SharedLogConnection::Status SharedLogConnection::fail(Status failed, const QString& detail)
{
    // Sets the status for every outcome, Ready included, which clears problemText; detail is shown
    // only by the texts that have a place for it, and the others ignore it.
    status = failed;
    const QString user = settings.user;
    const QString server = settings.host;
    switch (failed) {
    case Status::Ready:
        problemText.clear();
        return status;
    case Status::NoDriver:
        // Which package is named depends on the Qt major version the program is built with.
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
        problemText = tr("The user %1 may not %2.").arg(user, detail);
        break;
    case Status::Failed:
        problemText = tr("The shared call log cannot be used: %1").arg(detail);
        break;
    }
    return status;
}

// Matches substrings of the message in a fixed order and returns the first match, so "role \"x\"
// does not exist" counts as Authentication before the database test is reached, and a refused
// connection whose message also names SSL counts as Refused. Any message that matches nothing is
// Failed.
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
    if (has("password authentication failed") || has("pg_hba.conf") ||
        has("authentication failed") || has("no password supplied") ||
        (has("role \"") && has("does not exist"))) {
        return Status::Authentication;
    }
    if (has("database \"") && has("does not exist")) {
        return Status::NoDatabase;
    }
    if (has("SSL") || has("certificate")) {
        return Status::Tls;
    }
    return Status::Failed;
}

SharedLogConnection::Status SharedLogConnection::open(const SharedLogSettings& wanted,
                                                      SchemaAccess access)
{
    // Closing first drops any earlier connection of this name; the settings are replaced before
    // any check, so every failure text names the host and user just tried.
    close();
    settings = wanted;
    // An empty mode means "prefer".
    if (settings.sslMode.isEmpty()) {
        settings.sslMode = QStringLiteral("prefer");
    }
    // The mode goes into the driver's option string, where anything after a
    // ';' would be an option of its own.
    if (!SharedLogSettings::sslModes().contains(settings.sslMode)) {
        return fail(Status::Tls, tr("no such mode"));
    }
    // addDatabase() returns an invalid handle when Qt has no QPSQL driver.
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
    // The classified status picks the message, and the raw text goes along as detail, which only
    // the Tls message shows.
    if (!db.open()) {
        const QSqlError error = db.lastError();
        return fail(classifyOpenError(error), databaseText(error));
    }
    QSqlQuery q(db);
    // From here on the unqualified calls, sightings and schema_info mean zavi's tables; the
    // statement timeout turns a statement that would wait without end, such as a lock wait, into
    // an error.
    if (!q.exec(QStringLiteral("SET search_path TO zavi")) ||
        !q.exec(QStringLiteral("SET statement_timeout = %1").arg(statementTimeoutMs))) {
        return fail(Status::Failed, databaseText(q.lastError()));
    }
    // measureClock() has already called fail(), so status holds the reason.
    if (!measureClock()) {
        return status;
    }
    // The schema check decides the result: Ready, or the status it failed with.
    return ensureSchema(access);
}

bool SharedLogConnection::measureClock()
{
    // The offset is the server's time minus the midpoint of two local readings, taking the round
    // trip as even both ways: before 1000, after 1040, server 5020 gives 5020 - 1020 = 4000.
    // measuredAt lets send() tell when to measure again.
    QSqlQuery q(db);
    const qint64 before = clock();
    if (!q.exec(QStringLiteral("SELECT (extract(epoch FROM clock_timestamp()) * 1000)::bigint")) ||
        !q.next()) {
        fail(Status::Failed, databaseText(q.lastError()));
        return false;
    }
    const qint64 after = clock();
    offsetMs = q.value(0).toLongLong() - (before + after) / 2;
    measuredAt = after;
    return true;
}

bool SharedLogConnection::lockLines(QSqlQuery& q, const QVector<Sighting>& sightings)
{
    // A set, so several sightings of one line lock it once; a batch with no sightings locks
    // nothing.
    QSet<QPair<QString, uint>> lines;
    for (const Sighting& s : sightings) {
        lines.insert(qMakePair(s.call.unitKey, s.call.line));
    }
    if (lines.isEmpty()) {
        return true;
    }
    // Sorted by the lock's own key, so that two lines whose unit names
    // hash alike are still taken in one order everywhere; OFFSET 0 keeps
    // the sort below the calls.
    q.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(k, l) FROM (SELECT DISTINCT"
                             " hashtext(u) AS k, l FROM (VALUES %1) AS t(u, l)"
                             " ORDER BY k, l OFFSET 0) AS s")
                  .arg(QStringLiteral("(?::text, ?::integer), ").repeated(lines.size() - 1) +
                       QStringLiteral("(?::text, ?::integer)")));
    // Each distinct line fills one "(text, integer)" pair, e.g. three lines give three pairs and
    // six placeholders, bound in the set's own order; the SQL sorts them, so that order does not
    // matter.
    int i = 0;
    for (const auto& line : std::as_const(lines)) {
        q.bindValue(i++, CallRow::text(line.first));
        q.bindValue(i++, int(line.second));
    }
    // The caller reads lastError() from this same query to report the failure.
    if (!q.exec()) {
        return false;
    }
    // Only the result rows are released; transaction-level advisory locks stay held until COMMIT
    // or ROLLBACK.
    q.finish();
    return true;
}

QString SharedLogConnection::futureClearText(qint64 clearedBefore) const
{
    // Used both when the schema is checked and before each batch is written; the time is shown in
    // the local short format.
    return tr("it was cleared up to %1, a time still to come, so that every new call would "
              "be refused; ask the administrator to correct cleared_before in zavi.schema_info")
        .arg(QLocale().toString(QDateTime::fromMSecsSinceEpoch(clearedBefore),
                                QLocale::ShortFormat));
}

SharedLogConnection::Status SharedLogConnection::ensureSchema(SchemaAccess access)
{
    // Only CreateOrMigrate takes the schema lock and creates or upgrades anything; the other
    // access only checks and reports.
    const bool create = access == SchemaAccess::CreateOrMigrate;
    QSqlQuery q(db);
    // Rolled back unless committed below, releasing the lock either way.
    struct Transaction
    {
        // open starts as the result of BEGIN, so a BEGIN that failed sends no ROLLBACK, and every
        // early return below rolls back, which also releases the schema lock.
        QSqlDatabase db;
        bool open;
        ~Transaction()
        {
            if (open) {
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            }
        }
    } transaction{db, q.exec(QStringLiteral("BEGIN"))};
    // SQLSTATE 42501 is PostgreSQL's insufficient_privilege; the server's message then becomes
    // part of the NoRights text. fail() replaces problemText either way.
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
    // One row, three facts: whether the schema exists, whether it has schema_info, and how many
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
    // Frees this result before q runs the next statement.
    q.finish();
    int version = 0;
    qint64 clearedBefore = 0;
    // Without schema_info, a schema holding any relation is someone else's; one holding none, or
    // no schema at all, counts as version 0, which creating fills.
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
        // Names other than these three are ignored; a missing cleared_before leaves 0.
        while (q.next()) {
            if (q.value(0).toString() == QLatin1String("application")) {
                application = q.value(1).toString();
            } else if (q.value(0).toString() == QLatin1String("version")) {
                versionText = q.value(1).toString();
            } else if (q.value(0).toString() == QLatin1String("cleared_before")) {
                clearedBefore = q.value(1).toLongLong();
            }
        }
        if (application != QLatin1String(applicationName)) {
            return fail(Status::ForeignSchema,
                        tr("its table schema_info names the application \"%1\"").arg(application));
        }
        // "1" gives 1, while "x", "0" or an empty value (application row present, version row
        // gone) are damage.
        bool ok = false;
        version = versionText.toInt(&ok);
        if (!ok || version < 1) {
            return fail(Status::DamagedSchema,
                        tr("the schema version \"%1\" is not a version").arg(versionText));
        }
    } else if (relations > 0) {
        return fail(Status::ForeignSchema,
                    tr("it holds %n table(s) but no schema_info", nullptr, relations));
    }
    // A newer schema is left untouched even when creating is allowed.
    if (version > schemaVersion) {
        return fail(Status::NewerSchema, QString::number(version));
    }
    // cleared_before is in server milliseconds, so it is compared with this PC's clock moved by
    // the offset, plus the match tolerance; a clear beyond that would make sendOne() skip every
    // call, since each would start before it.
    if (clearedBefore > clock() + offsetMs + CallLogStore::matchToleranceMs) {
        return fail(Status::DamagedSchema, futureClearText(clearedBefore));
    }
    // Without the right to create, an absent schema and an old one are reported apart: version 0
    // as NoSchema, any other as OldSchema.
    if (version < schemaVersion && !create) {
        return version == 0 ? fail(Status::NoSchema, QString())
                            : fail(Status::OldSchema, QString::number(version));
    }
    if (version < schemaVersion) {
        // An existing but empty schema "zavi" is reused; the steps then run from the next version
        // up to the current one, e.g. from 0 with schemaVersion 1 only step 1 runs.
        if (!hasSchema && !q.exec(QStringLiteral("CREATE SCHEMA zavi"))) {
            return failed(Status::Failed, q.lastError());
        }
        for (int step = version + 1; step <= schemaVersion; ++step) {
            for (const QString& statement : migrationStep(step)) {
                if (!q.exec(statement)) {
                    return failed(Status::Failed, q.lastError());
                }
            }
        }
        // Runs only after every step succeeded, in the same transaction, so a failed step leaves
        // the old version number with the old tables.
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
    const QString probeSightings =
        QStringLiteral("SELECT uuid, call_id, station, host, revision, changed_at, started, %1"
                       " FROM zavi.sightings LIMIT 0")
            .arg(CallRow::changeableColumns().join(QLatin1String(", ")));
    for (const QString& statement : {probe, probeSightings}) {
        if (!q.exec(statement)) {
            return fail(Status::DamagedSchema, databaseText(q.lastError()));
        }
    }
    // Until this commit, another PC waiting on the schema lock sees none of the new tables.
    if (!q.exec(QStringLiteral("COMMIT"))) {
        return failed(Status::Failed, q.lastError());
    }
    // Committed, so the destructor must not roll back.
    transaction.open = false;
    // Ready clears problemText.
    return fail(Status::Ready, QString());
}

bool SharedLogConnection::failStatement(const QSqlError& error, const QString& what)
{
    // Rights refused become NoRights naming the refused action; any other error becomes Failed
    // with the server's text. Either way status leaves Ready.
    if (error.nativeErrorCode() == QLatin1String("42501")) {
        fail(Status::NoRights, what);
    } else {
        fail(Status::Failed, databaseText(error));
    }
    // Qt closes a connection the server dropped.
    if (db.isOpen()) {
        // Rolls back whatever send(), clear() or prune() had begun, releasing its row and advisory
        // locks.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    }
    // Always false, so a caller can return it directly.
    return false;
}

// The statements of a write, prepared once for a whole batch: a prepared
// statement costs the server a round trip of its own.
struct SharedLogConnection::Statements
{
    // All five queries run on the one connection and thus inside the caller's transaction.
    explicit Statements(const QSqlDatabase& db)
        : findSighting(db), findCall(db), insertCall(db), upsert(db), merge(db)
    {
    }
    bool prepare()
    {
        // Names the sightings columns in bind order; the first four (uuid, the conflict key,
        // call_id, station and host) are left out of the update, so a sighting keeps the call,
        // station and host it was first stored with.
        QStringList names{
            QStringLiteral("uuid"), QStringLiteral("call_id"),  QStringLiteral("station"),
            QStringLiteral("host"), QStringLiteral("revision"), QStringLiteral("changed_at"),
            QStringLiteral("unit"), QStringLiteral("line"),     QStringLiteral("started")};
        names.append(CallRow::changeableColumns());
        QStringList updates;
        for (int i = 4; i < names.size(); ++i) {
            updates.append(QStringLiteral("%1 = EXCLUDED.%1").arg(names.at(i)));
        }
        // findCall binds, in order: unit, line, phase, phase_since window, started window, lower
        // bound for ended, station, and the start to sort by. It returns the call on this line
        // whose phase began, or which started, within the tolerance, which had not ended before
        // this call began, and which holds no open or end-seeing sighting from this station; the
        // nearest start wins, the lower id on a tie.
        return findSighting.prepare(
                   QStringLiteral("SELECT call_id, revision FROM sightings WHERE uuid = ?")) &&
               findCall.prepare(QStringLiteral(
                   "SELECT id FROM calls WHERE unit = ? AND line = ?"
                   " AND ((phase <> '' AND phase = ? AND phase_since BETWEEN ? AND ?)"
                   "  OR started BETWEEN ? AND ?)"
                   " AND (ended IS NULL OR end_unseen = 1 OR ended >= ?)"
                   // This station's file holds another record of the call
                   // only where it lost sight of it (a restart, a lost
                   // connection): a sighting of it that is open or saw the
                   // end is another call.
                   " AND NOT EXISTS (SELECT 1 FROM sightings s WHERE s.call_id = calls.id"
                   "  AND s.station = ? AND s.end_unseen = 0)"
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
        // Returns the first error found in declaration order, or an empty QSqlError when no query
        // holds one.
        for (const QSqlQuery* q : {&findSighting, &findCall, &insertCall, &upsert, &merge}) {
            if (q->lastError().isValid()) {
                return q->lastError();
            }
        }
        return QSqlError();
    }

    QSqlQuery findSighting;
    QSqlQuery findCall;
    QSqlQuery insertCall;
    QSqlQuery upsert;
    QSqlQuery merge;
};

bool SharedLogConnection::send(const QVector<Sighting>& sightings, const QString& station,
                               const QString& host)
{
    // Nothing is written unless the connection is Ready; any failure below rolls back the whole
    // batch and leaves the status other than Ready until the next open().
    if (status != Status::Ready) {
        return false;
    }
    const QString writing = tr("write to the shared call log");
    // A clock stepped since the last measure would move every moment
    // sent past the match tolerance.
    if (clock() - measuredAt > clockCheckIntervalMs && !measureClock()) {
        // measureClock() has already called fail().
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN"))) {
        return failStatement(q.lastError(), writing);
    }
    // Reads cleared_before together with the server's own clock, so this check does not depend on
    // the measured offset.
    if (!q.exec(QStringLiteral("SELECT value::bigint,"
                               " (extract(epoch FROM clock_timestamp()) * 1000)::bigint"
                               " FROM schema_info WHERE name = 'cleared_before'")) ||
        !q.next()) {
        return failStatement(q.lastError(), tr("read the shared call log"));
    }
    const qint64 clearedBefore = q.value(0).toLongLong();
    const qint64 serverNow = q.value(1).toLongLong();
    q.finish();
    // Example: with a tolerance of T, a cleared_before more than T after the server's now stops
    // the batch and marks the log damaged.
    if (clearedBefore > serverNow + CallLogStore::matchToleranceMs) {
        // Every new call would be taken for one from before the clear.
        q.exec(QStringLiteral("ROLLBACK"));
        fail(Status::DamagedSchema, futureClearText(clearedBefore));
        return false;
    }
    // Every line of the batch is locked before anything is written, in
    // one order on every PC: a merge then reads the sightings another PC
    // committed meanwhile (READ COMMITTED takes its snapshot per
    // statement, after the lock), and two batches cannot each hold what
    // the other waits for.
    QSqlQuery lock(db);
    // A separate query for the lock, so q keeps the transaction's BEGIN and COMMIT.
    if (!lockLines(lock, sightings)) {
        return failStatement(lock.lastError(), writing);
    }
    // Prepared after the locks, inside the same transaction.
    Statements statements(db);
    if (!statements.prepare()) {
        return failStatement(statements.error(), writing);
    }
    // One failed sighting aborts the batch, and failStatement() rolls back the ones already
    // written.
    for (const Sighting& s : sightings) {
        if (!sendOne(statements, s, station, host, clearedBefore)) {
            return failStatement(statements.error(), writing);
        }
    }
    // The line locks are released at this commit.
    if (!q.exec(QStringLiteral("COMMIT"))) {
        return failStatement(q.lastError(), writing);
    }
    return true;
}

bool SharedLogConnection::sendOne(Statements& st, const Sighting& s, const QString& station,
                                  const QString& host, qint64 clearedBefore)
{
    // Works on a copy: every moment is moved to the server's clock before it is matched or stored,
    // and the caller's sighting keeps its own.
    CallRecord c = s.call;
    for (qint64* t : {&c.started, &c.rang, &c.answered, &c.onAir, &c.offAir, &c.ended,
                      &c.phaseSince, &c.lastSeen}) {
        *t = shifted(*t, offsetMs);
    }
    const qint64 changedAt = shifted(s.changedAt, offsetMs);
    // Binds values by position in the order the statement's placeholders appear.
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
    if (st.findSighting.next()) {
        // Example: stored revision 5 and a resend of 5 or 4 write nothing; revision 6 updates the
        // sighting on its stored call.
        if (st.findSighting.value(1).toLongLong() >= s.revision) {
            st.findSighting.finish();
            return true; // a resend: the server has this or a later view
        }
        callId = st.findSighting.value(0).toLongLong();
    }
    st.findSighting.finish();
    if (!callId) {
        // Both moments are on the server's clock; a call begun before the clear is dropped as
        // done, so the batch still commits.
        if (c.started < clearedBefore) {
            return true; // the log was cleared after this call began
        }
        const qint64 tolerance = CallLogStore::matchToleranceMs;
        // Example: started at 100000 with tolerance T searches starts in [100000 - T, 100000 + T]
        // and excludes calls that ended before 100000 - T. A sighting with no phase matches only
        // by start, since phase <> '' is false.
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
            // A new call row gets only unit, line and start; the merge fills every other column
            // from the sightings.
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
    // The upsert comes first so that the merge, in the same transaction, reads this sighting too;
    // an older revision on conflict updates nothing and the merge then recomputes the same row.
    return run(st.upsert, values) && run(st.merge, {callId, callId});
}

bool SharedLogConnection::clear()
{
    // Sets cleared_before to the server's now and deletes every call, the sightings going with
    // them through ON DELETE CASCADE; a later send() drops calls that started before that moment,
    // so records still held on PCs do not refill the log.
    if (status != Status::Ready) {
        return false;
    }
    QSqlQuery q(db);
    const QString what = tr("delete calls from the shared call log");
    // The table lock waits for the writes under way and holds off new
    // ones: a delete taking rows in its own order cannot meet a write
    // holding one of them.
    if (!q.exec(QStringLiteral("BEGIN")) ||
        !q.exec(QStringLiteral("LOCK TABLE calls IN SHARE ROW EXCLUSIVE MODE")) ||
        !q.exec(QStringLiteral("UPDATE schema_info SET value ="
                               " (extract(epoch FROM clock_timestamp()) * 1000)::bigint::text"
                               " WHERE name = 'cleared_before'")) ||
        !q.exec(QStringLiteral("DELETE FROM calls")) || !q.exec(QStringLiteral("COMMIT"))) {
        // Any failing step stops the chain; refused() rolls back, so cleared_before and the calls
        // change together or not at all.
        return refused(q.lastError(), what);
    }
    return true;
}

bool SharedLogConnection::refused(const QSqlError& error, const QString& what)
{
    // failStatement() has already rolled back.
    failStatement(error, what);
    // A right refused leaves the connection as good as it was.
    if (status == Status::NoRights && db.isOpen()) {
        // Any other failure leaves the connection not Ready.
        status = Status::Ready;
    }
    return false;
}

int SharedLogConnection::prune(qint64 before)
{
    // Returns how many calls were deleted, or -1 when not Ready or on failure; sightings go with
    // their calls through the cascade, and cleared_before is left as it is.
    if (status != Status::Ready) {
        return -1;
    }
    QSqlQuery q(db);
    const QString what = tr("delete old calls from the shared call log");
    if (!q.exec(QStringLiteral("BEGIN")) ||
        !q.exec(QStringLiteral("LOCK TABLE calls IN SHARE ROW EXCLUSIVE MODE"))) {
        refused(q.lastError(), what);
        return -1;
    }
    q.prepare(QStringLiteral("DELETE FROM calls WHERE started < ?"));
    q.addBindValue(before);
    if (!q.exec()) {
        refused(q.lastError(), what);
        return -1;
    }
    // Read before COMMIT runs on the same query and replaces its result.
    const int deleted = q.numRowsAffected();
    if (!q.exec(QStringLiteral("COMMIT"))) {
        refused(q.lastError(), what);
        return -1;
    }
    return deleted;
}
