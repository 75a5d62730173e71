/*
 * Runs CallLogStore against a real SQLite file in a fresh temporary folder for each case. Each
 * case builds calls with makeCall (a finished call) or openCall (a call still in a phase) and
 * stores them through attach, queue and flush. It then checks the result through the store's own
 * queries, or through Peek, a second connection that reads and writes the file as another program
 * would. init makes the folder and a WarningRecorder before every case, and cleanup gives the
 * owner back full rights so that read-only leftovers can be deleted. Timing cases drive the event
 * loop or the store's timers to see when queued writes reach the file.
 */
#include "calllog/calllogstore.h"

#include "tests/support/warningrecorder.h"
#include "tests/support/withoutpermissionoverride.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

namespace {

// Milliseconds in a day: 24 * 3600 * 1000 = 86400000, which still fits in int before it becomes a
// qint64. Retention and pruning cases count back from a fixed now in these units.
constexpr qint64 day = 24 * 3600 * 1000;

// Returns the permission bits of a path, including the setuid, setgid and sticky bits that 07777
// keeps, so 0600 means owner read and write only. A failed stat gives -1, so a missing file fails
// any comparison with an expected mode.
int fileMode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

CallRecord makeCall(qint64 started, const QString& name, const QString& location,
                    const QString& topic = QString())
{
    CallRecord c;
    c.unitKey = QStringLiteral("studio:8080");
    c.line = 2;
    c.started = started;
    c.rang = started;
    c.ended = started + 60000;
    c.lastSeen = c.ended;
    c.name = name;
    c.location = location;
    c.topic = topic;
    return c;
}

// An open call of line `line`, in `phase` since `since`, seen then.
CallRecord openCall(uint line, CallRecord::Phase phase, qint64 since, const QString& name = {})
{
    CallRecord c;
    c.unitKey = QStringLiteral("studio:8080");
    c.line = line;
    // started, answered and phaseSince all take since, so attach compares the phase start passed
    // here. ended is left as the record holds it.
    c.started = since;
    c.answered = since;
    c.phase = phase;
    c.phaseSince = since;
    c.lastSeen = since;
    c.name = name;
    return c;
}

// The statements of the first version of the file, as that version wrote
// them, for the migration test.
const char* const version1Schema[] = {
    "CREATE TABLE calls (id INTEGER PRIMARY KEY, unit TEXT NOT NULL, line INTEGER NOT NULL,"
    " started INTEGER NOT NULL, rang INTEGER, answered INTEGER, on_air INTEGER, off_air INTEGER,"
    " ended INTEGER, hold_seconds INTEGER NOT NULL DEFAULT 0,"
    " air_seconds INTEGER NOT NULL DEFAULT 0, name TEXT NOT NULL DEFAULT '',"
    " location TEXT NOT NULL DEFAULT '', topic TEXT NOT NULL DEFAULT '',"
    " notes TEXT NOT NULL DEFAULT '', gender TEXT NOT NULL DEFAULT '',"
    " mood TEXT NOT NULL DEFAULT '', caller_key TEXT NOT NULL DEFAULT '')",
    "CREATE INDEX calls_by_start ON calls(started)",
    "CREATE INDEX calls_by_caller ON calls(caller_key)",
    "PRAGMA user_version = 1",
};

// Reads the file through a connection of its own, as another program would.
struct Peek
{
    // Opens a connection named peek on the file. The name is fixed, so only one Peek may live at a
    // time; cases keep to this by closing earlier ones in blocks before making another. The name
    // member is set before this body runs, because default member initialisers run first.
    explicit Peek(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
    }
    // Removes the connection by name. The handles and queries made in the constructor, value and
    // exec are all locals, so they are gone by then.
    ~Peek() { QSqlDatabase::removeDatabase(name); }
    QVariant value(const QString& sql) const
    {
        // Yields the first column of the first row, or an invalid QVariant when the statement
        // fails or returns no row; one case uses the invalid value to show that a table is absent.
        QSqlQuery q(QSqlDatabase::database(name));
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    bool exec(const QString& sql) const
    {
        // True when the statement ran. Used to set up files, to take the write lock with BEGIN
        // IMMEDIATE and to force checkpoints.
        QSqlQuery q(QSqlDatabase::database(name));
        return q.exec(sql);
    }
    const QString name = QStringLiteral("peek");
};

} // namespace

// The call log's file: its rights, schema, ids, batched writes, queries and
// deletion, two stores on one file, and what happens when it cannot be used.
class TestCallLogStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newFileIsForItsOwnerOnly();
    void existingFileIsTightened();
    void schemaVersionAndMigration();
    void migratesAVersion1File();
    void newerSchemaIsLeftAlone();
    void unusableLocationSaysSoAndRecordsNothing_data();
    void unusableLocationSaysSoAndRecordsNothing();
    void readOnlyFileOrFolderSaysSo_data();
    void readOnlyFileOrFolderSaysSo();
    void damagedFileIsMovedAside_data();
    void damagedFileIsMovedAside();
    void lockedFileFailsLoudlyThenRecovers();
    void idsComeFromTheFile();
    void twoStoresOnOneFile();
    void attachFindsTheSameCall_data();
    void attachFindsTheSameCall();
    void abandonedCallsCloseWhereLastSeen();
    void writesWaitForTheBatch();
    void endedCallIsWrittenPromptly();
    void everyFieldSurvivesReopening();
    void filterAndDateRange();
    void pruneByRetention();
    void retentionPrunesNowAndDaily();
    void clearEmptiesTheLog();
    void textKeys_data();
    void textKeys();
    void earlierCallsOfACaller_data();
    void earlierCallsOfACaller();
    void earlierCallsNeverHoldTheCallItself();

private:
    // The file sits in a log subfolder of the temporary folder. Cases that open a store on it
    // directly leave that subfolder for the store to make; makeFolder is needed only when a case
    // writes the file itself first.
    QString dbPath() const { return dir->filePath(QStringLiteral("log/calllog.sqlite")); }
    // On failure QVERIFY returns only from this helper, so the calling case goes on, but it is
    // already marked failed.
    void makeFolder() const { QVERIFY(QDir().mkpath(QFileInfo(dbPath()).absolutePath())); }

