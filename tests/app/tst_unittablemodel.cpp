/*
 * Tests UnitTableModel, which shows units in three columns and stores them in QSettings under
 * "hostTable" as a list of string lists, next to a "defaultUnitPassword" value. Each test starts
 * from an emptied store inside a temporary directory. Helpers write and read the raw table around
 * a model's load and save, so a test can check both what is shown and what is stored. The model
 * shows passwords in clear and stores them protected through PasswordVault at save. Passwords that
 * cannot be decrypted read as empty, are warned about once and are written back unchanged, and
 * stored rows keep any elements beyond the third.
 */
#include "app/passwordvault.h"
#include "app/unittablemodel.h"

#include "tests/support/warningrecorder.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QSettings* newStore()
{
    // Uses the same organisation and application names as the model, so it opens the same settings
    // file.
    return new QSettings(QStringLiteral("Orvane"), QStringLiteral("ZAVI Zaverid Desktop"));
}

void writeTable(const QVariantList& table)
{
    // The store is deleted at the end of scope; sync writes the table before a model reads it.
    std::unique_ptr<QSettings> store(newStore());
    store->setValue(QStringLiteral("hostTable"), table);
    store->sync();
}

QVariantList readTable()
{
    std::unique_ptr<QSettings> store(newStore());
    return store->value(QStringLiteral("hostTable")).toList();
}

// Every string the store holds, whatever key and nesting it has.
QStringList allStoredStrings()
{
    // Walks the values breadth first: lists are opened into pending, and anything else is
    // converted to text. For example, a table of two rows of three strings gives six strings.
    std::unique_ptr<QSettings> store(newStore());
    QStringList strings;
    QVariantList pending;
    for (const QString& key : store->allKeys()) {
        pending.append(store->value(key));
    }
    while (!pending.isEmpty()) {
        const QVariant value = pending.takeFirst();
        if (value.userType() == QMetaType::QVariantList ||
            value.userType() == QMetaType::QStringList) {
            pending.append(value.toList());
        } else {
            strings.append(value.toString());
        }
    }
    return strings;
}

QStringList modelRow(const UnitTableModel& model, int row)
{
    QStringList shown;
    for (int column = 0; column < model.columnCount(); ++column) {
        // An invalid value converts to an empty string, so missing columns read as "".
        shown.append(model.data(model.index(row, column)).toString());
    }
    return shown;
}

} // namespace

class TestUnitTableModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void emptyStore();
    void roundTrip_data();
    void roundTrip();
    void storedShape();
    void setDataPads_data();
    void setDataPads();
    void setDataRefused_data();
    void setDataRefused();
    void removeRows();
    void clearPasswordsAreProtectedAtSave();
    void changedPasswordIsProtectedAnew();
    void undecryptablePasswordIsKept();
    void defaultUnitPassword_data();
    void defaultUnitPassword();
    void provisionedFileIsUtf8_data();
    void provisionedFileIsUtf8();
    void headerAndFlags();

private:
    QString settingsFile() const
    {
        std::unique_ptr<QSettings> store(newStore());
        return store->fileName();
    }
    QString foreignKeyPath() const { return home.filePath(QStringLiteral("foreign.key")); }

    QTemporaryDir home;
};

void TestUnitTableModel::initTestCase()
{
    QVERIFY(home.isValid());
    // Redirects the native settings path; the check confirms the file lies in the temporary
    // directory before any test writes to it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QVERIFY(settingsFile().startsWith(home.path()));
}

void TestUnitTableModel::init()
{
    std::unique_ptr<QSettings> store(newStore());
    // Clear and sync before each test, so a model always starts from an empty store.
    store->clear();
    store->sync();
}

void TestUnitTableModel::emptyStore()
{
    {
        UnitTableModel model;
        model.load();
        QCOMPARE(model.rowCount(), 0);
        // Saving an empty model still writes the key, holding an empty list.
        model.save();
    }
    std::unique_ptr<QSettings> store(newStore());
    QVERIFY(store->contains(QStringLiteral("hostTable")));
    QCOMPARE(store->value(QStringLiteral("hostTable")).toList(), QVariantList());
}

void TestUnitTableModel::roundTrip_data()
{
    QTest::addColumn<QStringList>("row");
    // Rows of one to five strings. The model shows three columns, and stored elements beyond them
    // must survive a save.
    QTest::newRow("one string") << QStringList{"10.0.0.1:8080"};
    QTest::newRow("two strings") << QStringList{"10.0.0.2:8080", "screener"};
    QTest::newRow("three strings") << QStringList{"10.0.0.3:9000", "host", "s3cret"};
    QTest::newRow("empty password") << QStringList{"10.0.0.4:8080", "host", ""};
    QTest::newRow("four strings") << QStringList{"studio:1", "host", "pw", "kept"};
    QTest::newRow("five strings") << QStringList{"studio:2", "", "", "x", "y"};
}

