// A program killed in the middle of a call, and of a write, leaves a log
// that opens with every earlier call intact.
#include "calllog/calllogstore.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TestCallLogCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedMidCallKeepsEarlierCalls();
};

void TestCallLogCrash::killedMidCallKeepsEarlierCalls()
{
    constexpr int completed = 40;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("calllog.sqlite"));
    QRandomGenerator random(20261216);
    for (int round = 0; round < 5; ++round) {
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        QProcess child;
        child.start(QStringLiteral(CALLLOGCHILD_PATH), {path, QString::number(completed)});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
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
        for (const CallRecord& c : calls) {
            if (c.name == QLatin1String("Open caller")) {
                // The open call, as of some write before the kill.
                QVERIFY(c.topic.startsWith(QLatin1String("Open ")));
                QCOMPARE(c.topic, QStringLiteral("Open %1").arg(c.holdSeconds));
                QCOMPARE(c.ended, qint64(0));
                continue;
            }
            const int i = c.name.mid(7).toInt();
            QCOMPARE(c.name, QStringLiteral("Caller %1").arg(i));
            QCOMPARE(c.location, QStringLiteral("Town %1").arg(i));
            QCOMPARE(c.topic, QStringLiteral("Topic %1").arg(i));
            QCOMPARE(c.started, 1800000000000 + i * 60000);
            QCOMPARE(c.ended, c.started + 60000);
            QCOMPARE(c.answered, c.started + 5000);
            QCOMPARE(c.holdSeconds, 20);
            QCOMPARE(c.airSeconds, 30);
            QCOMPARE(c.line, uint(i % 12));
            ++seen;
        }
        QCOMPARE(seen, completed);
        QVERIFY(calls.size() <= completed + 1);
        // The log goes on where it stopped.
        QVERIFY(store.newCallId() > completed);
    }
}

QTEST_GUILESS_MAIN(TestCallLogCrash)
#include "tst_calllogcrash.moc"