    // Recreated in init for every case, so no case sees another's files.
    std::unique_ptr<QTemporaryDir> dir;
    // Collects warnings for WarningRecorder::saw during a single case.
    std::unique_ptr<WarningRecorder> recorder;
};

// A fresh folder and recorder for each case; if the folder cannot be made, the case fails here,
// before its own code runs.
void TestCallLogStore::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    recorder = std::make_unique<WarningRecorder>();
}

void TestCallLogStore::cleanup()
{
    recorder.reset();
    // Read-only leftovers must not keep the folder from going.
    const QString folder = QFileInfo(dbPath()).absolutePath();
    // Without owner write on the folder, the temporary folder could not delete the file inside it.
    // Both calls simply fail when the path does not exist.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner);
    dir.reset();
}

// With umask 0, a file made with the usual default of 0666 would be readable by everyone, so a
// mode of 0600 shows that the store sets the mode itself. The old mask is put back after the store
// is destroyed, so later cases run with the usual mask.
void TestCallLogStore::newFileIsForItsOwnerOnly()
{
    // Even with a umask that would let everyone read.
    const mode_t oldMask = ::umask(0);
    {
        CallLogStore store(dbPath());
        QVERIFY(store.isOpen());
        // The attach must write before the mode is checked, so that the file, and possibly its
        // write-ahead log, exists.
        QVERIFY2(store.attach(makeCall(1000, "Ann", "Tulsa")).id, qPrintable(store.problem()));
        QCOMPARE(fileMode(dbPath()), 0600);
        // The write-ahead log holds caller data too.
        const QString wal = dbPath() + QStringLiteral("-wal");
        // The write-ahead log may already have been checkpointed away, so its mode is only checked
        // when it is there.
        if (QFile::exists(wal)) {
            QCOMPARE(fileMode(wal), 0600);
        }
    }
    ::umask(oldMask);
}

