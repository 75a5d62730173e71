/*
 * Exercises PasswordVault, which turns passwords into strings marked "enc1:" and back, using a key
 * file that it creates on the first protect and reads on later runs. Before each test, init
 * replaces dir, so every test starts with no key file at keyPath. Rows built by the data functions
 * use a second key in dataDir instead, which lasts the whole run. The tests cover round trips,
 * fresh output per call, clear text passing through, how the key file is created and shared,
 * reveal failing on bad input, and a damaged key file being left alone.
 */
#include "app/passwordvault.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestPasswordVault : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void roundTrip_data();
    void roundTrip();
    void freshNonceEachTime();
    void clearTextPassesThrough();
    void keyFileCreatedPrivateOnFirstProtect();
    void keySharedBetweenInstances();
    void undecryptable_data();
    void undecryptable();
    void damagedKeyFileIsNeverReplaced();

private:
    // The conf subdirectory does not exist in a fresh dir, so the first protect has to create it.
    QString keyPath() const { return dir->filePath(QStringLiteral("conf/unit.key")); }

    QString dataKeyPath() const { return dataDir.filePath(QStringLiteral("data.key")); }

    QTemporaryDir dataDir; // key of the rows that data functions build
    std::unique_ptr<QTemporaryDir> dir;
};

void TestPasswordVault::initTestCase()
{
    // Checked once because data functions run before init replaces dir; their rows are revealed
    // later and need a key that outlives every test.
    QVERIFY(dataDir.isValid());
}

void TestPasswordVault::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void TestPasswordVault::roundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << QStringLiteral("secret");
    QTest::newRow("empty") << QString();
    QTest::newRow("non-ascii") << QStringLiteral("pässwörd ☎ 電話");
    QTest::newRow("looks protected") << QStringLiteral("enc1:AAAA");
    QTest::newRow("long") << QString(5000, QLatin1Char('x'));
}

void TestPasswordVault::roundTrip()
{
    QFETCH(QString, password);
    PasswordVault vault(keyPath());
    const QString stored = vault.protect(password);
    // Even an empty password comes back marked as protected.
    QVERIFY(PasswordVault::isProtected(stored));
    // Skipped for the empty row, since every string contains the empty string.
    if (!password.isEmpty()) {
        QVERIFY(!stored.contains(password));
    }

    bool ok = false;
    QCOMPARE(vault.reveal(stored, &ok), password);
    QVERIFY(ok);

    // A later run of the program reads the key from the file.
    PasswordVault later(keyPath());
    QCOMPARE(later.reveal(stored, &ok), password);
    QVERIFY(ok);
}

void TestPasswordVault::freshNonceEachTime()
{
    PasswordVault vault(keyPath());
    const QString first = vault.protect(QStringLiteral("same"));
    const QString second = vault.protect(QStringLiteral("same"));
    // The same input gives two different stored strings, yet both reveal to it.
    QVERIFY(first != second);
    QCOMPARE(vault.reveal(first), QStringLiteral("same"));
    QCOMPARE(vault.reveal(second), QStringLiteral("same"));
}

void TestPasswordVault::clearTextPassesThrough()
{
    PasswordVault vault(keyPath());
    bool ok = false;
    QCOMPARE(vault.reveal(QStringLiteral("hunter2"), &ok), QStringLiteral("hunter2"));
    QVERIFY(ok);
    QVERIFY(!PasswordVault::isProtected(QStringLiteral("hunter2")));
    // The marker check is case-sensitive, so an upper-case marker counts as clear text.
    QVERIFY(!PasswordVault::isProtected(QStringLiteral("ENC1:abc")));
    // Reading never creates a key.
    QVERIFY(!QFile::exists(keyPath()));
}

void TestPasswordVault::keyFileCreatedPrivateOnFirstProtect()
{
    PasswordVault vault(keyPath());
    QVERIFY(!QFile::exists(keyPath()));
    QVERIFY(!vault.protect(QStringLiteral("x")).isEmpty());

    const QFileInfo info(keyPath());
    QVERIFY(info.exists());
    QCOMPARE(info.size(), qint64(32));
    // The user bits are masked out because Qt reports them next to the owner bits; what remains
    // must be owner read and write only.
    QCOMPARE(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
    // Only the key itself may be left in the directory, with no temporary or hidden file beside
    // it.
    QCOMPARE(QDir(info.absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("unit.key")});

    QFile file(keyPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray key = file.readAll();
    file.close();
    // A second protect must reuse the key on disk without rewriting it.
    vault.protect(QStringLiteral("y"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), key);
}

void TestPasswordVault::keySharedBetweenInstances()
{
    // GIVEN two vaults that both started before any key existed
    PasswordVault first(keyPath());
    PasswordVault second(keyPath());
    // WHEN both protect a password
    const QString a = first.protect(QStringLiteral("alpha"));
    const QString b = second.protect(QStringLiteral("beta"));
    // THEN the second used the key the first created instead of replacing it
    QCOMPARE(second.reveal(a), QStringLiteral("alpha"));
    QCOMPARE(first.reveal(b), QStringLiteral("beta"));
}

void TestPasswordVault::undecryptable_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("otherKey");

    PasswordVault vault(dataKeyPath());
    const QString good = vault.protect(QStringLiteral("secret"));
    // mid(5) drops the five characters of "enc1:"; flipping the lowest bit of the last decoded
    // byte must make reveal fail.
    QByteArray raw = QByteArray::fromBase64(good.mid(5).toLatin1());
    raw[raw.size() - 1] = char(raw.at(raw.size() - 1) ^ 0x01);
    const QString tampered = QStringLiteral("enc1:") + QString::fromLatin1(raw.toBase64());

    QTest::newRow("other key") << good << true;
    QTest::newRow("tampered") << tampered << false;
    QTest::newRow("truncated") << good.left(good.size() - 8) << false;
    QTest::newRow("too short") << QStringLiteral("enc1:AAAA") << false;
    QTest::newRow("marker only") << QStringLiteral("enc1:") << false;
    QTest::newRow("not base64") << QStringLiteral("enc1:***not base64***") << false;
}

void TestPasswordVault::undecryptable()
{
    QFETCH(QString, stored);
    QFETCH(bool, otherKey);
    // good was made with the data key, so a new key at keyPath cannot reveal it.
    if (otherKey) {
        PasswordVault replacement(keyPath());
        QVERIFY(!replacement.protect(QStringLiteral("makes a new key")).isEmpty());
    }
    PasswordVault vault(otherKey ? keyPath() : dataKeyPath());
    // ok starts true so that the test sees reveal set it to false.
    bool ok = true;
    QCOMPARE(vault.reveal(stored, &ok), QString());
    QVERIFY(!ok);
}

void TestPasswordVault::damagedKeyFileIsNeverReplaced()
{
    QVERIFY(QDir().mkpath(QFileInfo(keyPath()).absolutePath()));
    QFile file(keyPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("short");
    file.close();

    PasswordVault vault(keyPath());
    // With a key file of the wrong size, protect warns and returns a null string instead of
    // creating a new key.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("damaged")));
    QVERIFY(vault.protect(QStringLiteral("secret")).isNull());
    bool ok = true;
    vault.reveal(QStringLiteral("enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"),
                 &ok);
    QVERIFY(!ok);

    // The damaged file still holds its five bytes, so neither protect nor reveal replaced it.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("short"));
}

QTEST_GUILESS_MAIN(TestPasswordVault)
#include "tst_passwordvault.moc"
