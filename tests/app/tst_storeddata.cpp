// The stored unit list under faults: a program killed while saving, and
// settings or key files that are damaged, missing or cannot be written. The
// program must start with a warning and never store less than was there.
#include "app/passwordvault.h"
#include "app/unittablemodel.h"

#include "tests/support/testpath.h"
#include "tests/support/warningrecorder.h"
#include "tests/support/withoutpermissionoverride.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QStringLiteral("Orvane"),
                                       QStringLiteral("ZAVI Zaverid Desktop"));
}

QString settingsFile()
{
    return store()->fileName();
}

QString keyFile()
{
    return PasswordVault::keyFilePathFor(*store());
}

QVariant storedTable()
{
    return store()->value(QStringLiteral("hostTable"));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Two units with protected passwords, saved the normal way.
void saveTwoUnits()
{
    UnitTableModel model;
    model.load();
    model.insertRows(0, 2);
    const QStringList a{"a:1", "op", "pwA"};
    const QStringList b{"b:2", "op2", "pwB"};
    for (int column = 0; column < 3; ++column) {
        model.setData(model.index(0, column), a.at(column));
        model.setData(model.index(1, column), b.at(column));
    }
    model.save();
}

QString shown(const UnitTableModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

// What one killed save left: the round parity of a whole list, -1 for the
// list from before the first save; anything else fails the calling test.
int checkStoredList(int rows, const QString& where)
{
    std::unique_ptr<QSettings> settings = store();
    if (settings->status() != QSettings::NoError) {
        qWarning("%s: settings unreadable", qPrintable(where));
        return -2;
    }
    const QVariantList table = settings->value(QStringLiteral("hostTable")).toList();
    if (table.size() == 1 && table.first().toStringList() == QStringList{"before:1", "op"}) {
        return -1;
    }
    if (table.size() != rows) {
        qWarning("%s: %d rows stored", qPrintable(where), int(table.size()));
        return -2;
    }
    PasswordVault vault(keyFile());
    const int parity = table.first().toStringList().value(0).startsWith("unit1") ? 1 : 0;
    for (int i = 0; i < rows; ++i) {
        const QStringList row = table.at(i).toStringList();
        bool ok = false;
        const QString password = vault.reveal(row.value(2), &ok);
        if (row.size() != 3 || row.at(0) != QStringLiteral("unit%1-%2:8080").arg(parity).arg(i) ||
            row.at(1) != QLatin1String("op") || !PasswordVault::isProtected(row.at(2)) || !ok ||
            password != QStringLiteral("pw%1-%2").arg(parity).arg(i)) {
            qWarning("%s: row %d is damaged", qPrintable(where), i);
            return -2;
        }
    }
    return parity;
}

} // namespace

class TestStoredData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void killedWhileSavingLeavesAWholeList();
    void unreadableHostTable_data();
    void unreadableHostTable();
    void keyAndPasswordFaults_data();
    void keyAndPasswordFaults();
    void settingsThatCannotBeWritten();
    void fileSystemWithoutHardLinks();

private:
    void runWithoutOverridingPermissions();

    std::unique_ptr<QTemporaryDir> home;
};

void TestStoredData::init()
{
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home->path());
    QVERIFY(settingsFile().startsWith(home->path()));
}

void TestStoredData::cleanup()
{
    // A test may have left a directory read-only.
    QFile::setPermissions(QFileInfo(settingsFile()).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    home.reset();
}

void TestStoredData::killedWhileSavingLeavesAWholeList()
{
    constexpr int rows = 40;
    constexpr int kills = 120;
    {
        std::unique_ptr<QSettings> settings = store();
        settings->setValue(QStringLiteral("hostTable"),
                           QVariantList{QVariant(QStringList{"before:1", "op"})});
        settings->sync();
    }

    // Half the kills come at any moment from the start (loading, creating
    // the key, the first save); the other half once saving is under way.
    QRandomGenerator random(20261216);
    int outcomes[3] = {0, 0, 0}; // before, parity 0, parity 1
    qint64 slowestFirstSaveMs = 0;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess child;
        child.setProgram(testPath(SAVECHILD_PATH));
        child.setArguments({home->path(), QString::number(rows)});
        child.start();
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
        if (kill % 2 == 1) {
            // Up to 30 s when the last kill left the settings' own lock file
            // empty: Qt then waits for it to age before taking it over.
            QElapsedTimer firstSave;
            firstSave.start();
            QVERIFY(QTest::qWaitFor([&] { return child.canReadLine(); }, 90000));
            slowestFirstSaveMs = qMax(slowestFirstSaveMs, firstSave.elapsed());
        }
        QThread::usleep(random.bounded(kill % 2 == 1 ? 20000 : 80000));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const int parity = checkStoredList(rows, QStringLiteral("kill %1").arg(kill));
        QVERIFY2(parity >= -1, "the stored list is not one that was saved whole");
        ++outcomes[parity + 1];
        const QByteArray key = fileBytes(keyFile());
        QVERIFY(!QFileInfo::exists(keyFile()) || key.size() == 32);
    }
    qInfo("kills: %d, list from before: %d, first list: %d, second list: %d, slowest first save "
          "%lld ms",
          kills, outcomes[0], outcomes[1], outcomes[2], slowestFirstSaveMs);
    // Some kills must have landed after a save, or nothing was tested.
    QVERIFY(outcomes[1] + outcomes[2] > 0);
}

