#include "calllog/calllogstore.h"
#include "calllog/callrecorder.h"
#include "calllog/shared/sharedlogconnection.h"
#include "calllog/shared/sharedlogsender.h"
#include "tests/support/postgresserver.h"
#include "tests/support/testpath.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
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

// What the shared history answers to a read, waited for; false when the
// store did not ask it or it did not answer.
template <typename Ask, typename Signal>
bool answer(CallLogStore& store, Ask ask, Signal told, QVector<CallRecord>* out)
{
    QSignalSpy read(&store, told);
    const quint64 ticket = ask();
    if (!ticket) {
        return false;
    }
    return QTest::qWaitFor(
        [&] {
            for (const QList<QVariant>& args : std::as_const(read)) {
                if (args.at(0).toULongLong() == ticket) {
                    *out = args.at(1).value<QVector<CallRecord>>();
                    return true;
                }
            }
            return false;
        },
        30000);
}

bool sharedCalls(CallLogStore& store, QVector<CallRecord>* out, const QString& filter = QString())
{
    return answer(
        store, [&] { return store.askCalls(filter); }, &CallLogStore::callsRead, out);
}

bool sharedEarlierCalls(CallLogStore& store, const QString& unitKey, const QString& name,
                        const QString& location, qint64 callId, QVector<CallRecord>* out)
{
    return answer(
        store, [&] { return store.askEarlierCalls(unitKey, name, location, callId); },
        &CallLogStore::earlierCallsRead, out);
}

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
    void restartedPcRejoinsTheCall();
    void writesAtOnceLoseNothing_data();
    void writesAtOnceLoseNothing();
    void twoClientsCreateTheSchemaAtOnce();
    void refusedSchemas_data();
    void refusedSchemas();
    void connectionProblems_data();
    void connectionProblems();
    void clearingNeedsTheRightToDelete();
    void readmeSqlWorksAsWritten();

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
                            " GRANT SELECT ON TABLES TO zavi_screener")}),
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
    QVector<CallRecord> calls;
    QVERIFY(sharedCalls(*host.store, &calls));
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
    QVERIFY(sharedCalls(*screen.store, &calls));
    QCOMPARE(calls.size(), 1);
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
    QVector<CallRecord> earlier;
    QVERIFY(sharedEarlierCalls(*studioB.store, unit, QStringLiteral("bob  JONES"), bob.location,
                               now, &earlier));
    QCOMPARE(earlier.size(), 1);
    QCOMPARE(earlier.first().line, 1u);
    // and its search shows both
    QVector<CallRecord> found;
    QVERIFY(sharedCalls(*studioB.store, &found, QStringLiteral("bob")));
    QCOMPARE(found.size(), 2);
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
    QVector<CallRecord> calls;
    QVERIFY(sharedCalls(*studioA.store, &calls));
    QCOMPARE(calls.size(), 2);
    QVERIFY(sharedEarlierCalls(*studioA.store, unit, ann.name, ann.location, ringing, &calls));
    QCOMPARE(calls.size(), 1);

    // WHEN the server hangs, its connections open and its kernel answering
    QVERIFY2(server.freeze(), qPrintable(server.errorString()));
    // (Should anything wait for it after all, it goes on after a while,
    // so that the test fails rather than hangs.)
    struct Watchdog
    {
        PostgresServer& server;
        std::atomic<bool> done{false};
        std::atomic<bool> thawed{false};
        std::thread thread{[this] {
            for (int i = 0; i < 600 && !done; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            thawed = !done;
            server.thaw();
        }};
        ~Watchdog()
        {
            done = true;
            thread.join();
        }
    } watchdog{server};
    // THEN a read is asked and answered by the file at once, which holds
    // studio A's own call alone; the shared answer does not come
    QSignalSpy read(studioA.store.get(), &CallLogStore::callsRead);
    const quint64 owed = studioA.store->askCalls();
    QVERIFY(owed);
    QCOMPARE(studioA.store->calls().size(), 1);
    QVERIFY(studioA.store->earlierCalls(unit, ann.name, ann.location, ringing).isEmpty());
    // and once the read is late the window says so, and no new read is
    // asked of the server
    QTRY_VERIFY_WITH_TIMEOUT(
        studioA.store->sharedState().startsWith(QStringLiteral("Shared log offline")), 20000);
    QCOMPARE(studioA.store->askCalls(), quint64(0));
    QVERIFY(read.isEmpty());
    // WHEN studio B's log moves to its own file and back, THEN neither
    // move waits for the server (the watchdog would thaw it)
    QSignalSpy moved(studioB.store.get(), &CallLogStore::sharedStateChanged);
    studioB.store->setShared(SharedLogSettings());
    QVERIFY(studioB.store->sharedState().isEmpty());
    studioB.store->setShared(settings(db));
    QVERIFY(studioB.store->sharedState().startsWith(QStringLiteral("Shared log offline")));
    QCOMPARE(moved.size(), 2);
    QVERIFY(!watchdog.thawed);

    // WHEN it goes on, the read owed is answered and the shared history
    // read again
    QVERIFY2(server.thaw(), qPrintable(server.errorString()));
    watchdog.done = true;
    QTRY_VERIFY_WITH_TIMEOUT(!read.isEmpty(), 30000);
    QCOMPARE(read.first().at(0).toULongLong(), owed);
    QCOMPARE(read.first().at(1).value<QVector<CallRecord>>().size(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(sharedCalls(*studioA.store, &calls), 30000);
    QCOMPARE(calls.size(), 2);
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
    child.start(testPath(SHAREDLOGCHILD_PATH),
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

void TestSharedCallLog::restartedPcRejoinsTheCall()
{
    const QString db = QStringLiteral("rejoin");
    createDatabase(db);
    advance = 0;
    const QString screenFile = dir.filePath(QStringLiteral("rejoin-screener.sqlite"));
    Pc host(dir.filePath(QStringLiteral("rejoin-host.sqlite")), 0, &advance);
    host.store->setShared(settings(db));
    auto screen = std::make_unique<Pc>(screenFile, 0, &advance);
    screen->store->setShared(settings(db));
    // GIVEN both PCs see line 5 ring
    host.status(5, "ringing");
    screen->status(5, "ringing");
    QVERIFY(host.drained());
    QVERIFY(screen->drained());
    // WHEN the screener's program goes away while the call goes on, and
    // starts again after it went on air
    screen.reset();
    advance += 8000;
    host.status(5, "on air");
    advance += 4000;
    screen = std::make_unique<Pc>(screenFile, 0, &advance);
    screen->store->setShared(settings(db));
    screen->status(5, "remote (on air)", 4);
    QVERIFY(host.drained());
    QVERIFY(screen->drained());
    // THEN its new view joins the same call
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls")), qint64(1));
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.sightings")), qint64(3));
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls WHERE ended IS NULL")),
             qint64(1));
    // WHEN the host sees the call end while the screener's PC has lost it
    // again (its view still open on the server)
    advance += 20000;
    host.status(5, "on hook (idle)");
    QVERIFY(host.drained());
    // THEN the call is ended at once, where the host saw it end
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls WHERE ended IS NULL"
                                      " OR end_unseen = 1")),
             qint64(0));
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.sightings WHERE ended IS NULL")),
             qint64(1));
}