void TestUnitTableModel::roundTrip()
{
    QFETCH(QStringList, row);
    const QStringList other{"other:8080", "op"};
    // An extra row first, so the row under test is row 1, and row 0 checks that a two-string row
    // shows an empty password.
    writeTable({QVariant(other), QVariant(row)});

    auto expectShown = [&](const UnitTableModel& model) {
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(modelRow(model, 0), (QStringList{"other:8080", "op", ""}));
        for (int column = 0; column < 3; ++column) {
            const QVariant shown = model.data(model.index(1, column));
            if (column < row.size()) {
                QCOMPARE(shown, QVariant(row.at(column)));
            } else {
                // A column the stored row lacks reads as an invalid value, not as an empty string.
                QVERIFY2(!shown.isValid(), "a missing column reads as absent");
            }
        }
    };

    {
        UnitTableModel model;
        model.load();
        expectShown(model);
        model.save();
    }
    const QVariantList stored = readTable();
    QCOMPARE(stored.size(), 2);
    const QStringList storedRow = stored.at(1).toStringList();
    // The stored row keeps its length: untouched short rows are not padded and long ones are not
    // cut.
    QCOMPARE(storedRow.size(), row.size());
    for (int i = 0; i < row.size(); ++i) {
        // A non-empty password is stored protected; an empty one stays empty.
        if (i == 2 && !row.at(2).isEmpty()) {
            QVERIFY(PasswordVault::isProtected(storedRow.at(2)));
        } else {
            QCOMPARE(storedRow.at(i), row.at(i));
        }
    }

    UnitTableModel reloaded;
    reloaded.load();
    expectShown(reloaded);
}

void TestUnitTableModel::storedShape()
{
    {
        UnitTableModel model;
        model.load();
        // Row 0 never gets a password, while row 1 gets a key and a password but no user name, so
        // it must be padded to three elements.
        model.insertRows(0, 2);
        model.setData(model.index(0, 0), QStringLiteral("a:1"));
        model.setData(model.index(0, 1), QStringLiteral("alice"));
        model.setData(model.index(1, 0), QStringLiteral("b:2"));
        model.setData(model.index(1, 2), QStringLiteral("pw"));
        model.save();
    }
    std::unique_ptr<QSettings> store(newStore());
    const QVariant value = store->value(QStringLiteral("hostTable"));
    // The table is stored as a list of string lists, element by element.
    QCOMPARE(value.userType(), int(QMetaType::QVariantList));
    const QVariantList table = value.toList();
    QCOMPARE(table.size(), 2);
    for (const QVariant& element : table) {
        QCOMPARE(element.userType(), int(QMetaType::QStringList));
    }
    // A unit that never got a password has no password element.
    QCOMPARE(table.at(0).toStringList(), (QStringList{"a:1", "alice"}));
    QCOMPARE(table.at(1).toStringList().size(), 3);
}

void TestUnitTableModel::setDataPads_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("password on two strings")
        << QStringList{"k:1", "u"} << 2 << QStringList{"k:1", "u", "v"};
    QTest::newRow("password on one string")
        << QStringList{"k:1"} << 2 << QStringList{"k:1", "", "v"};
    QTest::newRow("user name on one string") << QStringList{"k:1"} << 1 << QStringList{"k:1", "v"};
    QTest::newRow("key on empty row") << QStringList{} << 0 << QStringList{"v"};
    QTest::newRow("replace inside")
        << QStringList{"k:1", "u", "p", "x"} << 1 << QStringList{"k:1", "v", "p", "x"};
}

void TestUnitTableModel::setDataPads()
{
    QFETCH(QStringList, row);
    QFETCH(int, column);
    QFETCH(QStringList, expected);
    writeTable({QVariant(row)});
    {
        UnitTableModel model;
        model.load();
        // Exactly one dataChanged is expected, with the written index as both its top-left and
        // bottom-right.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const QModelIndex index = model.index(0, column);
        QVERIFY(model.setData(index, QStringLiteral("v"), Qt::EditRole));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), index);
        QCOMPARE(changed.at(0).at(1).toModelIndex(), index);
        QCOMPARE(model.data(index), QVariant(QStringLiteral("v")));
        model.save();
    }
    UnitTableModel reloaded;
    reloaded.load();
    const QStringList storedRow = readTable().at(0).toStringList();
    QCOMPARE(storedRow.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QString shown =
            i < 3 ? reloaded.data(reloaded.index(0, i)).toString() : storedRow.at(i);
        QCOMPARE(shown, expected.at(i));
    }
}

