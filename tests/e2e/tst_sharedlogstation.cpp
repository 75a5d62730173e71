// Two PCs of a station, each the real program in a profile and under a host
// name of its own, keep one shared call log on a real PostgreSQL server
// while the simulated unit runs its busy scenario: the server goes down and
// comes back, one PC is killed and started again, and both see every call
// end at the same moment. The server's calls are then compared with the
// unit's own record of its calls. And a PC quits promptly while the server
// hangs.
//
// ZAVI_SHARED_E2E_SECONDS sets how long the unit runs (150 s by default);
// the test prints the counts it compared.
#include "tests/support/postgresserver.h"
#include "tests/support/simunitprocess.h"
#include "tests/support/testpath.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString logUser = QStringLiteral("zavi_log");
const QString logPassword = QStringLiteral("station's secret");

// One PC: the real program, in a profile of its own, under its own host
// name (a UTS namespace), killed with the test should the test die.
class Pc : public QProcess
{
public:
    Pc(QString name, const PostgresServer& server, quint16 unitPort)
        : name(std::move(name)), server(server), unitPort(unitPort)
    {
        setProcessChannelMode(QProcess::MergedChannels);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
    }
    ~Pc() override
    {
        if (state() != QProcess::NotRunning) {
            QProcess::kill();
            waitForFinished(10000);
        }
    }

    bool makeProfile()
    {
        if (!home.isValid()) {
            return false;
        }
        QProcess profile;
        profile.setProcessChannelMode(QProcess::ForwardedChannels);
        profile.start(testPath(ZAVI_DEMO_PROFILE_PATH),
                      {QStringLiteral("--config-home"), home.filePath(QStringLiteral("config")),
                       QStringLiteral("--unit"), unitKey(), QStringLiteral("--user"),
                       QStringLiteral("screener"), QStringLiteral("--shared-log"),
                       QStringLiteral("%1:%2/zavi").arg(server.host()).arg(server.port()),
                       QStringLiteral("--shared-user"), logUser});
        profile.write((logPassword + QLatin1Char('\n')).toUtf8());
        profile.closeWriteChannel();
        return profile.waitForFinished(60000) && profile.exitStatus() == QProcess::NormalExit &&
               profile.exitCode() == 0;
    }

    bool launch()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        setProcessEnvironment(env);
        // unshare and sh both exec: the process is the program itself.
        QStringList args;
        if (geteuid() != 0) {
            args << QStringLiteral("--map-root-user");
        }
        args << QStringLiteral("--uts") << QStringLiteral("sh") << QStringLiteral("-c")
             << QStringLiteral("hostname \"$0\" && exec \"$@\"") << name
             << testPath(ZAVI_DESKTOP_PATH) << QStringLiteral("--connect") << unitKey();
        output += "--- starting\n";
        start(QStringLiteral("unshare"), args);
        return waitForStarted(30000);
    }

    void signal(int number)
    {
        ::kill(pid_t(processId()), number);
    }
    void collectOutput()
    {
        output += readAll();
    }
    QString unitKey() const
    {
        return QStringLiteral("127.0.0.1:%1").arg(unitPort);
    }

    const QString name;
    QByteArray output;

private:
    const PostgresServer& server;
    quint16 unitPort;
    QTemporaryDir home;
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    }
#endif
};

// A call as the unit recorded it; `end` -1 while it went on.
struct UnitCall
{
    uint line = 0;
    qint64 begin = 0;
    qint64 end = -1;
    QString name;
};

QVector<UnitCall> readRecord(const QString& path)
{
    QVector<UnitCall> calls;
    QHash<uint, int> open;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return calls;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 3) {
            continue;
        }
        const qint64 at = parts.at(0).toLongLong();
        const uint number = parts.at(2).toUInt();
        if (parts.at(1) == QLatin1String("begin")) {
            UnitCall c;
            c.line = number;
            c.begin = at;
            open.insert(number, calls.size());
            calls.append(c);
        } else if (open.contains(number)) {
            UnitCall& c = calls[open.take(number)];
            c.end = at;
            c.name = parts.mid(3).join(QLatin1Char(' '));
        }
    }
    return calls;
}

// When a PC was watching: [from, to] spans.
using Spans = QVector<QPair<qint64, qint64>>;

qint64 overlap(const Spans& spans, qint64 from, qint64 to)
{
    qint64 total = 0;
    for (const auto& s : spans) {
        total += std::max<qint64>(0, std::min(to, s.second) - std::max(from, s.first));
    }
    return total;
}