void TestSharedCallLog::writesAtOnceLoseNothing_data()
{
    QTest::addColumn<bool>("crossed");
    // Both PCs see the same call end within milliseconds: each merge must
    // read the other's sighting, or the call keeps a stale total.
    QTest::newRow("both end one call") << false;
    // Two batches touching the same two calls in opposite orders: each
    // would hold one row the other waits for.
    QTest::newRow("two calls in opposite orders") << true;
}

void TestSharedCallLog::writesAtOnceLoseNothing()
{
    QFETCH(bool, crossed);
    static int n = 0;
    const QString db = QStringLiteral("atonce%1").arg(++n);
    createDatabase(db);
    const SharedLogSettings s = settings(db);
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    auto sighting = [&](const QString& pc, uint line, qint64 revision) {
        SharedLogConnection::Sighting v;
        v.call.unitKey = unit;
        v.call.line = line;
        v.call.started = v.call.rang = v.call.phaseSince = start + line * 10;
        v.call.phase = CallRecord::Phase::Ringing;
        v.call.lastSeen = start + 1000;
        v.uuid = QStringLiteral("%1-line%2").arg(pc).arg(line);
        v.revision = revision;
        v.changedAt = start + revision;
        return v;
    };
    // GIVEN PCs a and b each see a call ringing on lines 1 and 2
    {
        SharedLogConnection setup(QStringLiteral("atonce-setup"));
        QCOMPARE(setup.open(s, SharedLogConnection::SchemaAccess::CreateOrMigrate),
                 SharedLogConnection::Status::Ready);
        for (const QString& pc : {QStringLiteral("a"), QStringLiteral("b")}) {
            QVERIFY2(setup.send({sighting(pc, 1, 1), sighting(pc, 2, 1)}, pc, pc),
                     qPrintable(setup.problem()));
        }
    }
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls")), qint64(2));
    // WHEN both send the calls' end at once, a held on line 1 and b on
    // air, while another session holds the calls' rows a moment (as
    // any write of them does)
    auto ended = [&](const QString& pc, uint line) {
        SharedLogConnection::Sighting v = sighting(pc, line, 2);
        v.call.ended = v.call.lastSeen = start + 60000;
        v.call.phase = CallRecord::Phase::Idle;
        (pc == QLatin1String("a") ? v.call.holdSeconds : v.call.airSeconds) =
            pc == QLatin1String("a") ? 30 : 40;
        return v;
    };
    const QVector<SharedLogConnection::Sighting> batches[2] = {
        {ended(QStringLiteral("a"), 1), ended(QStringLiteral("a"), 2)},
        crossed ? QVector<SharedLogConnection::Sighting>{ended(QStringLiteral("b"), 2),
                                                         ended(QStringLiteral("b"), 1)}
                : QVector<SharedLogConnection::Sighting>{ended(QStringLiteral("b"), 1)}};
    QSqlDatabase holder =
        QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("atonce-holder"));
    holder.setHostName(s.host);
    holder.setPort(s.port);
    holder.setDatabaseName(db);
    holder.setUserName(logUser);
    holder.setPassword(logPassword);
    QVERIFY2(holder.open(), qPrintable(holder.lastError().text()));
    QSqlQuery hold(holder);
    QVERIFY(hold.exec(QStringLiteral("BEGIN")));
    QVERIFY(hold.exec(QStringLiteral("SELECT id FROM zavi.calls FOR UPDATE")));
    QSemaphore opened;
    bool sent[2] = {false, false};
    QString problems[2];
    auto pc = [&](int i) {
        SharedLogConnection c(QStringLiteral("atonce-%1").arg(i));
        if (c.open(s, SharedLogConnection::SchemaAccess::CheckOnly) ==
            SharedLogConnection::Status::Ready) {
            opened.release();
            sent[i] = c.send(batches[i], i ? QStringLiteral("b") : QStringLiteral("a"),
                             i ? QStringLiteral("b") : QStringLiteral("a"));
        } else {
            opened.release();
        }
        problems[i] = c.problem();
    };
    std::thread a(pc, 0);
    std::thread b(pc, 1);
    opened.acquire(2);
    // Both wait, on the rows or on each other, before the rows go free.
    const bool bothWaiting = QTest::qWaitFor(
        [&] {
            return count(db, QStringLiteral("SELECT count(*) FROM pg_locks l JOIN"
                                            " pg_stat_activity p ON p.pid = l.pid"
                                            " WHERE NOT l.granted AND p.datname = '%1'")
                                 .arg(db)) >= 2;
        },
        30000);
    QVERIFY(hold.exec(QStringLiteral("COMMIT")));
    a.join();
    b.join();
    hold = QSqlQuery();
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("atonce-holder"));
    QVERIFY(bothWaiting);
    // THEN neither fails (a deadlock aborts one), and each call is the
    // merge of both views: ended, with both totals
    QVERIFY2(sent[0], qPrintable(problems[0]));
    QVERIFY2(sent[1], qPrintable(problems[1]));
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls WHERE ended IS NULL")),
             qint64(0));
    QCOMPARE(server.value(db, QStringLiteral("SELECT hold_seconds || '/' || air_seconds"
                                             " FROM zavi.calls WHERE line = 1")),
             QStringLiteral("30/40"));
    if (crossed) {
        QCOMPARE(server.value(db, QStringLiteral("SELECT hold_seconds || '/' || air_seconds"
                                                 " FROM zavi.calls WHERE line = 2")),
                 QStringLiteral("30/40"));
    }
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
    // Every new call would be taken for one from before such a clear.
    QTest::newRow("cleared up to tomorrow")
        << true
        << QStringList{QStringLiteral(
               "UPDATE zavi.schema_info SET value = ((extract(epoch FROM now()) + 86400)"
               " * 1000)::bigint::text WHERE name = 'cleared_before'")}
        << int(S::DamagedSchema) << QStringLiteral("a time still to come");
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
    // (as the README grants it, once the tables are there)
    QVERIFY2(server.exec(db, {QStringLiteral("GRANT SELECT, INSERT, UPDATE ON zavi.calls,"
                                             " zavi.sightings TO zavi_screener")}),
             qPrintable(server.errorString()));

    // GIVEN a screener's PC whose role may read and write but not delete
    Pc screen(dir.filePath(QStringLiteral("clearing-screener.sqlite")), 0, &advance);
    screen.store->setShared(settings(db, screener, screenerPassword));
    screen.status(6, "on screened hold");
    QVERIFY(screen.drained());
    QVector<CallRecord> calls;
    QVERIFY(sharedCalls(*screen.store, &calls));
    QCOMPARE(calls.size(), 2);
    // WHEN it clears, THEN it is refused and says why, and nothing went
    QSignalSpy refused(screen.store.get(), &CallLogStore::clearRefused);
    QVERIFY(screen.store->clear());
    QVERIFY(refused.wait(30000));
    QVERIFY2(refused.first().at(0).toString().contains(QStringLiteral("may not delete calls")),
             qPrintable(refused.first().at(0).toString()));
    QVERIFY2(screen.store->problem().contains(QStringLiteral("may not delete calls")),
             qPrintable(screen.store->problem()));
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls")), qint64(2));
    QCOMPARE(screen.store->calls().size(), 1);
    // WHEN the owner clears, THEN the history is gone, and the call still
    // going on line 6 does not come back with the screener's next change
    QSignalSpy cleared(owner.store.get(), &CallLogStore::cleared);
    QVERIFY2(owner.store->clear(), qPrintable(owner.store->problem()));
    QVERIFY(cleared.wait(30000));
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls")), qint64(0));
    QVERIFY(owner.store->calls().isEmpty());
    advance += 3000;
    screen.status(6, "remote (on air)");
    QVERIFY(screen.drained());
    QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM zavi.calls")), qint64(0));
    QVERIFY(sharedCalls(*screen.store, &calls));
    QCOMPARE(calls.size(), 0);
}