void TestUnitTableModel::setDataRefused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("foreignIndex");
    // Each row must be refused: wrong role, a row past the end, a negative row, or an index from
    // another model.
    QTest::newRow("display role") << 0 << int(Qt::DisplayRole) << false;
    QTest::newRow("row beyond the last") << 2 << int(Qt::EditRole) << false;
    QTest::newRow("negative row") << -1 << int(Qt::EditRole) << false;
    QTest::newRow("index of another model") << 1 << int(Qt::EditRole) << true;
}

void TestUnitTableModel::setDataRefused()
{
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(bool, foreignIndex);
    writeTable({QVariant(QStringList{"k:1", "u"})});
    UnitTableModel model;
    model.load();
    UnitTableModel other;
    // The other model has three rows, so its row 1 index is valid there but foreign here.
    other.insertRows(0, 3);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex index = foreignIndex ? other.index(row, 0) : model.index(row, 0);
    // A refusal returns false, emits nothing and leaves the row as it was.
    QVERIFY(!model.setData(index, QStringLiteral("v"), role));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(modelRow(model, 0), (QStringList{"k:1", "u", ""}));
}

void TestUnitTableModel::removeRows()
{
    writeTable({QVariant(QStringList{"a:1"}), QVariant(QStringList{"b:2", "bob", "pw"}),
                QVariant(QStringList{"c:3", "carol"})});
    {
        UnitTableModel model;
        model.load();
        // Removing the middle row moves the third one up to index 1.
        QVERIFY(model.removeRows(1, 1));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(modelRow(model, 0), (QStringList{"a:1", "", ""}));
        QCOMPARE(modelRow(model, 1), (QStringList{"c:3", "carol", ""}));

        // Rows that do not exist are refused instead of announced to views.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // Rows 1 and 2 would run past the two that remain, and -1 is out of range, so both calls
        // are refused with no signal.
        QVERIFY(!model.removeRows(1, 2));
        QVERIFY(!model.removeRows(-1, 1));
        QCOMPARE(removed.count(), 0);
        QCOMPARE(model.rowCount(), 2);

        // Removing everything and saving leaves the key holding an empty list.
        QVERIFY(model.removeRows(0, 2));
        QCOMPARE(model.rowCount(), 0);
        model.save();
    }
    std::unique_ptr<QSettings> store(newStore());
    QVERIFY(store->contains(QStringLiteral("hostTable")));
    QCOMPARE(readTable(), QVariantList());
}

void TestUnitTableModel::clearPasswordsAreProtectedAtSave()
{
    // GIVEN a list and a default password written in clear by hand
    writeTable({QVariant(QStringList{"a:1", "alice", "hunter2"}),
                QVariant(QStringList{"b:2", "bob", "tr0ub4dor", "extra"})});
    {
        std::unique_ptr<QSettings> store(newStore());
        store->setValue(QStringLiteral("defaultUnitPassword"), QStringLiteral("fallback-pw"));
    }
    // WHEN the program runs once
    {
        UnitTableModel model;
        model.load();
        QCOMPARE(model.data(model.index(0, 2)), QVariant(QStringLiteral("hunter2")));
        QCOMPARE(model.data(model.index(1, 2)), QVariant(QStringLiteral("tr0ub4dor")));
        QCOMPARE(model.defaultUnitPassword(), QStringLiteral("fallback-pw"));
        model.save();
    }
    // THEN the store holds no clear password, and they all read back
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // Searches the raw file bytes and every decoded stored string, so a password is caught in any
    // encoding the file may use.
    const QString everything = allStoredStrings().join(QLatin1Char('\n'));
    // Finding "extra" shows that the walk reaches into the stored rows.
    QVERIFY(everything.contains(QStringLiteral("extra")));
    for (const char* secret : {"hunter2", "tr0ub4dor", "fallback-pw"}) {
        QVERIFY2(!content.contains(secret), secret);
        QVERIFY2(!everything.contains(QLatin1String(secret)), secret);
    }
    for (const QVariant& element : readTable()) {
        QVERIFY(PasswordVault::isProtected(element.toStringList().at(2)));
    }

    // The key file sits next to the settings file. After the User bits are masked out, the owner
    // must have read and write and nobody else any access.
    const QFileInfo key(PasswordVault::keyFilePathFor(QSettings("Orvane", "ZAVI Zaverid Desktop")));
    QCOMPARE(key.absolutePath(), QFileInfo(settingsFile()).absolutePath());
    QCOMPARE(key.permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);

    UnitTableModel reloaded;
    reloaded.load();
    QCOMPARE(reloaded.data(reloaded.index(0, 2)), QVariant(QStringLiteral("hunter2")));
    QCOMPARE(reloaded.data(reloaded.index(1, 2)), QVariant(QStringLiteral("tr0ub4dor")));
    QCOMPARE(reloaded.defaultUnitPassword(), QStringLiteral("fallback-pw"));
}

