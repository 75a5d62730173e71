#include "app/commandline.h"
#include "app/mainwindow.h"
#include "surface/zavigui.h"
#include "tests/support/fakeunit.h"
#include "tests/support/storedunits.h"
#include "tests/support/testpath.h"

#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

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
    void connectOpensAStoredIpv6Unit();
    void framesAreLoggedOnlyWhenAskedFor_data();
    void framesAreLoggedOnlyWhenAskedFor();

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
    QTest::newRow("verbose") << QStringList{"--verbose"} << run << "" << 0;
    QTest::newRow("port 0") << QStringList{"--connect", "10.0.0.5:0"} << error << "" << 0;
    QTest::newRow("port too big") << QStringList{"--connect", "10.0.0.5:65536"} << error << "" << 0;
    QTest::newRow("port not a number")
        << QStringList{"--connect", "10.0.0.5:http"} << error << "" << 0;
    QTest::newRow("empty port") << QStringList{"--connect", "10.0.0.5:"} << error << "" << 0;
    QTest::newRow("no address") << QStringList{"--connect", ":8080"} << error << "" << 0;
    QTest::newRow("ipv6 in brackets with port")
        << QStringList{"--connect", "[::1]:8080"} << run << "::1" << 8080;
    QTest::newRow("ipv6 in brackets")
        << QStringList{"--connect", "[fe80::2]"} << run << "fe80::2" << 8080;
    QTest::newRow("bare ipv6 taken whole")
        << QStringList{"--connect", "fe80::2"} << run << "fe80::2" << 8080;
    QTest::newRow("ipv6 in brackets, bad port")
        << QStringList{"--connect", "[::1]:0"} << error << "" << 0;
    QTest::newRow("bracket not closed")
        << QStringList{"--connect", "[::1:8080"} << error << "" << 0;
    QTest::newRow("junk after the bracket")
        << QStringList{"--connect", "[::1]8080"} << error << "" << 0;
    QTest::newRow("empty brackets") << QStringList{"--connect", "[]:8080"} << error << "" << 0;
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
    QCOMPARE(line.verbose(), args.contains(QStringLiteral("--verbose")));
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
    QTest::newRow("help names --verbose") << QStringList{"--help"} << 0 << "--verbose"
                                          << "";
    QTest::newRow("bad port") << QStringList{"--connect", "10.0.0.5:99999"} << 2 << ""
                              << "Not a port number between 1 and 65535: \"99999\"";
    QTest::newRow("unit not stored") << QStringList{"--connect", "10.9.9.9"} << 2 << ""
                                     << "No stored unit at 10.9.9.9:8080";
    QTest::newRow("ipv6 unit not stored") << QStringList{"--connect", "[::1]:8080"} << 2 << ""
                                          << "No stored unit at [::1]:8080;";
    QTest::newRow("bracket not closed")
        << QStringList{"--connect", "[::1"} << 2 << ""
        << "Not a unit address: \"[::1\" (an IPv6 address goes in brackets";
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
    program.start(testPath(ZAVI_DESKTOP_PATH), args);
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

void TestCommandLine::connectOpensAStoredIpv6Unit()
{
    // GIVEN a unit listening on the IPv6 loopback, stored with brackets
    QTcpServer ipv6Unit;
    if (!ipv6Unit.listen(QHostAddress::LocalHostIPv6)) {
        QSKIP("no IPv6 loopback here");
    }
    const QString stored = QStringLiteral("[::1]:%1").arg(ipv6Unit.serverPort());
    seedUnits({{QStringLiteral("[::1]:1"), "op", ""}, {stored, "screener", "pw"}});

    // WHEN the program is asked for it as on its command line
    CommandLine line;
    QCOMPARE(int(line.parse({"zavi-desktop", "--connect", stored})), int(CommandLine::Run));
    MainWindow window;
    QVERIFY(window.connectStoredUnit(line.connectAddress(), line.connectPort()));

    // THEN its own window opens and connects to ::1 at that port
    QVERIFY(window.unitWindow(stored));
    QVERIFY(!window.unitWindow(QStringLiteral("[::1]:1")));
    // Polled: the test before closed a main window, which quit the
    // application, and event loops started since return at once.
    QTRY_VERIFY_WITH_TIMEOUT(ipv6Unit.hasPendingConnections(), 5000);
    window.close();
}

