#include "calllog/calllogstore.h"
#include "calllog/callrecorder.h"
#include "calllog/sharedlogconnection.h"
#include "calllog/sharedlogsender.h"
#include "tests/support/postgresserver.h"

#include <QDateTime>
#include <QProcess>
#include <QSemaphore>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

const QString logUser = QStringLiteral("zavi_log");
const QString logPassword = QStringLiteral("log secret");
const QString screener = QStringLiteral("zavi_screener");
const QString screenerPassword = QStringLiteral("screener secret");
const QString unit = QStringLiteral("studio:8080");

// One PC of the station: its own call log file, pointed at the shared log,
// and a unit window's recorder, both on this PC's clock: the real one,
// off by `skew`, moved on by the test's `advance`.
struct Pc
{
    Pc(const QString& path, qint64 skew, const std::atomic<qint64>* advance)
        : clock([skew, advance] {
              return QDateTime::currentMSecsSinceEpoch() + skew + advance->load();
          }),
          store(std::make_unique<CallLogStore>(path)),
          recorder(std::make_unique<CallRecorder>(unit, store.get()))
    {
        store->setClock(clock);
        recorder->setClock(clock);
        recorder->ipcChangedState(IPCObject::IPC_READY);
    }
    ~Pc()
    {
        recorder.reset();
        store.reset();
    }
    void status(uint line, const char* text, uint elapsedSeconds = 0)
    {
        recorder->lineStatusReported(line, LineStatus(QString::fromLatin1(text)), elapsedSeconds);
    }
    bool drained()
    {
        store->flush();
        return QTest::qWaitFor([this] { return store->allSent(); }, 30000);
    }

    CallLogStore::Clock clock;
    std::unique_ptr<CallLogStore> store;
    std::unique_ptr<CallRecorder> recorder;
};

CallRecord completedCall(int i, qint64 base)
{
    CallRecord call;
    call.unitKey = unit;
    call.line = uint(i % 12);
    call.started = base + i * 60000LL;
    call.rang = call.started;
    call.answered = call.started + 5000;
    call.ended = call.started + 50000;
    call.lastSeen = call.ended;
    call.holdSeconds = 20;
    call.name = QStringLiteral("Caller %1").arg(i);
    call.location = QStringLiteral("Town %1").arg(i);
    return call;
}

} // namespace

// The shared call log against a real PostgreSQL server started for the
// test: several PCs on one history, an outage, a kill while sending, and
// the schema checks that keep the program from writing into a database
// that is not its own.
class TestSharedCallLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneCallFromTwoSkewedPcs_data();
    void oneCallFromTwoSkewedPcs();
    void repeatCallerSeenOnAnotherPc();
    void outageSendsInOrderWithoutDuplicates();
    void hungServerLeavesReadsToTheFile();
    void killWhileSendingLosesAndDoublesNothing();
    void twoClientsCreateTheSchemaAtOnce();
    void refusedSchemas_data();
    void refusedSchemas();
    void connectionProblems_data();
    void connectionProblems();
    void clearingNeedsTheRightToDelete();

private:
    // A new database set up as the README tells an administrator to.
    void createDatabase(const QString& name);
    SharedLogSettings settings(const QString& database, const QString& user = logUser,
                               const QString& password = logPassword) const;
    qint64 count(const QString& database, const QString& query);

    PostgresServer server;
    QTemporaryDir dir;
    std::atomic<qint64> advance{0};
};

void TestSharedCallLog::initTestCase()
{
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QVERIFY2(
        server.exec(QStringLiteral("postgres"),
                    {QStringLiteral("CREATE ROLE zavi_log LOGIN PASSWORD '%1'").arg(logPassword),
                     QStringLiteral("CREATE ROLE zavi_screener LOGIN PASSWORD '%1'")
                         .arg(screenerPassword)}),
        qPrintable(server.errorString()));
    QVERIFY(dir.isValid());
}

