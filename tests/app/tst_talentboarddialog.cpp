#include "app/talentboarddialog.h"
#include "app/talentboards.h"
#include "board/boardserver.h"
#include "surface/customgraphicsview.h"
#include "surface/usersettings.h"
#include "surface/zavigui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The talent board's settings: what is stored (the password protected),
// what the dialog lets through, and a window given its stored board.
class TestTalentBoardDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void passwordIsStoredProtected();
    void otherAddressesNeedAPassword_data();
    void otherAddressesNeedAPassword();
    void windowStartsItsStoredBoard();

private:
    QTemporaryDir home;
};

void TestTalentBoardDialog::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
}

void TestTalentBoardDialog::init()
{
    UserSettings::open().clear();
}

void TestTalentBoardDialog::passwordIsStoredProtected()
{
    BoardConfig config;
    config.enabled = true;
    config.address = QStringLiteral("0.0.0.0");
    config.port = 9100;
    config.password = QStringLiteral("Studio-B-42");
    {
        UserSettings settings;
        QVERIFY(TalentBoardDialog::save(settings, QStringLiteral("10.0.0.5:8080"), config));
    }
    UserSettings settings;
    QFile file(settings.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    QVERIFY(raw.contains("9100"));
    QVERIFY2(!raw.contains("Studio-B-42"), raw.constData());
    const BoardConfig loaded = TalentBoardDialog::load(settings, QStringLiteral("10.0.0.5:8080"));
    QCOMPARE(loaded.enabled, true);
    QCOMPARE(loaded.address, config.address);
    QCOMPARE(loaded.port, config.port);
    QCOMPARE(loaded.password, config.password);
    // Another unit has its own board, off until set.
    QVERIFY(!TalentBoardDialog::load(settings, QStringLiteral("10.0.0.6:8080")).enabled);
}

void TestTalentBoardDialog::otherAddressesNeedAPassword_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("loopback, none") << true << "127.0.0.1" << "" << true;
    QTest::newRow("IPv6 loopback, none") << true << "::1" << "" << true;
    QTest::newRow("every network, none") << true << "0.0.0.0" << "" << false;
    QTest::newRow("every network, one") << true << "0.0.0.0" << "pw" << true;
    QTest::newRow("a network address, none") << true << "192.0.2.2" << "" << false;
    QTest::newRow("not an address") << true << "studio-pc" << "pw" << false;
    QTest::newRow("off, anything") << false << "0.0.0.0" << "" << true;
}

void TestTalentBoardDialog::otherAddressesNeedAPassword()
{
    QFETCH(bool, enabled);
    QFETCH(QString, address);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    TalentBoardDialog dialog(QStringLiteral("127.0.0.1:8080"), BoardConfig());
    dialog.findChild<QCheckBox*>(QStringLiteral("enabled"))->setChecked(enabled);
    dialog.findChild<QComboBox*>(QStringLiteral("address"))->setCurrentText(address);
    dialog.findChild<QLineEdit*>(QStringLiteral("password"))->setText(password);
    dialog.show();
    dialog.accept();
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.problemLabel()->isVisible(), !accepted);
}

void TestTalentBoardDialog::windowStartsItsStoredBoard()
{
    BoardConfig config;
    config.enabled = true;
    config.port = 0;
    {
        UserSettings settings;
        QVERIFY(TalentBoardDialog::save(settings, QStringLiteral("127.0.0.1:9"), config));
    }
    // No unit answers there; the board serves the window all the same.
    ZAVIGui gui(QStringLiteral("127.0.0.1"), 9, QStringLiteral("demo"), QString());
    TalentBoards boards;
    boards.attach(&gui);
    BoardServer* board = TalentBoards::boardOf(&gui);
    QVERIFY(board);
    QVERIFY2(board->isListening(), qPrintable(board->errorString()));
    QVERIFY(board->urls().value(0).startsWith(QLatin1String("http://127.0.0.1:")));
    // "Talent board..." is in the context menu of both views.
    QVERIFY(gui.surfaceWindow()->actions().contains(gui.talentBoardControl()));
    QVERIFY(gui.offlineWindow()->actions().contains(gui.talentBoardControl()));

    // A unit whose board is off gets one that does not listen.
    ZAVIGui other(QStringLiteral("127.0.0.1"), 10, QStringLiteral("demo"), QString());
    boards.attach(&other);
    QVERIFY(TalentBoards::boardOf(&other));
    QVERIFY(!TalentBoards::boardOf(&other)->isListening());
}

QTEST_MAIN(TestTalentBoardDialog)
#include "tst_talentboarddialog.moc"