qint64 now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

class TestSharedLogStation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void twoPcsRecordEveryCallOnce();
    void quitsWhileTheServerHangs();

private:
    qint64 count(const QString& query)
    {
        return server.value(QStringLiteral("zavi"), query).toLongLong();
    }
    bool waitForSightings(const QString& host, qint64 since);
    void report(Pc& pc);

    PostgresServer server;
    QTemporaryDir work;
    std::unique_ptr<SimUnitProcess> unit;
};

void TestSharedLogStation::initTestCase()
{
    QVERIFY(work.isValid());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // As the README sets a station up.
    QVERIFY2(server.psql(
                 QStringLiteral("postgres"),
                 QStringLiteral("CREATE ROLE zavi_log LOGIN PASSWORD '%1';\n"
                                "CREATE DATABASE zavi;\n"
                                "\\c zavi\n"
                                "REVOKE ALL ON DATABASE zavi FROM PUBLIC;\n"
                                "GRANT CONNECT ON DATABASE zavi TO zavi_log;\n"
                                "CREATE SCHEMA zavi AUTHORIZATION zavi_log;\n")
                     .arg(QString(logPassword).replace(QLatin1String("'"), QLatin1String("''")))),
             qPrintable(server.errorString()));
}

void TestSharedLogStation::cleanup()
{
    if (QTest::currentTestFailed() && unit) {
        qWarning().noquote() << "unit log:\n" << unit->logTail(30);
    }
}

void TestSharedLogStation::report(Pc& pc)
{
    pc.collectOutput();
    if (QTest::currentTestFailed()) {
        qWarning().noquote() << pc.name << "said:\n" << QString::fromUtf8(pc.output.right(4000));
    }
}

bool TestSharedLogStation::waitForSightings(const QString& host, qint64 since)
{
    // A PC that runs sends what its window sees within a second or two;
    // the limit only ends a test that can no longer pass.
    return QTest::qWaitFor(
        [&] {
            return count(QStringLiteral("SELECT count(*) FROM zavi.sightings WHERE host = '%1'"
                                        " AND changed_at >= %2")
                             .arg(host)
                             .arg(since)) > 0;
        },
        120000);
}