void TestSharedCallLog::createDatabase(const QString& name)
{
    QVERIFY2(
        server.exec(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE %1").arg(name)}),
        qPrintable(server.errorString()));
    QVERIFY2(
        server.exec(
            name,
            {QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(name),
             QStringLiteral("GRANT CONNECT ON DATABASE %1 TO zavi_log, zavi_screener").arg(name),
             QStringLiteral("CREATE SCHEMA zavi AUTHORIZATION zavi_log"),
             QStringLiteral("GRANT USAGE ON SCHEMA zavi TO zavi_screener"),
             QStringLiteral("ALTER DEFAULT PRIVILEGES FOR ROLE zavi_log IN SCHEMA zavi"
                            " GRANT SELECT, INSERT, UPDATE ON TABLES TO zavi_screener")}),
        qPrintable(server.errorString()));
}

SharedLogSettings TestSharedCallLog::settings(const QString& database, const QString& user,
                                              const QString& password) const
{
    SharedLogSettings s;
    s.enabled = true;
    s.host = server.host();
    s.port = server.port();
    s.database = database;
    s.user = user;
    s.password = password;
    s.sslMode = QStringLiteral("disable");
    return s;
}

qint64 TestSharedCallLog::count(const QString& database, const QString& query)
{
    const QString value = server.value(database, query);
    return value.isNull() ? -1 : value.toLongLong();
}

void TestSharedCallLog::oneCallFromTwoSkewedPcs_data()
{
    QTest::addColumn<qint64>("skew");
    // Within the tolerance as it is, and beyond it: only the server's
    // clock makes these one call.
    QTest::newRow("3 s ahead") << qint64(3000);
    QTest::newRow("8 s ahead") << qint64(8000);
    QTest::newRow("8 s behind") << qint64(-8000);
}

void TestSharedCallLog::oneCallFromTwoSkewedPcs()
{
    QFETCH(qint64, skew);
    const QString db = QStringLiteral("skew%1").arg(skew < 0 ? -skew : skew) +
                       (skew < 0 ? QStringLiteral("b") : QStringLiteral("a"));
    createDatabase(db);
    advance = 0;
    const QString tag =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
    Pc host(dir.filePath(tag + QStringLiteral("-host.sqlite")), 0, &advance);
    Pc screen(dir.filePath(tag + QStringLiteral("-screener.sqlite")), skew, &advance);
    host.store->setShared(settings(db));
    screen.store->setShared(settings(db));
    QVERIFY(host.drained());
    QVERIFY(screen.drained());

    // GIVEN line 3 rings; the screener's window sees it a second later
    // and its screener types the caller in.
    const qint64 rang = host.clock();
    host.status(3, "ringing");
    QVERIFY(host.drained());
    advance += 1000;
    screen.status(3, "ringing", 1);
    CallerInfo ann;
    ann.name = QStringLiteral("Ann Smith");
    ann.location = QStringLiteral("Leeds");
    screen.recorder->ancillaryChanged(3, ann);
    // WHEN both see it held, aired and hung up
    advance += 4000;
    host.status(3, "on hold");
    screen.status(3, "on screened hold");
    advance += 10000;
    host.status(3, "on air");
    screen.status(3, "remote (on air)");
    advance += 20000;
    host.status(3, "on hook (idle)");
    screen.status(3, "on hook (idle)");
    QVERIFY(host.drained());
    QVERIFY(screen.drained());

    // THEN the station's history holds one call, merged from both
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.sightings")), qint64(2));
    const QVector<CallRecord> calls = host.store->calls();
    QCOMPARE(calls.size(), 1);
    const CallRecord& c = calls.first();
    QCOMPARE(c.name, ann.name);
    QCOMPARE(c.location, ann.location);
    QVERIFY2(qAbs(c.started - rang) < 1500, qPrintable(QString::number(c.started - rang)));
    QVERIFY2(c.ended > c.onAir && c.onAir > c.answered,
             qPrintable(QStringLiteral("answered %1, on air %2, ended %3, rang %4")
                            .arg(c.answered - rang)
                            .arg(c.onAir - rang)
                            .arg(c.ended - rang)
                            .arg(c.rang - rang)));
    QCOMPARE(c.holdSeconds, 10);
    QCOMPARE(c.airSeconds, 20);
    QVERIFY(!c.endUnseen);
    // Both PCs run here, under one host name.
    QCOMPARE(c.seenBy, QSysInfo::machineHostName());
    // and the screener's PC reads the same one
    QCOMPARE(screen.store->calls().size(), 1);
}

void TestSharedCallLog::repeatCallerSeenOnAnotherPc()
{
    const QString db = QStringLiteral("repeat");
    createDatabase(db);
    advance = 0;
    Pc studioA(dir.filePath(QStringLiteral("repeat-a.sqlite")), 0, &advance);
    Pc studioB(dir.filePath(QStringLiteral("repeat-b.sqlite")), 2000, &advance);
    studioA.store->setShared(settings(db));
    studioB.store->setShared(settings(db));
    CallerInfo bob;
    bob.name = QStringLiteral("Bob Jones");
    bob.location = QStringLiteral("York");

    // GIVEN Bob called studio A's show yesterday
    advance = -24 * 3600 * 1000LL;
    studioA.status(1, "ringing");
    studioA.recorder->ancillaryChanged(1, bob);
    advance += 30000;
    studioA.status(1, "on hook (idle)");
    QVERIFY(studioA.drained());
    // WHEN he calls studio B today, which never saw him
    advance = 0;
    studioB.status(4, "ringing");
    studioB.recorder->ancillaryChanged(4, bob);
    QVERIFY(studioB.drained());
    const qint64 now = studioB.recorder->openCall(4).id;
    QVERIFY(now);
    // THEN studio B's repeat-caller panel finds the call studio A took,
    // and not the call in progress
    const QVector<CallRecord> earlier =
        studioB.store->earlierCalls(unit, QStringLiteral("bob  JONES"), bob.location, now);
    QCOMPARE(earlier.size(), 1);
    QCOMPARE(earlier.first().line, 1u);
    // and its search shows both
    QCOMPARE(studioB.store->calls(QStringLiteral("bob")).size(), 2);
}

void TestSharedCallLog::outageSendsInOrderWithoutDuplicates()
{
    const QString db = QStringLiteral("outage");
    createDatabase(db);
    advance = 0;
    Pc pc(dir.filePath(QStringLiteral("outage.sqlite")), 0, &advance);
    pc.store->setShared(settings(db));
    auto call = [&pc, this](uint line) {
        pc.status(line, "ringing");
        advance += 1000;
        pc.status(line, "on handset");
        advance += 1000;
        pc.status(line, "on hook (idle)");
        advance += 1000;
    };
    call(0);
    QVERIFY(pc.drained());

    // GIVEN the server goes down in the middle of the show
    QVERIFY2(server.stop(), qPrintable(server.errorString()));
    call(1);
    call(2);
    pc.store->flush();
    // THEN the calls wait, the window says so, and the log still reads
    QTRY_VERIFY_WITH_TIMEOUT(
        pc.store->sharedState().startsWith(QStringLiteral("Shared log offline, 2 calls waiting")),
        20000);
    QCOMPARE(pc.store->calls().size(), 3);
    // WHEN the server comes back
    QVERIFY2(server.restart(), qPrintable(server.errorString()));
    QVERIFY(QTest::qWaitFor([&pc] { return pc.store->allSent(); },
                            SharedLogSender::retryDelayMs + 20000));
    // THEN every call is there once, in the order they happened
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls")), qint64(3));
    QCOMPARE(server.value(db, QStringLiteral("SELECT string_agg(line::text, ',' ORDER BY id)"
                                             " FROM zavi.calls")),
             QStringLiteral("0,1,2"));
    QCOMPARE(pc.store->sharedState().left(14), QStringLiteral("Shared log on "));
}

void TestSharedCallLog::hungServerLeavesReadsToTheFile()
{
    const QString db = QStringLiteral("hung");
    createDatabase(db);
    advance = 0;
    Pc studioA(dir.filePath(QStringLiteral("hung-a.sqlite")), 0, &advance);
    Pc studioB(dir.filePath(QStringLiteral("hung-b.sqlite")), 0, &advance);
    studioA.store->setShared(settings(db));
    studioB.store->setShared(settings(db));
    CallerInfo ann;
    ann.name = QStringLiteral("Ann Lee");
    ann.location = QStringLiteral("Leeds");
    // GIVEN Ann called studio B, and a call is ringing at studio A, both
    // in the shared history
    studioB.status(3, "ringing");
    studioB.recorder->ancillaryChanged(3, ann);
    advance += 30000;
    studioB.status(3, "on hook (idle)");
    QVERIFY(studioB.drained());
    studioA.status(1, "ringing");
    studioA.recorder->ancillaryChanged(1, ann);
    QVERIFY(studioA.drained());
    const qint64 ringing = studioA.recorder->openCall(1).id;
    QCOMPARE(studioA.store->calls().size(), 2);
    QCOMPARE(studioA.store->earlierCalls(unit, ann.name, ann.location, ringing).size(), 1);

    // WHEN the server hangs, its connections open and its kernel answering
    QVERIFY2(server.freeze(), qPrintable(server.errorString()));
    // (Should a read wait for it after all, it goes on after a while, so
    // that the test fails rather than hangs.)
    struct Watchdog
    {
        PostgresServer& server;
        std::atomic<bool> done{false};
        std::thread thread{[this] {
            for (int i = 0; i < 600 && !done; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            server.thaw();
        }};
        ~Watchdog()
        {
            done = true;
            thread.join();
        }
    } watchdog{server};
    // THEN reads give up on it and the file answers, which holds studio
    // A's own call alone
    QCOMPARE(studioA.store->calls().size(), 1);
    QVERIFY(studioA.store->earlierCalls(unit, ann.name, ann.location, ringing).isEmpty());
    QVERIFY(!studioA.store->sharedOnline());

    // WHEN it goes on, the shared history is read again
    QVERIFY2(server.thaw(), qPrintable(server.errorString()));
    watchdog.done = true;
    QTRY_COMPARE_WITH_TIMEOUT(studioA.store->calls().size(), 2, 30000);
    QCOMPARE(studioA.store->earlierCalls(unit, ann.name, ann.location, ringing).size(), 1);
}

void TestSharedCallLog::killWhileSendingLosesAndDoublesNothing()
{
    const QString db = QStringLiteral("killed");
    createDatabase(db);
    const QString path = dir.filePath(QStringLiteral("killed.sqlite"));
    // GIVEN a file whose outbox holds many calls (a PC that was offline
    // for a long show)
    const int total = 1500;
    {
        CallLogStore file(path);
        QVERIFY(file.isOpen());
        for (int i = 0; i < total; ++i) {
            QVERIFY(file.attach(completedCall(i, 1700000000000)).id);
        }
    }
    // WHEN the program sending it is killed in the middle
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(SHAREDLOGCHILD_PATH),
                {path, server.host(), QString::number(server.port()), db, logUser});
    QVERIFY(child.waitForStarted());
    child.write((logPassword + QLatin1Char('\n')).toUtf8());
    child.closeWriteChannel();
    QVERIFY(QTest::qWaitFor(
        [&] { return count(db, QStringLiteral("SELECT count(*) FROM zavi.sightings")) > 0; },
        30000));
    child.kill();
    QVERIFY(child.waitForFinished());
    const qint64 before = count(db, QStringLiteral("SELECT count(*) FROM zavi.sightings"));
    QVERIFY2(before < total, "the kill came after the last batch: make the outbox longer");
    // THEN the next program sends the rest, and every call is there once
    CallLogStore file(path);
    file.setShared(settings(db));
    QVERIFY(QTest::qWaitFor([&file] { return file.allSent(); }, 60000));
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.sightings")), qint64(total));
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls")), qint64(total));
    QCOMPARE(count(db, QStringLiteral("SELECT count(DISTINCT name) FROM zavi.calls")),
             qint64(total));
}

void TestSharedCallLog::twoClientsCreateTheSchemaAtOnce()
{
    // Several rounds: the two must meet in the middle of the creation.
    for (int round = 0; round < 4; ++round) {
        const QString db = QStringLiteral("together%1").arg(round);
        createDatabase(db);
        const SharedLogSettings s = settings(db);
        QSemaphore ready;
        QSemaphore go;
        SharedLogConnection::Status results[2];
        QString problems[2];
        auto client = [&](int i) {
            SharedLogConnection c(QStringLiteral("together-%1-%2").arg(round).arg(i));
            ready.release();
            go.acquire();
            results[i] = c.open(s, SharedLogConnection::SchemaAccess::CreateOrMigrate);
            problems[i] = c.problem();
        };
        std::thread a(client, 0);
        std::thread b(client, 1);
        ready.acquire(2);
        go.release(2);
        a.join();
        b.join();
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(results[i] == SharedLogConnection::Status::Ready, qPrintable(problems[i]));
        }
        QCOMPARE(server.value(db, QStringLiteral("SELECT value FROM zavi.schema_info"
                                                 " WHERE name = 'version'")),
                 QString::number(SharedLogConnection::schemaVersion));
    }
}

