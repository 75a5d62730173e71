#include "tests/support/testpath.h"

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
    QTest::addColumn<int>("desktopDpi");
    QTest::addColumn<double>("ratio");
    // The desktop's scale (Xft.dpi) sets the size; a screen's physical
    // density alone does not, in either build.
    QTest::newRow("96 dpi") << 96 << 0 << 1.0;
    QTest::newRow("100 dpi, no desktop scale") << 100 << 0 << 1.0;
    QTest::newRow("144 dpi, no desktop scale") << 144 << 0 << 1.0;
    QTest::newRow("desktop at 125 %") << 100 << 120 << 1.25;
    QTest::newRow("desktop at 150 %") << 96 << 144 << 1.5;
    QTest::newRow("desktop at 200 %") << 96 << 192 << 2.0;
}

void TestDisplayScaling::textsSizedAsOnAnyScreen()
{
    QFETCH(int, dpi);
    QFETCH(int, desktopDpi);
    QFETCH(double, ratio);
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    QVERIFY2(!xvfbRun.isEmpty(), "xvfb-run is missing (scripts/deps installs it)");

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const char* variable : {"QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                                 "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING"}) {
        environment.remove(QString::fromLatin1(variable));
    }
    // What the X libraries keep until exit is not this test's subject.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    environment.insert(QStringLiteral("ZAVI_DESKTOP_DPI"), QString::number(desktopDpi));
    environment.insert(QStringLiteral("ZAVI_CHILD"), testPath(SCALINGCHILD_PATH));
    child.setProcessEnvironment(environment);
    // A desktop sets its scale as xrdb does, in the root window's resources.
    const QString script = QStringLiteral(
        "if [ \"$ZAVI_DESKTOP_DPI\" != 0 ]; then "
        "xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "
        "\"$(printf 'Xft.dpi:\\t%s\\n' \"$ZAVI_DESKTOP_DPI\")\" || exit 3; fi; "
        "exec \"$ZAVI_CHILD\"");
    child.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"),
                          // -noreset keeps the resources after the setting client leaves.
                          QStringLiteral("-screen 0 1280x1024x24 -dpi %1 -noreset").arg(dpi),
                          QStringLiteral("/bin/sh"), QStringLiteral("-c"), script});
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
    QVERIFY2(qAbs(fields.at(1).toDouble() - ratio) < 0.001, output.constData());
}

QTEST_GUILESS_MAIN(TestDisplayScaling)
#include "tst_displayscaling.moc"