void TestCommandLine::framesAreLoggedOnlyWhenAskedFor_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("framesLogged");

    QTest::newRow("default") << QStringList{} << QString() << false;
    QTest::newRow("rule") << QStringList{} << "zavi.session.debug=true" << true;
    QTest::newRow("--verbose") << QStringList{"--verbose"} << QString() << true;
    // Qt's order: the environment's rules have the last word.
    QTest::newRow("--verbose, ruled out")
        << QStringList{"--verbose"} << "zavi.session.debug=false" << false;
}

void TestCommandLine::framesAreLoggedOnlyWhenAskedFor()
{
    QFETCH(QStringList, args);
    QFETCH(QString, rules);
    QFETCH(bool, framesLogged);

    // GIVEN the program connected to a stored unit, started from the desktop
    // with nothing but the row's rules in its environment
    FakeUnit unit;
    unit.answerLogins();
    QVERIFY(unit.listen());
    const QString key = QStringLiteral("127.0.0.1:%1").arg(unit.port());
    seedUnits({{key, "screener", ""}});
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_LOGGING_RULES");
    env.remove("QT_LOGGING_CONF");
    env.remove("QT_MESSAGE_PATTERN");
    if (!rules.isEmpty()) {
        env.insert("QT_LOGGING_RULES", rules);
    }
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("HOME", home.path());
    program.setProcessEnvironment(env);
    QByteArray err;
    connect(&program, &QProcess::readyReadStandardError, this,
            [&] { err += program.readAllStandardError(); });
    program.start(testPath(ZAVI_DESKTOP_PATH), QStringList{"--connect", key} + args);
    QVERIFY(unit.waitForMessage("resync", 20000));

    // WHEN the unit sends a caller's data, and then so much that the program's
    // answers back up until a send fails
    Message caller;
    caller.name = "ancillary_data";
    caller.attributes.set_uint("line_id", 0);
    caller.attributes.set_string("name", "Quistgaard");
    caller.attributes.set_string("notes", "lives on Elm Street");
    QVERIFY(unit.send(caller));
    // Read a trickle, not nothing: the program's kernel cuts a connection
    // whose peer takes nothing for its TCP user timeout (11 s), sooner than
    // a loaded sanitizer build fills its backlog.
    unit.readSlowly();
    QSignalSpy cut(&unit, &FakeUnit::clientDisconnected);
    // Each "ringing" costs the program a caller data reset back.
    QByteArray ringing;
    for (int i = 0; i < 2000; ++i) {
        ringing += "<line_status line_id=\"0\" status=\"ringing\"/>";
        ringing += '\0';
    }
    for (int batch = 0; batch < 200 && unit.hasClient() && !err.contains("GUI IPC"); ++batch) {
        unit.sendRaw(ringing);
        QTest::qWait(50);
    }
    // Bounded by the work, not by a clock: the program handles every frame
    // until its backlog overflows, which the sanitizer build, logging each
    // frame and unwinding every allocation's stack, may take minutes to do
    // on a loaded machine. Only the program or its connection ending first
    // stops the wait.
    const QByteArray failure = "zavi.session: [127.0.0.1] GUI IPC exception sending "
                               "ancillary_data: outgoing_data: tx buffer overflow";
    int searchedTo = 0;
    bool failed = false;
    while (!failed && cut.isEmpty() && program.state() != QProcess::NotRunning) {
        QTest::qWait(100);
        // Only what came since the last look (less a line's overlap): the
        // frame lines add up to megabytes.
        failed = err.indexOf(failure, std::max(0, searchedTo - int(failure.size()))) >= 0;
        searchedTo = int(err.size());
    }
    program.kill();
    QVERIFY(program.waitForFinished(10000));
    err += program.readAllStandardError();
    QVERIFY2(err.contains(failure), "the program or its connection ended before the backlog overflowed");

    // THEN frame lines, and the caller's data with them, reach standard error
    // only when asked for; the failure always does
    QCOMPARE(err.contains("] rx: "), framesLogged);
    QCOMPARE(err.contains("] TX: "), framesLogged);
    QCOMPARE(err.contains("recv login response"), framesLogged);
    QCOMPARE(err.contains("Quistgaard"), framesLogged);
    QCOMPARE(err.contains("Elm Street"), framesLogged);
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
