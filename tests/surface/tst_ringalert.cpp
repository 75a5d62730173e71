/*
 * Checks that a line starting to ring in a unit window that is not active asks for attention once,
 * and shows a desktop notification only when the user setting is on. init builds a fresh fake unit
 * that accepts logins and a window connected to it, and cleanup tears both down. initTestCase
 * points user settings at a temporary directory, where setNotifying writes the switch. ring drives
 * the unit side and waits until the window has answered.
 */
#include "surface/ringalert.h"
#include "surface/zavigui.h"
#include "tests/support/fakeunit.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

// Alerts for a line that starts ringing in a unit window in the background.
class TestRingAlert : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void backgroundWindowAsksForAttention_data();
    void backgroundWindowAsksForAttention();
    void activeWindowStaysQuiet();

private:
    void ring(uint line, uint ringNum = 1);
    void setNotifying(bool on);

    QTemporaryDir home;
    std::unique_ptr<FakeUnit> unit;
    std::unique_ptr<ZAVIGui> gui;
};

void TestRingAlert::initTestCase()
{
    QVERIFY(home.isValid());
    // User-scope settings land in the temporary directory, so setNotifying never touches the real
    // settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
}

void TestRingAlert::init()
{
    unit = std::make_unique<FakeUnit>();
    QVERIFY(unit->listen());
    unit->answerLogins();
    gui = std::make_unique<ZAVIGui>(unit->host(), unit->port(), "screener", "pw");
    QTRY_VERIFY(gui->surfaceWindow()->isVisible());
    // Frames from the login are cleared here, so the ancillary_data count that ring waits for
    // starts at zero.
    unit->clearReceived();
}

void TestRingAlert::cleanup()
{
    // The window goes first, while the unit it is connected to still exists.
    gui.reset();
    unit.reset();
}

void TestRingAlert::ring(uint line, uint ringNum)
{
    Message status;
    status.name = "line_status";
    status.attributes.set_uint("line_id", line);
    status.attributes.set_string("status", "ringing");
    status.attributes.set_uint("ring_num", ringNum);
    // Received frames are not cleared between calls, so ringNum is also the running total: ring(3,
    // 1) then ring(3, 2) waits for 1, then 2, ancillary_data frames.
    QVERIFY(unit->send(status));
    // The line's reset answers every ringing status: proof it was handled.
    QVERIFY(unit->waitForMessages("ancillary_data", int(ringNum)));
}

void TestRingAlert::setNotifying(bool on)
{
    // The temporary QSettings writes the value when it is destroyed at the end of this statement.
    QSettings(QStringLiteral("Orvane"), QStringLiteral("ZAVI Zaverid Desktop"))
        .setValue(RingAlert::settingKey, on);
}

void TestRingAlert::backgroundWindowAsksForAttention_data()
{
    QTest::addColumn<bool>("notifying");
    QTest::newRow("notifications off") << false;
    QTest::newRow("notifications on") << true;
}

void TestRingAlert::backgroundWindowAsksForAttention()
{
    QFETCH(bool, notifying);
    setNotifying(notifying);
    // GIVEN another window in front
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!gui->surfaceWindow()->isActiveWindow());
    // The spies start after the window switch, so they count only what the ringing causes.
    QSignalSpy attention(gui->ringing(), &RingAlert::attentionRequested);
    QSignalSpy shown(&gui->ringing()->notifier(), &DesktopNotifier::notified);

    // WHEN line 4 starts ringing, and rings on
    ring(3, 1);
    ring(3, 2);

    // THEN attention is asked for once, and the notification names the unit
    // and the line only when the user turned it on.
    QCOMPARE(attention.count(), 1);
    QCOMPARE(attention.first().first().toUInt(), 3u);
    QCOMPARE(shown.count(), notifying ? 1 : 0);
    if (notifying) {
        QCOMPARE(shown.first().at(0).toString(), QStringLiteral("Line 4 is ringing"));
        QCOMPARE(shown.first().at(1).toString(),
                 QStringLiteral("Unit 127.0.0.1:%1, line 4").arg(unit->port()));
    }
}

void TestRingAlert::activeWindowStaysQuiet()
{
    setNotifying(true);
    gui->surfaceWindow()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(gui->surfaceWindow()));
    QSignalSpy attention(gui->ringing(), &RingAlert::attentionRequested);
    QSignalSpy shown(&gui->ringing()->notifier(), &DesktopNotifier::notified);
    // A single first ring, with ringNum left at 1.
    ring(5);
    QCOMPARE(attention.count(), 0);
    QCOMPARE(shown.count(), 0);
}

QTEST_MAIN(TestRingAlert)
#include "tst_ringalert.moc"