void TestUnitTableModel::changedPasswordIsProtectedAnew()
{
    {
        UnitTableModel model;
        model.insertRows(0, 1);
        model.setData(model.index(0, 0), QStringLiteral("a:1"));
        model.setData(model.index(0, 2), QStringLiteral("first"));
        model.save();
    }
    const QString firstStored = readTable().at(0).toStringList().at(2);
    {
        UnitTableModel model;
        model.load();
        model.save();
    }
    // An unchanged password is written back as it was read.
    QCOMPARE(readTable().at(0).toStringList().at(2), firstStored);
    {
        UnitTableModel model;
        model.load();
        model.setData(model.index(0, 2), QStringLiteral("second"));
        model.save();
    }
    const QString secondStored = readTable().at(0).toStringList().at(2);
    QVERIFY(PasswordVault::isProtected(secondStored));
    // A new password gives new stored text that is still protected.
    QVERIFY(secondStored != firstStored);
    UnitTableModel reloaded;
    reloaded.load();
    QCOMPARE(reloaded.data(reloaded.index(0, 2)), QVariant(QStringLiteral("second")));
}

void TestUnitTableModel::undecryptablePasswordIsKept()
{
    // GIVEN passwords protected with a key this user does not have
    PasswordVault foreign(foreignKeyPath());
    const QString foreignStored = foreign.protect(QStringLiteral("not-for-you"));
    // A value marked as protected whose body cannot be decrypted.
    const QString damaged = QStringLiteral("enc1:#damaged#");
    writeTable({QVariant(QStringList{"a:1", "alice", foreignStored}),
                QVariant(QStringList{"b:2", "bob", damaged, "extra"}),
                QVariant(QStringList{"c:3", "carol", "clear-pw"})});

    {
        WarningRecorder recorder;
        UnitTableModel model;
        model.load();
        // THEN they read as empty, reported once, without the stored text
        QCOMPARE(model.data(model.index(0, 2)), QVariant(QString()));
        QCOMPARE(model.data(model.index(1, 2)), QVariant(QString()));
        QCOMPARE(model.data(model.index(2, 2)), QVariant(QStringLiteral("clear-pw")));
        // One warning names both affected units and contains none of the stored texts, nor the
        // clear password.
        QCOMPARE(WarningRecorder::warnings().size(), 1);
        QVERIFY(WarningRecorder::warnings().at(0).contains(QStringLiteral("a:1")));
        QVERIFY(WarningRecorder::warnings().at(0).contains(QStringLiteral("b:2")));
        // A slice from inside the protected text stands for its content.
        QVERIFY(!WarningRecorder::warnings().at(0).contains(foreignStored.mid(5, 12)));
        QVERIFY(!WarningRecorder::warnings().at(0).contains(QStringLiteral("damaged")));
        QVERIFY(!WarningRecorder::warnings().at(0).contains(QStringLiteral("clear-pw")));

        model.save();
        // Saving does not warn a second time.
        QCOMPARE(WarningRecorder::warnings().size(), 1);
    }
    // AND they are written back exactly as they were
    QVariantList stored = readTable();
    QCOMPARE(stored.at(0).toStringList(), (QStringList{"a:1", "alice", foreignStored}));
    QCOMPARE(stored.at(1).toStringList(), (QStringList{"b:2", "bob", damaged, "extra"}));
    // The clear password in the third row is protected at this save.
    QVERIFY(PasswordVault::isProtected(stored.at(2).toStringList().at(2)));

    // WHEN the user saves a new password for one of them, that one replaces it
    {
        WarningRecorder recorder;
        UnitTableModel model;
        model.load();
        model.setData(model.index(0, 2), QStringLiteral("renewed"));
        model.save();
    }
    stored = readTable();
    // A newly set password replaces the unreadable one, while the other unreadable value stays
    // untouched.
    QVERIFY(stored.at(0).toStringList().at(2) != foreignStored);
    QCOMPARE(stored.at(1).toStringList().at(2), damaged);
    UnitTableModel reloaded;
    reloaded.load();
    QCOMPARE(reloaded.data(reloaded.index(0, 2)), QVariant(QStringLiteral("renewed")));
    QCOMPARE(reloaded.data(reloaded.index(2, 2)), QVariant(QStringLiteral("clear-pw")));
}

