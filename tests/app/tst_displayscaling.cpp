#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

// The program on X displays of several densities, started under Xvfb. The
// unit window's scene is scaled to the window, but its texts are set in
// points, so they keep their place in it only while the logical DPI is the
// reference 96 and density goes into the device pixel ratio. Qt 6 always
// scales that way; Qt 5 only when the program asks.
class TestDisplayScaling : public QObject
{
    Q_OBJECT

private slots:
    void textsSizedAsOnAnyScreen_data();
    void textsSizedAsOnAnyScreen();
};

void TestDisplayScaling::textsSizedAsOnAnyScreen_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("96 dpi") << 96;
    QTest::newRow("144 dpi") << 144;
    QTest::newRow("192 dpi") << 192;
}

void TestDisplayScaling::textsSizedAsOnAnyScreen()
{
    QFETCH(int, dpi);
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    QVERIFY2(!xvfbRun.isEmpty(), "xvfb-run is missing (scripts/deps installs it)");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // What the X libraries keep until exit is not this test's subject.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"),
                          QStringLiteral("-screen 0 1280x1024x24 -dpi %1").arg(dpi),
                          QStringLiteral(SCALINGCHILD_PATH)});
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAllStandardError().constData());

    const QList<QByteArray> fields = output.trimmed().split(' ');
    QCOMPARE(fields.size(), 2);
    bool ok = false;
    const int logicalDpi = fields.at(0).toInt(&ok);
    QVERIFY(ok);
    QCOMPARE(logicalDpi, 96);
    QVERIFY(fields.at(1).toDouble() >= 1.0);
}

QTEST_GUILESS_MAIN(TestDisplayScaling)
#include "tst_displayscaling.moc"
