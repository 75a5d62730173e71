#include "calllog/calllogstore.h"

#include "tests/support/warningrecorder.h"

#include <QDateTime>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace {

constexpr qint64 day = 24 * 3600 * 1000;

int fileMode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

CallRecord makeCall(qint64 id, qint64 started, const QString& name, const QString& location,
                    const QString& topic = QString())
{
    CallRecord c;
    c.id = id;
    c.unitKey = QStringLiteral("studio:8080");
    c.line = 2;
    c.started = started;
    c.rang = started;
    c.ended = started + 60000;
    c.name = name;
    c.location = location;
    c.topic = topic;
    return c;
}

// Reads the file through a connection of its own, as another program would.
struct Peek
{
    explicit Peek(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
    }
    ~Peek() { QSqlDatabase::removeDatabase(name); }
    QVariant value(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(name));
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    bool exec(const QString& sql) const
    {
        QSqlQuery q(QSqlDatabase::database(name));
        return q.exec(sql);
    }
    const QString name = QStringLiteral("peek");
};

} // namespace

// The call log's file: its rights, schema, batched writes, queries and
// deletion, and what happens when it cannot be used.
class TestCallLogStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newFileIsForItsOwnerOnly();
    void existingFileIsTightened();
    void schemaVersionAndMigration();
    void newerSchemaIsLeftAlone();
    void unusableLocationWarnsAndRecordsNothing();
    void writesWaitForTheBatch();
    void endedCallIsWrittenPromptly();
    void everyFieldSurvivesReopening();
    void filterAndDateRange();
    void pruneByRetention();
    void clearEmptiesTheLog();
    void callerKeys_data();
    void callerKeys();
    void callsOfACaller();

private:
    QString dbPath() const { return dir->filePath(QStringLiteral("log/calllog.sqlite")); }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<WarningRecorder> recorder;
};

void TestCallLogStore::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    recorder = std::make_unique<WarningRecorder>();
}

void TestCallLogStore::cleanup()
{
    recorder.reset();
    dir.reset();
}

void TestCallLogStore::newFileIsForItsOwnerOnly()
{
    // Even with a umask that would let everyone read.
    const mode_t oldMask = ::umask(0);
    {
        CallLogStore store(dbPath());
        QVERIFY(store.isOpen());
        store.queue(makeCall(store.newCallId(), 1000, "Ann", "Tulsa"));
        store.flush();
        QCOMPARE(fileMode(dbPath()), 0600);
        // The write-ahead log holds caller data too.
        const QString wal = dbPath() + QStringLiteral("-wal");
        if (QFile::exists(wal)) {
            QCOMPARE(fileMode(wal), 0600);
        }
    }
    ::umask(oldMask);
}