void TestSharedCallLog::readmeSqlWorksAsWritten()
{
    // GIVEN a new server and the README's SQL blocks for the shared log,
    // each run as written in a new psql connection
    QFile readme(testPath(README_PATH));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const int section = text.indexOf(QStringLiteral("### A station-wide shared log"));
    QVERIFY(section >= 0);
    QStringList blocks;
    const QRegularExpression block(QStringLiteral("```sql\\n(.*?)```"),
                                   QRegularExpression::DotMatchesEverythingOption);
    for (auto m = block.globalMatch(text, section); m.hasNext();) {
        blocks.append(m.next().captured(1));
    }
    QCOMPARE(blocks.size(), 2);
    auto passwordOf = [](const QString& sql) {
        return QRegularExpression(QStringLiteral("PASSWORD '([^']*)'")).match(sql).captured(1);
    };
    PostgresServer fresh;
    QVERIFY2(fresh.start(), qPrintable(fresh.errorString()));
    QVERIFY2(fresh.psql(QStringLiteral("postgres"), blocks.at(0)), qPrintable(fresh.errorString()));
    SharedLogSettings owner;
    owner.enabled = true;
    owner.host = fresh.host();
    owner.port = fresh.port();
    owner.database = QStringLiteral("zavi");
    owner.user = QStringLiteral("zavi_log");
    owner.password = passwordOf(blocks.at(0));
    owner.sslMode = QStringLiteral("disable");
    {
        SharedLogConnection first(QStringLiteral("readme-owner"));
        QVERIFY2(first.open(owner, SharedLogConnection::SchemaAccess::CreateOrMigrate) ==
                     SharedLogConnection::Status::Ready,
                 qPrintable(first.problem()));
    }
    QVERIFY2(fresh.psql(QStringLiteral("postgres"), blocks.at(1)), qPrintable(fresh.errorString()));

    // WHEN a screener's PC logs in with the second block's role
    SharedLogSettings screen = owner;
    screen.user = QStringLiteral("zavi_screener");
    screen.password = passwordOf(blocks.at(1));
    SharedLogConnection pc(QStringLiteral("readme-screener"));
    QVERIFY2(pc.open(screen, SharedLogConnection::SchemaAccess::CheckOnly) ==
                 SharedLogConnection::Status::Ready,
             qPrintable(pc.problem()));
    // THEN it adds and changes calls
    SharedLogConnection::Sighting s;
    s.call = completedCall(1, QDateTime::currentMSecsSinceEpoch());
    s.uuid = QStringLiteral("readme-call");
    s.revision = 1;
    s.changedAt = s.call.started;
    QVERIFY2(pc.send({s}, QStringLiteral("screener"), QStringLiteral("screener")),
             qPrintable(pc.problem()));
    s.revision = 2;
    s.call.name = QStringLiteral("Changed");
    QVERIFY2(pc.send({s}, QStringLiteral("screener"), QStringLiteral("screener")),
             qPrintable(pc.problem()));
    QCOMPARE(fresh.value(QStringLiteral("zavi"), QStringLiteral("SELECT name FROM zavi.calls")),
             QStringLiteral("Changed"));
    // and touches nothing else: not the schema's version or clear, no
    // deletes
    QSqlQuery q(pc.database());
    for (const char* forbidden :
         {"UPDATE zavi.schema_info SET value = '99' WHERE name = 'version'",
          "UPDATE zavi.schema_info SET value = '9999999999999' WHERE name = 'cleared_before'",
          "DELETE FROM zavi.sightings", "DELETE FROM zavi.calls", "TRUNCATE zavi.calls",
          "CREATE TABLE zavi.other (id integer)", "ALTER TABLE zavi.calls ADD COLUMN x integer"}) {
        QVERIFY2(!q.exec(QLatin1String(forbidden)), forbidden);
        QCOMPARE(q.lastError().nativeErrorCode(), QStringLiteral("42501"));
    }
    QCOMPARE(
        fresh.value(QStringLiteral("zavi"),
                    QStringLiteral("SELECT value FROM zavi.schema_info WHERE name = 'version'")),
        QString::number(SharedLogConnection::schemaVersion));
}

QTEST_MAIN(TestSharedCallLog)
#include "tst_sharedcalllog.moc"