void TestSharedCallLog::refusedSchemas_data()
{
    QTest::addColumn<bool>("onOurs");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");

    using S = SharedLogConnection::Status;
    QTest::newRow("another program's tables")
        << false << QStringList{QStringLiteral("CREATE TABLE zavi.invoices (id integer)")}
        << int(S::ForeignSchema) << QStringLiteral("is not a ZAVI call log");
    QTest::newRow("another program's schema_info")
        << false
        << QStringList{QStringLiteral("CREATE TABLE zavi.schema_info (name text, value text)"),
                       QStringLiteral("INSERT INTO zavi.schema_info VALUES"
                                      " ('application', 'payroll'), ('version', '1')"),
                       QStringLiteral("GRANT SELECT ON zavi.schema_info TO zavi_log")}
        << int(S::ForeignSchema) << QStringLiteral("\"payroll\"");
    QTest::newRow("another owner's schema_info")
        << false
        << QStringList{QStringLiteral("CREATE TABLE zavi.schema_info (name text, value text)")}
        << int(S::ForeignSchema) << QStringLiteral("schema_info cannot be read");
    QTest::newRow("a column gone")
        << true << QStringList{QStringLiteral("ALTER TABLE zavi.calls DROP COLUMN name_key")}
        << int(S::DamagedSchema) << QStringLiteral("name_key");
    QTest::newRow("sightings gone")
        << true << QStringList{QStringLiteral("DROP TABLE zavi.sightings")} << int(S::DamagedSchema)
        << QStringLiteral("sightings");
    QTest::newRow("version not a number")
        << true
        << QStringList{QStringLiteral(
               "UPDATE zavi.schema_info SET value = 'x' WHERE name = 'version'")}
        << int(S::DamagedSchema) << QStringLiteral("\"x\"");
    QTest::newRow("a newer version")
        << true
        << QStringList{QStringLiteral(
               "UPDATE zavi.schema_info SET value = '99' WHERE name = 'version'")}
        << int(S::NewerSchema) << QStringLiteral("newer version of the program (schema 99)");
}