void TestCallLogStore::existingFileIsTightened()
{
    QVERIFY(QDir().mkpath(QFileInfo(dbPath()).absolutePath()));
    {
        QFile file(dbPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(::chmod(QFile::encodeName(dbPath()).constData(), 0644) == 0);
    CallLogStore store(dbPath());
    QVERIFY(store.isOpen());
    QCOMPARE(fileMode(dbPath()), 0600);
}

void TestCallLogStore::schemaVersionAndMigration()
{
    // GIVEN a file from before the log had a schema (version 0) that
    // already holds a table of its own
    QVERIFY(QDir().mkpath(QFileInfo(dbPath()).absolutePath()));
    {
        Peek peek(dbPath());
        QVERIFY(peek.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
        QVERIFY(peek.exec(QStringLiteral("INSERT INTO notes VALUES ('kept')")));
    }
    // WHEN the store opens it THEN it is migrated to the current version
    {
        CallLogStore store(dbPath());
        QVERIFY(store.isOpen());
        store.queue(makeCall(store.newCallId(), 1000, "Ann", "Tulsa"));
    }
    Peek peek(dbPath());
    QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(),
             CallLogStore::schemaVersion);
    QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM calls")).toInt(), 1);
    QCOMPARE(peek.value(QStringLiteral("SELECT text FROM notes")).toString(),
             QStringLiteral("kept"));
    // Opening again migrates nothing and keeps the call.
    CallLogStore again(dbPath());
    QCOMPARE(again.calls().size(), 1);
    QCOMPARE(again.newCallId(), qint64(2));
}

void TestCallLogStore::newerSchemaIsLeftAlone()
{
    QVERIFY(QDir().mkpath(QFileInfo(dbPath()).absolutePath()));
    {
        Peek peek(dbPath());
        QVERIFY(peek.exec(QStringLiteral("PRAGMA user_version = 99")));
    }
    {
        CallLogStore store(dbPath());
        QVERIFY(!store.isOpen());
        QVERIFY(WarningRecorder::saw(QStringLiteral("newer version")));
        store.queue(makeCall(store.newCallId(), 1000, "Ann", "Tulsa"));
        store.flush();
        QVERIFY(store.calls().isEmpty());
    }
    Peek peek(dbPath());
    QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(), 99);
    QVERIFY(!peek.value(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'calls'"))
                 .isValid());
}

void TestCallLogStore::unusableLocationWarnsAndRecordsNothing()
{
    // A file where the folder should be.
    const QString blocker = dir->filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    CallLogStore store(blocker + QStringLiteral("/calllog.sqlite"));
    QVERIFY(!store.isOpen());
    QVERIFY(WarningRecorder::saw(QStringLiteral("calls will not be recorded")));
    QSignalSpy changed(&store, &CallLogStore::changed);
    store.queue(makeCall(store.newCallId(), 1000, "Ann", "Tulsa"));
    store.flush();
    QVERIFY(!store.hasQueued());
    QVERIFY(store.calls().isEmpty());
    QVERIFY(store.callsOfCaller(CallLogStore::callerKey("Ann", "Tulsa"), 0).isEmpty());
    QCOMPARE(store.prune(1, 0), 0);
    QVERIFY(!store.clear());
    QCOMPARE(changed.count(), 0);
}

void TestCallLogStore::writesWaitForTheBatch()
{
    CallLogStore store(dbPath());
    QSignalSpy changed(&store, &CallLogStore::changed);
    CallRecord first = makeCall(store.newCallId(), 1000, "Ann", "Tulsa");
    first.ended = 0;
    CallRecord second = makeCall(store.newCallId(), 2000, "Bob", "Enid");
    second.ended = 0;
    store.queue(first);
    store.queue(second);
    // A later state of a call replaces the queued one.
    first.topic = QStringLiteral("levy");
    store.queue(first);

    Peek peek(dbPath());
    QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM calls")).toInt(), 0);
    QVERIFY(changed.wait(3 * CallLogStore::flushDelayMs));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM calls")).toInt(), 2);
    QCOMPARE(peek.value(QStringLiteral("SELECT topic FROM calls WHERE name = 'Ann'")).toString(),
             QStringLiteral("levy"));
    QVERIFY(!store.hasQueued());
}

void TestCallLogStore::endedCallIsWrittenPromptly()
{
    CallLogStore store(dbPath());
    QSignalSpy changed(&store, &CallLogStore::changed);
    CallRecord call = makeCall(store.newCallId(), 1000, "Ann", "Tulsa");
    call.ended = 0;
    store.queue(call);
    call.ended = 61000;
    store.queue(call);
    // The next pass of the event loop, not the batch delay.
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);
    Peek peek(dbPath());
    QCOMPARE(peek.value(QStringLiteral("SELECT ended FROM calls")).toLongLong(), qint64(61000));
}

void TestCallLogStore::everyFieldSurvivesReopening()
{
    CallRecord call;
    call.unitKey = QStringLiteral("10.0.0.7:8080");
    call.line = 11;
    call.started = 1700000000000;
    call.rang = 1700000000000;
    call.answered = 1700000005000;
    call.onAir = 1700000040000;
    call.offAir = 1700000100000;
    call.ended = 1700000101000;
    call.holdSeconds = 35;
    call.airSeconds = 60;
    call.name = QStringLiteral("Zoë O'Neil");
    call.location = QStringLiteral("Tulsa, OK");
    call.topic = QStringLiteral("Transit \"levy\"");
    call.notes = QStringLiteral("line one\nline two");
    call.gender = QStringLiteral("female");
    call.mood = QStringLiteral("angry");
    CallRecord unanswered = makeCall(0, 1600000000000, QString(), QString());
    unanswered.rang = 0;
    unanswered.ended = 0;
    {
        CallLogStore store(dbPath());
        call.id = store.newCallId();
        unanswered.id = store.newCallId();
        store.queue(call);
        store.queue(unanswered);
        // Destruction writes what is queued.
    }
    CallLogStore store(dbPath());
    const QVector<CallRecord> calls = store.calls();
    QCOMPARE(calls.size(), 2);
    const CallRecord& r = calls.at(0);
    QCOMPARE(r.id, call.id);
    QCOMPARE(r.unitKey, call.unitKey);
    QCOMPARE(r.line, call.line);
    QCOMPARE(r.started, call.started);
    QCOMPARE(r.rang, call.rang);
    QCOMPARE(r.answered, call.answered);
    QCOMPARE(r.onAir, call.onAir);
    QCOMPARE(r.offAir, call.offAir);
    QCOMPARE(r.ended, call.ended);
    QCOMPARE(r.holdSeconds, call.holdSeconds);
    QCOMPARE(r.airSeconds, call.airSeconds);
    QCOMPARE(r.name, call.name);
    QCOMPARE(r.location, call.location);
    QCOMPARE(r.topic, call.topic);
    QCOMPARE(r.notes, call.notes);
    QCOMPARE(r.gender, call.gender);
    QCOMPARE(r.mood, call.mood);
    // What did not happen reads back as 0.
    QCOMPARE(calls.at(1).id, unanswered.id);
    QCOMPARE(calls.at(1).rang, qint64(0));
    QCOMPARE(calls.at(1).answered, qint64(0));
    QCOMPARE(calls.at(1).ended, qint64(0));
    // New ids continue after the stored ones.
    QCOMPARE(store.newCallId(), unanswered.id + 1);
}

void TestCallLogStore::filterAndDateRange()
{
    const QDate today(2026, 3, 10);
    auto at = [&](int daysAgo, int hour) {
        return QDateTime(today.addDays(-daysAgo), QTime(hour, 0)).toMSecsSinceEpoch();
    };
    CallLogStore store(dbPath());
    store.queue(makeCall(store.newCallId(), at(0, 9), "Ann Smith", "Tulsa", "Transit levy"));
    store.queue(makeCall(store.newCallId(), at(0, 23), "Bob Jones", "Enid", "Potholes"));
    store.queue(makeCall(store.newCallId(), at(1, 0), "Cy Ng", "Ada", "transit LEVY vote"));
    store.queue(makeCall(store.newCallId(), at(5, 12), "Dee Park", "Tulsa", "Schools"));

    auto names = [&](const QString& filter, const QDate& from, const QDate& to) {
        QStringList out;
        for (const CallRecord& c : store.calls(filter, from, to)) {
            out.append(c.name);
        }
        return out.join(QLatin1Char('|'));
    };
    // Newest first; both ends of the range are whole days.
    QCOMPARE(names({}, {}, {}), QStringLiteral("Bob Jones|Ann Smith|Cy Ng|Dee Park"));
    QCOMPARE(names({}, today, today), QStringLiteral("Bob Jones|Ann Smith"));
    QCOMPARE(names({}, today.addDays(-1), today.addDays(-1)), QStringLiteral("Cy Ng"));
    QCOMPARE(names({}, today.addDays(-4), {}), QStringLiteral("Bob Jones|Ann Smith|Cy Ng"));
    QCOMPARE(names({}, {}, today.addDays(-2)), QStringLiteral("Dee Park"));
    // Text in any field, any case, trimmed.
    QCOMPARE(names(QStringLiteral(" levy "), {}, {}), QStringLiteral("Ann Smith|Cy Ng"));
    QCOMPARE(names(QStringLiteral("TULSA"), {}, {}), QStringLiteral("Ann Smith|Dee Park"));
    QCOMPARE(names(QStringLiteral("tulsa"), today, today), QStringLiteral("Ann Smith"));
    QCOMPARE(names(QStringLiteral("studio:8080"), today.addDays(-1), today),
             QStringLiteral("Bob Jones|Ann Smith|Cy Ng"));
    QCOMPARE(names(QStringLiteral("nobody"), {}, {}), QString());
}

void TestCallLogStore::pruneByRetention()
{
    const qint64 now = 1800000000000;
    {
        CallLogStore store(dbPath());
        store.queue(makeCall(store.newCallId(), now - 120 * day, "Old", "A"));
        store.queue(makeCall(store.newCallId(), now - 90 * day - 1, "Just past", "B"));
        store.queue(makeCall(store.newCallId(), now - 90 * day + 60000, "Just inside", "C"));
        store.queue(makeCall(store.newCallId(), now - day, "Yesterday", "D"));
        QSignalSpy changed(&store, &CallLogStore::changed);
        QCOMPARE(store.prune(90, now), 2);
        QVERIFY(changed.count() >= 1);
        QCOMPARE(store.prune(90, now), 0);
    }
    CallLogStore store(dbPath());
    QStringList names;
    for (const CallRecord& c : store.calls()) {
        names.append(c.name);
    }
    QCOMPARE(names, QStringList({"Yesterday", "Just inside"}));
    QCOMPARE(store.prune(1, now), 1);
    QCOMPARE(store.calls().size(), 1);
}

void TestCallLogStore::clearEmptiesTheLog()
{
    auto fileHolds = [this](const QByteArray& text) {
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            QFile file(dbPath() + suffix);
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) {
                return true;
            }
        }
        return false;
    };
    CallLogStore store(dbPath());
    store.queue(makeCall(store.newCallId(), 1000, "Ann", "Tulsa"));
    store.flush();
    Peek peek(dbPath());
    // The call has reached the main file, not just the write-ahead log.
    QVERIFY(peek.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    QVERIFY(fileHolds("Tulsa"));
    CallRecord open = makeCall(store.newCallId(), 2000, "Bob", "Enid");
    open.ended = 0;
    store.queue(open);

    QSignalSpy changed(&store, &CallLogStore::changed);
    QVERIFY(store.clear());
    QCOMPARE(changed.count(), 1);
    QVERIFY(!store.hasQueued());
    QVERIFY(store.calls().isEmpty());
    QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM calls")).toInt(), 0);
    // Deleted caller data is overwritten, not left in the files.
    QVERIFY(!fileHolds("Tulsa"));
    QVERIFY(!fileHolds("Enid"));
    // The log goes on recording.
    store.queue(makeCall(store.newCallId(), 3000, "Cy", "Ada"));
    QCOMPARE(store.calls().size(), 1);
}