void TestStoredData::unreadableHostTable_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain text") << QByteArray("hostTable=garbage, not a list");
    QTest::newRow("a number") << QByteArray("hostTable=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\0\\x5)");
    QTest::newRow("undecodable variant")
        << QByteArray("hostTable=@Variant(\\0\\0\\0\\x7f\\xff\\xff)");
    QTest::newRow("broken byte array") << QByteArray("hostTable=@ByteArray(abc");
}

void TestStoredData::unreadableHostTable()
{
    QFETCH(QByteArray, line);
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
    const QByteArray original = "[General]\n" + line + "\n";
    QVERIFY(writeFile(settingsFile(), original));

    // WHEN the program starts and ends without the list being changed
    {
        WarningRecorder recorder;
        UnitTableModel model;
        model.load();
        QCOMPARE(model.rowCount(), 0);
        model.save();
        QVERIFY2(WarningRecorder::saw("cannot be read"),
                 qPrintable(WarningRecorder::warnings().join('\n')));
    }
    // THEN the stored value is left as it was
    QCOMPARE(fileBytes(settingsFile()), original);

    // WHEN the user then adds a unit
    {
        WarningRecorder recorder;
        UnitTableModel model;
        model.load();
        model.insertRows(0, 1);
        model.setData(model.index(0, 0), QStringLiteral("new:1"));
        model.save();
        QVERIFY2(WarningRecorder::saw("unreadable unit list"),
                 qPrintable(WarningRecorder::warnings().join('\n')));
    }
    // THEN the new list is stored and the old value survives beside it
    QCOMPARE(storedTable().toList(), QVariantList{QVariant(QStringList{"new:1"})});
    const QString copy = settingsFile() + QStringLiteral(".unreadable");
    const bool keptAsKey = store()->contains(QStringLiteral("hostTableUnreadable"));
    const bool keptAsFile = fileBytes(copy) == original;
    QVERIFY(keptAsKey || keptAsFile);
}

void TestStoredData::keyAndPasswordFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("bothRows"); // else only the first row is affected
    QTest::newRow("missing key file") << "missing"
                                      << "cannot be decrypted" << true;
    QTest::newRow("unreadable key file") << "directory"
                                         << "cannot read the key file" << true;
    QTest::newRow("key file of the wrong size") << "short"
                                                << "is damaged" << true;
    QTest::newRow("key file too long") << "long"
                                       << "is damaged" << true;
    QTest::newRow("tampered password") << "tampered"
                                       << "cannot be decrypted" << false;
}

