#include "app/commandline.h"
#include "app/mainwindow.h"
#include "surface/zavigui.h"
#include "tests/support/fakeunit.h"
#include "tests/support/storedunits.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void program_data();
    void program();
    void connectOpensTheStoredUnit();

private:
    QTemporaryDir home;
};

namespace {

} // namespace

void TestCommandLine::initTestCase()
{
    QVERIFY(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path() + "/config");
}

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");

    const int run = CommandLine::Run;
    const int error = CommandLine::Error;
    QTest::newRow("nothing") << QStringList{} << run << "" << 0;
    QTest::newRow("help") << QStringList{"--help"} << int(CommandLine::ShowHelp) << "" << 0;
    QTest::newRow("version") << QStringList{"--version"} << int(CommandLine::ShowVersion) << ""
                             << 0;
    QTest::newRow("address only") << QStringList{"--connect", "studio-a"} << run << "studio-a"
                                  << 8080;
    QTest::newRow("address and port")
        << QStringList{"--connect=10.0.0.5:9000"} << run << "10.0.0.5" << 9000;
    QTest::newRow("short option") << QStringList{"-c", "10.0.0.5:1"} << run << "10.0.0.5" << 1;
    QTest::newRow("port 0") << QStringList{"--connect", "10.0.0.5:0"} << error << "" << 0;
    QTest::newRow("port too big") << QStringList{"--connect", "10.0.0.5:65536"} << error << "" << 0;
    QTest::newRow("port not a number")
        << QStringList{"--connect", "10.0.0.5:http"} << error << "" << 0;
    QTest::newRow("empty port") << QStringList{"--connect", "10.0.0.5:"} << error << "" << 0;
    QTest::newRow("no address") << QStringList{"--connect", ":8080"} << error << "" << 0;
    QTest::newRow("missing value") << QStringList{"--connect"} << error << "" << 0;
    QTest::newRow("unknown option") << QStringList{"--fast"} << error << "" << 0;
    QTest::newRow("stray argument") << QStringList{"10.0.0.5"} << error << "" << 0;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, args);
    QFETCH(int, outcome);
    QFETCH(QString, address);
    QFETCH(int, port);

    CommandLine line;
    QCOMPARE(int(line.parse(QStringList{"zavi-desktop"} + args)), outcome);
    QCOMPARE(line.connectAddress(), address);
    QCOMPARE(line.connectPort(), port);
    QCOMPARE(line.connectRequested(), !address.isEmpty());
    QCOMPARE(line.errorText().isEmpty(), outcome != CommandLine::Error);
}

void TestCommandLine::program_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");

    QTest::newRow("version") << QStringList{"--version"} << 0
                             << QStringLiteral("zavi-desktop " ZAVI_VERSION) << "";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--connect <ADDRESS[:PORT]>"
                          << "";
    QTest::newRow("bad port") << QStringList{"--connect", "10.0.0.5:99999"} << 2 << ""
                              << "Not a port number between 1 and 65535: \"99999\"";
    QTest::newRow("unit not stored") << QStringList{"--connect", "10.9.9.9"} << 2 << ""
                                     << "No stored unit at 10.9.9.9:8080";
}

void TestCommandLine::program()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrHas);

    seedUnits({{"10.0.0.5:8080", "op", ""}});
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("HOME", home.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ZAVI_DESKTOP_PATH), args);
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(out.contains(stdoutHas), qPrintable(out));
    QVERIFY2(err.contains(stderrHas), qPrintable(err));
}

void TestCommandLine::connectOpensTheStoredUnit()
{
    FakeUnit unit;
    QVERIFY(unit.listen());
    // Stored with a leading zero, as an older list may hold it.
    const QString stored = QStringLiteral("127.0.0.1:0%1").arg(unit.port());
    seedUnits({{"10.0.0.5:8080", "op", ""}, {stored, "screener", "pw"}});
    MainWindow window;
    QVERIFY(!window.connectStoredUnit(QStringLiteral("127.0.0.2"), unit.port()));
    QVERIFY(!window.unitWindow(stored));

    QVERIFY(window.connectStoredUnit(QStringLiteral("127.0.0.1"), unit.port()));
    QVERIFY(window.unitWindow(stored));
    QVERIFY(unit.waitForMessage("login"));
    QCOMPARE(unit.receivedNamed("login").first().attributes.get_string("username", ""),
             std::string("screener"));
    window.close();
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