void TestSharedLogStation::twoPcsRecordEveryCallOnce()
{
    const int seconds = qEnvironmentVariableIsSet("ZAVI_SHARED_E2E_SECONDS")
                            ? qEnvironmentVariableIntValue("ZAVI_SHARED_E2E_SECONDS")
                            : 150;
    const QString record = work.filePath(QStringLiteral("unit-calls.txt"));
    unit = std::make_unique<SimUnitProcess>(testPath(ZAVI_SIMUNIT_PATH));
    QVERIFY(unit->start({QStringLiteral("--accept-any"), QStringLiteral("--scenario"),
                         QStringLiteral("busy"), QStringLiteral("--seed"), QStringLiteral("35"),
                         QStringLiteral("--call-record"), record}));
    Pc a(QStringLiteral("pc-a"), server, unit->port());
    Pc b(QStringLiteral("pc-b"), server, unit->port());
    QVERIFY(a.makeProfile());
    QVERIFY(b.makeProfile());

    // GIVEN both PCs watch the unit and write to the shared log
    const qint64 started = now();
    QVERIFY(a.launch());
    QVERIFY(b.launch());
    QVERIFY2(waitForSightings(a.name, started), "pc-a sends nothing");
    QVERIFY2(waitForSightings(b.name, started), "pc-b sends nothing");
    Spans aUp{{now(), 0}};
    Spans bUp{{now(), 0}};
    QElapsedTimer run;
    run.start();
    const qint64 total = qint64(seconds) * 1000;
    auto runUntil = [&](qint64 ms) {
        while (run.elapsed() < ms) {
            QTest::qWait(200);
            a.collectOutput();
            b.collectOutput();
        }
    };

    // WHEN the server goes down for a while and comes back
    runUntil(total / 5);
    QVERIFY2(server.stop(), qPrintable(server.errorString()));
    runUntil(total / 5 + 15000);
    QVERIFY2(server.restart(), qPrintable(server.errorString()));
    // and one PC is killed and started again a few seconds later
    runUntil(total / 2);
    b.signal(SIGKILL);
    QVERIFY(b.waitForFinished(30000));
    bUp.last().second = now();
    runUntil(total / 2 + 5000);
    const qint64 restarted = now();
    QVERIFY(b.launch());
    if (!waitForSightings(b.name, restarted)) {
        // Seen once under load and not since: what the PC said is the lead.
        b.collectOutput();
        QFAIL(qPrintable(QStringLiteral("pc-b sends nothing after its restart; it said:\n") +
                         QString::fromUtf8(b.output.right(4000))));
    }
    bUp.append({now(), 0});
    runUntil(total);
    // and both PCs see every call end at once, then quit as a user does
    for (uint line = 1; line <= 12; ++line) {
        QVERIFY(unit->command(QStringLiteral("hangup %1").arg(line)));
    }
    const qint64 hungUp = now();
    QTest::qWait(3000);
    aUp.last().second = bUp.last().second = now();
    for (Pc* pc : {&a, &b}) {
        pc->signal(SIGTERM);
    }
    for (Pc* pc : {&a, &b}) {
        QVERIFY(pc->waitForFinished(30000));
        report(*pc);
        QCOMPARE(pc->exitStatus(), QProcess::NormalExit);
        QCOMPARE(pc->exitCode(), 0);
    }
    const qint64 quit = now();

    // THEN the server holds each of the unit's calls exactly once, none open
    const QVector<UnitCall> unitCalls = readRecord(record);
    QVERIFY(!unitCalls.isEmpty());
    struct ServerCall
    {
        uint line;
        qint64 started;
        qint64 ended;
        bool endUnseen;
        QString seenBy;
        QString name;
    };
    QVector<ServerCall> serverCalls;
    {
        const QString rows =
            server.value(QStringLiteral("zavi"),
                         QStringLiteral("SELECT string_agg(concat_ws(chr(31), line, started,"
                                        " COALESCE(ended, -1), end_unseen, seen_by, name), chr(30)"
                                        " ORDER BY id) FROM zavi.calls"));
        for (const QString& row : rows.split(QChar(30), Qt::SkipEmptyParts)) {
            const QStringList f = row.split(QChar(31));
            QCOMPARE(f.size(), 6);
            serverCalls.append({f.at(0).toUInt(), f.at(1).toLongLong(), f.at(2).toLongLong(),
                                f.at(3) == QLatin1String("1"), f.at(4), f.at(5)});
        }
    }
    // A server call belongs to the unit's call on its line (lines as on
    // screen, 1 for line_id 0) that had begun when it started.
    const qint64 slack = 5000;
    QVector<int> matches(unitCalls.size(), 0);
    QVector<int> serverIndex(unitCalls.size(), -1);
    int invented = 0;
    for (int s = 0; s < serverCalls.size(); ++s) {
        const ServerCall& sc = serverCalls.at(s);
        int best = -1;
        for (int u = 0; u < unitCalls.size(); ++u) {
            const UnitCall& uc = unitCalls.at(u);
            if (uc.line == sc.line + 1 && uc.begin - slack <= sc.started &&
                (uc.end < 0 || sc.started <= uc.end + slack) &&
                (best < 0 || uc.begin > unitCalls.at(best).begin)) {
                best = u;
            }
        }
        if (best < 0) {
            ++invented;
            qWarning().noquote() << "a call the unit never had: line" << sc.line << "started"
                                 << sc.started << "seen by" << sc.seenBy;
            continue;
        }
        ++matches[best];
        serverIndex[best] = s;
    }
    int watched = 0;
    int once = 0;
    int doubled = 0;
    int lost = 0;
    int bothWanted = 0;
    int bothSeen = 0;
    int endsWrong = 0;
    int namesWrong = 0;
    const qint64 firstWatched = std::min(aUp.first().first, bUp.first().first);
    for (int u = 0; u < unitCalls.size(); ++u) {
        const UnitCall& uc = unitCalls.at(u);
        const qint64 end = uc.end < 0 ? quit : uc.end;
        // Calls over before any PC watched, or begun as they quit, are no
        // PC's to record.
        if (end < firstWatched + slack || uc.begin > hungUp) {
            continue;
        }
        ++watched;
        if (matches.at(u) == 0) {
            ++lost;
            qWarning().noquote() << "lost: line" << uc.line << "from" << uc.begin << "to" << uc.end;
            continue;
        }
        if (matches.at(u) > 1) {
            ++doubled;
            qWarning().noquote() << "doubled:" << matches.at(u) << "records of line" << uc.line
                                 << "from" << uc.begin << "to" << uc.end;
            continue;
        }
        ++once;
        const ServerCall& sc = serverCalls.at(serverIndex.at(u));
        // Both PCs in seen_by where both watched it a while.
        if (overlap(aUp, uc.begin, end) > slack && overlap(bUp, uc.begin, end) > slack) {
            ++bothWanted;
            if (sc.seenBy.contains(a.name) && sc.seenBy.contains(b.name)) {
                ++bothSeen;
            } else {
                qWarning().noquote() << "seen by" << sc.seenBy << "only: line" << uc.line << "from"
                                     << uc.begin << "to" << uc.end;
            }
        }
        // An end the PCs saw is where the unit ended it.
        if (uc.end >= 0 && uc.end < aUp.last().second - slack &&
            (sc.endUnseen || qAbs(sc.ended - uc.end) > slack)) {
            ++endsWrong;
            qWarning().noquote() << "ended at" << sc.ended << (sc.endUnseen ? "(unseen)" : "")
                                 << "for the unit's end" << uc.end << "on line" << uc.line;
        }
        if (uc.end >= 0 && !uc.name.isEmpty() && sc.name != uc.name) {
            ++namesWrong;
            qWarning().noquote() << "name" << sc.name << "for" << uc.name << "on line" << uc.line;
        }
    }
    const qint64 open =
        count(QStringLiteral("SELECT count(*) FROM zavi.calls WHERE ended IS NULL"));
    const int deadlocks = server.log().count(QStringLiteral("deadlock detected"));
    qInfo().noquote() << QStringLiteral(
                             "%1 s: %2 calls of the unit watched, %3 once, %4 doubled, %5 lost, "
                             "%6 invented, %7 open, %8 of %9 seen by both PCs, %10 ends and %11 "
                             "names astray, %12 deadlocks, %13 server calls")
                             .arg(seconds)
                             .arg(watched)
                             .arg(once)
                             .arg(doubled)
                             .arg(lost)
                             .arg(invented)
                             .arg(open)
                             .arg(bothSeen)
                             .arg(bothWanted)
                             .arg(endsWrong)
                             .arg(namesWrong)
                             .arg(deadlocks)
                             .arg(serverCalls.size());
    QVERIFY(watched > 0);
    QCOMPARE(once, watched);
    QCOMPARE(invented, 0);
    QCOMPARE(open, qint64(0));
    QCOMPARE(bothSeen, bothWanted);
    QCOMPARE(endsWrong, 0);
    QCOMPARE(namesWrong, 0);
    QCOMPARE(deadlocks, 0);
}