void TestStoredData::keyAndPasswordFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, warning);
    QFETCH(bool, bothRows);

    saveTwoUnits();
    const QByteArray key = fileBytes(keyFile());
    QCOMPARE(key.size(), 32);

    if (fault == QLatin1String("missing")) {
        QVERIFY(QFile::remove(keyFile()));
    } else if (fault == QLatin1String("directory")) {
        QVERIFY(QFile::remove(keyFile()));
        QVERIFY(QDir().mkdir(keyFile()));
    } else if (fault == QLatin1String("short")) {
        QVERIFY(writeFile(keyFile(), key.left(31)));
    } else if (fault == QLatin1String("long")) {
        QVERIFY(writeFile(keyFile(), key + 'x'));
    } else {
        QVariantList table = storedTable().toList();
        QStringList row = table.at(0).toStringList();
        // A character inside the nonce: the last ones may be padding bits.
        const int at = row[2].size() / 2;
        row[2][at] = row[2].at(at) == 'A' ? 'B' : 'A';
        table[0] = row;
        store()->setValue(QStringLiteral("hostTable"), table);
    }
    const QVariant before = storedTable();
    const QByteArray keyBefore = fileBytes(keyFile());

    // WHEN the program starts and ends
    {
        WarningRecorder recorder;
        UnitTableModel model;
        model.load();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(shown(model, 0, 0), QStringLiteral("a:1"));
        QCOMPARE(shown(model, 0, 2), QString());
        QCOMPARE(shown(model, 1, 2), bothRows ? QString() : QStringLiteral("pwB"));
        model.save();
        QVERIFY2(WarningRecorder::saw(warning), qPrintable(WarningRecorder::warnings().join('\n')));
    }

    // THEN the stored list and the key file are exactly as they were
    QCOMPARE(storedTable(), before);
    QCOMPARE(fileBytes(keyFile()), keyBefore);
    QCOMPARE(QFileInfo(keyFile()).isDir(), fault == QLatin1String("directory"));

    // AND once the key is back, the untampered passwords read again
    if (bothRows) {
        if (fault == QLatin1String("directory")) {
            QVERIFY(QDir().rmdir(keyFile()));
        }
        QVERIFY(writeFile(keyFile(), key));
        UnitTableModel model;
        model.load();
        QCOMPARE(shown(model, 0, 2), QStringLiteral("pwA"));
        QCOMPARE(shown(model, 1, 2), QStringLiteral("pwB"));
    }
}

void TestStoredData::settingsThatCannotBeWritten()
{
    saveTwoUnits();
    const QByteArray before = fileBytes(settingsFile());
    const QString directory = QFileInfo(settingsFile()).absolutePath();
    QVERIFY(QFile::setPermissions(directory, QFile::ReadOwner | QFile::ExeOwner));
    if (WithoutPermissionOverride::permissionsOverridden(directory)) {
        runWithoutOverridingPermissions();
        return;
    }

    // WHEN the program starts, the user removes a unit and the program ends
    {
        WarningRecorder recorder;
        UnitTableModel model;
        model.load();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(shown(model, 1, 2), QStringLiteral("pwB"));
        model.removeRows(0, 1);
        model.save();
        QVERIFY2(WarningRecorder::saw("could not be written"),
                 qPrintable(WarningRecorder::warnings().join('\n')));
    }

    // THEN the stored list is untouched
    QCOMPARE(fileBytes(settingsFile()), before);
}

// As root the test runs again in a child that cannot write to read-only
// directories.
void TestStoredData::runWithoutOverridingPermissions()
{
    using WithoutPermissionOverride::Verdict;
    const Verdict verdict = WithoutPermissionOverride::rerunWithoutOverride(
        QStringLiteral("TestStoredData"), QStringLiteral("settingsThatCannotBeWritten"));
    if (verdict.kind == Verdict::Skipped) {
        QSKIP(qPrintable(verdict.output));
    }
    QVERIFY2(verdict.kind == Verdict::Passed, qPrintable(verdict.output));
}

// FAT and some network shares have no hard links; saving the list and
// creating the key must not need them.
void TestStoredData::fileSystemWithoutHardLinks()
{
#ifndef NOHARDLINKS_PATH
    QSKIP("the file system shim is built on Linux only");
#else
    constexpr int rows = 5;
    const QString log = home->filePath(QStringLiteral("shim.log"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), testPath(NOHARDLINKS_PATH));
    environment.insert(QStringLiteral("NOHARDLINKS_LOG"), log);
    child.setProcessEnvironment(environment);
    child.start(testPath(SAVECHILD_PATH), {home->path(), QString::number(rows)});
    QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
    const bool saved = QTest::qWaitFor([&] { return child.canReadLine(); }, 60000);
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    QVERIFY2(saved, child.readAllStandardError().constData());

    const QByteArray notes = fileBytes(log);
    QVERIFY2(notes.startsWith("loaded\n"), "the shim was not loaded");
    qInfo("refused: %d unnamed temporary files, %d hard links", int(notes.count("tmpfile\n")),
          int(notes.count("link")));
    QVERIFY(checkStoredList(rows, QStringLiteral("without hard links")) >= 0);
    QCOMPARE(fileBytes(keyFile()).size(), 32);
#endif
}

QTEST_MAIN(TestStoredData)
#include "tst_storeddata.moc"
