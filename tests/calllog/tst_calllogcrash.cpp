// Programs writing the log as separate processes: one killed in the middle
// of a call, and of a write, leaves a log that opens with every earlier call
// intact and the open call closed where it was last seen; two writing one
// file at once keep every call of both.
#include "calllog/calllogstore.h"
#include "tests/support/testpath.h"

#include <QDateTime>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

constexpr qint64 base = 1700000000000;

// Checks one completed call as the child wrote it.
void checkCompleted(const CallRecord& c, const QString& unit)
{
    const int i = c.name.mid(7).toInt();
    QCOMPARE(c.unitKey, unit);
    QCOMPARE(c.name, QStringLiteral("Caller %1").arg(i));
    QCOMPARE(c.location, QStringLiteral("Town %1").arg(i));
    QCOMPARE(c.topic, QStringLiteral("Topic %1").arg(i));
    QCOMPARE(c.started, base + i * 60000);
    QCOMPARE(c.ended, c.started + 60000);
    QCOMPARE(c.answered, c.started + 5000);
    QCOMPARE(c.holdSeconds, 20);
    QCOMPARE(c.airSeconds, 30);
    QCOMPARE(c.line, uint(i % 12));
}

bool startChild(QProcess& child, const QString& path, int completed, const QString& unit,
                int pauseMs = 2, qint64 from = base)
{
    child.start(
        testPath(CALLLOGCHILD_PATH),
        {path, QString::number(completed), unit, QString::number(pauseMs), QString::number(from)});
    return child.waitForStarted();
}

} // namespace

class TestCallLogCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedMidCallKeepsEarlierCalls();
    void twoProgramsShareOneFile();
    void aKilledRunsCallsCloseAtTheNextStart();
};

void TestCallLogCrash::killedMidCallKeepsEarlierCalls()
{
    constexpr int completed = 40;
    const QString unit = QStringLiteral("studio:8080");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("calllog.sqlite"));
    QRandomGenerator random(20261216);
    for (int round = 0; round < 5; ++round) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        QProcess child;
        QVERIFY2(startChild(child, path, completed, unit), qPrintable(child.errorString()));
        QVERIFY(child.waitForReadyRead(20000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("stored"));
        // Somewhere in the stream of writes of the open call.
        QThread::msleep(random.bounded(5, 120));
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        {
            // The file is sound as SQLite sees it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "check");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));

        CallLogStore store(path);
        QVERIFY(store.isOpen());
        const QVector<CallRecord> calls = store.calls();
        int seen = 0;
        qint64 highestId = 0;
        for (const CallRecord& c : calls) {
            highestId = std::max(highestId, c.id);
            if (c.name == QLatin1String("Open caller")) {
                // The open call, as of some write before the kill, closed
                // when it was last seen and marked so.
                QCOMPARE(c.topic, QStringLiteral("Open %1").arg(c.holdSeconds));
                QCOMPARE(c.lastSeen, c.started + c.holdSeconds * 1000);
                QCOMPARE(c.ended, c.lastSeen);
                QVERIFY(c.endUnseen);
                continue;
            }
            checkCompleted(c, unit);
            QVERIFY(!c.endUnseen);
            ++seen;
        }
        QCOMPARE(seen, completed);
        QCOMPARE(calls.size(), completed + 1);
        // The log goes on where it stopped.
        CallRecord next;
        next.unitKey = unit;
        next.started = base + 1000LL * 24 * 3600 * 1000;
        next.lastSeen = next.started;
        QVERIFY(store.attach(next).id > highestId);
    }
}

void TestCallLogCrash::twoProgramsShareOneFile()
{
    // GIVEN no log yet, and two programs that start at the same moment
    constexpr int completed = 150;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("calllog.sqlite"));
    const QString units[] = {QStringLiteral("studio:8080"), QStringLiteral("screener:8080")};
    std::unique_ptr<QProcess> children[2];
    for (int i = 0; i < 2; ++i) {
        children[i] = std::make_unique<QProcess>();
        // A program writes a call at most a few times a second (batched
        // once a second, at once on a change of phase): twenty writes a
        // second still race the other program hard, where a loop holding
        // the lock nearly all the time would starve the other's writes
        // under a sanitizer's slowness, as no real pair of programs does.
        QVERIFY2(startChild(*children[i], path, completed, units[i], 50),
                 qPrintable(children[i]->errorString()));
    }
    // WHEN both add their calls and then write their open calls over and over
    for (auto& child : children) {
        QVERIFY2(child->waitForReadyRead(60000),
                 qPrintable(QStringLiteral("exit code %1: %2")
                                .arg(child->exitCode())
                                .arg(QString::fromLocal8Bit(child->readAllStandardError()))));
        QCOMPARE(child->readLine().trimmed(), QByteArray("stored"));
    }
    QThread::msleep(100);
    for (auto& child : children) {
        child->kill();
        QVERIFY(child->waitForFinished(5000));
    }

    // THEN every call of each is there once, as its program wrote it
    CallLogStore store(path);
    QVERIFY(store.isOpen());
    const QVector<CallRecord> calls = store.calls();
    QCOMPARE(calls.size(), 2 * (completed + 1));
    QSet<qint64> ids;
    for (const QString& unit : units) {
        QSet<QString> names;
        for (const CallRecord& c : calls) {
            ids.insert(c.id);
            if (c.unitKey != unit) {
                continue;
            }
            names.insert(c.name);
            if (c.name == QLatin1String("Open caller")) {
                QCOMPARE(c.topic, QStringLiteral("Open %1").arg(c.holdSeconds));
            } else {
                checkCompleted(c, unit);
            }
        }
        QCOMPARE(names.size(), completed + 1);
    }
    QCOMPARE(ids.size(), calls.size());
}

void TestCallLogCrash::aKilledRunsCallsCloseAtTheNextStart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("calllog.sqlite"));
    const QString unit = QStringLiteral("studio:8080");
    auto openCall = [&path] {
        CallLogStore store(path);
        for (const CallRecord& c : store.calls()) {
            if (c.name == QLatin1String("Open caller")) {
                return c;
            }
        }
        return CallRecord();
    };
    // GIVEN a program whose call on line 0 is going on now, seen a moment
    // ago, far within the time after which a call counts as abandoned
    QProcess child;
    QVERIFY2(startChild(child, path, 2, unit, 50, QDateTime::currentMSecsSinceEpoch() - 2 * 60000),
             qPrintable(child.errorString()));
    QVERIFY(child.waitForReadyRead(20000));
    QCOMPARE(child.readLine().trimmed(), QByteArray("stored"));
    // WHEN another program starts beside it THEN that call stays open
    CallRecord seen = openCall();
    QVERIFY(seen.id);
    QCOMPARE(seen.ended, qint64(0));
    // WHEN the program is killed and the next one starts at once
    child.kill();
    QVERIFY(child.waitForFinished(5000));
    seen = openCall();
    // THEN the call is closed where it was last seen, marked so, however
    // recently that was
    QVERIFY(seen.id);
    QVERIFY(seen.lastSeen > QDateTime::currentMSecsSinceEpoch() - CallLogStore::abandonedAfterMs);
    QCOMPARE(seen.ended, seen.lastSeen);
    QVERIFY(seen.endUnseen);
}

QTEST_GUILESS_MAIN(TestCallLogCrash)
#include "tst_calllogcrash.moc"
