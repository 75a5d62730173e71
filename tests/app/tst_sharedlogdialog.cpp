#include "app/calllogwindow.h"
#include "app/languagechoice.h"
#include "app/sharedlogdialog.h"
#include "calllog/calllogstore.h"
#include "settings/usersettings.h"
#include "tests/support/modalanswer.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

// Where the call log is kept: the dialog of the Call Log window, what it
// stores and what it says, without a server (the shared log itself is
// tested against a real one in tests/calllog).
class TestSharedLogDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void nothingSetKeepsTheLocalLog();
    void passwordIsStoredProtected();
    void testConnectionSaysRefusedOrSilent();
    void acceptedSharedLogShowsItsState();

private:
    QTemporaryDir home;
    std::unique_ptr<CallLogStore> store;
    std::unique_ptr<LanguageChoice> language;
};

void TestSharedLogDialog::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    // English as the program shows it, with its plural forms.
    language = std::make_unique<LanguageChoice>();
}

void TestSharedLogDialog::init()
{
    UserSettings::open().clear();
    store.reset();
    store = std::make_unique<CallLogStore>(home.filePath(QStringLiteral("calllog.sqlite")));
    QVERIFY(store->isOpen());
}

void TestSharedLogDialog::nothingSetKeepsTheLocalLog()
{
    QSettings settings(UserSettings::organization(), UserSettings::application());
    const SharedLogSettings loaded = SharedLogDialog::load(settings);
    QVERIFY(!loaded.enabled);
    store->setShared(loaded);
    QVERIFY(!store->isShared());
    QVERIFY(store->sharedState().isEmpty());
    CallLogWindow window(store.get());
    QVERIFY(window.sharedText()->isHidden());
    SharedLogDialog dialog(store.get());
    QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("localChoice"))->isChecked());
    QVERIFY(!dialog.testButton()->isEnabled());
}

void TestSharedLogDialog::passwordIsStoredProtected()
{
    SharedLogSettings s;
    s.enabled = true;
    s.host = QStringLiteral("db.station.example");
    s.port = 5433;
    s.database = QStringLiteral("zavi");
    s.user = QStringLiteral("zavi_log");
    s.password = QStringLiteral("Tr0ub4dor&3");
    s.sslMode = QStringLiteral("verify-full");
    {
        QSettings settings(UserSettings::organization(), UserSettings::application());
        QVERIFY(SharedLogDialog::save(settings, s));
    }
    QSettings settings(UserSettings::organization(), UserSettings::application());
    QFile file(settings.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    QVERIFY(raw.contains("db.station.example"));
    QVERIFY2(!raw.contains("Tr0ub4dor"), raw.constData());
    QCOMPARE(SharedLogDialog::load(settings), s);
}

void TestSharedLogDialog::testConnectionSaysRefusedOrSilent()
{
    SharedLogDialog dialog(store.get());
    SharedLogSettings s;
    s.enabled = true;
    s.host = QStringLiteral("127.0.0.1");
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    s.port = probe.serverPort();
    probe.close();
    s.database = QStringLiteral("zavi");
    s.user = QStringLiteral("zavi_log");
    s.password = QStringLiteral("secret-word");
    s.sslMode = QStringLiteral("disable");
    dialog.setChosen(s);
    QCOMPARE(dialog.chosen(), s);
    QTest::mouseClick(dialog.testButton(), Qt::LeftButton);
    QTRY_VERIFY2(dialog.testResult()->text().contains(QStringLiteral("refused the connection")),
                 qPrintable(dialog.testResult()->text()));
    QVERIFY(!dialog.testResult()->text().contains(s.password));
    QVERIFY(dialog.testButton()->isEnabled());

    // A server that takes the connection and says nothing is waited for
    // beside the dialog, which says so and takes no second click meanwhile
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    s.port = silent.serverPort();
    dialog.setChosen(s);
    QTest::mouseClick(dialog.testButton(), Qt::LeftButton);
    QCOMPARE(dialog.testResult()->text(), QStringLiteral("Connecting..."));
    QVERIFY(!dialog.testButton()->isEnabled());
    QTRY_VERIFY2_WITH_TIMEOUT(
        dialog.testResult()->text().contains(QStringLiteral("did not answer")),
        qPrintable(dialog.testResult()->text()), 20000);
    QVERIFY(dialog.testButton()->isEnabled());
    // and the tests' threads are gone once they answered.
    QTRY_VERIFY(dialog.findChildren<QThread*>().isEmpty());
}

void TestSharedLogDialog::acceptedSharedLogShowsItsState()
{
    // GIVEN a call recorded while the log is local
    CallRecord call;
    call.unitKey = QStringLiteral("studio:8080");
    call.started = QDateTime::currentMSecsSinceEpoch() - 60000;
    call.ended = call.started + 1000;
    QVERIFY(store->attach(call).id);
    CallLogWindow window(store.get());
    whenModalOpens(&window, [](QWidget* modal) {
        auto* dialog = qobject_cast<SharedLogDialog*>(modal);
        QVERIFY(dialog);
        dialog->findChild<QRadioButton*>(QStringLiteral("sharedChoice"))->setChecked(true);
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        dialog->findChild<QSpinBox*>(QStringLiteral("portEdit"))->setValue(probe.serverPort());
        probe.close();
        dialog->findChild<QLineEdit*>(QStringLiteral("hostEdit"))
            ->setText(QStringLiteral("127.0.0.1"));
        dialog->findChild<QLineEdit*>(QStringLiteral("databaseEdit"))
            ->setText(QStringLiteral("zavi"));
        dialog->findChild<QLineEdit*>(QStringLiteral("userEdit"))
            ->setText(QStringLiteral("zavi_log"));
        dialog->accept();
    });
    // WHEN the user points the log at a server that is down
    QTest::mouseClick(window.locationButton(), Qt::LeftButton);
    // THEN the choice is stored, and the window says the call waits
    QVERIFY(store->isShared());
    QSettings settings(UserSettings::organization(), UserSettings::application());
    QCOMPARE(SharedLogDialog::load(settings).host, QStringLiteral("127.0.0.1"));
    QTRY_VERIFY_WITH_TIMEOUT(window.sharedText()->text().startsWith(
                                 QStringLiteral("Shared log offline, 1 call waiting")),
                             15000);
    QVERIFY(!window.sharedText()->isHidden());
    // and the window still lists the call, from the file
    window.refresh();
    QCOMPARE(window.table()->model()->rowCount(), 1);
}

QTEST_MAIN(TestSharedLogDialog)
#include "tst_sharedlogdialog.moc"
