// The shared call log on a real PostgreSQL server started here: how many
// calls per second ten PCs' outboxes get onto the server together (and how
// many deadlocks the server logged meanwhile: none), and how long the
// repeat-caller lookup takes with a million calls stored.
#include "calllog/calllogstore.h"
#include "calllog/shared/sharedlogconnection.h"
#include "tests/support/postgresserver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

PostgresServer* server = nullptr;
QTemporaryDir* files = nullptr;
int database = 0;

SharedLogSettings settingsFor(const QString& db)
{
    SharedLogSettings s;
    s.enabled = true;
    s.host = server->host();
    s.port = server->port();
    s.database = db;
    s.user = QStringLiteral("zavi_log");
    s.password = QStringLiteral("bench");
    s.sslMode = QStringLiteral("disable");
    return s;
}

// A new database with the schema, as the README sets it up.
QString newDatabase()
{
    const QString db = QStringLiteral("bench%1").arg(++database);
    if (!server->exec(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE %1").arg(db)}) ||
        !server->exec(db, {QStringLiteral("GRANT CONNECT ON DATABASE %1 TO zavi_log").arg(db),
                           QStringLiteral("CREATE SCHEMA zavi AUTHORIZATION zavi_log")})) {
        std::fprintf(stderr, "%s\n", qPrintable(server->errorString()));
        std::exit(1);
    }
    return db;
}

bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Ten PCs, each with `calls` finished calls waiting in its outbox, switched
// to the shared log at once; the time until every one is on the server.
void BM_TenClientsWrite(benchmark::State& state)
{
    const int perClient = int(state.range(0));
    const int clients = 10;
    for (auto _ : state) {
        const QString db = newDatabase();
        std::vector<std::unique_ptr<CallLogStore>> pcs;
        for (int c = 0; c < clients; ++c) {
            pcs.push_back(std::make_unique<CallLogStore>(
                files->filePath(QStringLiteral("%1-%2.sqlite").arg(db).arg(c))));
            for (int i = 0; i < perClient; ++i) {
                CallRecord call;
                call.unitKey = QStringLiteral("studio%1:8080").arg(c);
                call.line = uint(i % 12);
                call.started = 1700000000000 + i * 60000LL;
                call.rang = call.started;
                call.answered = call.started + 4000;
                call.ended = call.started + 50000;
                call.lastSeen = call.ended;
                call.name = QStringLiteral("Caller %1").arg(i);
                call.location = QStringLiteral("Town %1").arg(i % 50);
                pcs.back()->attach(call);
            }
        }
        // The schema first, so the clock starts on the writes.
        SharedLogConnection first(QStringLiteral("bench-schema"));
        first.open(settingsFor(db), SharedLogConnection::SchemaAccess::CreateOrMigrate);
        QElapsedTimer timer;
        timer.start();
        for (auto& pc : pcs) {
            pc->setShared(settingsFor(db));
        }
        if (!waitFor(
                [&pcs] {
                    for (auto& pc : pcs) {
                        if (!pc->allSent()) {
                            return false;
                        }
                    }
                    return true;
                },
                600000)) {
            state.SkipWithError("the outboxes did not drain");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    state.counters["calls/s"] = benchmark::Counter(double(clients * perClient),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    // Ten PCs writing at once must take turns, never wait for each other.
    state.counters["deadlocks"] = double(server->log().count(QStringLiteral("deadlock detected")));
}
BENCHMARK(BM_TenClientsWrite)
    ->Arg(500)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The repeat-caller panel's query for one caller among a million calls
// (200 000 callers of 500 towns, five calls each), read through the store.
void BM_RepeatCallerLookup(benchmark::State& state)
{
    const QString db = newDatabase();
    SharedLogConnection first(QStringLiteral("bench-lookup"));
    if (first.open(settingsFor(db), SharedLogConnection::SchemaAccess::CreateOrMigrate) !=
        SharedLogConnection::Status::Ready) {
        state.SkipWithError(qPrintable(first.problem()));
        return;
    }
    first.close();
    const qint64 calls = state.range(0);
    // Generated on the server: a million single inserts would measure the
    // inserts, not the lookup.
    if (!server->exec(
            db, {QStringLiteral(
                     "INSERT INTO zavi.calls (unit, line, started, rang, answered, ended, name,"
                     " location, name_key, location_key, phase)"
                     " SELECT 'studio' || (g % 10) || ':8080', g % 12, 1600000000000 + g::bigint * "
                     "20000,"
                     " 1600000000000 + g::bigint * 20000, 1600000000000 + g::bigint * 20000 + 5000,"
                     " 1600000000000 + g::bigint * 20000 + 60000, 'Caller ' || (g % 200000),"
                     " 'Town ' || (g % 500), 'caller' || (g % 200000), 'town' || (g % 500), ''"
                     " FROM generate_series(1, %1) g")
                     .arg(calls),
                 QStringLiteral("ANALYZE zavi.calls")})) {
        state.SkipWithError(qPrintable(server->errorString()));
        return;
    }
    CallLogStore store(files->filePath(db + QStringLiteral(".sqlite")));
    store.setShared(settingsFor(db));
    if (!waitFor([&store] { return store.allSent(); }, 60000)) {
        state.SkipWithError("the shared log was not reached");
        return;
    }
    int n = 0;
    std::size_t found = 0;
    quint64 asked = 0;
    bool answered = false;
    // The answer is waited for in an event loop, as the window gets it.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setInterval(60000);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&store, &CallLogStore::earlierCallsRead, &loop,
                     [&](quint64 ticket, const QVector<CallRecord>& calls) {
                         if (ticket == asked) {
                             answered = true;
                             found += std::size_t(calls.size());
                             loop.quit();
                         }
                     });
    for (auto _ : state) {
        const int caller = (n++ * 7919) % 200000;
        // The panel's question, asked and answered through the link.
        answered = false;
        asked = store.askEarlierCalls(QStringLiteral("studio3:8080"),
                                      QStringLiteral("Caller %1").arg(caller),
                                      QStringLiteral("Town %1").arg(caller % 500), 0);
        if (asked) {
            limit.start();
            loop.exec();
        }
        if (!answered) {
            state.SkipWithError("the shared log did not answer");
            return;
        }
    }
    state.counters["found/lookup"] = double(found) / double(n);
}
BENCHMARK(BM_RepeatCallerLookup)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    files = &dir;
    PostgresServer pg;
    server = &pg;
    if (!pg.start() || !pg.exec(QStringLiteral("postgres"),
                                {QStringLiteral("CREATE ROLE zavi_log LOGIN PASSWORD 'bench'")})) {
        std::fprintf(stderr, "PostgreSQL: %s\n", qPrintable(pg.errorString()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