void TestSharedCallLog::refusedSchemas()
{
    QFETCH(bool, onOurs);
    QFETCH(QStringList, setup);
    QFETCH(int, status);
    QFETCH(QString, says);
    static int n = 0;
    const QString db = QStringLiteral("refused%1").arg(++n);
    createDatabase(db);
    // The program's own schema first, where the case damages it.
    if (onOurs) {
        SharedLogConnection first(QStringLiteral("refused-first"));
        QCOMPARE(first.open(settings(db), SharedLogConnection::SchemaAccess::CreateOrMigrate),
                 SharedLogConnection::Status::Ready);
    }
    QVERIFY2(server.exec(db, setup), qPrintable(server.errorString()));
    const QString before = server.value(
        db, QStringLiteral("SELECT string_agg(table_name, ',' ORDER BY table_name)"
                           " FROM information_schema.tables WHERE table_schema = 'zavi'"));

    for (auto access : {SharedLogConnection::SchemaAccess::CheckOnly,
                        SharedLogConnection::SchemaAccess::CreateOrMigrate}) {
        SharedLogConnection c(QStringLiteral("refused"));
        QCOMPARE(int(c.open(settings(db), access)), status);
        QVERIFY2(c.problem().contains(says), qPrintable(c.problem()));
    }
    // Left alone: nothing created, nothing dropped.
    QCOMPARE(server.value(db, QStringLiteral("SELECT string_agg(table_name, ',' ORDER BY"
                                             " table_name) FROM information_schema.tables"
                                             " WHERE table_schema = 'zavi'")),
             before);
}