// An empty file that another program left at 0644 is opened and its mode cut to 0600.
void TestCallLogStore::existingFileIsTightened()
{
    makeFolder();
    {
        QFile file(dbPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(::chmod(QFile::encodeName(dbPath()).constData(), 0644) == 0);
    CallLogStore store(dbPath());
    QVERIFY(store.isOpen());
    QCOMPARE(fileMode(dbPath()), 0600);
}

// SQLite reports user_version 0 for a file whose version was never set. The store takes it as the
// oldest version and adds its calls table beside the existing notes table, leaving that table's
// row in place.
void TestCallLogStore::schemaVersionAndMigration()
{
    // GIVEN a file from before the log had a schema (version 0) that
    // already holds a table of its own
    makeFolder();
    {
        Peek peek(dbPath());
        QVERIFY(peek.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
        QVERIFY(peek.exec(QStringLiteral("INSERT INTO notes VALUES ('kept')")));
    }
    // WHEN the store opens it THEN it is migrated to the current version
    {
        CallLogStore store(dbPath());
        QVERIFY(store.isOpen());
        QVERIFY(store.attach(makeCall(1000, "Ann", "Tulsa")).id);
    }
    Peek peek(dbPath());
    QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(),
             CallLogStore::schemaVersion);
    QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM calls")).toInt(), 1);
    QCOMPARE(peek.value(QStringLiteral("SELECT text FROM notes")).toString(),
             QStringLiteral("kept"));
    // Opening again migrates nothing and keeps the call.
    CallLogStore again(dbPath());
    // A second store on the migrated file finds schemaVersion already set, keeps the one call and
    // reports no problem.
    QCOMPARE(again.calls().size(), 1);
    QVERIFY(again.problem().isEmpty());
}

// The migration keeps the ids and text of the old rows and adds columns that Peek reads
// afterwards: uuid, and revision and sent_revision. A revision above the sent one marks a call
// still waiting to be sent.
void TestCallLogStore::migratesAVersion1File()
{
    // GIVEN a file of the first version: a finished call, one left open by
    // a crash, and a caller without a location
    makeFolder();
    {
        Peek peek(dbPath());
        for (const char* statement : version1Schema) {
            QVERIFY2(peek.exec(QLatin1String(statement)), statement);
        }
        // Row 7 fills every column. Its caller_key is the name key and the location key joined by
        // char(31), and the earlierCalls checks below must still match it. The doubled quotes are
        // SQL escaping for O'Neil.
        QVERIFY(peek.exec(QStringLiteral(
            "INSERT INTO calls VALUES (7, 'studio:8080', 3, 1700000000000, 1700000000000,"
            " 1700000005000, 1700000010000, 1700000070000, 1700000071000, 5, 60, 'Zoë O''Neil',"
            " 'Tulsa, OK', 'Levy', 'n', 'female', 'happy', 'zoëo''neil' || char(31) || "
            "'tulsa,ok')")));
        // Row 9 has no ended, so it was open when the program that wrote it stopped. Its key has
        // an empty location part after char(31).
        QVERIFY(peek.exec(QStringLiteral(
            "INSERT INTO calls (id, unit, line, started, answered, name, caller_key) VALUES"
            " (9, 'studio:8080', 4, 1700000100000, 1700000100000, 'Mike', 'mike' || char(31))")));
    }
    // WHEN the program opens it
    CallLogStore store(dbPath());
    QVERIFY(store.isOpen());
    Peek peek(dbPath());
    QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(),
             CallLogStore::schemaVersion);
    // AND each call has a uuid of its own and waits to be sent to a
    // shared log, should the PC be pointed at one
    QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(DISTINCT uuid) FROM calls")).toInt(), 2);
    QCOMPARE(
        peek.value(QStringLiteral("SELECT COUNT(*) FROM calls WHERE revision > sent_revision"))
            .toInt(),
        2);
    // THEN every call is there with its id and fields
    const QVector<CallRecord> calls = store.calls();
    // calls() lists newest first, so Mike, who started 100 s after Zoë, is at index 0.
    QCOMPARE(calls.size(), 2);
    const CallRecord& zoe = calls.at(1);
    QCOMPARE(zoe.id, qint64(7));
    QCOMPARE(zoe.name, QStringLiteral("Zoë O'Neil"));
    QCOMPARE(zoe.location, QStringLiteral("Tulsa, OK"));
    QCOMPARE(zoe.ended, qint64(1700000071000));
    QCOMPARE(zoe.airSeconds, 60);
    QVERIFY(!zoe.endUnseen);
    // AND the call a crash left open is closed where it was last known
    const CallRecord& mike = calls.at(0);
    QCOMPARE(mike.id, qint64(9));
    // The old file has neither an end nor a last-seen time for this call, so it is closed at its
    // start and ended equals started.
    QCOMPARE(mike.ended, mike.started);
    QVERIFY(mike.endUnseen);
    // AND the caller keys still match
    QCOMPARE(store
                 .earlierCalls(QStringLiteral("other:1"), QStringLiteral("ZOË O'NEIL"),
                               QStringLiteral("tulsa, ok"), 0)
                 .size(),
             1);
    // A caller known by name and location matches on any unit, so the lookup from other:1, in
    // another case, finds Zoë. Mike has no location and is found only on his own unit,
    // studio:8080.
    QCOMPARE(
        store.earlierCalls(QStringLiteral("studio:8080"), QStringLiteral("mike"), {}, 0).size(), 1);
    // AND new ids follow the old ones
    QVERIFY(store.attach(makeCall(1800000000000, "New", "X")).id > 9);
}

// A file at user_version 99, above schemaVersion, is refused. The store stays closed, warns, and
// records nothing; the version and the absent calls table are left as they were.
void TestCallLogStore::newerSchemaIsLeftAlone()
{
    makeFolder();
    {
        Peek peek(dbPath());
        QVERIFY(peek.exec(QStringLiteral("PRAGMA user_version = 99")));
    }
    {
        CallLogStore store(dbPath());
        QVERIFY(!store.isOpen());
        QVERIFY2(store.problem().contains(QStringLiteral("newer version")),
                 qPrintable(store.problem()));
        QVERIFY(WarningRecorder::saw(QStringLiteral("newer version")));
        QCOMPARE(store.attach(makeCall(1000, "Ann", "Tulsa")).id, qint64(0));
        QVERIFY(store.calls().isEmpty());
    }
    Peek peek(dbPath());
    QCOMPARE(peek.value(QStringLiteral("PRAGMA user_version")).toInt(), 99);
    QVERIFY(!peek.value(QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'calls'"))
                 .isValid());
}

void TestCallLogStore::unusableLocationSaysSoAndRecordsNothing_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("path");
    // A file where the folder should be; a folder where the file should be.
    QTest::newRow("file as folder") << "blocker"
                                    << "blocker/calllog.sqlite";
    QTest::newRow("folder as file") << "calllog.sqlite/"
                                    << "calllog.sqlite";
}

// A blocker name ending in a slash becomes a folder, any other name an empty file. The store's
// path then needs that file to be a folder, or that folder to be a file, so the store cannot open.
// After that every call must do nothing: attach gives id 0, queue and flush leave nothing queued,
// queries come back empty, prune gives 0, clear fails, and changed never fires.
void TestCallLogStore::unusableLocationSaysSoAndRecordsNothing()
{
    QFETCH(QString, blocker);
    QFETCH(QString, path);
    if (blocker.endsWith(QLatin1Char('/'))) {
        QVERIFY(QDir().mkpath(dir->filePath(blocker)));
    } else {
        QFile file(dir->filePath(blocker));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    CallLogStore store(dir->filePath(path));
    QVERIFY(!store.isOpen());
    QVERIFY2(store.problem().contains(QStringLiteral("cannot be used")) &&
                 store.problem().contains(QStringLiteral("not being recorded")),
             qPrintable(store.problem()));
    QVERIFY(WarningRecorder::saw(QStringLiteral("not being recorded")));
    QSignalSpy changed(&store, &CallLogStore::changed);
    CallRecord call = store.attach(makeCall(1000, "Ann", "Tulsa"));
    QCOMPARE(call.id, qint64(0));
    store.queue(call);
    store.flush();
    QVERIFY(!store.hasQueued());
    QVERIFY(store.calls().isEmpty());
    QVERIFY(store.earlierCalls(QStringLiteral("studio:8080"), "Ann", "Tulsa", 0).isEmpty());
    QCOMPARE(store.prune(1, 0), 0);
    QVERIFY(!store.clear());
    QCOMPARE(changed.count(), 0);
}

void TestCallLogStore::readOnlyFileOrFolderSaysSo_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("read-only file") << false;
    QTest::newRow("read-only folder") << true;
}

void TestCallLogStore::readOnlyFileOrFolderSaysSo()
{
    QFETCH(bool, folder);
    // GIVEN a log with a call, then made read-only
    {
        CallLogStore store(dbPath());
        QVERIFY(store.attach(makeCall(1000, "Ann", "Tulsa")).id);
    }
    const QString folderPath = QFileInfo(dbPath()).absolutePath();
    QVERIFY(QFile::setPermissions(dbPath(), QFile::ReadOwner));
    // In the folder row the file gets its write right back and loses its -wal and -shm files, so
    // the only obstacle left is a folder in which SQLite cannot create them. In the file row the
    // file stays at 0400.
    if (folder) {
        // The write-ahead log cannot be made beside it either.
        QVERIFY(QFile::setPermissions(dbPath(), QFile::ReadOwner | QFile::WriteOwner));
        QFile::remove(dbPath() + QStringLiteral("-wal"));
        QFile::remove(dbPath() + QStringLiteral("-shm"));
    }
    QVERIFY(QFile::setPermissions(folderPath, QFile::ReadOwner | QFile::ExeOwner));
    // If, as permissionsOverridden reports, this process is not held back by the folder's
    // permission bits, the checks below would never see a read-only file. The case is then run
    // again through rerunWithoutOverride, and only that run's verdict counts; a Skipped verdict
    // skips the case here.
    if (WithoutPermissionOverride::permissionsOverridden(folderPath)) {
        using WithoutPermissionOverride::Verdict;
        const Verdict verdict = WithoutPermissionOverride::rerunWithoutOverride(
            QStringLiteral("TestCallLogStore"), QStringLiteral("readOnlyFileOrFolderSaysSo"));
        if (verdict.kind == Verdict::Skipped) {
            QSKIP(qPrintable(verdict.output));
        }
        QVERIFY2(verdict.kind == Verdict::Passed, qPrintable(verdict.output));
        return;
    }
    // The file row gives the folder its rights back, so that only the file itself is read-only.
    if (!folder) {
        QVERIFY(QFile::setPermissions(folderPath,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // WHEN the program opens it THEN it says so and records nothing
    CallLogStore store(dbPath());
    // The store reports SQLite's readonly error and leaves the mode alone: 0600 in the folder row,
    // as set above, and 0400 in the file row, although the store otherwise tightens modes to 0600.
    QVERIFY(!store.isOpen());
    QVERIFY2(store.problem().contains(QStringLiteral("cannot be used")) &&
                 store.problem().contains(QStringLiteral("readonly")),
             qPrintable(store.problem()));
    // AND the file is left as it was
    QCOMPARE(fileMode(dbPath()), folder ? 0600 : 0400);
}

// Two kinds of content that are not a SQLite file: repeated CSV text, and 8192 generated bytes.
void TestCallLogStore::damagedFileIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text") << QByteArray("name,topic\nAnn,levy\n").repeated(40);
    QByteArray noise(8192, '\0');
    for (int i = 0; i < noise.size(); ++i) {
        noise[i] = char((i * 7919) % 251);
    }
    QTest::newRow("noise") << noise;
}

// The store must move the unreadable file aside under a name stamped with eight and then six
// digits, keep its bytes unchanged, and name it in a problem() that mentions damage. It then
// starts an empty log that accepts a call.
void TestCallLogStore::damagedFileIsMovedAside()
{
    QFETCH(QByteArray, content);
    makeFolder();
    {
        QFile file(dbPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    CallLogStore store(dbPath());
    // A new log is started and says where the old one went.
    QVERIFY(store.isOpen());
    const QStringList aside = QDir(QFileInfo(dbPath()).absolutePath())
                                  .entryList({QStringLiteral("calllog-damaged-*.sqlite")});
    QCOMPARE(aside.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^calllog-damaged-\\d{8}-\\d{6}\\.sqlite$"))
                 .match(aside.first())
                 .hasMatch(),
             qPrintable(aside.first()));
    QVERIFY2(store.problem().contains(QStringLiteral("damaged")) &&
                 store.problem().contains(aside.first()),
             qPrintable(store.problem()));
    QFile moved(QFileInfo(dbPath()).absolutePath() + QLatin1Char('/') + aside.first());
    QVERIFY(moved.open(QIODevice::ReadOnly));
    QCOMPARE(moved.readAll(), content);
    QVERIFY(store.attach(makeCall(1000, "Ann", "Tulsa")).id);
    QCOMPARE(store.calls().size(), 1);
}

// BEGIN IMMEDIATE on the Peek connection takes SQLite's write lock and holds it until ROLLBACK, so
// flush, clear and attach all fail while it is held. The failed change stays queued, and once the
// lock is gone the same call, queued again, is written and the problem is cleared.
void TestCallLogStore::lockedFileFailsLoudlyThenRecovers()
{
    CallLogStore store(dbPath());
    QSignalSpy problems(&store, &CallLogStore::problemChanged);
    CallRecord call = store.attach(makeCall(1000, "Ann", "Tulsa"));
    QVERIFY(call.id);
    // GIVEN another program holding the file's write lock
    Peek peek(dbPath());
    QVERIFY(peek.exec(QStringLiteral("BEGIN IMMEDIATE")));
    // WHEN a change is written and the log cleared
    call.topic = QStringLiteral("levy");
    store.queue(call);
    store.flush();
    // THEN both fail and say so; the change stays queued
    QVERIFY2(store.problem().contains(QStringLiteral("cannot be written")),
             qPrintable(store.problem()));
    QVERIFY(store.hasQueued());
    // Only one problemChanged so far: the failed write is the first change of problem since the
    // store opened cleanly.
    QCOMPARE(problems.count(), 1);
    QVERIFY(!store.clear());
    QVERIFY2(store.problem().contains(QStringLiteral("cannot be cleared")),
             qPrintable(store.problem()));
    // attach cannot insert either, and signals this with id 0 rather than an id it never stored.
    QCOMPARE(store.attach(makeCall(2000, "Bob", "Enid")).id, qint64(0));
    // WHEN the lock goes THEN the next write gets through and the message
    // goes with it
    QVERIFY(peek.exec(QStringLiteral("ROLLBACK")));
    store.queue(call);
    store.flush();
    QVERIFY(store.problem().isEmpty());
    QCOMPARE(peek.value(QStringLiteral("SELECT topic FROM calls")).toString(),
             QStringLiteral("levy"));
}

// Peek inserts id 500 between two attaches, and the next id must land above it, so ids have to
// follow what is in the file. After clear empties the table, the next id is still above the last
// one handed out, so a window still holding an old id cannot write over a new call.
void TestCallLogStore::idsComeFromTheFile()
{
    // GIVEN the highest id taken by another program after this store opened
    CallLogStore store(dbPath());
    const qint64 first = store.attach(makeCall(1000, "Ann", "Tulsa")).id;
    {
        Peek peek(dbPath());
        QVERIFY(peek.exec(QStringLiteral(
            "INSERT INTO calls (id, unit, line, started) VALUES (500, 'other:1', 0, 5)")));
    }
    // THEN the next call does not take it, nor does one after a clear
    // reuse an id a window may still hold
    const qint64 next = store.attach(makeCall(2000, "Bob", "Enid")).id;
    QVERIFY2(next > 500, qPrintable(QString::number(next)));
    QVERIFY(store.clear());
    const qint64 afterClear = store.attach(makeCall(3000, "Cy", "Ada")).id;
    QVERIFY(afterClear > next);
    QVERIFY(first < next);
}

// Each store gets its own id for calls on different lines, and after both flush each row holds its
// own topic. Store two then attaches a line-1 sighting that began at 11000 against Ann's 10000. It
// finds Ann's row, sets found, and returns the stored name, topic and start instead of the seen
// ones.
void TestCallLogStore::twoStoresOnOneFile()
{
    // GIVEN two programs on one file, each adding a call
    CallLogStore one(dbPath());
    CallLogStore two(dbPath());
    CallRecord a = one.attach(openCall(1, CallRecord::Phase::Ringing, 10000, "Ann"));
    CallRecord b = two.attach(openCall(2, CallRecord::Phase::Ringing, 10000, "Bob"));
    QVERIFY(a.id && b.id && a.id != b.id);
    // WHEN each changes its own call
    a.topic = QStringLiteral("from one");
    b.topic = QStringLiteral("from two");
    one.queue(a);
    two.queue(b);
    one.flush();
    two.flush();
    // AND the second sees the first's call a second later (the same call)
    bool found = false;
    CallRecord seen = openCall(1, CallRecord::Phase::Ringing, 11000);
    seen.lastSeen = 12000;
    const CallRecord same = two.attach(seen, &found);
    QVERIFY(found);
    QCOMPARE(same.id, a.id);
    QCOMPARE(same.name, QStringLiteral("Ann"));
    QCOMPARE(same.topic, QStringLiteral("from one"));
    QCOMPARE(same.started, qint64(10000));
    // THEN no call overwrote another
    QStringList topics;
    for (const CallRecord& c : one.calls()) {
        topics.append(c.name + QLatin1Char('=') + c.topic);
    }
    topics.sort();
    QCOMPARE(topics, QStringList({"Ann=from one", "Bob=from two"}));
}

void TestCallLogStore::attachFindsTheSameCall_data()
{
    using Phase = CallRecord::Phase;
    QTest::addColumn<int>("storedPhase");
    QTest::addColumn<qint64>("storedEnded");
    QTest::addColumn<bool>("endUnseen");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<uint>("line");
    QTest::addColumn<int>("seenPhase");
    QTest::addColumn<qint64>("seenSince");
    QTest::addColumn<bool>("same");

    const int hold = int(Phase::Holding);
    const int air = int(Phase::OnAir);
    const QString studio = QStringLiteral("studio:8080");
    // Stored: on hold on line 3 since 100 s.
    QTest::newRow("same moment") << hold << qint64(0) << false << studio << 3u << hold
                                 << qint64(100000) << true;
    // Against a stored start of 100000, a sighting 4 s later matches, while one 7 s later or 6 s
    // earlier does not. A call whose end was seen stays closed, but one closed unseen is matched
    // again.
    QTest::newRow("within tolerance")
        << hold << qint64(0) << false << studio << 3u << hold << qint64(104000) << true;
    QTest::newRow("beyond tolerance")
        << hold << qint64(0) << false << studio << 3u << hold << qint64(107000) << false;
    QTest::newRow("earlier beyond")
        << hold << qint64(0) << false << studio << 3u << hold << qint64(94000) << false;
    QTest::newRow("other phase") << hold << qint64(0) << false << studio << 3u << air
                                 << qint64(100000) << false;
    QTest::newRow("other line") << hold << qint64(0) << false << studio << 4u << hold
                                << qint64(100000) << false;
    QTest::newRow("other unit") << hold << qint64(0) << false << "other:8080" << 3u << hold
                                << qint64(100000) << false;
    QTest::newRow("end seen") << hold << qint64(150000) << false << studio << 3u << hold
                              << qint64(100000) << false;
    QTest::newRow("end unseen") << hold << qint64(150000) << true << studio << 3u << hold
                                << qint64(100000) << true;
}

void TestCallLogStore::attachFindsTheSameCall()
{
    QFETCH(int, storedPhase);
    QFETCH(qint64, storedEnded);
    QFETCH(bool, endUnseen);
    QFETCH(QString, unit);
    QFETCH(uint, line);
    QFETCH(int, seenPhase);
    QFETCH(qint64, seenSince);
    QFETCH(bool, same);

    CallLogStore store(dbPath());
    // attach leaves the call open, so the end fields are set by a queued write. lastSeen is the
    // end when there is one, else the start.
    CallRecord stored =
        store.attach(openCall(3, CallRecord::Phase(storedPhase), 100000, QStringLiteral("Zoë")));
    stored.ended = storedEnded;
    stored.endUnseen = endUnseen;
    stored.lastSeen = storedEnded ? storedEnded : 100000;
    store.queue(stored);
    store.flush();

    CallRecord seen = openCall(line, CallRecord::Phase(seenPhase), seenSince);
    seen.unitKey = unit;
    seen.lastSeen = 160000;
    bool found = false;
    const CallRecord got = store.attach(seen, &found);
    QCOMPARE(found, same);
    QCOMPARE(got.id == stored.id, same);
    QCOMPARE(store.calls().size(), same ? 1 : 2);
    // When matched, attach reopens the stored row: both the returned call and the file have ended
    // 0 and endUnseen cleared, keep the stored name and take the sighting's lastSeen of 160000.
    // Otherwise a second row is added, so the count tells the two outcomes apart.
    if (same) {
        // Open again, in the file too, with what it held.
        QCOMPARE(got.name, QStringLiteral("Zoë"));
        QCOMPARE(got.ended, qint64(0));
        QVERIFY(!got.endUnseen);
        const CallRecord inFile = store.calls().first();
        QCOMPARE(inFile.ended, qint64(0));
        QVERIFY(!inFile.endUnseen);
        QCOMPARE(inFile.lastSeen, qint64(160000));
    }
}

// With now fixed, Left was last seen 60 s earlier and Watched 2 s earlier, so only Left is closed
// and closeAbandoned returns 1. Left ends at its lastSeen, its offAir is set to that same time,
// airSeconds stays 240 and endUnseen is set; Done keeps its own end. A second run finds nothing
// left to close.
void TestCallLogStore::abandonedCallsCloseWhereLastSeen()
{
    const qint64 now = 1800000000000;
    CallLogStore store(dbPath());
    // A call on air no window has seen for a minute, one seen a moment ago,
    // and one that ended normally.
    CallRecord left = openCall(1, CallRecord::Phase::OnAir, now - 300000, "Left");
    left.onAir = left.started;
    left.lastSeen = now - 60000;
    left.airSeconds = 240;
    left = store.attach(left);
    CallRecord watched = openCall(2, CallRecord::Phase::Holding, now - 300000, "Watched");
    watched.lastSeen = now - 2000;
    watched = store.attach(watched);
    CallRecord done = store.attach(makeCall(now - 400000, "Done", "X"));

    QCOMPARE(store.closeAbandoned(now), 1);
    QHash<QString, CallRecord> byName;
    for (const CallRecord& c : store.calls()) {
        byName.insert(c.name, c);
    }
    QCOMPARE(byName.value("Left").ended, now - 60000);
    QCOMPARE(byName.value("Left").offAir, now - 60000);
    QVERIFY(byName.value("Left").endUnseen);
    QCOMPARE(byName.value("Left").airSeconds, 240);
    QCOMPARE(byName.value("Watched").ended, qint64(0));
    QCOMPARE(byName.value("Done").ended, done.ended);
    QVERIFY(!byName.value("Done").endUnseen);
    QCOMPARE(store.closeAbandoned(now), 0);
}

// Two open calls are attached, then three queue calls are made without a flush. Right after, the
// file must still lack the topic. Within three flush delays a single changed signal must bring
// both rows, with Ann's last queued topic, levy, not the earlier schools.
void TestCallLogStore::writesWaitForTheBatch()
{
    CallLogStore store(dbPath());
    CallRecord first = makeCall(1000, "Ann", "Tulsa");
    first.ended = 0;
    first = store.attach(first);
    CallRecord second = makeCall(2000, "Bob", "Enid");
    second.ended = 0;
    second = store.attach(second);
    // (New calls are told at the next pass.)
    QCoreApplication::processEvents();
    QSignalSpy changed(&store, &CallLogStore::changed);
    first.topic = QStringLiteral("schools");
    store.queue(first);
    store.queue(second);
    // A later state of a call replaces the queued one.
    first.topic = QStringLiteral("levy");
    store.queue(first);

    Peek peek(dbPath());
    QCOMPARE(peek.value(QStringLiteral("SELECT topic FROM calls WHERE name = 'Ann'")).toString(),
             QString());
    QVERIFY(changed.wait(3 * CallLogStore::flushDelayMs));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(peek.value(QStringLiteral("SELECT COUNT(*) FROM calls")).toInt(), 2);
    QCOMPARE(peek.value(QStringLiteral("SELECT topic FROM calls WHERE name = 'Ann'")).toString(),
             QStringLiteral("levy"));
    QVERIFY(!store.hasQueued());
}

// A queued call whose ended turned nonzero is written on the next event-loop pass, so one
// processEvents is enough to see changed and 61000 in the file. The same holds for a queue with
// Write::Promptly.
void TestCallLogStore::endedCallIsWrittenPromptly()
{
    CallLogStore store(dbPath());
    CallRecord call = makeCall(1000, "Ann", "Tulsa");
    call.ended = 0;
    call = store.attach(call);
    QCoreApplication::processEvents();
    QSignalSpy changed(&store, &CallLogStore::changed);
    call.ended = 61000;
    store.queue(call);
    // The next pass of the event loop, not the batch delay; so is a change
    // asked to go promptly.
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);
    Peek peek(dbPath());
    QCOMPARE(peek.value(QStringLiteral("SELECT ended FROM calls")).toLongLong(), qint64(61000));
    call.topic = QStringLiteral("levy");
    store.queue(call, CallLogStore::Write::Promptly);
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 2);
}

// Fills every field with values that test quoting, non-ASCII text and newlines, leaves a later
// topic for the destructor to write, then reopens the file and compares each field.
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
    call.phase = CallRecord::Phase::OnAir;
    call.phaseSince = 1700000040000;
    call.lastSeen = 1700000101000;
    call.endUnseen = true;
    // Rang and was dropped.
    CallRecord unanswered = makeCall(1600000000000, QString(), QString());
    {
        CallLogStore store(dbPath());
        call.id = store.attach(call).id;
        unanswered.id = store.attach(unanswered).id;
        // A change, written by destruction.
        call.topic += QStringLiteral(" again");
        // Queued without a flush; the closing brace destroys the store, which must write it.
        store.queue(call);
    }
    CallLogStore store(dbPath());
    const QVector<CallRecord> calls = store.calls();
    QCOMPARE(calls.size(), 2);
    // Newest first, so the call started at 1700000000000 is at index 0, ahead of the unanswered
    // one at 1600000000000.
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
    QCOMPARE(r.phase, call.phase);
    QCOMPARE(r.phaseSince, call.phaseSince);
    QCOMPARE(r.lastSeen, call.lastSeen);
    QCOMPARE(r.endUnseen, call.endUnseen);
    // What did not happen reads back as 0.
    QCOMPARE(calls.at(1).id, unanswered.id);
    QCOMPARE(calls.at(1).answered, qint64(0));
    QCOMPARE(calls.at(1).onAir, qint64(0));
    QCOMPARE(calls.at(1).offAir, qint64(0));
    QCOMPARE(calls.at(1).phaseSince, qint64(0));
    QCOMPARE(calls.at(1).phase, CallRecord::Phase::Idle);
}

void TestCallLogStore::filterAndDateRange()
{
    const QDate today(2026, 3, 10);
    // Local wall-clock hours on days counted back from a fixed day. A day range therefore covers
    // whole local days: the day before holds only Cy at 00:00, and a range starting four days back
    // leaves out Dee, who called five days back. Results are newest first, so Bob at 23:00 comes
    // before Ann at 09:00.
    auto at = [&](int daysAgo, int hour) {
        return QDateTime(today.addDays(-daysAgo), QTime(hour, 0)).toMSecsSinceEpoch();
    };
    CallLogStore store(dbPath());
    store.attach(makeCall(at(0, 9), "Ann Smith", "Tulsa", "Transit levy"));
    store.attach(makeCall(at(0, 23), "Bob Jones", "Enid", "Potholes"));
    store.attach(makeCall(at(1, 0), "Cy Ng", "Ada", "transit LEVY vote"));
    store.attach(makeCall(at(5, 12), "Dee Park", "Tulsa", "Schools"));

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
    // Filter text is matched without regard to case in any field. TULSA finds locations, and
    // studio:8080 matches the unit key that every makeCall call carries, so only the dates narrow
    // that row to three.
    QCOMPARE(names(QStringLiteral("TULSA"), {}, {}), QStringLiteral("Ann Smith|Dee Park"));
    QCOMPARE(names(QStringLiteral("tulsa"), today, today), QStringLiteral("Ann Smith"));
    QCOMPARE(names(QStringLiteral("studio:8080"), today.addDays(-1), today),
             QStringLiteral("Bob Jones|Ann Smith|Cy Ng"));
    QCOMPARE(names(QStringLiteral("nobody"), {}, {}), QString());
}

// With 90 days, a call 1 ms older than 90 days goes and one 60 s inside stays, so prune returns 2
// and then 0. With 1 day, Yesterday, started exactly one day before now, stays and Just inside
// goes, so a call at the cutoff itself is kept.
void TestCallLogStore::pruneByRetention()
{
    const qint64 now = 1800000000000;
    {
        CallLogStore store(dbPath());
        store.attach(makeCall(now - 120 * day, "Old", "A"));
        store.attach(makeCall(now - 90 * day - 1, "Just past", "B"));
        store.attach(makeCall(now - 90 * day + 60000, "Just inside", "C"));
        store.attach(makeCall(now - day, "Yesterday", "D"));
        QSignalSpy changed(&store, &CallLogStore::changed);
        QCOMPARE(store.prune(90, now), 2);
        QVERIFY(changed.count() >= 1);
        QCOMPARE(store.prune(90, now), 0);
    }
    // A fresh store shows that the pruning reached the file; newest first gives Yesterday, then
    // Just inside.
    CallLogStore store(dbPath());
    QStringList names;
    for (const CallRecord& c : store.calls()) {
        names.append(c.name);
    }
    QCOMPARE(names, QStringList({"Yesterday", "Just inside"}));
    QCOMPARE(store.prune(1, now), 1);
    QCOMPARE(store.calls().size(), 1);
}

// setRetention prunes at once against the real clock, so with 30 days the 40-day-old call goes.
// The maintenanceTimer runs daily; restarting it at 10 ms gives one tick that prunes the call
// added 31 days back and closes Left, last seen 30 minutes ago, at that time with endUnseen.
void TestCallLogStore::retentionPrunesNowAndDaily()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    CallLogStore store(dbPath());
    store.attach(makeCall(now - 40 * day, "Old", "A"));
    store.attach(makeCall(now - day, "Recent", "B"));
    // WHEN the user keeps calls for 30 days THEN older ones go at once
    store.setRetention(30);
    QCOMPARE(store.retention(), 30);
    QCOMPARE(store.calls().size(), 1);

    // WHEN the program runs on (a day, played by a shorter timer) THEN calls
    // that have grown too old meanwhile go, and one a crashed program left
    // open is closed
    auto* timer = store.findChild<QTimer*>(QStringLiteral("maintenanceTimer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 24 * 3600 * 1000);
    store.attach(makeCall(now - 31 * day, "Aged meanwhile", "C"));
    CallRecord left = openCall(5, CallRecord::Phase::Holding, now - 3600000, "Left");
    left.lastSeen = now - 1800000;
    store.attach(left);
    QCOMPARE(store.calls().size(), 3);
    QSignalSpy changed(&store, &CallLogStore::changed);
    timer->start(10);
    // QTRY_COMPARE runs the event loop until the timer has fired and the count drops from 3 to 2.
    QTRY_COMPARE(store.calls().size(), 2);
    QStringList names;
    for (const CallRecord& c : store.calls()) {
        names.append(c.name);
        if (c.name == QLatin1String("Left")) {
            QCOMPARE(c.ended, left.lastSeen);
            QVERIFY(c.endUnseen);
        }
    }
    QCOMPARE(names, QStringList({"Left", "Recent"}));
}

// After a forced checkpoint puts Ann's row in the main file, clear must leave neither Tulsa nor
// Enid in the file or its write-ahead log, drop the queued change to Bob's call and emit changed
// once. A later queue and flush of that cleared call must not bring it back, while a new attach is
// still recorded.
void TestCallLogStore::clearEmptiesTheLog()
{
    // Searches the raw bytes of the file and of its -wal for the text; a file that cannot be
    // opened counts as not holding it.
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
    store.attach(makeCall(1000, "Ann", "Tulsa"));
    Peek peek(dbPath());
    // The call has reached the main file, not just the write-ahead log.
    QVERIFY(peek.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    QVERIFY(fileHolds("Tulsa"));
    CallRecord open = makeCall(2000, "Bob", "Enid");
    open.ended = 0;
    open = store.attach(open);
    open.topic = QStringLiteral("queued");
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
    // The open call's next change does not bring it back.
    open.topic = QStringLiteral("later");
    open.ended = 5000;
    store.queue(open);
    store.flush();
    QVERIFY(store.calls().isEmpty());
    // The log goes on recording.
    store.attach(makeCall(3000, "Cy", "Ada"));
    QCOMPARE(store.calls().size(), 1);
}

// Pairs of texts, and whether textKey must give them one key. Case folds, non-ASCII letters
// included, and all white space is removed, even between words, but an accented letter stays
// distinct from the plain one.
void TestCallLogStore::textKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("same");

    QTest::newRow("identical") << "Ann Smith"
                               << "Ann Smith" << true;
    QTest::newRow("case and spaces") << "Ann Smith"
                                     << " ann  smith" << true;
    QTest::newRow("tabs and no spaces") << "Ann\tSmith"
                                        << "annsmith" << true;
    QTest::newRow("non-ASCII case") << "Zoë Ångström"
                                    << "ZOË ÅNGSTRÖM" << true;
    QTest::newRow("other spelling") << "Ann Smith"
                                    << "Ann Smyth" << false;
    QTest::newRow("accent matters") << "Zoe"
                                    << "Zoë" << false;
}

void TestCallLogStore::textKeys()
{
    QFETCH(QString, text);
    QFETCH(QString, other);
    QFETCH(bool, same);
    QCOMPARE(CallLogStore::textKey(text) == CallLogStore::textKey(other), same);
    // Text made only of white space gives an empty key.
    QVERIFY(CallLogStore::textKey(QStringLiteral(" \t ")).isEmpty());
}

// Each row gives the caller asked about and the topics earlierCalls must return, newest first. A
// location matches the caller on any unit and also takes in calls with no place on the asking unit
// only; other locations are left out. A name with no location, or only spaces, matches every call
// of that name on the asking unit alone.
void TestCallLogStore::earlierCallsOfACaller_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("topics");

    // The calls in the log (see below): Ann from Tulsa on both units, Ann
    // with no location on each, Ann from Enid, and a Mike on each unit.
    QTest::newRow("name and location, any unit")
        << "studio:8080"
        << " ann  SMITH"
        << "TULSA"
        << "tulsa on studio|tulsa on other|no place on studio";
    QTest::newRow("location known, other unit")
        << "other:9000"
        << "Ann Smith"
        << "Tulsa"
        << "tulsa on studio|tulsa on other|no place on other";
    QTest::newRow("name alone: same unit only")
        << "studio:8080"
        << "Ann Smith"
        << ""
        << "tulsa on studio|no place on studio|enid on studio";
    QTest::newRow("name alone elsewhere") << "other:9000"
                                          << "ann smith"
                                          << " "
                                          << "tulsa on other|no place on other";
    QTest::newRow("every Mike is not one person") << "studio:8080"
                                                  << "Mike"
                                                  << ""
                                                  << "mike on studio";
    QTest::newRow("other spelling") << "studio:8080"
                                    << "Ann Smyth"
                                    << "Tulsa"
                                    << "";
    QTest::newRow("no name") << "studio:8080"
                             << ""
                             << "Tulsa"
                             << "";
}

void TestCallLogStore::earlierCallsOfACaller()
{
    QFETCH(QString, unit);
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(QString, topics);

    CallLogStore store(dbPath());
    const struct
    {
        const char* unit;
        const char* name;
        const char* location;
        const char* topic;
    } seed[] = {
        {"studio:8080", "Ann Smith", "Tulsa", "tulsa on studio"},
        {"other:9000", "ann smith", "tulsa", "tulsa on other"},
        {"studio:8080", "Ann Smith", "", "no place on studio"},
        {"other:9000", "Ann Smith", "", "no place on other"},
        {"studio:8080", "Ann Smith", "Enid", "enid on studio"},
        {"studio:8080", "Mike", "", "mike on studio"},
        {"other:9000", "Mike", "", "mike on other"},
    };
    // Each seed call starts 1 s before the previous one, so the seed is in newest-first order and
    // so are the expected topics.
    qint64 started = 1000000;
    for (const auto& s : seed) {
        CallRecord c = makeCall(started, QString::fromUtf8(s.name), QString::fromUtf8(s.location),
                                QString::fromUtf8(s.topic));
        c.unitKey = QString::fromUtf8(s.unit);
        QVERIFY(store.attach(c).id);
        started -= 1000;
    }
    QStringList found;
    for (const CallRecord& c : store.earlierCalls(unit, name, location, 0)) {
        found.append(c.topic);
    }
    QCOMPARE(found.join(QLatin1Char('|')), topics);
}

void TestCallLogStore::earlierCallsNeverHoldTheCallItself()
{
    CallLogStore store(dbPath());
    const QString unit = QStringLiteral("studio:8080");
    auto call = [&](uint line, qint64 started, qint64 ended, bool unseen, const char* topic) {
        CallRecord c = makeCall(started, "Ann Smith", "Tulsa", QString::fromUtf8(topic));
        c.line = line;
        c.ended = ended;
        c.endUnseen = unseen;
        return store.attach(c).id;
    };
    // Ann's real earlier call, on line 1 yesterday.
    call(1, 1000000, 1060000, false, "yesterday");
    // Her call now on line 4, cut in two by an outage: the first part ended
    // unseen and the line went on with the second. A stray open record of
    // this call (another window's, say) on the same line; and a later call.
    call(4, 5000000 - 2000, 0, false, "stray copy");
    call(4, 5000000, 5030000, true, "first part");
    // attach returns the stored id, and earlierCalls takes it as the call to leave out.
    const qint64 now = call(4, 5040000, 0, false, "now");
    call(6, 6000000, 0, false, "later, other line");
    // A part cut off unseen before another call on the line is a call.
    call(2, 2000000, 2030000, true, "cut off on line 2");
    call(2, 2100000, 2200000, false, "next call on line 2");

    QStringList found;
    for (const CallRecord& c : store.earlierCalls(unit, "Ann Smith", "Tulsa", now)) {
        found.append(c.topic);
    }
    QCOMPARE(found, QStringList({"next call on line 2", "cut off on line 2", "yesterday"}));
}

// QTEST_GUILESS_MAIN gives the cases a QCoreApplication, whose event loop drives the store's
// timers and its queued writes.
QTEST_GUILESS_MAIN(TestCallLogStore)
#include "tst_calllogstore.moc"