void TestUnitTableModel::defaultUnitPassword_data()
{
    // Rows: absent, stored in clear, stored through the setter, and protected with a foreign key.
    QTest::addColumn<QString>("stored"); // "<set>" stores through the setter
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("warningCount");
    PasswordVault foreign(foreignKeyPath());
    QTest::newRow("absent") << QString() << QString() << 0;
    QTest::newRow("clear") << QStringLiteral("dflt") << QStringLiteral("dflt") << 0;
    QTest::newRow("protected") << QStringLiteral("<set>") << QStringLiteral("dflt") << 0;
    QTest::newRow("other key") << foreign.protect(QStringLiteral("dflt")) << QString() << 1;
}

void TestUnitTableModel::defaultUnitPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QFETCH(int, warningCount);
    UnitTableModel model;
    if (stored == QLatin1String("<set>")) {
        QVERIFY(model.setDefaultUnitPassword(expected));
        std::unique_ptr<QSettings> store(newStore());
        QVERIFY(PasswordVault::isProtected(
            store->value(QStringLiteral("defaultUnitPassword")).toString()));
    } else if (!stored.isNull()) {
        std::unique_ptr<QSettings> store(newStore());
        store->setValue(QStringLiteral("defaultUnitPassword"), stored);
    }

    WarningRecorder recorder;
    UnitTableModel reader;
    // Read twice; with a foreign key the warning must appear only once.
    QCOMPARE(reader.defaultUnitPassword(), expected);
    QCOMPARE(reader.defaultUnitPassword(), expected);
    QCOMPARE(WarningRecorder::warnings().size(), warningCount);

    // Setting it empty removes it.
    QVERIFY(model.setDefaultUnitPassword(QString()));
    std::unique_ptr<QSettings> store(newStore());
    QVERIFY(!store->contains(QStringLiteral("defaultUnitPassword")));
}

void TestUnitTableModel::provisionedFileIsUtf8_data()
{
    QTest::addColumn<QByteArray>("line");
    // What a provisioning script (or the Qt 6 build) writes, and what the
    // Qt 5 build wrote: both must give the same password on either build.
    QTest::newRow("raw UTF-8") << QByteArray("defaultUnitPassword=Zo\xc3\xab-\xe2\x82\xac"
                                             "5");
    QTest::newRow("escaped") << QByteArray("defaultUnitPassword=Zo\\xeb-\\x20ac\\x35");
}

void TestUnitTableModel::provisionedFileIsUtf8()
{
    // GIVEN a settings file written by hand with a clear default password
    // that is not ASCII
    QFETCH(QByteArray, line);
    {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written raw and truncated, bypassing QSettings, as a provisioning script would write it.
        file.write("[General]\n" + line + "\n");
    }
    const QString expected = QStringLiteral("Zo\u00eb-\u20ac5");

    // THEN the program reads it as UTF-8, and protects it on its next save
    UnitTableModel model;
    model.load();
    QCOMPARE(model.defaultUnitPassword(), expected);
    // The next save replaces the clear default with a protected one.
    model.save();
    std::unique_ptr<QSettings> store(newStore());
    QVERIFY(
        PasswordVault::isProtected(store->value(QStringLiteral("defaultUnitPassword")).toString()));
    UnitTableModel reloaded;
    // A fresh model decrypts the stored value back to the same text.
    QCOMPARE(reloaded.defaultUnitPassword(), expected);
}

void TestUnitTableModel::headerAndFlags()
{
    UnitTableModel model;
    model.insertRows(0, 1);
    model.setData(model.index(0, 0), QStringLiteral("a:1"));

    // Only the three horizontal display headers have text; any other section, orientation or role
    // reads invalid.
    QCOMPARE(model.headerData(0, Qt::Horizontal), QVariant(QStringLiteral("Address : Port")));
    QCOMPARE(model.headerData(1, Qt::Horizontal), QVariant(QStringLiteral("Username")));
    QCOMPARE(model.headerData(2, Qt::Horizontal), QVariant(QStringLiteral("Password")));
    QVERIFY(!model.headerData(3, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    // data gives nothing for the edit role.
    QVERIFY(!model.data(model.index(0, 0), Qt::EditRole).isValid());
    QVERIFY(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    QVERIFY(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsSelectable));
    // An invalid index is only enabled, neither selectable nor editable.
    QCOMPARE(model.flags(QModelIndex()), Qt::ItemFlags(Qt::ItemIsEnabled));
}

QTEST_GUILESS_MAIN(TestUnitTableModel)
#include "tst_unittablemodel.moc"