void TestCallLogStore::callerKeys_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("otherName");
    QTest::addColumn<QString>("otherLocation");
    QTest::addColumn<bool>("same");

    QTest::newRow("identical") << "Ann Smith"
                               << "Tulsa"
                               << "Ann Smith"
                               << "Tulsa" << true;
    QTest::newRow("case and spaces") << "Ann Smith"
                                     << "Tulsa"
                                     << " ann  smith"
                                     << "TULSA" << true;
    QTest::newRow("tabs and no spaces") << "Ann\tSmith"
                                        << "Tul sa"
                                        << "annsmith"
                                        << "tulsa" << true;
    QTest::newRow("non-ASCII case") << "Zoë Ångström"
                                    << "Malmö"
                                    << "ZOË ÅNGSTRÖM"
                                    << "MALMÖ" << true;
    QTest::newRow("other spelling") << "Ann Smith"
                                    << "Tulsa"
                                    << "Ann Smyth"
                                    << "Tulsa" << false;
    QTest::newRow("other location") << "Ann Smith"
                                    << "Tulsa"
                                    << "Ann Smith"
                                    << "Enid" << false;
    QTest::newRow("no location both") << "Lucy Tran"
                                      << ""
                                      << "lucy tran"
                                      << " " << true;
    QTest::newRow("split differently") << "ab"
                                       << "c"
                                       << "a"
                                       << "bc" << false;
    QTest::newRow("empty names") << ""
                                 << "Tulsa"
                                 << ""
                                 << "Tulsa" << false;
    QTest::newRow("blank names") << "  "
                                 << "Tulsa"
                                 << "\t"
                                 << "Tulsa" << false;
}

