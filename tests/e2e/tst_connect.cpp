/*
 * End-to-end test of connecting from the main window's stored unit list to a simulated unit
 * process. Each test gets a fresh simulated unit, started in init with the user "screener" and
 * unitPassword. It then seeds the stored list, selects the first row and clicks Connect. One test
 * follows a good login to the surface and then closes the unit window. The other seeds a stale
 * password and answers or cancels the password prompt from a polling timer. cleanup closes visible
 * unit windows and flushes deferred deletes, then destroys the main window before the simulated
 * unit.
 */
#include "app/mainwindow.h"
#include "app/requestpassworddialog.h"
#include "lines/line.h"
#include "lines/lines.h"
#include "surface/customgraphicsview.h"
#include "surface/zavigui.h"
#include "tests/e2e/unitwindowprobe.h"
#include "tests/support/simunitprocess.h"
#include "tests/support/storedunits.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The simulated unit accepts only this password; tests seed it as the saved one or type it into
// the prompt.
const QString unitPassword = QStringLiteral("studio-7");

} // namespace

// The program's way in: a unit from the stored list, Connect in the main
// window, the login at the simulated unit and the surface.
class TestConnect : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectReachesSurface();
    void wrongSavedPasswordIsAsked_data();
    void wrongSavedPasswordIsAsked();

private:
    QTableView* table() const { return window->findChild<QTableView*>("tableUnits"); }
    QPushButton* connectButton() const { return window->findChild<QPushButton*>("buttonConnect"); }
    void connectFirstRow();

    QTemporaryDir home;
    std::unique_ptr<SimUnitProcess> sim;
    std::unique_ptr<MainWindow> window;
};

void TestConnect::initTestCase()
{
    QVERIFY(isolateEndToEnd(home));
}

void TestConnect::init()
{
    sim = std::make_unique<SimUnitProcess>(simUnitProgram());
    QVERIFY(sim->start({"--user", "screener", "--password", unitPassword}));
}

void TestConnect::cleanup()
{
    reportUnitLogOnFailure(sim.get());
    // Unit windows are closed the user's way, so the main window deletes
    // their controllers before it goes.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<CustomGraphicsView*>(widget) && widget->isVisible()) {
            widget->close();
        }
    }
    // Runs the deleteLater calls queued by the closes above before the main window is reset; the
    // simulated unit is reset last.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window.reset();
    sim.reset();
}

void TestConnect::connectFirstRow()
{
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Row 0 is the only seeded unit; clicking its first cell selects it, which enables Connect.
    const QRect cell = table()->visualRect(table()->model()->index(0, 0));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(connectButton()->isEnabled());
    QTest::mouseClick(connectButton(), Qt::LeftButton);
}

void TestConnect::connectReachesSurface()
{
    seedUnits({{sim->key(), "screener", unitPassword}});
    connectFirstRow();
    QPointer<ZAVIGui> gui = window->unitWindow(sim->key());
    QVERIFY(gui);
    // Connect stays disabled while a unit window is open for the selected unit.
    QVERIFY(!connectButton()->isEnabled());

    QVERIFY(waitForSurface(*gui));
    QCOMPARE(gui->offlineStatus().shownStatusText(), QStringLiteral("Ready."));
    QVERIFY(gui->offlineStatus().shownDetailText().isEmpty());
    QCOMPARE(gui->linesController()->line(3)->linePanel()->shownHeadline(),
             QStringLiteral("Ringing"));
    // The simulated unit is another process, so its log is polled until the line appears.
    QTRY_VERIFY(sim->log().contains("tx login success=true"));

    // Closing the unit window ends its session at the unit.
    QVERIFY(gui->surfaceWindow()->close());
    // The QPointer turns null once the closed unit window's object is deleted.
    QTRY_VERIFY(gui.isNull());
    QVERIFY(connectButton()->isEnabled());
    QTRY_VERIFY(sim->log().contains(" gone: "));
}

void TestConnect::wrongSavedPasswordIsAsked_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("answered and saved") << true;
    QTest::newRow("cancelled") << false;
}

void TestConnect::wrongSavedPasswordIsAsked()
{
    QFETCH(bool, answer);
    seedUnits({{sim->key(), "screener", "last-year"}});

    // The prompt runs its own event loop; it is answered from there.
    int prompts = 0;
    QString statusAtPrompt;
    QPointer<ZAVIGui> gui;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<RequestPasswordDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        ++prompts;
        // gui is assigned only after connectFirstRow returns; a prompt shown earlier records an
        // empty status, and the comparison below then fails.
        statusAtPrompt = gui ? gui->offlineStatus().shownStatusText() : QString();
        // Both rows type the password and tick save; only an accepted dialog keeps them, as the
        // table checks below show.
        dialog->findChild<QLineEdit*>("linePassword")->setText(unitPassword);
        dialog->findChild<QCheckBox*>("checkSavePassword")->setChecked(true);
        if (answer) {
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    // Polls every 10 ms, because the dialog's own event loop blocks the test until it closes.
    poll.start(10);

    connectFirstRow();
    gui = window->unitWindow(sim->key());
    QVERIFY(gui);
    QTRY_COMPARE(prompts, 1);
    QCOMPARE(statusAtPrompt, QStringLiteral("Incorrect password."));

    if (answer) {
        QVERIFY(waitForSurface(*gui));
        QCOMPARE(gui->offlineStatus().shownStatusText(), QStringLiteral("Ready."));
        // Column 2 shows the saved password: accepting with save ticked replaces "last-year".
        QCOMPARE(table()->model()->index(0, 2).data().toString(), unitPassword);
    } else {
        // No new attempt until the user asks for one.
        QVERIFY(!gui->isRetrying());
        QVERIFY(gui->offlineWindow()->isVisible());
        QCOMPARE(gui->offlineStatus().shownStatusText(), QStringLiteral("Incorrect password."));
        // A full progress bar means the attempt has ended rather than waiting.
        QCOMPARE(gui->connectProgress().value(), gui->connectProgress().maximum());
        QCOMPARE(table()->model()->index(0, 2).data().toString(), QStringLiteral("last-year"));
    }
    QCOMPARE(prompts, 1);
    // Only the seeded stale password fails; the accepted retry uses unitPassword, and a cancel
    // makes no second attempt.
    QTRY_COMPARE(sim->log().count("tx login success=false"), 1);
}
QTEST_MAIN(TestConnect)
#include "tst_connect.moc"