void TestSharedLogStation::quitsWhileTheServerHangs()
{
    if (!unit) {
        unit = std::make_unique<SimUnitProcess>(testPath(ZAVI_SIMUNIT_PATH));
        QVERIFY(unit->start({QStringLiteral("--accept-any"), QStringLiteral("--scenario"),
                             QStringLiteral("busy")}));
    }
    Pc pc(QStringLiteral("pc-c"), server, unit->port());
    QVERIFY(pc.makeProfile());
    const qint64 started = now();
    QVERIFY(pc.launch());
    QVERIFY2(waitForSightings(pc.name, started), "pc-c sends nothing");
    // GIVEN the server hangs: its connections open, nothing answered
    QVERIFY2(server.freeze(), qPrintable(server.errorString()));
    QTest::qWait(1500); // calls change meanwhile, to be sent
    // WHEN the program is closed THEN it ends within a few seconds, as
    // usual, though its last changes cannot reach the server
    QElapsedTimer closing;
    closing.start();
    pc.signal(SIGTERM);
    const bool ended = pc.waitForFinished(5000);
    const qint64 took = closing.elapsed();
    QVERIFY2(server.thaw(), qPrintable(server.errorString()));
    if (!ended) {
        pc.waitForFinished(60000);
    }
    report(pc);
    QVERIFY2(ended, qPrintable(QStringLiteral("still running %1 ms after SIGTERM").arg(took)));
    QCOMPARE(pc.exitStatus(), QProcess::NormalExit);
    QCOMPARE(pc.exitCode(), 0);
    qInfo().noquote() << "closed in" << took << "ms with the server hung";
}

QTEST_GUILESS_MAIN(TestSharedLogStation)
#include "tst_sharedlogstation.moc"