void TestCallLogStore::callerKeys()
{
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(QString, otherName);
    QFETCH(QString, otherLocation);
    QFETCH(bool, same);
    const QString key = CallLogStore::callerKey(name, location);
    const QString other = CallLogStore::callerKey(otherName, otherLocation);
    QCOMPARE(!key.isEmpty() && key == other, same);
}

void TestCallLogStore::callsOfACaller()
{
    CallLogStore store(dbPath());
    const qint64 first = store.newCallId();
    store.queue(makeCall(first, 1000, "Ann Smith", "Tulsa", "Schools"));
    store.queue(makeCall(store.newCallId(), 2000, "ANN SMITH", " tulsa", "Transit levy"));
    store.queue(makeCall(store.newCallId(), 3000, "Ann Smyth", "Tulsa", "Roads"));
    store.queue(makeCall(store.newCallId(), 4000, "", "Tulsa", "Anonymous"));
    store.queue(makeCall(store.newCallId(), 5000, "", "Tulsa", "Anonymous again"));
    const qint64 current = store.newCallId();
    CallRecord now = makeCall(current, 6000, "ann smith", "Tulsa", "Transit levy again");
    now.ended = 0;
    store.queue(now);

    // The call in progress is not one of the earlier calls.
    const QVector<CallRecord> earlier =
        store.callsOfCaller(CallLogStore::callerKey(" Ann  Smith ", "TULSA"), current);
    QCOMPARE(earlier.size(), 2);
    QCOMPARE(earlier.at(0).topic, QStringLiteral("Transit levy"));
    QCOMPARE(earlier.at(1).id, first);
    QCOMPARE(store.callsOfCaller(CallLogStore::callerKey("Ann Smith", "Tulsa"), 0).size(), 3);
    // A caller without a name has no key and no history.
    QVERIFY(CallLogStore::callerKey("", "Tulsa").isEmpty());
    QVERIFY(store.callsOfCaller(CallLogStore::callerKey("", "Tulsa"), 0).isEmpty());
}

QTEST_GUILESS_MAIN(TestCallLogStore)
#include "tst_calllogstore.moc"