void TestSharedCallLog::connectionProblems_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("sslMode");
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("says");

    using S = SharedLogConnection::Status;
    const QString db = QStringLiteral("problems");
    QTest::newRow("wrong password")
        << logUser << QStringLiteral("guess") << db << QStringLiteral("disable") << false
        << int(S::Authentication) << QStringLiteral("turned the user zavi_log away");
    QTest::newRow("unknown user") << QStringLiteral("nobody_here") << logPassword << db
                                  << QStringLiteral("disable") << false << int(S::Authentication)
                                  << QStringLiteral("turned the user nobody_here away");
    QTest::newRow("nothing listening")
        << logUser << logPassword << db << QStringLiteral("disable") << true << int(S::Refused)
        << QStringLiteral("refused the connection");
    QTest::newRow("TLS required, server without")
        << logUser << logPassword << db << QStringLiteral("require") << false << int(S::Tls)
        << QStringLiteral("TLS, mode require");
    // A mode smuggling in an option of its own never reaches the server.
    QTest::newRow("TLS mode with an option in it")
        << logUser << logPassword << db << QStringLiteral("disable;dbname=postgres") << false
        << int(S::Tls) << QStringLiteral("no such mode");
    QTest::newRow("no such database")
        << logUser << logPassword << QStringLiteral("elsewhere") << QStringLiteral("disable")
        << false << int(S::NoDatabase) << QStringLiteral("database elsewhere does not exist");
    QTest::newRow("no call log yet")
        << logUser << logPassword << db << QStringLiteral("disable") << false << int(S::NoSchema)
        << QStringLiteral("holds no call log yet");
}

void TestSharedCallLog::connectionProblems()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(QString, sslMode);
    QFETCH(bool, closedPort);
    QFETCH(int, status);
    QFETCH(QString, says);
    static bool created = false;
    if (!created) {
        createDatabase(QStringLiteral("problems"));
        created = true;
    }
    SharedLogSettings s = settings(database, user, password);
    s.sslMode = sslMode;
    if (closedPort) {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        s.port = probe.serverPort();
    }
    SharedLogConnection c(QStringLiteral("problems"));
    QCOMPARE(int(c.open(s, SharedLogConnection::SchemaAccess::CheckOnly)), status);
    QVERIFY2(c.problem().contains(says), qPrintable(c.problem()));
    // The password never shows in what the user reads.
    QVERIFY(!c.problem().contains(password));
}

void TestSharedCallLog::clearingNeedsTheRightToDelete()
{
    const QString db = QStringLiteral("clearing");
    createDatabase(db);
    advance = 0;
    Pc owner(dir.filePath(QStringLiteral("clearing-owner.sqlite")), 0, &advance);
    owner.store->setShared(settings(db));
    owner.status(2, "ringing");
    advance += 2000;
    owner.status(2, "on hook (idle)");
    owner.status(6, "on hold");
    QVERIFY(owner.drained());

    // GIVEN a screener's PC whose role may read and write but not delete
    Pc screen(dir.filePath(QStringLiteral("clearing-screener.sqlite")), 0, &advance);
    screen.store->setShared(settings(db, screener, screenerPassword));
    screen.status(6, "on screened hold");
    QVERIFY(screen.drained());
    QCOMPARE(screen.store->calls().size(), 2);
    // WHEN it clears, THEN it is refused and says why, and nothing went
    QVERIFY(!screen.store->clear());
    QVERIFY2(screen.store->problem().contains(QStringLiteral("may not delete calls")),
             qPrintable(screen.store->problem()));
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls")), qint64(2));
    // WHEN the owner clears, THEN the history is gone, and the call still
    // going on line 6 does not come back with the screener's next change
    QVERIFY2(owner.store->clear(), qPrintable(owner.store->problem()));
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls")), qint64(0));
    advance += 3000;
    screen.status(6, "remote (on air)");
    QVERIFY(screen.drained());
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls")), qint64(0));
    QCOMPARE(screen.store->calls().size(), 0);
}

QTEST_MAIN(TestSharedCallLog)
#include "tst_sharedcalllog.moc"
